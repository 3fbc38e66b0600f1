// The terrain layer on a 257 x 257 terrain (16 x 16 tiles of 17 points, cells of 200) with the
// sixteen ground surfaces the game writes: one call of the map traversal (23 cells, AI time
// running, rain on soluble ground) and a height change of 1,000 cells told to every system; a
// new location of that size (path-finding mesh and master camera included), the undo of a
// terraform step of 400 grid points, and the level file's terrain block written and loaded.
#include "MinimalApplication.h"
#include "TempFolder.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/ai/AIWeatherSystemImpl.h"
#include "base/ai/CollisionStartSteps.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/data/DataImpl.h"
#include "base/data/DataStart.h"
#include "base/graphic/data/GroundSurfaceManager.h"
#include "base/terrain/CCellPartitionSystemImpl.h"
#include "base/terrain/TerrainImpl.h"
#include "base/time/AITime.h"
#include "base/time/CDateImpl.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "base/utils/XMLDocument.h"
#include "game/location/AppTerrain.h"
#include "game/location/CUndoSystemImpl.h"
#include "platform/pathfinding/PathFindingModule.h"

#include <benchmark/benchmark.h>

#include <sstream>

namespace
{
std::string SurfaceKeyTypes()
{
    std::string types;
    for (int number = 1; number <= 16; ++number)
    {
        types += std::string("surface") + (number < 10 ? "0" : "") + std::to_string(number) + " = string\n";
    }
    return types;
}
class BenchLocation
{
public:
    BenchLocation()
    {
        SetLogFolder(m_folder.ProgramPath() + L"\\");
        GameObjectHooks objects;
        AddDataStoreHooks(objects);
        GameObjectHooks::Install(objects);
        m_folder.Write("init/datatypes.ini",
                       "groundtorockheight = float\ndefaultterrainheight = float\nminterrainheight = float\n"
                       "maxterrainheight = float\nplateaustepheight = float\nwaterleakage = float\n"
                       "soluble = bool\ndefaultirrigation = float\nsecondsperfullmaptraversal = float\n"
                       "camera = bool\ndefaultzoom = float\n" +
                           SurfaceKeyTypes());
        m_folder.Write("init/camera/master.ini", "camera = 1\ndefaultzoom = 2\n");
        m_folder.Write("init/terrain.ini", "groundtorockheight = 200\ndefaultterrainheight = 0\n"
                                           "minterrainheight = -200\nmaxterrainheight = 10000\n"
                                           "plateaustepheight = 100\nsecondsperfullmaptraversal = 60\n");
        std::ostringstream table;
        const char* names[] = {"r0",   "r1",  "r2",    "r3",  "snow", "earth", "grass", "grass01",
                               "path", "way", "path2", "mud", "rock", "sand",  "wood",  "wet"};
        int number = 1;
        for (const char* name : names)
        {
            table << "surface" << (number < 10 ? "0" : "") << number << " = " << name << "\n";
            ++number;
            m_folder.Write(std::string("init/ground/") + name + ".ini",
                           "waterleakage = 0.5\nsoluble = 1\ndefaultirrigation = 0.3\n");
        }
        m_folder.Write("init/groundsurfacemanager.ini", table.str());
        DataImpl* store = DATA();
        store->SetProgramFolder(m_folder.ProgramPath());
        store->AddObjectFolder(L"init");
        store->AddTypeFolder(L"init");
        store->Init();
        GROUNDSURFACEMANAGER()->Initialize(L"");
        TerrainImpl* terrain = TERRAIN();
        terrain->m_WaterSimulationFailed = false;
        terrain->Initialize(16, 17, 200.0f, 1);
        CELLPARTITIONSYSTEM()->Initialize({});
        AITIME()->m_Speed = 1;
        GLOBALDATE()->m_TicksPerDay = 500;
        AIWEATHERSYSTEM()->m_Temperature = 12.0f;
        AIWEATHERSYSTEM()->m_Rain = 1.0f;
        layer = APPTERRAIN();
        layer->InitializeCells(true);
        RegisterPathFindingModule();
        MinimalApplication application;
        StartCollisionSystem(application);
    }
    ~BenchLocation()
    {
        DestroySingletons();
        GameObjectHooks::Reset();
        UnregisterPathFindingModule();
    }

    AppTerrain* layer = nullptr;

private:
    testsupport::TempFolder m_folder;
};

BenchLocation& Location()
{
    static BenchLocation location;
    return location;
}

void BM_MapTraversalCall(benchmark::State& state)
{
    AppTerrain* layer = Location().layer;
    for (auto _ : state)
    {
        layer->TraverseOnce();
    }
    state.counters["cellsPerCall"] = layer->cellsPerCall;
}
BENCHMARK(BM_MapTraversalCall);

void BM_NotifyHeights1000Cells(benchmark::State& state)
{
    AppTerrain* layer = Location().layer;
    AppTerrain::CellSet cells;
    for (std::int32_t row = 100; row < 140; ++row)
    {
        for (std::int32_t column = 100; column < 125; ++column)
        {
            cells.insert(column + row * 257);
        }
    }
    for (auto _ : state)
    {
        layer->NotifyCellsChanged(cells, 1);
    }
    state.counters["cells"] = static_cast<double>(cells.size());
}
BENCHMARK(BM_NotifyHeights1000Cells)->Unit(benchmark::kMicrosecond);

void BM_CreateNew257(benchmark::State& state)
{
    AppTerrain* layer = Location().layer;
    bool created = true;
    for (auto _ : state)
    {
        created = layer->CreateNew(16, 17, 200.0f) && created;
    }
    if (!created)
    {
        state.SkipWithError("CreateNew failed");
    }
}
BENCHMARK(BM_CreateNew257)->Unit(benchmark::kMillisecond);

// One undo of a terraform step that raised 20 x 20 grid points; the redo between the timed
// undos (not measured) brings the step back.
void BM_UndoTerraformStep400Points(benchmark::State& state)
{
    AppTerrain* layer = Location().layer;
    CUndoSystemImpl* undo = UNDOSYSTEM();
    undo->Clear();
    std::set<std::int32_t> points;
    for (std::int32_t row = 100; row < 120; ++row)
    {
        for (std::int32_t column = 100; column < 120; ++column)
        {
            points.insert(column + row * 257);
        }
    }
    undo->BeginStep();
    undo->RecordHeights(points);
    Grid<float>& heights = TERRAIN()->GetGroundGrid().Heights();
    for (const std::int32_t point : points)
    {
        heights[point] += 50.0f / 51200.0f;
    }
    AppTerrain::CellSet changed;
    for (const std::int32_t point : points)
    {
        layer->AddCellAndNeighbours(changed, point);
    }
    layer->NotifyCellsChanged(changed, 1);
    undo->EndStep();
    for (auto _ : state)
    {
        undo->Undo();
        state.PauseTiming();
        undo->Redo();
        state.ResumeTiming();
    }
    state.counters["points"] = static_cast<double>(points.size());
    undo->Clear();
}
BENCHMARK(BM_UndoTerraformStep400Points)->Unit(benchmark::kMicrosecond);

// The terrain block of a level file, into a fresh document each time (N x N = 66,049 cells, six
// arrays of cell values and the lawn bits).
void BM_SaveTerrainBlock(benchmark::State& state)
{
    AppTerrain* layer = Location().layer;
    std::size_t textBytes = 0;
    for (auto _ : state)
    {
        XMLDocument document;
        if (!layer->Save(document))
        {
            state.SkipWithError("the block was not written");
            return;
        }
        state.PauseTiming();
        textBytes = document.Tree().WriteText().size();
        state.ResumeTiming();
    }
    state.counters["textBytes"] = static_cast<double>(textBytes);
}
BENCHMARK(BM_SaveTerrainBlock)->Unit(benchmark::kMillisecond);

// The terrain block of a level file loaded: the game systems reset, the terrain sized and filled,
// every dependent system rebuilt (the path-finding mesh with its environment cells among them)
// and the four notifications of all cells. The document is read, never changed, so one serves
// every run.
void BM_LoadTerrainBlock(benchmark::State& state)
{
    AppTerrain* layer = Location().layer;
    CollisionSystemImpl* collision = COLLISIONSYSTEM();
    XMLDocument document;
    if (!layer->Save(document))
    {
        state.SkipWithError("the block was not written");
        return;
    }
    for (auto _ : state)
    {
        if (!layer->Load(document))
        {
            state.SkipWithError("the block was not loaded");
            return;
        }
    }
    state.counters["meshLoaded"] = collision->IsLoaded() ? 1 : 0;
}
BENCHMARK(BM_LoadTerrainBlock)->Unit(benchmark::kMillisecond);
} // namespace
