#pragma once
// Icon files (.ico) from pictures: one 32-bit image per entry with its transparency mask.
#include <cstdint>
#include <vector>

// Pixels top row first, 0xAARRGGBB; a pixel of alpha 0 is transparent. Sizes from 1 to 256.
struct IconImage
{
    std::uint32_t size = 32;
    std::vector<std::uint32_t> pixels;
};

// Empty when an image has no size, is larger than 256 or lacks pixels.
std::vector<std::uint8_t> EncodeIconFile(const std::vector<IconImage>& images);
