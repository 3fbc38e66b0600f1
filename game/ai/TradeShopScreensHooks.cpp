/*
 * Fills the screens' hook table with functions that forward to the marketplace, statistics,
 * inventory and object code. The lambdas capture nothing and look up the marketplace or the
 * statistics on each call, so the hooks can be installed before those exist.
 */
#include "game/ai/TradeShopScreensHooks.h"

#include "base/utils/Singleton.h"
#include "game/ai/MarketplaceController.h"
#include "game/ai/StaffWorkArea.h"
#include "game/economy/EcoSimImpl.h"
#include "game/economy/Inventory.h"
#include "game/economy/Statistic.h"
#include "game/objects/AppGameObject.h"
#include "game/screens/ScreensHooks.h"

void AddTradeShopScreensHooks(ScreensHooks& hooks)
{
    hooks.getMarketItems = [](std::vector<std::uint32_t>& out, KeyId kind)
    {
        // Without a marketplace the result is false and out stays as it came in.
        const MarketplaceController* market = MarketplaceController::Instance();
        return market && market->GetMarketItems(out, kind);
    };
    hooks.getSellListItems = [](std::vector<std::uint32_t>& out, KeyId kind)
    {
        const MarketplaceController* market = MarketplaceController::Instance();
        return market && market->GetSellListItems(out, kind);
    };
    hooks.buyFromMarket = [](std::uint32_t marketId, std::uint32_t objectId)
    {
        MarketplaceController* market = MarketplaceController::Instance();
        return market && market->BuyFromMarket(marketId, objectId);
    };
    hooks.sellAnimal = [](const GameObjectPtr& animal)
    {
        MarketplaceController* market = MarketplaceController::Instance();
        return market && market->SellAnimal(animal);
    };
    hooks.withdrawSaleOffer = [](std::uint32_t objectId)
    {
        if (MarketplaceController* market = MarketplaceController::Instance())
        {
            market->WithdrawSaleOffer(objectId);
        }
    };
    // The existence check comes first, so that asking while there is no Statistic gives 0.
    hooks.getMaxNumAnimals = [] { return SingletonExists<Statistic>() ? STATISTIC()->m_maxNumAnimals : 0u; };
    hooks.giveDisplayName = [](const GameObjectPtr& object) { AppGameObject::GetDisplayName(object, true); };
    hooks.placeStaffWorkArea = [](const GameObjectPtr& staff)
    {
        // Creation comes first because placing moves linked object 0, which creation links; for a
        // member already linked only the move is left to do.
        CreateEmitterTargetObject(staff);
        PlaceLinkedObject(staff);
    };
    hooks.removeInventoryItem = &Inventory::RemoveItem;
    hooks.activateObject = [](const GameObjectPtr& object) { AppGameObject::Activate(object, true); };
}
