#pragma once
// Filters that make one level of an image from another: the box filter of mipmap chains and the
// height-to-slope filter of bump maps.
#include <cstdint>

namespace ImageFilters
{
// The next smaller mipmap level: each destination pixel is the rounded-down mean of the 2 x 2
// block below it, or of the two neighbours when the source is one pixel wide or high. Every byte
// of a pixel (alpha included) is averaged alike.
void BoxFilterLevel(const std::uint8_t* source, std::uint32_t sourceWidth, std::uint32_t sourceHeight,
                    std::uint8_t* destination, std::uint32_t bytesPerPixel);

// Slopes of a height field read from byte 0 of each source pixel: byte 0 of each destination
// pixel takes the step to the right neighbour, byte 1 the step to the one below, as 8-bit two's
// complement values; the last column and row take the step from their predecessor, and a side of
// one pixel gives 0.
void HeightToSlopes(const std::uint8_t* source, std::uint32_t sourceBytesPerPixel, std::uint32_t width,
                    std::uint32_t height, std::uint8_t* destination, std::uint32_t destinationBytesPerPixel);
} // namespace ImageFilters
