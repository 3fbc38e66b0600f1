// Dialog windows: creation from templates, the default dialog processing, the modal loop and
// the calls on dialog items.
#include "platform/dialogs/CommCtrl.h"
#include "platform/dialogs/ControlState.h"
#include "platform/dialogs/Controls.h"
#include "platform/dialogs/DialogApi.h"
#include "platform/dialogs/DialogDriver.h"
#include "platform/win32/HostEvents.h"
#include "platform/win32/TextEncoding.h"

#include <SDL.h>

#include <cstdio>
#include <cwctype>
#include <limits>

namespace dialogs
{
namespace
{
// One slot for the process, created on first use. It is reached through a reference, so
// SetModalScript can replace what RunModalDialog and ModalScriptInstalled read.
std::function<void(HWND)>& ModalScript()
{
    static std::function<void(HWND)> script;
    return script;
}

// Callers check the result for null, since a handle may belong to a control or to no window at
// all.
DialogState* DialogOf(HWND window)
{
    return StateAs<DialogState>(window, ControlKind::Dialog);
}

// Maps the predefined class numbers to names CreateWindowExW can look up. Any other number becomes
// text, such as "#144" for 0x90, which then shows up in the log if no such class exists.
std::wstring ItemClassName(const NameOrOrdinal& windowClass)
{
    if (!windowClass.isOrdinal)
    {
        return windowClass.name;
    }
    switch (windowClass.ordinal)
    {
    case 0x80:
        return L"BUTTON";
    case 0x81:
        return L"EDIT";
    case 0x82:
        return L"STATIC";
    case 0x83:
        return L"LISTBOX";
    case 0x84:
        return L"SCROLLBAR";
    case 0x85:
        return L"COMBOBOX";
    default:
        return L"#" + std::to_wstring(windowClass.ordinal);
    }
}

bool IsTabStop(HWND control)
{
    return (GetWindowLongPtrW(control, GWL_STYLE) & WS_TABSTOP) && IsWindowVisible(control) && IsWindowEnabled(control);
}

// Unlike IsTabStop this does not ask for visibility: CreateDialogFromTemplate calls it while the
// dialog is still hidden, and IsWindowVisible is false for children of a hidden parent. Testing it
// would leave WM_INITDIALOG without a control to focus.
HWND FirstTabStop(HWND dialog)
{
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    {
        if ((GetWindowLongPtrW(child, GWL_STYLE) & WS_TABSTOP) && IsWindowEnabled(child))
        {
            return child;
        }
    }
    return nullptr;
}

// The button type is a number in the low style bits and not a set of flags, so it has to be masked
// and compared as a whole.
bool IsPushButton(HWND control)
{
    const ControlState* state = StateOf(control);
    const auto type = static_cast<DWORD>(GetWindowLongPtrW(control, GWL_STYLE)) & BS_TYPEMASK;
    return state && state->kind == ControlKind::Button && (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON);
}

// An id set through DM_SETDEFID wins, then the first child styled as default push button, then
// IDOK. A stored id of 0 means that none was set.
int DefaultButtonId(HWND dialog)
{
    if (const DialogState* state = DialogOf(dialog); state && state->defaultId)
    {
        return state->defaultId;
    }
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    {
        if (IsPushButton(child) &&
            (static_cast<DWORD>(GetWindowLongPtrW(child, GWL_STYLE)) & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
        {
            return GetDlgCtrlID(child);
        }
    }
    return IDOK;
}

// Acts as if the button had been clicked. A disabled control blocks the command, but a missing one
// does not: Escape still sends IDCANCEL, with a null control handle, to a dialog that has no
// Cancel button.
void Command(HWND dialog, int id)
{
    HWND control = GetDlgItem(dialog, id);
    if (control && !IsWindowEnabled(control))
    {
        return;
    }
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(control));
}

// Walks the whole tree below the window, so trackbars nested inside other controls are reached
// too.
void InvalidateTrackbars(HWND window)
{
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    {
        const ControlState* state = StateOf(child);
        if (state && state->kind == ControlKind::Trackbar)
        {
            InvalidateRect(child, nullptr, TRUE);
        }
        InvalidateTrackbars(child);
    }
}

// Runs until EndDialog sets the flag or the window is gone. The outcome is held by shared pointer
// because the dialog's state may be destroyed during a dispatched message, while the loop
// condition still reads the flag.
void ModalLoop(HWND dialog, const std::shared_ptr<DialogOutcome>& outcome)
{
    while (!outcome->ended && IsWindow(dialog))
    {
        MSG msg{};
        if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            // Sleeps until a host event comes or 10 ms pass, so that an idle dialog does not spin.
            // With a null argument SDL leaves the event in its queue for the next peek.
            SDL_WaitEventTimeout(nullptr, 10);
            continue;
        }
        if (msg.message == WM_QUIT)
        {
            // The program's own loop must see the quit too.
            PostQuitMessage(static_cast<int>(msg.wParam));
            // Leaves the dialog unended; RunModalDialog then cancels it.
            break;
        }
        // Dialog keys come before translation. A handled Enter, Escape or Tab is not dispatched,
        // so the focused control gets neither the key nor its character.
        if (HandleModalKey(msg))
        {
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}
} // namespace

bool ModalScriptInstalled()
{
    return static_cast<bool>(ModalScript());
}

void LogLine(const std::string& text)
{
    std::fprintf(stderr, "dialogs: %s\n", text.c_str());
    std::fflush(stderr);
}

bool HaveDisplay()
{
    win32::InitHostVideo();
    return win32::HostVideoAvailable() && !win32::HostIsHeadless();
}

// Creates the window hidden, attaches state and procedure, adds the controls, and only then sends
// WM_INITDIALOG. The procedure can destroy the dialog along the way, so the handle is tested again
// after such steps and null is returned when it is gone.
HWND CreateDialogFromTemplate(const DialogTemplate& dialogTemplate, HINSTANCE instance, HWND owner, DLGPROC procedure,
                              LPARAM param, bool modal, const std::string& name)
{
    EnsureDialogLayer();
    if (!dialogTemplate.menu.Empty())
    {
        LogLine(name + ": dialog menus are not offered; the dialog has none");
    }
    const bool ownFont =
        (dialogTemplate.style & DS_SETFONT) && dialogTemplate.pointSize != 0x7FFF && !dialogTemplate.typeface.empty();
    // A weight of 600 or more selects the bold face. Classic templates carry no weight, so it
    // stays 0 and they get the regular one.
    const std::shared_ptr<DialogFont> font =
        ownFont ? DialogFont::Get(dialogTemplate.typeface, dialogTemplate.pointSize, dialogTemplate.weight >= 600)
                : DialogFont::Default();
    // A dialog is a window of its own; child dialogs inside other windows are not offered.
    const DWORD style = dialogTemplate.style & ~(WS_VISIBLE | WS_CHILD);
    int left = 0, top = 0, right = 0, bottom = 0;
    // The template's size describes the client area. The frame's insets are added on top, so that
    // the controls have the room the template gives them.
    win32::FrameInsets(style, left, top, right, bottom);
    const int width = font->MapX(std::max<short>(0, dialogTemplate.cx)) + left + right;
    const int height = font->MapY(std::max<short>(0, dialogTemplate.cy)) + top + bottom;
    POINT position{font->MapX(dialogTemplate.x), font->MapY(dialogTemplate.y)};
    if (style & DS_CENTER)
    {
        position = {(GetSystemMetrics(SM_CXSCREEN) - width) / 2, (GetSystemMetrics(SM_CYSCREEN) - height) / 2};
    }
    else if (!(style & DS_ABSALIGN) && IsWindow(owner))
    {
        // The template's position counts from the owner's client corner, unless DS_ABSALIGN makes
        // it a screen position or there is no owner.
        const POINT origin = win32::ClientOrigin(owner);
        position.x += origin.x;
        position.y += origin.y;
    }
    const std::wstring className =
        dialogTemplate.windowClass.Empty() ? std::wstring(WC_DIALOG) : ItemClassName(dialogTemplate.windowClass);
    HWND dialog =
        CreateWindowExW(dialogTemplate.exStyle, className.c_str(), dialogTemplate.title.c_str(), style, position.x,
                        position.y, width, height, IsWindow(owner) ? owner : nullptr, nullptr, instance, nullptr);
    if (!dialog)
    {
        LogLine(name + ": the dialog window of class \"" + win32::WideToUtf8(className) + "\" could not be created");
        return nullptr;
    }
    auto state = std::make_unique<DialogState>();
    state->metrics = font;
    state->font = font->Handle();
    state->modal = modal;
    // DialogWindowProc calls the procedure only when both the state and the procedure pointer are
    // present. Messages sent while CreateWindowExW runs therefore get the default processing, and
    // the procedure sees its first message after this point.
    win32::SetWindowExtension(dialog, std::move(state));
    SetWindowLongPtrW(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(procedure));
    if (dialogTemplate.style & DS_SETFONT)
    {
        SendMessageW(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(font->Handle()), FALSE);
    }
    for (const DialogItemTemplate& item : dialogTemplate.items)
    {
        if (!IsWindow(dialog))
        {
            return nullptr;
        }
        const std::wstring itemClass = ItemClassName(item.windowClass);
        // Text given as an ordinal names a resource and not a caption, so the control starts with
        // empty text.
        const std::wstring text = item.text.isOrdinal ? std::wstring() : item.text.name;
        HWND control =
            CreateWindowExW(item.exStyle, itemClass.c_str(), text.c_str(), item.style | WS_CHILD, font->MapX(item.x),
                            font->MapY(item.y), font->MapX(item.cx), font->MapY(item.cy), dialog,
                            reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(item.id)), instance, nullptr);
        if (!control)
        {
            LogLine(name + ": item " + std::to_string(item.id) + " of class \"" + win32::WideToUtf8(itemClass) +
                    "\" skipped: no such control class");
            // A control that cannot be created is left out, and the rest of the dialog is still
            // built. Code that looks up its id gets null from GetDlgItem.
            continue;
        }
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font->Handle()), FALSE);
    }
    HWND first = FirstTabStop(dialog);
    // A nonzero answer asks for the focus to go to the first tab stop; zero means that the
    // procedure has placed the focus itself. The control is tested again below because the
    // procedure may have destroyed it.
    const LRESULT initialised = SendMessageW(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param);
    if (!IsWindow(dialog))
    {
        return nullptr;
    }
    if (initialised && first && IsWindow(first))
    {
        SetFocus(first);
    }
    // Modal dialogs stay hidden here whatever their style says: RunModalDialog shows them, and
    // only if WM_INITDIALOG did not already end them.
    if (!modal && (dialogTemplate.style & WS_VISIBLE) && IsWindow(dialog))
    {
        ShowWindow(dialog, SW_SHOW);
        if (dialogTemplate.style & DS_SETFOREGROUND)
        {
            SetForegroundWindow(dialog);
        }
    }
    return IsWindow(dialog) ? dialog : nullptr;
}

// Disables the owner's root window, creates the dialog, lets a script or the message loop answer
// it, and cleans up. The result is what EndDialog was given, IDCANCEL when nothing ended the
// dialog properly, or -1 when it could not be created.
INT_PTR RunModalDialog(const DialogTemplate& dialogTemplate, HINSTANCE instance, HWND owner, DLGPROC procedure,
                       LPARAM param, const std::string& name)
{
    HWND root = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
    // Remembers whether this call did the disabling. For a dialog opened from another modal
    // dialog's owner, the root may be disabled already, and it must then stay so until the outer
    // call returns.
    const bool disableRoot = root && IsWindowEnabled(root);
    if (disableRoot)
    {
        EnableWindow(root, FALSE);
    }
    INT_PTR result = -1;
    if (HWND dialog = CreateDialogFromTemplate(dialogTemplate, instance, owner, procedure, param, true, name))
    {
        // Taken before messages run, since the state goes away with the window while the outcome
        // is needed to the end.
        const std::shared_ptr<DialogOutcome> outcome = DialogOf(dialog)->outcome;
        if (!outcome->ended)
        {
            ShowWindow(dialog, SW_SHOWNORMAL);
            SetForegroundWindow(dialog);
        }
        if (!outcome->ended && IsWindow(dialog))
        {
            // The script is copied out of the slot, so it may call SetModalScript while it runs
            // without destroying the function being executed.
            if (const auto script = ModalScript())
            {
                script(dialog);
            }
            else if (HaveDisplay())
            {
                ModalLoop(dialog, outcome);
            }
        }
        // Nobody can answer (no display, or the script left it open): cancelled, as Escape does.
        if (!outcome->ended && IsWindow(dialog))
        {
            Command(dialog, IDCANCEL);
        }
        // Still not ended when the window was destroyed without EndDialog, or when the procedure
        // ignored the cancel command. The dialog counts as cancelled, so the caller does not wait
        // for a procedure that refuses.
        if (!outcome->ended)
        {
            outcome->ended = true;
            outcome->result = IDCANCEL;
        }
        result = outcome->result;
        if (IsWindow(dialog))
        {
            DestroyWindow(dialog);
        }
    }
    // Also reached when creation failed, as the root would otherwise stay disabled for good.
    if (disableRoot && IsWindow(root))
    {
        EnableWindow(root, TRUE);
        SetForegroundWindow(root);
    }
    return result;
}

// Returns true when the key is used up and must not be dispatched. Only a live modal dialog of
// this layer qualifies; modeless dialogs and other windows get their keys in the ordinary way.
bool HandleModalKey(const MSG& msg)
{
    if (msg.message != WM_KEYDOWN || !IsWindow(msg.hwnd))
    {
        return false;
    }
    HWND dialog = GetAncestor(msg.hwnd, GA_ROOT);
    DialogState* state = DialogOf(dialog);
    if (!state || !state->modal || state->outcome->ended)
    {
        return false;
    }
    const int key = static_cast<int>(msg.wParam);
    if (const auto* combo = StateAs<ComboBoxState>(msg.hwnd, ControlKind::ComboBox);
        combo && combo->dropped && (key == VK_RETURN || key == VK_ESCAPE))
    {
        return false; // an open list takes Enter and Escape itself
    }
    switch (key)
    {
    case VK_RETURN:
        // Enter presses the focused push button if there is one, and the default button otherwise.
        Command(dialog, IsPushButton(msg.hwnd) ? GetDlgCtrlID(msg.hwnd) : DefaultButtonId(dialog));
        return true;
    case VK_ESCAPE:
        Command(dialog, IDCANCEL);
        return true;
    case VK_TAB:
        // When the dialog itself has the focus there is no current control, so null is passed and
        // the search begins at the first stop, or at the last with Shift.
        if (HWND next = GetNextDlgTabItem(dialog, msg.hwnd == dialog ? nullptr : msg.hwnd, ShiftDown()))
        {
            SetFocus(next);
            if (const ControlState* target = StateOf(next); target && target->kind == ControlKind::Edit)
            {
                // The range 0 to -1 selects the whole text, so typing after Tab replaces it.
                SendMessageW(next, EM_SETSEL, 0, -1);
            }
        }
        // Tab is used up even when there is nowhere to go.
        return true;
    default:
        return false;
    }
}

// Offers each message to the dialog procedure first and falls back to DefDlgProcW when it returns
// zero.
LRESULT DialogWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const auto procedure = reinterpret_cast<DLGPROC>(GetWindowLongPtrW(window, DWLP_DLGPROC));
    if (DialogOf(window) && procedure)
    {
        // Cleared before each call, so a procedure that returns TRUE without setting a result
        // answers 0 and not the value left by an earlier message.
        SetWindowLongPtrW(window, DWLP_MSGRESULT, 0);
        const INT_PTR handled = procedure(window, message, wParam, lParam);
        if (handled)
        {
            // These few answer with the procedure's own result; the rest with DWLP_MSGRESULT.
            const bool direct = message == WM_INITDIALOG ||
                                (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) ||
                                message == WM_COMPAREITEM || message == WM_VKEYTOITEM || message == WM_CHARTOITEM ||
                                message == WM_QUERYDRAGICON;
            return direct ? handled : GetWindowLongPtrW(window, DWLP_MSGRESULT);
        }
        if (!IsWindow(window))
        {
            return 0; // the procedure destroyed its dialog: nothing is left to do for it
        }
    }
    return DefDlgProcW(window, message, wParam, lParam);
}
} // namespace dialogs

using namespace dialogs;

// The default processing for dialogs. The state may be null, because messages arrive before
// CreateDialogFromTemplate attaches it, so the cases that use it test it first.
LRESULT DefDlgProcW(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    DialogState* state = DialogOf(dialog);
    switch (message)
    {
    case WM_CLOSE:
    {
        HWND cancel = GetDlgItem(dialog, IDCANCEL);
        if (!cancel || IsWindowEnabled(cancel))
        {
            // Turns closing into the Cancel command. It is posted, so the procedure handles it
            // after WM_CLOSE has returned. A disabled Cancel button keeps the dialog open, while a
            // missing one does not.
            PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
        }
        return 0;
    }
    case WM_SETFONT:
        if (state)
        {
            state->font = reinterpret_cast<HFONT>(wParam);
        }
        return 0;
    case WM_GETFONT:
        return state ? reinterpret_cast<LRESULT>(state->font) : 0;
    case DM_GETDEFID:
        // The low word carries the id and the high word the mark that there is one; with the IDOK
        // fallback an id is always reported.
        return MAKELPARAM(DefaultButtonId(dialog), DC_HASDEFID);
    case DM_SETDEFID:
        if (state)
        {
            state->defaultId = static_cast<int>(wParam);
        }
        return TRUE;
    case WM_SHOWWINDOW:
        if (wParam)
        {
            InvalidateTrackbars(dialog);
        }
        return 0;
    case WM_SETFOCUS:
        // The dialog hands the focus on to its control, as the dialog manager does.
        if (GetFocus() == dialog)
        {
            if (HWND first = FirstTabStop(dialog))
            {
                SetFocus(first);
            }
        }
        return 0;
    case WM_PAINT:
        // Marks the window as painted, since WM_PAINT would otherwise keep coming. The drawing
        // itself is done by the hook that EnsureDialogLayer installs.
        ValidateRect(dialog, nullptr);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    default:
        return DefWindowProcW(dialog, message, wParam, lParam);
    }
}

// Only records the result. A modal dialog is destroyed by RunModalDialog once control returns
// there, so the procedure can go on using its window after this call. A modeless one is hidden and
// stays alive until its owner destroys it. A second call overwrites the first result.
BOOL EndDialog(HWND dialog, INT_PTR result)
{
    DialogState* state = DialogOf(dialog);
    if (!state || !IsWindow(dialog))
    {
        return FALSE;
    }
    state->outcome->ended = true;
    state->outcome->result = result;
    if (!state->modal)
    {
        ShowWindow(dialog, SW_HIDE);
    }
    return TRUE;
}

// Searches direct children only, in window order. If several share an id, as static texts often
// do, the first one is found.
HWND GetDlgItem(HWND dialog, int id)
{
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    {
        if (GetDlgCtrlID(child) == id)
        {
            return child;
        }
    }
    return nullptr;
}

LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND item = GetDlgItem(dialog, id);
    // A missing item gives 0, which the caller cannot tell from a control that answered 0.
    return item ? SendMessageW(item, message, wParam, lParam) : 0;
}

BOOL SetDlgItemTextW(HWND dialog, int id, const wchar_t* text)
{
    HWND item = GetDlgItem(dialog, id);
    return item ? SetWindowTextW(item, text) : FALSE;
}

UINT GetDlgItemTextW(HWND dialog, int id, wchar_t* buffer, int maxCount)
{
    HWND item = GetDlgItem(dialog, id);
    if (!item)
    {
        if (buffer && maxCount > 0)
        {
            // Leaves an empty string for a missing item, so the caller does not read an
            // uninitialised buffer.
            buffer[0] = 0;
        }
        return 0;
    }
    return static_cast<UINT>(GetWindowTextW(item, buffer, maxCount));
}

// The signed flag decides how the same bits are written: 0xFFFFFFFF becomes "-1" or "4294967295".
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned)
{
    const std::wstring text = isSigned ? std::to_wstring(static_cast<std::int32_t>(value))
                                       : std::to_wstring(static_cast<std::uint32_t>(value));
    return SetDlgItemTextW(dialog, id, text.c_str());
}

// Accepts optional spaces, a sign, digits and trailing spaces, and nothing else. Since 0 is both a
// valid number and the answer on failure, the translated flag is what tells them apart: it is
// cleared first and set only at the end.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned)
{
    if (translated)
    {
        *translated = FALSE;
    }
    HWND item = GetDlgItem(dialog, id);
    if (!item)
    {
        return 0;
    }
    // The extra element makes room for the terminator GetWindowTextW writes; the second resize
    // cuts the string to the characters actually copied.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(item)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(item, text.data(), static_cast<int>(text.size()))));
    std::size_t i = 0;
    while (i < text.size() && text[i] == L' ')
    {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == L'-' || text[i] == L'+'))
    {
        negative = text[i] == L'-';
        if (negative && !isSigned)
        {
            // An unsigned read refuses the minus sign itself, so even "-0" fails.
            return 0;
        }
        ++i;
    }
    const std::size_t digits = i;
    std::int64_t value = 0;
    while (i < text.size() && text[i] >= L'0' && text[i] <= L'9')
    {
        value = value * 10 + (text[i] - L'0');
        // Checked after each digit, which keeps the 64-bit value far from overflow however long
        // the text is.
        if (value > 0xFFFFFFFFll)
        {
            return 0;
        }
        ++i;
    }
    const bool anyDigit = i > digits;
    while (i < text.size() && text[i] == L' ')
    {
        ++i;
    }
    // Refuses text without digits, such as "" or "+", and text with something left over, such as
    // "12a" or "1 2".
    if (!anyDigit || i != text.size())
    {
        return 0;
    }
    if (negative)
    {
        value = -value;
    }
    // The loop above allows the full unsigned range, so signed reads need this narrower check:
    // "-2147483648" passes and "2147483648" does not.
    if (isSigned &&
        (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()))
    {
        return 0;
    }
    if (translated)
    {
        *translated = TRUE;
    }
    // Negative numbers travel as their 32-bit pattern, -5 as 0xFFFFFFFB; a signed caller casts the
    // result back.
    return static_cast<UINT>(static_cast<std::uint32_t>(value));
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check)
{
    HWND item = GetDlgItem(dialog, id);
    if (!item)
    {
        return FALSE;
    }
    SendMessageW(item, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id)
{
    // A missing item reads as 0, the same as unchecked.
    return static_cast<UINT>(SendDlgItemMessageW(dialog, id, BM_GETCHECK, 0, 0));
}

// Goes by id range and not by control type, so other controls must not have ids between the first
// and the last. With a checked id outside that range, the whole group ends up unchecked.
BOOL CheckRadioButton(HWND dialog, int first, int last, int check)
{
    if (!IsWindow(dialog))
    {
        return FALSE;
    }
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    {
        const int id = GetDlgCtrlID(child);
        if (id >= first && id <= last)
        {
            SendMessageW(child, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
        }
    }
    return TRUE;
}

// Converts in place with the font the dialog was laid out with, so the rectangle matches its
// controls. A later WM_SETFONT changes the stored font handle but not this scale.
BOOL MapDialogRect(HWND dialog, RECT* rect)
{
    const DialogState* state = DialogOf(dialog);
    if (!state || !rect)
    {
        return FALSE;
    }
    rect->left = state->metrics->MapX(rect->left);
    rect->right = state->metrics->MapX(rect->right);
    rect->top = state->metrics->MapY(rect->top);
    rect->bottom = state->metrics->MapY(rect->bottom);
    return TRUE;
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous)
{
    std::vector<HWND> stops;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    {
        // The current control is listed even if it is no tab stop, because its place in the order
        // decides which stop comes next.
        if (IsTabStop(child) || child == control)
        {
            stops.push_back(child);
        }
    }
    if (stops.empty())
    {
        return nullptr;
    }
    const auto at = std::find(stops.begin(), stops.end(), control);
    // Covers a null control and one that is not a direct child of the dialog.
    if (at == stops.end())
    {
        return previous ? stops.back() : stops.front();
    }
    const std::size_t index = static_cast<std::size_t>(at - stops.begin());
    // Goes round the list once. Adding the size before subtracting keeps the unsigned index from
    // going below zero: with 3 stops, going back from index 0 gives (0 + 3 - 1) % 3 = 2. The last
    // step lands on the start again, so a lone tab stop returns itself, and null comes back only
    // when none qualifies.
    for (std::size_t step = 1; step <= stops.size(); ++step)
    {
        const std::size_t next =
            previous ? (index + stops.size() - step) % stops.size() : (index + step) % stops.size();
        if (IsTabStop(stops[next]))
        {
            return stops[next];
        }
    }
    return nullptr;
}

// Replaces the script for modal dialogs that start their wait from now on; one already running
// keeps its own copy.
void dialogs::driver::SetModalScript(std::function<void(HWND dialog)> script)
{
    ModalScript() = std::move(script);
}
