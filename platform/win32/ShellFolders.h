#pragma once
// Known user folders, mapped onto the XDG folders of the Linux desktop.
#include "platform/win32/Win32Types.h"

#include <string>

constexpr int CSIDL_PERSONAL = 0x0005;
constexpr int CSIDL_APPDATA = 0x001A;
constexpr int CSIDL_LOCAL_APPDATA = 0x001C;
constexpr int CSIDL_COMMON_APPDATA = 0x0023;
constexpr int CSIDL_FLAG_CREATE = 0x8000;
constexpr DWORD SHGFP_TYPE_CURRENT = 0;

// CSIDL_PERSONAL is the XDG Documents folder; CSIDL_APPDATA and CSIDL_LOCAL_APPDATA the XDG data
// folder; CSIDL_COMMON_APPDATA a "common" folder below it (there is no machine-wide folder a user
// may write to). The result is in program form; with CSIDL_FLAG_CREATE the folder is created.
HRESULT SHGetFolderPathW(HWND owner, int csidl, HANDLE token, DWORD flags, wchar_t* path);

namespace win32
{
// Host forms of the same folders.
std::string DocumentsFolder();
std::string DataHomeFolder();
} // namespace win32
