#pragma once
// Cursor files from pictures: static cursors (.cur, one 32-bit image per entry with its
// transparency mask) and animated cursors (.ani: RIFF "ACON" with header, rates, order and the
// frames as whole cursor files).
#include <cstdint>
#include <vector>

// Pixels top row first, 0xAARRGGBB; a pixel of alpha 0 is transparent.
struct CursorImage
{
    std::uint32_t width = 32;
    std::uint32_t height = 32;
    std::uint32_t hotSpotX = 0;
    std::uint32_t hotSpotY = 0;
    std::vector<std::uint32_t> pixels;
};

struct AnimationStep
{
    std::uint32_t frame = 0;
    std::uint32_t jiffies = 0; // 1/60 s
};

std::vector<std::uint8_t> EncodeCursorFile(const std::vector<CursorImage>& images);
// Every step names a frame; `defaultJiffies` goes into the header.
std::vector<std::uint8_t> EncodeAnimatedCursorFile(const std::vector<CursorImage>& frames,
                                                   const std::vector<AnimationStep>& steps,
                                                   std::uint32_t defaultJiffies);
