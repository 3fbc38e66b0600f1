// The park's trade with the market: buying a stock object, selling a park animal for the
// market's offer, and taking an animal off the sell list.
#include "game/ai/MarketplaceController.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/utils/LogFormat.h"
#include "game/economy/EcoSimImpl.h"
#include "game/objects/AppGameObject.h"
#include "game/services/LevelSettings.h"

#include <algorithm>
#include <string>
#include <vector>

bool MarketplaceController::BuyFromMarket(std::uint32_t marketId, std::uint32_t objectId)
{
    if (marketId == 0 || objectId == 0)
    {
        return false;
    }
    const GameObjectPtr object = GAMEOBJECTMANAGER()->ObjectOrNull(objectId);
    if (!object)
    {
        return false;
    }
    const std::string accountType = object->HasString(ACCOUNTTYPE) ? *object->StringAt(ACCOUNTTYPE) : std::string();
    if (ECOSIM()->IsAccountBlocked(accountType))
    {
        return false;
    }
    const GameObjectPtr market = GAMEOBJECTMANAGER()->ObjectOrNull(marketId);
    if (!market || !market->HasULongList(INVENTORYLIST))
    {
        return false;
    }
    std::vector<std::uint32_t>& stock = *market->ULongListAt(INVENTORYLIST);
    if (std::find(stock.begin(), stock.end(), objectId) == stock.end())
    {
        return false;
    }
    EcoSimImpl* bank = ECOSIM();
    const std::int64_t before = bank->GetDeposit();
    bank->BookObjectPrice(object, accountType, true, false);
    // The purchase in the console: what was bought and what it took from the deposit.
    LogConsoleFormat(LOGSOURCE(), L"Marketplace: bought #\\# (#), deposit # to #", object->GetFolder(),
                     object->GetName(), objectId, before, bank->GetDeposit());
    RemoveMarketObject(stock, object);
    if (!object->TestBool(ACTIVE))
    {
        // With its attachments, which waited deactivated with it.
        AppGameObject::Activate(object, true);
    }
    return true;
}

bool MarketplaceController::SellAnimal(const GameObjectPtr& animal)
{
    if (!animal || !LEVELSETTINGS()->disposalEnabled || !animal->HasLong(SALEOFFER) || *animal->LongAt(SALEOFFER) < 0)
    {
        return false;
    }
    const std::int32_t offer = *animal->LongAt(SALEOFFER);
    const std::uint32_t id = animal->GetId();
    bool restocked = false;
    if (LEVELSETTINGS()->globalMarketAnimalsEnabled)
    {
        restocked = AddToMarket(animal->GetName(), animal->GetFolder(), 1, false);
    }
    ECOSIM()->Transaction("animalsale", offer, 1.0f, false, false, false);
    // The id leaves the sell list with the animal: a later object under the same id was never
    // offered.
    bool delisted = false;
    const GameObjectPtr market = GAMEOBJECTMANAGER()->ObjectOrNull(GetMarketObjectId());
    if (market && market->HasULongList(SELLLIST))
    {
        std::vector<std::uint32_t>& sellList = *market->ULongListAt(SELLLIST);
        const auto kept = std::remove(sellList.begin(), sellList.end(), id);
        delisted = kept != sellList.end();
        sellList.erase(kept, sellList.end());
    }
    AppGameObject::DestroyObject(id, false, false, false);
    // The trade lists show the sell list too: they are refreshed when it lost the animal.
    if (restocked || delisted)
    {
        SetMarketChanged();
    }
    return true;
}

bool MarketplaceController::WithdrawSaleOffer(std::uint32_t objectId)
{
    const GameObjectPtr market = GAMEOBJECTMANAGER()->ObjectOrNull(GetMarketObjectId());
    if (objectId == 0 || !market || !market->HasULongList(SELLLIST))
    {
        return false;
    }
    std::vector<std::uint32_t>& sellList = *market->ULongListAt(SELLLIST);
    const auto listed = std::find(sellList.begin(), sellList.end(), objectId);
    if (listed == sellList.end())
    {
        return true;
    }
    const GameObjectPtr object = GAMEOBJECTMANAGER()->ObjectOrNull(objectId);
    if (!object)
    {
        return false;
    }
    if (object->HasLong(SALEOFFER))
    {
        *object->LongAt(SALEOFFER) = -1;
    }
    if (object->HasString(SALEOFFERCUSTOMER))
    {
        object->StringAt(SALEOFFERCUSTOMER)->clear();
    }
    sellList.erase(listed);
    SetMarketChanged();
    return true;
}
