// What the item buttons of the screens ask of the economy.
#include "base/GameObject/GameObjectPtr.h"
#include "game/economy/EcoSimImpl.h"
#include "game/economy/Kontor.h"
#include "game/screens/ScreensHooks.h"

void AddEconomyItemScreensHooks(ScreensHooks& hooks)
{
    hooks.getSellValue = [](const GameObjectPtr& object) { return ECOSIM()->SellValue(object); };
    hooks.getItemPrice = &Kontor::GetPrice;
    // The object information header's resale sum.
    hooks.getResaleValue = [](const GameObjectPtr& object, bool& sellable)
    {
        bool hasPrice = false;
        const std::int32_t value = ECOSIM()->SellValue(object, &hasPrice);
        sellable = hasPrice;
        return value;
    };
}
