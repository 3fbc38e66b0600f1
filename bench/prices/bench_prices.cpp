// The visitors' verdicts and payments as the visitor AI asks them, thousands of times every few
// AI ticks: whether a visitor uses a shop with 8 items, and one purchase. The item types come
// from a table like the AI hub's (one hash lookup per question).
#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "game/economy/EcoSimImpl.h"
#include "game/economy/EconomyHooks.h"

#include <benchmark/benchmark.h>

#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
constexpr int kItems = 8;
constexpr NeedCode kEat = 36;
constexpr NeedCode kDrink = 37;

struct Park;
// The park being measured: the item-type hook reads its table.
Park* g_park = nullptr;

struct Park
{
    Park()
    {
        ERROR()->consoleEnabled = false;
        AnimCodes::InitializeTables();
        NeedCodes::InitializeTables();
        EcoSimImpl::Settings settings;
        for (int i = 0; i < 20; ++i)
        {
            settings.accountTypes.push_back("account" + std::to_string(i));
            settings.limits.push_back(-1'000'000'000);
            settings.unblockLimits.push_back(-999'999'000);
        }
        settings.accountTypes.back() = "food";
        ECOSIM()->ApplySettings(settings);

        std::vector<std::string> items;
        for (int i = 0; i < kItems; ++i)
        {
            const std::string key = "item\\snack" + std::to_string(i);
            names.push_back(L"snack" + std::to_wstring(i));
            items.push_back(key);
        }
        for (int i = 0; i < kItems; ++i)
        {
            EconomyItemType type;
            type.name = &names[static_cast<std::size_t>(i)];
            type.maxFee = 10;
            type.price = 1;
            // Only the last snack feeds; the others quench thirst.
            type.need = i == kItems - 1 ? kEat : kDrink;
            type.attractiveness = 1.0f;
            types[items[static_cast<std::size_t>(i)]] = type;
        }
        EconomyHooks hooks;
        g_park = this;
        hooks.findItemType = [](const std::string& key, EconomyItemType& out)
        {
            const auto found = g_park->types.find(key);
            if (found == g_park->types.end())
            {
                return false;
            }
            out = found->second;
            return true;
        };
        EconomyHooks::Install(hooks);

        GAMEOBJECTMANAGER()->CreateObject(shop, L"kiosk", L"bench", 0);
        shop->AddString("accounttype", "food");
        shop->AddLong("income", 0);
        shop->AddBool("open", true);
        shop->AddFloat(NeedCodes::MakeKeyName("offer", kEat).c_str(), 1.0f);
        shop->AddStringList("provideitemlist", items);
        shop->AddLongList("provideitemfeelist", std::vector<std::int32_t>(kItems, 2));
        shop->AddBoolList("provideitemopenlist", std::vector<bool>(kItems, true));
        shop->AddLongList("provideitemincomelist", std::vector<std::int32_t>(kItems, 0));
        shop->AddInt64List("provideitemincometotallist", std::vector<std::int64_t>(kItems, 0));

        GAMEOBJECTMANAGER()->CreateObject(visitor, L"visitor", L"bench", 0);
        visitor->AddLong("money", std::numeric_limits<std::int32_t>::max());
        visitor->AddLong("moneyexpensed", 0);
        visitor->AddBool("moneyrunout", false);
        visitor->AddFloat("satisfaction", 0.8f);
        visitor->AddULong("attractivenesslevel", 1);
        visitor->AddWString("objectname", L"Guest");
        visitor->AddFloat(NeedCodes::MakeKeyName("need", kEat).c_str(), 0.3f);
        visitor->AddULongList("inventorylist", {});
    }
    ~Park()
    {
        shop = GameObjectPtr();
        visitor = GameObjectPtr();
        EconomyHooks::Reset();
        g_park = nullptr;
        DestroySingletons();
        NeedCodes::ReleaseTables();
        AnimCodes::ReleaseTables();
    }

    std::vector<std::wstring> names;
    std::unordered_map<std::string, EconomyItemType> types;
    GameObjectPtr shop;
    GameObjectPtr visitor;
};

// A hungry visitor at a shop whose only food is the last of its 8 items: 7 items are turned
// down on their need, the last is chosen, rated and found affordable.
void BM_CanVisitorUseShopOf8(benchmark::State& state)
{
    Park park;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(ECOSIM()->CanVisitorUse(park.visitor, park.shop, false, kEat));
    }
}
BENCHMARK(BM_CanVisitorUseShopOf8);

// A visitor with any need: every item is chosen (the inventory is searched) and rated, and all
// are too expensive, so all 8 are judged in full.
void BM_CanVisitorUseShopOf8AllTooExpensive(benchmark::State& state)
{
    Park park;
    *park.shop->LongListAt(PROVIDEITEMFEELIST) = std::vector<std::int32_t>(kItems, 50);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(ECOSIM()->CanVisitorUse(park.visitor, park.shop, false, 0));
    }
}
BENCHMARK(BM_CanVisitorUseShopOf8AllTooExpensive);

// One purchase of the last item: chosen, afforded, the shop's cost and the price booked, the
// visitor's money and the shop's figures moved.
void BM_PayItem(benchmark::State& state)
{
    Park park;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(ECOSIM()->PayItem(park.visitor, park.shop, kItems - 1));
    }
}
BENCHMARK(BM_PayItem);
} // namespace
