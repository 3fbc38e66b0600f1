// The ground viewer over a 249 x 249 terrain (8 x 8 tiles of 32 x 32 vertices, cells of 100)
// whose tiles show up to two surface sets: a rebuild and a first build, the refresh of a
// 21 x 21-point terraform edit (heights, normals, diagonals), one tile's surface refresh,
// SetShaderConstants with Render's CPU side (no device), and the ground's memory as a counter.
#include "FixtureTerrain.h"
#include "base/graphic/data/GroundSurfaceManager.h"
#include "base/graphic/environment/GroundViewer.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/Singleton.h"
#include "engine/main/math/Matrix3x3.h"
#include "engine/main/scene/NiCamera.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <set>

namespace
{
constexpr std::int32_t kPoints = 249;

struct BenchGround
{
    BenchGround()
    {
        terrain = testsupport::MakeFixtureTerrain(8, 32, 100.0f);
        Grid<SurfaceData>& surfaces = terrain->GetGroundGrid().Surfaces();
        // Six surfaces in stripes: every tile shows four or five of them, two sets.
        for (std::int32_t i = 0; i < surfaces.Count(); ++i)
        {
            surfaces[i].currentSurface = 3 + (i % kPoints) / 7 % 6;
        }
        viewer = GROUNDVIEWER();
        viewer->Initialize(1, false);
    }
    ~BenchGround()
    {
        DeleteSingleton<GroundViewer>();
        DeleteSingleton<GroundSurfaceManager>();
        testsupport::DropFixtureTerrain();
    }

    std::size_t TextureBytes() const
    {
        std::size_t bytes = 0;
        for (std::int32_t i = 0; i < viewer->GetTileCount(); ++i)
        {
            for (const auto& map : viewer->GetBlendMaps(i))
            {
                bytes += static_cast<std::size_t>(map->GetWidth()) * map->GetHeight() * 4u;
            }
            if (NiSourceTexture* mask = viewer->GetExteriorMask(i))
            {
                bytes += static_cast<std::size_t>(mask->GetWidth()) * mask->GetHeight() * 4u;
            }
        }
        return bytes;
    }

    TerrainImpl* terrain = nullptr;
    GroundViewer* viewer = nullptr;
};

// A rebuild of the built ground (deep sea, normal mapping): its tiles and blend maps are taken again.
void BM_GroundBuild(benchmark::State& state)
{
    BenchGround ground;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(ground.viewer->Build());
    }
    std::int32_t maxSets = 0;
    for (std::int32_t i = 0; i < ground.viewer->GetTileCount(); ++i)
    {
        maxSets = std::max(maxSets, ground.viewer->GetSetsOfTile(i));
    }
    state.counters["max_sets_per_tile"] = maxSets;
    state.counters["ground_MB"] =
        static_cast<double>(ground.viewer->GetMemorySize() + ground.TextureBytes()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_GroundBuild)->Unit(benchmark::kMillisecond);

// A level's first build: nothing of an earlier build to take again, every tile and texture new.
// The released build's memory goes back to the system first, so that the build pays for fresh
// pages as the program's first build does (the allocator would otherwise hand the same pages out).
void BM_GroundFirstBuild(benchmark::State& state)
{
    BenchGround ground;
    for (auto _ : state)
    {
        state.PauseTiming();
        ground.viewer->Release();
        malloc_trim(0);
        state.ResumeTiming();
        benchmark::DoNotOptimize(ground.viewer->Build());
    }
}
BENCHMARK(BM_GroundFirstBuild)->Unit(benchmark::kMillisecond);

void BM_TerraformEditRefresh(benchmark::State& state)
{
    BenchGround ground;
    std::set<std::int32_t> points;
    // 21 x 21 points in the middle of tile (4, 4).
    for (std::int32_t y = 4 * 31 + 5; y < 4 * 31 + 26; ++y)
    {
        for (std::int32_t x = 4 * 31 + 5; x < 4 * 31 + 26; ++x)
        {
            points.insert(x + y * kPoints);
        }
    }
    Grid<float>& heights = ground.terrain->GetGroundGrid().Heights();
    float lift = 0.0f;
    for (auto _ : state)
    {
        lift = lift > 0.0f ? 0.0f : 50.0f / ground.terrain->GetTerrainSize();
        for (std::int32_t point : points)
        {
            heights[point] = lift * static_cast<float>(point % 3);
        }
        ground.viewer->InvalidateHeights(points);
        benchmark::DoNotOptimize(ground.viewer->Update(nullptr));
    }
}
BENCHMARK(BM_TerraformEditRefresh)->Unit(benchmark::kMillisecond);

void BM_TileSurfaceRefresh(benchmark::State& state)
{
    BenchGround ground;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(ground.viewer->RefreshTileSurfaces(27));
    }
}
BENCHMARK(BM_TileSurfaceRefresh)->Unit(benchmark::kMillisecond);

void BM_ShaderConstantsAndRender(benchmark::State& state)
{
    BenchGround ground;
    NiPointer<NiCamera> camera = new NiCamera;
    Matrix3x3 rotate;
    rotate.SetColumns(NiPoint3(0.0f, 0.0f, -1.0f), NiPoint3(0.0f, 1.0f, 0.0f), NiPoint3(1.0f, 0.0f, 0.0f));
    camera->SetRotate(rotate);
    camera->SetTranslate(NiPoint3(12400.0f, 12400.0f, 8000.0f));
    camera->SetViewFrustum(Frustum(-0.5f, 0.5f, 0.4f, -0.4f, 1.0f, 100000.0f, false));
    camera->UpdateTree(0.0f);
    for (auto _ : state)
    {
        ground.viewer->Render(camera);
    }
}
BENCHMARK(BM_ShaderConstantsAndRender)->Unit(benchmark::kMicrosecond);
} // namespace
