// The "LISTBOX" class (single selection): sorted or unsorted entries with item data, the
// find calls, scrolling by scroll bar, wheel and keys, and the notifications LBN_SELCHANGE and
// LBN_DBLCLK (with LBS_NOTIFY), LBN_SETFOCUS, LBN_KILLFOCUS and LBN_ERRSPACE.
#include "platform/dialogs/ControlState.h"
#include "platform/dialogs/Controls.h"

#include <algorithm>
#include <cwchar>

namespace dialogs
{
namespace
{

// Scrolls no further than needed: a row above the top becomes the top, one below becomes the last
// whole row. With 4 visible rows and top 2, row 6 gives top 3.
void EnsureListRowVisible(HWND list, ListBoxState& state, int index)
{
    const int visible = VisibleRows(list);
    ItemList& items = state.items;
    if (index < items.Top())
    {
        items.SetTop(index, visible);
    }
    else if (index >= items.Top() + visible)
    {
        items.SetTop(index - visible + 1, visible);
    }
}

// A selection made by the user: shown, and told to the parent when it changed.
void UserSelect(HWND list, ListBoxState& state, int index)
{
    if (WindowStyle(list) & LBS_NOSEL)
    {
        return;
    }
    // Has to be read before Select overwrites the old selection.
    const bool changed = state.items.Selection() != index;
    state.items.Select(index);
    EnsureListRowVisible(list, state, index);
    win32::NoteVisualChange(list);
    // The notification comes last because the parent may destroy the list while handling it;
    // nothing here touches the state afterwards.
    if (changed && (WindowStyle(list) & LBS_NOTIFY))
    {
        NotifyParent(list, LBN_SELCHANGE);
    }
}

// Turns the index from Add or Insert into the message's answer. kNoSpace is tested first, since it
// is negative too and would otherwise be answered as a plain LB_ERR without telling the parent.
LRESULT AddedToList(HWND list, int result)
{
    if (result == ItemList::kNoSpace)
    {
        NotifyParent(list, LBN_ERRSPACE);
        return LB_ERRSPACE;
    }
    win32::NoteVisualChange(list);
    return result < 0 ? LB_ERR : result;
}

// Scroll bar parts: up arrow, page up, thumb, page down, down arrow.
void ScrollBarPress(HWND list, ListBoxState& state, int y)
{
    int width = 0, height = 0;
    ClientSize(list, width, height);
    // In a very low list the two arrows share the height, so they never overlap.
    const int arrow = std::min(kScrollBarWidth, height / 2);
    const int visible = VisibleRows(list);
    // At least 1, because it is a divisor below and a list whose entries all fit can still show a
    // scroll bar with LBS_DISABLENOSCROLL.
    const int range = std::max(1, state.items.Count() - visible);
    const int track = std::max(1, height - 2 * arrow);
    // The thumb takes the visible share of the track, but at least 8 pixels so it can still be
    // grabbed: 5 of 20 entries on a track of 100 give 25.
    const int thumb = std::max(8, track * visible / std::max(1, state.items.Count()));
    // Maps the top row onto the free part of the track. Continuing with arrows of 10 pixels and
    // top 5: range is 15, so the thumb starts at 10 + 75 * 5 / 15 = 35.
    const int thumbTop = arrow + (track - thumb) * state.items.Top() / range;
    WORD code = SB_LINEDOWN;
    if (y < arrow)
    {
        code = SB_LINEUP;
    }
    else if (y >= height - arrow)
    {
        code = SB_LINEDOWN;
    }
    else if (y < thumbTop)
    {
        code = SB_PAGEUP;
    }
    else if (y >= thumbTop + thumb)
    {
        code = SB_PAGEDOWN;
    }
    else
    {
        state.thumbDrag = true;
        // Remembers where inside the thumb the press landed, so that the first move doesn't make
        // it jump to the pointer.
        state.thumbGrab = y - thumbTop;
        SetCapture(list);
        return;
    }
    // Goes through WM_VSCROLL like the wheel and the thumb, which leaves the limits and the redraw
    // in one place.
    SendMessageW(list, WM_VSCROLL, MAKEWPARAM(code, 0), 0);
}

// The reverse of the thumb position in ScrollBarPress, so both must use the same geometry: with
// arrow 10, track 100, thumb 25 and range 15, a thumb start of 35 gives (35 - 10) * 15 / 75 = top
// 5.
void ThumbDrag(HWND list, ListBoxState& state, int y)
{
    int width = 0, height = 0;
    ClientSize(list, width, height);
    const int arrow = std::min(kScrollBarWidth, height / 2);
    const int visible = VisibleRows(list);
    const int range = std::max(1, state.items.Count() - visible);
    const int track = std::max(1, height - 2 * arrow);
    const int thumb = std::max(8, track * visible / std::max(1, state.items.Count()));
    const int top = (y - state.thumbGrab - arrow) * range / std::max(1, track - thumb);
    SendMessageW(list, WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, std::clamp(top, 0, range)), 0);
}
} // namespace

// One pixel more than the text line; 13 stands in for the line height while the window has no
// state. Painting aside, hit tests, paging and item rectangles here all build on this value.
int ListRowHeight(HWND list)
{
    const ControlState* state = StateOf(list);
    return (state ? state->metrics->LineHeight() : 13) + 1;
}

// Counts whole rows only: 50 pixels with rows of 14 give 3. The minimum of 1 keeps page scrolling
// moving in a list lower than one row.
int VisibleRows(HWND list)
{
    int width = 0, height = 0;
    ClientSize(list, width, height);
    return std::max(1, height / ListRowHeight(list));
}

// Needs WS_VSCROLL, and then either more entries than fit or LBS_DISABLENOSCROLL, which keeps the
// bar shown regardless.
bool HasListScrollBar(HWND list)
{
    const auto* state = StateAs<ListBoxState>(list, ControlKind::ListBox);
    return state && (WindowStyle(list) & WS_VSCROLL) &&
           (state->items.Count() > VisibleRows(list) || (WindowStyle(list) & LBS_DISABLENOSCROLL));
}

// Handles the messages of one list window. WM_CREATE attaches the state that the other cases work
// on; a message that finds no such state gets the system's default handling.
LRESULT ListBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CREATE)
    {
        auto state = std::make_unique<ListBoxState>((WindowStyle(window) & LBS_SORT) != 0);
        if (auto* parent = StateOf(GetParent(window)))
        {
            // Takes over the parent's text metrics, from which the row height is worked out.
            state->metrics = parent->metrics;
        }
        // The window owns the state from here on; the pointers fetched later are borrowed and last
        // only as long as the window does.
        win32::SetWindowExtension(window, std::move(state));
        return 0;
    }
    auto* state = StateAs<ListBoxState>(window, ControlKind::ListBox);
    if (!state)
    {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    ItemList& items = state->items;
    // Read as signed so that an index of -1 arrives as -1. Both this and the text below are
    // meaningful only for messages that carry them.
    const int index = static_cast<int>(static_cast<LONG_PTR>(wParam));
    const auto* text = reinterpret_cast<const wchar_t*>(lParam);
    switch (message)
    {
    case LB_ADDSTRING:
        return text ? AddedToList(window, items.Add(text)) : LB_ERR;
    case LB_INSERTSTRING:
        return text ? AddedToList(window, items.Insert(index, text)) : LB_ERR;
    case LB_DELETESTRING:
        if (!items.Delete(index))
        {
            return LB_ERR;
        }
        win32::NoteVisualChange(window);
        return items.Count();
    case LB_RESETCONTENT:
        items.Clear();
        win32::NoteVisualChange(window);
        return LB_OKAY;
    case LB_SETCURSEL:
        // The style is tested first, so a list with LBS_NOSEL keeps its selection untouched.
        // Unlike UserSelect, this sends no LBN_SELCHANGE.
        if ((WindowStyle(window) & LBS_NOSEL) || !items.Select(index))
        {
            return LB_ERR;
        }
        win32::NoteVisualChange(window);
        if (index < 0)
        {
            return LB_ERR; // clearing the selection answers LB_ERR, as on Windows
        }
        EnsureListRowVisible(window, *state, index);
        return index;
    // The selection doubles as the caret, so both queries give the same index.
    case LB_GETCURSEL:
    case LB_GETCARETINDEX:
        return items.Selection() < 0 ? LB_ERR : items.Selection();
    case LB_SETCARETINDEX:
        return items.At(index) ? LB_OKAY : LB_ERR;
    case LB_GETSEL:
        return items.At(index) ? (items.Selection() == index ? 1 : 0) : LB_ERR;
    case LB_SETSEL:
    case LB_GETSELCOUNT:
        return LB_ERR; // single-selection lists
    case LB_GETTEXT:
    {
        const ListItem* item = items.At(index);
        auto* buffer = reinterpret_cast<wchar_t*>(lParam);
        if (!item || !buffer)
        {
            return LB_ERR;
        }
        // Copies the terminating null as well, so the caller's buffer must hold one character more
        // than LB_GETTEXTLEN reports.
        std::wmemcpy(buffer, item->text.c_str(), item->text.size() + 1);
        return static_cast<LRESULT>(item->text.size());
    }
    case LB_GETTEXTLEN:
    {
        const ListItem* item = items.At(index);
        return item ? static_cast<LRESULT>(item->text.size()) : LB_ERR;
    }
    case LB_GETCOUNT:
        return items.Count();
    case LB_SELECTSTRING:
    {
        // The search begins after the given index and wraps round; -1 begins at the first entry.
        const int found = text ? items.FindPrefix(index, text) : -1;
        if (found < 0 || (WindowStyle(window) & LBS_NOSEL))
        {
            return LB_ERR;
        }
        items.Select(found);
        EnsureListRowVisible(window, *state, found);
        win32::NoteVisualChange(window);
        return found;
    }
    case LB_FINDSTRING:
    {
        const int found = text ? items.FindPrefix(index, text) : -1;
        return found < 0 ? LB_ERR : found;
    }
    case LB_FINDSTRINGEXACT:
    {
        const int found = text ? items.FindExact(index, text) : -1;
        return found < 0 ? LB_ERR : found;
    }
    case LB_GETTOPINDEX:
        return items.Top();
    case LB_SETTOPINDEX:
        // An empty list accepts any index from 0 up, and SetTop then brings it to 0.
        if (index < 0 || (index >= items.Count() && items.Count() > 0))
        {
            return LB_ERR;
        }
        items.SetTop(index, VisibleRows(window));
        win32::NoteVisualChange(window);
        return LB_OKAY;
    case LB_GETITEMDATA:
    {
        const ListItem* item = items.At(index);
        return item ? item->data : LB_ERR;
    }
    case LB_SETITEMDATA:
    {
        ListItem* item = items.At(index);
        if (!item)
        {
            return LB_ERR;
        }
        item->data = lParam;
        return LB_OKAY;
    }
    case LB_GETITEMHEIGHT:
        return ListRowHeight(window);
    case LB_GETITEMRECT:
    {
        auto* rect = reinterpret_cast<RECT*>(lParam);
        if (!items.At(index) || !rect)
        {
            return LB_ERR;
        }
        int width = 0, height = 0;
        ClientSize(window, width, height);
        const int row = ListRowHeight(window);
        // Relative to the top row, so entries scrolled off above get negative coordinates. With
        // rows of 14 and top 5, entry 7 spans 28 to 42.
        const int top = (index - items.Top()) * row;
        *rect = {0, top, width - (HasListScrollBar(window) ? kScrollBarWidth : 0), top + row};
        return LB_OKAY;
    }
    case LB_ITEMFROMPOINT:
    {
        const int row = items.Top() + PointY(lParam) / ListRowHeight(window);
        // A y of -5 divides to row 0, so points above the list need their own test.
        const bool outside = PointY(lParam) < 0 || row >= items.Count();
        // The low word is the nearest entry, the high word 1 when the point hits none: row 7 of a
        // 3-entry list answers 2 and 1.
        return MAKELPARAM(std::clamp(row, 0, std::max(0, items.Count() - 1)), outside ? 1 : 0);
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    {
        SetFocus(window);
        // Moving the focus notifies the parent, which may destroy this window and the state with
        // it.
        if (!IsWindow(window))
        {
            return 0;
        }
        int width = 0, height = 0;
        ClientSize(window, width, height);
        const int x = PointX(lParam);
        const int y = PointY(lParam);
        // The scroll bar lies inside the client area, so it must be ruled out before y is read as
        // a row.
        if (HasListScrollBar(window) && x >= width - kScrollBarWidth)
        {
            ScrollBarPress(window, *state, y);
            return 0;
        }
        const int row = items.Top() + y / ListRowHeight(window);
        if (y < 0 || row >= items.Count())
        {
            return 0;
        }
        // Set before UserSelect, after which the window and its state may be gone.
        state->tracking = true;
        SetCapture(window);
        UserSelect(window, *state, row);
        // The selection change may already have ended the window, so it is checked again before
        // the double click is reported.
        if (message == WM_LBUTTONDBLCLK && IsWindow(window) && (WindowStyle(window) & LBS_NOTIFY))
        {
            NotifyParent(window, LBN_DBLCLK);
        }
        return 0;
    }
    case WM_MOUSEMOVE:
        if (state->thumbDrag)
        {
            ThumbDrag(window, *state, PointY(lParam));
        }
        else if (state->tracking && items.Count() > 0)
        {
            const int y = PointY(lParam);
            // Above the list the row is one before the top, so each move scrolls up by one; plain
            // division would turn -5 into row 0 and never scroll.
            const int row = std::clamp(items.Top() + (y < 0 ? -1 : y / ListRowHeight(window)), 0, items.Count() - 1);
            UserSelect(window, *state, row);
        }
        return 0;
    case WM_LBUTTONUP:
        if (state->tracking || state->thumbDrag)
        {
            // Cleared before ReleaseCapture, which itself sends WM_CAPTURECHANGED to this window.
            state->tracking = false;
            state->thumbDrag = false;
            ReleaseCapture();
        }
        return 0;
    // Ends a drag when the capture goes elsewhere and no button release will arrive.
    case WM_CAPTURECHANGED:
        state->tracking = false;
        state->thumbDrag = false;
        return 0;
    case WM_MOUSEWHEEL:
    {
        // Three lines a notch, with the sign turned because a positive delta scrolls up: 240 gives
        // -6, six times SB_LINEUP.
        const int steps = -GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA * 3;
        for (int i = 0; i < std::abs(steps) && IsWindow(window); ++i)
        {
            SendMessageW(window, WM_VSCROLL, MAKEWPARAM(steps < 0 ? SB_LINEUP : SB_LINEDOWN, 0), 0);
        }
        return 0;
    }
    // Arrows, paging, thumb and wheel all end here. The cases may step past either end, since
    // SetTop limits the result; SB_BOTTOM relies on this to land on the last full page.
    case WM_VSCROLL:
    {
        const int visible = VisibleRows(window);
        int top = items.Top();
        switch (LOWORD(wParam))
        {
        case SB_LINEUP:
            --top;
            break;
        case SB_LINEDOWN:
            ++top;
            break;
        case SB_PAGEUP:
            top -= visible;
            break;
        case SB_PAGEDOWN:
            top += visible;
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            top = HIWORD(wParam);
            break;
        case SB_TOP:
            top = 0;
            break;
        case SB_BOTTOM:
            top = items.Count();
            break;
        default:
            // Codes that don't move the list, such as SB_ENDSCROLL, leave without a redraw.
            return 0;
        }
        items.SetTop(top, visible);
        win32::NoteVisualChange(window);
        return 0;
    }
    case WM_KEYDOWN:
    {
        if (items.Count() == 0)
        {
            return 0;
        }
        const int visible = VisibleRows(window);
        // Is -1 when nothing is selected; the limits below then make both Up and Down choose row
        // 0.
        const int current = items.Selection();
        int next = current;
        switch (static_cast<int>(wParam))
        {
        case VK_UP:
            next = std::max(0, current - 1);
            break;
        case VK_DOWN:
            next = std::min(items.Count() - 1, current + 1);
            break;
        case VK_PRIOR:
            next = std::max(0, current - visible);
            break;
        case VK_NEXT:
            // Counts from row 0 when nothing is selected; otherwise -1 would make the jump one row
            // short.
            next = std::min(items.Count() - 1, std::max(0, current) + visible);
            break;
        case VK_HOME:
            next = 0;
            break;
        case VK_END:
            next = items.Count() - 1;
            break;
        default:
            return 0;
        }
        UserSelect(window, *state, next);
        return 0;
    }
    case WM_CHAR:
    {
        const auto ch = static_cast<wchar_t>(wParam);
        // Leaves out control characters such as Enter, Tab and Backspace.
        if (ch >= 32)
        {
            // Starting after the selection makes repeated presses of one letter step through the
            // entries that begin with it and wrap round. If the selected entry is the only match,
            // it is found again and no change is reported.
            const int found = items.FindPrefix(items.Selection(), std::wstring(1, ch));
            if (found >= 0)
            {
                UserSelect(window, *state, found);
            }
        }
        return 0;
    }
    case WM_SETFOCUS:
        win32::NoteVisualChange(window);
        // Focus notifications are sent without the LBS_NOTIFY test that applies to LBN_SELCHANGE
        // and LBN_DBLCLK.
        NotifyParent(window, LBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        win32::NoteVisualChange(window);
        NotifyParent(window, LBN_KILLFOCUS);
        return 0;
    case WM_PAINT:
        // Draws nothing but marks the area as valid; otherwise Windows would keep generating
        // WM_PAINT.
        ValidateRect(window, nullptr);
        return 0;
    default:
        return ControlDefault(window, message, wParam, lParam);
    }
}
} // namespace dialogs
