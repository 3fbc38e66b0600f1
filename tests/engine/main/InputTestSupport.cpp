/*
 * Gives input tests a window on SDL's offscreen driver, a record of the trace lines the input code
 * writes, and helpers that queue synthetic SDL events. SetUp starts host video before it makes the
 * window, and CreateSystem passes that window on, so it belongs after SetUp. The trace hook is a
 * plain function with no fixture to reach, so its lines go to a static list that SetUp empties for
 * the next test.
 */
#include "InputTestSupport.h"

#include "platform/win32/HostEvents.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/WindowApi.h"

#include <cstdlib>

std::vector<std::pair<bool, std::string>> InputWindowFixture::ms_traces;

namespace
{
LRESULT QuietProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}

void CollectTrace(bool isError, const char* text)
{
    InputWindowFixture::ms_traces.emplace_back(isError, text);
}

char g_programTag;
} // namespace

void InputWindowFixture::SetUp()
{
    // The final 0 keeps a driver already chosen in the environment. This must come before
    // InitHostVideo, because SDL reads the variable when video starts.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    win32::InitHostVideo();
    ms_traces.clear();
    NiInputSetTraceFunction(&CollectTrace);
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = &QuietProc;
    windowClass.lpszClassName = L"EngineInputTest";
    RegisterClassW(&windowClass);
    m_window =
        CreateWindowExW(0, L"EngineInputTest", L"input", WS_POPUP, 0, 0, 64, 64, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(m_window, nullptr);
    ShowWindow(m_window, SW_SHOW);
    SetForegroundWindow(m_window);
    win32::PumpHostEvents();
}

void InputWindowFixture::TearDown()
{
    // Unhooked first, so that nothing traced during the teardown lands in ms_traces.
    NiInputSetTraceFunction(nullptr);
    // Null when SetUp's assertion failed: gtest skips the test body then but still runs TearDown.
    if (m_window)
    {
        DestroyWindow(m_window);
    }
    UnregisterClassW(L"EngineInputTest", nullptr);
    win32::PumpHostEvents();
    win32::ClearMessageQueue();
}

void InputWindowFixture::FillParams(NiDI8InputSystem::DI8CreateParams& params) const
{
    params.m_uiKeyboardMode = 0x90000000u;
    params.m_uiMouseMode = 0x90000000u;
    params.m_uiGamePadCount = 0;
    // The address only serves as a distinct, non-null instance handle.
    params.m_hInstance = reinterpret_cast<HINSTANCE>(&g_programTag);
    params.m_hWnd = m_window;
}

NiDI8InputSystem* InputWindowFixture::CreateSystem(NiActionMap* actionMap)
{
    NiDI8InputSystem::DI8CreateParams params;
    FillParams(params);
    params.m_pkActionMap = actionMap;
    return NiDI8InputSystem::CreateFromParams(&params);
}

bool InputWindowFixture::TraceContains(const std::string& text, bool errorsOnly) const
{
    for (const auto& [isError, line] : ms_traces)
    {
        if ((isError || !errorsOnly) && line.find(text) != std::string::npos)
        {
            return true;
        }
    }
    return false;
}

void InputWindowFixture::PushMotion(int dx, int dy)
{
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.xrel = dx;
    event.motion.yrel = dy;
    SDL_PushEvent(&event);
}

void InputWindowFixture::PushWheel(int steps)
{
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.y = steps;
    SDL_PushEvent(&event);
}

void InputWindowFixture::PushMouseButton(bool down, Uint8 button)
{
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = button;
    SDL_PushEvent(&event);
}

void InputWindowFixture::PushKey(bool down, SDL_Scancode scancode)
{
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.keysym.scancode = scancode;
    SDL_PushEvent(&event);
}
