// Ways on a 129 x 129 terrain (8 x 8 tiles of 17 points, cells of 200) with the flat 800 x 800
// ground mesh of the path-finding library: a 200-cell drag of the way tool updated every frame
// with a warm pool (the path moves one cell), the commit of 1,000 tiles, and a 50-waypoint way
// planned again.
#include "CollisionWorld.h"
#include "TempFolder.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/data/DataImpl.h"
#include "base/data/DataStart.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "game/location/CUndoSystemImpl.h"
#include "game/location/WayManager.h"
#include "game/location/WayObjectSystem.h"
#include "game/objects/AppGameObject.h"
#include "game/objects/AppGameObjectHooks.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
// Points along one side of the terrain: 8 tiles of 17 points share their border points, so 8 * 16
// + 1 = 129. Cell indices here are row * kN + column.
constexpr std::int32_t kN = 129;

// Builds the whole world once in its constructor and takes it apart in its destructor. The
// benchmarks share it, so each has to leave the way system as the next can use it.
class BenchWays
{
public:
    // The order matters: hooks go in before objects are made, the ini files are on disk before the
    // store is initialised, and the terrain has its heights before the collision world and the way
    // system start.
    BenchWays()
    {
        SetLogFolder(m_folder.ProgramPath() + L"\\");
        GameObjectHooks objects;
        AddDataStoreHooks(objects);
        AddAppGameObjectHooks(objects);
        GameObjectHooks::Install(objects);
        AppGameObjectHooks layer;
        AddUndoSystemHooks(layer);
        AddWayManagerHooks(layer);
        AppGameObjectHooks::Install(layer);
        // Declares the type of each key the ini files below use; a new key there needs its entry
        // here.
        m_folder.Write("init/datatypes.ini",
                       "groundtorockheight = float\ndefaultterrainheight = float\nminterrainheight = float\n"
                       "maxterrainheight = float\nplateaustepheight = float\nway = bool\nwaypoint = bool\n"
                       "actor = bool\ncollisiontype = string\nsize = vec3float\ncollisionradius = float\n"
                       "waytileobject = bool\ngraphicarray = string_vector\nwayobjectfolderlist = string_vector\n");
        m_folder.Write("init/terrain.ini", "groundtorockheight = 200\ndefaultterrainheight = 0\n"
                                           "minterrainheight = -200\nmaxterrainheight = 10000\n"
                                           "plateaustepheight = 100\n");
        // Names the folder init/way, where gravel.ini lies; the way object's "gravel" tile below
        // is that file's name.
        m_folder.Write("init/buildsystem.ini", "wayobjectfolderlist = way\n");
        m_folder.Write("init/way/gravel.ini", "waytileobject = 1\ngraphicarray = flat, slope, edgeinner, edgeouter\n");
        m_folder.Write("init/special/way.ini", "way = 1\n");
        m_folder.Write("init/special/waypoint.ini",
                       "waypoint = 1\nactor = 1\ncollisiontype = visitor\nsize = 20, 20, 40\ncollisionradius = 10\n");
        DataImpl* store = DATA();
        store->SetProgramFolder(m_folder.ProgramPath());
        store->AddObjectFolder(L"init");
        store->AddTypeFolder(L"init");
        store->Init();
        TerrainImpl* terrain = TERRAIN();
        terrain->m_WaterSimulationFailed = false;
        // These sizes must give kN points a side, since the loop below writes kN * kN heights.
        terrain->Initialize(8, 17, 200.0f, 1);
        // The two integer divisions give steps of 0 to 2 each, so a height is 0 to 200 before it
        // is divided by the terrain size. For i = 6 that is (2 + 0) * 50 = 100.
        for (std::int32_t i = 0; i < kN * kN; ++i)
        {
            terrain->GetGroundGrid().GetSurfaceData(i).baseSurface = 6;
            // Gentle waves: flat, slope and edge cells alike.
            terrain->GetGroundGrid().Heights()[i] =
                static_cast<float>((i % 7) / 3 + (i / kN % 5) / 2) * 50.0f / terrain->GetTerrainSize();
        }
        testsupport::StartCollisionWorld();
        WAYOBJECTSYSTEM()->Initialize();
        GAMEOBJECTMANAGER()->CreateObject(way, L"gravelway", L"test", 0);
        way->AddStringList("waytileobjectlist", {"gravel"});
    }
    // The body runs before the members go, so the data folder still exists here. Ways and objects
    // are cleared while their singletons live, and the hooks are reset only after the singletons
    // are destroyed.
    ~BenchWays()
    {
        WAYOBJECTSYSTEM()->DeleteWays();
        GAMEOBJECTMANAGER()->Clear();
        DestroySingletons();
        AppGameObjectHooks::Reset();
        GameObjectHooks::Reset();
        testsupport::StopCollisionWorld();
    }

    // A drag of the length along a row and down a column from (column, row).
    static std::vector<std::int32_t> Drag(std::int32_t column, std::int32_t row, std::int32_t length)
    {
        // Drag(2, 2, 200) gives columns 2 to 101 of row 2, then rows 2 to 101 of column 102. The
        // corner belongs to the second leg alone, so no cell comes twice. Nothing is checked
        // against kN: a column past 128 would land in the next row.
        std::vector<std::int32_t> cells;
        for (std::int32_t i = 0; i < length / 2; ++i)
        {
            cells.push_back(row * kN + column + i);
        }
        for (std::int32_t i = 0; i < length - length / 2; ++i)
        {
            cells.push_back((row + i) * kN + column + length / 2);
        }
        return cells;
    }

    GameObjectPtr way;

private:
    testsupport::TempFolder m_folder;
};

// Built on the first call, so a benchmark must call this before it uses the singletons.
BenchWays& Ways()
{
    static BenchWays ways;
    return ways;
}

void BM_BuildWays200CellDrag(benchmark::State& state)
{
    BenchWays& ways = Ways();
    WayObjectSystem* system = WAYOBJECTSYSTEM();
    // Warm: the pool holds the tiles a one-cell move needs.
    system->BuildWays(ways.way, BenchWays::Drag(2, 2, 200));
    system->BuildWays(ways.way, BenchWays::Drag(3, 2, 200));
    std::int32_t frame = 0;
    for (auto _ : state)
    {
        // The warm-up ended on column 3 and frame 0 starts on column 2, so every frame, the first
        // included, really moves the path. Making the cell list is part of the measured time.
        system->BuildWays(ways.way, BenchWays::Drag(2 + frame % 2, 2, 200));
        ++frame;
    }
    state.counters["tiles"] = static_cast<double>(system->GetPreviewCount() + system->GetPoolCount());
    // Leaves no preview or pooled tiles to the benchmarks that follow.
    system->DeleteWays();
}
BENCHMARK(BM_BuildWays200CellDrag)->Unit(benchmark::kMicrosecond);

void BM_Commit1000Tiles(benchmark::State& state)
{
    BenchWays& ways = Ways();
    WayObjectSystem* system = WAYOBJECTSYSTEM();
    CUndoSystemImpl* undo = UNDOSYSTEM();
    std::vector<std::int32_t> cells;
    // 20 rows of 50 columns make the 1,000 cells.
    for (std::int32_t row = 10; row < 30; ++row)
    {
        for (std::int32_t column = 10; column < 60; ++column)
        {
            cells.push_back(row * kN + column);
        }
    }
    for (auto _ : state)
    {
        // Only RemoveWays, which commits the previewed tiles, is timed; the preview before it and
        // the undo after it are not.
        state.PauseTiming();
        system->BuildWays(ways.way, cells);
        // The step must be open before the commit and closed before Undo, so that one Undo takes
        // back the whole commit and each round starts from the same ground.
        undo->BeginStep();
        state.ResumeTiming();
        system->RemoveWays();
        state.PauseTiming();
        undo->EndStep();
        undo->Undo(); // the committed tiles go again
        state.ResumeTiming();
    }
    state.counters["tiles"] = static_cast<double>(cells.size());
}
// The count is fixed because the untimed preview and undo of each round would otherwise let a run
// grow long.
BENCHMARK(BM_Commit1000Tiles)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ReplanWay50Waypoints(benchmark::State& state)
{
    // Called only to have the world built before the way manager is used.
    Ways();
    WayManager* manager = WAYMANAGER();
    // Made once: the benchmark runs this function more than once, and way names are unique.
    static const std::uint32_t way = []
    {
        WayManager* ways = WAYMANAGER();
        const std::uint32_t id = ways->CreateWay(L"tour", true, kWayDefault);
        for (int i = 0; i < 50; ++i)
        {
            // A zigzag over the ground mesh.
            const float x = 50.0f + static_cast<float>(i % 10) * 70.0f;
            const float y = 50.0f + static_cast<float>(i / 10) * 150.0f + static_cast<float>(i % 2) * 60.0f;
            ways->AddWaypoint(id, Vec3f(x, y, 0.0f), L"", 0.0f, 110, 0.0f, 0, 0);
        }
        return id;
    }();
    bool planned = true;
    for (auto _ : state)
    {
        // The call stands left of && so that it still runs after a failed round; one failure
        // leaves the counter at 0.
        planned = manager->ReplanWay(way) && planned;
    }
    state.counters["planned"] = planned ? 1.0 : 0.0;
    state.counters["waypoints"] = static_cast<double>(manager->GetWaypointList(way).size());
}
BENCHMARK(BM_ReplanWay50Waypoints)->Unit(benchmark::kMillisecond);
} // namespace
