// From the program's start to its first state tick (the start state entered), headless on the
// bundled data: the whole start-up sequence with the renderer, the data store, the GUI and the
// game's systems. Each iteration runs a fresh process with a fresh home and ends it.
#include "ProgramRun.h"
#include "TempFolder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <string>

namespace
{
using namespace std::chrono_literals;

void BM_StartToFirstStateTick(benchmark::State& state)
{
    for (auto _ : state)
    {
        testsupport::TempFolder home;
        e2e::ProgramRun run(home.Path(), MENAGERIE_RUN_DIR);
        const auto start = std::chrono::steady_clock::now();
        if (!run.Start())
        {
            state.SkipWithError("the program could not be started");
            return;
        }
        const bool reached = run.ReachMainMenu(30s);
        const auto end = std::chrono::steady_clock::now();
        run.Signal(SIGTERM);
        run.Wait(20s);
        if (!reached)
        {
            state.SkipWithError("the start state was not reached");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
}
BENCHMARK(BM_StartToFirstStateTick)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
} // namespace
