// The visitor environment controller's update of one visitor on a 257 x 257 terrain (16 x 16
// tiles of 17 points, cells of 200) through the terrain layer's real survey: 400 plants, animals,
// decorations and droppings around the visitor, all four surveyed figures of radius 500 (one
// survey pass when the ranges agree, four when each has its own), a cold visitor with every
// rating, and 100 open heat radiators in the cell partition's group, none of them near it, so
// that every one is looked at.
#include "FixtureTerrain.h"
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
#include "base/terrain/CCellPartitionSystemImpl.h"
#include "base/time/CDateImpl.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "game/ai/AppAIHooks.h"
#include "game/ai/VisitorEnvironmentController.h"
#include "game/location/AppTerrainObjectHooks.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
class BenchVisitorPark
{
public:
    BenchVisitorPark()
    {
        SetLogFolder(m_folder.ProgramPath() + L"\\");
        testsupport::MakeFixtureTerrain(16, 17, 200.0f);
        GameObjectHooks objects;
        AddDataStoreHooks(objects);
        GameObjectHooks::Install(objects);
        m_folder.Write("init/datatypes.ini", "interval = long\nweightanimalworld = float\nweightdecoration = float\n"
                                             "weightplants = float\nweightcleanness = float\nrangeanimalworld = float\n"
                                             "rangedecoration = float\nrangeplants = float\nrangecleanness = float\n");
        const std::string weights = "weightanimalworld = 0.25\nweightdecoration = 40\nweightplants = 40\n"
                                    "weightcleanness = 0.1\n";
        m_folder.Write("init/controller/visitorenvironment.ini",
                       weights + "rangeanimalworld = 500\nrangedecoration = 500\nrangeplants = 500\n"
                                 "rangecleanness = 500\n");
        m_folder.Write("init/controller/visitorenvironmentranges.ini",
                       weights + "rangeanimalworld = 500\nrangedecoration = 499\nrangeplants = 498\n"
                                 "rangecleanness = 497\n");
        DataImpl* store = DATA();
        store->SetProgramFolder(m_folder.ProgramPath());
        store->AddObjectFolder(L"init");
        store->AddTypeFolder(L"init");
        store->Init();
        CELLPARTITIONSYSTEM()->Initialize({HEATRADIATOR, COOLINGUNIT});
        AnimCodes::InitializeTables();
        NeedCodes::InitializeTables();
        GLOBALDATE()->m_TicksPerDay = 500;
        AIWEATHERSYSTEM()->m_Temperature = -2.0f;
        AppAIHooks hooks;
        AddAppTerrainAIHooks(hooks);
        AppAIHooks::Install(hooks);
        Populate();
        shared.SetName("visitorenvironment");
        shared.ReadBaseSettings();
        shared.ReadSettings();
        separate.SetName("visitorenvironmentranges");
        separate.ReadBaseSettings();
        separate.ReadSettings();
    }
    ~BenchVisitorPark()
    {
        AppAIHooks::Reset();
        AnimCodes::ReleaseTables();
        NeedCodes::ReleaseTables();
        DestroySingletons();
        GameObjectHooks::Reset();
    }

    VisitorEnvironmentController shared;
    VisitorEnvironmentController separate;
    GameObjectPtr visitor;

private:
    GameObjectPtr Make(const std::wstring& name, float x, float y)
    {
        GameObjectPtr object;
        GAMEOBJECTMANAGER()->CreateObject(object, name, L"bench", m_nextId++);
        object->AddVec3("translation", Vec3f(x, y, 0.0f));
        object->AddInt("cell", -1);
        return object;
    }

    void Populate()
    {
        // 400 objects of four kinds on the cells around the visitor at (25,600, 25,600).
        for (int i = 0; i < 400; ++i)
        {
            const float x = 24700.0f + static_cast<float>((i * 37) % 1800);
            const float y = 24700.0f + static_cast<float>((i * 91) % 1800);
            GameObjectPtr o = Make(L"thing", x, y);
            switch (i % 4)
            {
            case 0:
                o->AddBool("plant", true);
                o->AddBool("groundfixed", true);
                o->AddVec3("dimension", Vec3f(50.0f, 50.0f, 5.0f));
                o->AddFloat("decay", 0.2f);
                o->AddFloat("attractiveness", 2.0f);
                break;
            case 1:
                o->AddBool("animal", true);
                o->AddString("kind", i % 8 == 1 ? "lion" : "zebra");
                o->AddFloat("attractiveness", 3.0f);
                break;
            case 2:
                o->AddBool("decoration", true);
                o->AddBool("groundfixed", true);
                o->AddVec3("dimension", Vec3f(20.0f, 20.0f, 5.0f));
                o->AddFloat("attractiveness", 1.0f);
                break;
            default:
                o->AddBool("shit", true);
                o->AddFloat("decay", 0.5f);
                o->AddFloat("needdung", 1.0f);
                break;
            }
            CELLPARTITIONSYSTEM()->AddObject(o);
        }
        visitor = Make(L"visitor", 25600.0f, 25600.0f);
        *visitor->IntAt(CELL) = CELLPARTITIONSYSTEM()->GetCellIndex(25600.0f, 25600.0f);
        visitor->AddBool("visitor", true);
        visitor->AddVec3("dimension", Vec3f(25.0f, 25.0f, 90.0f));
        visitor->AddLong("maxdurationvisit", 2);
        visitor->AddInt64("visittime", 400);
        visitor->AddULong("minnumusedrides", 2);
        visitor->AddStringList("usedridelist", std::vector<std::string>{"ride"});
        visitor->AddULong("minnumwatchedspecies", 3);
        visitor->AddStringList("watchedspecieslist", std::vector<std::string>{});
        visitor->AddULongList("inventorylist", {});
        for (const char* minimum : {"minanimalworld", "mindecoration", "minplants"})
        {
            visitor->AddFloat(minimum, 0.5f);
        }
        visitor->AddFloat("mincleanness", 0.8f);
        visitor->AddFloat("mintemperature", 5.0f);
        visitor->AddFloat("maxtemperature", 22.0f);
        for (const char* rating : {"satdiversityride", "animalworld", "satanimaldiversity", "satdecoration",
                                   "satcleanness", "satplants", "sattemperature"})
        {
            visitor->AddFloat(rating, 1.0f);
        }
        visitor->AddBool("lowtemperature", false);

        // 100 open heat radiators of radius 600 over the park, away from the visitor.
        for (int i = 0; i < 100; ++i)
        {
            const float x = 1500.0f + static_cast<float>(i % 10) * 2000.0f;
            const float y = 1500.0f + static_cast<float>(i / 10) * 2000.0f;
            GameObjectPtr o = Make(L"heatradiator", x, y);
            o->AddBool("heatradiator", true);
            o->AddBool("open", true);
            o->AddFloat("influenceradius", 600.0f);
            o->AddFloat("maxinfluenceradius", 1000.0f);
            CELLPARTITIONSYSTEM()->AddObject(o);
        }
    }

    testsupport::TempFolder m_folder;
    std::uint32_t m_nextId = 100;
};

BenchVisitorPark& Park()
{
    static BenchVisitorPark park;
    return park;
}

void Report(benchmark::State& state, const BenchVisitorPark& park)
{
    state.counters["heaters"] = static_cast<double>(CELLPARTITIONSYSTEM()->GetInfluenceGroup(HEATRADIATOR).size());
    state.counters["animalworld"] = *park.visitor->FloatAt(ANIMALWORLD);
    state.counters["satcleanness"] = *park.visitor->FloatAt(SATCLEANNESS);
    state.counters["sattemperature"] = *park.visitor->FloatAt(SATTEMPERATURE);
}

void BM_VisitorEnvironmentUpdate(benchmark::State& state)
{
    BenchVisitorPark& park = Park();
    for (auto _ : state)
    {
        park.shared.Update(park.visitor);
    }
    Report(state, park);
}
BENCHMARK(BM_VisitorEnvironmentUpdate)->Unit(benchmark::kMicrosecond);

void BM_VisitorEnvironmentUpdateFourRanges(benchmark::State& state)
{
    BenchVisitorPark& park = Park();
    for (auto _ : state)
    {
        park.separate.Update(park.visitor);
    }
    Report(state, park);
}
BENCHMARK(BM_VisitorEnvironmentUpdateFourRanges)->Unit(benchmark::kMicrosecond);

// The same visitor in mild weather: no heater is looked at.
void BM_VisitorEnvironmentUpdateMild(benchmark::State& state)
{
    BenchVisitorPark& park = Park();
    AIWEATHERSYSTEM()->m_Temperature = 15.0f;
    for (auto _ : state)
    {
        park.shared.Update(park.visitor);
    }
    AIWEATHERSYSTEM()->m_Temperature = -2.0f;
    Report(state, park);
}
BENCHMARK(BM_VisitorEnvironmentUpdateMild)->Unit(benchmark::kMicrosecond);
} // namespace
