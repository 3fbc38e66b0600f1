/*
 * Shared helpers for the control windows: finding a window's state, telling its parent about
 * events, and reading client size, modifier keys and clipboard. ControlDefault answers the font
 * and enable messages from the state StateOf finds and passes the rest to DefWindowProcW.
 * Clipboard text crosses to SDL as UTF-8; without host video, reads give an empty string and
 * writes do nothing.
 */
#include "platform/dialogs/ControlState.h"

#include "platform/win32/HostEvents.h"
#include "platform/win32/TextEncoding.h"

#include <SDL.h>

namespace dialogs
{
ControlState* StateOf(HWND window)
{
    // The cast yields null when the window's extension is missing or of another type, so callers
    // must test the result.
    return dynamic_cast<ControlState*>(win32::GetWindowExtension(window));
}

void NotifyParent(HWND control, WORD code)
{
    HWND parent = GetParent(control);
    if (!parent)
    {
        return;
    }
    SendMessageW(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code), reinterpret_cast<LPARAM>(control));
}

LRESULT ControlDefault(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    ControlState* state = StateOf(window);
    switch (message)
    {
    case WM_SETFONT:
        if (state)
        {
            state->font = reinterpret_cast<HFONT>(wParam);
        }
        if (lParam)
        {
            win32::NoteVisualChange(window);
        }
        return 0;
    case WM_GETFONT:
        return state ? reinterpret_cast<LRESULT>(state->font) : 0;
    case WM_ENABLE:
        win32::NoteVisualChange(window);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

void ClientSize(HWND window, int& width, int& height)
{
    RECT client{};
    GetClientRect(window, &client);
    width = client.right;
    height = client.bottom;
}

bool ShiftDown()
{
    return GetKeyState(VK_SHIFT) < 0;
}

bool CtrlDown()
{
    return GetKeyState(VK_CONTROL) < 0;
}

std::wstring ClipboardText()
{
    if (!win32::HostVideoAvailable() || !SDL_HasClipboardText())
    {
        return {};
    }
    char* text = SDL_GetClipboardText();
    std::wstring result = text ? win32::Utf8ToWide(text) : std::wstring();
    // SDL hands over ownership of the buffer; SDL_free accepts null as well.
    SDL_free(text);
    return result;
}

void SetClipboard(const std::wstring& text)
{
    if (win32::HostVideoAvailable())
    {
        SDL_SetClipboardText(win32::WideToUtf8(text).c_str());
    }
}
} // namespace dialogs
