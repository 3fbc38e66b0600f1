// One AI step of the plant decay over 5,000 plants on a 257 x 257 terrain (16 x 16 tiles of 17
// points, cells of 200) with watered ground, and of the emitter controller's periodic updates over
// 2,000 permanent emitters of 20 types, 100 each, that keep their two objects with a global minimum
// (the type sum runs on every update). Interval 1: every attached object is updated.
#include "FixtureTerrain.h"
#include "TempFolder.h"
#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/GameObject/ObjectLinks.h"
#include "base/Network/RecordSystem.h"
#include "base/data/DataImpl.h"
#include "base/data/DataStart.h"
#include "base/terrain/CCellPartitionSystemImpl.h"
#include "base/terrain/TerrainImpl.h"
#include "base/time/AITime.h"
#include "base/time/CDateImpl.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "game/ai/EmitterController.h"
#include "game/ai/PlantDecayController.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
// Builds one park in a temporary folder and times single AI steps over it. The constructor sets up
// terrain, data store and code tables before it places plants and emitters, because creating and
// placing the objects relies on them. The three benchmarks fetch the same park from Park(), set
// their controller's interval to 1 and hand it to RunSteps, which advances the AI tick and updates
// the objects. Since the park is shared and not reset, the state left by one step or benchmark is
// the start of the next.
class BenchPerishablesPark
{
public:
    BenchPerishablesPark()
    {
        // The log goes to the temporary folder before anything else runs, so that the setup leaves
        // no log files elsewhere.
        SetLogFolder(m_folder.ProgramPath() + L"\\");
        testsupport::MakeFixtureTerrain(16, 17, 200.0f);
        GameObjectHooks objects;
        // The store's hooks must be installed before the first object is created, so that all
        // objects of the park are made with them in place.
        AddDataStoreHooks(objects);
        GameObjectHooks::Install(objects);
        // The type file has to be on disk before Init, and the program folder has to be set before
        // it too, since "init" is a relative folder name.
        m_folder.Write("init/datatypes.ini", "interval = long\n");
        DataImpl* store = DATA();
        store->SetProgramFolder(m_folder.ProgramPath());
        store->AddObjectFolder(L"init");
        store->AddTypeFolder(L"init");
        store->Init();
        CELLPARTITIONSYSTEM()->Initialize({HEATRADIATOR, COOLINGUNIT});
        AnimCodes::InitializeTables();
        NeedCodes::InitializeTables();
        GLOBALDATE()->m_TicksPerDay = 500;
        plants.SetName("plantdecay");
        plants.scaleNeedWater = 1.0f;
        plants.hydrationSpeed = 0.5f;
        plants.dehydrationSpeed = 2.0f;
        plants.regenerationSpeed = 0.002f;
        emitters.SetName("emitter");
        Grid<SurfaceData>& surfaces = TERRAIN()->GetGroundGrid().Surfaces();
        // Each surface cell gets the same irrigation, so a plant's position makes no difference to
        // the water it finds.
        for (std::int32_t cell = 0; cell < surfaces.Count(); ++cell)
        {
            surfaces[cell].irrigation = 1000.0f;
        }
        // Placing comes last: PlacePlants asks the partition system for cell indices and registers
        // the plants there, which needs the Initialize call above.
        PlacePlants();
        PlaceEmitters();
    }
    // Undoes the setup. The hooks are reset after the singletons are gone, so they are still
    // installed while the object manager and its objects are torn down.
    ~BenchPerishablesPark()
    {
        AnimCodes::ReleaseTables();
        NeedCodes::ReleaseTables();
        DestroySingletons();
        GameObjectHooks::Reset();
    }

    PlantDecayController plants;
    EmitterController emitters;
    // The anchor: the controller base's own walk over the same plants, updating nothing.
    AIController schedule;

private:
    // Creates an object with the variables that plants, ponds and ducks have in common. Ids run on
    // from 100 in order of creation: the plants take 100 to 5099, then each pond and its two ducks
    // take three in a row.
    GameObjectPtr Make(const wchar_t* name, const wchar_t* folder, float x, float y)
    {
        GameObjectPtr object;
        GAMEOBJECTMANAGER()->CreateObject(object, name, folder, m_nextId++);
        object->AddVec3("translation", Vec3f(x, y, 0.0f));
        object->AddVec3("rotation", Vec3f(0.0f, 0.0f, 0.0f));
        object->AddVec3("dimension", Vec3f(100.0f, 60.0f, 120.0f));
        // The list starts out empty but present; PlaceEmitters links ponds and ducks afterwards.
        object->AddULongList("linkedobjects", {});
        return object;
    }

    // 5,000 wet plants that are not quite content (no blossoms), each with every variable the
    // decay reads.
    void PlacePlants()
    {
        for (int i = 0; i < 5000; ++i)
        {
            // Rows of 100 plants, 50 rows deep. Plant 250 stands at x = 1000 + 50 * 480 = 25000
            // and y = 1000 + 2 * 960 = 2920. The last one is at (48520, 48040), inside the terrain
            // side of 256 * 200 = 51200.
            const float x = 1000.0f + static_cast<float>(i % 100) * 480.0f;
            const float y = 1000.0f + static_cast<float>(i / 100) * 960.0f;
            GameObjectPtr plant = Make(L"plant", L"bench", x, y);
            plant->AddBool("plant", true);
            // The stored index comes from the same x and y as the translation; a change to one
            // must be made to the other.
            plant->AddInt("cell", CELLPARTITIONSYSTEM()->GetCellIndex(x, y));
            for (const char* rating : {"satground", "sattemperature", "satirrigation", "satwaterdepth"})
            {
                plant->AddFloat(rating, 1.0f);
            }
            plant->AddFloat("satisfaction", 0.9f);
            plant->AddFloat("needwater", 0.2f);
            plant->AddFloat("dehydration", 0.1f);
            plant->AddFloat("decay", 0.3f);
            plant->AddFloat("decayspeed", 0.01f);
            plant->AddFloat("satdung", 1.0f);
            plant->AddFloat("needdung", 0.1f);
            plant->AddBool("softground", false);
            plant->AddBool("lowtemperature", false);
            plant->AddBool("lowwaterdepth", false);
            plant->AddWString("indicationobjectvisualisation", L"");
            plant->AddBool("indicationobjectchange", false);
            CELLPARTITIONSYSTEM()->AddObject(plant);
            // Both controllers get the same ids, so the time of the plain walk can be subtracted
            // from that of the decay step.
            plants.AddGameObject(plant->GetId());
            schedule.AddGameObject(plant->GetId());
        }
    }

    // 2,000 permanent emitters of 20 types, each already keeping its two ducks.
    void PlaceEmitters()
    {
        // Attached as a load attaches them: nothing emitted on the way.
        RECORDSYSTEM()->SetReplayActive(true);
        for (int i = 0; i < 2000; ++i)
        {
            // The type repeats every 20 emitters while the position runs in rows of 50: emitter 75
            // is a "pond15" at (2500, 100).
            const std::wstring type = L"pond" + std::to_wstring(i % 20);
            GameObjectPtr pond =
                Make(type.c_str(), L"bench", static_cast<float>(i % 50) * 100.0f, static_cast<float>(i / 50) * 100.0f);
            pond->AddStringList("emittertarget", {"duck"});
            pond->AddBool("emitterpermanent", true);
            pond->AddULong("emittercount", 2);
            // The 100 emitters of a type hold 200 ducks together, well above this minimum of 50,
            // and the emission chance below is zero.
            pond->AddULong("emitterglobalmin", 50);
            pond->AddFloat("chanceemission", 0.0f);
            for (int d = 0; d < 2; ++d)
            {
                LinkObjectPtrs(pond, Make(L"duck", L"bench", 0.0f, 0.0f));
            }
            emitters.AddGameObject(pond->GetId());
        }
        // Switched off again before a step is timed, so the measured updates do not run in replay
        // mode.
        RECORDSYSTEM()->SetReplayActive(false);
    }

    testsupport::TempFolder m_folder;
    std::uint32_t m_nextId = 100;
};

// The park is built on the first call and lives until the program ends. The benchmarks call this
// before their timing loop, so the setup is not measured, and repeated runs do not build it again.
BenchPerishablesPark& Park()
{
    static BenchPerishablesPark park;
    return park;
}

void RunSteps(benchmark::State& state, AIController& controller)
{
    for (auto _ : state)
    {
        // The tick moves on before each update, so that an iteration counts as a new AI step and
        // not as a repeat of the last one.
        ++AITIME()->m_Count;
        controller.UpdateObjects();
    }
    state.counters["objects"] = controller.GetObjectCount();
}

void BM_PlantDecayStep5000(benchmark::State& state)
{
    BenchPerishablesPark& park = Park();
    park.plants.SetUpdateInterval(1);
    RunSteps(state, park.plants);
}
BENCHMARK(BM_PlantDecayStep5000)->Unit(benchmark::kMicrosecond);

void BM_PlantScheduleOnly5000(benchmark::State& state)
{
    BenchPerishablesPark& park = Park();
    park.schedule.SetUpdateInterval(1);
    RunSteps(state, park.schedule);
}
BENCHMARK(BM_PlantScheduleOnly5000)->Unit(benchmark::kMicrosecond);

void BM_EmitterStep2000(benchmark::State& state)
{
    BenchPerishablesPark& park = Park();
    park.emitters.SetUpdateInterval(1);
    RunSteps(state, park.emitters);
    // The setup gives "pond0" 100 emitters with two ducks each, so 200 is the figure to compare
    // this with.
    state.counters["ducks"] = park.emitters.CountEmittedOfType(L"pond0", L"bench");
}
BENCHMARK(BM_EmitterStep2000)->Unit(benchmark::kMicrosecond);
} // namespace
