// The "BUTTON" class: push buttons, check boxes (two- and three-state, push-like), radio
// buttons (automatic ones keep their WS_GROUP group to one checked) and group boxes.
#include "platform/dialogs/ControlState.h"
#include "platform/dialogs/Controls.h"

#include <algorithm>

namespace dialogs
{
namespace
{
// The mask keeps just the type bits, so flags sharing the word drop out: BS_AUTOCHECKBOX |
// BS_PUSHLIKE still compares equal to BS_AUTOCHECKBOX.
DWORD TypeOf(HWND window)
{
    return static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)) & BS_TYPEMASK;
}

bool IsRadio(DWORD type)
{
    return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}

// Gates BM_GETCHECK and BM_SETCHECK, so a push button or group box reports BST_UNCHECKED and
// ignores attempts to check it.
bool HasCheck(DWORD type)
{
    return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE ||
           IsRadio(type);
}

// The siblings from the last WS_GROUP control at or before the button up to the next one.
std::vector<HWND> GroupOf(HWND button)
{
    HWND parent = GetParent(button);
    std::vector<HWND> group;
    if (!parent)
    {
        return group;
    }
    std::vector<HWND> siblings;
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    {
        siblings.push_back(child);
    }
    const auto at = std::find(siblings.begin(), siblings.end(), button);
    if (at == siblings.end())
    {
        return group;
    }
    // With siblings A (WS_GROUP), B, C (WS_GROUP), D and the button B, the walk back stops on A
    // and the walk forward on C, giving A and B. A button that itself has WS_GROUP is its own
    // start.
    auto first = at;
    while (first != siblings.begin() && !(GetWindowLongPtrW(*first, GWL_STYLE) & WS_GROUP))
    {
        --first;
    }
    // Starts one past the button, so that its own WS_GROUP does not end the group at once.
    auto last = at + 1;
    while (last != siblings.end() && !(GetWindowLongPtrW(*last, GWL_STYLE) & WS_GROUP))
    {
        ++last;
    }
    group.assign(first, last);
    return group;
}

// The one path for a completed click, reached from the mouse, the space bar and BM_CLICK. Only the
// automatic types change their check here; the others leave that to the parent. BN_CLICKED goes
// out last, when the new check can already be read, and nothing touches the state afterwards
// because the parent may destroy the button in its handler.
void Click(HWND button)
{
    auto* state = StateAs<ButtonState>(button, ControlKind::Button);
    if (!state)
    {
        return;
    }
    switch (TypeOf(button))
    {
    case BS_AUTOCHECKBOX:
        state->check = state->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
        break;
    case BS_AUTO3STATE:
        // Cycles unchecked 0, checked 1, indeterminate 2 and back to 0.
        state->check = (state->check + 1) % 3;
        break;
    case BS_AUTORADIOBUTTON:
        state->check = BST_CHECKED;
        for (HWND other : GroupOf(button))
        {
            if (other != button && IsRadio(static_cast<DWORD>(GetWindowLongPtrW(other, GWL_STYLE)) & BS_TYPEMASK))
            {
                // BM_SETCHECK stores the check and repaints but sends no BN_CLICKED, so clearing
                // the others neither notifies the parent nor loops back into Click.
                SendMessageW(other, BM_SETCHECK, BST_UNCHECKED, 0);
            }
        }
        break;
    default:
        break;
    }
    win32::NoteVisualChange(button);
    NotifyParent(button, BN_CLICKED);
}

bool Inside(HWND window, LPARAM point)
{
    int width = 0, height = 0;
    ClientSize(window, width, height);
    // The words are sign-extended because a captured mouse can be left of or above the button:
    // 0xFFFB must read as -5, which is outside, and not as 65531.
    const int x = static_cast<short>(LOWORD(static_cast<std::uintptr_t>(point)));
    const int y = static_cast<short>(HIWORD(static_cast<std::uintptr_t>(point)));
    return x >= 0 && y >= 0 && x < width && y < height;
}
} // namespace

LRESULT ButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CREATE)
    {
        auto state = std::make_unique<ButtonState>();
        if (auto* parent = StateOf(GetParent(window)))
        {
            state->metrics = parent->metrics;
        }
        // The window owns the state from here on. Messages that come before this point find no
        // state and go to DefWindowProcW.
        win32::SetWindowExtension(window, std::move(state));
        return 0;
    }
    auto* state = StateAs<ButtonState>(window, ControlKind::Button);
    if (!state)
    {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    const DWORD type = TypeOf(window);
    switch (message)
    {
    case WM_NCHITTEST:
        // A group box lets the mouse through, so that the controls lying inside its frame get
        // their clicks.
        return type == BS_GROUPBOX ? HTTRANSPARENT : HTCLIENT;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (type == BS_GROUPBOX)
        {
            return 0;
        }
        SetFocus(window);
        // SetFocus runs focus handlers, which may destroy this window; the state must not be
        // touched before this check.
        if (!IsWindow(window))
        {
            return 0;
        }
        state->tracking = true;
        state->pushed = true;
        SetCapture(window);
        win32::NoteVisualChange(window);
        return 0;
    case WM_MOUSEMOVE:
        // While the button is held, it looks pressed only with the pointer over it; sliding off
        // and back toggles the look without ending the click.
        if (state->tracking && state->pushed != Inside(window, lParam))
        {
            state->pushed = !state->pushed;
            win32::NoteVisualChange(window);
        }
        return 0;
    case WM_LBUTTONUP:
        if (state->tracking)
        {
            const bool inside = Inside(window, lParam);
            // Tracking is cleared before ReleaseCapture, because that call sends WM_CAPTURECHANGED
            // and the handler below would otherwise treat it as a lost capture.
            state->tracking = false;
            state->pushed = false;
            ReleaseCapture();
            win32::NoteVisualChange(window);
            if (inside)
            {
                Click(window);
            }
        }
        return 0;
    case WM_CAPTURECHANGED:
        // Another window took the mouse: the press is dropped without a click.
        if (state->tracking && reinterpret_cast<HWND>(lParam) != window)
        {
            state->tracking = false;
            state->pushed = false;
            win32::NoteVisualChange(window);
        }
        return 0;
    case WM_KEYDOWN:
        if (static_cast<int>(wParam) == VK_SPACE && type != BS_GROUPBOX)
        {
            state->spaceDown = true;
            state->pushed = true;
            win32::NoteVisualChange(window);
        }
        return 0;
    case WM_KEYUP:
        // Counts only if the press was also seen here, so a space released after the focus moved
        // in from elsewhere does nothing.
        if (static_cast<int>(wParam) == VK_SPACE && state->spaceDown)
        {
            state->spaceDown = false;
            state->pushed = false;
            Click(window);
        }
        return 0;
    case WM_CHAR:
        return 0;
    case BM_GETCHECK:
        return HasCheck(type) ? state->check : BST_UNCHECKED;
    case BM_SETCHECK:
        if (HasCheck(type))
        {
            const bool threeState = type == BS_3STATE || type == BS_AUTO3STATE;
            // A two-state button has no indeterminate look, so that value becomes checked.
            const LRESULT check = static_cast<LRESULT>(wParam) == BST_INDETERMINATE && !threeState
                                      ? BST_CHECKED
                                      : static_cast<LRESULT>(wParam) & 3;
            if (state->check != check)
            {
                state->check = check;
                win32::NoteVisualChange(window);
            }
        }
        return 0;
    case BM_GETSTATE:
        return state->check | (state->pushed ? BST_PUSHED : 0) | (GetFocus() == window ? BST_FOCUS : 0);
    case BM_SETSTATE:
        state->pushed = wParam != 0;
        win32::NoteVisualChange(window);
        return 0;
    case BM_SETSTYLE:
        // Swaps the low word, which holds the button styles, and keeps the WS_ bits of the high
        // word.
        SetWindowLongPtrW(window, GWL_STYLE,
                          (GetWindowLongPtrW(window, GWL_STYLE) & ~static_cast<LONG_PTR>(0xFFFF)) |
                              static_cast<LONG_PTR>(wParam & 0xFFFF));
        return 0;
    case BM_CLICK:
        if (type != BS_GROUPBOX && IsWindowEnabled(window))
        {
            Click(window);
        }
        return 0;
    case WM_SETFOCUS:
        win32::NoteVisualChange(window);
        if (GetWindowLongPtrW(window, GWL_STYLE) & BS_NOTIFY)
        {
            NotifyParent(window, BN_SETFOCUS);
        }
        return 0;
    case WM_KILLFOCUS:
        // Forgets a held space bar, so its later release cannot click.
        state->spaceDown = false;
        state->pushed = false;
        win32::NoteVisualChange(window);
        if (GetWindowLongPtrW(window, GWL_STYLE) & BS_NOTIFY)
        {
            NotifyParent(window, BN_KILLFOCUS);
        }
        return 0;
    case WM_PAINT:
        // Nothing is drawn here; validating ends the paint request, which would otherwise keep
        // coming back.
        ValidateRect(window, nullptr);
        return 0;
    default:
        return ControlDefault(window, message, wParam, lParam);
    }
}
} // namespace dialogs
