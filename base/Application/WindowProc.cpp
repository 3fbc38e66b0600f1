/*
 * Turns the main window's messages into input events and handles focus, closing, activation and
 * sizing on the spot. While the intro flag is set, IntroPlayerMessage takes each message first,
 * and neither the event system nor DefWindowProcW sees it. Otherwise key, character and mouse
 * messages go through Push, except that ordinary key presses steer the replay while one is
 * running. Exit, time scale, cursor and drawing requests leave through helper functions, so the
 * flag is the only state held here.
 */
#include "base/Application/ApplicationHooks.h"
#include "base/Application/EventSystem.h"
#include "base/Application/VideoSystem.h"
#include "base/Application/Window.h"
#include "platform/win32/WindowApi.h"

namespace
{
bool g_introPlayerActive = false;

LRESULT IntroPlayerMessage(UINT message, WPARAM wParam)
{
    switch (message)
    {
    case WM_KEYUP:
    case WM_LBUTTONUP:
    case WM_MBUTTONUP:
    case WM_RBUTTONUP:
        VIDEOSYSTEM()->OnEvent(CVideoSystem::kSkipRequest);
        return 1;
    case WM_TIMER:
        if (wParam == CVideoSystem::kSplashTimerId)
        {
            VIDEOSYSTEM()->OnEvent(CVideoSystem::kSplashTimer);
            return 1;
        }
        return 0;
    case CVideoSystem::kGraphNotifyMessage:
        VIDEOSYSTEM()->OnEvent(CVideoSystem::kGraphNotification);
        return 1;
    default:
        return 0;
    }
}

// During a replay the keyboard steers the replay instead of the game.
void SteerReplay(WPARAM key)
{
    switch (key)
    {
    case VK_PAUSE:
        // Resuming sets normal speed, not the speed before the pause: 4.0 becomes 0.0, then 1.0.
        WriteTimeScale(ReadTimeScale() > 0.0f ? 0.0f : 1.0f);
        break;
    case VK_ESCAPE:
        EVENTSYSTEM()->CloseReplayFile();
        SetReplayCursor(false);
        break;
    case VK_ADD:
        // Doubling a paused scale of 0.0 leaves it at 0.0, so this key cannot end a pause.
        WriteTimeScale(ReadTimeScale() * 2.0f);
        break;
    case VK_SUBTRACT:
        WriteTimeScale(ReadTimeScale() * 0.5f);
        break;
    case VK_F5:
        ToggleDebugDrawing();
        break;
    case VK_F7:
        ToggleSceneDrawing();
        break;
    default:
        break;
    }
}

LRESULT Push(std::int32_t type, std::int32_t key, std::int32_t value = 0)
{
    EventData event;
    event.type = type;
    event.key = key;
    event.value = value;
    EVENTSYSTEM()->PushEvent(event);
    return 1;
}

bool IsAutoRepeat(LPARAM lParam)
{
    // KF_REPEAT tests bit 30 of lParam, set when the key was already down: 0x40000001 has the high
    // word 0x4000 and counts as a repeat.
    return (HIWORD(static_cast<std::uintptr_t>(lParam)) & KF_REPEAT) != 0;
}
} // namespace

void SetIntroPlayerActive(bool active)
{
    g_introPlayerActive = active;
}

bool IsIntroPlayerActive()
{
    return g_introPlayerActive;
}

LRESULT MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (g_introPlayerActive)
    {
        return IntroPlayerMessage(message, wParam);
    }
    Window* mainWindow = GetMainWindow();
    switch (message)
    {
    case WM_DESTROY:
    case WM_QUIT:
        AskApplicationExit(false, false);
        return 0;
    case WM_CLOSE:
        AskApplicationExit(true, true);
        // Returning 0 keeps the message from DefWindowProcW, which would destroy the window at
        // once.
        return 0;
    case WM_SETFOCUS:
        if (mainWindow && mainWindow->IsFullScreen())
        {
            mainWindow->ClipToWindow();
        }
        // A key let go while another window has the focus sends its release there, so held keys
        // are dropped on both focus changes.
        EVENTSYSTEM()->ClearHeldKeys();
        SetCursorShape(WindowProcHooks::kCursorNormal, true);
        return DefWindowProcW(window, message, wParam, lParam);
    case WM_KILLFOCUS:
        if (mainWindow && mainWindow->IsFullScreen())
        {
            ClipCursor(nullptr);
        }
        EVENTSYSTEM()->ClearHeldKeys();
        return DefWindowProcW(window, message, wParam, lParam);
    case WM_ACTIVATE:
        TellWindowActivated(LOWORD(wParam) != WA_INACTIVE);
        return DefWindowProcW(window, message, wParam, lParam);
    case WM_GETMINMAXINFO:
        if (auto* info = reinterpret_cast<MINMAXINFO*>(lParam))
        {
            const int outerWidth = mainWindow ? mainWindow->GetOuterWidth() : 1024;
            const int outerHeight = mainWindow ? mainWindow->GetOuterHeight() : 768;
            info->ptMinTrackSize = {0, 0};
            info->ptMaxTrackSize = {outerWidth + 2 * GetSystemMetrics(SM_CXSIZE),
                                    outerHeight + 2 * GetSystemMetrics(SM_CXSIZE) + GetSystemMetrics(SM_CYCAPTION)};
        }
        return 0;
    case WM_KEYDOWN:
        // Holding a key gives one press. The test comes before the replay branch, so a held VK_ADD
        // doubles the speed once.
        if (IsAutoRepeat(lParam))
        {
            return 1;
        }
        if (EVENTSYSTEM()->IsReplaying())
        {
            SteerReplay(wParam);
            return 1;
        }
        return Push(evtKeyPress, static_cast<std::int32_t>(wParam));
    case WM_SYSKEYDOWN:
        if (IsAutoRepeat(lParam))
        {
            return 1;
        }
        // System keys are not passed on to DefWindowProcW, so Alt+F4 arrives as key presses and
        // not as WM_CLOSE.
        return Push(evtKeyPress, static_cast<std::int32_t>(wParam));
    case WM_KEYUP:
    case WM_SYSKEYUP:
        return Push(evtKeyRelease, static_cast<std::int32_t>(wParam));
    case WM_CHAR:
        return Push(evtChar, 0, static_cast<std::int32_t>(wParam));
    case WM_MOUSEMOVE:
        // The packed position is passed whole, x in the low word and y in the high: x 100, y 50
        // gives 3276900.
        return Push(evtMouseMove, 0, static_cast<std::int32_t>(lParam));
    case WM_MOUSEWHEEL:
        return Push(evtMouseWheel, 0, GET_WHEEL_DELTA_WPARAM(wParam));
    case WM_LBUTTONDOWN:
        return Push(evtKeyPress, kKeyMouseLeft);
    case WM_LBUTTONUP:
        return Push(evtKeyRelease, kKeyMouseLeft);
    case WM_LBUTTONDBLCLK:
        // Windows sends the double click in place of the second button-down, so the press is
        // pushed here to pair with the release that follows.
        Push(evtKeyPress, kKeyMouseLeft);
        return Push(evtDoubleClick, kKeyMouseLeft);
    case WM_MBUTTONDOWN:
        return Push(evtKeyPress, kKeyMouseMiddle);
    case WM_MBUTTONUP:
        return Push(evtKeyRelease, kKeyMouseMiddle);
    case WM_MBUTTONDBLCLK:
        return Push(evtDoubleClick, kKeyMouseMiddle);
    case WM_RBUTTONDOWN:
        return Push(evtKeyPress, kKeyMouseRight);
    case WM_RBUTTONUP:
        return Push(evtKeyRelease, kKeyMouseRight);
    case WM_RBUTTONDBLCLK:
        return Push(evtDoubleClick, kKeyMouseRight);
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}
