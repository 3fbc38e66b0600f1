// The grass renderers over a 249 x 249 terrain of 200-unit cells with 4 blades per cell and the
// hide distance 3000: Update of the node renderer (distances, visibility, rebuilds of the nodes
// in the fade band) and of the alpha-blended renderer (gather, sort, fill) while the camera flies
// a circle over the park, and the blades' memory as counters.
#include "FixtureTerrain.h"
#include "base/graphic/environment/GrassAlphaRenderer.h"
#include "base/graphic/environment/GrassNodeRenderer.h"
#include "base/terrain/SurfaceData.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/Singleton.h"
#include "engine/main/math/Matrix3x3.h"
#include "engine/main/scene/NiCamera.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

namespace
{
// Measures the processor side of both grass renderers; no renderer is created and nothing is
// drawn. GrassBenchPark supplies the terrain, one set of parameters for both renderers and a
// camera for each frame number, so the two face the same flight. Each benchmark prepares its
// renderer, builds the blades without an atlas and then calls Update once per frame, with the
// camera made outside the timing.
constexpr float kGrassBenchCell = 200.0f;
// Eight tiles of 32 vertices share their border vertices: 8 * 31 + 1 = 249. It has to agree with
// the arguments of MakeFixtureTerrain.
constexpr std::int32_t kGrassBenchPoints = 249;

struct GrassBenchPark
{
    GrassBenchPark()
    {
        terrain = testsupport::MakeFixtureTerrain(8, 32, kGrassBenchCell);
        Grid<SurfaceData>& surfaces = terrain->GetGroundGrid().Surfaces();
        // Two grass kinds in stripes, a path without grass every 16th column.
        for (std::int32_t i = 0; i < surfaces.Count(); ++i)
        {
            // Surfaces 0 and 1 change every 20 rows and surface 2 is the path. Point 5005 is row
            // 20, column 25 and gets 1; point 4996 is row 20, column 16 and gets 2.
            surfaces[i].currentSurface = (i % kGrassBenchPoints) % 16 == 0 ? 2 : (i / kGrassBenchPoints) / 20 % 2;
        }
    }
    ~GrassBenchPark() { testsupport::DropFixtureTerrain(); }

    static void Prepare(GrassRenderer& grass)
    {
        grass.density = 4;
        grass.repeats = 2;
        grass.height = 70;
        grass.variation = 60.0f;
        grass.hideDistance = 3000.0f;
        grass.farDistance = 2200.0f;
        // Indexed by surface: the -1 belongs to surface 2, the path.
        grass.surfaceDecalIndex = {0, 1, -1};
        grass.decayEnabled = {true, true, true};
        grass.tileSize = 64;
        grass.SetAtlasSize(256, 256);
        grass.DrawVariants();
        grass.ResetCellBlockers(static_cast<std::uint32_t>(kGrassBenchPoints * kGrassBenchPoints));
    }

    // Frame f of a flight over the park: a circle of 8000 units radius at 1200 units height,
    // looking ahead and down.
    static NiPointer<NiCamera> Camera(std::int64_t frame)
    {
        // The centre is at 24,800, so the circle spans 16,800 to 32,800 and keeps more than the
        // hide distance from the park's edges.
        const float centre = (kGrassBenchPoints - 1) * kGrassBenchCell * 0.5f;
        // A step of 0.01 radians moves the camera 80 units per frame, and a full circle takes
        // about 628 frames.
        const float angle = static_cast<float>(frame) * 0.01f;
        const NiPoint3 eye(centre + 8000.0f * std::cos(angle), centre + 8000.0f * std::sin(angle), 1200.0f);
        NiPoint3 ahead(-std::sin(angle), std::cos(angle), -0.3f);
        Point3Unitize(ahead);
        NiPoint3 right = ahead.Cross(NiPoint3(0.0f, 0.0f, 1.0f));
        // The view is tilted, so its cross product with the vertical is shorter than 1 and needs
        // scaling. The up vector comes from two perpendicular unit vectors and needs none.
        Point3Unitize(right);
        const NiPoint3 up = right.Cross(ahead);
        NiPointer<NiCamera> camera = new NiCamera;
        Matrix3x3 rotate;
        // The camera looks along its local x axis, hence the view direction in the first column.
        rotate.SetColumns(ahead, up, right);
        camera->SetRotate(rotate);
        camera->SetTranslate(eye);
        camera->SetViewFrustum(Frustum(-0.6f, 0.6f, 0.45f, -0.45f, 10.0f, 100000.0f, false));
        camera->UpdateTree(0.0f);
        return camera;
    }

    TerrainImpl* terrain = nullptr;
};

void BM_GrassNodeUpdateWhileFlying(benchmark::State& state)
{
    // Declared before the grass, so the terrain is dropped only after the renderer is destroyed.
    GrassBenchPark park;
    GrassNodeRenderer grass;
    GrassBenchPark::Prepare(grass);
    grass.BuildNodes(nullptr);
    std::int64_t frame = 0;
    // The first Update runs untimed, so the loop measures the change from frame to frame and not
    // the start from nothing.
    grass.Update(GrassBenchPark::Camera(frame), 0.0f);
    for (auto _ : state)
    {
        state.PauseTiming();
        NiPointer<NiCamera> camera = GrassBenchPark::Camera(++frame);
        state.ResumeTiming();
        benchmark::DoNotOptimize(grass.Update(camera, 0.0f));
    }
    std::size_t blades = 0;
    for (const auto& node : grass.GetNodes())
    {
        // Capacity, not size, so that memory reserved but unused is counted too.
        blades += node->blades.capacity();
    }
    state.counters["blade_MB"] = static_cast<double>(blades * sizeof(GrassNodeRenderer::Blade)) / (1024.0 * 1024.0);
    state.counters["nodes"] = static_cast<double>(grass.GetNodes().size());
}
BENCHMARK(BM_GrassNodeUpdateWhileFlying)->Unit(benchmark::kMillisecond);

void BM_GrassAlphaUpdateWhileFlying(benchmark::State& state)
{
    GrassBenchPark park;
    GrassAlphaRenderer grass;
    GrassBenchPark::Prepare(grass);
    const auto cells = static_cast<std::uint32_t>(kGrassBenchPoints * kGrassBenchPoints);
    grass.BuildBlades(cells, nullptr);
    std::int64_t frame = 0;
    std::size_t emitted = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        NiPointer<NiCamera> camera = GrassBenchPark::Camera(++frame);
        state.ResumeTiming();
        benchmark::DoNotOptimize(grass.Update(camera, static_cast<float>(frame) * 0.04f));
        emitted += grass.GetRecords().size();
    }
    std::size_t indices = 0;
    for (const auto& cell : grass.GetCells())
    {
        // Despite its name this sums bytes: the index storage of each cell plus the cell itself.
        indices += cell.blades.capacity() * sizeof(std::int32_t) + sizeof(cell);
    }
    const std::size_t bytes = grass.GetBlades().capacity() * sizeof(GrassAlphaRenderer::Blade) + indices;
    state.counters["blade_MB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
    // The total over the run is divided by the number of iterations.
    state.counters["blades_per_frame"] =
        benchmark::Counter(static_cast<double>(emitted), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_GrassAlphaUpdateWhileFlying)->Unit(benchmark::kMillisecond);
} // namespace
