#include "game/ai/MarketplaceController.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/KeyVocabulary.h"
#include "engine/main/math/NiPoint3.h"
#include "game/economy/EcoSimImpl.h"
#include "game/objects/AppGameObject.h"

#include <algorithm>
#include <vector>

std::uint32_t MarketplaceController::GetMarketObjectId() const
{
    // An attachment whose object the game no longer holds is no market.
    for (const std::uint32_t id : GetObjectIds())
    {
        if (GAMEOBJECTMANAGER()->ObjectOrNull(id))
        {
            return id;
        }
    }
    return 0;
}

bool MarketplaceController::IsInMarketInventory(std::uint32_t objectId) const
{
    const GameObjectPtr market = GAMEOBJECTMANAGER()->ObjectOrNull(GetMarketObjectId());
    if (!market || !market->HasULongList(INVENTORYLIST))
    {
        return false;
    }
    const std::vector<std::uint32_t>& inventory = *market->ULongListAt(INVENTORYLIST);
    return std::find(inventory.begin(), inventory.end(), objectId) != inventory.end();
}

bool MarketplaceController::EnsureMarketObject()
{
    if (GetMarketObjectId() != 0)
    {
        return false;
    }
    GameObjectPtr market;
    AppGameObject::CreateObject(market, L"market", L"special", NiPoint3(0.0f, 0.0f, 0.0f), -1.0f, true, 0, 0, 0);
    return true;
}

std::int32_t MarketplaceController::GetTradeSaleValue(const GameObjectPtr& object)
{
    return object ? ECOSIM()->RuleSellValue(object) : 0;
}
