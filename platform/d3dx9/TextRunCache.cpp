#include "platform/d3dx9/TextRunCache.h"

#include "platform/d3dx9/CoverageTexels.h"
#include "platform/win32/DebugOutput.h"

#include <algorithm>

namespace d3dx9
{
namespace
{
// Dropped pages kept alive for sprites begun with D3DXSPRITE_DO_NOT_ADDREF_TEXTURE, which queue a
// page without a reference of their own (our sprite otherwise holds one per queued texture, so
// its callers need none of this). A page dropped now lives until two more pages have been dropped
// (or the font goes): such a caller must flush within that, the same rule D3DX gives it for any
// texture it queues.
constexpr std::size_t kRetiredPages = 2;
// Lines remembered as refused; past this the memory starts again.
constexpr std::size_t kMaxRefused = 256;
} // namespace

TextRunCache::TextRunCache(IDirect3DDevice9* device, UINT pageSize, std::size_t maxPages)
    : m_device(device), m_pageSize(std::max<UINT>(pageSize, 16)), m_maxPages(std::max<std::size_t>(maxPages, 1)),
      m_shelves(m_pageSize)
{
}

TextRunCache::~TextRunCache()
{
    Clear();
}

void TextRunCache::Clear()
{
    m_runs.clear();
    m_refused.clear();
    for (Page& page : m_pages)
    {
        if (page.texture)
        {
            page.texture->Release();
        }
    }
    m_pages.clear();
    for (IDirect3DTexture9* texture : m_retired)
    {
        texture->Release();
    }
    m_retired.clear();
    m_fill = 0;
    m_shelves.Reset();
}

const TextRun* TextRunCache::Find(std::wstring_view line)
{
    const auto found = m_runs.find(line);
    if (found == m_runs.end())
    {
        return nullptr;
    }
    m_pages[found->second.page].lastUse = ++m_clock;
    ++m_stats.hits;
    return &found->second.run;
}

bool TextRunCache::Fits(int width, int height) const
{
    return !m_broken && width > 0 && height > 0 && m_shelves.Holds(static_cast<UINT>(width), static_cast<UINT>(height));
}

bool TextRunCache::Refused(std::wstring_view line) const
{
    return m_broken || (!m_refused.empty() && m_refused.find(line) != m_refused.end());
}

void TextRunCache::Refuse(std::wstring_view line)
{
    if (m_refused.size() >= kMaxRefused)
    {
        m_refused.clear();
    }
    m_refused.emplace(line);
    ++m_stats.refused;
}

const TextRun* TextRunCache::Add(std::wstring_view line, const TextRunImage& image)
{
    const TextRun* run = Store(line, image);
    if (!run && !m_broken)
    {
        Refuse(line);
    }
    return run;
}

const TextRun* TextRunCache::Store(std::wstring_view line, const TextRunImage& image)
{
    if (m_broken || image.segments.empty())
    {
        return nullptr;
    }
    // The segments are stacked in one slot, a clear row between them, so that a run never spans
    // two pages.
    UINT w = 0;
    UINT h = 0;
    std::size_t texels = 0;
    for (const TextRunSegment& segment : image.segments)
    {
        if (segment.width <= 0 || segment.height <= 0)
        {
            return nullptr;
        }
        w = std::max(w, static_cast<UINT>(segment.width));
        h += static_cast<UINT>(segment.height) + (h > 0 ? 1 : 0);
        texels += static_cast<std::size_t>(segment.width) * static_cast<std::size_t>(segment.height);
    }
    if (!m_shelves.Holds(w, h) || image.coverage.size() < texels)
    {
        return nullptr;
    }
    std::size_t page = 0;
    UINT x = 0;
    UINT y = 0;
    if (!Place(w, h, page, x, y))
    {
        return nullptr;
    }
    const RECT slot{static_cast<LONG>(x), static_cast<LONG>(y), static_cast<LONG>(x + w), static_cast<LONG>(y + h)};
    D3DLOCKED_RECT locked{};
    if (FAILED(m_pages[page].texture->LockRect(0, &locked, &slot, 0)))
    {
        return nullptr;
    }
    Entry entry;
    entry.page = page;
    entry.run.page = m_pages[page].texture;
    const std::uint8_t* in = image.coverage.data();
    LONG top = 0;
    for (const TextRunSegment& segment : image.segments)
    {
        WriteCoverageTexels(in, segment.width, segment.height,
                            static_cast<std::uint8_t*>(locked.pBits) + static_cast<std::ptrdiff_t>(top) * locked.Pitch,
                            locked.Pitch);
        in += static_cast<std::size_t>(segment.width) * static_cast<std::size_t>(segment.height);
        const RECT source{slot.left, slot.top + top, slot.left + segment.width, slot.top + top + segment.height};
        entry.run.quads.push_back({source, segment.left, segment.top});
        top += segment.height + 1;
    }
    m_pages[page].texture->UnlockRect(0);
    m_pages[page].lastUse = ++m_clock;
    ++m_stats.composed;
    m_stats.overlapping += image.segments.size() > 1 ? 1 : 0;
    auto [where, added] = m_runs.insert_or_assign(std::wstring(line), std::move(entry));
    return &where->second.run;
}

bool TextRunCache::Place(UINT w, UINT h, std::size_t& page, UINT& x, UINT& y)
{
    if (m_pages.empty() || !m_shelves.Place(w, h, x, y))
    {
        std::size_t next = m_pages.size();
        if (next >= m_maxPages)
        {
            next = 0;
            for (std::size_t i = 1; i < m_pages.size(); ++i)
            {
                if (m_pages[i].lastUse < m_pages[next].lastUse)
                {
                    next = i;
                }
            }
        }
        if (!StartPage(next) || !m_shelves.Place(w, h, x, y))
        {
            return false;
        }
    }
    page = m_fill;
    return true;
}

// A new texture for page `index` (appended or replacing an old one), with the shelf at its
// top-left corner.
bool TextRunCache::StartPage(std::size_t index)
{
    IDirect3DTexture9* texture = nullptr;
    if (FAILED(
            m_device->CreateTexture(m_pageSize, m_pageSize, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr)))
    {
        // Lines draw glyph by glyph from now on; said once, not per frame.
        m_broken = true;
        OutputDebugStringA("D3DX font: no texture for text runs; lines are drawn glyph by glyph\n");
        return false;
    }
    // No clearing: a new managed texture's pixels read as zero, and the clear column and row of
    // each slot are never written.
    if (index < m_pages.size())
    {
        std::erase_if(m_runs, [index](const auto& item) { return item.second.page == index; });
        m_refused.clear();
        Retire(m_pages[index].texture);
        m_pages[index] = {};
        ++m_stats.evictions;
    }
    else
    {
        m_pages.emplace_back();
    }
    m_pages[index].texture = texture;
    m_pages[index].lastUse = ++m_clock;
    ++m_stats.pagesMade;
    m_fill = index;
    m_shelves.Reset();
    return true;
}

void TextRunCache::Retire(IDirect3DTexture9* texture)
{
    m_retired.push_back(texture);
    if (m_retired.size() > kRetiredPages)
    {
        m_retired.front()->Release();
        m_retired.erase(m_retired.begin());
    }
}

TextRunStats TextRunCache::Stats() const
{
    TextRunStats stats = m_stats;
    stats.runs = m_runs.size();
    stats.pages = m_pages.size();
    return stats;
}
} // namespace d3dx9
