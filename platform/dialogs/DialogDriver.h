#pragma once
// Drives dialogs as a user would, without drawing anything: each call activates the dialog,
// posts the input messages a user's mouse or keyboard would cause (routed as real input is: to
// the child under the point, to the window holding the mouse capture, to the focused control)
// and then dispatches the queue as the program's loop does.
#include "platform/win32/WindowApi.h"

#include <functional>
#include <string>

namespace dialogs::driver
{
// Dispatches queued messages until none is left (TranslateMessage and DispatchMessageW, the
// keys of running modal dialogs, WM_PAINT and due WM_TIMER included).
void Pump();
// A left click at a point of a window's client area.
void ClickAt(HWND window, int x, int y);
void Click(HWND control);
void DoubleClick(HWND control);
// A click on an entry of a list box (scrolled into view first, as a user would).
void ClickListItem(HWND list, int index);
void DoubleClickListItem(HWND list, int index);
// Opens a combo box's list with a click and clicks the entry.
void SelectComboItem(HWND combo, int index);
// Clicks behind the text of an edit field unless it has the focus, then types each character
// as a key press (WM_KEYDOWN, the character through TranslateMessage, WM_KEYUP).
void Type(HWND control, const std::wstring& text);
// A key pressed and released on the window (WM_SYSKEYDOWN with Alt).
void PressKey(HWND window, int virtualKey, bool alt = false);
// Presses the thumb, drags it to the position's place and lets go; positions that no pixel
// reaches are finished with the arrow keys, as a user would.
void DragTrackbar(HWND trackbar, int position);
// The close box of a top-level window: WM_SYSCOMMAND SC_CLOSE.
void CloseBox(HWND window);
// Alt+F4 pressed on the window (a control or the dialog).
void AltF4(HWND window);

// Runs `script` on every modal dialog that starts (the file and colour choosers' dialogs too)
// in place of a user; a dialog it leaves open is then cancelled. An empty function removes it.
void SetModalScript(std::function<void(HWND dialog)> script);
} // namespace dialogs::driver
