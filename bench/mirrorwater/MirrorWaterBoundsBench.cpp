// The box of visible water over a ground of 64 x 64 tiles of 4 x 4 cells (32,768 triangles), the
// reflection camera seeing a quarter of it, on the worker pool (one worker per processor but one)
// and on the calling thread alone.
#include "CollectorScene.h"

#include "base/graphic/effects/MirrorWaterBounds.h"
#include "base/utils/ThreadManager.h"

#include <benchmark/benchmark.h>

namespace
{
void MeasureWaterBounds(benchmark::State& run, bool pool)
{
    NiPointer<NiNode> ground = MakeGround(64, 4);
    NiPointer<NiCamera> camera = MakeCameraLookingDown(128.0f, 128.0f, 200.0f, 64.0f, 64.0f);
    ThreadManager threads;
    if (pool)
    {
        threads.Start();
    }
    MirrorWaterBounds bounds(camera, &threads);
    MirrorWaterBounds::Point minimum{}, maximum{};
    bool added = false;
    for (auto _ : run)
    {
        added = bounds.Measure(ground, 1.0f, minimum, maximum);
    }
    threads.Stop();
    if (!added)
    {
        run.SkipWithError("no water seen");
    }
    run.counters["workers"] = static_cast<double>(threads.GetWorkerCount());
}
BENCHMARK_CAPTURE(MeasureWaterBounds, WorkerPool, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(MeasureWaterBounds, CallingThread, false)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
