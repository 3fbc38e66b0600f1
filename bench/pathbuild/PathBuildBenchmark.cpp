// The way tool's drag on the bundled free-play park of 257 x 257 grid points (16 x 16 tiles,
// cells of 200) with its own ground mesh and the game's systems started as in a run: one update
// of a dragged gravel way of 5,000 units (the longest piece), the pointer moving between two ends
// so that every update routes, walks the brush, repaints the strip and builds its tiles anew.
#include "BundledLevel.h"
#include "MinimalApplication.h"
#include "TempFolder.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/ai/CollisionStartSteps.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/graphic/objects/GraphicHooks.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/terrain/TerraformBrush.h"
#include "base/terrain/TerrainHooks.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "game/build/BuildControllerSet.h"
#include "game/build/BuildHooks.h"
#include "game/build/BuildSystemImpl.h"
#include "game/build/CBuildToolsImpl.h"
#include "game/build/CPathBuildController.h"
#include "game/economy/EcoSimImpl.h"
#include "game/location/BuildSystemLocationHooks.h"
#include "game/location/CUndoSystemImpl.h"
#include "game/location/TerraformSystem.h"
#include "game/location/WayObjectSystem.h"
#include "game/objects/AppGameObjectHooks.h"
#include "platform/pathfinding/PathFindingModule.h"
#include "tools/levelterrain/FreePlayTerrain.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr float kStartX = 10000.0f;
constexpr float kStartY = 10000.0f;

class BenchWayDrag
{
public:
    BenchWayDrag()
    {
        setenv("MENAGERIE_TEST_SOURCE", MENAGERIE_BENCH_SOURCE, 0);
        std::string text;
        std::string error;
        FreePlayLayout layout;
        layout.numTiles = 16;
        if (!BuildFreePlayLevelText(testsupport::BundledDataPath(), layout, text, error))
        {
            return;
        }
        SetLogFolder(m_folder.ProgramPath() + L"\\log\\");
        AppGameObjectHooks layer;
        AddUndoSystemHooks(layer);
        AppGameObjectHooks::Install(layer);
        BuildHooks hooks;
        AddBuildSystemLocationHooks(hooks);
        BuildHooks::Install(hooks);
        TerrainHooks terrainHooks;
        AddGroundTerrainHooks(terrainHooks);
        TerrainHooks::Install(terrainHooks);
        if (!testsupport::StartBundledData())
        {
            return;
        }
        RegisterPathFindingModule();
        {
            MinimalApplication application;
            if (!StartCollisionSystem(application))
            {
                return;
            }
        }
        if (!testsupport::LoadLevelText(text) || !ECOSIM()->Init())
        {
            return;
        }
        ECOSIM()->SetDeposit(1000000000);
        BUILDSYSTEM()->Initialize();
        BUILDTOOLS()->Initialize();
        TERRAFORMSYSTEM()->ReadSettings();
        WAYOBJECTSYSTEM()->Initialize();
        TerraformBrush& brush = TERRAIN()->m_Brush;
        brush.SetTool(L"pathgravel");
        brush.m_RadiusX = 100.0f;
        brush.m_RadiusY = 100.0f;
        BUILDSYSTEM()->toolName = L"waytool";
        GAMEOBJECTMANAGER()->CreateObject(m_way, L"gravelway", L"guidance", 0);
        if (!m_way)
        {
            return;
        }
        m_way->EmplaceVariable<VariableMap::Vec3>(DIMENSION).first->value = Vec3f(20.0f, 20.0f, 1.0f);
        COLLISIONSYSTEM()->SetObjectTranslation(m_way, NiPoint3(kStartX, kStartY, 0.0f));
        if (!COLLISIONSYSTEM()->AddGameObject(m_way))
        {
            return;
        }
        m_set = std::make_unique<BuildControllerSet>();
        m_set->SelectForObject(m_way);
        m_ready = m_set->BeginDrag() && m_set->GetCurrent()->dragStarted;
    }
    ~BenchWayDrag()
    {
        if (m_set)
        {
            m_set->Deselect();
        }
        m_set.reset();
        m_way = nullptr;
        GAMEOBJECTMANAGER()->Clear();
        AppGameObjectHooks::Reset();
        BuildHooks::Reset();
        TerrainHooks::Reset();
        DestroySingletons();
        UnregisterPathFindingModule();
        testsupport::StopBundledData();
    }

    bool Ready() const { return m_ready; }
    // One update with the pointer at the end; the cells the preview painted.
    std::size_t Drag(float x, float y)
    {
        GRAPHICSYSTEM()->mouseOnGround = true;
        GRAPHICSYSTEM()->mouseWorldPosition = NiPoint3(x, y, 0.0f);
        m_set->Update();
        std::vector<std::int32_t> cells;
        TERRAFORMSYSTEM()->GetWayCells(cells);
        return m_set->GetCurrent()->pathValid ? cells.size() : 0;
    }

private:
    testsupport::TempFolder m_folder;
    GameObjectPtr m_way;
    std::unique_ptr<BuildControllerSet> m_set;
    bool m_ready = false;
};

void BM_WayUpdateDrag(benchmark::State& state)
{
    BenchWayDrag bench;
    if (!bench.Ready())
    {
        state.SkipWithError("the park or the way tool could not be set up");
        return;
    }
    // Along x and along y, 5,000 units each.
    const float ends[2][2] = {{kStartX + 5000.0f, kStartY}, {kStartX, kStartY + 5000.0f}};
    if (bench.Drag(ends[0][0], ends[0][1]) < 20 || bench.Drag(ends[1][0], ends[1][1]) < 20)
    {
        state.SkipWithError("the dragged way was not routed");
        return;
    }
    std::size_t turn = 0;
    std::size_t cells = 0;
    for (auto _ : state)
    {
        const float* end = ends[turn++ & 1];
        cells = bench.Drag(end[0], end[1]);
        benchmark::DoNotOptimize(cells);
    }
    state.counters["cells"] = static_cast<double>(cells);
}
BENCHMARK(BM_WayUpdateDrag)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
