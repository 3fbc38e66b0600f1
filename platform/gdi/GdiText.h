#pragma once
// GDI text drawing over FreeType: memory device contexts, fonts, bitmaps, DrawTextW and the
// text measuring calls. Device contexts can also draw into a caller's pixels (a locked
// Direct3D surface) and, from GetDC, into the canvas of a window the dialog layer paints.
#include "platform/win32/ImageObjects.h"
#include "platform/win32/Win32Types.h"
#include "platform/win32/WindowPaint.h"

struct HFONT__;
using HFONT = HFONT__*;

struct SIZE
{
    LONG cx;
    LONG cy;
};

// DrawText format flags (shared with ID3DXFont::DrawTextW).
constexpr DWORD DT_TOP = 0x0;
constexpr DWORD DT_LEFT = 0x0;
constexpr DWORD DT_CENTER = 0x1;
constexpr DWORD DT_RIGHT = 0x2;
constexpr DWORD DT_VCENTER = 0x4;
constexpr DWORD DT_BOTTOM = 0x8;
constexpr DWORD DT_WORDBREAK = 0x10;
constexpr DWORD DT_SINGLELINE = 0x20;
constexpr DWORD DT_EXPANDTABS = 0x40;
constexpr DWORD DT_NOCLIP = 0x100;
constexpr DWORD DT_CALCRECT = 0x400;

constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;
constexpr int FW_NORMAL = 400;
constexpr int FW_BOLD = 700;
constexpr DWORD DEFAULT_CHARSET = 1;
constexpr DWORD OUT_DEFAULT_PRECIS = 0;
constexpr DWORD CLIP_DEFAULT_PRECIS = 0;
constexpr DWORD DEFAULT_QUALITY = 0;
constexpr DWORD NONANTIALIASED_QUALITY = 3;
constexpr DWORD ANTIALIASED_QUALITY = 4;
constexpr DWORD DEFAULT_PITCH = 0;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;

// A memory device context with a 1 x 1 bitmap selected; `compatible` is ignored.
HDC CreateCompatibleDC(HDC compatible);
// Frees a memory context or one over caller pixels (window contexts go with ReleaseDC).
BOOL DeleteDC(HDC dc);
// 32-bit B, G, R, A bitmap, top row first, cleared to zero.
HGDIOBJ CreateBitmap32(int width, int height);
// A bitmap of 32 bits per pixel in one plane from `bits` (B, G, R, A rows, top first; null
// clears it); other formats are refused.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
// The pixels of a bitmap (null for anything else).
std::uint32_t* BitmapPixels(HGDIOBJ bitmap, int* width, int* height);
// Height as GDI's: negative is the character height, positive the cell height. The face is
// looked up in the font registry (fallback faces included). Null when no face exists at all.
HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strikeOut, DWORD charSet, DWORD outputPrecision, DWORD clipPrecision, DWORD quality,
                  DWORD pitchAndFamily, const wchar_t* face);
// Selects a font (any context) or a bitmap (memory contexts); answers the previous one of that
// kind, null on error.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// Frees a font, a bitmap (loaded or created) or a brush; contexts that had it selected fall back
// to their defaults. Stock objects and unknown handles are refused.
BOOL DeleteObject(HGDIOBJ object);
int SetBkMode(HDC dc, int mode);
COLORREF SetTextColor(HDC dc, COLORREF colour);
COLORREF SetBkColor(HDC dc, COLORREF colour);
// Draws (or with DT_CALCRECT measures) text with the selected font; answers the text height.
int DrawTextW(HDC dc, const wchar_t* text, int count, RECT* rect, UINT format);
BOOL GetTextExtentPoint32W(HDC dc, const wchar_t* text, int count, SIZE* size);
int GetDeviceCaps(HDC dc, int index);
// number x numerator / denominator through a 64-bit product, rounded half away from zero; -1
// for a denominator of 0 or a result outside 32 bits.
int MulDiv(int number, int numerator, int denominator);

namespace gdi
{
// A device context that draws into caller-owned 32-bit B, G, R, A pixels (for example a locked
// surface); the pixels must outlive the context. Free it with DeleteDC.
HDC CreatePixelDC(void* pixels, int width, int height, int pitch);
} // namespace gdi
