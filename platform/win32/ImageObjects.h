#pragma once
// Icons and bitmaps loaded from files: 32-bit pixels (SDL's ARGB8888 order in memory:
// blue, green, red, alpha), top row first.
#include "platform/win32/WindowApi.h"

#include <cstdint>
#include <vector>

struct HICON__
{
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

struct HBITMAP__
{
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

// Stock brushes carry their index; pattern brushes a copy of their bitmap's pixels.
struct HBRUSH__
{
    int stockIndex = -1;
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pattern;
};

struct HDC__
{
    HWND window = nullptr;
};

namespace win32
{
// Decodes an uncompressed BMP or DIB (1, 4, 8, 24 or 32 bits per pixel). A DIB inside an icon
// has a doubled height (colour rows then mask rows); `iconDib` reads it that way.
bool DecodeDib(const std::uint8_t* data, std::size_t size, bool iconDib, int& width, int& height,
               std::vector<std::uint32_t>& pixels);
} // namespace win32
