// The display-device dialog's template, built in memory (it is no resource of the program).
#include "base/graphic/shell/DisplayDeviceDialog.h"
#include "platform/dialogs/Controls.h"
#include "platform/win32/TextEncoding.h"

namespace
{
// WS_POPUP, WS_VISIBLE, WS_CAPTION, WS_SYSMENU, DS_CENTER, DS_SETFOREGROUND, DS_NOIDLEMSG,
// DS_MODALFRAME, DS_SETFONT, DS_3DLOOK.
constexpr DWORD kDialogStyle = 0x90C80BC4;
// Child, visible, vertical scroll, tab stop, drop-down list.
constexpr DWORD kComboStyle = 0x50210003;
// Child, visible.
constexpr DWORD kStaticStyle = 0x50000000;
// Child, visible, tab stop, automatic check box.
constexpr DWORD kCheckStyle = 0x50010003;
// Child, visible, tab stop, push button.
constexpr DWORD kButtonStyle = 0x50010000;
constexpr DWORD kNoId = 0xFFFF;
// The dialog was laid out in Arial 8; the dialog layer's face of that size is DejaVu Sans.
constexpr const char* kFace = "DejaVu Sans";

dialogs::DialogItemTemplate Item(const char* windowClass, DWORD id, const char* text, DWORD style, short x, short y,
                                 short cx, short cy)
{
    dialogs::DialogItemTemplate item;
    item.windowClass.name = win32::Cp1252ToWide(windowClass);
    item.id = id;
    item.text.name = win32::Cp1252ToWide(text);
    item.style = style;
    item.x = x;
    item.y = y;
    item.cx = cx;
    item.cy = cy;
    return item;
}
} // namespace

std::vector<std::uint8_t> DisplayDeviceDialog::BuildTemplate()
{
    dialogs::DialogTemplate dialog;
    dialog.extended = false;
    dialog.style = kDialogStyle;
    dialog.x = 0;
    dialog.y = 0;
    dialog.cx = 200;
    dialog.cy = 140;
    dialog.title = win32::Cp1252ToWide("Select Desired DirectX9 Device");
    dialog.pointSize = 8;
    dialog.typeface = win32::Cp1252ToWide(kFace);
    dialog.items = {
        Item("COMBOBOX", kModeCombo, "", kComboStyle, 55, 5, 133, 45),
        Item("STATIC", kNoId, "Mode:", kStaticStyle, 5, 5, 41, 13),
        Item("COMBOBOX", kAdapterCombo, "", kComboStyle, 55, 27, 133, 45),
        Item("STATIC", kNoId, "Adapter:", kStaticStyle, 5, 27, 41, 13),
        Item("COMBOBOX", kResolutionCombo, "", kComboStyle, 55, 49, 133, 45),
        Item("STATIC", kNoId, "Resolution:", kStaticStyle, 5, 49, 41, 13),
        Item("BUTTON", kDeepZBufferCheck, "Use 24/32-bit ZBuffer if available", kCheckStyle, 40, 66, 120, 14),
        Item("COMBOBOX", kMultisamplingCombo, "", kComboStyle, 55, 88, 133, 45),
        Item("STATIC", kNoId, "MultiSample:", kStaticStyle, 5, 88, 41, 13),
        Item("BUTTON", IDCANCEL, "CANCEL", kButtonStyle, 123, 110, 51, 14),
        Item("BUTTON", IDOK, "OK", kButtonStyle, 40, 110, 51, 14),
    };
    return dialogs::EncodeDialogTemplate(dialog);
}
