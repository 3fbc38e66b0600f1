#pragma once
// Copies one level of pixel data into a locked Direct3D surface. Compressed levels go as four
// quarter rows per block row, so that the surface's block-row pitch is honoured.
#include "engine/main/images/NiPixelData.h"
#include "platform/d3d9/D3D9.h"

#include <cstdint>

// Bytes of one (quarter) row of a level `width` pixels wide in the format.
std::uint32_t LevelRowBytes(const PixelFormat& format, std::uint32_t width, std::uint32_t bytesPerPixel);

// Copies level `level` into the surface; `what` names the caller in its debug messages. Never
// reads past the level's bytes nor writes past the surface's rows. False when the surface could
// not be described or locked.
bool CopyLevelToSurface(const NiPixelData& pixels, std::uint32_t level, IDirect3DSurface9* surface, const char* what);
