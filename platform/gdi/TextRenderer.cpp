/*
 * Turns a line of text into pixel widths or an 8-bit coverage bitmap, one glyph at a time.
 * Measuring and drawing both pull glyph images through one cache, which asks the face to rasterise
 * a character on its first use. Drawing measures the line first to size the bitmap, then walks the
 * text again with the same advances and kerning, so the two walks must stay in step.
 */
#include "platform/gdi/TextRenderer.h"

#include <algorithm>

namespace gdi
{
TextRenderer::TextRenderer(std::shared_ptr<FontFace> face, int height, int weight, bool italic)
    : m_face(std::move(face)), m_height(height == 0 ? -16 : height)
{
    // Emboldening is synthesised only when the face is not bold already, otherwise the strokes
    // would be thickened twice; italic follows the same rule.
    m_synthBold = m_face && weight >= 600 && !m_face->Bold();
    m_synthItalic = m_face && italic && !m_face->Italic();
    if (m_face)
    {
        m_metrics = m_face->Metrics(m_height);
    }
}

const GlyphImage& TextRenderer::Glyph(wchar_t ch)
{
    for (const auto& entry : m_glyphs)
    {
        if (entry.first == ch)
        {
            return entry.second;
        }
    }
    GlyphImage image;
    if (m_face)
    {
        m_face->RenderGlyph(m_height, static_cast<char32_t>(ch), m_synthBold, m_synthItalic, image);
    }
    // Growing the vector can move its entries, so a returned reference holds only until the next
    // call that adds a character.
    m_glyphs.emplace_back(ch, std::move(image));
    return m_glyphs.back().second;
}

int TextRenderer::MeasureLine(const std::wstring& text)
{
    int width = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        width += Glyph(text[i]).advance;
        if (i + 1 < text.size() && m_face)
        {
            width += m_face->Kerning(m_height, static_cast<char32_t>(text[i]), static_cast<char32_t>(text[i + 1]));
        }
    }
    return width;
}

TextBitmap TextRenderer::RenderLine(const std::wstring& text)
{
    TextBitmap bitmap;
    bitmap.width = MeasureLine(text);
    bitmap.height = m_metrics.height;
    bitmap.coverage.assign(static_cast<std::size_t>(bitmap.width) * bitmap.height, 0);
    int pen = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const GlyphImage& glyph = Glyph(text[i]);
        const int originX = pen + glyph.left;
        // Rows count downwards while top counts up from the baseline: ascent 12 and top 9 put the
        // glyph's first row at row 3.
        const int originY = m_metrics.ascent - glyph.top;
        for (int y = 0; y < glyph.height; ++y)
        {
            const int ty = originY + y;
            if (ty < 0 || ty >= bitmap.height)
            {
                continue;
            }
            for (int x = 0; x < glyph.width; ++x)
            {
                const int tx = originX + x;
                if (tx < 0 || tx >= bitmap.width)
                {
                    continue;
                }
                std::uint8_t& target = bitmap.coverage[static_cast<std::size_t>(ty) * bitmap.width + tx];
                // Taking the maximum keeps the ink of an earlier glyph where kerning or overhang
                // makes two boxes overlap.
                target = std::max(target, glyph.coverage[static_cast<std::size_t>(y) * glyph.width + x]);
            }
        }
        pen += glyph.advance;
        if (i + 1 < text.size() && m_face)
        {
            pen += m_face->Kerning(m_height, static_cast<char32_t>(text[i]), static_cast<char32_t>(text[i + 1]));
        }
    }
    return bitmap;
}
} // namespace gdi
