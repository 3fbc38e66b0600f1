// ID3DXFont over FreeType: glyphs are rendered once into atlas textures and drawn as sprites; a
// line is composed once into a run image and then drawn as one sprite.
#include "platform/d3dx9/CoverageTexels.h"
#include "platform/d3dx9/D3DX9Core.h"
#include "platform/d3dx9/EffectTypes.h"
#include "platform/d3dx9/HandOutDevice.h"
#include "platform/d3dx9/ShelfPacker.h"
#include "platform/d3dx9/TextRunCache.h"
#include "platform/gdi/FontRegistry.h"
#include "platform/gdi/TextRenderer.h"
#include "platform/win32/TextEncoding.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <iterator>
#include <memory>
#include <new>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace
{
const IID IID_ID3DXFont = {0xd79dbb70, 0x5f21, 0x4d36, {0xbb, 0xc2, 0xff, 0x52, 0x5c, 0x21, 0x3c, 0xdc}};

// Where a character's picture lies in the atlas and how to place it. A character without ink, such
// as a space, has an empty `source` and still has an advance.
struct GlyphSlot
{
    // Index into m_pages. Pages are only appended while the font lives, so it stays valid.
    UINT page = 0;
    RECT source{};
    int left = 0;
    // Distance from the baseline up to the top row of the picture. It is subtracted from the
    // baseline, because screen y grows downwards.
    int top = 0;
    int advance = 0;
};

// One laid-out line: characters [begin, end) of the font's layout buffer.
struct Line
{
    std::size_t begin = 0;
    std::size_t end = 0;
    // Sum of the advances, not the extent of the ink, so ink may reach slightly past it.
    int width = 0;
};

// Glyph pages hold at least four lines of the font's height.
UINT GlyphPageSize(int lineHeight)
{
    // The floor of 1 keeps a zero or negative height from becoming a huge unsigned number below. A
    // height of 20 needs 80 and stays at 256; a height of 100 needs 400 and gives 512. The 4096
    // limit wins over the four lines, so a height of 1200 gets a page of 4096 rather than 4800.
    const int line = std::max(1, lineHeight);
    UINT size = 256;
    while (size < static_cast<UINT>(line) * 4 && size < 4096)
    {
        size *= 2;
    }
    return size;
}

// Cuts the quad of `source` placed at (x, y) to `clip`; false when nothing is left.
bool ClipQuad(RECT& source, LONG& x, LONG& y, const RECT& clip)
{
    const LONG w = source.right - source.left;
    const LONG h = source.bottom - source.top;
    // Each cut is how far the quad sticks out on that side, or 0. A quad 20 wide at x = 10 against
    // a clip from 15 to 25 loses 5 on the left and 5 on the right: it is drawn at 15 with the
    // middle 10 texels.
    const LONG cutLeft = std::max<LONG>(0, clip.left - x);
    const LONG cutTop = std::max<LONG>(0, clip.top - y);
    const LONG cutRight = std::max<LONG>(0, x + w - clip.right);
    const LONG cutBottom = std::max<LONG>(0, y + h - clip.bottom);
    // Tested before anything is written, so on false the caller's rectangle and position are
    // unchanged. An empty quad also ends here.
    if (cutLeft + cutRight >= w || cutTop + cutBottom >= h)
    {
        return false;
    }
    source.left += cutLeft;
    source.top += cutTop;
    source.right -= cutRight;
    source.bottom -= cutBottom;
    // The position moves by the same amount as the source edge, which keeps the remaining texels
    // on the pixels they would have covered unclipped.
    x += cutLeft;
    y += cutTop;
    return true;
}

// Text goes from Layout, which splits it into lines, to DrawLine, which draws a line from the run
// cache or glyph by glyph. Glyph feeds both by rendering characters on first use. The line and ink
// buffers are shared scratch space, so one font object must not be used by two threads at once.
class Font final : public win32::ComObject<ID3DXFont>
{
public:
    // Members are initialised in the order of their declaration: the page size is computed from
    // m_renderer, and the packer is built from the page size. Moving those fields around would
    // read values not yet set.
    Font(IDirect3DDevice9* device, const D3DXFONT_DESCW& desc, std::shared_ptr<gdi::FontFace> face)
        : m_device(device), m_desc(desc),
          m_renderer(std::move(face), desc.Height, static_cast<int>(desc.Weight), desc.Italic != FALSE),
          m_pageSize(GlyphPageSize(m_renderer.Metrics().height)), m_shelves(m_pageSize), m_runs(device)
    {
        m_device->AddRef();
    }
    // Everything created from the device goes before the font's own reference to it. The run cache
    // is emptied explicitly because its destructor runs only after this body, when that reference
    // is already given up.
    ~Font() override
    {
        if (m_sprite)
        {
            m_sprite->Release();
        }
        for (IDirect3DTexture9* page : m_pages)
        {
            page->Release();
        }
        m_runs.Clear();
        m_device->Release();
    }

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        return win32::AnswerQuery(iid, iid == IID_ID3DXFont, this, static_cast<ID3DXFont*>(this), object);
    }
    HRESULT GetDevice(IDirect3DDevice9** device) override { return d3dx9::HandOutDevice(m_device, device); }
    HRESULT GetDescW(D3DXFONT_DESCW* desc) override
    {
        if (!desc)
        {
            return D3DERR_INVALIDCALL;
        }
        *desc = m_desc;
        return D3D_OK;
    }
    BOOL GetTextMetricsW(TEXTMETRICW* metrics) override
    {
        if (!metrics)
        {
            return FALSE;
        }
        // Sizes are those of the face as loaded, while weight, italic, character set and pitch
        // repeat what was asked for. Fields not set below stay 0.
        const gdi::FontMetrics& m = m_renderer.Metrics();
        *metrics = TEXTMETRICW{};
        metrics->tmHeight = m.height;
        metrics->tmAscent = m.ascent;
        metrics->tmDescent = m.descent;
        metrics->tmAveCharWidth = m.averageWidth;
        metrics->tmMaxCharWidth = m.maxWidth;
        metrics->tmWeight = static_cast<LONG>(m_desc.Weight);
        metrics->tmItalic = m_desc.Italic ? 1 : 0;
        metrics->tmFirstChar = 32;
        metrics->tmLastChar = 0xFFFF;
        metrics->tmDefaultChar = L'?';
        metrics->tmBreakChar = L' ';
        metrics->tmCharSet = m_desc.CharSet;
        metrics->tmPitchAndFamily = m_desc.PitchAndFamily;
        return TRUE;
    }
    HRESULT PreloadCharacters(UINT first, UINT last) override
    {
        // Both ends are included. The 0xFFFF limit matches the 16-bit codes and also ends the loop
        // when `last` is the largest UINT, which `ch <= last` alone would never do. A failure
        // stops the loop, and glyphs loaded before it stay cached.
        for (UINT ch = first; ch <= last && ch <= 0xFFFF; ++ch)
        {
            if (!Glyph(static_cast<wchar_t>(ch)))
            {
                return E_FAIL;
            }
        }
        return D3D_OK;
    }
    HRESULT PreloadTextW(const wchar_t* text, INT count) override
    {
        if (!text)
        {
            return D3DERR_INVALIDCALL;
        }
        const std::size_t length = count < 0 ? std::wcslen(text) : static_cast<std::size_t>(count);
        for (std::size_t i = 0; i < length; ++i)
        {
            if (!Glyph(text[i]))
            {
                return E_FAIL;
            }
        }
        return D3D_OK;
    }

    // Returns the height of all lines in pixels, or 0 when an argument is missing or no sprite can
    // be made. A negative count means the text ends at its terminator. With DT_CALCRECT nothing is
    // drawn and the rectangle is resized instead, though measuring already puts the glyphs into
    // the atlas.
    INT DrawTextW(ID3DXSprite* sprite, const wchar_t* text, INT count, RECT* rect, DWORD format,
                  D3DCOLOR colour) override
    {
        if (!text || !rect)
        {
            return 0;
        }
        const std::size_t length = count < 0 ? std::wcslen(text) : static_cast<std::size_t>(count);
        Layout(text, length, *rect, format);
        const std::vector<Line>& lines = m_lines;
        const int lineHeight = m_renderer.Metrics().height;
        const int total = static_cast<int>(lines.size()) * lineHeight;
        int widest = 0;
        for (const Line& line : lines)
        {
            widest = std::max(widest, line.width);
        }
        // The rectangle shrinks or grows around the edge or middle that the alignment holds fixed.
        // With DT_CENTER, a rectangle from 0 to 200 and a widest line of 60 become 70 to 130.
        if (format & DT_CALCRECT)
        {
            if (format & DT_CENTER)
            {
                const LONG middle = (rect->left + rect->right) / 2;
                rect->left = middle - widest / 2;
                rect->right = rect->left + widest;
            }
            else if (format & DT_RIGHT)
            {
                rect->left = rect->right - widest;
            }
            else
            {
                rect->right = rect->left + widest;
            }
            if (format & DT_BOTTOM)
            {
                rect->top = rect->bottom - total;
            }
            else if (format & DT_VCENTER)
            {
                const LONG middle = (rect->top + rect->bottom) / 2;
                rect->top = middle - total / 2;
                rect->bottom = rect->top + total;
            }
            else
            {
                rect->bottom = rect->top + total;
            }
            return total;
        }
        int y = rect->top;
        if (format & DT_BOTTOM)
        {
            y = rect->bottom - total;
        }
        else if (format & DT_VCENTER)
        {
            // Text taller than the rectangle starts above its top, and the overhang is shared
            // between both ends. 40 pixels of text in a height of 100 start 30 below the top.
            y = rect->top + (rect->bottom - rect->top - total) / 2;
        }
        ID3DXSprite* target = sprite;
        bool ownSprite = false;
        // A sprite passed in must already be between its Begin and End. Without one, the font
        // creates its own on first use and keeps it for later calls.
        if (!target)
        {
            if (!m_sprite && FAILED(D3DXCreateSprite(m_device, &m_sprite)))
            {
                return 0;
            }
            target = m_sprite;
            // Remembers whether Begin worked, so that End is called only for a batch that was
            // opened. Sorting by texture groups quads that share a page.
            ownSprite = SUCCEEDED(target->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_SORT_TEXTURE));
        }
        for (const Line& line : lines)
        {
            int x = rect->left;
            if (format & DT_RIGHT)
            {
                x = rect->right - line.width;
            }
            else if (format & DT_CENTER)
            {
                // Lines are aligned one by one with their own width, not with that of the widest
                // line.
                x = rect->left + (rect->right - rect->left - line.width) / 2;
            }
            DrawLine(target, line, x, y + m_renderer.Metrics().ascent, *rect, (format & DT_NOCLIP) == 0, colour);
            y += lineHeight;
        }
        if (ownSprite)
        {
            target->End();
        }
        return total;
    }

    // The count is in bytes of code page 1252. The converted length is passed on explicitly, so a
    // zero byte inside the text does not shorten it. A missing rectangle is caught by DrawTextW.
    INT DrawTextA(ID3DXSprite* sprite, const char* text, INT count, RECT* rect, DWORD format, D3DCOLOR colour) override
    {
        if (!text)
        {
            return 0;
        }
        const std::size_t length = count < 0 ? std::strlen(text) : static_cast<std::size_t>(count);
        const std::wstring wide = win32::Cp1252ToWide(std::string(text, length));
        return DrawTextW(sprite, wide.c_str(), static_cast<INT>(wide.size()), rect, format, colour);
    }

    // Glyph pages live in the managed pool, which Direct3D restores by itself after a reset, so
    // they need no handling here or in OnResetDevice.
    HRESULT OnLostDevice() override
    {
        if (m_sprite)
        {
            m_sprite->OnLostDevice();
        }
        return D3D_OK;
    }
    HRESULT OnResetDevice() override
    {
        if (m_sprite)
        {
            m_sprite->OnResetDevice();
        }
        return D3D_OK;
    }

    d3dx9::TextRunStats RunStats() const { return m_runs.Stats(); }
    // Turning runs off makes DrawLine use single glyphs from the next call on. Runs already
    // composed stay in the cache.
    void EnableRuns(bool enable) { m_runsEnabled = enable; }

private:
    // A glyph that cannot be loaded counts as 0 wide. DrawLine and Compose skip it without moving
    // the pen, so measured and drawn widths agree.
    int Advance(wchar_t ch)
    {
        const GlyphSlot* slot = Glyph(ch);
        return slot ? slot->advance : 0;
    }

    // Lays the text out into m_lines, whose characters are kept in m_chars (both reused).
    void Layout(const wchar_t* text, std::size_t length, const RECT& rect, DWORD format)
    {
        m_lines.clear();
        m_chars.clear();
        const bool single = (format & DT_SINGLELINE) != 0;
        // DT_SINGLELINE overrides word breaking. It also makes line feeds vanish below, without a
        // space in their place.
        const bool wrap = (format & DT_WORDBREAK) != 0 && !single;
        const int limit = rect.right - rect.left;
        Line current;
        std::size_t lastSpace = std::wstring::npos; // offset in the current line
        for (std::size_t i = 0; i < length; ++i)
        {
            wchar_t ch = text[i];
            if (ch == L'\r')
            {
                continue;
            }
            if (ch == L'\n')
            {
                if (single)
                {
                    continue;
                }
                m_lines.push_back(current);
                current = Line{m_chars.size(), m_chars.size(), 0};
                lastSpace = std::wstring::npos;
                continue;
            }
            if (ch == L'\t')
            {
                ch = L' ';
            }
            const int advance = Advance(ch);
            // Spaces do not cause a break, so they may hang over the right edge. The test for a
            // non-empty line lets a character wider than the whole rectangle still take its place,
            // which leaves no empty lines behind.
            if (wrap && current.width + advance > limit && current.end > current.begin && ch != L' ')
            {
                if (lastSpace != std::wstring::npos)
                {
                    // Break at the last space: the rest of the word moves down.
                    Line next{current.begin + lastSpace + 1, current.end, 0};
                    // The space itself belongs to neither line. When "d" overflows in "ab cd", the
                    // line holds "ab c" with its space at offset 2: it is cut to "ab", and the
                    // next line starts at offset 3 with "c", ready for "d". Both widths are summed
                    // again because only the total was kept.
                    current.end = current.begin + lastSpace;
                    current.width = Measure(current);
                    next.width = Measure(next);
                    m_lines.push_back(current);
                    current = next;
                }
                else
                {
                    m_lines.push_back(current);
                    current = Line{m_chars.size(), m_chars.size(), 0};
                }
                // The offset counted from the start of the line just finished and would point at a
                // wrong character in the new one.
                lastSpace = std::wstring::npos;
            }
            if (ch == L' ')
            {
                // Taken before the space is appended, so the offset is that of the space itself.
                lastSpace = current.end - current.begin;
            }
            m_chars += ch;
            current.end = m_chars.size();
            current.width += advance;
        }
        // Empty text still yields one empty line and so one line of height. A line feed at the
        // very end adds no further line.
        if (current.end > current.begin || m_lines.empty())
        {
            m_lines.push_back(current);
        }
    }

    int Measure(const Line& line)
    {
        int width = 0;
        for (std::size_t i = line.begin; i < line.end; ++i)
        {
            width += Advance(m_chars[i]);
        }
        return width;
    }

    void DrawLine(ID3DXSprite* sprite, const Line& line, int penX, int baseline, const RECT& clip, bool clipping,
                  D3DCOLOR colour)
    {
        // Tries the run cache first: a known run is drawn at once, and an unknown one is composed
        // unless it was refused before. If there is still no run, control drops to the glyph loop,
        // which gives the same picture with more quads.
        if (m_runsEnabled && line.end > line.begin)
        {
            const std::wstring_view key(m_chars.data() + line.begin, line.end - line.begin);
            const d3dx9::TextRun* run = m_runs.Find(key);
            if (!run && !m_runs.Refused(key))
            {
                run = Compose(line, key);
            }
            if (run)
            {
                for (const d3dx9::TextRunQuad& quad : run->quads)
                {
                    RECT source = quad.source;
                    // Quads are stored relative to the pen start and the baseline, so one run
                    // serves any position and colour.
                    LONG x = penX + quad.left;
                    LONG y = baseline + quad.top;
                    if (!clipping || ClipQuad(source, x, y, clip))
                    {
                        const D3DXVECTOR3 position(static_cast<float>(x), static_cast<float>(y), 0.0f);
                        sprite->Draw(run->page, &source, nullptr, &position, colour);
                    }
                }
                return;
            }
        }
        for (std::size_t i = line.begin; i < line.end; ++i)
        {
            const GlyphSlot* slot = Glyph(m_chars[i]);
            if (!slot)
            {
                continue;
            }
            RECT source = slot->source;
            LONG x = penX + slot->left;
            LONG y = baseline - slot->top;
            // Moves the pen before the tests below, because spaces and clipped glyphs must still
            // push the following ones along.
            penX += slot->advance;
            if (source.right <= source.left || source.bottom <= source.top)
            {
                continue;
            }
            if (clipping && !ClipQuad(source, x, y, clip))
            {
                continue;
            }
            const D3DXVECTOR3 position(static_cast<float>(x), static_cast<float>(y), 0.0f);
            sprite->Draw(m_pages[slot->page], &source, nullptr, &position, colour);
        }
    }

    // The line's glyphs put together at the pen positions the glyph path uses; a glyph whose ink
    // meets ink of the segment being built starts the next segment. Null for a line without ink or
    // one too large for a page, which the cache then remembers as refused.
    const d3dx9::TextRun* Compose(const Line& line, std::wstring_view key)
    {
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
        bool ink = false;
        int pen = 0;
        for (std::size_t i = line.begin; i < line.end; ++i)
        {
            const GlyphSlot* slot = Glyph(m_chars[i]);
            if (!slot)
            {
                continue;
            }
            const int w = slot->source.right - slot->source.left;
            const int h = slot->source.bottom - slot->source.top;
            if (w > 0 && h > 0)
            {
                const int x = pen + slot->left;
                const int y = -slot->top;
                // The first inked glyph sets the bounds outright. Comparing with the initial zeros
                // would wrongly stretch the box to the pen origin.
                left = ink ? std::min(left, x) : x;
                top = ink ? std::min(top, y) : y;
                right = ink ? std::max(right, x + w) : x + w;
                bottom = ink ? std::max(bottom, y + h) : y + h;
                ink = true;
            }
            pen += slot->advance;
        }
        // Recording the refusal saves later draws of the same text from measuring it again in
        // vain.
        if (!ink || !m_runs.Fits(right - left, bottom - top))
        {
            m_runs.Refuse(key);
            return nullptr;
        }
        // The segment being built, in line coordinates (origin at the ink's top-left).
        const int width = right - left;
        m_lineInk.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(bottom - top), 0);
        m_runImage.segments.clear();
        m_runImage.coverage.clear();
        RECT segment{};
        pen = 0;
        for (std::size_t i = line.begin; i < line.end; ++i)
        {
            const GlyphSlot* slot = Glyph(m_chars[i]);
            if (!slot)
            {
                continue;
            }
            const int x0 = pen + slot->left - left;
            const int y0 = -slot->top - top;
            pen += slot->advance;
            if (slot->source.right <= slot->source.left || slot->source.bottom <= slot->source.top)
            {
                continue;
            }
            const gdi::GlyphImage& glyph = m_renderer.Glyph(m_chars[i]);
            // Inks that touch must not be merged. Drawn one after the other, two coverages of 50
            // percent blend to 75 percent, but one image could only hold 50. Putting the second
            // glyph into a new segment, and so a new quad, keeps the look of the glyph path.
            bool meets = false;
            for (int y = 0; y < glyph.height && !meets; ++y)
            {
                const std::uint8_t* in = glyph.coverage.data() + static_cast<std::size_t>(y) * glyph.width;
                const std::uint8_t* at = m_lineInk.data() + static_cast<std::size_t>(y0 + y) * width + x0;
                for (int x = 0; x < glyph.width; ++x)
                {
                    if (in[x] != 0 && at[x] != 0)
                    {
                        meets = true;
                        break;
                    }
                }
            }
            if (meets)
            {
                // Empties the buffer of the finished segment, so from here on it holds ink of the
                // current segment only, and the next test compares against that alone.
                TakeSegment(segment, left, top, width);
                segment = {};
            }
            for (int y = 0; y < glyph.height; ++y)
            {
                const std::uint8_t* in = glyph.coverage.data() + static_cast<std::size_t>(y) * glyph.width;
                std::uint8_t* at = m_lineInk.data() + static_cast<std::size_t>(y0 + y) * width + x0;
                for (int x = 0; x < glyph.width; ++x)
                {
                    // Boxes may overlap where inks do not, as with slanted letters. The maximum
                    // keeps a neighbour's ink that a plain copy would overwrite with this glyph's
                    // empty corner.
                    at[x] = std::max(at[x], in[x]);
                }
            }
            const RECT box{x0, y0, x0 + glyph.width, y0 + glyph.height};
            segment = segment.right > segment.left
                          ? RECT{std::min(segment.left, box.left), std::min(segment.top, box.top),
                                 std::max(segment.right, box.right), std::max(segment.bottom, box.bottom)}
                          : box;
        }
        // The loop hands over a segment only when another one starts, so the last is still waiting
        // here.
        TakeSegment(segment, left, top, width);
        return m_runs.Add(key, m_runImage);
    }

    // Moves the ink inside `segment` (line coordinates) out of the line buffer into the run image.
    void TakeSegment(const RECT& segment, int left, int top, int width)
    {
        if (segment.right <= segment.left || segment.bottom <= segment.top)
        {
            return;
        }
        // Adding the ink's corner turns buffer coordinates back into offsets from pen and
        // baseline. Sizes and pixels are appended in the same order and without row padding, so
        // the coverage can be split up again by size alone.
        m_runImage.segments.push_back(
            {segment.right - segment.left, segment.bottom - segment.top, segment.left + left, segment.top + top});
        for (LONG y = segment.top; y < segment.bottom; ++y)
        {
            std::uint8_t* row = m_lineInk.data() + static_cast<std::size_t>(y) * width;
            m_runImage.coverage.insert(m_runImage.coverage.end(), row + segment.left, row + segment.right);
            std::fill(row + segment.left, row + segment.right, std::uint8_t{0});
        }
    }

    // Looks in the table for low codes, then in the map, and renders only when both miss. Null
    // means the glyph is larger than a page or a texture call failed. That outcome is not stored,
    // so the next use tries again.
    const GlyphSlot* Glyph(wchar_t ch)
    {
        const auto code = static_cast<std::uint32_t>(ch);
        if (code < std::size(m_latin) && m_latin[code])
        {
            return m_latin[code];
        }
        auto found = m_glyphs.find(ch);
        if (found != m_glyphs.end())
        {
            return &found->second;
        }
        const gdi::GlyphImage& image = m_renderer.Glyph(ch);
        GlyphSlot slot;
        slot.left = image.left;
        slot.top = image.top;
        slot.advance = image.advance;
        // Characters without ink take no atlas space and keep their empty source rectangle.
        if (image.width > 0 && image.height > 0)
        {
            const auto w = static_cast<UINT>(image.width);
            const auto h = static_cast<UINT>(image.height);
            if (!m_shelves.Holds(w, h))
            {
                return nullptr;
            }
            UINT x = 0;
            UINT y = 0;
            // The packer knows only the newest page. Once a glyph does not fit there, a new page
            // is opened, and gaps on older pages are not used any more.
            if (m_pages.empty() || !m_shelves.Place(w, h, x, y))
            {
                IDirect3DTexture9* page = nullptr;
                if (FAILED(m_device->CreateTexture(m_pageSize, m_pageSize, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                                   &page, nullptr)))
                {
                    return nullptr;
                }
                D3DLOCKED_RECT locked{};
                if (SUCCEEDED(page->LockRect(0, &locked, nullptr, 0)))
                {
                    // The contents of a new texture are undefined, so the texels between glyphs
                    // are made transparent. Rows are cleared one at a time because the pitch may
                    // be larger than the visible row.
                    for (UINT y = 0; y < m_pageSize; ++y)
                    {
                        std::memset(static_cast<std::uint8_t*>(locked.pBits) +
                                        static_cast<std::size_t>(y) * locked.Pitch,
                                    0, m_pageSize * 4);
                    }
                    page->UnlockRect(0);
                }
                m_pages.push_back(page);
                // The packer must forget the full page before the glyph is placed again, since the
                // first attempt found no spot.
                m_shelves.Reset();
                m_shelves.Place(w, h, x, y);
            }
            slot.page = static_cast<UINT>(m_pages.size() - 1);
            slot.source = {static_cast<LONG>(x), static_cast<LONG>(y), static_cast<LONG>(x) + image.width,
                           static_cast<LONG>(y) + image.height};
            D3DLOCKED_RECT locked{};
            // Locks just the glyph's rectangle, so the returned pointer is its top-left texel and
            // the rest of the page is untouched.
            if (FAILED(m_pages.back()->LockRect(0, &locked, &slot.source, 0)))
            {
                return nullptr;
            }
            d3dx9::WriteCoverageTexels(image.coverage.data(), image.width, image.height, locked.pBits, locked.Pitch);
            m_pages.back()->UnlockRect(0);
        }
        const GlyphSlot* made = &m_glyphs.emplace(ch, slot).first->second;
        if (code < std::size(m_latin))
        {
            m_latin[code] = made;
        }
        return made;
    }

    IDirect3DDevice9* m_device;
    D3DXFONT_DESCW m_desc;
    gdi::TextRenderer m_renderer;
    std::unordered_map<wchar_t, GlyphSlot> m_glyphs;
    // The map's entries for the first 256 codes, looked up without hashing (the map's nodes stay put).
    const GlyphSlot* m_latin[256] = {};
    std::vector<Line> m_lines;
    std::wstring m_chars;
    std::vector<IDirect3DTexture9*> m_pages;
    UINT m_pageSize;
    d3dx9::ShelfPacker m_shelves;
    ID3DXSprite* m_sprite = nullptr;
    d3dx9::TextRunCache m_runs;
    d3dx9::TextRunImage m_runImage;
    std::vector<std::uint8_t> m_lineInk;
    bool m_runsEnabled = true;
};
} // namespace

namespace d3dx9
{
// A null font, or one of another implementation, fails the cast and yields empty statistics.
TextRunStats GetTextRunStats(ID3DXFont* font)
{
    const auto* ours = dynamic_cast<const Font*>(font);
    return ours ? ours->RunStats() : TextRunStats{};
}

void EnableTextRuns(ID3DXFont* font, bool enable)
{
    if (auto* ours = dynamic_cast<Font*>(font))
    {
        ours->EnableRuns(enable);
    }
}
} // namespace d3dx9

HRESULT D3DXCreateFontW(IDirect3DDevice9* device, INT height, UINT width, UINT weight, UINT mipLevels, BOOL italic,
                        DWORD charSet, DWORD outputPrecision, DWORD quality, DWORD pitchAndFamily,
                        const wchar_t* faceName, ID3DXFont** font)
{
    if (!device || !font || !faceName)
    {
        return D3DERR_INVALIDCALL;
    }
    *font = nullptr;
    D3DXFONT_DESCW desc{};
    desc.Height = height;
    desc.Width = width;
    // A weight of 0 means "do not care" and is stored as normal, 400.
    desc.Weight = weight == 0 ? FW_NORMAL : weight;
    desc.MipLevels = mipLevels;
    desc.Italic = italic;
    desc.CharSet = static_cast<BYTE>(charSet);
    desc.OutputPrecision = static_cast<BYTE>(outputPrecision);
    desc.Quality = static_cast<BYTE>(quality);
    desc.PitchAndFamily = static_cast<BYTE>(pitchAndFamily);
    // Copies at most 31 characters into a zeroed field, so the terminator survives. The search
    // below uses the full name.
    std::wcsncpy(desc.FaceName, faceName, 31);
    // Weights from 600 up ask for a bold face, lower ones for a regular one. The exact weight
    // still reaches the renderer.
    auto face = gdi::FontRegistry::Instance().Find(faceName, desc.Weight >= 600, italic != FALSE);
    if (!face)
    {
        return D3DXERR_INVALIDDATA;
    }
    *font = new (std::nothrow) Font(device, desc, std::move(face));
    return *font ? D3D_OK : E_OUTOFMEMORY;
}
