// The environment controllers of plants and animals over a whole park, one AI step at interval 1
// (every attached object updated), on a 257 x 257 terrain (16 x 16 tiles of 17 points, cells of
// 200) in mild weather, with ground of a hardness under every cell; and the range rating itself.
// The animals survey their own cell (the controller's default ranges) through the terrain layer's
// real survey, five kinds of 100 with a park limit each, so the crowding count runs every step.
#include "FixtureTerrain.h"
#include "TempFolder.h"
#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/ai/AIWeatherSystemImpl.h"
#include "base/data/DataImpl.h"
#include "base/data/DataStart.h"
#include "base/terrain/CCellPartitionSystemImpl.h"
#include "base/time/AITime.h"
#include "base/time/CDateImpl.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "game/ai/AnimalEnvironmentController.h"
#include "game/ai/AppAIHooks.h"
#include "game/ai/PlantEnvironmentController.h"
#include "game/ai/RangeSatisfaction.h"
#include "game/location/LocationHooks.h"

#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

namespace
{
// The one ground object every cell hands out, as the terrain layer fills a surface's object.
GameObjectPtr g_benchGround;

GameObjectPtr BenchCellGround(std::int32_t cell)
{
    *g_benchGround->LongAt(HARDNESS) = 40 + cell % 20;
    return g_benchGround;
}

// The grounds of twenty surfaces (hardness 40 to 59) over the cells: the ratings read a cell's
// HARDNESS from its surface's object, as the terrain layer answers, without filling the object.
std::vector<GameObjectPtr> g_benchSurfaces;

bool BenchCellHardness(std::int32_t cell, std::int32_t& hardness)
{
    if (cell < 0)
    {
        return false;
    }
    GameObject& surface = *g_benchSurfaces[static_cast<std::size_t>(cell) % g_benchSurfaces.size()];
    const std::int32_t* value = FindValue<VariableMap::Long>(surface, HARDNESS);
    hardness = value ? *value : 0;
    return true;
}

class BenchEnvironmentPark
{
public:
    BenchEnvironmentPark()
    {
        SetLogFolder(m_folder.ProgramPath() + L"\\");
        testsupport::MakeFixtureTerrain(16, 17, 200.0f);
        GameObjectHooks objects;
        AddDataStoreHooks(objects);
        GameObjectHooks::Install(objects);
        m_folder.Write("init/datatypes.ini", "interval = long\n");
        m_folder.Write("init/controller/animalenvironment.ini", "interval = 1\n");
        m_folder.Write("init/controller/plantenvironment.ini", "interval = 1\n");
        DataImpl* store = DATA();
        store->SetProgramFolder(m_folder.ProgramPath());
        store->AddObjectFolder(L"init");
        store->AddTypeFolder(L"init");
        store->Init();
        CELLPARTITIONSYSTEM()->Initialize({HEATRADIATOR, COOLINGUNIT});
        AnimCodes::InitializeTables();
        NeedCodes::InitializeTables();
        GLOBALDATE()->m_TicksPerDay = 500;
        GAMEOBJECTMANAGER()->AddIndexFlag(ANIMAL);
        AppAIHooks hooks;
        AddAppTerrainAIHooks(hooks);
        hooks.terrainCellObject = &BenchCellGround;
        hooks.terrainCellHardness = &BenchCellHardness;
        AppAIHooks::Install(hooks);
        GAMEOBJECTMANAGER()->CreateObject(g_benchGround, L"ground", L"bench", m_nextId++);
        g_benchGround->AddLong("hardness", 40);
        for (std::int32_t hardness = 40; hardness < 60; ++hardness)
        {
            GameObjectPtr surface;
            GAMEOBJECTMANAGER()->CreateObject(surface, L"ground", L"bench", m_nextId++);
            surface->AddLong("hardness", hardness);
            g_benchSurfaces.push_back(surface);
        }
        AIWEATHERSYSTEM()->m_Temperature = 18.0f;
        animals.SetName("animalenvironment");
        animals.ReadBaseSettings();
        animals.ReadSettings();
        plants.SetName("plantenvironment");
        plants.ReadBaseSettings();
        schedule.SetName("plantenvironment");
        schedule.ReadBaseSettings();
        PlaceAnimals();
        PlacePlants();
    }
    ~BenchEnvironmentPark()
    {
        g_benchGround = nullptr;
        g_benchSurfaces.clear();
        AppAIHooks::Reset();
        AnimCodes::ReleaseTables();
        NeedCodes::ReleaseTables();
        DestroySingletons();
        GameObjectHooks::Reset();
    }

    AnimalEnvironmentController animals;
    PlantEnvironmentController plants;
    // The anchor: the controller base's own walk over the same plants, updating nothing.
    AIController schedule;

private:
    GameObjectPtr Make(const char* flag, float x, float y)
    {
        GameObjectPtr object;
        GAMEOBJECTMANAGER()->CreateObject(object, L"thing", L"bench", m_nextId++);
        object->AddBool(flag, true);
        object->AddVec3("translation", Vec3f(x, y, 0.0f));
        object->AddVec3("rotation", Vec3f(0.0f, 0.0f, 0.0f));
        object->AddVec3("dimension", Vec3f(100.0f, 60.0f, 120.0f));
        object->AddInt("cell", -1);
        object->AddAnimCode("animation", kAnimStand);
        return object;
    }
    // Entered again, so that the manager's animal index holds it with its flag.
    static void Reenter(const GameObjectPtr& object)
    {
        GAMEOBJECTMANAGER()->RemoveObject(object->GetId());
        GAMEOBJECTMANAGER()->AddObject(object);
    }

    // 500 animals of five kinds in a 25 x 20 block of enclosures, each with every rating but the
    // free space (a path search of its own), herds of three.
    void PlaceAnimals()
    {
        const std::array<const char*, 5> kinds = {"lion", "zebra", "giraffe", "elephant", "rhino"};
        std::vector<GameObjectPtr> placed;
        for (int i = 0; i < 500; ++i)
        {
            GameObjectPtr animal = Make("animal", 5000.0f + static_cast<float>(i % 25) * 400.0f,
                                        5000.0f + static_cast<float>(i / 25) * 400.0f);
            animal->AddBool("active", true);
            animal->AddString("kind", kinds[static_cast<std::size_t>(i % 5)]);
            animal->AddULong("maxamount", 120);
            animal->AddLong("minherdsize", 2);
            animal->AddLong("maxherdsize", 8);
            animal->AddFloat("mincleanness", 0.5f);
            animal->AddFloat("minplants", 1.0f);
            animal->AddLong("mingroundhardness", 20);
            animal->AddLong("maxgroundhardness", 90);
            animal->AddFloat("mintemperature", 5.0f);
            animal->AddFloat("maxtemperature", 40.0f);
            animal->AddFloat("minhillyness", 0.0f);
            animal->AddFloat("maxhillyness", 500.0f);
            for (const char* rating :
                 {"satcleanness", "satplants", "satground", "satherdsize", "sattemperature", "sathillyness", "heat"})
            {
                animal->AddFloat(rating, 1.0f);
            }
            for (const char* flag : {"softground", "lowherdsize", "lowtemperature", "lowhillyness"})
            {
                animal->AddBool(flag, false);
            }
            CELLPARTITIONSYSTEM()->AddObject(animal);
            Reenter(animal);
            placed.push_back(animal);
        }
        for (std::size_t i = 0; i < placed.size(); ++i)
        {
            const std::size_t first = i - i % 3;
            std::vector<std::uint32_t> herd;
            for (std::size_t j = first; j < first + 3 && j < placed.size(); ++j)
            {
                if (j != i)
                {
                    herd.push_back(placed[j]->GetId());
                }
            }
            placed[i]->AddULongList("listherd", herd);
            animals.AddGameObject(placed[i]->GetId());
        }
    }

    // 5,000 plants of every rating over the park.
    void PlacePlants()
    {
        for (int i = 0; i < 5000; ++i)
        {
            GameObjectPtr plant = Make("plant", 1000.0f + static_cast<float>(i % 100) * 480.0f,
                                       1000.0f + static_cast<float>(i / 100) * 960.0f);
            plant->AddLong("mingroundhardness", 20);
            plant->AddLong("maxgroundhardness", 90);
            plant->AddFloat("mintemperature", -20.0f);
            plant->AddFloat("maxtemperature", 40.0f);
            plant->AddFloat("maxwaterdepth", 20.0f);
            for (const char* rating : {"satground", "sattemperature", "satirrigation", "satwaterdepth", "satisfaction"})
            {
                plant->AddFloat(rating, 1.0f);
            }
            plant->AddFloat("dehydration", 0.1f);
            plant->AddBool("softground", false);
            plant->AddBool("lowtemperature", false);
            plant->AddBool("lowwaterdepth", false);
            plant->AddString("disease", "");
            CELLPARTITIONSYSTEM()->AddObject(plant);
            plants.AddGameObject(plant->GetId());
            schedule.AddGameObject(plant->GetId());
        }
    }

    testsupport::TempFolder m_folder;
    std::uint32_t m_nextId = 100;
};

BenchEnvironmentPark& Park()
{
    static BenchEnvironmentPark park;
    return park;
}

// One AI step of the controller: every attached object (interval 1).
void RunEnvironmentSteps(benchmark::State& state, AIController& controller)
{
    for (auto _ : state)
    {
        ++AITIME()->m_Count;
        controller.UpdateObjects();
    }
    state.counters["objects"] = controller.GetObjectCount();
}

void BM_AnimalEnvironmentStep500(benchmark::State& state)
{
    RunEnvironmentSteps(state, Park().animals);
}
BENCHMARK(BM_AnimalEnvironmentStep500)->Unit(benchmark::kMicrosecond);

void BM_PlantEnvironmentStep5000(benchmark::State& state)
{
    RunEnvironmentSteps(state, Park().plants);
}
BENCHMARK(BM_PlantEnvironmentStep5000)->Unit(benchmark::kMicrosecond);

// What the step costs before any rating: the walk over the 5,000 plants and a call for each.
void BM_ScheduleOnlyStep5000(benchmark::State& state)
{
    RunEnvironmentSteps(state, Park().schedule);
}
BENCHMARK(BM_ScheduleOnlyStep5000)->Unit(benchmark::kMicrosecond);

// One rating of a value against a range, over values that change each call.
void BM_RangeSatisfaction(benchmark::State& state)
{
    float value = -30.0f;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(RangeSatisfaction(value, 10.0f, 0.0f, 30.0f));
        value = value > 60.0f ? -30.0f : value + 0.37f;
    }
}
BENCHMARK(BM_RangeSatisfaction);

void BM_RangeSatisfactionInt(benchmark::State& state)
{
    std::int32_t value = -30;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(RangeSatisfactionInt(10, 20, value, 40));
        value = value > 90 ? -30 : value + 1;
    }
}
BENCHMARK(BM_RangeSatisfactionInt);
} // namespace
