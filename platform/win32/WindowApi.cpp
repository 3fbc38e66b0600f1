#include "platform/win32/WindowApi.h"

#include "platform/win32/HostEvents.h"
#include "platform/win32/ImageObjects.h"
#include "platform/win32/TextEncoding.h"
#include "platform/win32/Timing.h"
#include "platform/win32/WindowObject.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <mutex>
#include <vector>

namespace
{
struct ClassRecord
{
    WNDCLASSW info{};
    std::wstring name;
};

struct TimerRecord
{
    HWND window;
    UINT_PTR id;
    UINT interval;
    DWORD due;
};

struct Layer
{
    std::recursive_mutex mutex;
    std::vector<ClassRecord> classes;
    std::vector<HWND> windows;
    std::vector<TimerRecord> timers;
    HWND focus = nullptr;
    HWND capture = nullptr;
    bool clipped = false;
    RECT clip{};
    int cursorCounter = 0;
};

Layer& L()
{
    static Layer layer;
    return layer;
}

HBRUSH__* StockBrushes()
{
    static HBRUSH__ brushes[8];
    for (int i = 0; i < 8; ++i)
    {
        brushes[i].stockIndex = i;
    }
    return brushes;
}

bool SameClassName(const std::wstring& a, const std::wstring& b)
{
    if (a.size() != b.size())
    {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        wchar_t x = a[i] >= L'a' && a[i] <= L'z' ? a[i] - 32 : a[i];
        wchar_t y = b[i] >= L'a' && b[i] <= L'z' ? b[i] - 32 : b[i];
        if (x != y)
        {
            return false;
        }
    }
    return true;
}

ClassRecord* FindClass(const std::wstring& name)
{
    for (ClassRecord& record : L().classes)
    {
        if (SameClassName(record.name, name))
        {
            return &record;
        }
    }
    return nullptr;
}

bool Alive(HWND window)
{
    if (!window)
    {
        return false;
    }
    const auto& windows = L().windows;
    return std::find(windows.begin(), windows.end(), window) != windows.end() && !window->destroyed;
}

void PlaceSdlWindow(HWND window)
{
    if (!window->sdlWindow)
    {
        return;
    }
    int left = 0, top = 0, right = 0, bottom = 0;
    win32::FrameInsets(window->style, left, top, right, bottom);
    const int clientWidth = std::max(1, window->width - left - right);
    const int clientHeight = std::max(1, window->height - top - bottom);
    SDL_SetWindowSize(window->sdlWindow, clientWidth, clientHeight);
    SDL_SetWindowPosition(window->sdlWindow, window->x + left, window->y + top);
}

void ApplyClip()
{
    Layer& layer = L();
    for (HWND window : layer.windows)
    {
        if (window->sdlWindow)
        {
            SDL_SetWindowGrab(window->sdlWindow, layer.clipped && window == layer.focus ? SDL_TRUE : SDL_FALSE);
        }
    }
}

void ApplyClassIcon(const ClassRecord& record)
{
    HICON icon = record.info.hIcon;
    if (!icon || IS_INTRESOURCE(reinterpret_cast<const wchar_t*>(icon)) || icon->pixels.empty())
    {
        return;
    }
    for (HWND window : L().windows)
    {
        if (!window->sdlWindow || !SameClassName(window->className, record.name))
        {
            continue;
        }
        if (SDL_Surface* surface =
                SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(icon->pixels.data()), icon->width,
                                                   icon->height, 32, icon->width * 4, SDL_PIXELFORMAT_ARGB8888))
        {
            SDL_SetWindowIcon(window->sdlWindow, surface);
            SDL_FreeSurface(surface);
        }
    }
}

void ScreenSize(int& width, int& height)
{
    width = 1920;
    height = 1080;
    if (win32::HostVideoAvailable() && !win32::HostIsHeadless())
    {
        SDL_DisplayMode mode;
        if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0)
        {
            width = mode.w;
            height = mode.h;
        }
    }
}
} // namespace

namespace win32
{
void FrameInsets(DWORD style, int& left, int& top, int& right, int& bottom)
{
    left = top = right = bottom = 0;
    if (style & WS_POPUP && !(style & WS_CAPTION))
    {
        return;
    }
    if ((style & WS_CAPTION) == WS_CAPTION || style & WS_DLGFRAME)
    {
        const int frame = GetSystemMetrics(style & WS_THICKFRAME ? 32 : SM_CXFIXEDFRAME);
        left = right = bottom = frame;
        top = frame;
    }
    else if (style & WS_BORDER)
    {
        left = right = top = bottom = 1;
    }
    if ((style & WS_CAPTION) == WS_CAPTION)
    {
        top += GetSystemMetrics(SM_CYCAPTION);
    }
}

SDL_Window* GetSdlWindow(HWND window)
{
    std::lock_guard<std::recursive_mutex> lock(L().mutex);
    return Alive(window) ? window->sdlWindow : nullptr;
}

HWND WindowFromSdlId(std::uint32_t windowId)
{
    std::lock_guard<std::recursive_mutex> lock(L().mutex);
    for (HWND window : L().windows)
    {
        if (window->sdlWindow && SDL_GetWindowID(window->sdlWindow) == windowId)
        {
            return window;
        }
    }
    return nullptr;
}

UINT GetWindowClassStyle(HWND window)
{
    std::lock_guard<std::recursive_mutex> lock(L().mutex);
    if (!Alive(window))
    {
        return 0;
    }
    ClassRecord* record = FindClass(window->className);
    return record ? record->info.style : 0;
}

void NoteFocus(HWND window, bool gained)
{
    std::lock_guard<std::recursive_mutex> lock(L().mutex);
    if (gained)
    {
        L().focus = window;
    }
    else if (L().focus == window)
    {
        L().focus = nullptr;
    }
}

void PostDueTimers()
{
    std::vector<std::pair<HWND, UINT_PTR>> due;
    {
        std::lock_guard<std::recursive_mutex> lock(L().mutex);
        const DWORD now = timeGetTime();
        for (TimerRecord& timer : L().timers)
        {
            if (static_cast<std::int32_t>(now - timer.due) >= 0)
            {
                due.emplace_back(timer.window, timer.id);
                timer.due = now + timer.interval;
            }
        }
    }
    // A timer is rescheduled when it fires, so a program that pumps late finds one WM_TIMER
    // per elapsed interval at most, never a backlog built while it waited.
    for (const auto& [window, id] : due)
    {
        PostMessageW(window, WM_TIMER, id, 0);
    }
}

void ResetWindowLayer()
{
    std::vector<HWND> windows;
    {
        std::lock_guard<std::recursive_mutex> lock(L().mutex);
        windows = L().windows;
    }
    for (HWND window : windows)
    {
        DestroyWindow(window);
    }
    std::lock_guard<std::recursive_mutex> lock(L().mutex);
    for (HWND window : L().windows)
    {
        delete window;
    }
    L().windows.clear();
    L().classes.clear();
    L().timers.clear();
    L().focus = nullptr;
    L().capture = nullptr;
    L().clipped = false;
    L().cursorCounter = 0;
}
} // namespace win32

ATOM RegisterClassW(const WNDCLASSW* windowClass)
{
    if (!windowClass || !windowClass->lpszClassName || IS_INTRESOURCE(windowClass->lpszClassName))
    {
        SetLastError(87); // ERROR_INVALID_PARAMETER
        return 0;
    }
    std::lock_guard<std::recursive_mutex> lock(L().mutex);
    if (FindClass(windowClass->lpszClassName))
    {
        SetLastError(1410); // ERROR_CLASS_ALREADY_EXISTS
        return 0;
    }
    ClassRecord record;
    record.info = *windowClass;
    record.name = windowClass->lpszClassName;
    record.info.lpszClassName = nullptr;
    record.info.lpszMenuName = nullptr;
    L().classes.push_back(record);
    return static_cast<ATOM>(0xC000 + L().classes.size());
}

BOOL UnregisterClassW(const wchar_t* className, HINSTANCE)
{
    if (!className)
    {
        return FALSE;
    }
    std::lock_guard<std::recursive_mutex> lock(L().mutex);
    auto& classes = L().classes;
    for (auto it = classes.begin(); it != classes.end(); ++it)
    {
        if (SameClassName(it->name, className))
        {
            classes.erase(it);
            return TRUE;
        }
    }
    return FALSE;
}

HWND CreateWindowExW(DWORD exStyle, const wchar_t* className, const wchar_t* title, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU, HINSTANCE, void*)
{
    if (!className)
    {
        return nullptr;
    }
    auto* window = new HWND__;
    {
        std::lock_guard<std::recursive_mutex> lock(L().mutex);
        ClassRecord* record = FindClass(className);
        if (!record)
        {
            delete window;
            SetLastError(1407); // ERROR_CANNOT_FIND_WND_CLASS
            return nullptr;
        }
        window->className = record->name;
        window->procedure = record->info.lpfnWndProc;
    }
    window->title = title ? title : L"";
    window->style = style;
    window->exStyle = exStyle;
    window->x = x == CW_USEDEFAULT ? 0 : x;
    window->y = y == CW_USEDEFAULT ? 0 : y;
    window->width = width == CW_USEDEFAULT ? 1024 : width;
    window->height = height == CW_USEDEFAULT ? 768 : height;
    window->parent = parent;

    if (!(style & WS_CHILD) && win32::InitHostVideo())
    {
        int left = 0, top = 0, right = 0, bottom = 0;
        win32::FrameInsets(style, left, top, right, bottom);
        Uint32 flags = SDL_WINDOW_HIDDEN;
        if ((style & WS_POPUP) && !(style & WS_CAPTION))
        {
            flags |= SDL_WINDOW_BORDERLESS;
        }
        if (exStyle & WS_EX_TOPMOST)
        {
            flags |= SDL_WINDOW_ALWAYS_ON_TOP;
        }
        const std::string utf8Title = win32::WideToUtf8(window->title);
        const int clientWidth = std::max(1, window->width - left - right);
        const int clientHeight = std::max(1, window->height - top - bottom);
        // The Direct3D layer needs a GL-capable window; fall back to a plain one where the
        // driver has no GL.
        window->sdlWindow = SDL_CreateWindow(utf8Title.c_str(), window->x + left, window->y + top, clientWidth,
                                             clientHeight, flags | SDL_WINDOW_OPENGL);
        if (!window->sdlWindow)
        {
            window->sdlWindow = SDL_CreateWindow(utf8Title.c_str(), window->x + left, window->y + top, clientWidth,
                                                 clientHeight, flags);
        }
    }
    {
        std::lock_guard<std::recursive_mutex> lock(L().mutex);
        L().windows.push_back(window);
    }
    win32::RegisterWindowProcedure(window, window->procedure);
    if (window->procedure)
    {
        window->procedure(window, WM_CREATE, 0, 0);
    }
    if (style & WS_VISIBLE)
    {
        ShowWindow(window, SW_SHOW);
    }
    return window;
}

BOOL DestroyWindow(HWND window)
{
    {
        std::lock_guard<std::recursive_mutex> lock(L().mutex);
        if (!Alive(window))
        {
            return FALSE;
        }
    }
    if (window->procedure)
    {
        window->procedure(window, WM_DESTROY, 0, 0);
    }
    std::lock_guard<std::recursive_mutex> lock(L().mutex);
    window->destroyed = true;
    window->visible = false;
    win32::UnregisterWindowProcedure(window);
    auto& timers = L().timers;
    timers.erase(
        std::remove_if(timers.begin(), timers.end(), [window](const TimerRecord& t) { return t.window == window; }),
        timers.end());
    if (window->sdlWindow)
    {
        SDL_DestroyWindow(window->sdlWindow);
        window->sdlWindow = nullptr;
    }
    if (L().focus == window)
    {
        L().focus = nullptr;
    }
    if (L().capture == window)
    {
        L().capture = nullptr;
    }
    // The object stays allocated (handles may still be compared), but no call accepts it.
    return TRUE;
}

BOOL IsWindow(HWND window)
{
    std::lock_guard<std::recursive_mutex> lock(L().mutex);
    return Alive(window) ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND window)
{
    std::lock_guard<std::recursive_mutex> lock(L().mutex);
    return Alive(window) && window->visible ? TRUE : FALSE;
}

BOOL IsIconic(HWND window)
{
    std::lock_guard<std::recursive_mutex> lock(L().mutex);
    return Alive(window) && window->minimized ? TRUE : FALSE;
}

BOOL ShowWindow(HWND window, int command)
{
    bool wasVisible = false;
    bool gainFocus = false;
    {
        std::lock_guard<std::recursive_mutex> lock(L().mutex);
        if (!Alive(window))
        {
            return FALSE;
        }
        wasVisible = window->visible;
        switch (command)
        {
        case SW_HIDE:
            window->visible = false;
            if (window->sdlWindow)
            {
                SDL_HideWindow(window->sdlWindow);
            }
            break;
        case SW_MINIMIZE:
        case SW_SHOWMINIMIZED:
            window->visible = true;
            window->minimized = true;
            if (window->sdlWindow)
            {
                SDL_MinimizeWindow(window->sdlWindow);
            }
            break;
        default:
            window->visible = true;
            window->minimized = false;
            if (window->sdlWindow)
            {
                SDL_ShowWindow(window->sdlWindow);
                if (command == SW_RESTORE)
                {
                    SDL_RestoreWindow(window->sdlWindow);
                }
            }
            // Without real windows the shown main window is the focused one.
            gainFocus = !(window->style & WS_CHILD) && win32::HostIsHeadless() && L().focus != window;
            break;
        }
    }
    if (gainFocus)
    {
        win32::NoteFocus(window, true);
        PostMessageW(window, WM_ACTIVATE, WA_ACTIVE, 0);
        PostMessageW(window, WM_SETFOCUS, 0, 0);
    }
    return wasVisible ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND window)
{
    if (!IsWindow(window))
    {
        return FALSE;
    }
    SendMessageW(window, WM_PAINT, 0, 0);
    return TRUE;
}

BOOL SetWindowPos(HWND window, HWND, int x, int y, int width, int height, UINT flags)
{
    {
        std::lock_guard<std::recursive_mutex> lock(L().mutex);
        if (!Alive(window))
        {
            return FALSE;
        }
        if (!(flags & SWP_NOMOVE))
        {
            window->x = x;
            window->y = y;
        }
        if (!(flags & SWP_NOSIZE))
        {
            window->width = width;
            window->height = height;
        }
        PlaceSdlWindow(window);
    }
    if (flags & SWP_SHOWWINDOW)
    {
        ShowWindow(window, SW_SHOW);
    }
    if (flags & SWP_HIDEWINDOW)
    {
        ShowWindow(window, SW_HIDE);
    }
    return TRUE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint)
{
    if (!SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER))
    {
        return FALSE;
    }
    if (repaint)
    {
        PostMessageW(window, WM_PAINT, 0, 0);
    }
    return TRUE;
}

BOOL GetWindowRect(HWND window, RECT* rect)
{
    std::lock_guard<std::recursive_mutex> lock(L().mutex);
    if (!Alive(window) || !rect)
    {
        return FALSE;
    }
    *rect = {window->x, window->y, window->x + window->width, window->y + window->height};
    return TRUE;
}

BOOL GetClientRect(HWND window, RECT* rect)
{
    std::lock_guard<std::recursive_mutex> lock(L().mutex);
    if (!Alive(window) || !rect)
    {
        return FALSE;
    }
    int left = 0, top = 0, right = 0, bottom = 0;
    win32::FrameInsets(window->style, left, top, right, bottom);
    *rect = {0, 0, std::max(0, window->width - left - right), std::max(0, window->height - top - bottom)};
    return TRUE;
}

BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL)
{
    if (!rect)
    {
        return FALSE;
    }
    int left = 0, top = 0, right = 0, bottom = 0;
    win32::FrameInsets(style, left, top, right, bottom);
    rect->left -= left;
    rect->top -= top;
    rect->right += right;
    rect->bottom += bottom;
    return TRUE;
}

BOOL SetWindowTextW(HWND window, const wchar_t* text)
{
    std::lock_guard<std::recursive_mutex> lock(L().mutex);
    if (!Alive(window))
    {
        return FALSE;
    }
    window->title = text ? text : L"";
    if (window->sdlWindow)
    {
        SDL_SetWindowTitle(window->sdlWindow, win32::WideToUtf8(window->title).c_str());
    }
    return TRUE;
}

LRESULT DefWindowProcW(HWND window, UINT message, WPARAM, LPARAM)
{
    switch (message)
    {
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    default:
        return 0;
    }
}

LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    WNDPROC procedure = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(L().mutex);
        if (!Alive(window))
        {
            return 0;
        }
        procedure = window->procedure;
    }
    return procedure ? procedure(window, message, wParam, lParam) : DefWindowProcW(window, message, wParam, lParam);
}

ULONG_PTR SetClassLongW(HWND window, int index, LONG_PTR value)
{
    std::lock_guard<std::recursive_mutex> lock(L().mutex);
    if (!Alive(window))
    {
        return 0;
    }
    ClassRecord* record = FindClass(window->className);
    if (!record)
    {
        return 0;
    }
    ULONG_PTR previous = 0;
    switch (index)
    {
    case GCL_HICON:
        previous = reinterpret_cast<ULONG_PTR>(record->info.hIcon);
        record->info.hIcon = reinterpret_cast<HICON>(value);
        ApplyClassIcon(*record);
        break;
    case GCL_HCURSOR:
        previous = reinterpret_cast<ULONG_PTR>(record->info.hCursor);
        record->info.hCursor = reinterpret_cast<HCURSOR>(value);
        break;
    case GCL_HBRBACKGROUND:
        previous = reinterpret_cast<ULONG_PTR>(record->info.hbrBackground);
        record->info.hbrBackground = reinterpret_cast<HBRUSH>(value);
        break;
    default:
        SetLastError(87);
        return 0;
    }
    SetLastError(0);
    // A class value that was none before answers 0 with no error, as on Windows; callers that
    // test the answer get nonzero for a set value.
    return previous ? previous : static_cast<ULONG_PTR>(value != 0);
}

ULONG_PTR GetClassLongW(HWND window, int index)
{
    std::lock_guard<std::recursive_mutex> lock(L().mutex);
    if (!Alive(window))
    {
        return 0;
    }
    ClassRecord* record = FindClass(window->className);
    if (!record)
    {
        return 0;
    }
    switch (index)
    {
    case GCL_HICON:
        return reinterpret_cast<ULONG_PTR>(record->info.hIcon);
    case GCL_HCURSOR:
        return reinterpret_cast<ULONG_PTR>(record->info.hCursor);
    case GCL_HBRBACKGROUND:
        return reinterpret_cast<ULONG_PTR>(record->info.hbrBackground);
    default:
        return 0;
    }
}

HICON LoadIconW(HINSTANCE, const wchar_t* name)
{
    // The system icons are markers: the host window keeps its own icon for them.
    static HICON__* const kSystemIcon = reinterpret_cast<HICON__*>(static_cast<std::uintptr_t>(32512));
    return name && IS_INTRESOURCE(name) ? kSystemIcon : nullptr;
}

HBRUSH GetStockBrush(int object)
{
    return object >= 0 && object < 8 ? &StockBrushes()[object] : nullptr;
}

int GetSystemMetrics(int index)
{
    int width = 0, height = 0;
    switch (index)
    {
    case SM_CXSCREEN:
        ScreenSize(width, height);
        return width;
    case SM_CYSCREEN:
        ScreenSize(width, height);
        return height;
    case SM_CYCAPTION:
        return 23;
    case SM_CXFIXEDFRAME:
    case SM_CYFIXEDFRAME:
        return 3;
    case 32: // SM_CXFRAME
    case 33:
        return 4;
    case SM_CXSIZE:
        return 36;
    case SM_CYSIZE:
        return 22;
    default:
        return 0;
    }
}

HWND GetForegroundWindow()
{
    std::lock_guard<std::recursive_mutex> lock(L().mutex);
    return L().focus;
}

BOOL SetForegroundWindow(HWND window)
{
    if (!IsWindow(window))
    {
        return FALSE;
    }
    if (SDL_Window* sdl = win32::GetSdlWindow(window))
    {
        SDL_RaiseWindow(sdl);
    }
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
    return GetForegroundWindow();
}

HWND SetFocus(HWND window)
{
    HWND previous = GetFocus();
    if (IsWindow(window))
    {
        SetForegroundWindow(window);
    }
    return previous;
}

BOOL ClipCursor(const RECT* rect)
{
    {
        std::lock_guard<std::recursive_mutex> lock(L().mutex);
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
    std::lock_guard<std::recursive_mutex> lock(L().mutex);
    if (L().clipped)
    {
        *rect = L().clip;
    }
    else
    {
        int width = 0, height = 0;
        ScreenSize(width, height);
        *rect = {0, 0, width, height};
    }
    return TRUE;
}

HWND SetCapture(HWND window)
{
    std::lock_guard<std::recursive_mutex> lock(L().mutex);
    HWND previous = L().capture;
    L().capture = Alive(window) ? window : nullptr;
    if (win32::HostVideoAvailable())
    {
        SDL_CaptureMouse(L().capture ? SDL_TRUE : SDL_FALSE);
    }
    return previous;
}

BOOL ReleaseCapture()
{
    std::lock_guard<std::recursive_mutex> lock(L().mutex);
    L().capture = nullptr;
    if (win32::HostVideoAvailable())
    {
        SDL_CaptureMouse(SDL_FALSE);
    }
    return TRUE;
}

HWND GetCapture()
{
    std::lock_guard<std::recursive_mutex> lock(L().mutex);
    return L().capture;
}

BOOL GetCursorPos(POINT* point)
{
    if (!point)
    {
        return FALSE;
    }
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
    std::lock_guard<std::recursive_mutex> lock(L().mutex);
    if (!Alive(window) || !point)
    {
        return FALSE;
    }
    int left = 0, top = 0, right = 0, bottom = 0;
    win32::FrameInsets(window->style, left, top, right, bottom);
    point->x -= window->x + left;
    point->y -= window->y + top;
    return TRUE;
}

BOOL ClientToScreen(HWND window, POINT* point)
{
    std::lock_guard<std::recursive_mutex> lock(L().mutex);
    if (!Alive(window) || !point)
    {
        return FALSE;
    }
    int left = 0, top = 0, right = 0, bottom = 0;
    win32::FrameInsets(window->style, left, top, right, bottom);
    point->x += window->x + left;
    point->y += window->y + top;
    return TRUE;
}

int ShowCursor(BOOL show)
{
    int counter = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(L().mutex);
        counter = show ? ++L().cursorCounter : --L().cursorCounter;
    }
    if (win32::HostVideoAvailable())
    {
        SDL_ShowCursor(counter >= 0 ? SDL_ENABLE : SDL_DISABLE);
    }
    return counter;
}

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT milliseconds, void*)
{
    std::lock_guard<std::recursive_mutex> lock(L().mutex);
    if (window && !Alive(window))
    {
        return 0;
    }
    const UINT interval = std::max<UINT>(milliseconds, 10);
    for (TimerRecord& timer : L().timers)
    {
        if (timer.window == window && timer.id == id)
        {
            timer.interval = interval;
            timer.due = timeGetTime() + interval;
            return id ? id : 1;
        }
    }
    L().timers.push_back({window, id, interval, timeGetTime() + interval});
    return id ? id : 1;
}

BOOL KillTimer(HWND window, UINT_PTR id)
{
    std::lock_guard<std::recursive_mutex> lock(L().mutex);
    auto& timers = L().timers;
    for (auto it = timers.begin(); it != timers.end(); ++it)
    {
        if (it->window == window && it->id == id)
        {
            timers.erase(it);
            return TRUE;
        }
    }
    return FALSE;
}

BOOL GetMessageW(MSG* msg, HWND window, UINT filterMin, UINT filterMax)
{
    MSG local{};
    MSG* out = msg ? msg : &local;
    for (;;)
    {
        if (PeekMessageW(out, window, filterMin, filterMax, PM_REMOVE))
        {
            return out->message == WM_QUIT ? FALSE : TRUE;
        }
        if (win32::HostVideoAvailable())
        {
            SDL_WaitEventTimeout(nullptr, 5);
        }
        else
        {
            Sleep(2);
        }
    }
}
