// Lines drawn from the font's run pages against the same lines drawn glyph by glyph, on pixels
// read back from a render target; the run pages' packing and eviction.
#include "DeviceFixture.h"
#include "platform/d3d9/D3D9Hooks.h"
#include "platform/d3dx9/D3DX9Core.h"
#include "platform/d3dx9/D3DX9Math.h"
#include "platform/d3dx9/SurfaceIo.h"
#include "platform/d3dx9/TextRunCache.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace d3dx9;

namespace
{
constexpr UINT kWidth = 256;
constexpr UINT kHeight = 64;
constexpr D3DCOLOR kBackground = 0xFF203040u;

// The largest difference of a colour channel and of alpha, and how many pixels differ from the
// background.
struct Comparison
{
    int largest = 0;
    int alpha = 0;
    int inked = 0;
};

Comparison Compare(const ImageLevel& a, const ImageLevel& b)
{
    Comparison result;
    for (std::size_t i = 0; i < a.bgra.size() && i < b.bgra.size(); ++i)
    {
        int& largest = i % 4 == 3 ? result.alpha : result.largest;
        largest = std::max(largest, std::abs(int(a.bgra[i]) - int(b.bgra[i])));
    }
    for (std::size_t i = 0; i + 3 < a.bgra.size(); i += 4)
    {
        const std::uint32_t pixel =
            a.bgra[i] | a.bgra[i + 1] << 8 | a.bgra[i + 2] << 16 | static_cast<std::uint32_t>(a.bgra[i + 3]) << 24;
        result.inked += pixel != kBackground ? 1 : 0;
    }
    return result;
}
} // namespace

class TextRunTest : public RealDeviceTest
{
protected:
    void SetUp() override
    {
        RealDeviceTest::SetUp();
        if (m_device)
        {
            MakeTarget();
        }
    }
    void TearDown() override
    {
        DropTarget();
        RealDeviceTest::TearDown();
    }

    void MakeTarget()
    {
        ASSERT_EQ(m_device->CreateTexture(kWidth, kHeight, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                          &m_target, nullptr),
                  D3D_OK);
        m_target->GetSurfaceLevel(0, &m_surface);
        m_device->SetRenderTarget(0, m_surface);
        m_device->SetDepthStencilSurface(nullptr);
    }
    void DropTarget()
    {
        if (m_surface)
        {
            m_surface->Release();
            m_surface = nullptr;
        }
        if (m_target)
        {
            m_target->Release();
            m_target = nullptr;
        }
    }

    ID3DXFont* MakeFont(int height, bool italic, const wchar_t* face = L"DejaVu Sans")
    {
        ID3DXFont* font = nullptr;
        EXPECT_EQ(D3DXCreateFontW(m_device, height, 0, 0, 0, italic, 1, 0, 0, 0, face, &font), D3D_OK);
        return font;
    }

    // Draws one text on the cleared target, through the font's own sprite or, with a transform,
    // through a sprite of the caller's with that transform and point sampling. Point sampling is
    // what makes the scaled run match the glyph path exactly: with linear filtering a run blends
    // neighbouring glyphs' ink at their edges, where each glyph drawn alone blends against the
    // clear texels around it in the atlas.
    ImageLevel Draw(ID3DXFont* font, const wchar_t* text, RECT rect, DWORD format, D3DCOLOR colour,
                    const D3DXMATRIX* transform = nullptr)
    {
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET, kBackground, 1.0f, 0);
        m_device->BeginScene();
        if (transform)
        {
            ID3DXSprite* sprite = nullptr;
            EXPECT_EQ(D3DXCreateSprite(m_device, &sprite), D3D_OK);
            sprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_SORT_TEXTURE);
            sprite->SetTransform(transform);
            m_device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
            m_device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
            font->DrawTextW(sprite, text, -1, &rect, format, colour);
            sprite->End();
            sprite->Release();
        }
        else
        {
            font->DrawTextW(nullptr, text, -1, &rect, format, colour);
        }
        m_device->EndScene();
        return Screen();
    }

    ImageLevel Screen()
    {
        ImageLevel level;
        std::string error;
        EXPECT_TRUE(ReadSurface(m_surface, nullptr, level, error)) << error;
        return level;
    }

    IDirect3DTexture9* m_target = nullptr;
    IDirect3DSurface9* m_surface = nullptr;
};

// The first draw composes the run and draws it, the second is served by it: both give the pixels
// of the glyph-by-glyph path, in every placement the font offers.
TEST_F(TextRunTest, RunsDrawTheGlyphPathsPixels)
{
    D3DXMATRIX doubled;
    D3DXMatrixScaling(&doubled, 2.0f, 2.0f, 1.0f);
    doubled.m[3][0] = 7.0f;
    doubled.m[3][1] = -3.0f;
    struct Case
    {
        const char* name;
        int height;
        bool italic;
        const wchar_t* text;
        RECT rect;
        DWORD format;
        D3DCOLOR colour;
        const D3DXMATRIX* transform;
        bool overlapped; // glyphs share pixels: the run comes in segments
    };
    const Case cases[] = {
        {"plain", -14, false, L"Visitor 123", {4, 4, 250, 60}, DT_LEFT, 0xFFFFFFFFu, nullptr, false},
        {"colour", -14, false, L"Gift shop", {0, 0, 256, 64}, DT_CENTER | DT_VCENTER, 0xFF30C060u, nullptr, false},
        {"translucent", -14, false, L"Fence", {10, 10, 200, 40}, DT_LEFT, 0x8040FFFFu, nullptr, false},
        {"cut left", -20, false, L"Elephant house", {20, 0, 80, 64}, DT_RIGHT, 0xFFFFFFFFu, nullptr, false},
        {"cut right and below", -20, false, L"Elephant house", {3, 5, 60, 18}, DT_LEFT, 0xFFFFFFFFu, nullptr, false},
        {"cut above", -20, false, L"Qgjy", {0, 0, 100, 15}, DT_BOTTOM | DT_SINGLELINE, 0xFFFFFFFFu, nullptr, false},
        {"two lines", -12, false, L"Lion\nTiger", {0, 0, 100, 64}, DT_LEFT, 0xFFFFD0A0u, nullptr, false},
        {"transform", -12, false, L"Zebra", {0, 0, 100, 30}, DT_LEFT, 0xFFFFFFFFu, &doubled, false},
        {"italic overlap", -24, true, L"fff///", {2, 2, 250, 60}, DT_LEFT, 0xFFFFFFFFu, nullptr, true},
        {"italic translucent", -24, true, L"fff///", {2, 2, 250, 60}, DT_LEFT, 0xA0FFFFFFu, nullptr, true},
        {"italic cut", -24, true, L"fff///", {9, 6, 40, 30}, DT_LEFT, 0xFFFFFFFFu, nullptr, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ID3DXFont* font = MakeFont(c.height, c.italic);
        ASSERT_NE(font, nullptr);
        EnableTextRuns(font, false);
        const ImageLevel glyphs = Draw(font, c.text, c.rect, c.format, c.colour, c.transform);
        EXPECT_EQ(GetTextRunStats(font).composed, 0u);
        EnableTextRuns(font, true);
        const ImageLevel first = Draw(font, c.text, c.rect, c.format, c.colour, c.transform);
        const ImageLevel again = Draw(font, c.text, c.rect, c.format, c.colour, c.transform);
        const TextRunStats stats = GetTextRunStats(font);
        EXPECT_GE(stats.composed, 1u);
        EXPECT_EQ(stats.overlapping > 0, c.overlapped);
        EXPECT_GE(stats.hits, 1u);

        const Comparison runFirst = Compare(glyphs, first);
        EXPECT_GT(runFirst.inked, 20) << "no ink drawn";
        EXPECT_EQ(runFirst.largest, 0);
        EXPECT_EQ(runFirst.alpha, 0) << "the target's alpha blends the same too";
        EXPECT_EQ(Compare(first, again).largest, 0);
        font->Release();
    }
}

// A line the pages cannot hold is turned down once and then drawn glyph by glyph without being
// put together again: one too wide for a page, and an italic one whose overlapping glyphs make
// more segments than a page can stack.
TEST_F(TextRunTest, RefusedLinesAreNotComposedAgain)
{
    struct Case
    {
        const char* name;
        bool italic;
        std::wstring text;
    };
    const Case cases[] = {
        {"too wide", false, std::wstring(120, L'W')},
        {"too many segments", true, std::wstring(80, L'f')},
    };
    const RECT place{4, 4, 250, 60};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ID3DXFont* font = MakeFont(-24, c.italic);
        ASSERT_NE(font, nullptr);
        EnableTextRuns(font, false);
        const ImageLevel glyphs = Draw(font, c.text.c_str(), place, DT_LEFT | DT_SINGLELINE, 0xFFFFFFFFu);
        EnableTextRuns(font, true);
        const ImageLevel first = Draw(font, c.text.c_str(), place, DT_LEFT | DT_SINGLELINE, 0xFFFFFFFFu);
        const ImageLevel again = Draw(font, c.text.c_str(), place, DT_LEFT | DT_SINGLELINE, 0xFFFFFFFFu);
        const TextRunStats stats = GetTextRunStats(font);
        EXPECT_EQ(stats.composed, 0u);
        EXPECT_EQ(stats.refused, 1u) << "turned down at the first draw only";
        EXPECT_EQ(stats.hits, 0u);
        const Comparison same = Compare(glyphs, first);
        EXPECT_GT(same.inked, 20);
        EXPECT_EQ(same.largest, 0);
        EXPECT_EQ(Compare(glyphs, again).largest, 0);
        font->Release();
    }
}

// Text past the run pages: the least recently used page is replaced by a new texture and its
// lines are composed again when next drawn. A sprite that queued a line from the dropped page
// still draws it, since the old texture is never written again.
TEST_F(TextRunTest, FullPagesAreReplacedWithoutChangingWhatIsDrawn)
{
    ID3DXFont* font = MakeFont(-20, false);
    ASSERT_NE(font, nullptr);
    const RECT place{4, 4, 250, 60};
    const wchar_t* keeper = L"Reptile house";
    EnableTextRuns(font, false);
    const ImageLevel expected = Draw(font, keeper, place, DT_LEFT, 0xFFFFFFFFu);
    EnableTextRuns(font, true);

    // Many distinct lines, clipped away so that only the keeper's pixels show, all queued in one
    // batch after the keeper.
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET, kBackground, 1.0f, 0);
    m_device->BeginScene();
    ID3DXSprite* sprite = nullptr;
    ASSERT_EQ(D3DXCreateSprite(m_device, &sprite), D3D_OK);
    sprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_SORT_TEXTURE);
    RECT area = place;
    font->DrawTextW(sprite, keeper, -1, &area, DT_LEFT, 0xFFFFFFFFu);
    for (int i = 0; i < 700; ++i)
    {
        const std::wstring line = L"Distinct line of text number " + std::to_wstring(i);
        RECT away{300, 0, 400, 10};
        font->DrawTextW(sprite, line.c_str(), -1, &away, DT_LEFT, 0xFFFFFFFFu);
    }
    const TextRunStats filled = GetTextRunStats(font);
    EXPECT_GE(filled.evictions, 1u);
    EXPECT_LE(filled.pages, TextRunCache::kMaxPages);
    EXPECT_LT(filled.runs, 600u) << "runs of dropped pages are forgotten";
    sprite->End();
    sprite->Release();
    m_device->EndScene();
    EXPECT_EQ(Compare(expected, Screen()).largest, 0) << "the queued line drawn from its dropped page";

    // The keeper's page was the least recently used: drawn now, it is composed again.
    const std::uint64_t composed = GetTextRunStats(font).composed;
    EXPECT_EQ(Compare(expected, Draw(font, keeper, place, DT_LEFT, 0xFFFFFFFFu)).largest, 0);
    EXPECT_EQ(GetTextRunStats(font).composed, composed + 1);
    font->Release();
}

// The pages are managed textures: a font used across a device reset keeps its runs and draws them
// the same.
TEST_F(TextRunTest, RunsSurviveADeviceReset)
{
    ID3DXFont* font = MakeFont(-16, false);
    ASSERT_NE(font, nullptr);
    const RECT place{0, 0, 256, 64};
    const ImageLevel before = Draw(font, L"Aquarium", place, DT_CENTER | DT_VCENTER, 0xFFFFFF00u);

    d3d9::ForceDeviceLoss(m_device, 0);
    font->OnLostDevice();
    IDirect3DSurface9* back = nullptr;
    m_device->GetBackBuffer(0, 0, 0, &back);
    m_device->SetRenderTarget(0, back);
    back->Release();
    DropTarget();
    D3DPRESENT_PARAMETERS params = PresentParameters();
    ASSERT_EQ(m_device->Reset(&params), D3D_OK);
    font->OnResetDevice();
    MakeTarget();

    const std::uint64_t composed = GetTextRunStats(font).composed;
    const ImageLevel after = Draw(font, L"Aquarium", place, DT_CENTER | DT_VCENTER, 0xFFFFFF00u);
    EXPECT_EQ(GetTextRunStats(font).composed, composed);
    const Comparison same = Compare(before, after);
    EXPECT_GT(same.inked, 20);
    EXPECT_EQ(same.largest, 0);
    font->Release();
}

// Shelf packing, segments stacked in their slot, and the choice of the page to drop, on small pages.
TEST_F(TextRunTest, CachePacksShelvesAndDropsTheLeastRecentlyUsedPage)
{
    // 64 x 64 pages of two 30 x 14 runs (with their clear column and row) a shelf, four shelves.
    TextRunCache cache(m_device, 64, 2);
    TextRunImage image;
    image.segments = {{30, 14, -1, -11}};
    image.coverage.resize(30 * 14);
    for (std::size_t i = 0; i < image.coverage.size(); ++i)
    {
        image.coverage[i] = static_cast<std::uint8_t>(i);
    }
    const auto add = [&](int i) { return cache.Add(std::to_wstring(i), image); };
    const TextRun* first = add(0);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->quads.size(), 1u);
    EXPECT_EQ(first->quads[0].left, -1);
    EXPECT_EQ(first->quads[0].top, -11);
    EXPECT_EQ(first->quads[0].source.left, 0);
    EXPECT_EQ(first->quads[0].source.right, 30);
    const TextRun* second = add(1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->quads[0].source.left, 31) << "a clear column between runs";
    EXPECT_EQ(second->quads[0].source.top, 0);
    const TextRun* third = add(2);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->quads[0].source.left, 0);
    EXPECT_EQ(third->quads[0].source.top, 15) << "the next shelf";

    // Two segments share one slot, one above the other, in drawing order.
    TextRunImage twoSegments;
    twoSegments.segments = {{10, 6, 0, -5}, {8, 6, 7, -5}};
    twoSegments.coverage.assign(10 * 6 + 8 * 6, 200);
    twoSegments.coverage[10 * 6] = 77;
    const TextRun* segments = cache.Add(L"segments", twoSegments);
    ASSERT_NE(segments, nullptr);
    ASSERT_EQ(segments->quads.size(), 2u);
    EXPECT_EQ(segments->quads[0].source.left, 31);
    EXPECT_EQ(segments->quads[1].source.top, segments->quads[0].source.bottom + 1);
    EXPECT_EQ(segments->quads[1].source.right - segments->quads[1].source.left, 8);
    EXPECT_EQ(segments->quads[1].left, 7);
    const RECT secondSegment = segments->quads[1].source;

    // The texels: white with the coverage as alpha, clear around them.
    IDirect3DTexture9* firstPage = third->page;
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(firstPage->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    const auto texel = [&](LONG x, LONG y)
    {
        return *reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(locked.pBits) +
                                                       y * locked.Pitch + x * 4);
    };
    EXPECT_EQ(texel(0, 15), 0x00FFFFFFu);
    EXPECT_EQ(texel(5, 16), 0x23FFFFFFu) << "coverage 35";
    EXPECT_EQ(texel(30, 0), 0u) << "the clear column";
    EXPECT_EQ(texel(secondSegment.left, secondSegment.top), 0x4DFFFFFFu) << "coverage 77";
    EXPECT_EQ(texel(secondSegment.left, secondSegment.top - 1), 0u) << "the clear row between segments";
    firstPage->UnlockRect(0);

    for (int i = 3; i < 7; ++i)
    {
        ASSERT_NE(add(i), nullptr);
    }
    EXPECT_EQ(cache.Stats().pages, 1u);
    const TextRun* secondPage = add(7);
    ASSERT_NE(secondPage, nullptr);
    EXPECT_NE(secondPage->page, firstPage);
    IDirect3DTexture9* secondTexture = secondPage->page;
    secondTexture->AddRef(); // as a sprite with it queued would hold it
    for (int i = 8; i < 15; ++i)
    {
        ASSERT_NE(add(i), nullptr);
    }
    // The first page was used last: the second is the one to go.
    ASSERT_NE(cache.Find(L"0"), nullptr);
    const TextRun* replacing = add(15);
    ASSERT_NE(replacing, nullptr);
    EXPECT_NE(replacing->page, firstPage);
    EXPECT_NE(replacing->page, secondTexture) << "a new texture, not the dropped one rewritten";
    EXPECT_EQ(cache.Find(L"7"), nullptr);
    EXPECT_EQ(cache.Find(L"14"), nullptr);
    EXPECT_NE(cache.Find(L"6"), nullptr);
    EXPECT_NE(cache.Find(L"segments"), nullptr);
    const TextRunStats stats = cache.Stats();
    EXPECT_EQ(stats.pages, 2u);
    EXPECT_EQ(stats.evictions, 1u);
    EXPECT_EQ(stats.pagesMade, 3u);
    EXPECT_EQ(stats.runs, 9u);
    EXPECT_EQ(stats.overlapping, 1u);
    EXPECT_EQ(secondTexture->Release(), 1u) << "the cache keeps the dropped page a while";

    // What cannot be held: nothing, larger than a page, fewer coverage bytes than the segments need.
    EXPECT_EQ(cache.Add(L"empty", TextRunImage{}), nullptr);
    TextRunImage wide;
    wide.segments = {{64, 14, 0, 0}};
    wide.coverage.resize(64 * 14);
    EXPECT_EQ(cache.Add(L"wide", wide), nullptr);
    TextRunImage tall;
    tall.segments = {{10, 40, 0, 0}, {10, 40, 0, 0}};
    tall.coverage.resize(10 * 80);
    EXPECT_EQ(cache.Add(L"tall", tall), nullptr);
    TextRunImage damaged = image;
    damaged.coverage.resize(10);
    EXPECT_EQ(cache.Add(L"damaged", damaged), nullptr);
    EXPECT_EQ(cache.Find(L"damaged"), nullptr);
    // Turned down, they are remembered until a page is dropped.
    EXPECT_TRUE(cache.Refused(L"wide"));
    EXPECT_TRUE(cache.Refused(L"tall"));
    EXPECT_FALSE(cache.Refused(L"6"));
    EXPECT_EQ(cache.Stats().refused, 4u);
    const std::uint64_t evictions = cache.Stats().evictions;
    for (int i = 16; cache.Stats().evictions == evictions; ++i)
    {
        ASSERT_NE(add(i), nullptr);
    }
    EXPECT_FALSE(cache.Refused(L"wide"));
}
