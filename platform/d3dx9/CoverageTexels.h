#pragma once
// Text ink as texels: white, with the 8-bit coverage as alpha, so that the sprite's colour tints
// it and the alpha blend lays it over the target.
#include "platform/d3d9/D3D9.h"

#include <cstdint>

namespace d3dx9
{
// Writes `width` x `height` coverage values (rows one after the other) as A8R8G8B8 texels into
// rows `pitch` bytes apart from `texels` on.
void WriteCoverageTexels(const std::uint8_t* coverage, int width, int height, void* texels, INT pitch);
} // namespace d3dx9
