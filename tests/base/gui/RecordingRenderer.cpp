/*
 * Stands in for the GUI's renderer and texture factory, so tests can check drawing without a
 * graphics device. Each drawing call is appended to one list in call order, with its arguments
 * copied, and tests read that list directly or filter it by operation. Textures are plain alpha
 * arrays, loaded from files a test has registered beforehand. Text in the built-in test font is
 * measured by a fixed character width, while other faces go through GDI.
 */
#include "RecordingRenderer.h"

#include "base/gui/drawing/GuiTextureManager.h"
#include "base/utils/Singleton.h"
#include "platform/gdi/GdiText.h"

#include <algorithm>

TestGuiTexture::TestGuiTexture(std::wstring name, std::uint32_t width, std::uint32_t height,
                               std::vector<std::uint8_t> alpha)
    : m_name(std::move(name)), m_width(width), m_height(height), m_alpha(std::move(alpha))
{
    // No alpha given means fully opaque: a 2 x 3 texture gets six bytes of 255.
    if (m_alpha.empty())
    {
        m_alpha.assign(static_cast<std::size_t>(width) * height, 255);
    }
}

void TestGuiTexture::Release()
{
    // The last release deletes the object, so the caller must not touch it afterwards.
    if (--m_references == 0)
    {
        delete this;
    }
}

bool TestGuiTexture::IsOpaqueAt(std::int32_t x, std::int32_t y)
{
    // Every query is noted, including those outside the texture, which then answer false.
    reads.emplace_back(x, y);
    if (x < 0 || y < 0 || x >= static_cast<std::int32_t>(m_width) || y >= static_cast<std::int32_t>(m_height))
    {
        return false;
    }
    // Rows are stored one after another, so in a texture 64 wide the pixel (3, 2) is at 2 * 64 + 3
    // = 131. Any alpha above zero counts as opaque.
    return m_alpha[static_cast<std::size_t>(y) * m_width + static_cast<std::size_t>(x)] > 0;
}

RecordingRenderer::RecordingRenderer()
{
    // Index 0 is therefore always the fixed-width test font, and AddFont hands out indices from 1
    // for new faces.
    m_fonts.push_back({L"TestFixed", 10, false});
    gui::SetGuiRenderer(this);
    gui::GUITEXTUREMANAGER()->SetFactory(this);
}

RecordingRenderer::~RecordingRenderer()
{
    for (const Font& font : m_fonts)
    {
        // Handles are made on first measurement, so a font that was never measured through GDI has
        // none to delete.
        if (font.handle)
        {
            DeleteObject(reinterpret_cast<HGDIOBJ>(font.handle));
        }
    }
    gui::SetGuiRenderer(nullptr);
    // The fixture may have destroyed the pool already.
    if (gui::GuiTextureManager* pool = SingletonInstance<gui::GuiTextureManager>::pointer)
    {
        pool->SetFactory(nullptr);
    }
}

void RecordingRenderer::SetViewport(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height)
{
    RendererCall call{"SetViewport"};
    // The rectangle holds edges, not sizes: x = 10 with width 20 gives right = 30.
    call.rect = {x, y, x + width, y + height};
    calls.push_back(call);
}

const std::wstring& RecordingRenderer::GetFontName(std::int32_t index) const
{
    // Static, because the function returns a reference that must stay valid after it returns.
    static const std::wstring none;
    return index >= 0 && index < static_cast<std::int32_t>(m_fonts.size()) ? m_fonts[index].face : none;
}

std::int32_t RecordingRenderer::GetFontSize(std::int32_t index) const
{
    return index >= 0 && index < static_cast<std::int32_t>(m_fonts.size()) ? m_fonts[index].size : 0;
}

std::int32_t RecordingRenderer::AddFont(const std::wstring& face, std::int32_t size, bool italic)
{
    // Asking for the same face, size and slant again gives the old index. Fonts are never removed,
    // so an index stays good for the renderer's life.
    for (std::size_t i = 0; i < m_fonts.size(); ++i)
    {
        if (m_fonts[i].face == face && m_fonts[i].size == size && m_fonts[i].italic == italic)
        {
            return static_cast<std::int32_t>(i);
        }
    }
    m_fonts.push_back({face, size, italic});
    return static_cast<std::int32_t>(m_fonts.size() - 1);
}

bool RecordingRenderer::SetFont(std::int32_t index)
{
    // A bad index leaves the current font as it was.
    if (index < 0 || index >= static_cast<std::int32_t>(m_fonts.size()))
    {
        return false;
    }
    m_font = index;
    return true;
}

void RecordingRenderer::DrawText(const gui::GuiTextRect& rect, const gui::GuiColor& color, std::uint32_t alignment,
                                 const wchar_t* text, std::int32_t length)
{
    RendererCall call{"DrawText"};
    call.rect = rect;
    call.color = color;
    call.alignment = alignment;
    // The length is clamped because a negative one would turn into a huge unsigned count; it
    // records an empty text instead.
    call.text.assign(text, static_cast<std::size_t>(std::max(length, 0)));
    call.font = m_font;
    calls.push_back(call);
}

std::int32_t RecordingRenderer::LineWidth(std::int32_t font, const std::wstring& line) const
{
    // The index must already be in range; SetFont stores no other kind.
    const Font& f = m_fonts[static_cast<std::size_t>(font)];
    if (f.face == L"TestFixed")
    {
        return static_cast<std::int32_t>(line.size()) * kFixedCharWidth;
    }
    // A face that cannot be had yet is asked for again next time (a test may register it later).
    if (!f.handle)
    {
        // A negative height asks GDI for the character height rather than the cell height.
        f.handle =
            CreateFontW(-f.size, 0, 0, 0, FW_NORMAL, f.italic, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, f.face.c_str());
    }
    // Without a font handle the width stays 0.
    SIZE size{0, 0};
    if (f.handle)
    {
        HDC dc = CreateCompatibleDC(nullptr);
        SelectObject(dc, reinterpret_cast<HGDIOBJ>(f.handle));
        GetTextExtentPoint32W(dc, line.c_str(), static_cast<int>(line.size()), &size);
        DeleteDC(dc);
    }
    return static_cast<std::int32_t>(size.cx);
}

void RecordingRenderer::MeasureText(gui::GuiTextRect& rect, const wchar_t* text, std::int32_t length, std::uint32_t)
{
    const std::wstring all(text, static_cast<std::size_t>(std::max(length, 0)));
    std::int32_t widest = 0;
    std::int32_t lines = 0;
    std::size_t start = 0;
    // The comparison includes the end, so an empty text still counts as one line and a trailing
    // newline adds an empty one: "ab\n" measures as two lines.
    while (start <= all.size())
    {
        const std::size_t end = std::min(all.find(L'\n', start), all.size());
        widest = std::max(widest, LineWidth(m_font, all.substr(start, end - start)));
        ++lines;
        start = end + 1;
    }
    // Left and top are kept and only the far edges move. The line height is the fixed one for
    // every font, whatever its size.
    rect.right = rect.left + widest;
    rect.bottom = rect.top + lines * kFixedLineHeight;
    // Recording measurements is opt-in, so they don't otherwise appear between the drawing calls a
    // test compares.
    if (recordMeasures)
    {
        RendererCall call{"MeasureText"};
        call.rect = rect;
        call.text = all;
        call.font = m_font;
        calls.push_back(call);
    }
}

void RecordingRenderer::DrawImage(const gui::GuiSpriteTransform& quad, gui::GuiTexture* texture,
                                  const gui::GuiColor& color, const gui::GuiColor& addColor,
                                  const gui::GuiTexelRect* source, bool smooth)
{
    RendererCall call{"DrawImage"};
    // All sixteen matrix values are copied as one flat run.
    std::copy(&quad.matrix[0][0], &quad.matrix[0][0] + 16, &call.quad.matrix[0][0]);
    call.texture = texture;
    call.color = color;
    call.addColor = addColor;
    // A null source is kept apart from an empty rectangle by this flag.
    call.hasSource = source != nullptr;
    if (source)
    {
        call.source = *source;
    }
    call.smooth = smooth;
    calls.push_back(call);
}

void RecordingRenderer::DrawLines(const gui::GuiPoint* points, std::int32_t count, const gui::GuiColor& color,
                                  float width)
{
    RendererCall call{"DrawLines"};
    // These are the first and last points, not the bounds: (5, 5), (9, 0), (1, 2) records min (5,
    // 5) and max (1, 2). With no points both keep their defaults.
    if (count > 0)
    {
        call.min = points[0];
        call.max = points[count - 1];
    }
    call.color = color;
    call.width = width;
    calls.push_back(call);
}

void RecordingRenderer::DrawRect(const gui::GuiPoint& min, const gui::GuiPoint& max, const gui::GuiColor& color,
                                 float width)
{
    RendererCall call{"DrawRect"};
    call.min = min;
    call.max = max;
    call.color = color;
    call.width = width;
    calls.push_back(call);
}

gui::GuiTexture* RecordingRenderer::CreateColorTexture(std::uint32_t size, const gui::GuiColor& color)
{
    // The colour's alpha fills every pixel, with the fraction cut off: 0.5 becomes 127.
    return new TestGuiTexture(
        L"color", size, size,
        std::vector<std::uint8_t>(static_cast<std::size_t>(size) * size, static_cast<std::uint8_t>(color.a * 255.0f)));
}

gui::GuiTexture* RecordingRenderer::LoadTexture(const std::wstring& path)
{
    // The path must match a registered one exactly. Each successful load makes a new texture
    // object.
    const auto found = m_files.find(path);
    if (found == m_files.end())
    {
        return nullptr;
    }
    return new TestGuiTexture(path, found->second.width, found->second.height, found->second.alpha);
}

gui::GuiTexture* RecordingRenderer::CreateTexture()
{
    // With no size, every opacity query on it answers false.
    return new TestGuiTexture(L"", 0, 0, {});
}

void RecordingRenderer::AddFile(const std::wstring& path, std::uint32_t width, std::uint32_t height,
                                std::vector<std::uint8_t> alpha)
{
    // Registering a path again replaces its entry, and later loads see the new one.
    m_files[path] = File{width, height, std::move(alpha)};
}

std::vector<RendererCall> RecordingRenderer::CallsOf(const std::string& op) const
{
    // The result holds copies in recording order, so clearing the list afterwards does not affect
    // it.
    std::vector<RendererCall> found;
    std::copy_if(calls.begin(), calls.end(), std::back_inserter(found),
                 [&op](const RendererCall& call) { return call.op == op; });
    return found;
}
