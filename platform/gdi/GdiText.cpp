#include "platform/gdi/GdiText.h"

#include "platform/gdi/FontRegistry.h"
#include "platform/gdi/TextRenderer.h"

#include <algorithm>
#include <cwchar>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

struct HFONT__
{
    std::unique_ptr<gdi::TextRenderer> renderer;
    bool binary = false; // non-antialiased: every pixel is either ink or untouched
};

namespace
{
struct Bitmap
{
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

struct DcState
{
    HFONT font = nullptr;
    Bitmap* bitmap = nullptr;
    std::unique_ptr<Bitmap> defaultBitmap;
    std::uint8_t* externalPixels = nullptr;
    int externalWidth = 0;
    int externalHeight = 0;
    int externalPitch = 0;
    int bkMode = OPAQUE;
    COLORREF text = RGB(0, 0, 0);
    COLORREF background = RGB(255, 255, 255);
};

enum class Kind
{
    Font,
    Bitmap,
};

// GDI objects are process-wide: handles are checked against this table before use.
struct Objects
{
    std::recursive_mutex mutex;
    std::unordered_map<const void*, Kind> objects;
    std::unordered_map<HDC, DcState> contexts;
    HFONT defaultFont = nullptr;
};

Objects& Table()
{
    static Objects table;
    return table;
}

HFONT DefaultFont()
{
    Objects& t = Table();
    if (!t.defaultFont)
    {
        t.defaultFont = CreateFontW(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"MS Shell Dlg");
    }
    return t.defaultFont;
}

DcState* State(HDC dc)
{
    auto found = Table().contexts.find(dc);
    return found == Table().contexts.end() ? nullptr : &found->second;
}

struct Target
{
    std::uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;
};

Target TargetOf(DcState& state)
{
    if (state.externalPixels)
    {
        return {state.externalPixels, state.externalWidth, state.externalHeight, state.externalPitch};
    }
    Bitmap* b = state.bitmap;
    return {reinterpret_cast<std::uint8_t*>(b->pixels.data()), b->width, b->height, b->width * 4};
}

struct Line
{
    std::wstring text;
    int width = 0;
};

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
        if (wrap && current.width + advance > limit && !current.text.empty() && ch != L' ')
        {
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
    if (!current.text.empty() || lines.empty())
    {
        lines.push_back(current);
    }
    return lines;
}

void Blend(const Target& target, int x, int y, COLORREF colour, int coverage)
{
    if (x < 0 || y < 0 || x >= target.width || y >= target.height || coverage <= 0)
    {
        return;
    }
    std::uint8_t* p = target.pixels + static_cast<std::ptrdiff_t>(y) * target.pitch + x * 4;
    const int channel[3] = {static_cast<int>((colour >> 16) & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                            static_cast<int>(colour & 0xFF)}; // b, g, r
    for (int c = 0; c < 3; ++c)
    {
        p[c] = static_cast<std::uint8_t>((p[c] * (255 - coverage) + channel[c] * coverage + 127) / 255);
    }
}
} // namespace

HDC CreateCompatibleDC(HDC /*compatible*/)
{
    std::lock_guard<std::recursive_mutex> lock(Table().mutex);
    HDC dc = new HDC__{};
    DcState& state = Table().contexts[dc];
    state.defaultBitmap = std::make_unique<Bitmap>(Bitmap{1, 1, std::vector<std::uint32_t>(1, 0)});
    state.bitmap = state.defaultBitmap.get();
    return dc;
}

HDC gdi::CreatePixelDC(void* pixels, int width, int height, int pitch)
{
    if (!pixels || width <= 0 || height <= 0 || pitch < width * 4)
    {
        return nullptr;
    }
    std::lock_guard<std::recursive_mutex> lock(Table().mutex);
    HDC dc = new HDC__{};
    DcState& state = Table().contexts[dc];
    state.externalPixels = static_cast<std::uint8_t*>(pixels);
    state.externalWidth = width;
    state.externalHeight = height;
    state.externalPitch = pitch;
    return dc;
}

BOOL DeleteDC(HDC dc)
{
    std::lock_guard<std::recursive_mutex> lock(Table().mutex);
    if (!Table().contexts.erase(dc))
    {
        return FALSE;
    }
    delete dc;
    return TRUE;
}

HGDIOBJ CreateBitmap32(int width, int height)
{
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384)
    {
        return nullptr;
    }
    auto* bitmap = new Bitmap{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, 0)};
    std::lock_guard<std::recursive_mutex> lock(Table().mutex);
    Table().objects[bitmap] = Kind::Bitmap;
    return bitmap;
}

std::uint32_t* BitmapPixels(HGDIOBJ object, int* width, int* height)
{
    std::lock_guard<std::recursive_mutex> lock(Table().mutex);
    auto found = Table().objects.find(object);
    if (found == Table().objects.end() || found->second != Kind::Bitmap)
    {
        return nullptr;
    }
    auto* bitmap = static_cast<Bitmap*>(object);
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
    auto found = gdi::FontRegistry::Instance().Find(face ? face : L"", weight >= 600, italic != 0);
    if (!found)
    {
        return nullptr;
    }
    auto* font = new HFONT__{};
    font->renderer = std::make_unique<gdi::TextRenderer>(std::move(found), height == 0 ? -16 : height,
                                                         weight == 0 ? FW_NORMAL : weight, italic != 0);
    font->binary = quality == NONANTIALIASED_QUALITY;
    std::lock_guard<std::recursive_mutex> lock(Table().mutex);
    Table().objects[font] = Kind::Font;
    return font;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object)
{
    std::lock_guard<std::recursive_mutex> lock(Table().mutex);
    DcState* state = State(dc);
    auto found = Table().objects.find(object);
    if (!state || found == Table().objects.end())
    {
        return nullptr;
    }
    if (found->second == Kind::Font)
    {
        HGDIOBJ previous = state->font ? state->font : DefaultFont();
        state->font = static_cast<HFONT>(object);
        return previous;
    }
    if (state->externalPixels)
    {
        return nullptr; // a surface context draws into its surface only
    }
    HGDIOBJ previous = state->bitmap;
    state->bitmap = static_cast<Bitmap*>(object);
    return previous;
}

BOOL DeleteObject(HGDIOBJ object)
{
    std::lock_guard<std::recursive_mutex> lock(Table().mutex);
    auto found = Table().objects.find(object);
    if (found == Table().objects.end() || object == Table().defaultFont)
    {
        return FALSE;
    }
    // Deleting an object a context still has selected leaves that context on its defaults.
    for (auto& [dc, state] : Table().contexts)
    {
        if (state.font == object)
        {
            state.font = nullptr;
        }
        if (state.bitmap == object)
        {
            state.bitmap = state.defaultBitmap.get();
        }
    }
    if (found->second == Kind::Font)
    {
        delete static_cast<HFONT>(object);
    }
    else
    {
        delete static_cast<Bitmap*>(object);
    }
    Table().objects.erase(found);
    return TRUE;
}

int SetBkMode(HDC dc, int mode)
{
    std::lock_guard<std::recursive_mutex> lock(Table().mutex);
    DcState* state = State(dc);
    if (!state || (mode != TRANSPARENT && mode != OPAQUE))
    {
        return 0;
    }
    const int previous = state->bkMode;
    state->bkMode = mode;
    return previous;
}

COLORREF SetTextColor(HDC dc, COLORREF colour)
{
    std::lock_guard<std::recursive_mutex> lock(Table().mutex);
    DcState* state = State(dc);
    if (!state)
    {
        return 0xFFFFFFFFu;
    }
    const COLORREF previous = state->text;
    state->text = colour & 0xFFFFFF;
    return previous;
}

COLORREF SetBkColor(HDC dc, COLORREF colour)
{
    std::lock_guard<std::recursive_mutex> lock(Table().mutex);
    DcState* state = State(dc);
    if (!state)
    {
        return 0xFFFFFFFFu;
    }
    const COLORREF previous = state->background;
    state->background = colour & 0xFFFFFF;
    return previous;
}

int DrawTextW(HDC dc, const wchar_t* text, int count, RECT* rect, UINT format)
{
    std::lock_guard<std::recursive_mutex> lock(Table().mutex);
    DcState* state = State(dc);
    if (!state || !text || !rect)
    {
        return 0;
    }
    HFONT font = state->font ? state->font : DefaultFont();
    if (!font)
    {
        return 0;
    }
    gdi::TextRenderer& renderer = *font->renderer;
    const std::size_t length = count < 0 ? std::wcslen(text) : static_cast<std::size_t>(count);
    const std::vector<Line> lines = Layout(renderer, std::wstring(text, length), rect->right - rect->left, format);
    const int lineHeight = renderer.Metrics().height;
    const int total = static_cast<int>(lines.size()) * lineHeight;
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
    const Target target = TargetOf(*state);
    int y = rect->top;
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
        if (state->bkMode == OPAQUE)
        {
            for (int py = y; py < y + lineHeight; ++py)
            {
                for (int px = x; px < x + line.width; ++px)
                {
                    if (!clip || (px >= rect->left && px < rect->right && py >= rect->top && py < rect->bottom))
                    {
                        Blend(target, px, py, state->background, 255);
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
                    const int py = baseline - glyph.top + gy;
                    if (clip && (px < rect->left || px >= rect->right || py < rect->top || py >= rect->bottom))
                    {
                        continue;
                    }
                    int coverage = glyph.coverage[static_cast<std::size_t>(gy) * glyph.width + gx];
                    if (font->binary)
                    {
                        coverage = coverage >= 128 ? 255 : 0;
                    }
                    Blend(target, px, py, state->text, coverage);
                }
            }
            pen += glyph.advance;
        }
        y += lineHeight;
    }
    return total;
}

BOOL GetTextExtentPoint32W(HDC dc, const wchar_t* text, int count, SIZE* size)
{
    std::lock_guard<std::recursive_mutex> lock(Table().mutex);
    DcState* state = State(dc);
    if (!state || !size || (!text && count > 0) || count < 0)
    {
        return FALSE;
    }
    HFONT font = state->font ? state->font : DefaultFont();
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
