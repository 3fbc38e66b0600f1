#pragma once
// Conversions between the texture formats D3DX loads into and saves from, and B, G, R, A bytes.
#include "platform/d3d9/D3D9Types.h"

#include <cstdint>

namespace d3dx9
{
// False for a format these conversions do not handle.
bool IsConvertibleFormat(D3DFORMAT format);
bool IsDxtFormat(D3DFORMAT format);
// Bytes of one row of pixels, or of one row of 4x4 blocks.
UINT FormatPitch(D3DFORMAT format, UINT width);
// Rows of pixels, or rows of blocks.
UINT FormatRows(D3DFORMAT format, UINT height);
bool FormatHasAlpha(D3DFORMAT format);

void ConvertFromBgra(D3DFORMAT format, const std::uint8_t* bgra, UINT width, UINT height, std::uint8_t* dest,
                     UINT pitch);
void ConvertToBgra(D3DFORMAT format, const std::uint8_t* source, UINT pitch, UINT width, UINT height,
                   std::uint8_t* bgra);
} // namespace d3dx9
