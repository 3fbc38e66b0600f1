/*
 * Shows a Win32 message box through SDL and answers with the Win32 id of the chosen button. The
 * button ids handed to SDL are the ID values themselves, so the choice needs no translation back;
 * 0 means that no box was shown or no button chosen.
 */
#include "platform/win32/SdlMessageBox.h"

#include "platform/win32/HostEvents.h"
#include "platform/win32/TextEncoding.h"
#include "platform/win32/WindowObject.h"

#include <SDL.h>

#include <vector>

namespace win32
{
int ShowSdlMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type)
{
    if (!HostVideoAvailable() || HostIsHeadless())
    {
        return 0;
    }
    std::vector<SDL_MessageBoxButtonData> buttons;
    const Uint32 enter = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    const Uint32 escape = SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    // The low four bits choose the buttons and the next four the icon: 0x34 gives Yes and No here
    // and the warning icon below.
    switch (type & 0xF)
    {
    case MB_OKCANCEL:
        buttons = {{enter, IDOK, "OK"}, {escape, IDCANCEL, "Cancel"}};
        break;
    case MB_YESNO:
        buttons = {{enter, IDYES, "Yes"}, {escape, IDNO, "No"}};
        break;
    case MB_YESNOCANCEL:
        buttons = {{enter, IDYES, "Yes"}, {0, IDNO, "No"}, {escape, IDCANCEL, "Cancel"}};
        break;
    case MB_ABORTRETRYIGNORE:
        buttons = {{0, IDABORT, "Abort"}, {enter, IDRETRY, "Retry"}, {escape, IDIGNORE, "Ignore"}};
        break;
    case MB_RETRYCANCEL:
        buttons = {{enter, IDRETRY, "Retry"}, {escape, IDCANCEL, "Cancel"}};
        break;
    default:
        // The single button takes both keys, so Escape also answers IDOK.
        buttons = {{enter | escape, IDOK, "OK"}};
        break;
    }
    Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
    if ((type & 0xF0) == MB_ICONERROR)
    {
        flags = SDL_MESSAGEBOX_ERROR;
    }
    else if ((type & 0xF0) == MB_ICONWARNING)
    {
        flags = SDL_MESSAGEBOX_WARNING;
    }
    // Named strings, because data keeps only pointers into them, which must stay valid until
    // SDL_ShowMessageBox returns.
    const std::string title = WideToUtf8(caption);
    const std::string message = WideToUtf8(text);
    SDL_MessageBoxData data{};
    data.flags = flags;
    data.window = GetSdlWindow(owner);
    data.title = title.c_str();
    data.message = message.c_str();
    data.numbuttons = static_cast<int>(buttons.size());
    data.buttons = buttons.data();
    int chosen = 0;
    if (SDL_ShowMessageBox(&data, &chosen) != 0 || chosen <= 0)
    {
        return 0;
    }
    return chosen;
}
} // namespace win32
