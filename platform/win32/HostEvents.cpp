/*
 * Turns SDL's events into window messages and passes them on to registered listeners.
 * PumpHostEvents takes the events from SDL; TranslateHostEvent posts the messages for each one,
 * and the sinks then see it unless it belongs to a painted window. A key press also leaves a
 * record in the shared Hub, SDL text that follows is added to that record, and TranslateKeyMessage
 * later uses it to post the characters. InitHostVideo connects the pump and the translator to the
 * message queue, so it has to run before keys and mouse can arrive.
 */
#include "platform/win32/HostEvents.h"

#include "platform/win32/CursorApi.h"
#include "platform/win32/KeyTranslation.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/SdlMessageBox.h"
#include "platform/win32/WindowApi.h"
#include "platform/win32/WindowLayerHooks.h"
#include "platform/win32/WindowObject.h"

#include <SDL.h>

#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace
{
enum class VideoState
{
    // Start-up has not been tried yet; the pump leaves SDL alone in this state.
    Unknown,
    // Start-up was tried and failed. The state stays, so later calls do not try again.
    None,
    Available,
};

// A key press whose message is posted but not yet translated. It carries what the message itself
// cannot: the SDL modifiers and the text typed by the key.
struct PendingKey
{
    HWND window;
    int virtualKey;
    LPARAM lParam;
    Uint16 modifiers;
    bool system;
    // UTF-16 units, one per element. Empty at first for SDL keys, filled by the text event that
    // follows the press.
    std::wstring text;
};

struct Sink
{
    win32::HostEventSink sink;
    void* context;
};

// The state shared by the pump, the translator and the public calls.
struct Hub
{
    // Not recursive: code that holds it must not call another function here that locks it, and it
    // is released before sinks run.
    std::mutex mutex;
    VideoState video = VideoState::Unknown;
    // True until a visible driver has started, so asking before InitHostVideo gives the cautious
    // answer.
    bool headless = true;
    bool controllers = false;
    std::vector<Sink> sinks;
    // Oldest first, at most 64 entries.
    std::deque<PendingKey> pendingKeys;
    // Tells a text event whether it belongs to the newest pending key or stands alone.
    bool lastEventWasKeyDown = false;
    // The last pointer position from a motion or button event; wheel messages are posted with it.
    int mouseX = 0;
    int mouseY = 0;
};

// Built on first use, so a call made during static initialisation already finds a complete hub.
Hub& H()
{
    static Hub hub;
    return hub;
}

// The top-level window an event is for: the one of its SDL window, else the foreground one.
HWND TopWindow(std::uint32_t windowId)
{
    if (windowId)
    {
        if (HWND window = win32::WindowFromSdlId(windowId))
        {
            return window;
        }
    }
    return GetForegroundWindow();
}

// Events of windows that the dialog layer draws are theirs alone: they never reach the event
// sinks (the DirectInput devices of the game).
bool ForPaintedWindow(const SDL_Event& event)
{
    std::uint32_t windowId = 0;
    switch (event.type)
    {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        windowId = event.key.windowID;
        break;
    case SDL_TEXTINPUT:
        windowId = event.text.windowID;
        break;
    case SDL_MOUSEMOTION:
        windowId = event.motion.windowID;
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        windowId = event.button.windowID;
        break;
    case SDL_MOUSEWHEEL:
        windowId = event.wheel.windowID;
        break;
    case SDL_WINDOWEVENT:
        windowId = event.window.windowID;
        break;
    default:
        // Event types with no case above, such as those of a game controller, go on to the sinks.
        return false;
    }
    // Unlike TopWindow, this does not fall back to the foreground window: an event without a known
    // window counts as not painted.
    HWND window = windowId ? win32::WindowFromSdlId(windowId) : nullptr;
    return window && window->painted;
}

// F10 and the Alt key count as system keys whatever modifiers are held, so Ctrl+F10 is one too.
// For other keys Alt+F is a system key, while Ctrl+Alt+Q is not.
bool IsSystemKey(int virtualKey, Uint16 modifiers)
{
    const bool alt = (modifiers & KMOD_ALT) != 0;
    const bool ctrl = (modifiers & KMOD_CTRL) != 0;
    // AltGr is Ctrl+Alt on Windows and types characters; plain Alt and F10 are system keys.
    return virtualKey == 0x79 || virtualKey == 0x12 || (alt && !ctrl);
}

// Decodes UTF-8 into one UTF-16 unit per wchar_t, even where wchar_t is wider, because each unit
// becomes one WM_CHAR. The lead byte gives the number of bytes that follow: E2 82 AC keeps 2 from
// the lead byte, then becomes 0x82 and finally 0x20AC.
std::wstring Utf8ToUtf16Units(const char* text)
{
    std::wstring out;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    std::size_t i = 0;
    const std::size_t length = std::strlen(text);
    while (i < length)
    {
        std::uint32_t code = bytes[i];
        int extra = 0;
        if (code >= 0xF0)
        {
            code &= 0x07;
            extra = 3;
        }
        else if (code >= 0xE0)
        {
            code &= 0x0F;
            extra = 2;
        }
        else if (code >= 0xC0)
        {
            code &= 0x1F;
            extra = 1;
        }
        else if (code >= 0x80)
        {
            ++i; // stray continuation byte
            continue;
        }
        ++i;
        // The test on i stops a sequence that is cut off at the end of the text from reading past
        // it.
        for (int k = 0; k < extra && i < length; ++k, ++i)
        {
            code = (code << 6) | (bytes[i] & 0x3F);
        }
        // Codes beyond 16 bits become a surrogate pair: 0x1F600 leaves 0xF600, which gives 0xD83D
        // and 0xDE00.
        if (code >= 0x10000)
        {
            code -= 0x10000;
            out.push_back(static_cast<wchar_t>(0xD800 + (code >> 10)));
            out.push_back(static_cast<wchar_t>(0xDC00 + (code & 0x3FF)));
        }
        else
        {
            out.push_back(static_cast<wchar_t>(code));
        }
    }
    return out;
}

// Posts a key message to the keyboard target inside the event's top-level window. Keys for a
// disabled window and keys without a virtual key code are dropped.
void PostKey(const SDL_KeyboardEvent& key, bool down)
{
    HWND top = TopWindow(key.windowID);
    HWND window = IsWindowEnabled(top) ? win32::KeyboardTarget(top) : nullptr;
    if (!window)
    {
        return;
    }
    const int virtualKey = win32::VirtualKeyFromSdl(key.keysym.sym, key.keysym.scancode, key.keysym.mod);
    if (virtualKey == 0)
    {
        return;
    }
    const int scanCode = win32::ScanCodeFromSdl(key.keysym.scancode);
    // The Alt key counts as Alt held even when SDL's modifiers do not show it, as on its own
    // release.
    const bool alt = (key.keysym.mod & KMOD_ALT) != 0 || virtualKey == 0x12;
    const bool system = IsSystemKey(virtualKey, key.keysym.mod);
    // The Alt flag is set only for system keys, so a character typed with AltGr does not look like
    // an Alt combination.
    const LPARAM lParam = win32::KeyMessageLParam(scanCode, alt && system, key.repeat != 0, !down);
    UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    // Only presses are recorded, since releases produce no characters. The text is left empty for
    // the SDL text event that may follow.
    if (down)
    {
        std::lock_guard<std::mutex> lock(H().mutex);
        auto& pending = H().pendingKeys;
        pending.push_back({window, virtualKey, lParam, key.keysym.mod, system, {}});
        // A program that never translates its messages would let the list grow without end, so the
        // 65th press pushes out the oldest.
        if (pending.size() > 64)
        {
            pending.pop_front();
        }
    }
    PostMessageW(window, message, static_cast<WPARAM>(virtualKey), lParam);
}

// Builds the key state word of a mouse message. The buttons come from the caller, but Shift and
// Ctrl are read from SDL's present state, as SDL's mouse events do not carry them.
WPARAM MouseKeyFlags(Uint32 buttons)
{
    WPARAM flags = 0;
    if (buttons & SDL_BUTTON_LMASK)
    {
        flags |= MK_LBUTTON;
    }
    if (buttons & SDL_BUTTON_RMASK)
    {
        flags |= MK_RBUTTON;
    }
    if (buttons & SDL_BUTTON_MMASK)
    {
        flags |= MK_MBUTTON;
    }
    const SDL_Keymod modifiers = SDL_GetModState();
    if (modifiers & KMOD_SHIFT)
    {
        flags |= MK_SHIFT;
    }
    if (modifiers & KMOD_CTRL)
    {
        flags |= MK_CONTROL;
    }
    return flags;
}

// Posts a press or release of the left, right or middle button; other buttons give no message.
// With SDL's click count, presses 2 and 4 of a series are double clicks, 1 and 3 are not.
void PostButton(const SDL_MouseButtonEvent& button, bool down)
{
    HWND window = TopWindow(button.windowID);
    if (!window)
    {
        return;
    }
    UINT base = 0;
    switch (button.button)
    {
    case SDL_BUTTON_LEFT:
        base = WM_LBUTTONDOWN;
        break;
    case SDL_BUTTON_RIGHT:
        base = WM_RBUTTONDOWN;
        break;
    case SDL_BUTTON_MIDDLE:
        base = WM_MBUTTONDOWN;
        break;
    default:
        return;
    }
    // Every second click of a series is a double click, for classes that ask for them.
    const bool doubleClick = down && button.clicks >= 2 && button.clicks % 2 == 0;
    H().mouseX = button.x;
    H().mouseY = button.y;
    // Each release code directly follows its press code (WM_LBUTTONDOWN 0x201, WM_LBUTTONUP
    // 0x202), hence the plus one.
    win32::PostMouseInput(window, base + (down ? 0 : 1), button.x, button.y,
                          MouseKeyFlags(SDL_GetMouseState(nullptr, nullptr)), doubleClick);
}

// Brings the window object up to date first and then posts the matching messages, so a handler
// that asks for the state finds the new one. Events for an unknown window are dropped, not sent to
// the foreground window.
void PostWindowEvent(const SDL_WindowEvent& event)
{
    HWND window = win32::WindowFromSdlId(event.windowID);
    if (!window)
    {
        return;
    }
    switch (event.event)
    {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        win32::NoteFocus(window, true);
        PostMessageW(window, WM_ACTIVATEAPP, TRUE, 0);
        PostMessageW(window, WM_ACTIVATE, WA_ACTIVE, 0);
        PostMessageW(window, WM_SETFOCUS, 0, 0);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        win32::NoteFocus(window, false);
        PostMessageW(window, WM_ACTIVATE, WA_INACTIVE, 0);
        PostMessageW(window, WM_ACTIVATEAPP, FALSE, 0);
        PostMessageW(window, WM_KILLFOCUS, 0, 0);
        break;
    case SDL_WINDOWEVENT_MOVED:
    {
        // SDL reports the position of the client area, while the window object stores that of the
        // outer frame. With insets of 8 and 31, a client area at (108, 131) gives a window at
        // (100, 100); WM_MOVE still carries the client position.
        int left = 0, top = 0, right = 0, bottom = 0;
        win32::FrameInsets(window->style, left, top, right, bottom);
        window->x = event.data1 - left;
        window->y = event.data2 - top;
        PostMessageW(window, WM_MOVE, 0, MAKELPARAM(event.data1, event.data2));
        break;
    }
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    {
        // The same conversion for the size: a 640 by 480 client area with insets 8, 31, 8 and 8
        // makes the window 656 by 519. WM_SIZE carries the client size.
        int left = 0, top = 0, right = 0, bottom = 0;
        win32::FrameInsets(window->style, left, top, right, bottom);
        window->width = event.data1 + left + right;
        window->height = event.data2 + top + bottom;
        PostMessageW(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(event.data1, event.data2));
        break;
    }
    case SDL_WINDOWEVENT_MINIMIZED:
        // Width and height keep their values, so the size is still known when the window comes
        // back.
        window->minimized = true;
        PostMessageW(window, WM_SIZE, SIZE_MINIMIZED, 0);
        break;
    case SDL_WINDOWEVENT_RESTORED:
    {
        window->minimized = false;
        // The size for the message is taken from the window, not from the event's data.
        RECT client{};
        GetClientRect(window, &client);
        PostMessageW(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
        break;
    }
    case SDL_WINDOWEVENT_EXPOSED:
        if (window->painted)
        {
            win32::NoteVisualChange(window);
        }
        else
        {
            PostMessageW(window, WM_PAINT, 0, 0);
        }
        break;
    case SDL_WINDOWEVENT_CLOSE:
        // The close box of a window with a system menu is a system command.
        PostMessageW(window, window->painted ? WM_SYSCOMMAND : WM_CLOSE, window->painted ? SC_CLOSE : 0, 0);
        break;
    default:
        break;
    }
}

// The message queue's translator, which posts the characters of a key press. Returns TRUE for
// every key message, including releases, which post nothing, and FALSE for other messages.
BOOL TranslateKeyMessage(const MSG& msg)
{
    const bool keyMessage = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN || msg.message == WM_KEYUP ||
                            msg.message == WM_SYSKEYUP;
    if (!keyMessage)
    {
        return FALSE;
    }
    if (msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP)
    {
        return TRUE;
    }
    PendingKey key{msg.hwnd, static_cast<int>(msg.wParam), msg.lParam, 0, msg.message == WM_SYSKEYDOWN, {}};
    bool found = false;
    {
        std::lock_guard<std::mutex> lock(H().mutex);
        auto& pending = H().pendingKeys;
        // Records older than the matching one belong to presses that were never translated, so
        // they are thrown away on the way. If nothing matches, the list ends up empty and the key
        // is handled without modifiers or text.
        while (!pending.empty())
        {
            PendingKey front = pending.front();
            pending.pop_front();
            if (front.window == msg.hwnd && front.virtualKey == static_cast<int>(msg.wParam))
            {
                key = front;
                found = true;
                break;
            }
        }
    }
    const bool ctrl = found && (key.modifiers & KMOD_CTRL) != 0;
    const bool alt = found && (key.modifiers & KMOD_ALT) != 0;
    std::wstring characters = key.text;
    const wchar_t control = win32::ControlCharacter(key.virtualKey, ctrl, alt);
    // A control character stands in when the key brought no text, and replaces the text when Ctrl
    // is held alone. With Ctrl and Alt together (AltGr) the typed text is kept.
    if (control != 0 && (characters.empty() || (ctrl && !alt)))
    {
        characters.assign(1, control);
    }
    const UINT charMessage = key.system ? WM_SYSCHAR : WM_CHAR;
    // Each character goes to the front of the queue, so they are posted last to first: for "ab", b
    // goes in before a, and a is read first.
    for (auto it = characters.rbegin(); it != characters.rend(); ++it)
    {
        win32::PostMessageToFront(msg.hwnd, charMessage, static_cast<WPARAM>(*it), msg.lParam);
    }
    return TRUE;
}
} // namespace

namespace win32
{
bool InitHostVideo()
{
    std::lock_guard<std::mutex> lock(H().mutex);
    Hub& hub = H();
    // The work is done once, whether it succeeds or fails; later calls only report the result. The
    // hints have to be set before SDL starts its video.
    if (hub.video == VideoState::Unknown)
    {
        // The message queue handles SIGINT and SIGTERM itself (WM_QUIT).
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        // Window surfaces (the dialogs' software drawing, the intro's still pictures) are plain
        // memory: SDL must not back them with a GL renderer of its own, whose context would
        // come and go on the thread beside the Direct3D layer's.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
        {
            hub.video = VideoState::Available;
            const char* driver = SDL_GetCurrentVideoDriver();
            hub.headless = !driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
            // Without this SDL sends no text events, and keys would bring no typed characters.
            SDL_StartTextInput();
            if (!hub.headless)
            {
                SetMessageBoxPresenter(&ShowSdlMessageBox);
            }
        }
        else
        {
            hub.video = VideoState::None;
            hub.headless = true;
            // Without video SDL's event queue is still needed, for instance for game controllers.
            SDL_InitSubSystem(SDL_INIT_EVENTS);
        }
        // Installed after a failure too, so timers and keys from PostKeyInput work without video.
        SetEventPump(&PumpHostEvents);
        SetMessageTranslator(&TranslateKeyMessage);
    }
    return hub.video == VideoState::Available;
}

// Only reports; before InitHostVideo has run the answer is false.
bool HostVideoAvailable()
{
    std::lock_guard<std::mutex> lock(H().mutex);
    return H().video == VideoState::Available;
}

bool HostIsHeadless()
{
    std::lock_guard<std::mutex> lock(H().mutex);
    return H().headless;
}

bool InitHostGameControllers()
{
    // Called before the lock is taken, because InitHostVideo locks the same mutex.
    InitHostVideo();
    std::lock_guard<std::mutex> lock(H().mutex);
    // A failed start leaves the flag false, so the next call tries again, unlike the video start.
    if (!H().controllers)
    {
        H().controllers = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    }
    return H().controllers;
}

// The context must stay valid until the sink is removed. Duplicates are not filtered: a pair added
// twice is called twice per event.
void AddHostEventSink(HostEventSink sink, void* context)
{
    std::lock_guard<std::mutex> lock(H().mutex);
    H().sinks.push_back({sink, context});
}

// Removes the first entry where both function and context match, so each add needs its own remove.
// An unknown pair is ignored.
void RemoveHostEventSink(HostEventSink sink, void* context)
{
    std::lock_guard<std::mutex> lock(H().mutex);
    auto& sinks = H().sinks;
    for (auto it = sinks.begin(); it != sinks.end(); ++it)
    {
        if (it->sink == sink && it->context == context)
        {
            sinks.erase(it);
            return;
        }
    }
}

void TranslateHostEvent(const SDL_Event& event)
{
    switch (event.type)
    {
    case SDL_KEYDOWN:
        PostKey(event.key, true);
        // Returns at once so that the reset at the end of the function does not clear the flag
        // before the text event arrives.
        H().lastEventWasKeyDown = true;
        return;
    case SDL_KEYUP:
        PostKey(event.key, false);
        break;
    case SDL_TEXTINPUT:
    {
        const std::wstring units = Utf8ToUtf16Units(event.text.text);
        {
            std::lock_guard<std::mutex> lock(H().mutex);
            auto& pending = H().pendingKeys;
            // Text right after a key press is that key's character (TranslateMessage posts it).
            if (H().lastEventWasKeyDown && !pending.empty())
            {
                // The flag stays set, so a further text event directly after this one is added to
                // the same key.
                pending.back().text += units;
                return;
            }
        }
        // Text that follows no key press, as from an input method, is posted directly as
        // characters.
        HWND top = TopWindow(event.text.windowID);
        if (HWND window = IsWindowEnabled(top) ? win32::KeyboardTarget(top) : nullptr)
        {
            for (wchar_t unit : units)
            {
                PostMessageW(window, WM_CHAR, static_cast<WPARAM>(unit), 1);
            }
        }
        break;
    }
    case SDL_MOUSEMOTION:
        if (HWND window = TopWindow(event.motion.windowID))
        {
            H().mouseX = event.motion.x;
            H().mouseY = event.motion.y;
            win32::PostMouseInput(window, WM_MOUSEMOVE, event.motion.x, event.motion.y,
                                  MouseKeyFlags(event.motion.state));
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
        PostButton(event.button, true);
        break;
    case SDL_MOUSEBUTTONUP:
        PostButton(event.button, false);
        break;
    case SDL_MOUSEWHEEL:
        if (HWND window = TopWindow(event.wheel.windowID))
        {
            // SDL's flipped direction reverses the sign, so it is turned back. Two steps give 240
            // in the high word with a WHEEL_DELTA of 120; a purely sideways scroll has no steps
            // here and posts nothing.
            int steps = event.wheel.y;
            if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
            {
                steps = -steps;
            }
            if (steps != 0)
            {
                win32::PostMouseInput(window, WM_MOUSEWHEEL, H().mouseX, H().mouseY,
                                      MAKEWPARAM(static_cast<int>(MouseKeyFlags(SDL_GetMouseState(nullptr, nullptr))),
                                                 steps * WHEEL_DELTA));
            }
        }
        break;
    case SDL_WINDOWEVENT:
        PostWindowEvent(event.window);
        break;
    default:
        break;
    }
    H().lastEventWasKeyDown = false;
}

// Empties SDL's queue, then runs the timers, the cursor and the painted windows. Those last three
// run even if SDL was never started.
void PumpHostEvents()
{
    bool sdlActive = false;
    {
        std::lock_guard<std::mutex> lock(H().mutex);
        sdlActive = H().video != VideoState::Unknown;
    }
    if (sdlActive)
    {
        SDL_Event event;
        while (SDL_PollEvent(&event))
        {
            TranslateHostEvent(event);
            if (ForPaintedWindow(event))
            {
                continue;
            }
            // The list is copied so that a sink can add or remove sinks while it is called,
            // without a deadlock or a broken loop.
            std::vector<Sink> sinks;
            {
                std::lock_guard<std::mutex> lock(H().mutex);
                sinks = H().sinks;
            }
            for (const Sink& sink : sinks)
            {
                sink.sink(event, sink.context);
            }
        }
    }
    PostDueTimers();
    AnimateHostCursor();
    win32::PaintPaintedWindows();
}

// Feeds a key without SDL, straight to the given window with no search for a keyboard target. The
// text comes with the call because no SDL text event will follow; Alt is stored as a modifier so
// that TranslateKeyMessage treats the key like a real one.
void PostKeyInput(HWND window, int virtualKey, bool down, bool alt, const std::wstring& text)
{
    if (!IsWindow(window) || virtualKey <= 0)
    {
        return;
    }
    const bool system = virtualKey == 0x79 || virtualKey == VK_MENU || alt;
    const LPARAM lParam = KeyMessageLParam(0, alt && system, false, !down);
    if (down)
    {
        std::lock_guard<std::mutex> lock(H().mutex);
        auto& pending = H().pendingKeys;
        pending.push_back({window, virtualKey, lParam, static_cast<Uint16>(alt ? KMOD_LALT : 0), system, text});
        if (pending.size() > 64)
        {
            pending.pop_front();
        }
    }
    PostMessageW(window, down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP),
                 static_cast<WPARAM>(virtualKey), lParam);
}
} // namespace win32
