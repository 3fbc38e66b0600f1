#include "base/Application/Application.h"

#include "base/Application/EventSystem.h"
#include "base/Application/PlatformSteps.h"
#include "engine/main/core/EngineSystem.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/Timing.h"

bool Application::ProcessMessages()
{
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
        Exit(false, false, false);
        return true;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
    return true;
}

bool Application::TestDevice(bool& needsReset)
{
    needsReset = false;
    // No renderer is part of the program yet: frames run their logic and draw nothing.
    return false;
}

void Application::UpdateFrame()
{
    bool needsReset = false;
    if (TestDevice(needsReset))
    {
        return;
    }
    EVENTSYSTEM()->Update(m_gameTime);
    Update();
    LimitFrameRate();
    RenderFrame();
}

void Application::LimitFrameRate()
{
    EventSystem* events = EVENTSYSTEM();
    const float interval = events->GetTickInterval();
    const float longest = events->GetLongestFrame();
    const bool limit = (m_appFlags & kAppFlagNoSync) == 0;
    float now = 0.0f;
    float elapsed = 0.0f;
    for (int round = 0; round < 100; ++round)
    {
        now = ReadPerformanceTimer();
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
        if (limit && interval > elapsed)
        {
            Sleep(static_cast<DWORD>((interval - elapsed) * 1000.0f));
        }
        else
        {
            Sleep(0);
        }
        if (elapsed >= interval || !limit)
        {
            break;
        }
    }
    m_previousFrameStamp = now;
    m_gameTime += elapsed * m_timeScale;
}
