#pragma once
// What the layer knows about each Direct3D format: its size in memory, how it is kept in GL,
// and the conversions between its bytes and the two working layouts (B, G, R, A bytes, or four
// floats R, G, B, A) used for uploads and read-backs.
#include "platform/d3d9/D3D9Types.h"

#include <cstdint>

namespace d3d9
{
enum class FormatPath : std::uint8_t
{
    Bgra8, // kept in GL as RGBA8, converted through B, G, R, A bytes
    Float, // kept in GL as a float format, converted through four floats
    Depth, // depth/stencil surfaces
};

struct FormatInfo
{
    D3DFORMAT format;
    UINT blockBytes; // bytes per pixel, or per 4x4 block for compressed formats
    bool compressed; // 4x4 blocks
    FormatPath path;
    bool hasAlpha;
    UINT depthBits;
    UINT stencilBits;
    bool renderTarget; // may be a render target
    unsigned glInternal;
    unsigned glSwizzle[4]; // GL swizzle of R, G, B, A when sampled
};

// Null for a format the layer does not support.
const FormatInfo* FindFormat(D3DFORMAT format);
// Bytes of one row of pixels (one row of blocks for compressed formats).
UINT RowPitch(const FormatInfo& info, UINT width);
// Rows of the memory image: the height, or the number of block rows.
UINT RowCount(const FormatInfo& info, UINT height);
UINT SurfaceBytes(const FormatInfo& info, UINT width, UINT height);

// Whole-surface conversions; `pitch` is the byte distance of rows (block rows) of the format.
void DecodeToBgra8(const FormatInfo& info, const std::uint8_t* source, UINT pitch, UINT width, UINT height,
                   std::uint8_t* bgra);
void EncodeFromBgra8(const FormatInfo& info, const std::uint8_t* bgra, UINT width, UINT height, std::uint8_t* dest,
                     UINT pitch);
void DecodeToFloat(const FormatInfo& info, const std::uint8_t* source, UINT pitch, UINT width, UINT height,
                   float* rgba);
void EncodeFromFloat(const FormatInfo& info, const float* rgba, UINT width, UINT height, std::uint8_t* dest,
                     UINT pitch);

std::uint16_t FloatToHalf(float value);
float HalfToFloat(std::uint16_t value);
} // namespace d3d9
