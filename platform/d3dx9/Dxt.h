#pragma once
// DXT1/3/5 block compression: encode from and decode to B, G, R, A bytes.
#include "platform/d3d9/D3D9Types.h"

#include <cstdint>

namespace d3dx9
{
// Bytes of one 4x4 block: 8 for DXT1, 16 for the others; 0 for a format that is not DXT.
UINT DxtBlockBytes(D3DFORMAT format);
// `blocks` receives ceil(width/4) x ceil(height/4) blocks, row by row, `pitch` bytes per block row.
void EncodeDxt(D3DFORMAT format, const std::uint8_t* bgra, UINT width, UINT height, std::uint8_t* blocks, UINT pitch);
void DecodeDxt(D3DFORMAT format, const std::uint8_t* blocks, UINT pitch, UINT width, UINT height, std::uint8_t* bgra);
} // namespace d3dx9
