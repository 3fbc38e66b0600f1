#pragma once
// What the renderer knows of Direct3D formats without asking the device: bits per pixel, names
// for messages, its own frame-buffer codes and the nine depth/stencil formats it works with.
#include "platform/d3d9/D3D9Types.h"

#include <cstdint>

// Bits per pixel of any format code; 0 for formats without a plain size (UNKNOWN, VERTEXDATA,
// MULTI2_ARGB8, the compressed and video four-character codes), -1 for a code it does not know.
std::int32_t D3DFormatBitsPerPixel(D3DFORMAT format);
// The same sizes as a byte table over the codes below 118; 0 for every other code and for the
// codes the first answers 0 or -1 for.
std::uint8_t D3DFormatBitsFromTable(D3DFORMAT format);
// "D3DFMT_A8R8G8B8" and the like; "UNKNOWN" for a code without a name.
const char* D3DFormatName(D3DFORMAT format);

// The renderer's frame-buffer codes: 0 lets the renderer choose, 1 to 11 stand for
// D3DFMT_R8G8B8 to D3DFMT_X4R4G4B4 (20 to 30). Any other value converts to 0 either way.
std::uint32_t FrameBufferCodeFromD3D(D3DFORMAT format);
D3DFORMAT D3DFromFrameBufferCode(std::uint32_t code);

// The depth/stencil formats in their fixed order; the order indexes every per-depth-format array.
constexpr std::uint32_t DepthFormatCount = 9;
extern const D3DFORMAT DepthFormats[DepthFormatCount];
// The row of a depth/stencil format, or -1 for a format outside the table.
std::int32_t DepthFormatIndex(D3DFORMAT format);
// Depth and stencil bits of the table; 0 and 0 for every other format and the floating-point ones.
void DepthStencilBits(D3DFORMAT format, std::uint32_t& depthBits, std::uint32_t& stencilBits);
