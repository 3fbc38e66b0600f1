/*
 * Draws through the D3DX sprite, line and font objects on a real device, then reads the render
 * target back and checks single pixels, counts of lit pixels and ink bounds. A scene is open while
 * a test body runs; the read-back helper closes it, copies the target and opens a new one, so a
 * test can draw, look and draw again. The target is not cleared in between, so a test that wants a
 * fresh picture clears it itself. Several tests also follow COM reference counts, to show that a
 * drawer gives back the textures and index buffers it used.
 */
#include "DeviceFixture.h"
#include "platform/d3dx9/D3DX9Core.h"
#include "platform/d3dx9/D3DX9Tex.h"
#include "platform/d3dx9/SurfaceIo.h"
#include "platform/gdi/FontRegistry.h"
#include "platform/gdi/TextRenderer.h"

#include <gtest/gtest.h>

#include <functional>

using namespace d3dx9;

namespace
{
// The members stand in the byte order of ImageLevel's pixels, since At fills them by position.
// Reordering them would swap channels without a compile error.
struct Pixel
{
    int b, g, r, a;
};
} // namespace

class ScreenDrawingTest : public RealDeviceTest
{
protected:
    void SetUp() override
    {
        RealDeviceTest::SetUp();
        // Without a device, the Clear and BeginScene calls below would go through a null pointer.
        if (!m_device)
        {
            return;
        }
        // Opaque black leaves every channel below Lit's threshold, so whatever Lit counts was put
        // there by the test.
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
        m_device->BeginScene();
    }

    // The scene is closed for the copy and reopened before returning, so the caller can go on
    // drawing at once. Sprite and line batches must have been ended first, or their queued quads
    // are not in the picture.
    ImageLevel Screen()
    {
        m_device->EndScene();
        IDirect3DSurface9* back = nullptr;
        m_device->GetRenderTarget(0, &back);
        ImageLevel level;
        std::string error;
        EXPECT_TRUE(ReadSurface(back, nullptr, level, error)) << error;
        // GetRenderTarget added a reference, which is given back here.
        back->Release();
        m_device->BeginScene();
        return level;
    }

    // Rows are packed without padding at four bytes a pixel: in a 32-wide level, pixel (4, 6)
    // starts at byte (6 * 32 + 4) * 4 = 784. There is no bounds check, so x and y must lie inside
    // the level.
    static Pixel At(const ImageLevel& level, UINT x, UINT y)
    {
        const std::uint8_t* p = &level.bgra[(y * level.width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }

    // The right and bottom edges are exclusive, so an empty rectangle gives 0. One channel above
    // 100 is enough to count a pixel; this passes over faint antialiased edges, and alpha plays no
    // part.
    static int Lit(const ImageLevel& level, UINT left, UINT top, UINT right, UINT bottom)
    {
        int count = 0;
        for (UINT y = top; y < bottom; ++y)
        {
            for (UINT x = left; x < right; ++x)
            {
                const Pixel p = At(level, x, y);
                count += (p.r > 100 || p.g > 100 || p.b > 100) ? 1 : 0;
            }
        }
        return count;
    }

    // The caller owns the one reference returned. Tests finish with a Release that must return 0,
    // which fails if a drawer still holds the texture.
    IDirect3DTexture9* Solid(D3DCOLOR colour, UINT size = 8)
    {
        IDirect3DTexture9* texture = nullptr;
        EXPECT_EQ(D3DXCreateTexture(m_device, size, size, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
        D3DLOCKED_RECT locked{};
        texture->LockRect(0, &locked, nullptr, 0);
        for (UINT y = 0; y < size; ++y)
        {
            // Pitch counts bytes and may be larger than size * 4, so the row is found on a byte
            // pointer before the cast to pixels.
            auto* row = reinterpret_cast<DWORD*>(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch);
            std::fill(row, row + size, colour);
        }
        texture->UnlockRect(0);
        return texture;
    }
};

TEST_F(ScreenDrawingTest, SpritesDrawWhereAskedWithTheirColour)
{
    ID3DXSprite* sprite = nullptr;
    ASSERT_EQ(D3DXCreateSprite(m_device, &sprite), D3D_OK);
    IDirect3DTexture9* white = Solid(0xFFFFFFFFu);
    ASSERT_EQ(sprite->Begin(D3DXSPRITE_ALPHABLEND), D3D_OK);
    const D3DXVECTOR3 position(4, 6, 0);
    ASSERT_EQ(sprite->Draw(white, nullptr, nullptr, &position, 0xFFFF0000u), D3D_OK);
    // A source rectangle and a centre: 4x4 pixels centred on (24, 24).
    const RECT part{0, 0, 4, 4};
    const D3DXVECTOR3 centre(2, 2, 0);
    const D3DXVECTOR3 at(24, 24, 0);
    // The centre is the point of the source that lands on the position, so the quad starts at 24 -
    // 2 = 22 and its last pixel is 25 on both axes.
    sprite->Draw(white, &part, &centre, &at, 0xFF00FF00u);
    ASSERT_EQ(sprite->End(), D3D_OK);
    const ImageLevel screen = Screen();
    // Eight texels from (4, 6) cover columns 4 to 11 and rows 6 to 13. Both end corners and the
    // columns just outside are checked, so a shift of one column shows up.
    EXPECT_EQ(At(screen, 4, 6).r, 255);
    EXPECT_EQ(At(screen, 11, 13).r, 255);
    EXPECT_EQ(At(screen, 12, 13).r, 0);
    EXPECT_EQ(At(screen, 3, 6).r, 0);
    EXPECT_EQ(At(screen, 22, 22).g, 255);
    EXPECT_EQ(At(screen, 25, 25).g, 255);
    EXPECT_EQ(At(screen, 26, 26).g, 0);
    // The full 8x8 quad and the 4x4 part do not overlap, so their areas add up and nothing else
    // may be lit.
    EXPECT_EQ(Lit(screen, 0, 0, kSize, kSize), 64 + 16);

    // A scaling transform doubles the quad.
    D3DXMATRIX scale;
    D3DXMatrixScaling(&scale, 2, 2, 1);
    sprite->SetTransform(&scale);
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    sprite->Begin(0);
    const D3DXVECTOR3 origin(0, 0, 0);
    sprite->Draw(white, nullptr, nullptr, &origin, 0xFFFFFFFFu);
    sprite->End();
    // Each side becomes 8 * 2 = 16 pixels, and 16 * 16 = 256.
    EXPECT_EQ(Lit(Screen(), 0, 0, kSize, kSize), 256);
    EXPECT_EQ(sprite->Draw(white, nullptr, nullptr, &origin, 0xFFFFFFFFu), D3DERR_INVALIDCALL); // not begun

    // The caller's device state comes back after End.
    DWORD cull = 0;
    m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    sprite->Begin(D3DXSPRITE_ALPHABLEND);
    sprite->End();
    m_device->GetRenderState(D3DRS_CULLMODE, &cull);
    EXPECT_EQ(cull, D3DCULL_CCW);
    sprite->Release();
    // Reaching 0 also shows that the Draw refused outside Begin kept no reference.
    EXPECT_EQ(white->Release(), 0u);
}

TEST_F(ScreenDrawingTest, LinesCoverTheirPixels)
{
    ID3DXLine* line = nullptr;
    ASSERT_EQ(D3DXCreateLine(m_device, &line), D3D_OK);
    const D3DXVECTOR2 horizontal[2] = {{2, 10}, {30, 10}};
    ASSERT_EQ(line->Begin(), D3D_OK);
    ASSERT_EQ(line->Draw(horizontal, 2, 0xFFFFFFFFu), D3D_OK);
    line->End();
    ImageLevel screen = Screen();
    // From x = 2 to 30 the line spans about 28 pixels; 26 leaves room for how its ends are
    // rasterised. Rows 9 and 11 are not checked, which allows for a spill into a neighbouring row.
    EXPECT_GE(Lit(screen, 0, 10, kSize, 11), 26);
    EXPECT_EQ(Lit(screen, 0, 0, kSize, 9), 0);
    EXPECT_EQ(Lit(screen, 0, 12, kSize, kSize), 0);

    m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    ASSERT_EQ(line->SetWidth(4.0f), D3D_OK);
    EXPECT_EQ(line->GetWidth(), 4.0f);
    const D3DXVECTOR2 vertical[2] = {{16, 4}, {16, 28}};
    line->Draw(vertical, 2, 0xFFFFFFFFu); // draws in its own batch
    screen = Screen();
    // A width of 4 about x = 16 covers columns 14 to 17, and y = 4 to 28 covers 24 rows, the end
    // row excluded.
    EXPECT_EQ(Lit(screen, 14, 4, 18, 28), 4 * 24);
    EXPECT_EQ(Lit(screen, 0, 0, 13, kSize), 0);
    EXPECT_EQ(Lit(screen, 19, 0, kSize, kSize), 0);
    // A width of zero and a strip of fewer than two points are both refused.
    EXPECT_EQ(line->SetWidth(0.0f), D3DERR_INVALIDCALL);
    EXPECT_EQ(line->Draw(vertical, 1, 0xFFFFFFFFu), D3DERR_INVALIDCALL);
    line->Release();
}

TEST_F(ScreenDrawingTest, FontsMeasureAndDrawLatin1Text)
{
    ID3DXFont* font = nullptr;
    ASSERT_EQ(D3DXCreateFontW(m_device, -12, 0, 0, 0, FALSE, 1, 0, 0, 0x30, L"Arial", &font), D3D_OK);
    TEXTMETRICW metrics{};
    ASSERT_TRUE(font->GetTextMetricsW(&metrics));
    // Expected sizes come from a renderer built with the same face and height, so the test does
    // not depend on fixed glyph widths.
    gdi::TextRenderer reference(gdi::FontRegistry::Instance().Find(L"Arial", false, false), -12, 400, false);
    EXPECT_EQ(metrics.tmHeight, reference.Metrics().height);

    // Measuring: the rectangle grows to the text, several lines stack.
    RECT measured{2, 3, 2, 3};
    // DT_CALCRECT only measures. The rectangle starts empty at (2, 3), so its bottom must end at 3
    // plus one line height.
    const int height = font->DrawTextW(nullptr, L"Zoo\u00e9", -1, &measured, DT_CALCRECT | DT_NOCLIP, 0xFFFFFFFFu);
    EXPECT_EQ(height, metrics.tmHeight);
    EXPECT_EQ(measured.right - measured.left, reference.MeasureLine(L"Zoo\u00e9"));
    EXPECT_EQ(measured.bottom, 3 + metrics.tmHeight);
    RECT twoLines{0, 0, 0, 0};
    EXPECT_EQ(font->DrawTextW(nullptr, L"a\nb", -1, &twoLines, DT_CALCRECT, 0), 2 * metrics.tmHeight);
    RECT oneLine{0, 0, 0, 0};
    // With DT_SINGLELINE the line break no longer starts a second line, so the height stays at one
    // line.
    EXPECT_EQ(font->DrawTextW(nullptr, L"a\nb", -1, &oneLine, DT_CALCRECT | DT_SINGLELINE, 0), metrics.tmHeight);
    RECT wrapped{0, 0, 30, 0};
    EXPECT_GT(font->DrawTextW(nullptr, L"wide wide wide", -1, &wrapped, DT_CALCRECT | DT_WORDBREAK, 0),
              metrics.tmHeight);

    // Drawing right-aligned in the lower half: ink only inside the rectangle.
    RECT box{0, 16, kSize, kSize};
    EXPECT_EQ(font->DrawTextW(nullptr, L"\u00c6W", -1, &box, DT_RIGHT | DT_VCENTER, 0xFFFFFFFFu), metrics.tmHeight);
    const ImageLevel screen = Screen();
    EXPECT_EQ(Lit(screen, 0, 0, kSize, 16), 0);
    EXPECT_GT(Lit(screen, kSize / 2, 16, kSize, kSize), 10);
    EXPECT_EQ(Lit(screen, 0, 16, 8, kSize), 0);

    // The caller's sprite batches the text.
    ID3DXSprite* sprite = nullptr;
    ASSERT_EQ(D3DXCreateSprite(m_device, &sprite), D3D_OK);
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    sprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_SORT_TEXTURE);
    // Four W's are far wider than 6 pixels, so ink from column 6 onwards would mean the clip was
    // lost on the way through the caller's sprite.
    RECT clipped{0, 0, 6, kSize};
    font->DrawTextW(sprite, L"WWWW", -1, &clipped, DT_LEFT, 0xFFFFFFFFu);
    sprite->End();
    const ImageLevel clippedScreen = Screen();
    EXPECT_GT(Lit(clippedScreen, 0, 0, 6, kSize), 0);
    EXPECT_EQ(Lit(clippedScreen, 6, 0, kSize, kSize), 0);
    // Null text is accepted and reported as height 0.
    EXPECT_EQ(font->DrawTextW(nullptr, nullptr, -1, &box, 0, 0), 0);
    sprite->Release();
    font->Release();
}

TEST_F(ScreenDrawingTest, FontAlignmentFlagsPlaceTheInk)
{
    ID3DXFont* font = nullptr;
    ASSERT_EQ(D3DXCreateFontW(m_device, -12, 0, 0, 0, FALSE, 1, 0, 0, 0x30, L"DejaVu Sans", &font), D3D_OK);
    // The ink's bounding box after drawing "W" into the whole screen (or the given rectangle).
    struct Box
    {
        // An inside-out box: the first lit pixel replaces all four edges through min and max, and
        // right stays -1 when nothing was drawn.
        int left = kSize, top = kSize, right = -1, bottom = -1;
    };
    // The rectangle is taken by value because DrawTextW wants a writable one, and the target is
    // cleared so that each box holds the ink of a single draw.
    auto inkOf = [&](DWORD format, RECT rect)
    {
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
        font->DrawTextW(nullptr, L"W", 1, &rect, format, 0xFFFFFFFFu);
        const ImageLevel screen = Screen();
        Box box;
        for (UINT y = 0; y < kSize; ++y)
        {
            for (UINT x = 0; x < kSize; ++x)
            {
                if (At(screen, x, y).r > 100)
                {
                    box = {std::min(box.left, int(x)), std::min(box.top, int(y)), std::max(box.right, int(x)),
                           std::max(box.bottom, int(y))};
                }
            }
        }
        return box;
    };
    const RECT all{0, 0, kSize, kSize};
    const Box topLeft = inkOf(DT_LEFT | DT_TOP, all);
    // Stops here if nothing was drawn, as the placement checks below mean nothing without ink.
    ASSERT_GE(topLeft.right, 0) << "no ink";
    EXPECT_LT(topLeft.left, 3);
    EXPECT_LT(topLeft.top, 6);
    const Box centre = inkOf(DT_CENTER, all);
    EXPECT_NEAR((centre.left + centre.right) / 2.0, kSize / 2.0, 2.0);
    EXPECT_LT(centre.top, 6);
    const Box right = inkOf(DT_RIGHT, all);
    EXPECT_GE(right.right, int(kSize) - 3);
    const Box bottom = inkOf(DT_BOTTOM, all);
    EXPECT_GE(bottom.bottom, int(kSize) - 6);
    EXPECT_LT(bottom.left, 3);
    const Box middle = inkOf(DT_VCENTER | DT_CENTER, all);
    EXPECT_NEAR((middle.top + middle.bottom) / 2.0, kSize / 2.0, 3.0);
    EXPECT_NEAR((middle.left + middle.right) / 2.0, kSize / 2.0, 2.0);

    // A rectangle narrower than the glyph: clipped to it, unless no-clip is asked for.
    const RECT narrow{0, 0, 3, kSize};
    EXPECT_LE(inkOf(DT_LEFT, narrow).right, 2);
    EXPECT_GT(inkOf(DT_LEFT | DT_NOCLIP, narrow).right, 5);

    // Measuring with centre or bottom moves the rectangle about the given one.
    RECT measuredCentre{0, 0, kSize, kSize};
    const int height = font->DrawTextW(nullptr, L"W", 1, &measuredCentre, DT_CALCRECT | DT_CENTER | DT_NOCLIP, 0);
    // When the space left over is odd, the extra pixel goes to the left side. In a 32-wide
    // rectangle a 12-wide text spans 10 to 22, sum 32, while an 11-wide one spans 11 to 22, sum
    // 33.
    EXPECT_EQ(measuredCentre.left + measuredCentre.right,
              int(kSize) + (measuredCentre.right - measuredCentre.left) % 2);
    RECT measuredBottom{0, 0, kSize, kSize};
    font->DrawTextW(nullptr, L"W", 1, &measuredBottom, DT_CALCRECT | DT_BOTTOM | DT_NOCLIP, 0);
    EXPECT_EQ(measuredBottom.bottom, int(kSize));
    EXPECT_EQ(measuredBottom.top, int(kSize) - height);
    font->Release();
}

// Sprites draw indexed from user memory, which unbinds the device's index buffer; the caller's
// must be bound again after End, whichever drawer ran.
TEST_F(ScreenDrawingTest, DrawersGiveBackTheCallersIndexBuffer)
{
    IDirect3DTexture9* white = Solid(0xFFFFFFFFu);
    ID3DXSprite* sprite = nullptr;
    ID3DXLine* line = nullptr;
    ID3DXFont* font = nullptr;
    ASSERT_EQ(D3DXCreateSprite(m_device, &sprite), D3D_OK);
    ASSERT_EQ(D3DXCreateLine(m_device, &line), D3D_OK);
    ASSERT_EQ(D3DXCreateFontW(m_device, -12, 0, 0, 0, FALSE, 1, 0, 0, 0x30, L"DejaVu Sans", &font), D3D_OK);
    const D3DXVECTOR2 ends[2] = {{2, 10}, {30, 10}};
    RECT area{0, 0, kSize, kSize};
    const struct
    {
        const char* name;
        std::function<void()> draw;
    } cases[] = {
        {"sprite",
         [&]
         {
             sprite->Begin(D3DXSPRITE_ALPHABLEND);
             sprite->Draw(white, nullptr, nullptr, nullptr, 0xFFFFFFFFu);
             sprite->End();
         }},
        {"thin line",
         [&]
         {
             line->SetWidth(1.0f);
             line->Begin();
             line->Draw(ends, 2, 0xFFFFFFFFu);
             line->End();
         }},
        {"wide line",
         [&]
         {
             line->SetWidth(3.0f);
             // Drawn without Begin, so this case also covers the batch that Draw opens for itself.
             line->Draw(ends, 2, 0xFFFFFFFFu);
         }},
        {"text through the font's own sprite",
         [&] { font->DrawTextW(nullptr, L"Zoo", -1, &area, DT_LEFT, 0xFFFFFFFFu); }},
    };
    for (const auto& c : cases)
    {
        IDirect3DIndexBuffer9* indices = nullptr;
        // A new buffer for each case keeps its reference count free of what earlier drawers did.
        ASSERT_EQ(m_device->CreateIndexBuffer(64, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices, nullptr), D3D_OK);
        m_device->SetIndices(indices);
        c.draw();
        IDirect3DIndexBuffer9* bound = nullptr;
        ASSERT_EQ(m_device->GetIndices(&bound), D3D_OK) << c.name;
        EXPECT_EQ(bound, indices) << c.name;
        // GetIndices adds a reference, which has to go before the count is checked below. The
        // pointer is null if the drawer left nothing bound.
        if (bound)
        {
            bound->Release();
        }
        // Unbinding drops the device's reference, so the test's own should be the last one.
        m_device->SetIndices(nullptr);
        // The drawer holds no reference of its own once it is done.
        EXPECT_EQ(indices->Release(), 0u) << c.name;
    }
    font->Release();
    line->Release();
    sprite->Release();
    EXPECT_EQ(white->Release(), 0u);
}

// Sorting by texture moves entries away from the run whose first entry took the reference; every
// texture must still get back exactly the references it lent.
TEST_F(ScreenDrawingTest, TextureSortedSpritesReleaseEachTextureOnce)
{
    ID3DXSprite* sprite = nullptr;
    ASSERT_EQ(D3DXCreateSprite(m_device, &sprite), D3D_OK);
    IDirect3DTexture9* a = Solid(0xFFFF0000u);
    IDirect3DTexture9* b = Solid(0xFF00FF00u);
    // Release returns the count after its decrement, so the pair reads the current count and
    // leaves it unchanged.
    const auto count = [](IDirect3DTexture9* texture)
    {
        texture->AddRef();
        return texture->Release();
    };
    const ULONG aBefore = count(a);
    const ULONG bBefore = count(b);
    ASSERT_EQ(sprite->Begin(D3DXSPRITE_SORT_TEXTURE), D3D_OK);
    // Drawn in the order a, b, a, so sorting has to bring the third sprite next to the first. The
    // 8-wide quads sit side by side and are sampled near their middles, at x = 4, 12 and 20.
    const D3DXVECTOR3 left(0, 0, 0), middle(8, 0, 0), right(16, 0, 0);
    sprite->Draw(a, nullptr, nullptr, &left, 0xFFFFFFFFu);
    sprite->Draw(b, nullptr, nullptr, &middle, 0xFFFFFFFFu);
    sprite->Draw(a, nullptr, nullptr, &right, 0xFFFFFFFFu);
    // Queued sprites keep their textures alive until they are drawn.
    EXPECT_GT(count(a), aBefore);
    EXPECT_GT(count(b), bBefore);
    ASSERT_EQ(sprite->End(), D3D_OK);
    EXPECT_EQ(count(a), aBefore);
    EXPECT_EQ(count(b), bBefore);
    const ImageLevel screen = Screen();
    EXPECT_EQ(At(screen, 4, 4).r, 255);
    EXPECT_EQ(At(screen, 12, 4).g, 255);
    EXPECT_EQ(At(screen, 20, 4).r, 255);
    sprite->Release();
    EXPECT_EQ(a->Release(), 0u);
    EXPECT_EQ(b->Release(), 0u);
}

// 16-bit indices reach 16,384 quads a draw; the quad after them must go into a further draw rather
// than wrap its indices back onto the first quads.
TEST_F(ScreenDrawingTest, BatchLongerThanOneDrawDrawsItsLastQuad)
{
    ID3DXSprite* sprite = nullptr;
    ASSERT_EQ(D3DXCreateSprite(m_device, &sprite), D3D_OK);
    IDirect3DTexture9* white = Solid(0xFFFFFFFFu);
    // Four vertices a quad make 16384 * 4 = 65536, which uses up indices 0 to 65535. The one quad
    // more is the first that cannot be reached in the same draw.
    constexpr int kQuads = 16384 + 1;
    const RECT pixel{0, 0, 1, 1};
    const D3DXVECTOR3 filler(0, 0, 0), endOfFirstDraw(8, 8, 0), last(20, 20, 0);
    ASSERT_EQ(sprite->Begin(0), D3D_OK);
    for (int i = 0; i < kQuads; ++i)
    {
        // Quad 16383 uses vertices 65532 to 65535, the top of the index range, so it gets its own
        // place and colour to show that the first draw reaches its end.
        const bool lastOfFirst = i == 16383;
        const bool lastOfAll = i == kQuads - 1;
        const D3DXVECTOR3* at = lastOfFirst ? &endOfFirstDraw : lastOfAll ? &last : &filler;
        const D3DCOLOR colour = lastOfFirst ? 0xFF0000FFu : lastOfAll ? 0xFF00FF00u : 0xFFFF0000u;
        ASSERT_EQ(sprite->Draw(white, &pixel, nullptr, at, colour), D3D_OK);
    }
    ASSERT_EQ(sprite->End(), D3D_OK);
    const ImageLevel screen = Screen();
    const Pixel filled = At(screen, 0, 0);
    EXPECT_EQ(filled.r, 255);
    EXPECT_EQ(At(screen, 8, 8).b, 255);
    // Had the indices wrapped, the last quad would have repeated quad 0 at (0, 0) and left this
    // pixel black.
    const Pixel lastPixel = At(screen, 20, 20);
    EXPECT_EQ(lastPixel.g, 255);
    EXPECT_EQ(lastPixel.r, 0);
    // The red fillers all fall on one pixel, so with the blue and the green one exactly three are
    // lit.
    EXPECT_EQ(Lit(screen, 0, 0, kSize, kSize), 3);
    sprite->Release();
    EXPECT_EQ(white->Release(), 0u);
}
