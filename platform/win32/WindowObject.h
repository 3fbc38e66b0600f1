#pragma once
// The object behind a window handle, shared by the window calls and the event hub.
#include "platform/win32/WindowApi.h"

#include <string>

struct SDL_Window;

struct HWND__
{
    std::wstring className;
    std::wstring title;
    DWORD style = 0;
    DWORD exStyle = 0;
    int x = 0; // outer rectangle, in screen pixels
    int y = 0;
    int width = 0;
    int height = 0;
    HWND parent = nullptr;
    WNDPROC procedure = nullptr;
    SDL_Window* sdlWindow = nullptr;
    bool visible = false;
    bool minimized = false;
    bool destroyed = false;
};

namespace win32
{
// The main SDL window of a handle (null for windows without one); the Direct3D layer draws
// into it.
SDL_Window* GetSdlWindow(HWND window);
// The handle of an SDL window id, null when none.
HWND WindowFromSdlId(std::uint32_t windowId);
// The class style of a window (CS_DBLCLKS decides double clicks).
UINT GetWindowClassStyle(HWND window);
// Client rectangle offsets of a style: left/top frame and caption.
void FrameInsets(DWORD style, int& left, int& top, int& right, int& bottom);
// Called by the hub when focus changes.
void NoteFocus(HWND window, bool gained);
// Posts WM_TIMER for the timers that are due.
void PostDueTimers();
// Forgets every window, class and timer (tests).
void ResetWindowLayer();
} // namespace win32
