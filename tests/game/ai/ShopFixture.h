#pragma once
// What a purchase test sets up besides its visitors: the AI's item table read from the store's
// "item" folder with the economy hooks over it, dry weather and a seeded draw; and the item lists
// of a shop.
#include "base/GameObject/GameObject.h"
#include "base/ai/AIWeatherSystemImpl.h"
#include "base/utils/MTRand.h"
#include "game/ai/AppAI.h"
#include "game/ai/AppAIHooks.h"
#include "game/economy/EconomyHooks.h"

#include <cstdint>
#include <string>
#include <vector>

// After the store has started; undone by EconomyHooks::Reset().
inline void InstallShopEconomy(std::uint32_t seed)
{
    APPAI()->LoadFacilityTable(L"item", false);
    EconomyHooks hooks;
    AddAppAIEconomyHooks(hooks);
    EconomyHooks::Install(hooks);
    AIWEATHERSYSTEM()->m_Weather = 0.0f;
    MTRAND()->Seed(seed);
}

// The shop sells the items at one fee each, open as flagged, and has taken nothing yet.
inline void AddShopItems(const GameObjectPtr& shop, const std::vector<std::string>& items, std::int32_t fee,
                         const std::vector<bool>& open)
{
    shop->AddStringList("provideitemlist", items);
    shop->AddLongList("provideitemfeelist", std::vector<std::int32_t>(items.size(), fee));
    shop->AddBoolList("provideitemopenlist", open);
    shop->AddLongList("provideitemincomelist", std::vector<std::int32_t>(items.size(), 0));
    shop->AddInt64List("provideitemincometotallist", std::vector<std::int64_t>(items.size(), 0));
    shop->AddLong("income", 0);
}
