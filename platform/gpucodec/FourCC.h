#pragma once
// Four characters packed into one little-endian DWORD, the way formats and comment blocks are tagged.
#include "platform/win32/Win32Types.h"

namespace gpucodec
{
constexpr DWORD FourCC(char a, char b, char c, char d)
{
    return static_cast<DWORD>(static_cast<BYTE>(a)) | (static_cast<DWORD>(static_cast<BYTE>(b)) << 8) |
           (static_cast<DWORD>(static_cast<BYTE>(c)) << 16) | (static_cast<DWORD>(static_cast<BYTE>(d)) << 24);
}
} // namespace gpucodec
