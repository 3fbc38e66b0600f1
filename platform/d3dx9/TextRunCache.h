#pragma once
// Laid-out lines of text kept as finished images in a few large texture pages, so that a line drawn
// again is one sprite quad instead of one quad per glyph. Runs are packed on shelves; when the
// pages are full, the least recently used page is dropped with its runs and a new texture takes
// its place (a sprite may still have the old one queued: it draws at its flush; see kRetiredPages
// for sprites that queue without a reference).
#include "platform/d3d9/D3D9.h"
#include "platform/d3dx9/ShelfPacker.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class ID3DXFont;

namespace d3dx9
{
// A segment of a line's ink, placed relative to the pen's start on the baseline.
struct TextRunSegment
{
    int width = 0;
    int height = 0;
    int left = 0; // pen start to the segment's left column
    int top = 0;  // baseline to the segment's top row (down is positive)
};

// A line's ink as 8-bit coverage, in segments within which no two glyphs put ink on one pixel:
// drawn one after the other, the segments blend exactly as the glyphs drawn one by one (a glyph
// that overlaps the ink before it starts a new segment).
struct TextRunImage
{
    std::vector<TextRunSegment> segments;
    std::vector<std::uint8_t> coverage; // the segments' rows, one segment after the other
};

struct TextRunQuad
{
    RECT source{};
    int left = 0;
    int top = 0;
};

struct TextRun
{
    IDirect3DTexture9* page = nullptr;
    std::vector<TextRunQuad> quads; // in drawing order
};

struct TextRunStats
{
    std::size_t runs = 0;          // lines held now
    std::size_t pages = 0;         // pages held now
    std::uint64_t pagesMade = 0;   // textures created, first pages and replacements
    std::uint64_t evictions = 0;   // pages dropped with their runs
    std::uint64_t hits = 0;        // draws served by a held run
    std::uint64_t composed = 0;    // runs added
    std::uint64_t overlapping = 0; // of those, runs of more than one segment
    std::uint64_t refused = 0;     // times a line was turned down (no ink, too large)
};

class TextRunCache
{
public:
    static constexpr UINT kPageSize = 1024;
    static constexpr std::size_t kMaxPages = 4;

    TextRunCache(IDirect3DDevice9* device, UINT pageSize = kPageSize, std::size_t maxPages = kMaxPages);
    ~TextRunCache();
    TextRunCache(const TextRunCache&) = delete;
    TextRunCache& operator=(const TextRunCache&) = delete;

    // The run of `line`, its page counted as used now; null when the line has none.
    const TextRun* Find(std::wstring_view line);
    // Stores `image` as the run of `line`; null when it cannot be held (larger than a page, no
    // texture), and then the line is refused. The pointer stays valid until the next Add.
    const TextRun* Add(std::wstring_view line, const TextRunImage& image);
    // Whether a line whose ink spans this many pixels can fit a page (in one segment); never once
    // no page can be made.
    bool Fits(int width, int height) const;
    // Whether `line` is to be drawn glyph by glyph without composing it: it was refused, or no
    // page can be made.
    bool Refused(std::wstring_view line) const;
    // Remembers that `line` gets no run, until a page is dropped (a few hundred lines at most).
    void Refuse(std::wstring_view line);
    TextRunStats Stats() const;
    // Drops every run and page (before the device goes).
    void Clear();

private:
    struct Page
    {
        IDirect3DTexture9* texture = nullptr;
        std::uint64_t lastUse = 0;
    };
    struct Entry
    {
        TextRun run;
        std::size_t page = 0;
    };
    struct KeyHash
    {
        using is_transparent = void;
        std::size_t operator()(std::wstring_view key) const { return std::hash<std::wstring_view>{}(key); }
    };

    const TextRun* Store(std::wstring_view line, const TextRunImage& image);
    // Makes room for a w x h slot (and its clear column and row); answers its page, or false.
    bool Place(UINT w, UINT h, std::size_t& page, UINT& x, UINT& y);
    bool StartPage(std::size_t index);
    void Retire(IDirect3DTexture9* texture);

    IDirect3DDevice9* m_device;
    UINT m_pageSize;
    std::size_t m_maxPages;
    std::vector<Page> m_pages;
    std::unordered_map<std::wstring, Entry, KeyHash, std::equal_to<>> m_runs;
    std::unordered_set<std::wstring, KeyHash, std::equal_to<>> m_refused;
    // The page being filled and its shelves.
    std::size_t m_fill = 0;
    ShelfPacker m_shelves;
    std::uint64_t m_clock = 0;
    bool m_broken = false;
    // Dropped pages stay alive a little longer for sprites that queue without a reference.
    std::vector<IDirect3DTexture9*> m_retired;
    TextRunStats m_stats;
};

// The run cache's figures of a font made by D3DXCreateFontW; all zero for any other object.
TextRunStats GetTextRunStats(ID3DXFont* font);
// Switches the font's run cache on or off (on by default); off, every line draws glyph by glyph.
void EnableTextRuns(ID3DXFont* font, bool enable);
} // namespace d3dx9
