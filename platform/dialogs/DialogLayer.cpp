// The dialog layer's start: its window classes and the hooks the window layer calls.
#include "platform/dialogs/CommCtrl.h"
#include "platform/dialogs/ControlState.h"
#include "platform/dialogs/DialogApi.h"
#include "platform/dialogs/Painting.h"
#include "platform/win32/WindowLayerHooks.h"

namespace dialogs
{
// Safe to call repeatedly: CreateDialogFromTemplate calls it for each dialog, and
// InitCommonControls does nothing else.
void EnsureDialogLayer()
{
    struct Class
    {
        const wchar_t* name;
        WNDPROC procedure;
        UINT style;
        int extra;
    };
    // The dialog class needs its extra bytes because DialogWindowProc keeps the procedure pointer
    // and the message result there. The trackbar leaves out CS_DBLCLKS, so a quick second press
    // reaches it as another ordinary button press.
    static const Class classes[] = {
        {WC_DIALOG, &DialogWindowProc, CS_DBLCLKS, DLGWINDOWEXTRA},
        {L"BUTTON", &ButtonProc, CS_DBLCLKS, 0},
        {L"EDIT", &EditProc, CS_DBLCLKS, 0},
        {L"STATIC", &StaticProc, CS_DBLCLKS, 0},
        {L"LISTBOX", &ListBoxProc, CS_DBLCLKS, 0},
        {L"COMBOBOX", &ComboBoxProc, CS_DBLCLKS, 0},
        {TRACKBAR_CLASSW, &TrackbarProc, 0, 0},
    };
    // The dialog class stands for the whole table: once it exists, neither the classes nor the
    // hooks are installed again.
    if (win32::ClassExists(WC_DIALOG))
    {
        return;
    }
    for (const Class& entry : classes)
    {
        WNDCLASSW windowClass{};
        windowClass.style = entry.style;
        windowClass.lpfnWndProc = entry.procedure;
        windowClass.cbWndExtra = entry.extra;
        windowClass.lpszClassName = entry.name;
        RegisterClassW(&windowClass);
        win32::SetClassPainted(entry.name);
    }
    win32::WindowLayerHooks hooks;
    hooks.paintWindows = &PaintWindows;
    hooks.windowDestroyed = &ForgetWindow;
    win32::WindowLayerHooks::Install(hooks);
}
} // namespace dialogs

void InitCommonControls()
{
    dialogs::EnsureDialogLayer();
}
