// From the program's start to its first state tick (the start state entered), headless on the
// bundled data: the whole start-up sequence with the renderer, the data store, the GUI and the
// game's systems. Each iteration runs a fresh process and ends it. Cold: a fresh home each time,
// so every cache (the compiled shaders, the GL driver's) starts empty, as on a first start. Warm:
// one home for all iterations after an untimed first start, as on every later start.
#include "ProgramRun.h"
#include "TempFolder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <system_error>

namespace
{
using namespace std::chrono_literals;

// One start to the first state tick and its end; false (with the reason given to the state) when
// it failed.
bool TimedStart(benchmark::State& state, const std::filesystem::path& home, double& seconds)
{
    e2e::ProgramRun run(home, MENAGERIE_RUN_DIR);
    // The GL driver's cache belongs to the home, whatever the caller's environment says.
    run.SetEnv("MESA_SHADER_CACHE_DIR", (home / "mesa_shader_cache").string());
    run.SetEnv("XDG_CACHE_HOME", (home / "cache").string());
    // A warm home keeps the last start's console log, whose main-menu line would end the wait
    // before the program has even begun.
    std::error_code ignored;
    std::filesystem::remove(run.LogFolder() / "console.log", ignored);
    const auto start = std::chrono::steady_clock::now();
    if (!run.Start())
    {
        state.SkipWithError("the program could not be started");
        return false;
    }
    const bool reached = run.ReachMainMenu(30s);
    const auto end = std::chrono::steady_clock::now();
    run.Signal(SIGTERM);
    run.Wait(20s);
    if (!reached)
    {
        state.SkipWithError("the start state was not reached");
        return false;
    }
    seconds = std::chrono::duration<double>(end - start).count();
    return true;
}

void BM_StartToFirstStateTick(benchmark::State& state)
{
    for (auto _ : state)
    {
        testsupport::TempFolder home;
        double seconds = 0.0;
        if (!TimedStart(state, home.Path(), seconds))
        {
            return;
        }
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_StartToFirstStateTick)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_StartToFirstStateTickWarm(benchmark::State& state)
{
    testsupport::TempFolder home;
    double seconds = 0.0;
    if (!TimedStart(state, home.Path(), seconds))
    {
        return;
    }
    for (auto _ : state)
    {
        if (!TimedStart(state, home.Path(), seconds))
        {
            return;
        }
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_StartToFirstStateTickWarm)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
} // namespace
