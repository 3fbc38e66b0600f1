#pragma once
// Dialog boxes: modeless dialogs from templates registered by id (our stand-in for the
// resources of the executable) and modeless or modal ones from templates in memory, their
// dialog procedures, and the calls on their items. Every top-level dialog gets a window of its
// own, drawn in software; nothing here touches the Direct3D layer's GL context.
//
// Modeless dialogs get no dialog-manager keys (the program's loop calls no IsDialogMessage);
// modal ones run a loop of their own in which Enter and Escape become WM_COMMAND IDOK (or the
// default push button) and IDCANCEL, and Tab moves between WS_TABSTOP controls. Without a
// display a modal dialog answers as if cancelled at once: its procedure gets IDCANCEL (a test
// can drive it instead, see DialogDriver.h).
#include "platform/dialogs/DialogTemplate.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/WindowApi.h"

#include <cstddef>
#include <cstdint>

using INT_PTR = std::intptr_t;
using DLGPROC = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

constexpr DWORD DS_ABSALIGN = 0x01;
constexpr DWORD DS_SYSMODAL = 0x02;
constexpr DWORD DS_3DLOOK = 0x04;
constexpr DWORD DS_FIXEDSYS = 0x08;
constexpr DWORD DS_NOFAILCREATE = 0x10;
constexpr DWORD DS_LOCALEDIT = 0x20;
constexpr DWORD DS_SETFONT = 0x40;
constexpr DWORD DS_MODALFRAME = 0x80;
constexpr DWORD DS_NOIDLEMSG = 0x100;
constexpr DWORD DS_SETFOREGROUND = 0x200;
constexpr DWORD DS_CONTROL = 0x400;
constexpr DWORD DS_CENTER = 0x800;
constexpr DWORD DS_CENTERMOUSE = 0x1000;
constexpr DWORD DS_CONTEXTHELP = 0x2000;
constexpr DWORD DS_SHELLFONT = DS_SETFONT | DS_FIXEDSYS;

// The dialog window's extra bytes (pointer-sized slots).
constexpr int DWLP_MSGRESULT = 0;
constexpr int DWLP_DLGPROC = 8;
constexpr int DWLP_USER = 16;
constexpr int DLGWINDOWEXTRA = 48;

constexpr UINT DM_GETDEFID = WM_USER;
constexpr UINT DM_SETDEFID = WM_USER + 1;
constexpr WORD DC_HASDEFID = 0x534B;

// The class of dialog windows.
inline const wchar_t* const WC_DIALOG = L"#32770";

// A modeless dialog from the template registered under the id (MAKEINTRESOURCEW(id)); null
// when there is none (ERROR_RESOURCE_NAME_NOT_FOUND). The procedure gets WM_SETFONT and WM_INITDIALOG before this
// returns.
HWND CreateDialogParamW(HINSTANCE instance, const wchar_t* templateName, HWND parent, DLGPROC procedure, LPARAM param);
// A dialog from a DLGTEMPLATE or DLGTEMPLATEEX in memory. `templateSize` is the size of the
// memory the template lies in: a template that runs past it or claims more than it holds is
// refused (null, or -1 for the modal form; ERROR_RESOURCE_TYPE_NOT_FOUND) with a logged reason.
HWND CreateDialogIndirectParamW(HINSTANCE instance, const DLGTEMPLATE* dialogTemplate, std::size_t templateSize,
                                HWND parent, DLGPROC procedure, LPARAM param);
// A modal dialog: the owner is disabled while it runs; answers the value given to EndDialog.
INT_PTR DialogBoxIndirectParamW(HINSTANCE instance, const DLGTEMPLATE* dialogTemplate, std::size_t templateSize,
                                HWND owner, DLGPROC procedure, LPARAM param);
INT_PTR DialogBoxParamW(HINSTANCE instance, const wchar_t* templateName, HWND owner, DLGPROC procedure, LPARAM param);
// Ends a modal dialog with the result; a modeless one is only hidden.
BOOL EndDialog(HWND dialog, INT_PTR result);
// The default processing of dialog windows.
LRESULT DefDlgProcW(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

HWND GetDlgItem(HWND dialog, int id);
LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
BOOL SetDlgItemTextW(HWND dialog, int id, const wchar_t* text);
UINT GetDlgItemTextW(HWND dialog, int id, wchar_t* buffer, int maxCount);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
// The item's text read as a decimal number (leading blanks and a sign allowed, nothing after
// the digits); `translated` tells whether it was one that fits.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
// Checks the radio button `check` and clears the others with ids from `first` to `last`.
BOOL CheckRadioButton(HWND dialog, int first, int last, int check);
// Dialog units to pixels for the dialog's font.
BOOL MapDialogRect(HWND dialog, RECT* rect);
// The next (or previous) WS_TABSTOP control that is shown and enabled, wrapping around.
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);

namespace dialogs
{
// Registers a template under an id, replacing one registered before (the program fills this
// registry at start-up, in place of the resources of the executable).
void RegisterDialogTemplate(int id, DialogTemplate dialogTemplate);
// Forgets every registered template (tests).
void ClearDialogTemplates();
} // namespace dialogs
