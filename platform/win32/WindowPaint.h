#pragma once
// Device contexts of windows, brushes and filling rectangles, and the registry of the GDI
// objects that platform/gdi shares. A window's context draws on its canvas when the dialog
// layer paints the window (dialogs, controls and their pop-ups: the canvas stays until it is
// drawn over), else on its host surface (the intro's still pictures on the main window).
#include "platform/win32/ImageLoader.h"
#include "platform/win32/WindowApi.h"

#include <cstdint>
#include <vector>

struct HDC__;
using HDC = HDC__*;
using HGDIOBJ = void*;
using COLORREF = DWORD;

constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b)
{
    return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}
constexpr BYTE GetRValue(COLORREF colour)
{
    return static_cast<BYTE>(colour & 0xFF);
}
constexpr BYTE GetGValue(COLORREF colour)
{
    return static_cast<BYTE>((colour >> 8) & 0xFF);
}
constexpr BYTE GetBValue(COLORREF colour)
{
    return static_cast<BYTE>((colour >> 16) & 0xFF);
}

// The context of a window's client area; GetWindowDC gives the same here.
HDC GetDC(HWND window);
HDC GetWindowDC(HWND window);
int ReleaseDC(HWND window, HDC dc);
HBRUSH CreateSolidBrush(COLORREF colour);
HBRUSH CreatePatternBrush(HBITMAP bitmap);
// Frees a brush from CreateSolidBrush or CreatePatternBrush (stock brushes stay).
BOOL DeleteBrush(HBRUSH brush);
// Fills the rectangle (client coordinates) opaquely with the brush: on a painted window's
// canvas, into a memory context's bitmap or caller pixels, or on another window's host surface
// and shows it (which fails when the window has nothing to paint on: no display, or its surface
// belongs to the renderer). A pattern repeats from the origin.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);

namespace win32
{
// Where a context draws: 32-bit B, G, R, A pixels, top row first. `window` is set for a
// window's canvas.
struct DcPixels
{
    std::uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;
    HWND window = nullptr;
};
bool ResolveDc(HDC dc, DcPixels& target);
// Call after drawing into a context, so that a window shows what was drawn.
void NoteDcDrawn(HDC dc);

// The live GDI objects and contexts, shared with platform/gdi, so that one DeleteObject frees
// any of them and a stale or foreign handle is refused.
enum class GdiKind
{
    Brush,
    Bitmap,
    Font,
    Dc,
};
void AddGdiObject(const void* object, GdiKind kind);
bool FindGdiObject(const void* object, GdiKind& kind);
bool RemoveGdiObject(const void* object, GdiKind kind);
// Every live context (memory contexts included), for objects being deleted from under them.
std::vector<HDC> LiveDcs();
// Memory contexts that have the bitmap selected fall back to their default bitmap.
void DetachBitmap(HBITMAP bitmap);
} // namespace win32
