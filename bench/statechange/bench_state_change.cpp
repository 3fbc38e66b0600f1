// One state change between two location states of the same location, as the state machine runs
// it at a tick: the veto hook, the leave half (load-bar count, leave), the enter half (user saved
// and carried, "master" camera, after-entered hook, bar closed), the after-change hook and the
// new state's tick. The game's services are hooks that answer at once, so the figure is the
// shell's own cost; no location file is loaded (the location does not change). Console lines
// are switched off: with them, each change also appends three lines to the console log.
#include "base/Application/ApplicationHooks.h"
#include "base/Application/LocationState.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "tests/support/MinimalApplication.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace
{
std::uint32_t g_barSteps = 0;
bool g_barRunning = false;

bool Available()
{
    return true;
}
bool IsRunning()
{
    return g_barRunning;
}
void Begin(int steps)
{
    g_barSteps += static_cast<std::uint32_t>(steps);
    g_barRunning = true;
}
void Advance(const std::wstring&)
{
    ++g_barSteps;
}
void Close()
{
    g_barRunning = false;
}
bool Succeeds()
{
    return true;
}
void SetCamera(const std::wstring&) {}

class ParkState : public LocationState
{
public:
    explicit ParkState(const std::string& name) : LocationState(name) { SetLocation(L"zoo"); }
};

class BenchApplication : public MinimalApplication
{
public:
    bool OnStateChanging(const std::string&, const std::string&) override
    {
        ++vetoesAsked;
        return true;
    }
    bool OnStateChanged(const std::string&, const std::string&) override
    {
        ++changes;
        return true;
    }
    std::uint64_t vetoesAsked = 0;
    std::uint64_t changes = 0;
};

void BM_LocationStateChange(benchmark::State& state)
{
    ApplicationHooks hooks;
    hooks.loadBar = {&Advance, &Close, &Available, &IsRunning, &Begin};
    hooks.states.saveCurrentUser = &Succeeds;
    hooks.states.enterLocation = &Succeeds;
    hooks.states.loadLastUser = &Succeeds;
    hooks.states.setMasterCamera = &SetCamera;
    ApplicationHooks::Install(std::move(hooks));
    ERROR()->consoleEnabled = false;
    {
        ParkState outdoor("outdoor");
        ParkState airport("airport");
        BenchApplication application;
        application.AddState(&outdoor);
        application.AddState(&airport);
        application.RequestState("outdoor", false);
        application.StringStateMachine::Update();
        bool toAirport = true;
        for (auto _ : state)
        {
            application.RequestState(toAirport ? "airport" : "outdoor", false);
            application.StringStateMachine::Update();
            toAirport = !toAirport;
        }
        benchmark::DoNotOptimize(application.changes);
        benchmark::DoNotOptimize(g_barSteps);
        state.counters["changes"] = static_cast<double>(application.changes);
    }
    ApplicationHooks::Reset();
    DestroySingletons();
}
BENCHMARK(BM_LocationStateChange)->Unit(benchmark::kMicrosecond);
} // namespace
