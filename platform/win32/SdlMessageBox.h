#pragma once
// The real message-box dialog, shown through SDL when a display is present.
#include "platform/win32/MessageBox.h"

namespace win32
{
// Answers the chosen button, or 0 when no dialog can be shown (the console form takes over).
int ShowSdlMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type);
} // namespace win32
