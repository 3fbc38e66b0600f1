#include "game/objects/ObjectCommandScreensHooks.h"

#include "game/objects/AppGameObject.h"
#include "game/screens/ScreensHooks.h"

void AddObjectCommandScreensHooks(ScreensHooks& hooks)
{
    hooks.setObjectOpen = [](const GameObjectPtr& object, bool open) { AppGameObject::SetOpen(object, open); };
    // Laid off or sent home: sold without a sale value, linked objects with it, no undo record.
    hooks.destroyObjectSold = [](std::uint32_t id)
    { AppGameObject::DestroyObjectRecursive(id, nullptr, nullptr, true, false, false); };
    // The object information screen's stock of goods.
    hooks.collectGoodsStock = [](const GameObjectPtr& object, std::vector<std::pair<std::int32_t, float>>& out)
    {
        std::vector<int> needs;
        AppGameObject::CollectNeeds(object, needs);
        for (int code : needs)
        {
            out.emplace_back(code, AppGameObject::GetNeedValue(object, code));
        }
    };
}
