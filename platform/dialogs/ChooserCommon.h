#pragma once
// Internal to platform/dialogs: what the file and colour choosers share.
#include "platform/dialogs/DialogApi.h"
#include "platform/dialogs/DialogTemplate.h"

#include <string>

namespace dialogs
{
DialogItemTemplate MakeItem(const wchar_t* windowClass, const std::wstring& text, DWORD id, short x, short y, short cx,
                            short cy, DWORD style);
// A modal dialog of the choosers: pop-up with caption, system menu and "MS Shell Dlg" 8 pt.
DialogTemplate MakeChooserTemplate(const std::wstring& title, short cx, short cy);
// Whether a chooser's own dialog can run: a display, or a test's modal script.
bool ChooserCanRun();
void SetChooserError(DWORD error);
} // namespace dialogs
