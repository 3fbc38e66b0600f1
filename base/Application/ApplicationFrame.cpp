/*
 * Carries one round of the main loop: takes one window message at a time, checks the Direct3D
 * device, then steps and draws a frame. A frame is updated and paced on the calling thread; a
 * render thread made for that frame then draws it while the AI ticks, and both meet before the
 * frame ends. The render thread's handle is shared under a lock and is null when no thread waits
 * to be joined. Functions set in m_frameServices take the place of the system calls for time,
 * sleep, device state and threads.
 */
#include "base/Application/AppError.h"
#include "base/Application/Application.h"
#include "base/Application/ApplicationHooks.h"
#include "base/Application/EventSystem.h"
#include "base/Application/PerformanceStatistics.h"
#include "base/Application/PlatformSteps.h"
#include "base/Application/RenderThread.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"
#include "engine/main/core/EngineSystem.h"
#include "engine/main/render/NiRenderer.h"
#include "platform/d3d9/D3D9.h"
#include "platform/win32/DebugOutput.h"
#include "platform/win32/HostEvents.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/Threads.h"
#include "platform/win32/Timing.h"
#include "platform/win32/WindowApi.h"

#include <mutex>

namespace
{
// Leaves level untouched and returns false without a renderer or device. True only means that
// level was read; it may still hold an error such as a lost device.
bool ReadCooperativeLevel(HRESULT& level)
{
    IDirect3DDevice9* device = NiRenderer::GetCurrent() ? CurrentRendererDevice() : nullptr;
    if (!device)
    {
        return false;
    }
    level = device->TestCooperativeLevel();
    return true;
}
} // namespace

// Handles at most one piece of input per call: true when there was one, false once the queue is
// empty. When PollInput had something, the queue is not looked at in that call.
bool Application::ProcessMessages()
{
    // Lines other threads logged are shown here, on the thread that may open boxes.
    if (SingletonExists<AppError>())
    {
        APPERROR()->ShowPendingLines();
    }
    if (PlatformSteps::PollInput())
    {
        return true;
    }
    MSG msg{};
    if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        return false;
    }
    if (msg.message == WM_QUIT && !msg.hwnd)
    {
        // A quit posted to the thread (the termination signals) leaves like a destroyed window.
        LogConsoleFormat(LOGSOURCE(), L"Quit message: the program ends");
        // With confirm false, the last argument alone decides about saving, so this neither asks
        // nor saves.
        Exit(false, false, false);
        return true;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
    return true;
}

// Returns true when the frame must be skipped. The reset itself is left to UpdateFrame, which is
// told of it through needsReset.
bool Application::TestDevice(bool& needsReset)
{
    needsReset = false;
    HRESULT level = D3D_OK;
    const bool hasDevice =
        m_frameServices.cooperativeLevel ? m_frameServices.cooperativeLevel(level) : ReadCooperativeLevel(level);
    if (!hasDevice)
    {
        // Without a renderer frames run their logic and draw nothing (the render thread finds
        // none); a renderer without its device cannot draw, so its frames are skipped.
        return NiRenderer::GetCurrent() != nullptr;
    }
    bool active = true;
    bool skip = false;
    if (level == D3DERR_DRIVERINTERNALERROR)
    {
        Exit(false, false, false);
        skip = true;
    }
    else if (level == D3DERR_DEVICELOST)
    {
        (m_frameServices.sleep ? m_frameServices.sleep : Sleep)(250);
        // A lost device cannot be reset yet; the pause above keeps the loop from spinning while it
        // waits.
        active = false;
        skip = true;
    }
    else if (level == D3DERR_DEVICENOTRESET)
    {
        needsReset = true;
        skip = true;
    }
    else
    {
        const bool foreground = m_frameServices.isForeground
                                    ? m_frameServices.isForeground()
                                    : (win32::HostIsHeadless() || GetForegroundWindow() == GetWindowHandle());
        if (!foreground)
        {
            active = false;
            if (IsFullScreen())
            {
                Minimize();
                skip = true;
            }
            else if (IsDebugMode())
            {
                // Debugging in a window: the game keeps running and sounding in the background.
                active = true;
            }
        }
    }
    // Compared with the last state so that the sound is told only of changes, not once per frame.
    if (active != m_audioActive)
    {
        MuteSound(!active);
        m_audioActive = active;
    }
    return skip;
}

void Application::UpdateFrame()
{
    // A frame step nested in the AI tick (a modal box) neither overlaps the outer frame's
    // drawing nor starts a second render thread over its handle.
    WaitForRenderThread();
    bool needsReset = false;
    if (TestDevice(needsReset))
    {
        if (needsReset)
        {
            if (NiRenderer* renderer = NiRenderer::GetCurrent())
            {
                // Tests the device again and resets it when it can.
                renderer->PresentFrame();
            }
        }
        return;
    }
    // Runs on the game time of the previous frame, since LimitFrameRate advances it only after
    // Update.
    EVENTSYSTEM()->Update(m_gameTime);
    Update();
    LimitFrameRate();
    // Started after Update has returned, so that drawing overlaps the AI tick and not the update.
    StartRenderThread();
    TickFrameAI();
    WaitForRenderThread();
}

void Application::StartRenderThread()
{
    WaitForRenderThread();
    {
        // Held until the handle is stored, so that another thread's join finds this thread.
        std::lock_guard<std::mutex> lock(m_renderThreadLock);
        m_renderThread = m_frameServices.createThread ? m_frameServices.createThread(&RenderThreadEntry, this)
                                                      : CreateThread(nullptr, 0, &RenderThreadEntry, this, 0, nullptr);
        if (m_renderThread)
        {
            return;
        }
    }
    // Without a thread the frame is drawn here, after the lock is released: a wait made while
    // drawing would lock the same mutex again.
    RenderFrame();
}

// Returns true only to the caller that joined the thread and closed its handle. A second caller
// blocks on the lock, then finds the handle null and gets false.
bool Application::WaitForRenderThread()
{
    // Must come before the lock: the render thread would otherwise block on a mutex held by the
    // very thread that waits for it to end.
    if (IsRenderThread())
    {
        return false;
    }
    std::lock_guard<std::mutex> lock(m_renderThreadLock);
    if (!m_renderThread)
    {
        return false;
    }
    WaitForSingleObject(m_renderThread, INFINITE);
    CloseHandle(m_renderThread);
    m_renderThread = nullptr;
    return true;
}

void Application::LimitFrameRate()
{
    EventSystem* events = EVENTSYSTEM();
    const float interval = events->GetTickInterval();
    const float longest = events->GetLongestFrame();
    const bool limit = (m_appFlags & kAppFlagNoSync) == 0;
    const auto& readTimer = m_frameServices.readTimer;
    const auto& sleep = m_frameServices.sleep;
    float now = 0.0f;
    float elapsed = 0.0f;
    for (int round = 0; round < 100; ++round)
    {
        now = readTimer ? readTimer() : ReadPerformanceTimer();
        elapsed = now - m_previousFrameStamp;
        if (elapsed > longest)
        {
            ++m_clampedFrames;
            elapsed = longest;
        }
        else
        {
            m_clampedFrames = 0;
        }
        // The cast drops fractions: with an interval of 0.03125 and 0.015625 elapsed, 15.625
        // becomes 15 ms, and a further round covers the rest.
        const DWORD milliseconds = limit && interval > elapsed ? static_cast<DWORD>((interval - elapsed) * 1000.0f) : 0;
        sleep ? sleep(milliseconds) : Sleep(milliseconds);
        if (elapsed >= interval || !limit)
        {
            break;
        }
    }
    // The stamp takes the real time while game time gains the clamped step, so the excess of a
    // long pause is dropped. With a longest frame of 0.25, a 1 second pause at scale 2 adds 0.5.
    m_previousFrameStamp = now;
    m_gameTime += elapsed * m_timeScale;
}

bool Application::OnDeviceReset(bool before)
{
    ResetGuiRendererDevice(before);
    OutputDebugStringA(before ? "device reset before...\n" : "device reset after...\n");
    LogConsoleFormat(LOGSOURCE(), before ? L"Device reset before...\n" : L"Device reset after...\n");
    ResetGuiTextureDevice(before);
    bool ok = true;
    if (before)
    {
        PERFORMANCESTATISTICS()->ReleaseQuery();
    }
    else
    {
        ok = PERFORMANCESTATISTICS()->RecreateQuery();
    }
    // The call stands left of && so that it runs even when the query could not be recreated; the
    // failure still reaches the result.
    ok = ResetGraphicSystemDevice(before) && ok;
    if (!before)
    {
        ok = ResetWeatherDevice() && ok;
    }
    return ok;
}
