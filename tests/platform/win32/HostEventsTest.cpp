/*
 * Feeds hand-built SDL events to win32::TranslateHostEvent and checks the window messages that
 * result. The messages wait in the queue until Drain dispatches them to RecordingProc, which
 * appends them to g_seen. A test therefore has to call Drain before it reads g_seen. The fixture
 * gives each test its own foreground window and an empty record. A last test, outside the fixture,
 * checks the window frame arithmetic.
 */
#include "platform/win32/HostEvents.h"
#include "platform/win32/WindowApi.h"
#include "platform/win32/WindowObject.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace
{
struct Seen
{
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
// A window procedure is a plain function with no link to the fixture, so the record is global.
// SetUp clears it for each test.
std::vector<Seen> g_seen;

// Recording comes before the default handling, so the order of arrival holds even if that handling
// sends further messages.
LRESULT RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    g_seen.push_back({message, wParam, lParam});
    return DefWindowProcW(window, message, wParam, lParam);
}

class HostEvents : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // SDL reads the driver name when video starts, so this has to come first. The final 0
        // keeps a driver already chosen in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        win32::InitHostVideo();
        WNDCLASSW windowClass{};
        // Windows sends double-click messages just to classes with this style, and the
        // double-click test relies on them.
        windowClass.style = CS_DBLCLKS;
        windowClass.lpfnWndProc = &RecordingProc;
        windowClass.lpszClassName = L"HostEventsTest";
        RegisterClassW(&windowClass);
        window = CreateWindowExW(0, L"HostEventsTest", L"test", WS_POPUP, 0, 0, 320, 200, nullptr, nullptr, nullptr,
                                 nullptr);
        ShowWindow(window, SW_SHOW);
        SetForegroundWindow(window);
        // Showing and activating the window can produce messages of their own. They are dispatched
        // and forgotten here, so that the exact sequences in the tests hold.
        Drain();
        g_seen.clear();
    }
    void TearDown() override
    {
        // The window goes before its class, because a class with a live window cannot be
        // unregistered. Clearing the queue last keeps leftovers out of the next test.
        DestroyWindow(window);
        UnregisterClassW(L"HostEventsTest", nullptr);
        win32::ClearMessageQueue();
    }
    // PeekMessageW returns false on an empty queue, so the loop ends without waiting. The tests
    // expect one WM_CHAR for each typed character, so TranslateMessage must not add a second to
    // the one made from the host event.
    void Drain()
    {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    // The window ID falls back to 0 when the window has no SDL window behind it. The repeat flag
    // marks a press that the keyboard generates while the key is held.
    SDL_Event Key(Uint32 type, SDL_Keycode key, SDL_Scancode scancode, Uint16 mod, bool repeat = false)
    {
        SDL_Event event{};
        event.type = type;
        event.key.windowID = window->sdlWindow ? SDL_GetWindowID(window->sdlWindow) : 0;
        event.key.keysym.sym = key;
        event.key.keysym.scancode = scancode;
        event.key.keysym.mod = mod;
        event.key.repeat = repeat ? 1 : 0;
        return event;
    }
    SDL_Event Text(const char* text)
    {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        event.text.windowID = window->sdlWindow ? SDL_GetWindowID(window->sdlWindow) : 0;
        SDL_strlcpy(event.text.text, text, sizeof(event.text.text));
        return event;
    }
    // SDL counts the clicks of a series itself, and the count is passed in here. The position is
    // fixed at 10, 20 for the check of lParam.
    SDL_Event Button(Uint32 type, Uint8 button, Uint8 clicks)
    {
        SDL_Event event{};
        event.type = type;
        event.button.windowID = window->sdlWindow ? SDL_GetWindowID(window->sdlWindow) : 0;
        event.button.button = button;
        event.button.clicks = clicks;
        event.button.x = 10;
        event.button.y = 20;
        return event;
    }
    std::vector<UINT> Messages() const
    {
        std::vector<UINT> out;
        for (const Seen& seen : g_seen)
        {
            out.push_back(seen.message);
        }
        return out;
    }
    HWND window = nullptr;
};

TEST_F(HostEvents, KeyWithTextBecomesKeyDownCharAndKeyUp)
{
    // The key events carry the virtual key, while the character comes from the separate text event
    // between them.
    win32::TranslateHostEvent(Key(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A, KMOD_SHIFT));
    win32::TranslateHostEvent(Text("A"));
    win32::TranslateHostEvent(Key(SDL_KEYUP, SDLK_a, SDL_SCANCODE_A, KMOD_SHIFT));
    Drain();
    ASSERT_EQ(Messages(), (std::vector<UINT>{WM_KEYDOWN, WM_CHAR, WM_KEYUP}));
    EXPECT_EQ(g_seen[0].wParam, static_cast<WPARAM>('A'));
    EXPECT_EQ(g_seen[1].wParam, static_cast<WPARAM>(L'A'));
    EXPECT_EQ(g_seen[2].wParam, static_cast<WPARAM>('A'));
}

TEST_F(HostEvents, RepeatsCarryThePreviousStateBit)
{
    win32::TranslateHostEvent(Key(SDL_KEYDOWN, SDLK_b, SDL_SCANCODE_B, KMOD_NONE));
    win32::TranslateHostEvent(Key(SDL_KEYDOWN, SDLK_b, SDL_SCANCODE_B, KMOD_NONE, true));
    Drain();
    ASSERT_EQ(Messages(), (std::vector<UINT>{WM_KEYDOWN, WM_KEYDOWN}));
    // Bit 30 of lParam tells whether the key was already down: clear on the first press, set on
    // the repeat.
    EXPECT_EQ(static_cast<std::uint32_t>(g_seen[0].lParam) & (1u << 30), 0u);
    EXPECT_NE(static_cast<std::uint32_t>(g_seen[1].lParam) & (1u << 30), 0u);
}

TEST_F(HostEvents, ControlKeysAndCtrlLettersMakeTheirCharacters)
{
    // No text events are sent here, so the characters must come from the key presses themselves.
    // Ctrl+C gives 3, as C is the third letter, and Return gives 13. Keypad 1 without NumLock is
    // End (0x23), which makes no character.
    win32::TranslateHostEvent(Key(SDL_KEYDOWN, SDLK_c, SDL_SCANCODE_C, KMOD_LCTRL));
    win32::TranslateHostEvent(Key(SDL_KEYDOWN, SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_NONE));
    win32::TranslateHostEvent(Key(SDL_KEYDOWN, SDLK_KP_1, SDL_SCANCODE_KP_1, KMOD_NONE)); // no NumLock: End
    Drain();
    ASSERT_EQ(Messages(), (std::vector<UINT>{WM_KEYDOWN, WM_CHAR, WM_KEYDOWN, WM_CHAR, WM_KEYDOWN}));
    EXPECT_EQ(g_seen[1].wParam, 3u);
    EXPECT_EQ(g_seen[3].wParam, 13u);
    EXPECT_EQ(g_seen[4].wParam, 0x23u);
}

TEST_F(HostEvents, KeypadWithNumLockTypesItsDigit)
{
    win32::TranslateHostEvent(Key(SDL_KEYDOWN, SDLK_KP_1, SDL_SCANCODE_KP_1, KMOD_NUM));
    win32::TranslateHostEvent(Text("1"));
    win32::TranslateHostEvent(Key(SDL_KEYUP, SDLK_KP_1, SDL_SCANCODE_KP_1, KMOD_NUM));
    Drain();
    ASSERT_EQ(Messages(), (std::vector<UINT>{WM_KEYDOWN, WM_CHAR, WM_KEYUP}));
    EXPECT_EQ(g_seen[0].wParam, 0x61u);
    EXPECT_EQ(g_seen[1].wParam, static_cast<WPARAM>(L'1'));
}

TEST_F(HostEvents, AltMakesSystemKeys)
{
    win32::TranslateHostEvent(Key(SDL_KEYDOWN, SDLK_LALT, SDL_SCANCODE_LALT, KMOD_LALT));
    win32::TranslateHostEvent(Key(SDL_KEYDOWN, SDLK_e, SDL_SCANCODE_E, KMOD_LALT));
    // The release reports no modifiers, yet a system key-up is expected. The event's modifier
    // field alone is therefore not enough to tell.
    win32::TranslateHostEvent(Key(SDL_KEYUP, SDLK_LALT, SDL_SCANCODE_LALT, KMOD_NONE));
    Drain();
    ASSERT_EQ(Messages(), (std::vector<UINT>{WM_SYSKEYDOWN, WM_SYSKEYDOWN, WM_SYSKEYUP}));
    EXPECT_EQ(g_seen[0].wParam, 18u);
}

TEST_F(HostEvents, SecondClickOfASeriesIsADoubleClick)
{
    win32::TranslateHostEvent(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1));
    win32::TranslateHostEvent(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 1));
    win32::TranslateHostEvent(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 2));
    win32::TranslateHostEvent(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 2));
    // A third click counts as a plain press again, not as a double click.
    win32::TranslateHostEvent(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 3));
    Drain();
    EXPECT_EQ(Messages(),
              (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP, WM_RBUTTONDOWN}));
    EXPECT_EQ(g_seen[0].lParam, MAKELPARAM(10, 20));
}

TEST_F(HostEvents, WheelStepsAre120AndMotionCarriesClientPosition)
{
    // Both events leave the window ID at 0 and must still reach the window. Two steps down give -2
    // * 120 = -240, held as a signed value in the high word of wParam.
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = -2;
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 300;
    motion.motion.y = 7;
    win32::TranslateHostEvent(wheel);
    win32::TranslateHostEvent(motion);
    Drain();
    ASSERT_EQ(Messages(), (std::vector<UINT>{WM_MOUSEWHEEL, WM_MOUSEMOVE}));
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(g_seen[0].wParam), -240);
    EXPECT_EQ(g_seen[1].lParam, MAKELPARAM(300, 7));
}

TEST_F(HostEvents, TimersArriveOnlyWhenNothingElseWaits)
{
    SetTimer(window, 1, 10, nullptr);
    // Waiting twice the 10 ms interval makes the timer due. It is handed over before WM_USER is
    // posted, so seeing WM_USER first proves that timers yield to other messages.
    SDL_Delay(20);
    win32::PostDueTimers();
    PostMessageW(window, WM_USER, 0, 0);
    Drain();
    KillTimer(window, 1);
    // The timer may fire more than once, so this asks for at least two messages.
    ASSERT_GE(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[0].message, WM_USER);
    EXPECT_EQ(g_seen[1].message, WM_TIMER);
}

TEST(WindowApi, WindowedRectanglesAddTheFrame)
{
    RECT rect{0, 0, 1024, 768};
    AdjustWindowRect(&rect, WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, FALSE);
    EXPECT_LT(rect.left, 0);
    EXPECT_LT(rect.top, rect.left); // the caption sits on top
    // The frame is equally wide on the left and the right.
    EXPECT_EQ(rect.right - 1024, -rect.left);
    // A bare popup has no frame, so its rectangle must come back unchanged.
    RECT popup{0, 0, 800, 600};
    AdjustWindowRect(&popup, WS_POPUP, FALSE);
    EXPECT_EQ(popup.right, 800);
    EXPECT_EQ(popup.top, 0);
}
} // namespace
