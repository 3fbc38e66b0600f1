/*
 * Expands tightly packed 8-bit coverage into four-byte texels, alpha last as little-endian
 * A8R8G8B8 stores it; row padding beyond width * 4 bytes stays untouched.
 */
#include "platform/d3dx9/CoverageTexels.h"

#include <cstddef>

namespace d3dx9
{
void WriteCoverageTexels(const std::uint8_t* coverage, int width, int height, void* texels, INT pitch)
{
    for (int y = 0; y < height; ++y)
    {
        auto* out = static_cast<std::uint8_t*>(texels) + static_cast<std::ptrdiff_t>(y) * pitch;
        for (int x = 0; x < width; ++x)
        {
            out[x * 4] = out[x * 4 + 1] = out[x * 4 + 2] = 255;
            out[x * 4 + 3] = *coverage++;
        }
    }
}
} // namespace d3dx9
