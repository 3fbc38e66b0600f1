// The navigation step on the collision system's benchmark location (257 x 257 points): the
// navigation pass of one AI step over 5,000 walking visitors, 500 animals and 100 staff with the
// camera over one corner, one near walker's step, and the gravity step; with the allocations
// each makes.
#include "bench/collisionsystem/CollisionBenchScene.h"
#include "bench/support/AllocationCounter.h"

#include "base/Application/EventSystem.h"
#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/ai/ObjectMeshPath.h"
#include "base/graphic/cameras/CameraSystemImpl.h"
#include "game/ai/NavigationController.h"
#include "game/objects/AppGameObject.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{
using namespace collisionbench;
using Nav = NavigationController;

constexpr float kWalkStep = 3.0f;
constexpr float kTurnStep = 0.1f;
// Walkers whose path ended get a new one between the steps, this many per step at most.
constexpr int kReplansPerStep = 20;

void CountAllocations(benchmark::State& state, std::uint64_t before)
{
    state.counters["allocations_per_iteration"] =
        static_cast<double>(AllocationCount() - before) / static_cast<double>(state.iterations());
}

// A walker of the kind, standing at a random place and walking to a far one.
GameObjectPtr MakeWalker(const char* kind, std::mt19937& random)
{
    BenchWorld& world = World();
    GameObjectPtr walker = world.MakeActor(0.0f, 0.0f);
    const cPosition at = TheScene().RandomTarget(random);
    *walker->PositionAt(POSITION) = at;
    *walker->Vec3At(TRANSLATION) = Vec3f(static_cast<float>(at.x), static_cast<float>(at.y), 0.0f);
    *walker->StringAt(COLLISIONTYPE) = kind;
    walker->AddAnimCode("animation", 114);
    walker->AddVec3("movewalk", Vec3f(kWalkStep, 0.0f, 0.0f));
    walker->AddVec3("moveturnleft", Vec3f(0.0f, 0.0f, -kTurnStep));
    walker->AddVec3("moveturnright", Vec3f(0.0f, 0.0f, kTurnStep));
    AppGameObject::RegisterVariables(walker.Get());
    world.collision->AddGameObject(walker);
    *walker->Vec3At(MOVETRANSLATION) = Vec3f(kWalkStep, 0.0f, 0.0f);
    *walker->FloatAt(MOVETIME) = 1.0f;
    Nav::GoToPosition(walker, TheScene().RandomTarget(random), -1.0f, 0, false);
    *walker->AnimCodeAt(TARGETANIM) = 0;
    return walker;
}

struct Crowd
{
    Crowd()
    {
        TheScene();
        AnimCodes::InitializeTables();
        World().collision->QueryCallBack().budget = -1;
        std::mt19937 random(77);
        for (int i = 0; i < 5000; ++i)
        {
            walkers.push_back(MakeWalker("visitor", random));
        }
        for (int i = 0; i < 500; ++i)
        {
            walkers.push_back(MakeWalker("animal", random));
        }
        for (int i = 0; i < 100; ++i)
        {
            walkers.push_back(MakeWalker("staff", random));
        }
        // Over one corner of the park.
        CAMERASYSTEM()->m_masterPosition = NiPoint3(0.0f, 0.0f, 1500.0f);
    }
    std::vector<GameObjectPtr> walkers;
};

Crowd& TheCrowd()
{
    static Crowd crowd;
    return crowd;
}

// The pass as the AI step runs it: the controller's own walk over its attached objects.
void BM_NavigationPass(benchmark::State& state)
{
    Crowd& crowd = TheCrowd();
    Nav navigation;
    std::size_t walking = 0;
    for (const GameObjectPtr& walker : crowd.walkers)
    {
        walking += GetObjectMeshPath(*walker) != nullptr ? 1 : 0;
        navigation.AddGameObject(walker->GetId());
    }
    std::mt19937 random(8);
    std::size_t cursor = 0;
    std::uint64_t allocations = 0;
    for (auto _ : state)
    {
        const std::uint64_t before = AllocationCount();
        navigation.UpdateObjects();
        allocations += AllocationCount() - before;
        state.PauseTiming();
        for (int replanned = 0, looked = 0; replanned < kReplansPerStep && looked < 200; ++looked)
        {
            const GameObjectPtr& walker = crowd.walkers[cursor];
            cursor = (cursor + 1) % crowd.walkers.size();
            if (GetObjectMeshPath(*walker) == nullptr)
            {
                Nav::GoToPosition(walker, TheScene().RandomTarget(random), -1.0f, 0, false);
                *walker->AnimCodeAt(TARGETANIM) = 0;
                ++replanned;
            }
        }
        state.ResumeTiming();
    }
    state.counters["allocations_per_iteration"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["walking_at_start"] = static_cast<double>(walking);
}
BENCHMARK(BM_NavigationPass)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

// One walker going to and fro between two places, stepped by `step`; the allocations of the
// steps are counted.
template <class Stepper> void WalkToAndFro(benchmark::State& state, std::uint32_t seed, Stepper step)
{
    TheCrowd();
    std::mt19937 random(seed);
    GameObjectPtr walker = MakeWalker("visitor", random);
    const cPosition from = *walker->PositionAt(POSITION);
    cPosition to = from;
    for (int attempt = 0; attempt < 100 && GetObjectMeshPath(*walker) == nullptr; ++attempt)
    {
        to = TheScene().RandomTarget(random);
        Nav::GoToPosition(walker, to, -1.0f, 0, false);
    }
    bool back = false;
    std::uint64_t allocations = 0;
    for (auto _ : state)
    {
        const std::uint64_t before = AllocationCount();
        step(walker);
        allocations += AllocationCount() - before;
        if (GetObjectMeshPath(*walker) == nullptr)
        {
            state.PauseTiming();
            back = !back;
            Nav::GoToPosition(walker, back ? from : to, -1.0f, 0, false);
            *walker->AnimCodeAt(TARGETANIM) = 0;
            state.ResumeTiming();
        }
    }
    state.counters["allocations_per_iteration"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

// A walker beside the camera, stepped every tick.
void BM_NearWalkerStep(benchmark::State& state)
{
    Nav navigation;
    WalkToAndFro(state, 3,
                 [&navigation](const GameObjectPtr& walker)
                 {
                     const Vec3f at = *walker->Vec3At(TRANSLATION);
                     CAMERASYSTEM()->m_masterPosition = NiPoint3(at.x, at.y, at.z + 300.0f);
                     navigation.UpdateObject(walker);
                 });
}
BENCHMARK(BM_NearWalkerStep)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);

// A far walker: one step of that many ticks of move at once.
void BM_FarWalkerStep(benchmark::State& state)
{
    const auto ticks = static_cast<std::int32_t>(state.range(0));
    WalkToAndFro(state, 9, [ticks](const GameObjectPtr& walker) { Nav::Step(walker, ticks); });
}
BENCHMARK(BM_FarWalkerStep)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);

// The gravity step of an animal standing on the ground.
void BM_FallStep(benchmark::State& state)
{
    TheCrowd();
    std::mt19937 random(4);
    GameObjectPtr animal = MakeWalker("animal", random);
    *animal->BoolAt(GRAVITYMODE) = true;
    *animal->Vec3At(MOVETRANSLATION) = Vec3f(kWalkStep, 0.0f, 0.0f);
    const std::uint64_t before = AllocationCount();
    for (auto _ : state)
    {
        std::int32_t next = 114;
        Nav::FallStep(animal, next, 0.0f, -50.0f, 1);
        benchmark::DoNotOptimize(next);
    }
    CountAllocations(state, before);
}
BENCHMARK(BM_FallStep)->Unit(benchmark::kNanosecond)->Repetitions(3)->ReportAggregatesOnly(true);
} // namespace
