#pragma once
// Icons and bitmaps loaded from files: 32-bit pixels (SDL's ARGB8888 order in memory:
// blue, green, red, alpha), top row first.
#include "platform/win32/WindowApi.h"

#include <cstdint>
#include <vector>

struct SDL_Cursor;

namespace win32
{
// One picture of a cursor with the point that sits on the mouse position.
struct CursorFrame
{
    int width = 0;
    int height = 0;
    int hotSpotX = 0;
    int hotSpotY = 0;
    std::vector<std::uint32_t> pixels;
};

// One step of an animated cursor: which frame shows and for how many jiffies (1/60 s).
struct CursorStep
{
    std::uint32_t frame = 0;
    std::uint32_t jiffies = 0;
};
} // namespace win32

// Icons and cursors share the handle type. For a cursor the size, pixels and hot spot are those
// of the frame its first step shows; an animated cursor also lists every frame and its steps.
struct HICON__
{
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    bool cursor = false;
    int hotSpotX = 0;
    int hotSpotY = 0;
    std::vector<win32::CursorFrame> frames;
    std::vector<win32::CursorStep> steps;
    // Host cursors, made when the cursor is first set: one per frame (one for a still cursor).
    std::vector<SDL_Cursor*> hostCursors;
};

struct HBITMAP__
{
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

// Stock brushes carry their index, solid brushes their colour (B, G, R, A in memory) and
// pattern brushes a copy of their bitmap's pixels.
struct HBRUSH__
{
    int stockIndex = -1;
    bool solid = false;
    std::uint32_t colour = 0;
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pattern;
};

// One device-context type for every kind: a window's (its canvas when the dialog layer paints
// it, else its host surface), a memory context (the bitmap selected into it) and a context over
// caller pixels (a locked surface). The text state belongs to platform/gdi.
struct HDC__
{
    HWND window = nullptr;
    bool memory = false;
    HBITMAP__* bitmap = nullptr;    // memory contexts; null: the 1 x 1 default below
    std::uint32_t scratch = 0;      // the default bitmap's one pixel
    std::uint8_t* pixels = nullptr; // caller pixels
    int width = 0;
    int height = 0;
    int pitch = 0;
    void* font = nullptr; // platform/gdi's selected font; null: its default font
    int bkMode = 2;       // OPAQUE
    std::uint32_t textColour = 0;
    std::uint32_t bkColour = 0xFFFFFF;
};

namespace win32
{
// Decodes an uncompressed BMP or DIB (1, 4, 8, 24 or 32 bits per pixel). A DIB inside an icon
// has a doubled height (colour rows then mask rows); `iconDib` reads it that way.
bool DecodeDib(const std::uint8_t* data, std::size_t size, bool iconDib, int& width, int& height,
               std::vector<std::uint32_t>& pixels);
} // namespace win32
