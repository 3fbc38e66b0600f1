// A visitor's satisfaction update with every factor present (needs, waiting, adrenalin, the five
// diversity ratings recovering, the animal, park and threat factors, the disease test) and one
// purchase at a shop of 10 items: the need loop over every item, the payment, the diversity
// verdict and the bought item made, added to the inventory and equipped. Each purchase round also
// takes the item back and gives the money back, so that every round buys the same; the making and
// destroying of such an item alone is measured beside it.
#include "TempFolder.h"

#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/ai/AIWeatherSystemImpl.h"
#include "base/data/DataImpl.h"
#include "base/data/DataStart.h"
#include "base/time/CDateImpl.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/MTRand.h"
#include "engine/main/math/NiPoint3.h"
#include "game/ai/AppAI.h"
#include "game/ai/AppAIHooks.h"
#include "game/ai/VisitorAIController.h"
#include "game/economy/EcoSimImpl.h"
#include "game/economy/EconomyHooks.h"
#include "game/economy/Inventory.h"
#include "game/objects/AppGameObject.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
constexpr NeedCode kPurchaseBenchEat = 36;
constexpr NeedCode kPurchaseBenchDrink = 37;
constexpr NeedCode kPurchaseBenchToilet = 35;
constexpr NeedCode kPurchaseBenchShopping = 42;
constexpr NeedCode kPurchaseBenchAdrenalin = 404;
constexpr int kPurchaseBenchItems = 10;

class PurchaseBenchPark
{
public:
    PurchaseBenchPark()
    {
        SetLogFolder(m_folder.ProgramPath() + L"\\");
        ERROR()->consoleEnabled = false;
        GameObjectHooks objects;
        AddDataStoreHooks(objects);
        GameObjectHooks::Install(objects);
        m_folder.Write("init/datatypes.ini", "maxfee = long\nprice = long\nattractiveness = float\nofferdrink = float\n"
                                             "offereat = float\nroofing = bool\nwarming = bool\ncooling = bool\n");
        // Ten drinks of two levels; the visitor's level has six of them, one of them closed.
        std::vector<std::string> items;
        for (int i = 0; i < kPurchaseBenchItems; ++i)
        {
            const std::string name = "drink" + std::to_string(i);
            m_folder.Write("init/item/" + name + ".ini", "maxfee = 10\nprice = 1\nofferdrink = 1\nattractiveness = " +
                                                             std::string(i < 6 ? "1" : "2") + "\n");
            items.push_back("item\\" + name);
        }
        DataImpl* store = DATA();
        store->SetProgramFolder(m_folder.ProgramPath());
        store->AddObjectFolder(L"init");
        store->AddTypeFolder(L"init");
        store->Init();
        AnimCodes::InitializeTables();
        NeedCodes::InitializeTables();
        GLOBALDATE()->m_TicksPerDay = 500;
        APPAI()->LoadFacilityTable(L"item", false);
        EconomyHooks hooks;
        AddAppAIEconomyHooks(hooks);
        EconomyHooks::Install(hooks);
        AIWEATHERSYSTEM()->m_Weather = 0.2f;
        MTRAND()->Seed(142);

        GameObjectManager* manager = GAMEOBJECTMANAGER();
        manager->CreateObject(shop, L"shop", L"bench", 1);
        shop->AddFloat(NeedCodes::MakeKeyName("offer", kPurchaseBenchShopping).c_str(), 1.0f);
        shop->AddStringList("provideitemlist", items);
        shop->AddLongList("provideitemfeelist", std::vector<std::int32_t>(items.size(), 2));
        std::vector<bool> open(items.size(), true);
        open[2] = false;
        shop->AddBoolList("provideitemopenlist", open);
        shop->AddLongList("provideitemincomelist", std::vector<std::int32_t>(items.size(), 0));
        shop->AddInt64List("provideitemincometotallist", std::vector<std::int64_t>(items.size(), 0));
        shop->AddLong("income", 0);
        shop->AddBool("blog", true);
        shop->AddULong("blogsize", 8);
        shop->AddStringList("blogtextlabellist", {});
        shop->AddWStringList("blogtextsubstitutionlist", {});
        shop->AddWStringList("blogauthorlist", {});
        shop->AddFloatList("blogsatisfactionlist", {});
        shop->AddULongList("bloglevellist", {});

        manager->CreateObject(visitor, L"visitor", L"bench", 2);
        visitor->AddBool("visitor", true);
        visitor->AddVec3("translation", Vec3f(100.0f, 100.0f, 0.0f));
        visitor->AddULong("attractivenesslevel", 1);
        visitor->AddLong("money", 1000);
        visitor->AddFloat("satisfaction", 1.0f);
        visitor->AddFloatList("listsatisfaction", {});
        visitor->AddULongList("inventorylist", {});
        visitor->AddULongList("childidlist", {});
        visitor->AddWString("objectname", L"Ann");
        visitor->AddFloat("maxweather", 0.5f);
        visitor->AddFloat("sattemperature", 1.0f);
        visitor->AddFloat("mindiversity", 0.95f);
        visitor->AddAnimCode("animation", 349);
        visitor->AddFloat("movetime", 10.0f);
        visitor->AddFloat("maxwaittime", 30.0f);
        visitor->AddLong("maxdurationvisit", 4);
        visitor->AddLong("durationvisit", 2);
        visitor->AddInt64("visittime", 900);
        for (const char* key : {"satdiversitydrink", "satdiversitycomfort", "satdiversityeat", "satdiversitysweetie",
                                "satdiversityshopping", "satanimaldiversity", "animalworld", "satdecoration",
                                "satplants", "satcleanness"})
        {
            visitor->AddFloat(key, 0.45f);
        }
        std::vector<NeedCode> needs;
        for (const NeedCode need : {kPurchaseBenchToilet, kPurchaseBenchEat, kPurchaseBenchShopping,
                                    kPurchaseBenchDrink, kPurchaseBenchAdrenalin})
        {
            needs.push_back(need);
            visitor->AddFloat(NeedCodes::MakeKeyName("need", need).c_str(), 1.0f);
            visitor->AddFloat(NeedCodes::MakeKeyName("sat", need).c_str(), 0.3f);
        }
        visitor->AddNeedCodeList("needlist", needs);
    }

    testsupport::TempFolder m_folder;
    GameObjectPtr shop;
    GameObjectPtr visitor;
    VisitorAIController controller;
};

PurchaseBenchPark& Park()
{
    static PurchaseBenchPark park;
    return park;
}

// Goal: 0.5 us per update.
void BM_UpdateSatisfaction(benchmark::State& state)
{
    PurchaseBenchPark& park = Park();
    std::vector<float>& history = *park.visitor->FloatListAt(LISTSATISFACTION);
    for (auto _ : state)
    {
        park.controller.UpdateSatisfaction(park.visitor);
        if (history.size() > 4096)
        {
            history.clear(); // a visit's history, not the benchmark's
        }
    }
    benchmark::DoNotOptimize(*park.visitor->FloatAt(SATISFACTION));
}
BENCHMARK(BM_UpdateSatisfaction);

// Goal: 5 us per purchase. The round's taking back (unequip, remove, destroy) is measured too.
void BM_PurchaseItemAtTenItems(benchmark::State& state)
{
    PurchaseBenchPark& park = Park();
    const std::uint32_t owner = park.visitor->GetId();
    std::int64_t bought = 0;
    for (auto _ : state)
    {
        const std::uint32_t item = VisitorAIController::PurchaseItem(park.visitor, park.shop);
        bought += item != 0 ? 1 : 0;
        Inventory::UnequipItem(owner, item, 0, false, 0, false);
        Inventory::RemoveItem(owner, item);
        AppGameObject::DestroyObject(item, false, false, false);
        *park.visitor->LongAt(MONEY) = 1000;
        *park.visitor->FloatAt(SATDIVERSITYDRINK) = 1.0f;
    }
    state.counters["bought"] = benchmark::Counter(static_cast<double>(bought), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PurchaseItemAtTenItems);

// For comparison: the share of the purchase that is the bought item's making and taking back,
// the same type made at the visitor and destroyed again without any purchase.
void BM_BoughtItemMadeAndDestroyed(benchmark::State& state)
{
    PurchaseBenchPark& park = Park();
    const Vec3f* at = park.visitor->Vec3At(TRANSLATION);
    for (auto _ : state)
    {
        GameObjectPtr item;
        AppGameObject::CreateObject(item, L"drink0", L"item", NiPoint3(at->x, at->y, at->z), -1.0f, true, 0, 0, 0);
        const std::uint32_t id = item ? item->GetId() : 0;
        item = GameObjectPtr();
        AppGameObject::DestroyObject(id, false, false, false);
    }
}
BENCHMARK(BM_BoughtItemMadeAndDestroyed);
} // namespace
