// Parents, children and owners; window longs and subclassing; enabling; invalid windows and
// WM_PAINT; mouse input routed to the child under the pointer.
#include "platform/win32/MessageQueue.h"
#include "platform/win32/WindowApi.h"
#include "platform/win32/WindowLayer.h"

#include <algorithm>

namespace
{
using win32::detail::Alive;
using win32::detail::L;
using Lock = std::lock_guard<std::recursive_mutex>;

// Visibility and enabling live in their own fields and are merged in only when the style is read.
// A shown but disabled window with style WS_CHILD (0x40000000) reports 0x58000000.
LONG_PTR StyleWithState(HWND window)
{
    LONG_PTR style = window->style;
    if (window->visible)
    {
        style |= WS_VISIBLE;
    }
    if (!window->enabled)
    {
        style |= WS_DISABLED;
    }
    return style;
}

// The index is a byte offset that must fall on a LONG_PTR boundary. Where that type has 8 bytes, 8
// gives slot 1 and 4 gives null, as does an offset past the window's extra storage.
LONG_PTR* ExtraSlot(HWND window, int index)
{
    if (index < 0 || index % static_cast<int>(sizeof(LONG_PTR)) != 0)
    {
        return nullptr;
    }
    const std::size_t slot = static_cast<std::size_t>(index) / sizeof(LONG_PTR);
    return slot < window->extra.size() ? &window->extra[slot] : nullptr;
}

// The climb stops at the first window without WS_CHILD, because the `parent` of such a window is
// its owner. A pop-up is thus no descendant of its owner, and a window is not its own ancestor.
bool IsAncestor(HWND ancestor, HWND window)
{
    for (HWND w = window; w && (w->style & WS_CHILD); w = w->parent)
    {
        if (w->parent == ancestor)
        {
            return true;
        }
    }
    return false;
}

bool IsButtonDown(UINT message)
{
    return message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN;
}
} // namespace

namespace win32::detail
{
// Takes the window that has waited longest. Windows not shown on screen are passed over but stay
// in the list, so they get their turn once shown. With `remove` false the window stays pending and
// the next call can find it again.
bool TakeWindowToPaint(HWND filter, bool remove, HWND& window)
{
    Lock lock(L().mutex);
    auto& pending = L().paintPending;
    for (auto it = pending.begin(); it != pending.end(); ++it)
    {
        HWND candidate = *it;
        if ((filter && candidate != filter) || !win32::IsShownOnScreen(candidate))
        {
            continue;
        }
        window = candidate;
        if (remove)
        {
            // Flag and list entry must go together: InvalidateRect queues a window only while the
            // flag is clear, so a flag left set would keep it from being painted again.
            candidate->paintPending = false;
            pending.erase(it);
        }
        return true;
    }
    return false;
}
} // namespace win32::detail

namespace win32
{
// Takes a point in the top-level window's client coordinates, picks the window that should get the
// message and posts it there. Returns that window, or null when the top-level window is gone, or
// is disabled while no window has the capture.
HWND PostMouseInput(HWND topLevel, UINT message, int x, int y, WPARAM wParam, bool doubleClick)
{
    POINT screen{};
    HWND target = nullptr;
    POINT local{x, y};
    {
        Lock lock(L().mutex);
        if (!Alive(topLevel))
        {
            return nullptr;
        }
        const POINT origin = ClientOrigin(topLevel);
        screen = {origin.x + x, origin.y + y};
        // A window with the capture gets the input wherever the pointer is, even if the top-level
        // window is disabled. Its coordinates are rebased through the screen: a point at screen
        // (130, 90) with the capturing client area at (120, 80) becomes (10, 10), and may be
        // negative to the left or above.
        if (Alive(L().capture))
        {
            target = L().capture;
            const POINT captureOrigin = ClientOrigin(target);
            local = {screen.x - captureOrigin.x, screen.y - captureOrigin.y};
        }
        else if (!topLevel->enabled)
        {
            return nullptr;
        }
    }
    if (!target)
    {
        target = topLevel;
        // Goes down one level per pass, into the first child in list order that contains the point
        // and accepts the hit test, and ends when no child does.
        for (bool descended = true; descended;)
        {
            descended = false;
            std::vector<HWND> children;
            {
                Lock lock(L().mutex);
                // The list is copied because the hit test below runs window procedures without the
                // lock, and these may add or remove children.
                children = target->children;
            }
            for (HWND child : children)
            {
                POINT inside{};
                {
                    Lock lock(L().mutex);
                    // Checked again for each child, since a procedure called for an earlier
                    // sibling may have destroyed this one. Hidden and disabled children let the
                    // point through to the next sibling or the parent.
                    if (!Alive(child) || !child->visible || !child->enabled || local.x < child->x ||
                        local.y < child->y || local.x >= child->x + child->width || local.y >= child->y + child->height)
                    {
                        continue;
                    }
                    int left = 0, top = 0, right = 0, bottom = 0;
                    // Child positions count from the parent's client area, but the next level
                    // needs the child's own, inside its frame. For a child at x 20 with a left
                    // inset of 2, a point at x 50 becomes 28.
                    FrameInsets(child->style, left, top, right, bottom);
                    inside = {local.x - child->x - left, local.y - child->y - top};
                }
                // Sent outside the lock, with screen coordinates as the message requires. A
                // transparent answer moves on to the next sibling, and leaves the parent as target
                // if none is left.
                if (SendMessageW(child, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y)) == HTTRANSPARENT)
                {
                    continue;
                }
                target = child;
                local = inside;
                descended = true;
                break;
            }
        }
    }
    if (doubleClick && IsButtonDown(message) && (GetWindowClassStyle(target) & CS_DBLCLKS))
    {
        // Each button's double-click message lies two above its press: WM_LBUTTONDOWN is 0x0201
        // and WM_LBUTTONDBLCLK 0x0203. Classes without CS_DBLCLKS get a second plain press.
        message += 2;
    }
    // Wheel messages carry screen coordinates in Windows, the other mouse messages the target's
    // client coordinates.
    const LPARAM lParam = message == WM_MOUSEWHEEL ? MAKELPARAM(screen.x, screen.y) : MAKELPARAM(local.x, local.y);
    PostMessageW(target, message, wParam, lParam);
    return target;
}
} // namespace win32

LONG_PTR GetWindowLongPtrW(HWND window, int index)
{
    Lock lock(L().mutex);
    if (!win32::WindowExists(window))
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    switch (index)
    {
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(window->procedure);
    case GWLP_HINSTANCE:
        return reinterpret_cast<LONG_PTR>(window->instance);
    case GWLP_HWNDPARENT:
        return reinterpret_cast<LONG_PTR>(window->parent);
    case GWLP_ID:
        return window->id;
    case GWL_STYLE:
        return StyleWithState(window);
    case GWL_EXSTYLE:
        return window->exStyle;
    case GWLP_USERDATA:
        return window->userData;
    default:
        // The named indexes are negative, so a window's extra storage, addressed from 0 up, cannot
        // clash with them.
        if (LONG_PTR* slot = ExtraSlot(window, index))
        {
            return *slot;
        }
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
}

LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value)
{
    LONG_PTR previous = 0;
    {
        Lock lock(L().mutex);
        if (!win32::WindowExists(window))
        {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        switch (index)
        {
        case GWLP_WNDPROC:
            previous = reinterpret_cast<LONG_PTR>(window->procedure);
            window->procedure = reinterpret_cast<WNDPROC>(value);
            break;
        case GWLP_HINSTANCE:
            previous = reinterpret_cast<LONG_PTR>(window->instance);
            window->instance = reinterpret_cast<HINSTANCE>(value);
            break;
        case GWLP_ID:
            previous = window->id;
            window->id = value;
            break;
        case GWL_STYLE:
            previous = StyleWithState(window);
            // The two state bits are dropped because the `visible` and `enabled` fields hold that
            // state. Writing a style can therefore neither show nor disable a window; EnableWindow
            // also sends the messages that go with the change.
            window->style = static_cast<DWORD>(value) & ~(WS_VISIBLE | WS_DISABLED);
            break;
        case GWL_EXSTYLE:
            previous = window->exStyle;
            window->exStyle = static_cast<DWORD>(value);
            break;
        case GWLP_USERDATA:
            previous = window->userData;
            window->userData = value;
            break;
        default:
            if (LONG_PTR* slot = ExtraSlot(window, index))
            {
                previous = *slot;
                *slot = value;
                break;
            }
            SetLastError(ERROR_INVALID_INDEX);
            return 0;
        }
    }
    if (index == GWL_STYLE || index == GWL_EXSTYLE)
    {
        win32::NoteVisualChange(window);
    }
    // A previous value of 0 looks the same as a failure, so the error is cleared on success to let
    // the caller tell them apart.
    SetLastError(0);
    return previous;
}

HWND GetParent(HWND window)
{
    Lock lock(L().mutex);
    if (!Alive(window))
    {
        return nullptr;
    }
    if (window->style & WS_CHILD)
    {
        return window->parent;
    }
    // For a window that is not a child, `parent` holds the owner, which is reported only for
    // pop-ups.
    return (window->style & WS_POPUP) ? window->parent : nullptr;
}

HWND GetAncestor(HWND window, UINT flags)
{
    Lock lock(L().mutex);
    if (!Alive(window))
    {
        return nullptr;
    }
    switch (flags)
    {
    case GA_PARENT:
        return (window->style & WS_CHILD) ? window->parent : nullptr;
    case GA_ROOT:
        return win32::RootWindow(window);
    default:
    {
        // Goes from the root to its owner's root until there is no live owner. For a button in a
        // dialog owned by the main window, that is first the dialog, then the main window.
        HWND root = win32::RootWindow(window);
        while (root && Alive(root->parent))
        {
            root = win32::RootWindow(root->parent);
        }
        return root;
    }
    }
}

HWND GetWindow(HWND window, UINT command)
{
    Lock lock(L().mutex);
    if (!Alive(window))
    {
        return nullptr;
    }
    if (command == GW_CHILD)
    {
        return window->children.empty() ? nullptr : window->children.front();
    }
    if (command == GW_OWNER)
    {
        return (window->style & WS_CHILD) ? nullptr : window->parent;
    }
    // The remaining commands walk the parent's child list, so a window that is not a child has no
    // siblings here.
    if (!(window->style & WS_CHILD) || !window->parent)
    {
        return nullptr;
    }
    const auto& siblings = window->parent->children;
    const auto it = std::find(siblings.begin(), siblings.end(), window);
    switch (command)
    {
    case GW_HWNDFIRST:
        return siblings.front();
    case GW_HWNDLAST:
        return siblings.back();
    case GW_HWNDNEXT:
        // The end is tested before stepping, so the last child has no next and a window absent
        // from the list yields null.
        return it != siblings.end() && it + 1 != siblings.end() ? *(it + 1) : nullptr;
    case GW_HWNDPREV:
        return it != siblings.begin() && it != siblings.end() ? *(it - 1) : nullptr;
    default:
        return nullptr;
    }
}

BOOL IsChild(HWND parent, HWND window)
{
    Lock lock(L().mutex);
    return Alive(parent) && Alive(window) && IsAncestor(parent, window) ? TRUE : FALSE;
}

int GetDlgCtrlID(HWND window)
{
    Lock lock(L().mutex);
    return Alive(window) && (window->style & WS_CHILD) ? static_cast<int>(window->id) : 0;
}

// Returns whether the window was disabled before the call, not whether the call worked. State
// changes under the lock, while messages go out after it is released, because their handlers run
// other window code.
BOOL EnableWindow(HWND window, BOOL enable)
{
    bool wasDisabled = false;
    bool losesFocus = false;
    bool losesCapture = false;
    {
        Lock lock(L().mutex);
        if (!Alive(window))
        {
            return FALSE;
        }
        wasDisabled = !window->enabled;
        // Nothing to change: enabling an enabled window compares false with false and returns
        // FALSE without sending WM_ENABLE.
        if (wasDisabled == !enable)
        {
            return wasDisabled ? TRUE : FALSE;
        }
        window->enabled = enable != FALSE;
        if (!enable)
        {
            HWND root = win32::RootWindow(window);
            // Focus is kept on the root window, so disabling a panel must also take it from a
            // control nested inside the panel.
            losesFocus = root && Alive(root->focus) && (root->focus == window || IsAncestor(window, root->focus));
            losesCapture = L().capture == window;
        }
    }
    if (losesFocus)
    {
        HWND root = win32::RootWindow(window);
        HWND old = nullptr;
        {
            Lock lock(L().mutex);
            old = root->focus;
            // Cleared before WM_KILLFOCUS goes out, so the handler no longer finds the old window
            // recorded as focused.
            root->focus = nullptr;
        }
        SendMessageW(old, WM_KILLFOCUS, 0, 0);
    }
    if (losesCapture)
    {
        ReleaseCapture();
    }
    SendMessageW(window, WM_ENABLE, enable ? TRUE : FALSE, 0);
    win32::NoteVisualChange(window);
    return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND window)
{
    Lock lock(L().mutex);
    return Alive(window) && window->enabled ? TRUE : FALSE;
}

// The rectangle and the erase flag are ignored: the whole window becomes due for painting. The
// flag keeps it in the list once, however often it is invalidated.
BOOL InvalidateRect(HWND window, const RECT*, BOOL)
{
    {
        Lock lock(L().mutex);
        if (!Alive(window))
        {
            return FALSE;
        }
        if (!window->paintPending)
        {
            window->paintPending = true;
            L().paintPending.push_back(window);
        }
    }
    win32::NoteVisualChange(window);
    return TRUE;
}

BOOL ValidateRect(HWND window, const RECT*)
{
    Lock lock(L().mutex);
    if (!win32::WindowExists(window))
    {
        return FALSE;
    }
    if (window->paintPending)
    {
        window->paintPending = false;
        auto& pending = L().paintPending;
        pending.erase(std::remove(pending.begin(), pending.end(), window), pending.end());
    }
    return TRUE;
}
