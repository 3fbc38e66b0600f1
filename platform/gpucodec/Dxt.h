#pragma once
// DXT1/3/5 block compression: encode from and decode to B, G, R, A bytes. A format is named by its
// FourCC, the same number as Direct3D's D3DFMT_DXT1..5.
#include "platform/gpucodec/FourCC.h"
#include "platform/win32/Win32Types.h"

#include <cstdint>

namespace gpucodec
{
constexpr DWORD kDxt1 = FourCC('D', 'X', 'T', '1');
constexpr DWORD kDxt2 = FourCC('D', 'X', 'T', '2');
constexpr DWORD kDxt3 = FourCC('D', 'X', 'T', '3');
constexpr DWORD kDxt4 = FourCC('D', 'X', 'T', '4');
constexpr DWORD kDxt5 = FourCC('D', 'X', 'T', '5');

// Bytes of one 4x4 block: 8 for DXT1, 16 for the others; 0 for a format that is not DXT.
UINT DxtBlockBytes(DWORD format);
// `blocks` receives ceil(width/4) x ceil(height/4) blocks, row by row, `pitch` bytes per block row.
void EncodeDxt(DWORD format, const std::uint8_t* bgra, UINT width, UINT height, std::uint8_t* blocks, UINT pitch);
void DecodeDxt(DWORD format, const std::uint8_t* blocks, UINT pitch, UINT width, UINT height, std::uint8_t* bgra);
} // namespace gpucodec
