#pragma once
// Decodes DXT1 to DXT5 blocks into B, G, R, A bytes, for GLs without S3TC and for read-backs.
#include <cstdint>

namespace d3d9
{
// `blocks` holds rows of 4x4 blocks (`pitch` bytes apart); `bgra` receives width x height pixels.
// DXT2 and DXT4 are decoded as DXT3 and DXT5 (their colours stay premultiplied).
void DecodeDxt(std::uint32_t fourCC, const std::uint8_t* blocks, unsigned pitch, unsigned width, unsigned height,
               std::uint8_t* bgra);
} // namespace d3d9
