/*
 * Draws and presents one frame, either on a render thread through RenderThreadEntry or by calling
 * RenderThreadProc directly. The scene comes first, then pie menu and GUI, then cursor, busy wait,
 * present, video capture and profiler tick. A pending screenshot is written after the scene or
 * after the GUI and may end the frame before it is presented. Each OpenFrame is paired with a
 * CloseFrame, also on the early exits.
 */
#include "base/Application/RenderThread.h"

#include "base/Application/ApplicationHooks.h"
#include "base/Application/EventSystem.h"
#include "base/Application/IniReaders.h"
#include "base/Application/Profiler.h"
#include "engine/main/math/NiColor.h"
#include "engine/main/render/NiRenderer.h"
#include "engine/main/scene/NiCamera.h"
#include "engine/renderer/NiD3DRendererServices.h"
#include "platform/d3d9/D3D9Hooks.h"
#include "platform/win32/Timing.h"

namespace
{
// Each thread has its own copy. Only RenderThreadEntry sets it, so it stays false on a thread that
// calls RenderThreadProc directly.
thread_local bool t_renderThread = false;

// Serves the request: the frame is written, the request cleared; answers whether the frame is
// to stay unpresented.
bool ServeScreenshot(ScreenshotRequest& request)
{
    const bool unpresented = request.leaveUnpresented;
    WriteScreenshot(request.folder, request.fileName);
    request.pending = false;
    return unpresented;
}

void ClearAndOpenFrame(NiRenderer& renderer, const NiCamera* camera)
{
    const bool wireframe = IsWireframeOn();
    // Wireframe leaves gaps between its lines where the old image would show, so it never counts
    // as covered and the colour is cleared too.
    const bool covered = !wireframe && IsBackgroundCovered();
    std::uint32_t clear = NiRenderer::CLEAR_BACKBUFFER | NiRenderer::CLEAR_ZBUFFER;
    NiColor background(0.0f, 0.0f, 0.0f);
    if (covered && camera)
    {
        // Ground and sky cover a full-height view: only the depth needs clearing.
        const ViewportRect& port = camera->GetViewPort();
        // A view port from 0.1 to 0.9 is only 0.8 high, so colour and depth are both cleared; one
        // from 0 to 1 needs depth only.
        if (!(port.m_top - port.m_bottom < 1.0f))
        {
            clear = NiRenderer::CLEAR_ZBUFFER;
        }
    }
    else if (wireframe)
    {
        background = NiColor(0.2f, 0.2f, 0.2f);
    }
    renderer.StoreBackgroundColor(background);
    renderer.ClearTargetRegion(nullptr, clear);
    renderer.OpenFrame();
}
} // namespace

DWORD RenderThreadProc(Application&)
{
    NiRenderer* renderer = NiRenderer::GetCurrent();
    if (!renderer || !IsSceneDrawingOn())
    {
        return 0;
    }
    NiCamera* camera = MasterCamera();
    ScreenshotRequest* screenshot = PendingScreenshotRequest();

    ClearAndOpenFrame(*renderer, camera);
    if (camera)
    {
        const bool screenshotPending = screenshot && screenshot->pending;
        DrawScene(*renderer, *camera, screenshotPending);
        if (DrawAfterScene(*camera, screenshotPending))
        {
            renderer->CloseFrame();
            renderer->OpenFrame();
        }
        if (screenshot && screenshot->pending && !screenshot->withGui)
        {
            // Written with the frame closed and the GUI not yet drawn. Serving clears the pending
            // flag, so the check after the GUI does not write it again.
            renderer->CloseFrame();
            if (ServeScreenshot(*screenshot))
            {
                return 0;
            }
            renderer->OpenFrame();
        }
    }

    DrawPieMenu(camera);
    DrawGui();
    renderer->CloseFrame();
    DrawRenderCursorAtMouse();
    // A request without GUI is served here when there was no camera to draw a scene with.
    if (screenshot && screenshot->pending && ServeScreenshot(*screenshot))
    {
        return 0;
    }
    // The wait comes before the present and the profiler tick, so the burned time is part of the
    // measured frame.
    if (IsBusyWaitOn())
    {
        RenderBusyWait();
    }
    renderer->PresentFrame();
    CaptureVideoFrame();
    ProfilerFrameTick();
    return 0;
}

DWORD RenderThreadEntry(void* application)
{
    t_renderThread = true;
    const DWORD result = RenderThreadProc(*static_cast<Application*>(application));
    d3d9::ReleaseThreadContext(CurrentRendererDevice());
    return result;
}

bool IsRenderThread()
{
    return t_renderThread;
}

void RenderBusyWait()
{
    const float milliseconds = GetBusyWaitMilliseconds();
    // Adds the requested time, not a measured one, and does so before the frequency check that may
    // skip the spin.
    GetProfilerFrameClock().burnedMilliseconds += milliseconds;
    LARGE_INTEGER frequency{};
    LARGE_INTEGER start{};
    LARGE_INTEGER now{};
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    if (frequency.QuadPart <= 0)
    {
        return;
    }
    const double seconds = milliseconds * 0.001;
    do
    {
        // Read at least once before comparing. For 5 ms at a frequency of 10,000,000 the loop runs
        // until about 50,000 ticks have passed.
        QueryPerformanceCounter(&now);
    } while (static_cast<double>(now.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart) <= seconds);
}

IDirect3DDevice9* CurrentRendererDevice()
{
    // The cast gives null both for a missing renderer and for one without these services, so one
    // test covers both.
    auto* services = dynamic_cast<NiD3DRendererServices*>(NiRenderer::GetCurrent());
    return services ? services->GetD3DDevice() : nullptr;
}
