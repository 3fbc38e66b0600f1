#pragma once
// The object behind a window handle, shared by the window calls, the event hub and the layers
// that build windows of their own on this model (the dialogs and their controls).
#include "platform/win32/WindowApi.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_Window;

namespace win32
{
// What a layer above keeps with a window (a control's items, a dialog's procedure). It is
// freed with the window object, after the outermost procedure call to the window has returned.
class WindowExtension
{
public:
    virtual ~WindowExtension() = default;
};
} // namespace win32

struct HWND__
{
    std::wstring className;
    std::wstring title;
    DWORD style = 0;
    DWORD exStyle = 0;
    int x = 0; // outer rectangle: screen pixels for top-level windows, the parent's client
    int y = 0; // pixels for child windows
    int width = 0;
    int height = 0;
    HWND parent = nullptr;      // the parent of a child window, the owner of a top-level one
    std::vector<HWND> children; // child windows in Z order, the first on top (creation order)
    WNDPROC procedure = nullptr;
    HINSTANCE instance = nullptr;
    LONG_PTR id = 0; // child windows: the control id
    LONG_PTR userData = 0;
    std::vector<LONG_PTR> extra; // the class's extra window bytes, in pointer-sized slots
    SDL_Window* sdlWindow = nullptr;
    bool visible = false;
    bool minimized = false;
    bool enabled = true;
    bool destroying = false;
    bool destroyed = false;
    // Drawn by the dialog layer in software: top-level ones get a plain host window (no GL) and
    // every one keeps a canvas for its device contexts.
    bool painted = false;
    bool paintPending = false;
    HWND focus = nullptr;              // top-level windows: the child that has the keyboard focus in them
    int dispatchDepth = 0;             // procedure calls in progress on this window
    std::uint32_t visualSerial = 0;    // top-level windows: counts the changes a painter must show
    std::vector<std::uint32_t> canvas; // B, G, R, A, top row first; what device contexts drew
    int canvasWidth = 0;
    int canvasHeight = 0;
    std::uint32_t canvasSerial = 0;
    std::unique_ptr<win32::WindowExtension> extension;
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

bool ClassExists(const wchar_t* className);
// Windows of this class are painted by the dialog layer (see HWND__::painted).
void SetClassPainted(const wchar_t* className);
// A window that exists: alive, or destroyed while a procedure call to it is still running.
bool WindowExists(HWND window);
// The top-level window a window belongs to (itself for a top-level one).
HWND RootWindow(HWND window);
// Whether the window and all its ancestors are visible.
bool IsShownOnScreen(HWND window);
// Screen position of a window's client area origin.
POINT ClientOrigin(HWND window);
// Counts a change that the painter of the window's top-level window must show.
void NoteVisualChange(HWND window);
// Attaches what a layer above keeps with a window (replacing what was there).
void SetWindowExtension(HWND window, std::unique_ptr<WindowExtension> extension);
WindowExtension* GetWindowExtension(HWND window);
// The alive top-level windows of painted classes, in creation order.
std::vector<HWND> PaintedTopLevelWindows();
// The window's canvas, sized to its client area (kept content where the sizes overlap).
std::uint32_t* WindowCanvas(HWND window, int& width, int& height);

// Calls a window procedure on a window as a dispatch to it: the window object stays until the
// outermost such call has returned, even when the procedure destroys the window.
LRESULT CallProcedure(HWND window, WNDPROC procedure, UINT message, WPARAM wParam, LPARAM lParam);

// Mouse input at a point of a top-level window's client area: posted to the window that holds
// the mouse capture, else to the deepest shown, enabled child under the point that does not
// answer HTTRANSPARENT, with the point made relative to that window's client area. A press
// marked as a double click becomes the double-click message for classes with CS_DBLCLKS.
// WM_MOUSEWHEEL keeps its wParam and gets the point in screen coordinates. Answers the window
// that got the message, null when the input was dropped (disabled or unknown window).
HWND PostMouseInput(HWND topLevel, UINT message, int x, int y, WPARAM wParam, bool doubleClick = false);
// Key input for a window: WM_KEYDOWN (WM_SYSKEYDOWN with Alt) or the key-up twin, with the
// characters the key types for TranslateMessage.
void PostKeyInput(HWND window, int virtualKey, bool down, bool alt, const std::wstring& text);
// The window that key input for a top-level window goes to: its focused child, else itself.
HWND KeyboardTarget(HWND topLevel);
} // namespace win32
