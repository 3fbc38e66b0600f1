/*
 * Provides the GDI calls for device contexts, bitmaps, fonts and text on plain 32-bit pixel
 * memory. Handles are pointers to structs entered in a table of live objects, and calls look them
 * up there before using them. SelectObject attaches a font or bitmap to a context; DrawTextW then
 * splits the text into lines, resolves the context to its pixels and blends the glyphs in.
 * TextMutex guards the fonts' glyph caches and the context fields that these calls change. It is
 * recursive, so a thread that already holds it can enter another of these calls.
 */
#include "platform/gdi/GdiText.h"

#include "platform/gdi/FontRegistry.h"
#include "platform/gdi/TextRenderer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <limits>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

// A font handle owns its renderer, so deleting the font also frees that renderer.
struct HFONT__
{
    std::unique_ptr<gdi::TextRenderer> renderer;
    bool binary = false; // non-antialiased: every pixel is either ink or untouched
};

namespace
{
using win32::GdiKind;

// Fonts render through per-font glyph caches: one lock for all text calls.
std::recursive_mutex& TextMutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}

// Created on first use and kept. When no face can be found it is null, which is why the text calls
// check the result of FontOf.
HFONT DefaultFont()
{
    static HFONT font = CreateFontW(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"MS Shell Dlg");
    return font;
}

// What SelectObject hands back for a memory context that had no bitmap of its own selected;
// selecting it again restores that state. It is never freed.
HBITMAP__* StockBitmap()
{
    static HBITMAP__ bitmap{1, 1, std::vector<std::uint32_t>(1, 0)};
    return &bitmap;
}

// Looks the pointer up in the object table and compares the kind, so callers can test a handle
// before they read its fields.
bool IsKind(const void* object, GdiKind wanted)
{
    GdiKind kind{};
    return object && win32::FindGdiObject(object, kind) && kind == wanted;
}

HFONT FontOf(HDC dc)
{
    return dc->font ? static_cast<HFONT>(dc->font) : DefaultFont();
}

// A laid-out line with its width in pixels, which DrawTextW uses for alignment and for the opaque
// background.
struct Line
{
    std::wstring text;
    int width = 0;
};

// Splits text at newlines and, with DT_WORDBREAK, where a line would exceed limit pixels.
// DT_SINGLELINE turns wrapping off and drops newlines, so "a", newline, "b" becomes "ab".
std::vector<Line> Layout(gdi::TextRenderer& renderer, const std::wstring& text, int limit, UINT format)
{
    std::vector<Line> lines;
    const bool single = (format & DT_SINGLELINE) != 0;
    const bool wrap = (format & DT_WORDBREAK) != 0 && !single;
    Line current;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        wchar_t ch = text[i];
        if (ch == L'\r')
        {
            continue;
        }
        if (ch == L'\n')
        {
            if (!single)
            {
                lines.push_back(current);
                current = Line{};
            }
            continue;
        }
        if (ch == L'\t')
        {
            ch = L' ';
        }
        const int advance = renderer.Glyph(ch).advance;
        // A space may run past the limit, so a break comes before a visible character. The test
        // for empty text lets a glyph wider than the limit have a line of its own.
        if (wrap && current.width + advance > limit && !current.text.empty() && ch != L' ')
        {
            // With a limit of 50 and glyphs 10 wide, "abc def" reaches the e at width 50. The last
            // space splits it into "abc" and "d", the space is dropped, and the e joins "d" on the
            // next line. Without a space, the line breaks right before the current character.
            const std::size_t space = current.text.rfind(L' ');
            Line next;
            if (space != std::wstring::npos)
            {
                next.text = current.text.substr(space + 1);
                current.text.erase(space);
                current.width = renderer.MeasureLine(current.text);
                next.width = renderer.MeasureLine(next.text);
            }
            lines.push_back(current);
            current = next;
        }
        current.text += ch;
        current.width += advance;
    }
    // Empty text still gives one empty line, so it measures one line high. A newline at the very
    // end adds no further line.
    if (!current.text.empty() || lines.empty())
    {
        lines.push_back(current);
    }
    return lines;
}

// Mixes a colour into one pixel, with coverage 0 leaving it alone and 255 replacing it. Points
// outside the target are ignored, so callers may pass positions beyond its edges.
void Blend(const win32::DcPixels& target, int x, int y, COLORREF colour, int coverage)
{
    if (x < 0 || y < 0 || x >= target.width || y >= target.height || coverage <= 0)
    {
        return;
    }
    std::uint8_t* p = target.pixels + static_cast<std::ptrdiff_t>(y) * target.pitch + x * 4;
    // A COLORREF holds red in its low byte, while the pixels are stored blue first.
    const int channel[3] = {static_cast<int>((colour >> 16) & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                            static_cast<int>(colour & 0xFF)}; // b, g, r
    for (int c = 0; c < 3; ++c)
    {
        // Adding 127 rounds to the nearest value. Black at coverage 128 over 200 gives (200 * 127
        // + 127) / 255 = 100.
        p[c] = static_cast<std::uint8_t>((p[c] * (255 - coverage) + channel[c] * coverage + 127) / 255);
    }
    if (target.window)
    {
        p[3] = 255; // a window shows what was drawn on its canvas
    }
}
} // namespace

// A new memory context has no bitmap of its own; SelectObject attaches one.
HDC CreateCompatibleDC(HDC /*compatible*/)
{
    HDC dc = new HDC__{};
    dc->memory = true;
    win32::AddGdiObject(dc, GdiKind::Dc);
    return dc;
}

// Wraps the caller's pixels without copying them, so they must stay valid for as long as the
// context is drawn to. The pitch is in bytes and must hold at least four for each pixel of a row.
HDC gdi::CreatePixelDC(void* pixels, int width, int height, int pitch)
{
    if (!pixels || width <= 0 || height <= 0 || pitch < width * 4)
    {
        return nullptr;
    }
    HDC dc = new HDC__{};
    dc->pixels = static_cast<std::uint8_t*>(pixels);
    dc->width = width;
    dc->height = height;
    dc->pitch = pitch;
    win32::AddGdiObject(dc, GdiKind::Dc);
    return dc;
}

// Contexts that belong to a window are refused, and a handle that is no longer in the table is
// rejected before it is read.
BOOL DeleteDC(HDC dc)
{
    if (!IsKind(dc, GdiKind::Dc) || dc->window || !win32::RemoveGdiObject(dc, GdiKind::Dc))
    {
        return FALSE;
    }
    delete dc;
    return TRUE;
}

HGDIOBJ CreateBitmap32(int width, int height)
{
    // The limits keep the allocation bounded: 16384 by 16384 pixels of 4 bytes is 1 GiB.
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384)
    {
        return nullptr;
    }
    auto* bitmap =
        new HBITMAP__{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, 0)};
    win32::AddGdiObject(bitmap, GdiKind::Bitmap);
    return bitmap;
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits)
{
    if (planes != 1 || bitsPerPixel != 32)
    {
        std::fprintf(stderr, "gdi: CreateBitmap with %u plane(s) of %u bits is not offered (32-bit only)\n", planes,
                     bitsPerPixel);
        return nullptr;
    }
    auto* bitmap = static_cast<HBITMAP>(CreateBitmap32(width, height));
    if (bitmap && bits)
    {
        // The source must hold width * height pixels with no padding between rows, since the whole
        // block is copied at once.
        std::memcpy(bitmap->pixels.data(), bits, bitmap->pixels.size() * sizeof(std::uint32_t));
    }
    return bitmap;
}

// The pointer leads into the bitmap's own storage and becomes invalid when the bitmap is deleted.
// Both size outputs are optional.
std::uint32_t* BitmapPixels(HGDIOBJ object, int* width, int* height)
{
    if (!IsKind(object, GdiKind::Bitmap))
    {
        return nullptr;
    }
    auto* bitmap = static_cast<HBITMAP>(object);
    if (width)
    {
        *width = bitmap->width;
    }
    if (height)
    {
        *height = bitmap->height;
    }
    return bitmap->pixels.data();
}

HFONT CreateFontW(int height, int /*width*/, int /*escapement*/, int /*orientation*/, int weight, DWORD italic,
                  DWORD /*underline*/, DWORD /*strikeOut*/, DWORD /*charSet*/, DWORD /*outputPrecision*/,
                  DWORD /*clipPrecision*/, DWORD quality, DWORD /*pitchAndFamily*/, const wchar_t* face)
{
    // A weight of 600 or more asks for a bold face. The renderer still receives the requested
    // weight and slant, as the face found may not have that style.
    auto found = gdi::FontRegistry::Instance().Find(face ? face : L"", weight >= 600, italic != 0);
    if (!found)
    {
        return nullptr;
    }
    auto* font = new HFONT__{};
    // A height of 0 becomes -16, an em height of 16 pixels, and a weight of 0 becomes normal.
    font->renderer = std::make_unique<gdi::TextRenderer>(std::move(found), height == 0 ? -16 : height,
                                                         weight == 0 ? FW_NORMAL : weight, italic != 0);
    font->binary = quality == NONANTIALIASED_QUALITY;
    win32::AddGdiObject(font, GdiKind::Font);
    return font;
}

// Returns the object that was selected before, so the program can put it back later. Null means
// that nothing changed, except when a first font is selected while no default font exists.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object)
{
    GdiKind kind{};
    if (!IsKind(dc, GdiKind::Dc) || !object)
    {
        return nullptr;
    }
    std::lock_guard<std::recursive_mutex> lock(TextMutex());
    // The stock bitmap is recognised by its address, ahead of the table lookup.
    if (object == StockBitmap())
    {
        kind = GdiKind::Bitmap;
    }
    else if (!win32::FindGdiObject(object, kind))
    {
        return nullptr;
    }
    switch (kind)
    {
    case GdiKind::Font:
    {
        HGDIOBJ previous = FontOf(dc);
        dc->font = object;
        return previous;
    }
    case GdiKind::Bitmap:
    {
        if (!dc->memory)
        {
            return nullptr; // window and surface contexts draw into their own pixels only
        }
        HGDIOBJ previous = dc->bitmap ? static_cast<HGDIOBJ>(dc->bitmap) : static_cast<HGDIOBJ>(StockBitmap());
        // Selecting the stock bitmap clears the field, which returns the context to the state it
        // had without a bitmap.
        dc->bitmap = object == StockBitmap() ? nullptr : static_cast<HBITMAP>(object);
        return previous;
    }
    default:
        return nullptr;
    }
}

// The default font and the stock bitmap are shared by all contexts, so deleting them is refused.
BOOL DeleteObject(HGDIOBJ object)
{
    GdiKind kind{};
    if (!object || object == DefaultFont() || object == StockBitmap() || !win32::FindGdiObject(object, kind))
    {
        return FALSE;
    }
    std::lock_guard<std::recursive_mutex> lock(TextMutex());
    switch (kind)
    {
    case GdiKind::Font:
        // The font leaves the table before it is freed, and a failed removal stops here so that it
        // is not deleted twice.
        if (!win32::RemoveGdiObject(object, GdiKind::Font))
        {
            return FALSE;
        }
        // Deleting a font a context still has selected leaves that context on its default.
        for (HDC dc : win32::LiveDcs())
        {
            if (dc->font == object)
            {
                dc->font = nullptr;
            }
        }
        delete static_cast<HFONT>(object);
        return TRUE;
    case GdiKind::Bitmap:
        return DeleteBitmap(static_cast<HBITMAP>(object));
    case GdiKind::Brush:
        return DeleteBrush(static_cast<HBRUSH>(object));
    default:
        return FALSE;
    }
}

// Returns the previous mode. Failure gives 0, which is neither TRANSPARENT nor OPAQUE.
int SetBkMode(HDC dc, int mode)
{
    if (!IsKind(dc, GdiKind::Dc) || (mode != TRANSPARENT && mode != OPAQUE))
    {
        return 0;
    }
    std::lock_guard<std::recursive_mutex> lock(TextMutex());
    const int previous = dc->bkMode;
    dc->bkMode = mode;
    return previous;
}

COLORREF SetTextColor(HDC dc, COLORREF colour)
{
    if (!IsKind(dc, GdiKind::Dc))
    {
        return 0xFFFFFFFFu;
    }
    std::lock_guard<std::recursive_mutex> lock(TextMutex());
    const COLORREF previous = dc->textColour;
    // Only the three colour bytes are kept, so a stored colour cannot be mistaken for the
    // 0xFFFFFFFF that reports failure.
    dc->textColour = colour & 0xFFFFFF;
    return previous;
}

COLORREF SetBkColor(HDC dc, COLORREF colour)
{
    if (!IsKind(dc, GdiKind::Dc))
    {
        return 0xFFFFFFFFu;
    }
    std::lock_guard<std::recursive_mutex> lock(TextMutex());
    const COLORREF previous = dc->bkColour;
    dc->bkColour = colour & 0xFFFFFF;
    return previous;
}

// Returns the height of all lines in pixels, or 0 on failure. A negative count means the text is
// null-terminated; otherwise count characters must be readable. The incoming rectangle sets the
// wrapping width, even when only measuring.
int DrawTextW(HDC dc, const wchar_t* text, int count, RECT* rect, UINT format)
{
    if (!IsKind(dc, GdiKind::Dc) || !text || !rect)
    {
        return 0;
    }
    std::lock_guard<std::recursive_mutex> lock(TextMutex());
    HFONT font = FontOf(dc);
    if (!font)
    {
        return 0;
    }
    gdi::TextRenderer& renderer = *font->renderer;
    const std::size_t length = count < 0 ? std::wcslen(text) : static_cast<std::size_t>(count);
    const std::vector<Line> lines = Layout(renderer, std::wstring(text, length), rect->right - rect->left, format);
    const int lineHeight = renderer.Metrics().height;
    const int total = static_cast<int>(lines.size()) * lineHeight;
    // Measuring changes only the right and bottom edges and returns before the context's pixels
    // are resolved, so nothing is drawn.
    if (format & DT_CALCRECT)
    {
        int widest = 0;
        for (const Line& line : lines)
        {
            widest = std::max(widest, line.width);
        }
        rect->right = rect->left + widest;
        rect->bottom = rect->top + total;
        return total;
    }
    win32::DcPixels target;
    if (!win32::ResolveDc(dc, target))
    {
        return 0;
    }
    int y = rect->top;
    // Vertical alignment applies to single-line text only, and DT_BOTTOM wins over DT_VCENTER.
    // Centring a 16-pixel line in a 40-pixel rectangle starts it 12 pixels down.
    if ((format & DT_SINGLELINE) && (format & DT_BOTTOM))
    {
        y = rect->bottom - total;
    }
    else if ((format & DT_SINGLELINE) && (format & DT_VCENTER))
    {
        y = rect->top + (rect->bottom - rect->top - total) / 2;
    }
    const bool clip = (format & DT_NOCLIP) == 0;
    for (const Line& line : lines)
    {
        int x = rect->left;
        if (format & DT_RIGHT)
        {
            x = rect->right - line.width;
        }
        else if (format & DT_CENTER)
        {
            x = rect->left + (rect->right - rect->left - line.width) / 2;
        }
        // The background goes in before the line's glyphs, which blend over it. It covers the
        // line's own width and height, not the whole rectangle.
        if (dc->bkMode == OPAQUE)
        {
            for (int py = y; py < y + lineHeight; ++py)
            {
                for (int px = x; px < x + line.width; ++px)
                {
                    if (!clip || (px >= rect->left && px < rect->right && py >= rect->top && py < rect->bottom))
                    {
                        Blend(target, px, py, dc->bkColour, 255);
                    }
                }
            }
        }
        int pen = x;
        const int baseline = y + renderer.Metrics().ascent;
        for (wchar_t ch : line.text)
        {
            const gdi::GlyphImage& glyph = renderer.Glyph(ch);
            for (int gy = 0; gy < glyph.height; ++gy)
            {
                for (int gx = 0; gx < glyph.width; ++gx)
                {
                    const int px = pen + glyph.left + gx;
                    // The glyph's top is measured upwards from the baseline: with baseline 12 and
                    // top 9, its first row lands on y = 3.
                    const int py = baseline - glyph.top + gy;
                    if (clip && (px < rect->left || px >= rect->right || py < rect->top || py >= rect->bottom))
                    {
                        continue;
                    }
                    int coverage = glyph.coverage[static_cast<std::size_t>(gy) * glyph.width + gx];
                    if (font->binary)
                    {
                        // A non-antialiased font turns half coverage or more into full ink and
                        // drops the rest.
                        coverage = coverage >= 128 ? 255 : 0;
                    }
                    Blend(target, px, py, dc->textColour, coverage);
                }
            }
            pen += glyph.advance;
        }
        y += lineHeight;
    }
    // Reached only after drawing; the measuring and failure paths return earlier.
    win32::NoteDcDrawn(dc);
    return total;
}

// Measures the text without Layout, so nothing is wrapped. Unlike DrawTextW it rejects a negative
// count. Null text is accepted with a count of 0, and the height is still that of the font.
BOOL GetTextExtentPoint32W(HDC dc, const wchar_t* text, int count, SIZE* size)
{
    if (!IsKind(dc, GdiKind::Dc) || !size || (!text && count > 0) || count < 0)
    {
        return FALSE;
    }
    std::lock_guard<std::recursive_mutex> lock(TextMutex());
    HFONT font = FontOf(dc);
    if (!font)
    {
        return FALSE;
    }
    size->cx = font->renderer->MeasureLine(std::wstring(text ? text : L"", static_cast<std::size_t>(count)));
    size->cy = font->renderer->Metrics().height;
    return TRUE;
}

int GetDeviceCaps(HDC /*dc*/, int index)
{
    // The program lays text out for a 96 dots-per-inch screen.
    return index == LOGPIXELSX || index == LOGPIXELSY ? 96 : 0;
}

// Computes number * numerator / denominator, rounding halves away from zero. MulDiv(10, 96, 72) is
// (960 + 36) / 72 = 13, and MulDiv(-5, 1, 2) is -3. It returns -1 for a zero denominator or a
// result too large for an int, though -1 can also be a genuine answer.
int MulDiv(int number, int numerator, int denominator)
{
    if (denominator == 0)
    {
        return -1;
    }
    // The 64-bit product cannot overflow, since two 32-bit factors stay within 2^62.
    const std::int64_t product = static_cast<std::int64_t>(number) * numerator;
    const bool negative = (product < 0) != (denominator < 0);
    // Negating in unsigned arithmetic is defined for every value, including the smallest int as
    // denominator, whose positive counterpart does not fit in an int.
    const std::uint64_t magnitude = product < 0 ? 0 - static_cast<std::uint64_t>(product) : product;
    const std::uint64_t divisor = denominator < 0
                                      ? 0 - static_cast<std::uint64_t>(static_cast<std::int64_t>(denominator))
                                      : static_cast<std::uint64_t>(denominator);
    const std::uint64_t result = (magnitude + divisor / 2) / divisor;
    if (result > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
    {
        return -1;
    }
    return negative ? -static_cast<int>(result) : static_cast<int>(result);
}
