// The collision system on a 257 x 257 location (16 x 16 tiles of 17 points, cells of 200) with
// rolling hills, a lake, an exterior ring, rock faces and ways: loading the location (library,
// self-test, mesh, 66,049 grid-point positions, every environment cell), adding and removing an
// actor, moving it within a cell and across cells, and one AI step's environment tick. The
// collision system's memory (environment tables included) is reported as a counter.
#include "CollisionBenchScene.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyRegistry.h"
#include "base/ai/ColliderScanController.h"
#include "base/ai/CollisionStartSteps.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/ai/LoadPathEngine.h"
#include "base/ai/ObjectMeshPath.h"
#include "base/ai/ObjectScanController.h"
#include "base/data/DataImpl.h"
#include "base/data/DataStart.h"
#include "base/terrain/CCellPartitionSystemImpl.h"
#include "base/terrain/SurfaceData.h"
#include "base/terrain/TerrainImpl.h"
#include "base/time/AITime.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "platform/pathfinding/PathFindingModule.h"
#include "platform/pathfinding/PathInterfaces.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <unistd.h>

namespace
{
using namespace collisionbench;

void BM_LoadPathEngine(benchmark::State& state)
{
    BenchWorld& world = World();
    for (auto _ : state)
    {
        if (!world.Load())
        {
            state.SkipWithError("LoadPathEngine failed");
            break;
        }
    }
    state.counters["memoryBytes"] = static_cast<double>(world.collision->GetMemoryUse());
}
BENCHMARK(BM_LoadPathEngine)->Unit(benchmark::kMillisecond)->Iterations(5);

// Adds (timed) and removes (untimed) an actor among 200 others.
void BM_AddGameObject(benchmark::State& state)
{
    BenchWorld& world = World();
    std::vector<GameObjectPtr> crowd;
    for (int i = 0; i < 200; ++i)
    {
        crowd.push_back(world.MakeActor(2000.0f + static_cast<float>(i % 20) * 150.0f,
                                        2000.0f + static_cast<float>(i / 20) * 150.0f));
        world.collision->AddGameObject(crowd.back());
    }
    GameObjectPtr walker = world.MakeActor(5000.5f, 5000.5f);
    const bool add = state.range(0) == 0;
    for (auto _ : state)
    {
        const auto t0 = std::chrono::steady_clock::now();
        world.collision->AddGameObject(walker);
        const auto t1 = std::chrono::steady_clock::now();
        world.collision->RemoveGameObject(walker->GetId());
        const auto t2 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(add ? t1 - t0 : t2 - t1).count());
    }
    for (const GameObjectPtr& other : crowd)
    {
        world.collision->RemoveGameObject(other->GetId());
        GAMEOBJECTMANAGER()->RemoveObject(other->GetId());
    }
    GAMEOBJECTMANAGER()->RemoveObject(walker->GetId());
}
BENCHMARK(BM_AddGameObject)->ArgName("remove")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Moves a placed actor back and forth within one cell (0) or across a cell border (1).
void BM_SetObjectTranslation(benchmark::State& state)
{
    BenchWorld& world = World();
    GameObjectPtr walker = world.MakeActor(5010.25f, 5010.25f);
    world.collision->AddGameObject(walker);
    const bool across = state.range(0) == 1;
    const NiPoint3 a = across ? NiPoint3(5190.25f, 5100.5f, 0.0f) : NiPoint3(5010.25f, 5100.5f, 0.0f);
    const NiPoint3 b = across ? NiPoint3(5210.75f, 5100.5f, 0.0f) : NiPoint3(5180.75f, 5100.5f, 0.0f);
    bool flip = false;
    for (auto _ : state)
    {
        world.collision->SetObjectTranslation(walker, flip ? a : b);
        flip = !flip;
    }
    world.collision->RemoveGameObject(walker->GetId());
    GAMEOBJECTMANAGER()->RemoveObject(walker->GetId());
}
BENCHMARK(BM_SetObjectTranslation)->ArgName("acrossCells")->Arg(0)->Arg(1);

void BM_UpdateEnvironmentCellsTick(benchmark::State& state)
{
    BenchWorld& world = World();
    for (auto _ : state)
    {
        world.collision->UpdateEnvironmentCellsTick();
    }
    state.counters["pointsPerTick"] = static_cast<double>(world.collision->GetGridPointCount() / 125 + 1);
}
BENCHMARK(BM_UpdateEnvironmentCellsTick)->Unit(benchmark::kMicrosecond);

// A path from one actor to a random place: with the game's budget (10) or without one (-1).
void BM_FindPath(benchmark::State& state)
{
    Scene& scene = TheScene();
    CollisionSystemImpl* collision = World().collision;
    collision->QueryCallBack().budget = static_cast<int>(state.range(0));
    std::mt19937 random(7);
    std::size_t index = 0;
    for (auto _ : state)
    {
        const GameObjectPtr& walker = scene.actors[index++ % scene.actors.size()];
        if (iMeshPath* path = collision->FindPath("visitor", scene.RandomTarget(random), walker, false))
        {
            path->release();
        }
    }
    collision->QueryCallBack().budget = 10;
}
BENCHMARK(BM_FindPath)->ArgName("budget")->Arg(10)->Arg(-1)->Unit(benchmark::kMicrosecond);

// A visitor stepping out of a crowd: the nearest free place within 200 units of where it stands,
// in a block of 7 x 7 visitors 36 units apart (each 30 wide), asked by each of them in turn.
void BM_FindFreePositionNearInACrowd(benchmark::State& state)
{
    // The populated location around the crowd, as in the other queries.
    TheScene();
    BenchWorld& world = World();
    std::vector<GameObjectPtr> crowd;
    for (int i = 0; i < 49; ++i)
    {
        GameObjectPtr visitor =
            world.MakeActor(20000.0f + static_cast<float>(i % 7) * 36.0f, 20000.0f + static_cast<float>(i / 7) * 36.0f);
        *visitor->StringAt(Scene::KeyOf("collisiontype")) = "visitor";
        world.collision->AddGameObject(visitor);
        crowd.push_back(visitor);
    }
    std::size_t index = 0;
    std::int64_t found = 0;
    for (auto _ : state)
    {
        const GameObjectPtr& visitor = crowd[index++ % crowd.size()];
        cPosition position = *visitor->PositionAt(Scene::KeyOf("position"));
        found += world.collision->FindFreePositionNear("visitor", visitor, position, 200.0f, true) ? 1 : 0;
    }
    state.counters["found"] = benchmark::Counter(static_cast<double>(found), benchmark::Counter::kAvgIterations);
    for (const GameObjectPtr& visitor : crowd)
    {
        world.collision->RemoveGameObject(visitor->GetId());
        GAMEOBJECTMANAGER()->RemoveObject(visitor->GetId());
    }
}
BENCHMARK(BM_FindFreePositionNearInACrowd)->Unit(benchmark::kMicrosecond);

void BM_TestAgentCollisionAt(benchmark::State& state)
{
    Scene& scene = TheScene();
    std::mt19937 random(8);
    std::vector<cPosition> targets;
    for (int i = 0; i < 256; ++i)
    {
        targets.push_back(scene.RandomTarget(random));
    }
    std::size_t index = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(World().collision->TestAgentCollisionAt(
            "visitor", scene.actors[index % scene.actors.size()], targets[index % targets.size()], false));
        ++index;
    }
}
BENCHMARK(BM_TestAgentCollisionAt);

// Free steps of 1.3 units back and forth.
void BM_MoveObjectBy(benchmark::State& state)
{
    Scene& scene = TheScene();
    const GameObjectPtr& walker = scene.actors[17];
    float slidX = 0.0f;
    float slidY = 0.0f;
    GameObjectPtr hit;
    float step = 1.3f;
    for (auto _ : state)
    {
        World().collision->MoveObjectBy("visitor", false, walker, step, 0.4f * step, slidX, slidY, hit, false);
        step = -step;
    }
}
BENCHMARK(BM_MoveObjectBy);

// Steps of 3 units along paths to random places (a new path when one ends, untimed).
void BM_AdvanceObjectAlongPath(benchmark::State& state)
{
    Scene& scene = TheScene();
    CollisionSystemImpl* collision = World().collision;
    const GameObjectPtr& walker = scene.actors[23];
    std::mt19937 random(9);
    GameObjectPtr hit;
    collision->QueryCallBack().budget = -1;
    for (auto _ : state)
    {
        const iMeshPath* path = GetObjectMeshPath(*walker);
        if (!path || path->size() < 2)
        {
            state.PauseTiming();
            SetObjectMeshPath(*walker, collision->FindPath("visitor", scene.RandomTarget(random), walker, false));
            state.ResumeTiming();
        }
        if (!collision->AdvanceObjectAlongPath(hit, "visitor", 3.0f, walker, false))
        {
            state.PauseTiming();
            SetObjectMeshPath(*walker, nullptr);
            state.ResumeTiming();
        }
    }
    SetObjectMeshPath(*walker, nullptr);
    collision->QueryCallBack().budget = 10;
}
BENCHMARK(BM_AdvanceObjectAlongPath);

// A full object scan of 31 x 31 cells (0) and the scan of a one-cell move (1).
void BM_ObjectScan(benchmark::State& state)
{
    Scene& scene = TheScene();
    const GameObjectPtr& scanner = scene.actors[31];
    const bool move = state.range(0) == 1;
    const Vec3f start = *scanner->Vec3At(Scene::KeyOf("translation"));
    const NiPoint3 a(start.x, start.y, 0.0f);
    const NiPoint3 b(start.x + static_cast<float>(kCellSize), start.y, 0.0f);
    bool flip = false;
    for (auto _ : state)
    {
        if (move)
        {
            state.PauseTiming();
            CELLPARTITIONSYSTEM()->SetObjectTranslation(flip ? a : b, scanner);
            flip = !flip;
            state.ResumeTiming();
            scene.objectScan->UpdateObject(scanner);
        }
        else
        {
            scene.objectScan->FullScan(scanner);
        }
    }
    CELLPARTITIONSYSTEM()->SetObjectTranslation(a, scanner);
}
BENCHMARK(BM_ObjectScan)->ArgName("oneCellMove")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// One AI step of both scan controllers over the 300 actors (the object scan serves a fifth of
// them per step, the collider scan all of them).
void BM_ScanControllersStep(benchmark::State& state)
{
    Scene& scene = TheScene();
    for (auto _ : state)
    {
        AITIME()->IncCount();
        scene.objectScan->UpdateObjects();
        scene.colliderScan->UpdateObjects();
    }
}
BENCHMARK(BM_ScanControllersStep)->Unit(benchmark::kMicrosecond);
} // namespace
