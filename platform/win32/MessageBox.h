#pragma once
// Message boxes. With a display the window layer installs a presenter that shows a real dialog;
// without one the text goes to the console and the first button answers.
#include "platform/win32/Win32Types.h"

#include <string>

constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_ABORTRETRYIGNORE = 0x2;
constexpr UINT MB_YESNOCANCEL = 0x3;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_RETRYCANCEL = 0x5;
constexpr UINT MB_ICONERROR = 0x10;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONWARNING = 0x30;
constexpr UINT MB_ICONINFORMATION = 0x40;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

int MessageBoxW(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type);
int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type);

namespace win32
{
// A presenter answers a box with the id of the chosen button, or 0 when it cannot show one
// (then the console form is used).
using MessageBoxPresenter = int (*)(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type);
void SetMessageBoxPresenter(MessageBoxPresenter presenter);
} // namespace win32
