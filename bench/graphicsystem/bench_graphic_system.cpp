// The graphic system's start on the offscreen device (goal: 150 ms), each run followed by its
// shutdown outside the timing.
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "bench/support/OffscreenRenderer.h"
#include "engine/libraries/EngineLibraries.h"
#include "engine/main/core/LibraryLifecycleRegistry.h"
#include "engine/renderer/NiDX9Renderer.h"
#include "platform/d3d9/D3D9Hooks.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace
{
// Times GraphicSystemImpl::Initialize with an offscreen renderer set as the current one, and
// undoes each successful start with Shutdown while the clock is stopped. A missing renderer or a
// failed start ends the run with an error. The singleton is deleted before the current renderer is
// cleared, so its destructor still runs with a renderer in place.
void InitializeGraphicSystem(benchmark::State& run)
{
    const char* reason = "";
    NiDX9RendererPtr renderer = bench::CreateOffscreenRenderer(reason);
    if (!renderer)
    {
        run.SkipWithError(reason);
        return;
    }
    NiRenderer::SetCurrent(renderer);
    ERROR()->consoleEnabled = false;
    for (auto _ : run)
    {
        const bool ok = GRAPHICSYSTEM()->Initialize();
        run.PauseTiming();
        if (!ok)
        {
            run.SkipWithError("Initialize failed");
            break;
        }
        GRAPHICSYSTEM()->Shutdown();
        run.ResumeTiming();
    }
    DeleteSingleton<GraphicSystemImpl>();
    NiRenderer::SetCurrent(nullptr);
}
} // namespace

BENCHMARK(InitializeGraphicSystem)->Unit(benchmark::kMillisecond)->UseRealTime();
