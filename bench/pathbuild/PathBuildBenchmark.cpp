// The way tool's drag on the bundled free-play park of 257 x 257 grid points (16 x 16 tiles,
// cells of 200) with its own ground mesh and the game's systems started as in a run: one update
// of a dragged gravel way of 5,000 units (the longest piece), the pointer moving between two ends
// so that every update routes, walks the brush, repaints the strip and builds its tiles anew.
#include "BundledWayTool.h"
#include "TempFolder.h"

#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/utils/ErrorImpl.h"
#include "game/build/BuildControllerSet.h"
#include "game/build/CPathBuildController.h"
#include "game/location/TerraformSystem.h"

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
        SetLogFolder(m_folder.ProgramPath() + L"\\log\\");
        if (!testsupport::StartBundledWayTool(16, 1000000000, NiPoint3(kStartX, kStartY, 0.0f), m_way))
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
        testsupport::StopBundledWayTool();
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
