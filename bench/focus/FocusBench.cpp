// The focus system's work on the park's ground: 249 x 249 grid points (8 x 8 tiles of 31 cells of
// 100 units) laid out as the ground viewer's tiled grid.
//  - FocusLayerCollection: one collection of the focus layer under a 400-unit footprint on the
//    worker pool, as every drawn frame runs it (goal 1.5 ms).
//  - AreaVisualisationUpdate: the timer listeners' update of the area layers for a focused object
//    with 500 kindred objects, then the refresh of both layers the next draw makes (goal 2 ms);
//    nothing moved, so the rectangles are the last ones and neither layer is rebuilt.
//  - AreaVisualisationUpdateMoved: the same while one kindred object moves at every update, so the
//    area layer is rebuilt each time (the cost of a change).
#include "FixtureTerrain.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/graphic/environment/GraphicTiledGrid.h"
#include "base/graphic/focus/CFocusSystemImpl.h"
#include "base/graphic/objects/GraphicHooks.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/Singleton.h"
#include "base/utils/ThreadManager.h"
#include "engine/libraries/EngineLibraries.h"
#include "engine/main/core/LibraryLifecycleRegistry.h"
#include "engine/main/textures/NiSourceTexture.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
constexpr std::int32_t kFocusBenchPoints = 249;
constexpr float kFocusBenchCell = 100.0f;
constexpr float kFocusBenchSize = (kFocusBenchPoints - 1) * kFocusBenchCell;

std::vector<std::uint32_t> g_kindred;

void FocusBenchKindred(std::vector<std::uint32_t>& out, const std::wstring&, const std::string&)
{
    out.insert(out.end(), g_kindred.begin(), g_kindred.end());
}

void FocusLayerCollection(benchmark::State& run)
{
    RegisterEngineLibraries();
    LibraryLifecycleRegistry::RunInits();
    GraphicTiledGrid ground;
    if (!ground.Setup(kFocusBenchSize, kFocusBenchPoints, 1))
    {
        run.SkipWithError("the ground grid cannot be made");
        return;
    }
    ThreadManager pool;
    pool.Start();
    NiPointer<ProjectedTextureLayer> layer = new ProjectedTextureLayer(1024, 10.0f, &pool);
    layer->SetTerrainRoot(ground.GetRoot());
    layer->SetTexture(new NiSourceTexture());
    // A rectangular footprint of 400 x 400 in the middle of the park.
    layer->SetCentre(NiPoint3(kFocusBenchSize / 2.0f + 37.0f, kFocusBenchSize / 2.0f - 21.0f, 0.0f));
    layer->SetRadius(std::sqrt(2.0f) * 200.0f);
    layer->SetTextureScales(0.5f / 200.0f, 0.5f / 200.0f);
    std::uint32_t triangles = 0;
    for (auto _ : run)
    {
        layer->Render(nullptr);
        triangles = 0;
        for (const NiPointer<NiTriShape>& batch : layer->GetBatches())
        {
            triangles += batch->GetModelData() ? DecalLayer::TriangleRoom(*batch) : 0;
        }
        benchmark::DoNotOptimize(triangles);
    }
    run.counters["jobs"] = static_cast<double>(layer->GetJobs().size());
    layer = nullptr;
    pool.Stop();
    ground.Release();
    LibraryLifecycleRegistry::RunShutdowns();
}
BENCHMARK(FocusLayerCollection)->Unit(benchmark::kMillisecond)->UseRealTime();

void AreaVisualisationRun(benchmark::State& run, bool moveOne)
{
    RegisterEngineLibraries();
    LibraryLifecycleRegistry::RunInits();
    if (!testsupport::MakeFixtureTerrain(8, 32, kFocusBenchCell))
    {
        run.SkipWithError("the terrain cannot be made");
        return;
    }
    GraphicTiledGrid ground;
    ground.Setup(kFocusBenchSize, kFocusBenchPoints, 1);
    // 500 sprinklers of radius 300 on a 25 x 20 lattice over the park.
    g_kindred.clear();
    for (std::uint32_t i = 0; i < 500; ++i)
    {
        GameObjectPtr object(new GameObject(L"sprinkler", L"building"));
        object->SetId(100 + i);
        object->AddString("kind", "sprinkler");
        const std::int32_t x = static_cast<std::int32_t>(400 + (i % 25) * 960);
        const std::int32_t y = static_cast<std::int32_t>(400 + (i / 25) * 1200);
        object->AddPosition("position", PathPosition{x, y, 0});
        object->AddFloat("influenceradius", 300.0f);
        object->AddVec3("translation", NiPoint3(static_cast<float>(x), static_cast<float>(y), 0.0f));
        GAMEOBJECTMANAGER()->AddObject(object);
        g_kindred.push_back(object->GetId());
    }
    GraphicHooks hooks;
    hooks.collectObjectIdsByKind = &FocusBenchKindred;
    GraphicHooks::Install(hooks);
    CFocusSystemImpl* focus = FOCUSSYSTEM();
    focus->CreateLayers(1);
    focus->AttachAreaEffects(ground.GetRoot());
    focus->AddFocusObject(g_kindred[262], CFocusSystemImpl::kMainList, 0);
    GameObjectPtr moving;
    GAMEOBJECTMANAGER()->GetObject(g_kindred[7], moving);
    std::int32_t step = 0;
    for (auto _ : run)
    {
        if (moveOne)
        {
            moving->PositionAtByName("position")->x = 400 + 7 * 960 + 100 * (++step % 2);
        }
        focus->UpdateAreaVisualisation();
        focus->UpdateMainAreaVisualisation();
        focus->GetAreaLayer()->Refresh();
        focus->GetMainAreaLayer()->Refresh();
        benchmark::DoNotOptimize(focus->GetAreaLayer()->GetCells().size());
    }
    run.counters["shapes"] = static_cast<double>(focus->GetAreaLayer()->GetShapes().size());
    run.counters["cells"] = static_cast<double>(focus->GetAreaLayer()->GetCells().size());
    DestroySingletons();
    GraphicHooks::Reset();
    ground.Release();
    LibraryLifecycleRegistry::RunShutdowns();
}
void AreaVisualisationUpdate(benchmark::State& run)
{
    AreaVisualisationRun(run, false);
}
BENCHMARK(AreaVisualisationUpdate)->Unit(benchmark::kMillisecond)->UseRealTime();

void AreaVisualisationUpdateMoved(benchmark::State& run)
{
    AreaVisualisationRun(run, true);
}
BENCHMARK(AreaVisualisationUpdateMoved)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
