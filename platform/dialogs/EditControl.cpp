// The "EDIT" class (single-line): typing, selection, the limit, digits-only and read-only
// fields. Every change of the text, the program's own through WM_SETTEXT or EM_REPLACESEL too,
// sends EN_CHANGE before the call that made it returns.
#include "platform/dialogs/ControlState.h"
#include "platform/dialogs/Controls.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>

namespace dialogs
{
namespace
{
// Gap in pixels between the field's left edge and its first character at zero scroll; CharacterAt
// takes it off before comparing with the text offsets.
constexpr int kEditTextMargin = 2;

// Turns a mouse x into a caret position by picking the nearest character boundary. With offsets 0,
// 6, 12 and no scroll, x = 11 gives target 9, equally far from 6 and 12; the strict comparison
// keeps the earlier one, so the result is 1.
std::size_t CharacterAt(HWND window, const EditState& state, int x)
{
    const std::vector<int> offsets = state.metrics->Offsets(state.edit.Text());
    const int target = x - kEditTextMargin + state.edit.scroll;
    std::size_t best = 0;
    for (std::size_t i = 1; i < offsets.size(); ++i)
    {
        if (std::abs(offsets[i] - target) < std::abs(offsets[best] - target))
        {
            best = i;
        }
    }
    (void)window;
    return best;
}

// Follows an edit made by the user or by EM_REPLACESEL. The flag is set first so that a parent
// asking EM_GETMODIFY inside EN_CHANGE gets TRUE. The notification comes last because its handler
// may destroy the window and the state with it; callers must not touch either afterwards.
void Changed(HWND window, EditState& state)
{
    state.modified = true;
    win32::NoteVisualChange(window);
    NotifyParent(window, EN_CHANGE);
}

// Inserts typed or pasted text as the field's style allows.
void Type(HWND window, EditState& state, std::wstring text)
{
    const DWORD style = WindowStyle(window);
    if (style & ES_READONLY)
    {
        return;
    }
    for (wchar_t& ch : text)
    {
        // The text is a private copy, so it is folded in place. Upper case wins if both styles are
        // set.
        if (style & ES_UPPERCASE)
        {
            ch = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(ch)));
        }
        else if (style & ES_LOWERCASE)
        {
            ch = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(ch)));
        }
    }
    bool cut = false;
    const bool changed = state.edit.ReplaceSelection(text, cut);
    if (cut)
    {
        NotifyParent(window, EN_MAXTEXT);
    }
    // The EN_MAXTEXT handler may have destroyed the window, in which case the state reference is
    // dead.
    if (changed && IsWindow(window))
    {
        Changed(window, state);
    }
}
} // namespace

// Window procedure of the field. The text, caret and limit live in TextEdit; this code turns
// messages into calls on it and reports to the parent. A parent's handler can destroy the window,
// so each branch either returns after notifying or checks IsWindow first.
LRESULT EditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CREATE)
    {
        auto state = std::make_unique<EditState>();
        if (auto* parent = StateOf(GetParent(window)))
        {
            // CharacterAt measures the text through these metrics, so they are picked up before
            // mouse messages can arrive.
            state->metrics = parent->metrics;
        }
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        state->edit.SetText(create && create->lpszName ? create->lpszName : L"");
        win32::SetWindowExtension(window, std::move(state));
        return 0;
    }
    auto* state = StateAs<EditState>(window, ControlKind::Edit);
    // True for messages that arrive before WM_CREATE has attached the state.
    if (!state)
    {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    TextEdit& edit = state->edit;
    switch (message)
    {
    case WM_SETTEXT:
    {
        const auto* text = reinterpret_cast<const wchar_t*>(lParam);
        edit.SetText(text ? text : L"");
        // Text set by the program counts as unmodified, which is why this branch does not go
        // through Changed.
        state->modified = false;
        win32::NoteVisualChange(window);
        NotifyParent(window, EN_CHANGE);
        return TRUE;
    }
    case WM_GETTEXT:
    {
        auto* buffer = reinterpret_cast<wchar_t*>(lParam);
        if (!buffer || wParam == 0)
        {
            return 0;
        }
        // wParam counts the terminating null, and zero was refused above because the subtraction
        // would wrap. "hello" with wParam 4 copies "hel" plus the null and returns 3.
        const std::size_t count = std::min<std::size_t>(edit.Text().size(), wParam - 1);
        std::wmemcpy(buffer, edit.Text().data(), count);
        buffer[count] = 0;
        return static_cast<LRESULT>(count);
    }
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(edit.Text().size());
    case EM_GETSEL:
    {
        const auto start = static_cast<DWORD>(edit.SelectionStart());
        const auto end = static_cast<DWORD>(edit.SelectionEnd());
        if (auto* out = reinterpret_cast<DWORD*>(wParam))
        {
            *out = start;
        }
        if (auto* out = reinterpret_cast<DWORD*>(lParam))
        {
            *out = end;
        }
        // The packed result has 16 bits for each end, so larger positions are capped: 70000 is
        // returned as 65535, not as 4464. The pointers above receive the full values.
        return MAKELPARAM(std::min<DWORD>(start, 0xFFFF), std::min<DWORD>(end, 0xFFFF));
    }
    case EM_SETSEL:
        // The signed conversions let -1 through as -1; an end of -1 reaches to the end of the
        // text.
        edit.SetSelection(static_cast<long>(static_cast<LONG_PTR>(wParam)), static_cast<long>(lParam));
        win32::NoteVisualChange(window);
        return 0;
    case EM_REPLACESEL:
    {
        const auto* text = reinterpret_cast<const wchar_t*>(lParam);
        bool cut = false;
        // The program's own replacement skips Type, so the read-only and case styles do not hold
        // it back.
        const bool changed = edit.ReplaceSelection(text ? text : L"", cut);
        if (cut)
        {
            NotifyParent(window, EN_MAXTEXT);
        }
        if (changed && IsWindow(window))
        {
            Changed(window, *state);
        }
        return 0;
    }
    case EM_LIMITTEXT:
        edit.SetLimit(static_cast<std::size_t>(wParam));
        return 0;
    case EM_GETLIMITTEXT:
        return static_cast<LRESULT>(edit.Limit());
    case EM_SETREADONLY:
        // Read-only is kept in the window style, not in EditState. The key handling reads the
        // style afresh, so a change applies from the next key.
        SetWindowLongPtrW(window, GWL_STYLE,
                          wParam ? GetWindowLongPtrW(window, GWL_STYLE) | ES_READONLY
                                 : GetWindowLongPtrW(window, GWL_STYLE) & ~static_cast<LONG_PTR>(ES_READONLY));
        return TRUE;
    case EM_GETMODIFY:
        return state->modified ? TRUE : FALSE;
    case EM_SETMODIFY:
        state->modified = wParam != 0;
        return 0;
    case EM_GETLINECOUNT:
        return 1;
    case EM_LINELENGTH:
        return static_cast<LRESULT>(edit.Text().size());
    case EM_SCROLLCARET:
        return TRUE;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    {
        SetFocus(window);
        // SetFocus sends the focus messages before it returns, and a parent reacting to them may
        // have closed this window.
        if (!IsWindow(window))
        {
            return 0;
        }
        const int x = static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lParam)));
        if (message == WM_LBUTTONDBLCLK)
        {
            edit.SetSelection(0, -1);
        }
        else
        {
            edit.MoveCaret(CharacterAt(window, *state, x), ShiftDown());
            state->selecting = true;
            // Capture keeps the mouse moves coming when the drag leaves the field.
            SetCapture(window);
        }
        win32::NoteVisualChange(window);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (state->selecting)
        {
            // During a drag the mouse can be left of the field; the cast to short keeps an x of -5
            // from being read as 65531.
            edit.MoveCaret(CharacterAt(window, *state, static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lParam)))),
                           true);
            win32::NoteVisualChange(window);
        }
        return 0;
    case WM_LBUTTONUP:
        if (state->selecting)
        {
            // Cleared first, since ReleaseCapture sends WM_CAPTURECHANGED back to this procedure.
            state->selecting = false;
            ReleaseCapture();
        }
        return 0;
    case WM_CAPTURECHANGED:
        // Losing the capture ends the drag; otherwise later moves would go on selecting with no
        // button held.
        state->selecting = false;
        return 0;
    case WM_KEYDOWN:
    {
        const bool shift = ShiftDown();
        switch (static_cast<int>(wParam))
        {
        case VK_LEFT:
            edit.Left(shift);
            break;
        case VK_RIGHT:
            edit.Right(shift);
            break;
        case VK_HOME:
            edit.Home(shift);
            break;
        case VK_END:
            edit.End(shift);
            break;
        case VK_DELETE:
            if (!(WindowStyle(window) & ES_READONLY) && edit.DeleteForward())
            {
                Changed(window, *state);
                // Changed has already noted the redraw, and the window may be gone by now.
                return 0;
            }
            break;
        default:
            return 0;
        }
        win32::NoteVisualChange(window);
        return 0;
    }
    case WM_CHAR:
    {
        const auto ch = static_cast<wchar_t>(wParam);
        const bool readOnly = (WindowStyle(window) & ES_READONLY) != 0;
        // Ctrl with a letter arrives as the letter's place in the alphabet. These codes are below
        // 32, so they must be handled before the control characters are dropped.
        switch (ch)
        {
        case 1: // Ctrl+A
            edit.SetSelection(0, -1);
            win32::NoteVisualChange(window);
            return 0;
        case 3: // Ctrl+C
            if (edit.HasSelection())
            {
                SetClipboard(edit.SelectedText());
            }
            return 0;
        case 24: // Ctrl+X
            if (edit.HasSelection() && !readOnly)
            {
                // Copied before Backspace removes the selection.
                SetClipboard(edit.SelectedText());
                if (edit.Backspace())
                {
                    Changed(window, *state);
                }
            }
            return 0;
        case 22: // Ctrl+V
            // Type does the read-only check for a paste.
            Type(window, *state, ClipboardText());
            return 0;
        case 8:
            if (!readOnly && edit.Backspace())
            {
                Changed(window, *state);
            }
            return 0;
        default:
            break;
        }
        if (ch < 32 || ch == 127)
        {
            return 0; // a single-line field takes no Tab, Enter or Escape
        }
        if ((WindowStyle(window) & ES_NUMBER) && (ch < L'0' || ch > L'9'))
        {
            return 0;
        }
        Type(window, *state, std::wstring(1, ch));
        return 0;
    }
    case WM_SETFOCUS:
        win32::NoteVisualChange(window);
        NotifyParent(window, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        win32::NoteVisualChange(window);
        NotifyParent(window, EN_KILLFOCUS);
        return 0;
    case WM_PAINT:
        // Nothing is drawn here, but the area must be validated or Windows would keep sending
        // WM_PAINT.
        ValidateRect(window, nullptr);
        return 0;
    default:
        return ControlDefault(window, message, wParam, lParam);
    }
}
} // namespace dialogs
