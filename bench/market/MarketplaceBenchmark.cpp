// One look of the market at its object: 300 article types and 500 animals in stock (each marked,
// so that the random removal draws but keeps them), 50 park animals on the sell list with
// standing offers. Every type draws for its inflow; none arrives, so the stock stays as it is.
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/MTRand.h"
#include "base/utils/Singleton.h"
#include "game/ai/MarketplaceController.h"
#include "game/services/LevelSettings.h"

#include <benchmark/benchmark.h>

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
} // namespace

BENCHMARK_MAIN();
