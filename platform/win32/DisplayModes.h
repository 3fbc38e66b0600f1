#pragma once
// Display modes: the list the program chooses its full-screen size from, and switching.
// Without a real display (offscreen driver, no video) the modes are 800x600, 1024x768,
// 1280x720 and 1920x1080 at 32 bits and 60 Hz.
#include "platform/win32/Win32Types.h"

constexpr DWORD ENUM_CURRENT_SETTINGS = 0xFFFFFFFFu;
constexpr DWORD ENUM_REGISTRY_SETTINGS = 0xFFFFFFFEu;
constexpr DWORD DM_BITSPERPEL = 0x00040000;
constexpr DWORD DM_PELSWIDTH = 0x00080000;
constexpr DWORD DM_PELSHEIGHT = 0x00100000;
constexpr DWORD DM_DISPLAYFREQUENCY = 0x00400000;
constexpr DWORD CDS_UPDATEREGISTRY = 0x1;
constexpr DWORD CDS_TEST = 0x2;
constexpr DWORD CDS_FULLSCREEN = 0x4;
constexpr LONG DISP_CHANGE_SUCCESSFUL = 0;
constexpr LONG DISP_CHANGE_BADMODE = -2;
constexpr LONG DISP_CHANGE_RESTART = 1;
constexpr LONG DISP_CHANGE_FAILED = -1;
constexpr LONG DISP_CHANGE_NOTUPDATED = -3;
constexpr LONG DISP_CHANGE_BADFLAGS = -4;
constexpr LONG DISP_CHANGE_BADPARAM = -5;
constexpr LONG DISP_CHANGE_BADDUALVIEW = -6;

// The fields of the Windows record that the program reads and writes.
struct DEVMODEW
{
    WORD dmSize;
    DWORD dmFields;
    DWORD dmBitsPerPel;
    DWORD dmPelsWidth;
    DWORD dmPelsHeight;
    DWORD dmDisplayFlags;
    DWORD dmDisplayFrequency;
};

BOOL EnumDisplaySettingsW(const wchar_t* deviceName, DWORD modeIndex, DEVMODEW* mode);
// Null restores the start mode. A mode that is not listed fails with DISP_CHANGE_BADMODE.
LONG ChangeDisplaySettingsW(DEVMODEW* mode, DWORD flags);
