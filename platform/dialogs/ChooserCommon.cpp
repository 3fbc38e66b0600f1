/*
 * Supplies the parts the choosers have in common: dialog and item templates, the test for whether
 * a dialog can run, and the last error code. The code is kept per thread, so choosers on different
 * threads do not overwrite each other's result. Reading it does not clear it; a chooser has to
 * reset it when it starts.
 */
#include "platform/dialogs/ChooserCommon.h"

#include "platform/dialogs/CommDlg.h"
#include "platform/dialogs/ControlState.h"

namespace
{
thread_local DWORD g_extendedError = 0;
} // namespace

namespace dialogs
{
DialogItemTemplate MakeItem(const wchar_t* windowClass, const std::wstring& text, DWORD id, short x, short y, short cx,
                            short cy, DWORD style)
{
    DialogItemTemplate item;
    item.windowClass.name = windowClass;
    item.text.name = text;
    item.id = id;
    item.x = x;
    item.y = y;
    item.cx = cx;
    item.cy = cy;
    // Callers pass just the class-specific bits and WS_TABSTOP where wanted.
    item.style = style | WS_CHILD | WS_VISIBLE;
    return item;
}

DialogTemplate MakeChooserTemplate(const std::wstring& title, short cx, short cy)
{
    DialogTemplate dialog;
    dialog.extended = true;
    dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    dialog.cx = cx;
    dialog.cy = cy;
    dialog.title = title;
    dialog.pointSize = 8;
    dialog.weight = 400;
    dialog.typeface = L"MS Shell Dlg";
    return dialog;
}

bool ChooserCanRun()
{
    return HaveDisplay() || ModalScriptInstalled();
}

void SetChooserError(DWORD error)
{
    g_extendedError = error;
}
} // namespace dialogs

DWORD CommDlgExtendedError()
{
    return g_extendedError;
}
