#pragma once
// Internal to platform/dialogs: what the dialog layer keeps with each of its windows, and the
// helpers the control procedures share. The painter reads the same state to draw.
#include "platform/dialogs/DialogFont.h"
#include "platform/dialogs/DialogTemplate.h"
#include "platform/dialogs/ItemList.h"
#include "platform/dialogs/TextEdit.h"
#include "platform/win32/WindowObject.h"

#include <memory>
#include <string>

using INT_PTR = std::intptr_t;
using DLGPROC = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

namespace dialogs
{
enum class ControlKind
{
    Dialog,
    Button,
    Edit,
    Static,
    ListBox,
    ComboBox,
    Trackbar,
};

class ControlState : public win32::WindowExtension
{
public:
    explicit ControlState(ControlKind kind) : kind(kind) {}
    const ControlKind kind;
    HFONT font = nullptr; // from WM_SETFONT
    std::shared_ptr<DialogFont> metrics = DialogFont::Default();
};

// How a dialog ended: kept apart from the dialog, so that a modal loop can read it after the
// dialog's procedure destroyed the window itself.
struct DialogOutcome
{
    bool ended = false;
    INT_PTR result = 0;
};

class DialogState : public ControlState
{
public:
    DialogState() : ControlState(ControlKind::Dialog) {}
    bool modal = false;
    std::shared_ptr<DialogOutcome> outcome = std::make_shared<DialogOutcome>();
    int defaultId = 0; // DM_SETDEFID; 0: the default push button, else IDOK
};

class ButtonState : public ControlState
{
public:
    ButtonState() : ControlState(ControlKind::Button) {}
    LRESULT check = 0;
    bool pushed = false;   // drawn pressed
    bool tracking = false; // the left button went down on it and is held
    bool spaceDown = false;
};

class EditState : public ControlState
{
public:
    EditState() : ControlState(ControlKind::Edit) {}
    TextEdit edit;
    bool modified = false;
    bool selecting = false; // the mouse is dragging a selection
};

class StaticState : public ControlState
{
public:
    StaticState() : ControlState(ControlKind::Static) {}
};

class ListBoxState : public ControlState
{
public:
    explicit ListBoxState(bool sorted) : ControlState(ControlKind::ListBox), items(sorted) {}
    ItemList items;
    bool tracking = false;
    bool thumbDrag = false;
    int thumbGrab = 0;
};

class ComboBoxState : public ControlState
{
public:
    explicit ComboBoxState(bool sorted) : ControlState(ControlKind::ComboBox), items(sorted) {}
    ItemList items;
    TextEdit edit; // editable combo boxes: the text of the field
    bool dropped = false;
    int hot = -1;          // the entry under the pointer in the dropped list
    int droppedHeight = 0; // of the whole control when dropped (its template height)
};

class TrackbarState : public ControlState
{
public:
    TrackbarState() : ControlState(ControlKind::Trackbar) {}
    int minimum = 0;
    int maximum = 100;
    int position = 0;
    int lineSize = 1;
    int pageSize = 20;
    bool dragging = false;
    int grab = 0; // pointer offset inside the thumb
};

// The state the dialog layer keeps with one of its windows (null for other windows).
ControlState* StateOf(HWND window);
template <class T> T* StateAs(HWND window, ControlKind kind)
{
    ControlState* state = StateOf(window);
    return state && state->kind == kind ? static_cast<T*>(state) : nullptr;
}

// A window's style (with WS_VISIBLE and WS_DISABLED as they stand).
inline DWORD WindowStyle(HWND window)
{
    return static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
}
// The point of a mouse message, in the window's client coordinates.
inline int PointX(LPARAM point)
{
    return static_cast<short>(LOWORD(static_cast<std::uintptr_t>(point)));
}
inline int PointY(LPARAM point)
{
    return static_cast<short>(HIWORD(static_cast<std::uintptr_t>(point)));
}

// WM_COMMAND to the parent: the control's id and a notification code.
void NotifyParent(HWND control, WORD code);
// Shared default processing of the controls: fonts, Alt+F4, then DefWindowProcW.
LRESULT ControlDefault(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The control's client size in pixels.
void ClientSize(HWND window, int& width, int& height);
bool ShiftDown();
bool CtrlDown();
// The host clipboard (empty without a display).
std::wstring ClipboardText();
void SetClipboard(const std::wstring& text);

// Class procedures of the controls and the dialog window.
LRESULT ButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT EditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT StaticProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ListBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ComboBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT TrackbarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT DialogWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Registers the control classes and the dialog class and installs the window layer's hooks;
// cheap to call again.
void EnsureDialogLayer();
// Writes a line to the error output: "dialogs: " and the text.
void LogLine(const std::string& text);
// Whether dialogs can be shown to someone (a video driver that is not offscreen).
bool HaveDisplay();
// Creates a dialog (and its controls) from a template; `name` names it in log lines.
HWND CreateDialogFromTemplate(const DialogTemplate& dialogTemplate, HINSTANCE instance, HWND owner, DLGPROC procedure,
                              LPARAM param, bool modal, const std::string& name);
// Runs a modal dialog to its end (see DialogApi.h) and answers its result, -1 when it could not
// be created.
INT_PTR RunModalDialog(const DialogTemplate& dialogTemplate, HINSTANCE instance, HWND owner, DLGPROC procedure,
                       LPARAM param, const std::string& name);
// Whether a test drives modal dialogs (DialogDriver.h).
bool ModalScriptInstalled();
// The keys a running modal dialog takes from the loop (Enter, Escape, Tab); true when taken.
bool HandleModalKey(const MSG& msg);

// Geometry that both the controls (hit tests) and the painter use.
int ListRowHeight(HWND list);
int VisibleRows(HWND list);
bool HasListScrollBar(HWND list);
constexpr int kScrollBarWidth = 16;
// Combo boxes: the height of the closed field and the rectangle of the dropped list (in the
// combo's client coordinates).
int ComboFieldHeight(const ComboBoxState& state);
RECT ComboDropRect(HWND combo);
int ComboDropRows(HWND combo);
// Trackbars: the channel and the thumb (client coordinates), and the position under a point.
RECT TrackbarChannel(HWND trackbar);
RECT TrackbarThumb(HWND trackbar);
int TrackbarPositionAt(HWND trackbar, int x, int y);
bool TrackbarVertical(HWND trackbar);
} // namespace dialogs
