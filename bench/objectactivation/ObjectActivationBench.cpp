// The game object layer's own share of activation: activating and deactivating 50,000 objects
// and syncing their hierarchy changes, with systems that take the calls and do nothing (the
// systems' own costs are measured by their benchmarks), in local play and as the location
// service (every ACTIVE change becomes a message).
#include "base/Application/BaseApplication.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "game/objects/AppGameObject.h"
#include "game/objects/AppGameObjectActivationSystems.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
// The two benchmarks share one setup: an application that carries the mode flags, an IdleSystems
// that takes the calls meant for the other systems, and a park from MakePark. Application and
// systems are installed before the park is built and taken away after the timed loop. The park
// lives in an inner block, so its object pointers are released before DestroySingletons runs. The
// timed loops go through the static functions of AppGameObject, which reach the systems through
// the pointer set at the start.
constexpr int kObjects = 50000;

// The bodies are empty, but the calls stay virtual, so the cost of making them remains in the
// measured time.
class IdleSystems : public AppObjectSystems
{
public:
    void InitGraphicVariables(const GameObjectPtr&) override {}
    void RebuildFence(const GameObjectPtr&) override {}
    void AddToCollision(const GameObjectPtr&) override {}
    void CreateSoundSet(const GameObjectPtr&) override {}
    void RegisterWithAI(const GameObjectPtr&) override {}
    void AddLight(const GameObjectPtr&) override {}
    void AddCamera(const GameObjectPtr&) override {}
    void AddGraphic(const GameObjectPtr&) override {}
    void PlayAnimationSound(const GameObjectPtr&, std::int32_t) override {}
    void RegisterTerraformer(const GameObjectPtr&) override {}
    void FixToGround(const GameObjectPtr&) override {}
    void ApplyClimateInfluence(const GameObjectPtr&) override {}
    void AddToObjectScan(const GameObjectPtr&) override {}
    void DispatchDayChange() override {}
    void RemoveFromObjectScan(const GameObjectPtr&) override {}
    void RemoveGraphic(std::uint32_t) override {}
    void ReleaseGroundFix(const GameObjectPtr&) override {}
    void ReleaseGroundLock(const GameObjectPtr&) override {}
    void RemoveCamera(std::uint32_t) override {}
    void RemoveLight(std::uint32_t) override {}
    void UnregisterFromAI(std::uint32_t) override {}
    void DropSounds(std::uint32_t) override {}
    void RemoveFromCollision(std::uint32_t) override {}
    void SetParticlesActive(const GameObjectPtr&, bool) override {}
    void PlayObjectSound(const GameObjectPtr&, bool) override {}
    void StopObjectSound(const GameObjectPtr&) override {}
    std::uint32_t FindObjectSound(std::uint32_t, KeyId) override { return 0; }
    void PlaySoundAt(const GameObjectPtr&, std::uint32_t, bool) override {}
    void StopSound(std::uint32_t) override {}
    std::int32_t GetAISpeed() override { return 1; }
    void SendToClients(ClientUpdateLocationObject&) override { ++sent; }
    void SendToLocationService(LocationServiceUpdateObject&) override { ++sent; }
    std::int32_t GetLocationServiceConnectionId() override { return 1; }

    // Counts both kinds of message together and is not reset between iterations, so it grows with
    // the number of iterations.
    long sent = 0;
};

// Exists to hold the mode flags that the benchmarks set; no frame is run.
class BenchApplication : public BaseApplication
{
public:
    bool Initialize() override { return true; }
    void Shutdown() override {}
    void UpdateFrame() override {}
};

// A park of bare objects with the variables activation reads.
std::vector<GameObjectPtr> MakePark()
{
    // Console output would otherwise be timed along with the work, and hooks left installed would
    // add their own work to the bare objects.
    ERROR()->consoleEnabled = false;
    GameObjectHooks::Reset();
    std::vector<GameObjectPtr> park(kObjects);
    for (int i = 0; i < kObjects; ++i)
    {
        // The id 0 leaves the choice of an id to the manager; the benchmarks read it back with
        // GetId where they need it.
        GAMEOBJECTMANAGER()->CreateObject(park[i], L"thing", L"bench", 0);
        GameObject& object = *park[i];
        object.AddBool("active", false);
        // Every third object counts as started (0, 3, 6 up to 49,998, so 16,667 of them), which
        // mixes both cases in one pass.
        object.AddBool("started", i % 3 == 0);
        object.AddBool("open", true);
        object.AddAnimCode("animation", 110);
        object.AddULong("parentid", 0u);
        object.AddVec3("translation", Vec3f());
        object.AddULongList("childidlist", {});
    }
    return park;
}

void ActivateAndDeactivate(benchmark::State& state)
{
    BenchApplication application;
    application.SetAppModeFlags(static_cast<std::uint32_t>(state.range(0)));
    SetBaseApplication(&application);
    IdleSystems systems;
    // The address of a local is handed over, so it has to be cleared before this function returns.
    AppGameObject::SetObjectSystems(&systems);
    {
        const std::vector<GameObjectPtr> park = MakePark();
        // The whole park is activated before the first object is deactivated. The objects begin
        // inactive and the second pass takes them back there, so the next iteration again has real
        // changes to make.
        for (auto _ : state)
        {
            for (const GameObjectPtr& object : park)
            {
                AppGameObject::Activate(object, true);
            }
            for (const GameObjectPtr& object : park)
            {
                AppGameObject::Deactivate(object, true);
            }
        }
        // A plain total for the run, not a rate or a mean: to compare two runs, divide it by their
        // iteration counts.
        state.counters["messages"] = static_cast<double>(systems.sent);
    }
    AppGameObject::SetObjectSystems(nullptr);
    SetBaseApplication(nullptr);
    DestroySingletons();
}
// Runs the function once per mode; the argument arrives as state.range(0) and becomes the
// application's flags.
BENCHMARK(ActivateAndDeactivate)->Arg(kAppModeLocal)->Arg(kAppModeLocationService)->Unit(benchmark::kMillisecond);

void SyncHierarchy(benchmark::State& state)
{
    BenchApplication application;
    application.SetAppModeFlags(kAppModeLocationService);
    SetBaseApplication(&application);
    IdleSystems systems;
    AppGameObject::SetObjectSystems(&systems);
    {
        const std::vector<GameObjectPtr> park = MakePark();
        for (auto _ : state)
        {
            for (const GameObjectPtr& object : park)
            {
                // The values stay as they are and just the change marks are set. They are set
                // again for each object in each iteration, so that the sync after them has both
                // variables to handle.
                object->SetULongChanged(PARENTID);
                object->SetULongListChanged(CHILDIDLIST);
                AppGameObject::SyncHierarchyChanges(object->GetId());
            }
        }
    }
    AppGameObject::SetObjectSystems(nullptr);
    SetBaseApplication(nullptr);
    DestroySingletons();
}
BENCHMARK(SyncHierarchy)->Unit(benchmark::kMillisecond);
} // namespace
