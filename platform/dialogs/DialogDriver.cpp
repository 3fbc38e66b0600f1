/*
 * Acts out a user's mouse and keyboard on dialog windows, within the calling thread. Coordinates
 * given for a control are converted to its top-level window, posted there as input, and handled by
 * Pump before the call returns, so a caller can check the outcome right away. Handlers run inside
 * those pumps and may destroy the window being driven, which is why handles are tested again, and
 * control state fetched again, between steps. The helpers share no variables of their own, only
 * the thread's message queue and the current focus, capture and foreground window.
 */
#include "platform/dialogs/DialogDriver.h"

#include "platform/dialogs/CommCtrl.h"
#include "platform/dialogs/ControlState.h"
#include "platform/dialogs/Controls.h"

#include <algorithm>
#include <cwctype>

namespace dialogs::driver
{
namespace
{
// A pump that keeps finding work (a handler that never settles) is stopped here.
constexpr int kMostMessagesPerPump = 100000;

HWND Root(HWND window)
{
    return GetAncestor(window, GA_ROOT);
}

// A click activates the window it lands in.
HWND Activate(HWND window)
{
    // Activates only when another window is in front, so repeated clicks in one dialog cause no
    // extra activation messages.
    HWND root = Root(window);
    if (root && GetForegroundWindow() != root)
    {
        SetForegroundWindow(root);
    }
    return root;
}

// Goes through screen coordinates because a control may be nested several levels below its root.
POINT InRoot(HWND window, int x, int y)
{
    POINT point{x, y};
    ClientToScreen(window, &point);
    ScreenToClient(Root(window), &point);
    return point;
}

// Only queues the input; nothing reacts until the next Pump.
void Mouse(HWND window, UINT message, int x, int y, WPARAM keys, bool doubleClick = false)
{
    HWND root = Root(window);
    if (!root)
    {
        return;
    }
    const POINT point = InRoot(window, x, y);
    win32::PostMouseInput(root, message, point.x, point.y, keys, doubleClick);
}

// Moves the pointer there first, as a real mouse would, then pumps between button down and up, so
// the press is fully handled before the release is queued.
void Press(HWND window, int x, int y, bool doubleClick)
{
    Mouse(window, WM_MOUSEMOVE, x, y, 0);
    Mouse(window, WM_LBUTTONDOWN, x, y, MK_LBUTTON, doubleClick);
    Pump();
    if (IsWindow(window))
    {
        Mouse(window, WM_LBUTTONUP, x, y, 0);
    }
    else if (HWND root = GetCapture())
    {
        // The press destroyed the window, but another one holds the mouse capture. It still gets a
        // button-up, so that it does not stay in a drag.
        PostMessageW(root, WM_LBUTTONUP, 0, 0);
    }
    Pump();
}

void Centre(HWND window, int& x, int& y)
{
    RECT client{};
    GetClientRect(window, &client);
    // A client rectangle starts at 0,0, so right and bottom are its width and height.
    x = client.right / 2;
    y = client.bottom / 2;
}

// The key a character is typed with (VK_PACKET for the ones without a key of their own).
int KeyFor(wchar_t ch)
{
    if (ch >= L'a' && ch <= L'z')
    {
        // Letter keys are numbered by their capitals: 'c' gives 99 - 97 + 65 = 67, which is 'C'.
        return ch - L'a' + 'A';
    }
    if ((ch >= L'A' && ch <= L'Z') || (ch >= L'0' && ch <= L'9'))
    {
        return ch;
    }
    switch (ch)
    {
    case L' ':
        return VK_SPACE;
    case L'\b':
        return VK_BACK;
    case L'\t':
        return VK_TAB;
    case L'\r':
    case L'\n':
        return VK_RETURN;
    case L',':
        return 0xBC;
    case L'-':
        return 0xBD;
    case L'.':
        return 0xBE;
    default:
        return 0xE7; // VK_PACKET
    }
}

// The text travels with the key-down only. The key-up is skipped when handling the key-down closed
// the window, as Enter or Escape may do.
void Key(HWND window, int virtualKey, bool alt, const std::wstring& text)
{
    win32::PostKeyInput(window, virtualKey, true, alt, text);
    Pump();
    if (IsWindow(window))
    {
        win32::PostKeyInput(window, virtualKey, false, alt, L"");
    }
    Pump();
}

void FocusForKeys(HWND window)
{
    Activate(window);
    // Only child windows are given the focus explicitly; for a top-level window activation has to
    // be enough.
    if ((GetWindowLongPtrW(window, GWL_STYLE) & WS_CHILD) && GetFocus() != window)
    {
        SetFocus(window);
    }
}
} // namespace

void Pump()
{
    MSG msg{};
    for (int count = 0; count < kMostMessagesPerPump && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++count)
    {
        if (msg.message == WM_QUIT)
        {
            // Taking WM_QUIT off the queue would hide it from the program's own loop, so it is
            // posted again. Returning at once matters: going on would fetch the same message over
            // and over.
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        // Comes before translation, so a key the modal dialog takes produces no character message
        // and never reaches the control.
        if (HandleModalKey(msg))
        {
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

void ClickAt(HWND window, int x, int y)
{
    if (!IsWindow(window))
    {
        return;
    }
    Activate(window);
    Press(window, x, y, false);
}

void Click(HWND control)
{
    int x = 0, y = 0;
    Centre(control, x, y);
    ClickAt(control, x, y);
}

void DoubleClick(HWND control)
{
    if (!IsWindow(control))
    {
        return;
    }
    int x = 0, y = 0;
    Centre(control, x, y);
    Activate(control);
    Press(control, x, y, false);
    // The first click may already have closed the dialog; the second press, flagged as a double
    // click, is sent only if the control is still there.
    if (IsWindow(control))
    {
        Press(control, x, y, true);
    }
}

namespace
{
// Answers a point inside the row in the list's client coordinates, or false when the list reports
// no such index.
bool ListItemPoint(HWND list, int index, int& x, int& y)
{
    RECT row{};
    RECT client{};
    GetClientRect(list, &client);
    if (SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&row)) == LB_ERR)
    {
        return false;
    }
    // A row that is only partly visible counts as out of view: with a client height of 100, a row
    // from 96 to 112 is scrolled to. Its rectangle is then read again, because scrolling moved it.
    if (row.top < 0 || row.bottom > client.bottom)
    {
        SendMessageW(list, LB_SETTOPINDEX, static_cast<WPARAM>(index), 0);
        SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&row));
    }
    x = row.left + 4;
    y = (row.top + row.bottom) / 2;
    return true;
}
} // namespace

void ClickListItem(HWND list, int index)
{
    int x = 0, y = 0;
    if (ListItemPoint(list, index, x, y))
    {
        ClickAt(list, x, y);
    }
}

void DoubleClickListItem(HWND list, int index)
{
    int x = 0, y = 0;
    if (!ListItemPoint(list, index, x, y))
    {
        return;
    }
    Activate(list);
    Press(list, x, y, false);
    if (IsWindow(list))
    {
        Press(list, x, y, true);
    }
}

void SelectComboItem(HWND combo, int index)
{
    auto* state = StateAs<ComboBoxState>(combo, ControlKind::ComboBox);
    if (!state || !state->items.At(index))
    {
        return;
    }
    RECT client{};
    GetClientRect(combo, &client);
    if (!state->dropped)
    {
        ClickAt(combo, client.right - 4, client.bottom / 2);
    }
    // Opening the list ran handlers that may have destroyed the combo box and its state, so the
    // earlier pointer must not be used here.
    state = StateAs<ComboBoxState>(combo, ControlKind::ComboBox);
    if (!state || !state->dropped)
    {
        return;
    }
    const int rows = ComboDropRows(combo);
    if (index < state->items.Top() || index >= state->items.Top() + rows)
    {
        // Changes the scroll position directly in the state, without wheel or scroll bar input;
        // the click position below depends on the new top entry.
        state->items.SetTop(index, rows);
    }
    const RECT drop = ComboDropRect(combo);
    const int rowHeight = static_cast<int>(SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0));
    // The 1 skips the top edge of the list, and half a row aims at the row's middle. With drop.top
    // 22, rows of 16, top entry 3 and index 5 this is 22 + 1 + 32 + 8 = 63.
    const int y = drop.top + 1 + (index - state->items.Top()) * rowHeight + rowHeight / 2;
    ClickAt(combo, 4, y);
}

void Type(HWND control, const std::wstring& text)
{
    if (!IsWindow(control))
    {
        return;
    }
    if (GetFocus() != control)
    {
        RECT client{};
        GetClientRect(control, &client);
        const ControlState* state = StateOf(control);
        const int arrow = state && state->kind == ControlKind::ComboBox ? 18 : 0;
        // Clicks near the right edge to take the focus, staying 18 pixels further left on a combo
        // box: a width of 100 gives x = 79. The lower bound of 1 keeps the point inside very
        // narrow controls.
        ClickAt(control, std::max<int>(1, client.right - 3 - arrow), client.bottom / 2);
    }
    for (wchar_t ch : text)
    {
        if (!IsWindow(control))
        {
            return;
        }
        // Looked up for each character, because a Tab or a handler may have moved the focus; later
        // characters follow it, as real typing does.
        HWND target = win32::KeyboardTarget(Root(control));
        const bool control_character = ch == L'\b' || ch == L'\t' || ch == L'\r' || ch == L'\n';
        // Control characters go as bare keys without text, while printable ones carry their text:
        // 'a' is sent as key 65 with the text "a".
        Key(target, KeyFor(ch), false, control_character ? std::wstring() : std::wstring(1, ch));
    }
}

void PressKey(HWND window, int virtualKey, bool alt)
{
    if (!IsWindow(window))
    {
        return;
    }
    FocusForKeys(window);
    Key(window, virtualKey, alt, L"");
}

void DragTrackbar(HWND trackbar, int position)
{
    if (!IsWindow(trackbar))
    {
        return;
    }
    RECT thumb{};
    SendMessageW(trackbar, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
    const int startX = (thumb.left + thumb.right) / 2;
    const int startY = (thumb.top + thumb.bottom) / 2;
    const int minimum = static_cast<int>(SendMessageW(trackbar, TBM_GETRANGEMIN, 0, 0));
    const int maximum = static_cast<int>(SendMessageW(trackbar, TBM_GETRANGEMAX, 0, 0));
    // The bounds are ordered first because std::clamp requires the lower one not to exceed the
    // upper.
    const int target = std::clamp(position, std::min(minimum, maximum), std::max(minimum, maximum));
    RECT channel{};
    SendMessageW(trackbar, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
    const bool vertical = (GetWindowLongPtrW(trackbar, GWL_STYLE) & TBS_VERT) != 0;
    const int length = vertical ? channel.bottom - channel.top : channel.right - channel.left;
    const double fraction = maximum > minimum ? static_cast<double>(target - minimum) / (maximum - minimum) : 0.0;
    // Rounds to the nearest pixel: position 25 in a range of 0 to 100 on a channel of 150 pixels
    // gives 37.5 + 0.5 = 38. An empty or reversed range uses the channel's start.
    const int along = static_cast<int>(fraction * length + 0.5);
    const int endX = vertical ? startX : channel.left + along;
    const int endY = vertical ? channel.top + along : startY;
    Activate(trackbar);
    Mouse(trackbar, WM_MOUSEMOVE, startX, startY, 0);
    Mouse(trackbar, WM_LBUTTONDOWN, startX, startY, MK_LBUTTON);
    // Lets the trackbar start its drag before the pointer moves away from the thumb.
    Pump();
    Mouse(trackbar, WM_MOUSEMOVE, endX, endY, MK_LBUTTON);
    Pump();
    Mouse(trackbar, WM_LBUTTONUP, endX, endY, 0);
    Pump();
    // Positions between two pixels are reached with the arrow keys.
    for (int step = 0; step < 10000 && IsWindow(trackbar); ++step)
    {
        const int current = static_cast<int>(SendMessageW(trackbar, TBM_GETPOS, 0, 0));
        if (current == target)
        {
            break;
        }
        PressKey(trackbar, current < target ? VK_RIGHT : VK_LEFT);
        // A key press that changes nothing ends the loop, as further ones would not help either.
        if (static_cast<int>(SendMessageW(trackbar, TBM_GETPOS, 0, 0)) == current)
        {
            break;
        }
    }
}

void CloseBox(HWND window)
{
    HWND root = Root(window);
    if (!root)
    {
        return;
    }
    // Sends the system command a title bar's close box sends, so the window's procedure decides
    // what closing means instead of the window being destroyed outright.
    PostMessageW(root, WM_SYSCOMMAND, SC_CLOSE, 0);
    Pump();
}

void AltF4(HWND window)
{
    if (!IsWindow(window))
    {
        return;
    }
    FocusForKeys(window);
    // Alt is queued before F4 and handled by the pump inside Key, so the window sees both in the
    // order of a real keyboard. Its release is sent only if F4 left the window alive.
    win32::PostKeyInput(window, VK_MENU, true, true, L"");
    Key(window, VK_F4, true, L"");
    if (IsWindow(window))
    {
        win32::PostKeyInput(window, VK_MENU, false, false, L"");
    }
    Pump();
}
} // namespace dialogs::driver
