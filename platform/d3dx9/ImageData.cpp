/*
 * Allocates zero-filled pixel storage for a level, widening the size product to `size_t` before it
 * can overflow 32 bits.
 */
#include "platform/d3dx9/ImageData.h"

namespace d3dx9
{
ImageLevel MakeLevel(UINT width, UINT height, UINT depth)
{
    ImageLevel level;
    level.width = width;
    level.height = height;
    level.depth = depth;
    level.bgra.assign(static_cast<std::size_t>(width) * height * depth * 4, 0);
    return level;
}
} // namespace d3dx9
