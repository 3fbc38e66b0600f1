/*
 * Implements the Win32 window calls on SDL: window classes, the window tree, sent messages,
 * geometry, timers and the blocking message wait. The shared records sit in the one Layer behind
 * L(), guarded by a recursive mutex that the functions here let go of before they run a window
 * procedure. A class must be registered before CreateWindowExW can use it; top-level windows may
 * then get an SDL window, while children stay plain records. Sent messages pass through
 * CallProcedure, which counts the calls running on a window. Destruction sends WM_DESTROY from
 * parent to child, then retires the windows from child to parent, and an object still in use waits
 * as a zombie until its last call returns.
 */
#include "platform/win32/WindowApi.h"

#include "platform/win32/HostEvents.h"
#include "platform/win32/ImageObjects.h"
#include "platform/win32/TextEncoding.h"
#include "platform/win32/Timing.h"
#include "platform/win32/WindowLayer.h"
#include "platform/win32/WindowLayerHooks.h"

#include <SDL.h>

#include <algorithm>
#include <cwchar>
#include <memory>

namespace win32::detail
{
// Windows still open at exit (a program or test that never destroyed them) are freed with the
// layer. Their host windows are left to SDL, which may have been shut down already and frees
// its own.
Layer::~Layer()
{
    // The set merges live windows and zombies, so a record present in both lists is still deleted
    // once.
    std::unordered_set<HWND> records(windows.begin(), windows.end());
    records.insert(zombies.begin(), zombies.end());
    for (HWND window : records)
    {
        delete window;
    }
}

// The layer is built on the first call, so static objects elsewhere can use it during start-up
// whatever their order of initialization.
Layer& L()
{
    static Layer layer;
    return layer;
}

// The address must be recorded as retired before the memory goes back to the allocator; otherwise
// another thread could receive the same address for a new window first. CreateWindowExW checks new
// objects against this set, so an old handle kept by the program does not come to name a newer
// window.
void FreeWindowObject(HWND window)
{
    {
        std::lock_guard<std::recursive_mutex> lock(L().mutex);
        L().retired.insert(window);
    }
    delete window;
}

// Looks up the pointer value without reading through it, so a handle that was already freed can be
// asked about. The mutex is not taken here: the caller holds it, and the answer is good just as
// long as it does. Zombies do not count as alive.
bool Alive(HWND window)
{
    return window && L().alive.count(window) != 0;
}

// Class names match without regard to ASCII case, so "Button" and "BUTTON" name the same class.
bool SameClassName(const std::wstring& a, const std::wstring& b)
{
    if (a.size() != b.size())
    {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        // Subtracting 32 maps a to z onto A to Z (97 becomes 65); other characters, accented
        // letters included, must match exactly.
        wchar_t x = a[i] >= L'a' && a[i] <= L'z' ? a[i] - 32 : a[i];
        wchar_t y = b[i] >= L'a' && b[i] <= L'z' ? b[i] - 32 : b[i];
        if (x != y)
        {
            return false;
        }
    }
    return true;
}

// The pointer leads into L().classes itself, so use it under the mutex and before a class is added
// or removed.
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

// A child's position is relative to its parent's client area, so each level adds the parent's
// origin and its frame. With a parent at 100,100 that has a caption and a fixed frame (insets 3
// and 26), a child at 10,10 lies at 113,136 on the screen. The caller holds the mutex and has
// checked that the window exists.
POINT WindowOrigin(HWND window)
{
    if (!(window->style & WS_CHILD) || !window->parent)
    {
        return {window->x, window->y};
    }
    const POINT parentOrigin = WindowOrigin(window->parent);
    int left = 0, top = 0, right = 0, bottom = 0;
    win32::FrameInsets(window->parent->style, left, top, right, bottom);
    return {parentOrigin.x + left + window->x, parentOrigin.y + top + window->y};
}
} // namespace win32::detail

namespace
{
using win32::detail::Alive;
using win32::detail::ClassRecord;
using win32::detail::FindClass;
using win32::detail::L;
using win32::detail::SameClassName;
using win32::detail::TimerRecord;

using Lock = std::lock_guard<std::recursive_mutex>;

// The array is static, so an index gives the same address on each call and a brush handle can be
// kept and compared.
HBRUSH__* StockBrushes()
{
    static HBRUSH__ brushes[8];
    for (int i = 0; i < 8; ++i)
    {
        brushes[i].stockIndex = i;
    }
    return brushes;
}

// Win32 sizes and positions include the frame, while SDL's describe the client area, so the insets
// come off the size and are added to the position. A 200 by 100 window at 50,50 with insets 3, 26,
// 3, 3 becomes a 194 by 71 SDL window at 53,76.
void PlaceSdlWindow(HWND window)
{
    if (!window->sdlWindow)
    {
        return;
    }
    int left = 0, top = 0, right = 0, bottom = 0;
    win32::FrameInsets(window->style, left, top, right, bottom);
    // SDL refuses a size of zero or less, so a window smaller than its own frame keeps a client
    // area of one pixel.
    const int clientWidth = std::max(1, window->width - left - right);
    const int clientHeight = std::max(1, window->height - top - bottom);
    SDL_SetWindowSize(window->sdlWindow, clientWidth, clientHeight);
    SDL_SetWindowPosition(window->sdlWindow, window->x + left, window->y + top);
}

void ApplyClassIcon(const ClassRecord& record)
{
    HICON icon = record.info.hIcon;
    // The icons from LoadIconW are small integers cast to a pointer. The IS_INTRESOURCE test must
    // come before the pixels are looked at, because such a marker points to no object.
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
        // The surface borrows the icon's pixels, with rows of width * 4 bytes (128 for a 32 pixel
        // icon). SDL_SetWindowIcon makes its own copy, so the surface can be freed straight away.
        if (SDL_Surface* surface =
                SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(icon->pixels.data()), icon->width,
                                                   icon->height, 32, icon->width * 4, SDL_PIXELFORMAT_ARGB8888))
        {
            SDL_SetWindowIcon(window->sdlWindow, surface);
            SDL_FreeSurface(surface);
        }
    }
}

// Without video, in headless mode or when the display query fails, the answer stays 1920 by 1080,
// so callers get a positive size in each case.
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

// Zombies still answer with their procedure here. Null comes back for a window that is gone, and
// CallProcedure then does nothing, as it checks the window first.
WNDPROC ProcedureOf(HWND window)
{
    Lock lock(L().mutex);
    return win32::WindowExists(window) ? window->procedure : nullptr;
}

// Sends WM_DESTROY to a window and then to its children, parents first.
void SendDestroy(HWND window)
{
    win32::CallProcedure(window, ProcedureOf(window), WM_DESTROY, 0, 0);
    // The list is copied after WM_DESTROY has returned, so children the handler destroyed are
    // already out of it, and handlers run below can change the real list without disturbing the
    // loop.
    std::vector<HWND> children;
    {
        Lock lock(L().mutex);
        children = window->children;
    }
    for (HWND child : children)
    {
        {
            Lock lock(L().mutex);
            // An earlier sibling's handler may have destroyed this child, or a DestroyWindow call
            // further up the stack may be busy with it. Setting the flag here also makes a
            // DestroyWindow on the child from its own WM_DESTROY return FALSE.
            if (!Alive(child) || child->destroying)
            {
                continue;
            }
            child->destroying = true;
        }
        SendDestroy(child);
    }
}

// Children first: WM_NCDESTROY, then the handle dies; the object goes once no call runs on it.
void Retire(HWND window)
{
    // Works on a copy because each child's Retire erases that child from this window's list.
    std::vector<HWND> children;
    {
        Lock lock(L().mutex);
        children = window->children;
    }
    for (HWND child : children)
    {
        bool alive = false;
        {
            Lock lock(L().mutex);
            alive = Alive(child);
        }
        if (alive)
        {
            Retire(child);
        }
    }
    // The message goes out while the handle is still alive, so the procedure can make its last
    // calls on the window; its children have been retired by then.
    win32::CallProcedure(window, ProcedureOf(window), WM_NCDESTROY, 0, 0);
    win32::TellWindowDestroyed(window);
    bool freeNow = false;
    {
        Lock lock(L().mutex);
        auto& layer = L();
        // The mutex was free while the procedure and the hook ran, so the window may have been
        // taken out of the layer meanwhile; its pointer must not be read before this check.
        if (!Alive(window))
        {
            return;
        }
        const HWND root = win32::RootWindow(window);
        // The top-level window remembers which descendant has the focus; the entry is cleared
        // before the descendant's object can be freed.
        if (root && root != window && root->focus == window)
        {
            root->focus = nullptr;
        }
        if (window->parent && (window->style & WS_CHILD))
        {
            auto& siblings = window->parent->children;
            siblings.erase(std::remove(siblings.begin(), siblings.end(), window), siblings.end());
        }
        // DestroyWindow destroys owned windows first, so this catches those that gained this owner
        // later, for instance in a WM_DESTROY handler. Their pointer would otherwise dangle.
        for (HWND other : layer.windows)
        {
            if (other->parent == window && !(other->style & WS_CHILD))
            {
                other->parent = nullptr; // an owned window outlived its owner's destruction
            }
        }
        // The flag is set under the same mutex that guards dispatchDepth. Release in CallProcedure
        // reads both, which settles which of the two sides frees the object.
        window->destroyed = true;
        window->visible = false;
        layer.windows.erase(std::remove(layer.windows.begin(), layer.windows.end(), window), layer.windows.end());
        layer.alive.erase(window);
        layer.paintPending.erase(std::remove(layer.paintPending.begin(), layer.paintPending.end(), window),
                                 layer.paintPending.end());
        // Timers go with their window, so PostDueTimers does not collect a dead handle on a later
        // pass.
        layer.timers.erase(std::remove_if(layer.timers.begin(), layer.timers.end(),
                                          [window](const TimerRecord& t) { return t.window == window; }),
                           layer.timers.end());
        if (window->sdlWindow)
        {
            SDL_DestroyWindow(window->sdlWindow);
            window->sdlWindow = nullptr;
        }
        if (layer.focus == window)
        {
            layer.focus = nullptr;
        }
        if (layer.capture == window)
        {
            layer.capture = nullptr;
        }
        // When a WM_CLOSE handler calls DestroyWindow, the depth is still 1 here for that outer
        // call. The object becomes a zombie, and Release frees it once the WM_CLOSE call returns.
        if (window->dispatchDepth == 0)
        {
            freeNow = true;
        }
        else
        {
            layer.zombies.insert(window);
        }
    }
    win32::RemoveWindowMessages(window);
    if (freeNow)
    {
        win32::detail::FreeWindowObject(window);
    }
}

// Lists the commands that show a window without activating it; other values count as activating,
// so ask this just for commands that show something.
bool Activates(int command)
{
    return command != SW_SHOWNA && command != SW_SHOWNOACTIVATE && command != SW_SHOWMINNOACTIVE;
}
} // namespace

namespace win32
{
// Gives the width of the frame on each side for a style. A caption with a fixed frame yields 3 at
// the left, right and bottom and 3 + 23 = 26 at the top; with WS_THICKFRAME the numbers are 4 and
// 27.
void FrameInsets(DWORD style, int& left, int& top, int& right, int& bottom)
{
    left = top = right = bottom = 0;
    // A popup with no caption bits has no frame at all, even when WS_THICKFRAME is set.
    if (style & WS_POPUP && !(style & WS_CAPTION))
    {
        return;
    }
    // WS_CAPTION is made of the WS_BORDER and WS_DLGFRAME bits, so the whole mask is compared; a
    // plain & test would take a window with just a border for one with a caption.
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

// Null also for child windows, which have no host window of their own. The layer keeps ownership,
// and Retire destroys the SDL window.
SDL_Window* GetSdlWindow(HWND window)
{
    Lock lock(L().mutex);
    return Alive(window) ? window->sdlWindow : nullptr;
}

// An id may belong to a window that has been closed while its event was waiting, so callers must
// expect null.
HWND WindowFromSdlId(std::uint32_t windowId)
{
    Lock lock(L().mutex);
    for (HWND window : L().windows)
    {
        if (window->sdlWindow && SDL_GetWindowID(window->sdlWindow) == windowId)
        {
            return window;
        }
    }
    return nullptr;
}

// Zero can mean a dead window, an unregistered class or a class without style bits.
UINT GetWindowClassStyle(HWND window)
{
    Lock lock(L().mutex);
    if (!Alive(window))
    {
        return 0;
    }
    ClassRecord* record = FindClass(window->className);
    return record ? record->info.style : 0;
}

// A loss counts just for the window that holds the focus. If B gains it before the loss of A is
// reported, the late report leaves B in place.
void NoteFocus(HWND window, bool gained)
{
    Lock lock(L().mutex);
    if (gained)
    {
        L().focus = window;
    }
    else if (L().focus == window)
    {
        L().focus = nullptr;
    }
}

// Due timers are gathered under the mutex and posted after it is released, so the queue functions
// are not called from here with the lock held.
void PostDueTimers()
{
    std::vector<std::pair<HWND, UINT_PTR>> due;
    {
        Lock lock(L().mutex);
        const DWORD now = timeGetTime();
        for (TimerRecord& timer : L().timers)
        {
            // The unsigned difference read as signed survives the wrap of the millisecond clock.
            // With due at 0xFFFFFFF8 and now at 4 the difference is 12 and the timer fires, where
            // a plain now >= due would fail. This holds for gaps below 2^31 milliseconds.
            if (static_cast<std::int32_t>(now - timer.due) >= 0)
            {
                due.emplace_back(timer.window, timer.id);
                // The next due time counts from now, so missed intervals are dropped: an interval
                // of 10 that was due at 100 and is seen at 135 fires next at 145.
                timer.due = now + timer.interval;
            }
        }
    }
    // A timer is rescheduled when it fires, and one that still waits in the queue is not posted
    // again, so a program that pumps late finds one WM_TIMER per timer, never a backlog.
    for (const auto& [window, id] : due)
    {
        if (!HasQueuedMessage(window, WM_TIMER, id))
        {
            PostMessageW(window, WM_TIMER, id, 0);
        }
    }
}

// Empties the layer without sending WM_DESTROY or WM_NCDESTROY. No window procedure may be running
// at that time, because objects are freed here whatever their dispatchDepth, and Release would
// then touch freed memory.
void ResetWindowLayer()
{
    std::vector<HWND> windows;
    {
        Lock lock(L().mutex);
        windows = L().windows;
    }
    for (HWND window : windows)
    {
        win32::TellWindowDestroyed(window);
    }
    {
        Lock lock(L().mutex);
        // The list is read again because the hook ran without the mutex and windows may have come
        // or gone since the first copy.
        windows = L().windows;
        windows.insert(windows.end(), L().zombies.begin(), L().zombies.end());
        L().windows.clear();
        L().alive.clear();
        L().zombies.clear();
        L().classes.clear();
        L().timers.clear();
        L().paintPending.clear();
        L().focus = nullptr;
        L().capture = nullptr;
        L().clipped = false;
        L().cursorCounter = 0;
    }
    for (HWND window : windows)
    {
        if (window->sdlWindow)
        {
            SDL_DestroyWindow(window->sdlWindow);
        }
        detail::FreeWindowObject(window);
    }
}

bool ClassExists(const wchar_t* className)
{
    Lock lock(L().mutex);
    // The null test comes first because FindClass takes a std::wstring, which cannot be built from
    // a null pointer.
    return className && FindClass(className) != nullptr;
}

// CreateWindowExW copies the flag into each new window, so the class has to be marked before its
// windows are created. An unknown name is ignored.
void SetClassPainted(const wchar_t* className)
{
    Lock lock(L().mutex);
    if (ClassRecord* record = className ? FindClass(className) : nullptr)
    {
        record->painted = true;
    }
}

// Unlike Alive this includes zombies, whose objects are still in memory. It is the test to make
// before reading a window from code that may run inside that window's own procedure.
bool WindowExists(HWND window)
{
    Lock lock(L().mutex);
    return Alive(window) || (window && L().zombies.count(window) != 0);
}

// Climbs as long as WS_CHILD is set and does not follow owners: for a dialog owned by the main
// window the dialog itself is the root. Taking the mutex again in WindowExists works because it is
// recursive.
HWND RootWindow(HWND window)
{
    Lock lock(L().mutex);
    if (!WindowExists(window))
    {
        return nullptr;
    }
    while ((window->style & WS_CHILD) && window->parent)
    {
        window = window->parent;
    }
    return window;
}

// A child is shown when it and each ancestor up to the top-level window are visible. The owner of
// a top-level window plays no part, and a minimized window still counts as visible.
bool IsShownOnScreen(HWND window)
{
    Lock lock(L().mutex);
    if (!Alive(window))
    {
        return false;
    }
    for (HWND w = window; w; w = (w->style & WS_CHILD) ? w->parent : nullptr)
    {
        if (!w->visible)
        {
            return false;
        }
    }
    return true;
}

// The screen position of the client area's top left corner: a window at 100,100 with a caption and
// a fixed frame gives 103,126. A window that is gone gives 0,0.
POINT ClientOrigin(HWND window)
{
    Lock lock(L().mutex);
    if (!WindowExists(window))
    {
        return {0, 0};
    }
    const POINT origin = detail::WindowOrigin(window);
    int left = 0, top = 0, right = 0, bottom = 0;
    FrameInsets(window->style, left, top, right, bottom);
    return {origin.x + left, origin.y + top};
}

// The serial is kept on the top-level window, so a change in any descendant shows up as a new
// number there.
void NoteVisualChange(HWND window)
{
    Lock lock(L().mutex);
    if (HWND root = RootWindow(window))
    {
        ++root->visualSerial;
    }
}

void SetWindowExtension(HWND window, std::unique_ptr<WindowExtension> extension)
{
    // Declared outside the locked block so that the old extension is destroyed after this
    // function's lock is released. When the window is gone, the new extension is destroyed on
    // return instead.
    std::unique_ptr<WindowExtension> previous;
    {
        Lock lock(L().mutex);
        if (!WindowExists(window))
        {
            return;
        }
        previous = std::move(window->extension);
        window->extension = std::move(extension);
    }
}

// The window keeps ownership; the pointer is good until SetWindowExtension replaces the extension
// or the window is freed.
WindowExtension* GetWindowExtension(HWND window)
{
    Lock lock(L().mutex);
    return WindowExists(window) ? window->extension.get() : nullptr;
}

// The list is a snapshot: a window in it can be destroyed once the mutex is released, so check a
// handle again before relying on it.
std::vector<HWND> PaintedTopLevelWindows()
{
    std::vector<HWND> windows;
    Lock lock(L().mutex);
    for (HWND window : L().windows)
    {
        if (window->painted && !(window->style & WS_CHILD))
        {
            windows.push_back(window);
        }
    }
    return windows;
}

// The common path for running a window procedure. The mutex is held for the bookkeeping before and
// after but not during the call, so a procedure can take its time or call back into the layer
// without blocking other threads here.
LRESULT CallProcedure(HWND window, WNDPROC procedure, UINT message, WPARAM wParam, LPARAM lParam)
{
    {
        Lock lock(L().mutex);
        if (!WindowExists(window))
        {
            return 0;
        }
        // Raised in the same locked section as the check above, so Retire on another thread cannot
        // free the object between the check and the call.
        ++window->dispatchDepth;
    }
    // The object must outlive the call even when the procedure destroys the window; the last
    // call to return frees a destroyed window, also when a procedure throws.
    struct Release
    {
        HWND window;
        ~Release()
        {
            bool freeNow = false;
            {
                Lock lock(L().mutex);
                // The count drops first, so nested calls leave the object alone until the
                // outermost one returns. Erasing the zombie entry claims the object, which keeps
                // it from being freed twice.
                freeNow = --window->dispatchDepth == 0 && window->destroyed && L().zombies.erase(window) != 0;
            }
            if (freeNow)
            {
                detail::FreeWindowObject(window);
            }
        }
    } release{window};
    // A null procedure falls back to the default handling. The release object runs after the
    // result has been computed, on a normal return and on an exception alike.
    return procedure ? procedure(window, message, wParam, lParam) : DefWindowProcW(window, message, wParam, lParam);
}
} // namespace win32

ATOM RegisterClassW(const WNDCLASSW* windowClass)
{
    // A class name given as an atom is refused, since the layer finds classes by their text.
    if (!windowClass || !windowClass->lpszClassName || IS_INTRESOURCE(windowClass->lpszClassName))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    Lock lock(L().mutex);
    if (FindClass(windowClass->lpszClassName))
    {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    ClassRecord record;
    record.info = *windowClass;
    record.name = windowClass->lpszClassName;
    // The name now lives in record.name, and the caller's strings may disappear after
    // registration, so neither pointer is kept.
    record.info.lpszClassName = nullptr;
    record.info.lpszMenuName = nullptr;
    L().classes.push_back(record);
    // Counts up from 0xC000, so the first class registered gets 0xC001 and zero stays free to mean
    // failure.
    return static_cast<ATOM>(0xC000 + L().classes.size());
}

// Windows already made from the class go on working, since CreateWindowExW copied the procedure
// into them, but class lookups for them then find nothing.
BOOL UnregisterClassW(const wchar_t* className, HINSTANCE)
{
    if (!className)
    {
        return FALSE;
    }
    Lock lock(L().mutex);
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

// Fills the record, makes the host window, enters the handle in the layer, sends WM_CREATE and
// shows the window last. Null comes back for a missing or unknown class, a child without a living
// parent, a WM_CREATE answer of -1, or a window destroyed by its own WM_CREATE handler.
HWND CreateWindowExW(DWORD exStyle, const wchar_t* className, const wchar_t* title, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void* param)
{
    if (!className)
    {
        return nullptr;
    }
    auto window = std::make_unique<HWND__>();
    {
        Lock lock(L().mutex);
        // Objects at retired addresses are held until the allocator hands out a fresh one.
        std::vector<std::unique_ptr<HWND__>> reused;
        while (L().retired.count(window.get()) != 0)
        {
            reused.push_back(std::move(window));
            window = std::make_unique<HWND__>();
        }
        ClassRecord* record = FindClass(className);
        if (!record)
        {
            SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
            return nullptr;
        }
        if ((style & WS_CHILD) && !Alive(parent))
        {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        window->className = record->name;
        window->procedure = record->info.lpfnWndProc;
        window->painted = record->painted;
        const int extraBytes = std::max(0, record->info.cbWndExtra);
        // Rounds the byte count up to whole LONG_PTR slots: with 8-byte slots, 12 bytes need (12 +
        // 7) / 8 = 2. A negative count is taken as zero, and the slots start out as zero.
        window->extra.assign((static_cast<std::size_t>(extraBytes) + sizeof(LONG_PTR) - 1) / sizeof(LONG_PTR), 0);
        // A child needs a living parent and was refused above without one; a top-level window with
        // a dead owner is created without an owner.
        window->parent = (style & WS_CHILD) || Alive(parent) ? parent : nullptr;
    }
    window->title = title ? title : L"";
    // Visibility and the enabled state have fields of their own, so their bits are left out of the
    // stored style. ShowWindow sets visible at the end.
    window->style = style & ~(WS_VISIBLE | WS_DISABLED);
    window->exStyle = exStyle;
    window->x = x == CW_USEDEFAULT ? 0 : x;
    window->y = y == CW_USEDEFAULT ? 0 : y;
    window->width = width == CW_USEDEFAULT ? 1024 : width;
    window->height = height == CW_USEDEFAULT ? 768 : height;
    // For a child window the menu argument carries the control's id, as in Win32.
    window->id = (style & WS_CHILD) ? reinterpret_cast<LONG_PTR>(menu) : 0;
    window->instance = instance;
    window->enabled = (style & WS_DISABLED) == 0;

    // The host window starts hidden, so nothing appears before WM_CREATE has run. If video cannot
    // start, sdlWindow stays null and the rest of the layer works on the record alone.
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
        if (window->painted)
        {
            // Drawn in software by the dialog layer: no GL, so the Direct3D layer's context is
            // never shared with these windows; owned ones stay off the task bar.
            if (window->parent)
            {
                flags |= SDL_WINDOW_UTILITY;
            }
            window->sdlWindow = SDL_CreateWindow(utf8Title.c_str(), window->x + left, window->y + top, clientWidth,
                                                 clientHeight, flags);
        }
        else
        {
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
    }
    // Ownership passes from the unique_ptr to the layer. The handle must be listed before
    // WM_CREATE is sent, because CallProcedure turns away windows it cannot find.
    HWND handle = window.release();
    {
        Lock lock(L().mutex);
        L().windows.push_back(handle);
        L().alive.insert(handle);
        if ((style & WS_CHILD) && handle->parent)
        {
            handle->parent->children.push_back(handle);
        }
    }
    // Passes the style as the caller gave it, WS_VISIBLE included, but the resolved position and
    // size. The struct lives on this stack frame, so the procedure must not keep its address.
    CREATESTRUCTW create{param,
                         instance,
                         menu,
                         parent,
                         handle->height,
                         handle->width,
                         handle->y,
                         handle->x,
                         static_cast<LONG>(style),
                         handle->title.c_str(),
                         className,
                         exStyle};
    if (win32::CallProcedure(handle, handle->procedure, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1)
    {
        // The error code is set after the destruction, so calls made by the destroy handlers
        // cannot overwrite it.
        DestroyWindow(handle);
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    // The procedure may have destroyed the window during WM_CREATE and still answered something
    // other than -1; the object can be freed by then and must not be used.
    if (!IsWindow(handle))
    {
        return nullptr;
    }
    win32::NoteVisualChange(handle);
    if (style & WS_VISIBLE)
    {
        ShowWindow(handle, SW_SHOW);
    }
    return handle;
}

BOOL DestroyWindow(HWND window)
{
    std::vector<HWND> owned;
    {
        Lock lock(L().mutex);
        // The destroying flag makes a second call fail, such as one from the window's own
        // WM_DESTROY handler, so the messages are not sent twice.
        if (!Alive(window) || window->destroying)
        {
            return FALSE;
        }
        window->destroying = true;
        if (!(window->style & WS_CHILD))
        {
            // Owned windows are listed first and destroyed after the lock is released, since their
            // destruction runs procedures and changes L().windows.
            for (HWND other : L().windows)
            {
                if (other->parent == window && !(other->style & WS_CHILD))
                {
                    owned.push_back(other);
                }
            }
        }
    }
    for (HWND other : owned)
    {
        DestroyWindow(other);
    }
    // Looked up before Retire, after which the window may be freed and its parent link can no
    // longer be read. When a child goes, its root still needs the note that its picture changed.
    const HWND root = win32::RootWindow(window);
    SendDestroy(window);
    Retire(window);
    if (root && root != window)
    {
        win32::NoteVisualChange(root);
    }
    return TRUE;
}

BOOL IsWindow(HWND window)
{
    Lock lock(L().mutex);
    return Alive(window) ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND window)
{
    return win32::IsShownOnScreen(window) ? TRUE : FALSE;
}

BOOL IsIconic(HWND window)
{
    Lock lock(L().mutex);
    return Alive(window) && window->minimized ? TRUE : FALSE;
}

// Changes the record and the host window under the mutex, then sends or posts messages without it.
// Commands not listed in the switch show the window and end a minimized state. The answer is the
// visibility before the call.
BOOL ShowWindow(HWND window, int command)
{
    bool wasVisible = false;
    bool gainFocus = false;
    bool painted = false;
    {
        Lock lock(L().mutex);
        if (!Alive(window))
        {
            return FALSE;
        }
        wasVisible = window->visible;
        painted = window->painted;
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
        case SW_SHOWMINNOACTIVE:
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
                // The hint applies to SDL as a whole, so it is set for this one SDL_ShowWindow
                // call and put back to "0" right after.
                SDL_SetHint(SDL_HINT_WINDOW_NO_ACTIVATION_WHEN_SHOWN, Activates(command) ? "0" : "1");
                SDL_ShowWindow(window->sdlWindow);
                SDL_SetHint(SDL_HINT_WINDOW_NO_ACTIVATION_WHEN_SHOWN, "0");
                if (command == SW_RESTORE)
                {
                    SDL_RestoreWindow(window->sdlWindow);
                }
            }
            // Without real windows the shown main window is the focused one.
            gainFocus =
                !(window->style & WS_CHILD) && win32::HostIsHeadless() && L().focus != window && Activates(command);
            break;
        }
    }
    // Acts just when visibility really changes: minimizing a window that is already visible sends
    // nothing, while hiding it does. WM_SHOWWINDOW goes to painted windows alone.
    if (wasVisible != (command != SW_HIDE))
    {
        win32::NoteVisualChange(window);
        if (painted)
        {
            win32::CallProcedure(window, ProcedureOf(window), WM_SHOWWINDOW, command != SW_HIDE ? TRUE : FALSE, 0);
        }
    }
    // Headless mode has no real window to gain the focus, so it is recorded here and the two
    // messages are posted; the procedure sees them when the program next pumps its queue.
    if (gainFocus)
    {
        win32::NoteFocus(window, true);
        PostMessageW(window, WM_ACTIVATE, WA_ACTIVE, 0);
        PostMessageW(window, WM_SETFOCUS, 0, 0);
    }
    return wasVisible ? TRUE : FALSE;
}

BOOL CloseWindow(HWND window)
{
    if (!IsWindow(window))
    {
        return FALSE;
    }
    // ShowWindow answers whether the window was visible before, not whether it worked.
    ShowWindow(window, SW_MINIMIZE);
    return TRUE;
}

BOOL UpdateWindow(HWND window)
{
    bool painted = false;
    bool pending = false;
    {
        Lock lock(L().mutex);
        if (!Alive(window))
        {
            return FALSE;
        }
        painted = window->painted;
        pending = window->paintPending;
    }
    // A painted window with nothing pending is left alone, while other windows get WM_PAINT on
    // each call.
    if (painted && !pending)
    {
        return TRUE;
    }
    // Validating before the paint keeps an invalidation made by the WM_PAINT handler itself from
    // being wiped out afterwards.
    ValidateRect(window, nullptr);
    SendMessageW(window, WM_PAINT, 0, 0);
    return TRUE;
}

// The window to insert after is ignored, so the stacking order does not change. Position and size
// include the frame, and for a child the position is relative to the parent's client area.
BOOL SetWindowPos(HWND window, HWND, int x, int y, int width, int height, UINT flags)
{
    {
        Lock lock(L().mutex);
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
            window->width = std::max(0, width);
            window->height = std::max(0, height);
        }
        // Does nothing for a child, which has no host window; the change below to the root's
        // serial is what makes its move noticed.
        PlaceSdlWindow(window);
    }
    win32::NoteVisualChange(window);
    if (flags & SWP_SHOWWINDOW)
    {
        ShowWindow(window, flags & SWP_NOACTIVATE ? SW_SHOWNA : SW_SHOW);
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
    // The paint is posted, so it runs from the message loop and not inside this call.
    if (repaint)
    {
        PostMessageW(window, WM_PAINT, 0, 0);
    }
    return TRUE;
}

BOOL GetWindowRect(HWND window, RECT* rect)
{
    Lock lock(L().mutex);
    if (!Alive(window) || !rect)
    {
        return FALSE;
    }
    // The rectangle is in screen coordinates for children too, with right and bottom just past the
    // last pixel: left 10 and width 200 give right 210.
    const POINT origin = win32::detail::WindowOrigin(window);
    *rect = {origin.x, origin.y, origin.x + window->width, origin.y + window->height};
    return TRUE;
}

BOOL GetClientRect(HWND window, RECT* rect)
{
    Lock lock(L().mutex);
    if (!Alive(window) || !rect)
    {
        return FALSE;
    }
    // The client area starts at 0,0 and shrinks to zero when the frame is larger than the window,
    // whereas the host window keeps at least one pixel.
    int left = 0, top = 0, right = 0, bottom = 0;
    win32::FrameInsets(window->style, left, top, right, bottom);
    *rect = {0, 0, std::max(0, window->width - left - right), std::max(0, window->height - top - bottom)};
    return TRUE;
}

// Turns a wanted client rectangle into a window rectangle. With a caption and a fixed frame,
// 0,0,640,480 becomes -3,-26,643,483. The menu flag is ignored, so no room is added for a menu
// bar.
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

// The text travels as WM_SETTEXT through the window's procedure, which may keep it in its own way;
// DefWindowProcW stores it as the title. A null text becomes an empty title there.
BOOL SetWindowTextW(HWND window, const wchar_t* text)
{
    if (!IsWindow(window))
    {
        return FALSE;
    }
    return SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

int GetWindowTextW(HWND window, wchar_t* buffer, int maxCount)
{
    if (!buffer || maxCount <= 0)
    {
        return 0;
    }
    // Terminated up front, so the caller reads an empty string when the window is gone or the
    // procedure writes nothing.
    buffer[0] = 0;
    if (!IsWindow(window))
    {
        return 0;
    }
    return static_cast<int>(
        SendMessageW(window, WM_GETTEXT, static_cast<WPARAM>(maxCount), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthW(HWND window)
{
    return IsWindow(window) ? static_cast<int>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0)) : 0;
}

LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_CLOSE:
        // A program that wants to ask before closing must handle WM_CLOSE itself, because the
        // default destroys the window at once.
        DestroyWindow(window);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_SETTEXT:
    {
        {
            Lock lock(L().mutex);
            // WindowExists is used in place of Alive so that a procedure still running on a
            // destroyed window can pass its messages on here.
            if (!win32::WindowExists(window))
            {
                return FALSE;
            }
            const auto* text = reinterpret_cast<const wchar_t*>(lParam);
            window->title = text ? text : L"";
            if (window->sdlWindow)
            {
                SDL_SetWindowTitle(window->sdlWindow, win32::WideToUtf8(window->title).c_str());
            }
        }
        win32::NoteVisualChange(window);
        return TRUE;
    }
    case WM_GETTEXT:
    {
        Lock lock(L().mutex);
        auto* buffer = reinterpret_cast<wchar_t*>(lParam);
        if (!win32::WindowExists(window) || !buffer || wParam == 0)
        {
            return 0;
        }
        // One place is kept for the terminator: a buffer of 5 and the title "Window" give min(6,
        // 4) = 4, so "Wind" is copied and 4 returned. The zero test above keeps wParam - 1 from
        // wrapping around.
        const std::size_t count = std::min<std::size_t>(window->title.size(), wParam - 1);
        std::wmemcpy(buffer, window->title.data(), count);
        buffer[count] = 0;
        return static_cast<LRESULT>(count);
    }
    case WM_GETTEXTLENGTH:
    {
        Lock lock(L().mutex);
        return win32::WindowExists(window) ? static_cast<LRESULT>(window->title.size()) : 0;
    }
    case WM_SYSCOMMAND:
        // Windows uses the low four bits of a system command internally, so they are masked off
        // before comparing.
        if ((wParam & 0xFFF0) == SC_CLOSE)
        {
            SendMessageW(window, WM_CLOSE, 0, 0);
        }
        return 0;
    case WM_SYSKEYDOWN:
        // Alt+F4 closes the top-level window, whichever of its children has the focus.
        if (static_cast<int>(wParam) == VK_F4 && (static_cast<std::uint32_t>(lParam) & (1u << 29)))
        {
            if (HWND root = GetAncestor(window, GA_ROOT))
            {
                PostMessageW(root, WM_SYSCOMMAND, SC_CLOSE, 0);
            }
        }
        return 0;
    case WM_NCHITTEST:
        return HTCLIENT;
    case WM_PAINT:
        // Marks the window as painted even though nothing is drawn, since an area left invalid
        // would ask for WM_PAINT again.
        ValidateRect(window, nullptr);
        return 0;
    default:
        return 0;
    }
}

// Runs the procedure directly on the calling thread and returns its result, without using the
// queue. A window that is no longer alive gets nothing and answers 0, even when it remains as a
// zombie.
LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    WNDPROC procedure = nullptr;
    {
        Lock lock(L().mutex);
        if (!Alive(window))
        {
            return 0;
        }
        procedure = window->procedure;
    }
    return win32::CallProcedure(window, procedure, message, wParam, lParam);
}

// Lets a replacement procedure hand a message on to the one it replaced. The nested call raises
// dispatchDepth once more, and unlike SendMessageW it still reaches a zombie.
LRESULT CallWindowProcW(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return win32::CallProcedure(window, procedure, message, wParam, lParam);
}

// The value belongs to the class, so it changes for each window of that class, not just the one
// passed in. A new icon is pushed to their open host windows at once.
ULONG_PTR SetClassLongW(HWND window, int index, LONG_PTR value)
{
    Lock lock(L().mutex);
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
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    SetLastError(0);
    // A class value that was none before answers 0 with no error, as on Windows; callers that
    // test the answer get nonzero for a set value.
    return previous ? previous : static_cast<ULONG_PTR>(value != 0);
}

ULONG_PTR GetClassLongW(HWND window, int index)
{
    Lock lock(L().mutex);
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
    // Each integer id gives the same marker, which must not be dereferenced; an icon asked for by
    // a text name gives null.
    return name && IS_INTRESOURCE(name) ? kSystemIcon : nullptr;
}

HBRUSH GetStockBrush(int object)
{
    return object >= 0 && object < 8 ? &StockBrushes()[object] : nullptr;
}

// FrameInsets builds on the caption and frame values here, so changing one shifts client areas and
// host window sizes throughout the layer. Unknown indexes give 0.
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

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT milliseconds, void*)
{
    Lock lock(L().mutex);
    // A null window is accepted and makes a timer without a window; a handle that is no longer
    // alive is refused with 0.
    if (window && !Alive(window))
    {
        return 0;
    }
    // Requests below 10 milliseconds, zero included, are raised to 10.
    const UINT interval = std::max<UINT>(milliseconds, 10);
    for (TimerRecord& timer : L().timers)
    {
        // Setting a timer that already exists restarts it with the new interval, so a window holds
        // one timer per id.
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

// Stops further firing, but a WM_TIMER that was already posted is not taken back here.
BOOL KillTimer(HWND window, UINT_PTR id)
{
    Lock lock(L().mutex);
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
    // A null msg is replaced by a local one, so the message can be examined below in either case.
    MSG* out = msg ? msg : &local;
    for (;;)
    {
        if (PeekMessageW(out, window, filterMin, filterMax, PM_REMOVE))
        {
            // WM_QUIT gives FALSE, which ends the usual message loop; other messages give TRUE.
            return out->message == WM_QUIT ? FALSE : TRUE;
        }
        if (win32::HostVideoAvailable())
        {
            // With a null event SDL waits but leaves what arrives in its queue for the next
            // PeekMessageW. The limit of 5 milliseconds gives timers and messages posted by other
            // threads a regular look.
            SDL_WaitEventTimeout(nullptr, 5);
        }
        else
        {
            // Without video there are no SDL events to wait for, so a short sleep keeps the loop
            // from using a whole processor core.
            Sleep(2);
        }
    }
}
