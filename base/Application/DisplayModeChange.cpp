// Application::SetDisplayMode: the desktop switched to the configured size before the intro.
#include "base/Application/DisplayModeChange.h"

#include "base/Application/Application.h"
#include "base/utils/LogFormat.h"
#include "platform/win32/DisplayModes.h"

// Switches the desktop to a requested size and puts a failed switch into words for the console
// log. SetDisplayMode asks Windows for the new size and, on any result but success, logs a heading
// line followed by the text found for the result code. A code without a case gives an empty text,
// so only the heading then says that something failed.
const wchar_t* DisplayChangeFailureText(LONG result)
{
    switch (result)
    {
    case DISP_CHANGE_RESTART:
        return L"The computer must be restarted in order for the graphics mode to work.";
    case DISP_CHANGE_BADDUALVIEW:
        return L"The settings change was unsuccessful because system is DualView capable.";
    case DISP_CHANGE_BADPARAM:
        return L"An invalid parameter was passed in. This can include an invalid flag or combination of flags.";
    case DISP_CHANGE_BADFLAGS:
        return L"An invalid set of flags was passed in.";
    case DISP_CHANGE_NOTUPDATED:
        return L"Unable to write settings to the registry.";
    case DISP_CHANGE_BADMODE:
        return L"The graphics mode is not supported.";
    case DISP_CHANGE_FAILED:
        return L"The display driver failed the specified graphics mode.";
    default:
        return L"";
    }
}

bool Application::SetDisplayMode(std::uint32_t width, std::uint32_t height, bool fullScreen)
{
    // A width of 0 means that no change is wanted and counts as success; the height is not looked
    // at.
    if (width == 0)
    {
        return true;
    }
    DEVMODEW mode{};
    mode.dmSize = sizeof(mode);
    // Windows heeds only the members flagged here, so colour depth and refresh rate are not part
    // of the request. A member filled in later needs its flag as well.
    mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
    mode.dmPelsWidth = width;
    mode.dmPelsHeight = height;
    // Full screen: a change for this run only, undone when the process ends.
    const LONG result = ChangeDisplaySettingsW(&mode, fullScreen ? CDS_FULLSCREEN : 0);
    if (result == DISP_CHANGE_SUCCESSFUL)
    {
        return true;
    }
    LogConsoleFormat(LOGSOURCE(), L"ChangeDisplaySetting failed:");
    LogConsoleFormat(LOGSOURCE(), std::wstring(DisplayChangeFailureText(result)));
    return false;
}
