/*
 * Lists the display modes of the first SDL display and keeps a simulated current mode. Modes
 * builds a sorted list on each call, and both public functions work from it: one reads entries by
 * index, the other searches it for a match. A successful change is only stored in g_current and
 * flagged in g_changed, and EnumDisplaySettingsW reads it back from there. One mutex guards that
 * pair.
 */
#include "platform/win32/DisplayModes.h"

#include "platform/win32/HostEvents.h"

#include <SDL.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace
{
struct Mode
{
    DWORD width;
    DWORD height;
    DWORD bits;
    DWORD frequency;
};

// Guards g_changed and g_current together; g_current has a meaning only while g_changed is true.
std::mutex g_displayModesMutex;
bool g_changed = false;
Mode g_current{};

// Never returns an empty list: without usable host modes the fixed four stand in. DesktopMode
// depends on this when it calls back().
std::vector<Mode> Modes()
{
    std::vector<Mode> modes;
    if (win32::InitHostVideo() && !win32::HostIsHeadless())
    {
        const int count = SDL_GetNumDisplayModes(0);
        for (int i = 0; i < count; ++i)
        {
            SDL_DisplayMode mode;
            if (SDL_GetDisplayMode(0, i, &mode) == 0 && mode.w > 0 && mode.h > 0)
            {
                const DWORD bits = 32; // every desktop format is offered as 32-bit colour
                // SDL reports a refresh rate of 0 when it is unknown; 60 Hz is used then.
                modes.push_back({static_cast<DWORD>(mode.w), static_cast<DWORD>(mode.h), bits,
                                 static_cast<DWORD>(mode.refresh_rate ? mode.refresh_rate : 60)});
            }
        }
    }
    if (modes.empty())
    {
        modes = {{800, 600, 32, 60}, {1024, 768, 32, 60}, {1280, 720, 32, 60}, {1920, 1080, 32, 60}};
    }
    // Smallest first, as Windows lists them.
    std::sort(modes.begin(), modes.end(),
              [](const Mode& a, const Mode& b)
              {
                  return a.width != b.width     ? a.width < b.width
                         : a.height != b.height ? a.height < b.height
                                                : a.frequency < b.frequency;
              });
    return modes;
}

// Falls back to the last entry, the largest in the sort order: 1920 x 1080 with the fixed list.
Mode DesktopMode(const std::vector<Mode>& modes)
{
    if (win32::HostVideoAvailable() && !win32::HostIsHeadless())
    {
        SDL_DisplayMode mode;
        if (SDL_GetDesktopDisplayMode(0, &mode) == 0)
        {
            return {static_cast<DWORD>(mode.w), static_cast<DWORD>(mode.h), 32,
                    static_cast<DWORD>(mode.refresh_rate ? mode.refresh_rate : 60)};
        }
    }
    return modes.back();
}

void Fill(DEVMODEW* out, const Mode& mode)
{
    out->dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY;
    out->dmBitsPerPel = mode.bits;
    out->dmPelsWidth = mode.width;
    out->dmPelsHeight = mode.height;
    out->dmDisplayFlags = 0;
    out->dmDisplayFrequency = mode.frequency;
}
} // namespace

BOOL EnumDisplaySettingsW(const wchar_t*, DWORD modeIndex, DEVMODEW* mode)
{
    if (!mode)
    {
        return FALSE;
    }
    const std::vector<Mode> modes = Modes();
    if (modeIndex == ENUM_CURRENT_SETTINGS || modeIndex == ENUM_REGISTRY_SETTINGS)
    {
        std::lock_guard<std::mutex> lock(g_displayModesMutex);
        // The registry query ignores a stored change and gives the desktop mode, so a caller can
        // still learn the start mode after switching.
        Fill(mode, g_changed && modeIndex == ENUM_CURRENT_SETTINGS ? g_current : DesktopMode(modes));
        return TRUE;
    }
    // An index past the end returns FALSE, which ends a caller's count up from 0.
    if (modeIndex >= modes.size())
    {
        return FALSE;
    }
    Fill(mode, modes[modeIndex]);
    return TRUE;
}

LONG ChangeDisplaySettingsW(DEVMODEW* mode, DWORD flags)
{
    std::lock_guard<std::mutex> lock(g_displayModesMutex);
    if (!mode)
    {
        g_changed = false;
        return DISP_CHANGE_SUCCESSFUL;
    }
    for (const Mode& candidate : Modes())
    {
        // A field whose bit is missing from dmFields matches anything. With only width and height
        // given, the first hit in the sorted list wins, which is the lowest frequency of that
        // size.
        const bool widthOk = !(mode->dmFields & DM_PELSWIDTH) || candidate.width == mode->dmPelsWidth;
        const bool heightOk = !(mode->dmFields & DM_PELSHEIGHT) || candidate.height == mode->dmPelsHeight;
        const bool bitsOk = !(mode->dmFields & DM_BITSPERPEL) || candidate.bits == mode->dmBitsPerPel;
        // Frequencies 0 and 1 ask for the default rate, so they accept any candidate.
        const bool rateOk = !(mode->dmFields & DM_DISPLAYFREQUENCY) || mode->dmDisplayFrequency <= 1 ||
                            candidate.frequency == mode->dmDisplayFrequency;
        if (widthOk && heightOk && bitsOk && rateOk)
        {
            // CDS_TEST gives the same answer but leaves the stored mode as it was.
            if (!(flags & CDS_TEST))
            {
                // The desktop itself is left alone: full-screen windows take the size, and the
                // mode is what the program reads back as current.
                g_current = candidate;
                g_changed = true;
            }
            return DISP_CHANGE_SUCCESSFUL;
        }
    }
    return DISP_CHANGE_BADMODE;
}
