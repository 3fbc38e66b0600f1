// One step of a terraform height tool on a 257 x 257 terrain (16 x 16 tiles of 17 points, cells
// of 200, the path-finding mesh loaded) with a circle brush of radius 2,000, the propagation to
// the ground grid, the refined heights, the collision cells and the objects on the cells
// included. Each iteration is a new stroke that changes the ground: raise alternates with lower
// and step-up with step-down, the plateau alternates its reference between two heights.
#include "MinimalApplication.h"
#include "TempFolder.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/ai/CollisionStartSteps.h"
#include "base/data/DataImpl.h"
#include "base/data/DataStart.h"
#include "base/graphic/data/GroundSurfaceManager.h"
#include "base/terrain/CCellPartitionSystemImpl.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "game/location/AppTerrain.h"
#include "game/location/TerraformSystem.h"
#include "platform/pathfinding/PathFindingModule.h"

#include <benchmark/benchmark.h>

#include <sstream>

namespace
{
// Builds a small game world from generated ini files once, then times single brush steps on it.
// The constructor writes the type and value files, loads them into the data store, and then sets
// up surfaces, terrain, cells and collision in that order. Terrain() keeps one instance for the
// whole process, so brush and heights carry over from one benchmark argument to the next and each
// run sets them anew before its loop.
class BenchTerrain
{
public:
    BenchTerrain()
    {
        SetLogFolder(m_folder.ProgramPath() + L"\\");
        GameObjectHooks objects;
        AddDataStoreHooks(objects);
        GameObjectHooks::Install(objects);
        std::string types = "groundtorockheight = float\ndefaultterrainheight = float\nminterrainheight = float\n"
                            "maxterrainheight = float\nplateaustepheight = float\nwaterleakage = float\n"
                            "soluble = bool\ndefaultirrigation = float\n";
        std::ostringstream table;
        const char* names[] = {"r0",   "r1",  "r2",    "r3",  "snow", "earth", "grass", "grass01",
                               "path", "way", "path2", "mud", "rock", "sand",  "wood",  "wet"};
        // The counter gives the sixteen names the keys surface01 to surface16; the zero is added
        // below ten, so 9 becomes surface09 and 10 stays surface10. The same key goes into the
        // type list and into the table, so the two must be built together.
        int number = 1;
        for (const char* name : names)
        {
            const std::string key = std::string("surface") + (number < 10 ? "0" : "") + std::to_string(number);
            types += key + " = string\n";
            table << key << " = " << name << "\n";
            ++number;
            m_folder.Write(std::string("init/ground/") + name + ".ini",
                           "waterleakage = 0.5\nsoluble = 1\ndefaultirrigation = 0.3\n");
        }
        // Written after the loop, because the loop still appends the surface keys to the types.
        m_folder.Write("init/datatypes.ini", types);
        m_folder.Write("init/terrain.ini", "groundtorockheight = 200\ndefaultterrainheight = 0\n"
                                           "minterrainheight = -200\nmaxterrainheight = 10000\n"
                                           "plateaustepheight = 100\n");
        m_folder.Write("init/groundsurfacemanager.ini", table.str());
        DataImpl* store = DATA();
        store->SetProgramFolder(m_folder.ProgramPath());
        store->AddObjectFolder(L"init");
        store->AddTypeFolder(L"init");
        store->Init();
        GROUNDSURFACEMANAGER()->ReadTable();
        TerrainImpl* terrain = TERRAIN();
        terrain->m_WaterSimulationFailed = false;
        // Neighbouring tiles share their edge points: 16 * 16 + 1 = 257 points a side, 256 cells
        // of 200, so the ground is 51,200 wide and the brush centre of 25,600 is its middle.
        terrain->Initialize(16, 17, 200.0f, 1);
        CELLPARTITIONSYSTEM()->Initialize({});
        APPTERRAIN()->InitializeCells(true);
        RegisterPathFindingModule();
        MinimalApplication application;
        StartCollisionSystem(application);
        system = TERRAFORMSYSTEM();
        system->ReadSettings();
        // No input events arrive here, so the state of an active tool with the button held is set
        // by hand before Step() is called.
        system->m_Active = true;
        system->m_MouseDown = true;
    }
    ~BenchTerrain()
    {
        // The singletons go while the hooks are still installed. The folder is a member and is
        // removed only after this body, so the files outlive the store that was pointed at them.
        DestroySingletons();
        GameObjectHooks::Reset();
        UnregisterPathFindingModule();
    }

    TerraformSystem* system = nullptr;

private:
    testsupport::TempFolder m_folder;
};

BenchTerrain& Terrain()
{
    static BenchTerrain terrain;
    return terrain;
}

void BM_TerraformStep(benchmark::State& state)
{
    TerraformSystem* system = Terrain().system;
    TerrainImpl* terrain = TERRAIN();
    // A reference to the terrain's own brush, so that changing the kind inside the loop reaches
    // the next stroke.
    TerraformBrush& brush = terrain->m_Brush;
    brush.m_Kind = static_cast<std::int32_t>(state.range(0));
    brush.m_Rectangle = false;
    brush.m_RadiusX = 2000.0f;
    brush.m_RadiusY = 2000.0f;
    brush.m_CenterX = 25600.0f;
    brush.m_CenterY = 25600.0f;
    brush.m_Strength = 400.0f;
    brush.m_Relaxation = brush.m_Kind == TerraformToolKind::kSmooth ? 2.0f : 100.0f;
    brush.m_Price = 0;
    std::vector<BrushCell> cells;
    // Collected once, only to report the number of points under the brush; the timed step does not
    // use this list.
    terrain->CollectBrushCells(cells, SurfaceData::free, false, true);
    // Raise and the step tools take turns with their opposite on flat ground, so that every
    // point moves; the others work on uneven ground.
    const std::int32_t kind = brush.m_Kind;
    // The loop takes kind + 1 as the opposite tool, so each opposite must directly follow its
    // partner among the tool kinds.
    const bool paired = kind == TerraformToolKind::kRaise || kind == TerraformToolKind::kPlateauStepUp;
    Grid<float>& heights = terrain->GetGroundGrid().Heights();
    for (std::int32_t index = 0; index < heights.Count(); ++index)
    {
        // Heights are stored as fractions of the terrain size. The uneven pattern runs from 0 to
        // 499 units: index 14 gives 518 % 500 = 18 units.
        heights[index] = paired ? 0.0f : static_cast<float>((index * 37) % 500) / terrain->GetTerrainSize();
    }
    system->m_Snap = true;
    bool flip = false;
    std::int64_t unchanged = 0;
    for (auto _ : state)
    {
        // Closes the stroke of the previous iteration, so this cost is timed too; the last stroke
        // is closed after the loop.
        system->EndStroke();
        if (paired)
        {
            brush.m_Kind = flip ? kind + 1 : kind;
        }
        system->BeginStroke(flip ? 300.0f : 700.0f);
        flip = !flip;
        system->Step();
        // One step without a change is enough to fail the run below, so that the time of an idle
        // step is never reported as a result.
        unchanged += system->m_ChangedThisStep ? 0 : 1;
    }
    // After an even number of iterations the shared brush holds the opposite kind.
    brush.m_Kind = kind;
    if (unchanged != 0)
    {
        state.SkipWithError("a step changed nothing");
    }
    state.counters["points"] = static_cast<double>(cells.size());
    system->EndStroke();
}
BENCHMARK(BM_TerraformStep)
    ->ArgName("kind")
    ->Arg(TerraformToolKind::kRaise)
    ->Arg(TerraformToolKind::kRelax)
    ->Arg(TerraformToolKind::kPlateau)
    ->Arg(TerraformToolKind::kPlateauStepUp)
    ->Arg(TerraformToolKind::kRandom)
    ->Arg(TerraformToolKind::kSmooth)
    ->Unit(benchmark::kMicrosecond);
} // namespace
