// The command ring's target search (GuiCommand::FindTarget) in the bundled free-play park, on the
// screen-test harness that the park's screen tests use: nothing focused, so every search scans
// in front of the actor through the collision system. A visitor let in through the gate and the
// park's lion are the scanning actor in turn (each as the user's avatar); the counter tells
// whether the scan met an object.
#include "BundledParkScreens.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/utils/Singleton.h"
#include "engine/libraries/EngineLibraries.h"
#include "engine/main/core/LibraryLifecycleRegistry.h"
#include "game/screens/GuiCommand.h"
#include "game/screens/ScreensHooks.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace
{
GameObjectPtr g_scanner;

// The harness's park outside a test program: started once for every benchmark, stopped at exit.
class ParkRing final : public BundledParkScreens
{
public:
    void TestBody() override {}
    bool Start()
    {
        SetUpTestSuite();
        SetUp();
        return !HasFailure() && !IsSkipped();
    }
    void Stop()
    {
        TearDown();
        TearDownTestSuite();
    }
    using BundledParkScreens::Find;
    using BundledParkScreens::LetVisitorIn;
};

ParkRing* g_park = nullptr;
bool g_started = false;

void StopPark()
{
    g_scanner = GameObjectPtr();
    if (g_park)
    {
        g_park->Stop();
        delete g_park;
        g_park = nullptr;
    }
}

ParkRing* Park()
{
    if (!g_started)
    {
        g_started = true;
        RegisterEngineLibraries();
        LibraryLifecycleRegistry::RunInits();
        g_park = new ParkRing;
        if (!g_park->Start())
        {
            StopPark();
            return nullptr;
        }
        std::atexit(&StopPark);
        // The scanning actor stands for the avatar; nothing is focused.
        ScreensHooks hooks = ScreensHooks::Get();
        hooks.getUserAvatar = [](GameObjectPtr& out) { out = g_scanner; };
        hooks.getControlledActor = [](GameObjectPtr& out, const GameObjectPtr& actor) { out = actor; };
        hooks.getFocusedObjectId = [] { return 0u; };
        ScreensHooks::Install(hooks);
    }
    return g_park;
}

void RunFindTarget(benchmark::State& state, const GameObjectPtr& scanner)
{
    if (!scanner || !SingletonExists<CollisionSystemImpl>())
    {
        state.SkipWithError("no park (staged run folder and an OpenGL context needed) or no scanning actor");
        return;
    }
    g_scanner = scanner;
    GuiCommand* ring = GUICOMMAND();
    std::uint32_t found = 0;
    for (auto _ : state)
    {
        ring->FindTarget();
        found = ring->GetTargetId();
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = found != 0 ? 1.0 : 0.0;
    g_scanner = GameObjectPtr();
}

void BM_FindTargetVisitorAtTheGate(benchmark::State& state)
{
    ParkRing* park = Park();
    // Let in once: the benchmark runs again for its repetitions. Kept by id, so nothing holds the
    // visitor when the park stops.
    static std::uint32_t visitor = 0;
    if (park && visitor == 0)
    {
        const GameObjectPtr first = park->LetVisitorIn();
        visitor = first ? first->GetId() : 0;
    }
    RunFindTarget(state, visitor != 0 ? GAMEOBJECTMANAGER()->ObjectOrNull(visitor) : GameObjectPtr());
}
BENCHMARK(BM_FindTargetVisitorAtTheGate)->Unit(benchmark::kMicrosecond);

void BM_FindTargetLion(benchmark::State& state)
{
    ParkRing* park = Park();
    RunFindTarget(state, park ? park->Find(L"lion") : GameObjectPtr());
}
BENCHMARK(BM_FindTargetLion)->Unit(benchmark::kMicrosecond);
} // namespace
