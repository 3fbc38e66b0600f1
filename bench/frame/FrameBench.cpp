// The application shell's own cost of one frame step with an empty scene: device test, event
// system, frame limiter ("nosync"), render-thread start, the GL context handed to that thread
// and back, clear, present and join. The main-thread variant draws the same frame without a
// thread, which shows what the thread and the hand-over add. The argument is the back buffer's
// width (height 3/4 of it): at 64 the software rasteriser's clear and present cost next to
// nothing, so the figure is the shell's own.
#include "base/Application/Application.h"
#include "base/Application/RenderThread.h"
#include "base/utils/Singleton.h"
#include "engine/libraries/EngineLibraries.h"
#include "engine/main/core/LibraryLifecycleRegistry.h"
#include "engine/renderer/NiDX9Renderer.h"
#include "platform/d3d9/D3D9Hooks.h"
#include "platform/win32/KernelObject.h"
#include "platform/win32/Threads.h"
#include "tests/support/MinimalApplication.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>

namespace
{
class BenchApplication : public MinimalApplication
{
public:
    void RenderFrame() override { RenderThreadProc(*this); }
};

void RunFrames(benchmark::State& state, bool withThread)
{
    const auto width = static_cast<std::uint32_t>(state.range(0));
    const auto height = width * 3 / 4;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (!d3d9::CanCreateDevice())
    {
        state.SkipWithError("no OpenGL 3.3 core context");
        return;
    }
    RegisterEngineLibraries();
    LibraryLifecycleRegistry::RunInits();
    RegisterD3D9Module();
    {
        NiDX9RendererPtr renderer =
            NiDX9Renderer::CreateRenderer(width, height, 0, nullptr, nullptr, 0, 0, 0, D3DFMT_UNKNOWN, 0, 1, 0, 0, 0);
        if (!renderer)
        {
            state.SkipWithError(NiRenderer::GetLastErrorText());
            LibraryLifecycleRegistry::RunShutdowns();
            return;
        }
        BenchApplication application;
        application.AddAppFlags(kAppFlagNoSync);
        if (!withThread)
        {
            Application::FrameServices services;
            services.createThread = [](DWORD (*)(void*), void*) -> HANDLE { return nullptr; };
            application.SetFrameServices(services);
        }
        for (auto _ : state)
        {
            application.UpdateFrame();
        }
    }
    DestroySingletons();
    LibraryLifecycleRegistry::RunShutdowns();
}
} // namespace

static void BM_FrameStepWithRenderThread(benchmark::State& state)
{
    RunFrames(state, true);
}
BENCHMARK(BM_FrameStepWithRenderThread)->Arg(64)->Arg(1024)->Unit(benchmark::kMicrosecond);

static void BM_FrameStepOnMainThread(benchmark::State& state)
{
    RunFrames(state, false);
}
BENCHMARK(BM_FrameStepOnMainThread)->Arg(64)->Arg(1024)->Unit(benchmark::kMicrosecond);

// The machine's own price of starting and joining an empty thread, the floor under the first
// figure.
static void BM_EmptyThreadStartAndJoin(benchmark::State& state)
{
    for (auto _ : state)
    {
        HANDLE thread = CreateThread(
            nullptr, 0, [](void*) -> DWORD { return 0; }, nullptr, 0, nullptr);
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
    }
}
BENCHMARK(BM_EmptyThreadStartAndJoin)->Unit(benchmark::kMicrosecond);
