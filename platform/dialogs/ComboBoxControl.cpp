// The "COMBOBOX" class: drop-down lists (CBS_DROPDOWNLIST) and editable drop-downs
// (CBS_DROPDOWN), sorted or not. The window is as high as the closed field; the dropped list
// takes the height the control was created with and holds the mouse capture while it is open.
#include "platform/dialogs/ControlState.h"
#include "platform/dialogs/Controls.h"

#include <algorithm>
#include <cwchar>

namespace dialogs
{
namespace
{
// Width of the strip at the right of the field. In an editable combo a click there drops the list,
// and one to the left of it places the caret.
constexpr int kArrowWidth = 16;
constexpr int kComboTextMargin = 3;

// The two low style bits hold the kind of combo. CBS_DROPDOWNLIST sets both of them, so each kind
// is compared for equality and not tested as a flag.
bool Editable(HWND window)
{
    return (WindowStyle(window) & 0x3) == CBS_DROPDOWN || (WindowStyle(window) & 0x3) == CBS_SIMPLE;
}

// The row count, the list's rectangle and the mouse hit tests all divide or multiply by this
// height, so they agree only as long as they all use it.
int RowHeight(const ComboBoxState& state)
{
    return state.metrics->LineHeight() + 1;
}

// The field shows the selected entry (and an editable one takes it as its text).
void ShowSelection(ComboBoxState& state)
{
    // With nothing selected there is no entry, and the field becomes empty.
    const ListItem* item = state.items.At(state.items.Selection());
    state.edit.SetText(item ? item->text : L"");
    state.edit.SetSelection(0, -1);
}

// Scrolls no further than needed. With 5 visible rows, top 0 and index 7, the top becomes 3 and
// rows 3 to 7 show; an index above the top becomes the top itself. A negative index, meaning no
// row, scrolls nothing.
void EnsureComboRowVisible(HWND combo, ComboBoxState& state, int index)
{
    const int rows = ComboDropRows(combo);
    if (index < 0)
    {
        return;
    }
    if (index < state.items.Top())
    {
        state.items.SetTop(index, rows);
    }
    else if (index >= state.items.Top() + rows)
    {
        state.items.SetTop(index - rows + 1, rows);
    }
}

void Drop(HWND combo, ComboBoxState& state)
{
    if (state.dropped)
    {
        return;
    }
    // Sent before anything opens, so the parent can fill the list at this moment. The selection
    // and the row count are therefore read only afterwards, and the handler may also have
    // destroyed the combo.
    NotifyParent(combo, CBN_DROPDOWN);
    if (!IsWindow(combo))
    {
        return;
    }
    state.dropped = true;
    // The highlight starts on the selected row, or on none, and then moves on its own until the
    // list closes.
    state.hot = state.items.Selection();
    EnsureComboRowVisible(combo, state, state.hot);
    SetCapture(combo);
    win32::NoteVisualChange(combo);
}

// Closes the dropped list; `row` >= 0 picks that entry.
void CloseUp(HWND combo, ComboBoxState& state, int row)
{
    if (!state.dropped)
    {
        return;
    }
    // Cleared before the capture is released: ReleaseCapture sends WM_CAPTURECHANGED, whose
    // handler would otherwise close the list a second time.
    state.dropped = false;
    if (GetCapture() == combo)
    {
        ReleaseCapture();
    }
    win32::NoteVisualChange(combo);
    const bool picked = state.items.At(row) != nullptr;
    // Has to be worked out before Select moves the selection.
    const bool changed = picked && row != state.items.Selection();
    if (picked)
    {
        state.items.Select(row);
        ShowSelection(state);
    }
    // The selection and field are already up to date when the parent hears of it. Picking a new
    // row sends CBN_SELENDOK, CBN_CLOSEUP and CBN_SELCHANGE; picking the selected row again leaves
    // out the last; cancelling sends CBN_SELENDCANCEL and CBN_CLOSEUP. Any handler may destroy the
    // combo, so the window is checked before each further notification.
    NotifyParent(combo, picked ? CBN_SELENDOK : CBN_SELENDCANCEL);
    if (IsWindow(combo))
    {
        NotifyParent(combo, CBN_CLOSEUP);
    }
    if (changed && IsWindow(combo))
    {
        NotifyParent(combo, CBN_SELCHANGE);
    }
}

// A selection by keys or wheel while the list is closed.
void Step(HWND combo, ComboBoxState& state, int next)
{
    next = std::clamp(next, 0, state.items.Count() - 1);
    if (state.items.Count() == 0 || next == state.items.Selection())
    {
        return;
    }
    // Reached only when the selection really moves, so pressing Down on the last entry sends no
    // CBN_SELCHANGE.
    state.items.Select(next);
    ShowSelection(state);
    win32::NoteVisualChange(combo);
    NotifyParent(combo, CBN_SELCHANGE);
}

// Called after the edit text has changed through typing, pasting or deleting. Text set by messages
// does not come through here, so the parent is not told of its own changes.
void EditChanged(HWND combo)
{
    win32::NoteVisualChange(combo);
    NotifyParent(combo, CBN_EDITUPDATE);
    if (IsWindow(combo))
    {
        NotifyParent(combo, CBN_EDITCHANGE);
    }
}

// Turns the list's result into a reply: the new index, CB_ERR for other negative results, or
// CB_ERRSPACE together with a notification when there is no room.
LRESULT AddedToCombo(HWND combo, int result)
{
    if (result == ItemList::kNoSpace)
    {
        NotifyParent(combo, CBN_ERRSPACE);
        return CB_ERRSPACE;
    }
    win32::NoteVisualChange(combo);
    return result < 0 ? CB_ERR : result;
}
} // namespace

int ComboFieldHeight(const ComboBoxState& state)
{
    return state.metrics->LineHeight() + 8;
}

// The number of rows the open list shows: as many as there are entries, limited by the height the
// combo was created with, and at least one. For a line height of 13 the field is 21 and a row 14;
// a created height of 100 leaves 79, which holds 5 rows. Three entries then give 3 rows, and an
// empty list gives 1.
int ComboDropRows(HWND combo)
{
    const auto* state = StateAs<ComboBoxState>(combo, ControlKind::ComboBox);
    if (!state)
    {
        return 1;
    }
    const int room = std::max(RowHeight(*state), state->droppedHeight - ComboFieldHeight(*state));
    return std::max(1, std::min(std::max(1, state->items.Count()), room / RowHeight(*state)));
}

// The open list's rectangle in the combo's client coordinates, where the closed field covers 0 to
// its height. Hit tests compare mouse positions with it directly, and it reaches outside the
// window's own client area.
RECT ComboDropRect(HWND combo)
{
    const auto* state = StateAs<ComboBoxState>(combo, ControlKind::ComboBox);
    if (!state)
    {
        return {0, 0, 0, 0};
    }
    int width = 0, height = 0;
    ClientSize(combo, width, height);
    // The 2 extra pixels are a one-pixel border above and below the rows. Five rows of 14 make 72.
    const int listHeight = ComboDropRows(combo) * RowHeight(*state) + 2;
    RECT rect{0, height, width, height + listHeight};
    // A list that would leave the dialog opens above the field instead.
    HWND root = GetAncestor(combo, GA_ROOT);
    RECT rootClient{};
    GetClientRect(root, &rootClient);
    POINT bottom{0, rect.bottom};
    ClientToScreen(combo, &bottom);
    ScreenToClient(root, &bottom);
    POINT top{0, 0};
    ClientToScreen(combo, &top);
    ScreenToClient(root, &top);
    // Opens upwards only if the list would overrun the bottom and there is room for all of it
    // above; otherwise it stays below. With a list height of 72 the flipped rectangle runs from
    // -72 to 0.
    if (bottom.y > rootClient.bottom && top.y >= listHeight)
    {
        rect = {0, -listHeight, width, 0};
    }
    return rect;
}

LRESULT ComboBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CREATE)
    {
        auto state = std::make_unique<ComboBoxState>((WindowStyle(window) & CBS_SORT) != 0);
        if (auto* parent = StateOf(GetParent(window)))
        {
            state->metrics = parent->metrics;
        }
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        // Must be taken from the creation data, because the window is shrunk to the height of the
        // field a few lines below.
        state->droppedHeight = create ? create->cy : 0;
        state->edit.SetText(create && create->lpszName ? create->lpszName : L"");
        const int field = ComboFieldHeight(*state);
        // The state has to be attached before SetWindowPos, which sends messages back to this
        // procedure.
        win32::SetWindowExtension(window, std::move(state));
        RECT rect{};
        GetWindowRect(window, &rect);
        SetWindowPos(window, nullptr, 0, 0, rect.right - rect.left, field, SWP_NOMOVE | SWP_NOZORDER);
        return 0;
    }
    auto* state = StateAs<ComboBoxState>(window, ControlKind::ComboBox);
    if (!state)
    {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    ItemList& items = state->items;
    // Both values are decoded once for all messages but mean something only for those that carry
    // an index or a string. Going through LONG_PTR keeps an index of -1 negative.
    const int index = static_cast<int>(static_cast<LONG_PTR>(wParam));
    const auto* text = reinterpret_cast<const wchar_t*>(lParam);
    switch (message)
    {
    case CB_ADDSTRING:
        return text ? AddedToCombo(window, items.Add(text)) : CB_ERR;
    case CB_INSERTSTRING:
        return text ? AddedToCombo(window, items.Insert(index, text)) : CB_ERR;
    case CB_DELETESTRING:
        if (!items.Delete(index))
        {
            return CB_ERR;
        }
        win32::NoteVisualChange(window);
        return items.Count();
    case CB_RESETCONTENT:
        items.Clear();
        state->edit.SetText(L"");
        win32::NoteVisualChange(window);
        return CB_OKAY;
    case CB_GETCOUNT:
        return items.Count();
    case CB_GETCURSEL:
        return items.Selection() < 0 ? CB_ERR : items.Selection();
    case CB_SETCURSEL:
        if (!items.Select(index))
        {
            return CB_ERR;
        }
        ShowSelection(*state);
        EnsureComboRowVisible(window, *state, index);
        win32::NoteVisualChange(window);
        // The reply is CB_ERR for a negative index even when Select accepted it. No notification
        // is sent, as the parent made the change itself.
        return index < 0 ? CB_ERR : index;
    case CB_GETLBTEXT:
    {
        const ListItem* item = items.At(index);
        auto* buffer = reinterpret_cast<wchar_t*>(lParam);
        if (!item || !buffer)
        {
            return CB_ERR;
        }
        // The message carries no buffer size, so the caller must provide room for the text and its
        // terminator. CB_GETLBTEXTLEN gives the length without the terminator.
        std::wmemcpy(buffer, item->text.c_str(), item->text.size() + 1);
        return static_cast<LRESULT>(item->text.size());
    }
    case CB_GETLBTEXTLEN:
    {
        const ListItem* item = items.At(index);
        return item ? static_cast<LRESULT>(item->text.size()) : CB_ERR;
    }
    case CB_FINDSTRING:
    {
        const int found = text ? items.FindPrefix(index, text) : -1;
        return found < 0 ? CB_ERR : found;
    }
    case CB_FINDSTRINGEXACT:
    {
        const int found = text ? items.FindExact(index, text) : -1;
        return found < 0 ? CB_ERR : found;
    }
    case CB_SELECTSTRING:
    {
        // The first entry from `index` on that begins with the text; no match leaves all as it was.
        const int found = text ? items.FindPrefix(index, text) : -1;
        if (found < 0)
        {
            return CB_ERR;
        }
        items.Select(found);
        ShowSelection(*state);
        EnsureComboRowVisible(window, *state, found);
        win32::NoteVisualChange(window);
        return found;
    }
    case CB_GETITEMDATA:
    {
        const ListItem* item = items.At(index);
        // Stored data equal to CB_ERR cannot be told from a missing entry by the reply alone.
        return item ? item->data : CB_ERR;
    }
    case CB_SETITEMDATA:
    {
        ListItem* item = items.At(index);
        if (!item)
        {
            return CB_ERR;
        }
        item->data = lParam;
        return CB_OKAY;
    }
    case CB_SHOWDROPDOWN:
        if (wParam)
        {
            Drop(window, *state);
        }
        else
        {
            CloseUp(window, *state, -1);
        }
        return TRUE;
    case CB_GETDROPPEDSTATE:
        return state->dropped ? TRUE : FALSE;
    case CB_GETITEMHEIGHT:
        // Index -1 asks for the closed field; rows all share one height, so any other index gives
        // the same answer.
        return index == -1 ? ComboFieldHeight(*state) : RowHeight(*state);
    case CB_GETDROPPEDCONTROLRECT:
    {
        auto* rect = reinterpret_cast<RECT*>(lParam);
        if (!rect)
        {
            return CB_ERR;
        }
        const RECT drop = ComboDropRect(window);
        int width = 0, height = 0;
        ClientSize(window, width, height);
        // Joins field and list into one rectangle, whichever way the list opens. With a field of
        // 21 and a list of 72 it spans 0 to 93 below, or -72 to 21 above, before the change to
        // screen coordinates.
        POINT topLeft{0, std::min(0, static_cast<int>(drop.top))};
        POINT bottomRight{width, std::max(height, static_cast<int>(drop.bottom))};
        ClientToScreen(window, &topLeft);
        ClientToScreen(window, &bottomRight);
        *rect = {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
        return CB_OKAY;
    }
    case CB_LIMITTEXT:
        state->edit.SetLimit(static_cast<std::size_t>(wParam));
        return TRUE;
    case CB_GETEDITSEL:
        if (!Editable(window))
        {
            return CB_ERR;
        }
        if (auto* out = reinterpret_cast<DWORD*>(wParam))
        {
            *out = static_cast<DWORD>(state->edit.SelectionStart());
        }
        if (auto* out = reinterpret_cast<DWORD*>(lParam))
        {
            *out = static_cast<DWORD>(state->edit.SelectionEnd());
        }
        // The reply packs both ends into 16 bits each and caps them at 0xFFFF; the optional out
        // pointers get the values without that cap.
        return MAKELPARAM(std::min<std::size_t>(state->edit.SelectionStart(), 0xFFFF),
                          std::min<std::size_t>(state->edit.SelectionEnd(), 0xFFFF));
    case CB_SETEDITSEL:
        if (!Editable(window))
        {
            return CB_ERR;
        }
        // Sign extension keeps -1 as -1, so start 0 and end -1 select the whole text, as in
        // ShowSelection.
        state->edit.SetSelection(static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lParam))),
                                 static_cast<short>(HIWORD(static_cast<std::uintptr_t>(lParam))));
        win32::NoteVisualChange(window);
        return TRUE;
    case WM_SETTEXT:
    {
        const std::wstring value = text ? text : L"";
        if (!Editable(window))
        {
            // A list-only combo can show nothing but its entries: the text has to match one, which
            // is then selected, and otherwise nothing changes.
            const int found = items.FindExact(-1, value);
            if (found < 0)
            {
                return CB_ERR;
            }
            items.Select(found);
            ShowSelection(*state);
        }
        else
        {
            state->edit.SetText(value);
        }
        win32::NoteVisualChange(window);
        return TRUE;
    }
    case WM_GETTEXT:
    {
        auto* buffer = reinterpret_cast<wchar_t*>(lParam);
        if (!buffer || wParam == 0)
        {
            return 0;
        }
        const std::wstring& value = state->edit.Text();
        // wParam counts the terminator as well: a buffer of 4 takes 3 characters and the closing
        // zero. Longer text is cut short.
        const std::size_t count = std::min<std::size_t>(value.size(), wParam - 1);
        std::wmemcpy(buffer, value.data(), count);
        buffer[count] = 0;
        return static_cast<LRESULT>(count);
    }
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(state->edit.Text().size());
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    {
        const int x = PointX(lParam);
        const int y = PointY(lParam);
        if (state->dropped)
        {
            // The open list holds the capture, so clicks anywhere come here and must be tested
            // against its rectangle.
            const RECT drop = ComboDropRect(window);
            int row = -1;
            if (x >= drop.left && x < drop.right && y >= drop.top + 1 && y < drop.bottom - 1)
            {
                // Skips the border pixel, then counts whole rows from the first visible one. With
                // the list at 21 and rows of 14, y = 50 gives 28 / 14 = 2, the third visible row.
                row = items.Top() + (y - drop.top - 1) / RowHeight(*state);
            }
            // A click on the field, outside the list or below the last entry closes it without
            // picking.
            CloseUp(window, *state, items.At(row) ? row : -1);
            return 0;
        }
        SetFocus(window);
        // The focus change can run handlers that destroy the combo.
        if (!IsWindow(window))
        {
            return 0;
        }
        int width = 0, height = 0;
        ClientSize(window, width, height);
        if (Editable(window) && x < width - kArrowWidth)
        {
            const std::vector<int> offsets = state->metrics->Offsets(state->edit.Text());
            // Converts the click into a position within the text, which starts after the margin
            // and may be scrolled.
            const int target = x - kComboTextMargin + state->edit.scroll;
            std::size_t best = 0;
            for (std::size_t i = 1; i < offsets.size(); ++i)
            {
                // Finds the character boundary nearest the click; a tie keeps the earlier one.
                // With offsets 0, 6 and 12 and target 9, the caret goes to index 1.
                if (std::abs(offsets[i] - target) < std::abs(offsets[best] - target))
                {
                    best = i;
                }
            }
            // With Shift held, the caret move is asked to extend the selection.
            state->edit.MoveCaret(best, ShiftDown());
            win32::NoteVisualChange(window);
            return 0;
        }
        Drop(window, *state);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (state->dropped)
        {
            const RECT drop = ComboDropRect(window);
            const int y = PointY(lParam);
            const int x = PointX(lParam);
            int hot = -1;
            if (x >= drop.left && x < drop.right && y >= drop.top + 1 && y < drop.bottom - 1)
            {
                hot = items.Top() + (y - drop.top - 1) / RowHeight(*state);
            }
            // Leaving the list keeps the last highlighted row, so a following Enter still picks
            // it.
            if (hot != state->hot && items.At(hot))
            {
                state->hot = hot;
                win32::NoteVisualChange(window);
            }
        }
        return 0;
    case WM_CAPTURECHANGED:
        // The list cannot follow the mouse without the capture, so losing it to another window
        // cancels.
        if (state->dropped && reinterpret_cast<HWND>(lParam) != window)
        {
            CloseUp(window, *state, -1);
        }
        return 0;
    case WM_MOUSEWHEEL:
    {
        // Turning the wheel away from the user gives a positive delta, which becomes a negative
        // step, towards the start. A delta of 240 gives -2; one smaller than WHEEL_DELTA gives 0
        // and moves nothing.
        const int steps = -GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
        if (state->dropped)
        {
            // Scrolls the open list three rows a step and leaves highlight and selection alone.
            items.SetTop(items.Top() + steps * 3, ComboDropRows(window));
            win32::NoteVisualChange(window);
        }
        else if (steps != 0)
        {
            Step(window, *state, std::max(0, items.Selection()) + (steps < 0 ? -1 : 1));
        }
        return 0;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    {
        const int key = static_cast<int>(wParam);
        const bool alt = message == WM_SYSKEYDOWN;
        if (state->dropped)
        {
            // With the list open, the arrows move only the highlight; the selection and the
            // parent's notifications wait until the list closes.
            switch (key)
            {
            case VK_UP:
                state->hot = std::max(0, state->hot - 1);
                EnsureComboRowVisible(window, *state, state->hot);
                win32::NoteVisualChange(window);
                return 0;
            case VK_DOWN:
                state->hot = std::min(items.Count() - 1, state->hot + 1);
                EnsureComboRowVisible(window, *state, state->hot);
                win32::NoteVisualChange(window);
                return 0;
            case VK_RETURN:
                CloseUp(window, *state, state->hot);
                return 0;
            case VK_ESCAPE:
            case VK_F4:
                // F4 accepts the highlighted row as Enter does, while Escape closes with the
                // selection unchanged.
                CloseUp(window, *state, key == VK_ESCAPE ? -1 : state->hot);
                return 0;
            default:
                return alt ? ControlDefault(window, message, wParam, lParam) : 0;
            }
        }
        if (key == 0x73 || (alt && (key == VK_DOWN || key == VK_UP)))
        {
            Drop(window, *state);
            return 0;
        }
        if (alt)
        {
            return ControlDefault(window, message, wParam, lParam);
        }
        switch (key)
        {
        case VK_UP:
            Step(window, *state, items.Selection() - 1);
            return 0;
        case VK_DOWN:
            Step(window, *state, items.Selection() + 1);
            return 0;
        case VK_HOME:
            // Home and End pick the first or last entry in a list-only combo. An editable one
            // leaves this switch and moves its caret below.
            if (!Editable(window))
            {
                Step(window, *state, 0);
                return 0;
            }
            break;
        case VK_END:
            if (!Editable(window))
            {
                Step(window, *state, items.Count() - 1);
                return 0;
            }
            break;
        default:
            break;
        }
        if (Editable(window))
        {
            const bool shift = ShiftDown();
            switch (key)
            {
            case VK_LEFT:
                state->edit.Left(shift);
                break;
            case VK_RIGHT:
                state->edit.Right(shift);
                break;
            case VK_HOME:
                state->edit.Home(shift);
                break;
            case VK_END:
                state->edit.End(shift);
                break;
            case VK_DELETE:
                if (state->edit.DeleteForward())
                {
                    // Deleting is the one key here that alters the text, so it alone notifies the
                    // parent; caret moves only repaint.
                    EditChanged(window);
                }
                return 0;
            default:
                return 0;
            }
            win32::NoteVisualChange(window);
        }
        return 0;
    }
    case WM_CHAR:
    {
        const auto ch = static_cast<wchar_t>(wParam);
        if (!Editable(window))
        {
            if (ch >= 32)
            {
                // Typing a character in a list-only combo jumps to an entry beginning with it. The
                // move goes through Step, so landing on the entry already selected sends nothing.
                const int found = items.FindPrefix(items.Selection(), std::wstring(1, ch));
                if (found >= 0)
                {
                    Step(window, *state, found);
                }
            }
            return 0;
        }
        bool cut = false;
        bool changed = false;
        // Key combinations arrive here as control characters: 8 deletes backwards, 22 pastes the
        // clipboard and 1 selects all. Other codes below 32, and 127, are dropped so that they
        // never enter the text.
        if (ch == 8)
        {
            changed = state->edit.Backspace();
        }
        else if (ch == 22)
        {
            changed = state->edit.ReplaceSelection(ClipboardText(), cut);
        }
        else if (ch == 1)
        {
            state->edit.SetSelection(0, -1);
            win32::NoteVisualChange(window);
        }
        else if (ch >= 32 && ch != 127)
        {
            changed = state->edit.ReplaceSelection(std::wstring(1, ch), cut);
        }
        // Selecting all leaves this false: the text is the same, so it repaints but sends no edit
        // notification.
        if (changed)
        {
            EditChanged(window);
        }
        return 0;
    }
    case WM_SETFOCUS:
        win32::NoteVisualChange(window);
        NotifyParent(window, CBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        // The list closes as cancelled before CBN_KILLFOCUS, so the parent hears of the closing
        // first. Handlers run by CloseUp may destroy the combo, which is why the window is checked
        // before that last notification.
        CloseUp(window, *state, -1);
        win32::NoteVisualChange(window);
        if (IsWindow(window))
        {
            NotifyParent(window, CBN_KILLFOCUS);
        }
        return 0;
    case WM_PAINT:
        // Only clears the pending paint request, without which WM_PAINT would be sent again and
        // again.
        ValidateRect(window, nullptr);
        return 0;
    default:
        return ControlDefault(window, message, wParam, lParam);
    }
}
} // namespace dialogs
