#pragma once
// Symbolic links seen as themselves: copies of content from outside (items, uploads) must tell a
// link from the file or folder it points at, which GetFileAttributesW follows.
#include "platform/win32/Win32Types.h"

constexpr DWORD FILE_ATTRIBUTE_REPARSE_POINT = 0x400;

namespace win32
{
// What the path's last component itself is, a symbolic link not followed: the link gives
// FILE_ATTRIBUTE_REPARSE_POINT; anything else answers as GetFileAttributesW.
DWORD GetOwnFileAttributes(const wchar_t* path);
} // namespace win32
