#pragma once
// Lays out and rasterises lines of text with one face at one size, as GDI's DrawText and
// GetTextExtentPoint do: an 8-bit coverage bitmap, top row first.
#include "platform/gdi/FontFace.h"

#include <memory>
#include <string>
#include <vector>

namespace gdi
{
struct TextBitmap
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> coverage; // width * height
};

class TextRenderer
{
public:
    // `height` as for CreateFont (negative: character height); weight >= 600 is bold.
    TextRenderer(std::shared_ptr<FontFace> face, int height, int weight, bool italic);

    bool Valid() const { return m_face != nullptr; }
    const FontMetrics& Metrics() const { return m_metrics; }
    // Advance width of a line (no line breaks) in pixels.
    int MeasureLine(const std::wstring& text);
    // Glyph of one character, cached.
    const GlyphImage& Glyph(wchar_t ch);
    // A bitmap of the line's advance width by the font's height, baseline at the ascent.
    TextBitmap RenderLine(const std::wstring& text);

private:
    std::shared_ptr<FontFace> m_face;
    int m_height;
    bool m_synthBold;
    bool m_synthItalic;
    FontMetrics m_metrics;
    std::vector<std::pair<wchar_t, GlyphImage>> m_glyphs;
};
} // namespace gdi
