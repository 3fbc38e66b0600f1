// The terraform system's ground support and the terrain layer's influence overlay and survey on
// a 257 x 257 terrain (16 x 16 tiles of 17 points, cells of 200, no path-finding mesh): flattening
// the ground under a 600 x 600 building, a survey of radius 1,000 with all six requests among
// plants, animals, decorations and dung, and the overlay update of one of 20 open heat radiators.
#include "TempFolder.h"
#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/data/DataImpl.h"
#include "base/data/DataStart.h"
#include "base/graphic/data/GroundSurfaceManager.h"
#include "base/graphic/environment/GroundViewer.h"
#include "base/graphic/objects/GraphicHooks.h"
#include "base/terrain/CCellPartitionSystemImpl.h"
#include "base/terrain/TerrainHooks.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "bench/support/SurveyedObjects.h"
#include "game/location/AppTerrain.h"
#include "game/location/TerraformSystem.h"

#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

namespace
{
// Times three calls on one prepared park: flattening under a building, surveying around a visitor
// and updating the overlay of a radiator. The constructor loads generated settings, installs the
// terrain hooks, sets up terrain, partition and code tables, and calls Populate() last, since that
// adds objects to the partition. Ground() shares the instance among the benchmarks, so the
// building's height and the shown overlay persist from one run to the next.
class BenchGround
{
public:
    BenchGround()
    {
        SetLogFolder(m_folder.ProgramPath() + L"\\");
        GameObjectHooks objects;
        AddDataStoreHooks(objects);
        GameObjectHooks::Install(objects);
        std::string types = "groundtorockheight = float\ndefaultterrainheight = float\nminterrainheight = float\n"
                            "maxterrainheight = float\nplateaustepheight = float\nwaterleakage = float\n"
                            "soluble = bool\ndefaultirrigation = float\n";
        for (int number = 1; number <= 16; ++number)
        {
            // Declares the keys surface01 to surface16 as strings; the table written below must
            // use the same two-digit form.
            types += std::string("surface") + (number < 10 ? "0" : "") + std::to_string(number) + " = string\n";
        }
        m_folder.Write("init/datatypes.ini", types);
        m_folder.Write("init/terrain.ini", "groundtorockheight = 200\ndefaultterrainheight = 0\n"
                                           "minterrainheight = -200\nmaxterrainheight = 10000\n"
                                           "plateaustepheight = 100\n");
        std::ostringstream table;
        for (int number = 1; number <= 16; ++number)
        {
            // The name links the table to a file: number 3 writes "surface03 = s3" and the
            // settings init/ground/s3.ini.
            const std::string name = "s" + std::to_string(number);
            table << "surface" << (number < 10 ? "0" : "") << number << " = " << name << "\n";
            m_folder.Write("init/ground/" + name + ".ini",
                           "waterleakage = 0.5\nsoluble = 0\ndefaultirrigation = 0.3\n");
        }
        m_folder.Write("init/groundsurfacemanager.ini", table.str());
        DataImpl* store = DATA();
        store->SetProgramFolder(m_folder.ProgramPath());
        store->AddObjectFolder(L"init");
        store->AddTypeFolder(L"init");
        store->Init();
        GROUNDSURFACEMANAGER()->Initialize(L"");
        TerrainHooks hooks;
        AddGroundTerrainHooks(hooks);
        // Installed before the terrain is initialized, so that its setup already runs with the
        // ground hooks in place.
        TerrainHooks::Install(hooks);
        TerrainImpl* terrain = TERRAIN();
        terrain->m_WaterSimulationFailed = false;
        terrain->Initialize(16, 17, 200.0f, 1);
        terrain->FlagBorderCells();
        // Has to come before Populate(), which hands the radiators to the partition.
        CELLPARTITIONSYSTEM()->Initialize({HEATRADIATOR, COOLINGUNIT});
        // Both code tables are set up here by hand and released by hand in the destructor; a table
        // added here needs its release there.
        AnimCodes::InitializeTables();
        NeedCodes::InitializeTables();
        layer = APPTERRAIN();
        layer->InitializeCells(true);
        system = TERRAFORMSYSTEM();
        system->ReadSettings();
        // Chosen once for the overlay benchmark, which shows and updates the influence of a
        // radiator.
        GROUNDVIEWER()->SetOverlayKind(GroundViewer::kOverlayInfluence);
        Populate();
    }
    ~BenchGround()
    {
        // The tables are released first, then the singletons go while both sets of hooks are still
        // installed. The temporary folder is a member and is removed after this body.
        AnimCodes::ReleaseTables();
        NeedCodes::ReleaseTables();
        DestroySingletons();
        TerrainHooks::Reset();
        GameObjectHooks::Reset();
    }

    // Creates a named object at height 0 with the next free id. It is only registered with the
    // object manager; a caller that wants it on the cells must add it to the partition, as the
    // radiator loop does.
    GameObjectPtr Make(const std::wstring& name, float x, float y)
    {
        GameObjectPtr object;
        GAMEOBJECTMANAGER()->CreateObject(object, name, L"bench", m_nextId++);
        object->AddVec3("translation", Vec3f(x, y, 0.0f));
        // Starts at -1, which is no cell index, because the object has not been placed yet.
        object->AddInt("cell", -1);
        return object;
    }

    AppTerrain* layer = nullptr;
    TerraformSystem* system = nullptr;
    GameObjectPtr building;
    GameObjectPtr visitor;
    GameObjectPtr radiator;

private:
    void Populate()
    {
        building = Make(L"restaurant", 10000.0f, 10000.0f);
        // The dimension counts from the centre to each side, so 300 gives the 600 x 600 building.
        // The rotation about z turns its edges across the grid lines instead of along them.
        building->AddVec3("dimension", Vec3f(300.0f, 300.0f, 3.0f));
        building->AddVec3("rotation", Vec3f(0.0f, 0.0f, 0.4f));
        building->AddBool("terraformer", true);

        // 400 objects of four kinds on the cells around the survey's centre (25,600, 25,600).
        benchsupport::PlaceSurveyedObjects([this](float x, float y) { return Make(L"thing", x, y); });
        // Stands in the middle of the surveyed objects, because the survey is made around this
        // object.
        visitor = Make(L"visitor", 25600.0f, 25600.0f);
        visitor->AddBool("visitor", true);
        visitor->AddULong("minnumwatchedspecies", 2);
        visitor->AddStringList("watchedspecieslist", std::vector<std::string>{});

        // 20 open heat radiators of one name with areas of radius 600 over the park.
        for (int i = 0; i < 20; ++i)
        {
            // Five columns 10,000 apart and four rows 12,000 apart. Radiator 7 is in column 2 and
            // row 1, at (23,000, 15,000); the last is at (43,000, 39,000), still inside the 51,200
            // wide terrain. With a radius of 600 no two areas overlap.
            const float x = 3000.0f + static_cast<float>(i % 5) * 10000.0f;
            const float y = 3000.0f + static_cast<float>(i / 5) * 12000.0f;
            GameObjectPtr o = Make(L"heatradiator", x, y);
            benchsupport::MakeOpenHeatRadiator(*o);
            o->AddPosition("position", PathPosition{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), 0});
            CELLPARTITIONSYSTEM()->AddObject(o);
            // Keeps the first radiator, at (3,000, 3,000), as the one whose overlay is updated;
            // the other nineteen make up the rest of the park.
            if (!radiator)
            {
                radiator = o;
            }
        }
    }

    testsupport::TempFolder m_folder;
    std::uint32_t m_nextId = 100;
};

BenchGround& Ground()
{
    static BenchGround ground;
    return ground;
}

void BM_FlattenUnderObject(benchmark::State& state)
{
    BenchGround& ground = Ground();
    // Refers to the vector inside the building, so that writing z moves the object itself and the
    // lookup stays out of the timed loop. It relies on Make() having added the translation.
    Vec3f& position = *ground.building->Vec3At(TRANSLATION);
    for (auto _ : state)
    {
        // A new height every time, so that every grid point changes and is handed on.
        position.z = position.z == 0.0f ? 100.0f : 0.0f;
        // Make() starts the building at 0, so the first call flattens to 100, the second to 0, and
        // so on. The height left by one run is where the next one starts.
        ground.system->FlattenUnderObject(ground.building);
    }
}
BENCHMARK(BM_FlattenUnderObject)->Unit(benchmark::kMicrosecond);

void BM_SurveyEnvironment(benchmark::State& state)
{
    BenchGround& ground = Ground();
    // One result object serves all iterations, so the counters after the loop come from the last
    // survey. They show whether the placed objects were found at all.
    EnvironmentSurvey survey;
    survey.wantPlants = survey.wantAnimals = survey.wantDecorations = true;
    survey.wantUnevenness = survey.wantDirt = survey.wantFreeRatio = true;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(ground.layer->SurveyEnvironment(ground.visitor, 1000.0f, survey));
    }
    state.counters["plants"] = survey.plants;
    state.counters["animals"] = survey.animals;
    state.counters["freeRatio"] = survey.freeRatio;
}
BENCHMARK(BM_SurveyEnvironment)->Unit(benchmark::kMicrosecond);

void BM_UpdateInfluenceOverlay(benchmark::State& state)
{
    BenchGround& ground = Ground();
    // Shown once before timing, so that the loop measures the update of an overlay that is already
    // up.
    ground.layer->ShowInfluenceOverlay(ground.radiator);
    for (auto _ : state)
    {
        ground.layer->UpdateInfluenceOverlay(ground.radiator, false);
    }
    state.counters["heatedCells"] = static_cast<double>(ground.layer->heatedCells.size());
}
BENCHMARK(BM_UpdateInfluenceOverlay)->Unit(benchmark::kMicrosecond);
} // namespace
