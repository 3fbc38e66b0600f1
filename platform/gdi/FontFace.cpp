/*
 * Wraps a FreeType face that reads from font bytes in memory and turns it into pixel metrics,
 * glyph coverage images and kerning. Open creates the face and the destructor releases it, both
 * under the library-wide FreeTypeLock. Metrics, RenderGlyph and Kerning instead take the face's
 * own mutex, since they share its current size and glyph slot. Each of them goes through SetHeight
 * first, which resizes the face only when the requested height differs from the last one.
 */
#include "platform/gdi/FontFace.h"

#include "platform/gdi/FreeTypeLibrary.h"
#include "platform/win32/TextEncoding.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>

namespace gdi
{
namespace
{
FT_Face Face(void* face)
{
    return static_cast<FT_Face>(face);
}

// Rounds FreeType's 26.6 fixed-point values, where 64 units make one pixel, up to whole pixels: 64
// gives 1 and 65 gives 2.
int Ceil26(FT_Pos value)
{
    return static_cast<int>((value + 63) >> 6);
}
} // namespace

// Returns null for missing bytes, data FreeType cannot read, an index it rejects, or a bitmap-only
// face, which cannot be scaled to arbitrary heights.
std::shared_ptr<FontFace> FontFace::Open(std::shared_ptr<std::vector<std::uint8_t>> bytes, long index)
{
    FreeTypeLock lock;
    auto library = static_cast<FT_Library>(FreeTypeHandle());
    if (!library || !bytes || bytes->empty())
    {
        return nullptr;
    }
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(library, bytes->data(), static_cast<FT_Long>(bytes->size()), index, &face) != 0)
    {
        return nullptr;
    }
    if (!FT_IS_SCALABLE(face))
    {
        FT_Done_Face(face);
        return nullptr;
    }
    std::shared_ptr<FontFace> result(new FontFace());
    // FreeType reads the memory for as long as the face exists, so the bytes are stored beside it.
    result->m_bytes = std::move(bytes);
    result->m_face = face;
    result->m_family = win32::Utf8ToWide(face->family_name ? face->family_name : "");
    result->m_bold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
    result->m_italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
    result->m_faceCount = face->num_faces;
    result->m_index = index;
    // Later lookups pass Unicode code points, so the Unicode character map is requested here.
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    return result;
}

FontFace::~FontFace()
{
    // The face is closed in the destructor's body, before the members are destroyed, so m_bytes is
    // still there while FreeType finishes with it.
    FreeTypeLock lock;
    if (m_face)
    {
        FT_Done_Face(Face(m_face));
    }
}

// The caller must hold m_mutex. m_currentHeight changes only after FreeType accepts the size, so a
// failed request is tried again next time.
bool FontFace::SetHeight(int height)
{
    if (height == m_currentHeight)
    {
        return true;
    }
    FT_Face face = Face(m_face);
    FT_UInt pixels = 0;
    if (height < 0)
    {
        pixels = static_cast<FT_UInt>(-height);
    }
    else if (height > 0)
    {
        // Cell height: scale the em so that ascender plus descender fill it.
        const double cell = static_cast<double>(face->ascender - face->descender);
        // With 1000 units per em, ascender 900 and descender -300, the cell is 1200 units, so a
        // height of 24 gives 24 * 1000 / 1200 = 20 pixels per em.
        pixels = cell > 0 ? static_cast<FT_UInt>(std::lround(height * face->units_per_EM / cell))
                          : static_cast<FT_UInt>(height);
    }
    else
    {
        pixels = 16;
    }
    if (FT_Set_Pixel_Sizes(face, 0, std::max<FT_UInt>(1, pixels)) != 0)
    {
        return false;
    }
    m_currentHeight = height;
    return true;
}

FontMetrics FontFace::Metrics(int height)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    FontMetrics metrics;
    if (!SetHeight(height))
    {
        return metrics;
    }
    FT_Face face = Face(m_face);
    const FT_Size_Metrics& m = face->size->metrics;
    metrics.ascent = Ceil26(m.ascender);
    // FreeType gives the descender as a negative value below the baseline, while FontMetrics
    // stores it as a positive distance.
    metrics.descent = Ceil26(-m.descender);
    if (height > 0 && metrics.ascent + metrics.descent != height)
    {
        // Rounding can miss the requested cell height, and the descent absorbs the difference. For
        // height 20 with ascent 16 and descent 5, the descent becomes 4.
        metrics.descent = std::max(0, height - metrics.ascent);
    }
    metrics.height = metrics.ascent + metrics.descent;
    metrics.maxWidth = Ceil26(m.max_advance);
    if (FT_Load_Char(face, 'x', FT_LOAD_DEFAULT) == 0)
    {
        metrics.averageWidth = Ceil26(face->glyph->advance.x);
    }
    return metrics;
}

bool FontFace::RenderGlyph(int height, char32_t ch, bool synthBold, bool synthItalic, GlyphImage& out)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Clearing the image first means that a failure leaves it empty, with no pixels of an earlier
    // glyph.
    out = GlyphImage{};
    if (!SetHeight(height))
    {
        return false;
    }
    FT_Face face = Face(m_face);
    const FT_UInt index = FT_Get_Char_Index(face, ch);
    // Embedded bitmaps are skipped so that the glyph arrives as an outline, which the synthetic
    // styles below need.
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0)
    {
        return false;
    }
    FT_GlyphSlot slot = face->glyph;
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE)
    {
        if (synthBold)
        {
            // The strength is in 1/64 pixel and grows with the size: 16 pixels per em gives 32,
            // half a pixel.
            FT_Outline_Embolden(&slot->outline, face->size->metrics.y_ppem * 2);
        }
        if (synthItalic)
        {
            // The matrix is in 16.16 fixed point, and 0x366A is about 0.21. A point 10 pixels
            // above the baseline moves right by about 2 pixels, and the baseline stays put.
            FT_Matrix shear{0x10000, 0x0366A, 0, 0x10000};
            FT_Outline_Transform(&slot->outline, &shear);
        }
    }
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
    {
        return false;
    }
    const FT_Bitmap& bitmap = slot->bitmap;
    out.width = static_cast<int>(bitmap.width);
    out.height = static_cast<int>(bitmap.rows);
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    out.advance = Ceil26(slot->advance.x) + (synthBold ? 1 : 0);
    out.coverage.resize(static_cast<std::size_t>(out.width) * out.height);
    for (int y = 0; y < out.height; ++y)
    {
        // Rows in FreeType's buffer are pitch bytes apart, which may exceed the width; the copy
        // packs them tightly so that a pixel sits at y * width + x.
        const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
        std::copy(row, row + out.width, out.coverage.begin() + static_cast<std::ptrdiff_t>(y) * out.width);
    }
    return index != 0;
}

int FontFace::Kerning(int height, char32_t left, char32_t right)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    FT_Face face = Face(m_face);
    if (!FT_HAS_KERNING(face) || !SetHeight(height))
    {
        return 0;
    }
    FT_Vector delta{0, 0};
    FT_Get_Kerning(face, FT_Get_Char_Index(face, left), FT_Get_Char_Index(face, right), FT_KERNING_DEFAULT, &delta);
    // The default mode returns grid-fitted distances in 1/64 pixel, so the shift gives whole
    // pixels; a pair set closer together gives a negative number.
    return static_cast<int>(delta.x >> 6);
}
} // namespace gdi
