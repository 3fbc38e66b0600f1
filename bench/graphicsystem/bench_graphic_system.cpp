// The graphic system's start on the offscreen device (goal: 150 ms), each run followed by its
// shutdown outside the timing.
#include "base/graphic/GraphicSystemImpl.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "engine/libraries/EngineLibraries.h"
#include "engine/main/core/LibraryLifecycleRegistry.h"
#include "engine/renderer/NiDX9Renderer.h"
#include "platform/d3d9/D3D9Hooks.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace
{
void InitializeGraphicSystem(benchmark::State& run)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const char* reason = "";
    if (!d3d9::CanCreateDevice(&reason))
    {
        run.SkipWithError(reason);
        return;
    }
    static const bool started = []
    {
        RegisterEngineLibraries();
        LibraryLifecycleRegistry::RunInits();
        return true;
    }();
    (void)started;
    RegisterD3D9Module();
    NiDX9RendererPtr renderer =
        NiDX9Renderer::CreateRenderer(1024, 768, 0, nullptr, nullptr, 0, 0, 0, D3DFMT_UNKNOWN, 1, 1, 0, 1, 0);
    if (!renderer)
    {
        run.SkipWithError(NiRenderer::GetLastErrorText());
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
