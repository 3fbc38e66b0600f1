// Activation, keyboard focus, mouse capture and the cursor.
#include "platform/win32/CursorApi.h"
#include "platform/win32/HostEvents.h"
#include "platform/win32/WindowApi.h"
#include "platform/win32/WindowLayer.h"

#include <SDL.h>

namespace
{
using win32::detail::Alive;
using win32::detail::L;
using Lock = std::lock_guard<std::recursive_mutex>;

// Walks all windows instead of just the focused one, so a grab left on a window that has lost the
// focus, or from a clip since lifted, is released too.
void ApplyClip()
{
    Lock lock(L().mutex);
    auto& layer = L();
    for (HWND window : layer.windows)
    {
        if (window->sdlWindow)
        {
            SDL_SetWindowGrab(window->sdlWindow, layer.clipped && window == layer.focus ? SDL_TRUE : SDL_FALSE);
        }
    }
}
} // namespace

namespace win32
{
// A focused child that has died or been disabled is passed over and the keys go to the top-level
// window. GetFocus makes no such check for disabled children.
HWND KeyboardTarget(HWND topLevel)
{
    Lock lock(L().mutex);
    if (!Alive(topLevel))
    {
        return nullptr;
    }
    HWND focus = topLevel->focus;
    return Alive(focus) && focus->enabled ? focus : topLevel;
}
} // namespace win32

HWND GetForegroundWindow()
{
    Lock lock(L().mutex);
    return L().focus;
}

// A child window stands for its top-level window here, since only that one can be raised.
BOOL SetForegroundWindow(HWND window)
{
    window = win32::RootWindow(window);
    if (!IsWindow(window))
    {
        return FALSE;
    }
    if (SDL_Window* sdl = win32::GetSdlWindow(window))
    {
        SDL_RaiseWindow(sdl);
    }
    // Without real host windows there is no focus change to wait for, so it is recorded at once.
    if (win32::HostIsHeadless())
    {
        win32::NoteFocus(window, true);
    }
    return TRUE;
}

HWND GetActiveWindow()
{
    return GetForegroundWindow();
}

HWND GetFocus()
{
    Lock lock(L().mutex);
    HWND root = L().focus;
    if (!Alive(root))
    {
        return nullptr;
    }
    return Alive(root->focus) ? root->focus : root;
}

// Each path returns the focus as it was on entry, even when nothing changes.
HWND SetFocus(HWND window)
{
    const HWND previous = GetFocus();
    if (!window)
    {
        // No window gets the keys: the foreground window's focused child loses the focus.
        HWND old = nullptr;
        {
            Lock lock(L().mutex);
            if (Alive(L().focus))
            {
                // Cleared before WM_KILLFOCUS goes out, so a handler that calls GetFocus already
                // gets the top-level window. The message is sent after the lock is released,
                // because it runs a window procedure.
                old = L().focus->focus;
                L().focus->focus = nullptr;
            }
        }
        if (IsWindow(old))
        {
            SendMessageW(old, WM_KILLFOCUS, 0, 0);
        }
        return previous;
    }
    const HWND root = win32::RootWindow(window);
    if (!IsWindow(window) || !root)
    {
        return previous;
    }
    // A top-level window is activated instead; the child remembered in its focus field stays as it
    // is.
    if (root == window)
    {
        SetForegroundWindow(window);
        return previous;
    }
    HWND old = nullptr;
    {
        Lock lock(L().mutex);
        old = root->focus;
        // Focusing the same child again sends no messages.
        if (old == window)
        {
            return previous;
        }
        root->focus = window;
    }
    if (IsWindow(old))
    {
        SendMessageW(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
    }
    {
        Lock lock(L().mutex);
        // The WM_KILLFOCUS handler may have destroyed the new window or called SetFocus itself; a
        // WM_SETFOCUS now would reach a window without the focus.
        if (!Alive(window) || root->focus != window)
        {
            return previous; // the old focus window moved the focus on
        }
    }
    SendMessageW(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    win32::NoteVisualChange(root);
    return previous;
}

BOOL ClipCursor(const RECT* rect)
{
    {
        Lock lock(L().mutex);
        // A null rectangle lifts the clip; the old rectangle stays stored, but GetClipCursor
        // ignores it while this flag is false.
        L().clipped = rect != nullptr;
        if (rect)
        {
            L().clip = *rect;
        }
    }
    ApplyClip();
    return TRUE;
}

BOOL GetClipCursor(RECT* rect)
{
    if (!rect)
    {
        return FALSE;
    }
    Lock lock(L().mutex);
    if (L().clipped)
    {
        *rect = L().clip;
    }
    else
    {
        *rect = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    }
    return TRUE;
}

HWND SetCapture(HWND window)
{
    HWND previous = nullptr;
    {
        Lock lock(L().mutex);
        previous = L().capture;
        // A null or dead handle ends the capture.
        L().capture = Alive(window) ? window : nullptr;
        if (win32::HostVideoAvailable())
        {
            SDL_CaptureMouse(L().capture ? SDL_TRUE : SDL_FALSE);
        }
    }
    // Taking the capture again for the same window sends no message.
    if (previous && previous != window && IsWindow(previous))
    {
        SendMessageW(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(window));
    }
    return previous;
}

BOOL ReleaseCapture()
{
    HWND previous = nullptr;
    {
        Lock lock(L().mutex);
        previous = L().capture;
        // Cleared before the message, so a handler that calls ReleaseCapture again finds no holder
        // and does not notify twice.
        L().capture = nullptr;
        if (win32::HostVideoAvailable())
        {
            SDL_CaptureMouse(SDL_FALSE);
        }
    }
    if (IsWindow(previous))
    {
        SendMessageW(previous, WM_CAPTURECHANGED, 0, 0);
    }
    return TRUE;
}

HWND GetCapture()
{
    Lock lock(L().mutex);
    return L().capture;
}

BOOL GetCursorPos(POINT* point)
{
    if (!point)
    {
        return FALSE;
    }
    // Without a video driver the position reads as 0, 0 and the call still succeeds.
    int x = 0, y = 0;
    if (win32::HostVideoAvailable())
    {
        SDL_GetGlobalMouseState(&x, &y);
    }
    point->x = x;
    point->y = y;
    return TRUE;
}

BOOL SetCursorPos(int x, int y)
{
    if (win32::HostVideoAvailable())
    {
        SDL_WarpMouseGlobal(x, y);
    }
    return TRUE;
}

BOOL ScreenToClient(HWND window, POINT* point)
{
    if (!IsWindow(window) || !point)
    {
        return FALSE;
    }
    // With the client origin at 100, 50, the screen point 130, 70 becomes 30, 20.
    const POINT origin = win32::ClientOrigin(window);
    point->x -= origin.x;
    point->y -= origin.y;
    return TRUE;
}

BOOL ClientToScreen(HWND window, POINT* point)
{
    if (!IsWindow(window) || !point)
    {
        return FALSE;
    }
    const POINT origin = win32::ClientOrigin(window);
    point->x += origin.x;
    point->y += origin.y;
    return TRUE;
}

int ShowCursor(BOOL show)
{
    int counter = 0;
    {
        Lock lock(L().mutex);
        // The counter starts at 0 and calls nest: two hides give -1 and -2, and two shows are
        // needed to get back to 0.
        counter = show ? ++L().cursorCounter : --L().cursorCounter;
    }
    win32::ApplyHostCursorVisibility(counter);
    return counter;
}

short GetKeyState(int virtualKey)
{
    if (!win32::HostVideoAvailable())
    {
        return 0;
    }
    const SDL_Keymod modifiers = SDL_GetModState();
    bool down = false;
    switch (virtualKey)
    {
    case VK_SHIFT:
        down = (modifiers & KMOD_SHIFT) != 0;
        break;
    case VK_CONTROL:
        down = (modifiers & KMOD_CTRL) != 0;
        break;
    case VK_MENU:
        down = (modifiers & KMOD_ALT) != 0;
        break;
    default:
        break;
    }
    // -32768 sets just the high bit of the short, so the result is negative while the key is down.
    // Keys other than the three above read as up.
    return down ? static_cast<short>(-32768) : 0;
}
