#pragma once
// One FreeType face. Rendering is serialised per face: FreeType faces are not thread-safe.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace gdi
{
struct GlyphImage
{
    int width = 0;
    int height = 0;
    int left = 0;                       // pen position to the bitmap's left edge
    int top = 0;                        // baseline to the bitmap's top row (up is positive)
    int advance = 0;                    // pen advance in pixels
    std::vector<std::uint8_t> coverage; // width * height, 0..255
};

struct FontMetrics
{
    int ascent = 0;  // pixels above the baseline
    int descent = 0; // pixels below the baseline
    int height = 0;  // ascent + descent
    int averageWidth = 0;
    int maxWidth = 0;
};

class FontFace
{
public:
    // Takes shared ownership of the file bytes the face reads from.
    static std::shared_ptr<FontFace> Open(std::shared_ptr<std::vector<std::uint8_t>> bytes, long index);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    std::wstring Family() const { return m_family; }
    bool Bold() const { return m_bold; }
    bool Italic() const { return m_italic; }
    long FaceCount() const { return m_faceCount; }
    // The font file the face reads from, and the face's index in it (for renderers of their own,
    // such as the dialog layer's).
    const std::vector<std::uint8_t>& FileBytes() const { return *m_bytes; }
    long FaceIndex() const { return m_index; }

    // `height` follows the Windows rule: negative is the character (em) height in pixels,
    // positive the cell height (ascent + descent).
    FontMetrics Metrics(int height);
    // False when the face has no glyph for the character (the image is then the missing-glyph box).
    bool RenderGlyph(int height, char32_t ch, bool synthBold, bool synthItalic, GlyphImage& out);
    int Kerning(int height, char32_t left, char32_t right);

private:
    FontFace() = default;
    bool SetHeight(int height);

    std::mutex m_mutex;
    std::shared_ptr<std::vector<std::uint8_t>> m_bytes;
    void* m_face = nullptr; // FT_Face
    std::wstring m_family;
    bool m_bold = false;
    bool m_italic = false;
    long m_faceCount = 1;
    long m_index = 0;
    int m_currentHeight = 0;
};
} // namespace gdi
