// One look of the market at its object: 300 article types and 500 animals in stock (each marked,
// so that the random removal draws but keeps them), 50 park animals on the sell list with
// standing offers. In the first benchmark every type draws for its inflow and none arrives, so the
// stock stays as it is; in the second, new animals arrive, are priced and are removed again.
#include "TempFolder.h"

#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/data/DataImpl.h"
#include "base/data/DataStart.h"
#include "base/time/CDateImpl.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/MTRand.h"
#include "base/utils/Singleton.h"
#include "game/ai/MarketplaceController.h"
#include "game/economy/Statistic.h"
#include "game/objects/AppGameObject.h"
#include "game/services/LevelSettings.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
constexpr int kArticleTypes = 300;
constexpr int kStockObjects = 500;
constexpr int kSellListAnimals = 50;

GameObjectPtr MakeBenchAnimal(int type)
{
    GameObjectPtr object;
    GAMEOBJECTMANAGER()->CreateObject(object, L"type" + std::to_wstring(type), L"bench", 0);
    object->AddBool("animal", true);
    object->AddString("kind", "type" + std::to_string(type));
    return object;
}

void BM_MarketplaceUpdate(benchmark::State& state)
{
    ERROR()->consoleEnabled = false;
    MTRAND()->Seed(144);
    LEVELSETTINGS()->globalMarketAnimalsEnabled = true;
    LEVELSETTINGS()->globalMarketStaffEnabled = true;
    {
        MarketplaceController market;
        for (int type = 0; type < kArticleTypes; ++type)
        {
            MarketEntry& entry =
                market.Entry(MarketplaceController::MakeKey(L"bench", L"type" + std::to_wstring(type)));
            entry.kind = 1;
            entry.maxVolume = 255;
            entry.inflow = 1e-9f;
            entry.minPrice = 1000;
            entry.maxPrice = 5000;
        }
        GameObjectPtr marketObject;
        GAMEOBJECTMANAGER()->CreateObject(marketObject, L"market", L"special", 0);
        marketObject->AddULongList("inventorylist", {});
        marketObject->AddULongList("selllist", {});
        marketObject->AddBool("marketchanged", false);
        std::vector<std::uint32_t>& stock = *marketObject->ULongListAt(INVENTORYLIST);
        for (int index = 0; index < kStockObjects; ++index)
        {
            const GameObjectPtr animal = MakeBenchAnimal(index % kArticleTypes);
            animal->AddWString("objectmarker", L"bench");
            stock.push_back(animal->GetId());
        }
        std::vector<std::uint32_t>& sellList = *marketObject->ULongListAt(SELLLIST);
        for (int index = 0; index < kSellListAnimals; ++index)
        {
            const GameObjectPtr animal = MakeBenchAnimal(index);
            animal->AddLong("saleoffer", 100);
            sellList.push_back(animal->GetId());
        }
        for (auto _ : state)
        {
            market.UpdateObject(marketObject);
        }
        state.counters["stock"] = static_cast<double>(marketObject->ULongListAt(INVENTORYLIST)->size());
    }
    GAMEOBJECTMANAGER()->Clear();
    DestroySingletons();
}
BENCHMARK(BM_MarketplaceUpdate)->Unit(benchmark::kMicrosecond);

// The same market over a data store, where 20 of its types have nothing in stock and a minimum
// volume of one: every look makes, sets up and prices one animal of each of them and renews the
// offers of their sell-list animals (the random removal draws, but the old stock is marked); then
// a quest's removal destroys the new animals again, so that every round restocks the same.
constexpr int kRestockedTypes = 20;

class RestockBenchMarket
{
public:
    RestockBenchMarket()
    {
        // The log singleton picks its own folder when it is made: it is made first.
        ERROR()->consoleEnabled = false;
        SetLogFolder(m_folder.ProgramPath() + L"\\log\\");
        GameObjectHooks hooks;
        AddDataStoreHooks(hooks);
        hooks.registerVariables = &AppGameObject::RegisterVariablesHook;
        GameObjectHooks::Install(hooks);
        m_folder.Write("init/datatypes.ini", "animal = bool\nkind = string\nagepubescence = long\nagedead = long\n"
                                             "needrest = float\nneedeat = float\nneedwater = float\n");
        for (int type = 0; type < kArticleTypes; ++type)
        {
            m_folder.Write("init/bench/type" + std::to_string(type) + ".ini",
                           "animal = 1\nkind = type" + std::to_string(type) +
                               "\nagepubescence = 2\nagedead = 12\nneedrest = 0.8\nneedeat = 0.5\nneedwater = 0.5\n");
        }
        DataImpl* store = DATA();
        store->SetProgramFolder(m_folder.ProgramPath());
        store->AddObjectFolder(L"init");
        store->AddTypeFolder(L"init");
        store->Init();
        AnimCodes::InitializeTables();
        NeedCodes::InitializeTables();
        GLOBALDATE()->m_TicksPerDay = 500;
        MTRAND()->Seed(144);
        LEVELSETTINGS()->globalMarketAnimalsEnabled = true;
        LEVELSETTINGS()->globalMarketStaffEnabled = true;
        STATISTIC()->m_parkLevel = 1;
    }
    ~RestockBenchMarket()
    {
        GAMEOBJECTMANAGER()->Clear();
        NeedCodes::ReleaseTables();
        AnimCodes::ReleaseTables();
        DestroySingletons();
        GameObjectHooks::Reset();
    }
    RestockBenchMarket(const RestockBenchMarket&) = delete;
    RestockBenchMarket& operator=(const RestockBenchMarket&) = delete;

    testsupport::TempFolder m_folder;
};

void BM_MarketplaceRestock(benchmark::State& state)
{
    const RestockBenchMarket park;
    {
        MarketplaceController market;
        for (int type = 0; type < kArticleTypes; ++type)
        {
            MarketEntry& entry =
                market.Entry(MarketplaceController::MakeKey(L"bench", L"type" + std::to_wstring(type)));
            entry.kind = 1;
            entry.maxVolume = 10;
            entry.minVolume = type < kRestockedTypes ? 1 : 0;
            entry.inflow = 1e-9f;
            entry.outflow = 1.0f;
            entry.minPrice = 1000;
            entry.maxPrice = 5000;
            entry.priceVariation = 0.1f;
        }
        GameObjectPtr marketObject;
        GAMEOBJECTMANAGER()->CreateObject(marketObject, L"market", L"special", 0);
        marketObject->AddULongList("inventorylist", {});
        marketObject->AddULongList("selllist", {});
        marketObject->AddBool("marketchanged", false);
        market.AddGameObject(marketObject->GetId());
        std::vector<std::uint32_t>& stock = *marketObject->ULongListAt(INVENTORYLIST);
        for (int index = 0; index < kStockObjects; ++index)
        {
            // The restocked types keep an empty stock.
            const GameObjectPtr animal = MakeBenchAnimal(kRestockedTypes + index % (kArticleTypes - kRestockedTypes));
            // The schema gives every object an empty marker already.
            animal->AddWString("objectmarker", L"");
            *animal->WStringAt(OBJECTMARKER) = L"bench";
            stock.push_back(animal->GetId());
        }
        std::vector<std::uint32_t>& sellList = *marketObject->ULongListAt(SELLLIST);
        for (int index = 0; index < kSellListAnimals; ++index)
        {
            const GameObjectPtr animal = MakeBenchAnimal(index);
            animal->AddLong("saleoffer", 100);
            sellList.push_back(animal->GetId());
        }
        std::vector<std::wstring> restocked;
        for (int type = 0; type < kRestockedTypes; ++type)
        {
            restocked.push_back(L"type" + std::to_wstring(type));
        }
        std::int64_t arrived = 0;
        for (auto _ : state)
        {
            market.UpdateObject(marketObject);
            for (const std::wstring& name : restocked)
            {
                arrived += market.Entry(MarketplaceController::MakeKey(L"bench", name)).count;
                market.RemoveFromMarket(name, L"bench");
            }
        }
        state.counters["arrived"] =
            benchmark::Counter(static_cast<double>(arrived), benchmark::Counter::kAvgIterations);
        state.counters["stock"] = static_cast<double>(marketObject->ULongListAt(INVENTORYLIST)->size());
    }
}
BENCHMARK(BM_MarketplaceRestock)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
