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
#include "bench/support/SurveyedObjects.h"
#include "game/ai/AppAIHooks.h"
#include "game/ai/VisitorEnvironmentController.h"
#include "game/location/LocationHooks.h"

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
        benchsupport::PlaceSurveyedObjects([this](float x, float y) { return Make(L"thing", x, y); });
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
            benchsupport::MakeOpenHeatRadiator(*o);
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

// Updates of the visitor at that air temperature; the ratings it ends with as counters.
void RunVisitorUpdates(benchmark::State& state, VisitorEnvironmentController BenchVisitorPark::*controller,
                       float temperature)
{
    BenchVisitorPark& park = Park();
    AIWEATHERSYSTEM()->m_Temperature = temperature;
    for (auto _ : state)
    {
        (park.*controller).Update(park.visitor);
    }
    state.counters["heaters"] = static_cast<double>(CELLPARTITIONSYSTEM()->GetInfluenceGroup(HEATRADIATOR).size());
    state.counters["animalworld"] = *park.visitor->FloatAt(ANIMALWORLD);
    state.counters["satcleanness"] = *park.visitor->FloatAt(SATCLEANNESS);
    state.counters["sattemperature"] = *park.visitor->FloatAt(SATTEMPERATURE);
}

// A cold visitor: every heater is looked at; the four figures share one survey.
void BM_VisitorEnvironmentUpdate(benchmark::State& state)
{
    RunVisitorUpdates(state, &BenchVisitorPark::shared, -2.0f);
}
BENCHMARK(BM_VisitorEnvironmentUpdate)->Unit(benchmark::kMicrosecond);

// The same with four ranges: four surveys.
void BM_VisitorEnvironmentUpdateFourRanges(benchmark::State& state)
{
    RunVisitorUpdates(state, &BenchVisitorPark::separate, -2.0f);
}
BENCHMARK(BM_VisitorEnvironmentUpdateFourRanges)->Unit(benchmark::kMicrosecond);

// In mild weather: no heater is looked at.
void BM_VisitorEnvironmentUpdateMild(benchmark::State& state)
{
    RunVisitorUpdates(state, &BenchVisitorPark::shared, 15.0f);
}
BENCHMARK(BM_VisitorEnvironmentUpdateMild)->Unit(benchmark::kMicrosecond);
} // namespace
