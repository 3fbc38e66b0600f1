#include "platform/gdi/GdiText.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
int Inked(const std::uint32_t* pixels, int width, int left, int top, int right, int bottom)
{
    int count = 0;
    for (int y = top; y < bottom; ++y)
    {
        for (int x = left; x < right; ++x)
        {
            count += (pixels[y * width + x] & 0xFFFFFF) != 0 ? 1 : 0;
        }
    }
    return count;
}
} // namespace

TEST(GdiText, FontsMeasureLikeDrawTextWithCalcRect)
{
    HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
    HFONT font = CreateFontW(20, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY, DEFAULT_PITCH, L"Arial");
    ASSERT_NE(font, nullptr);
    ASSERT_NE(SelectObject(dc, font), nullptr);
    RECT rect{0, 0, 0, 0};
    EXPECT_EQ(DrawTextW(dc, L"Giraffe", -1, &rect, DT_CALCRECT | DT_NOCLIP), 20);
    EXPECT_EQ(rect.bottom, 20); // a positive height is the cell height
    EXPECT_GT(rect.right, 30);
    SIZE size{};
    ASSERT_TRUE(GetTextExtentPoint32W(dc, L"Giraffe", 7, &size));
    EXPECT_EQ(size.cx, rect.right);
    // No single-line flag: a line break gives two lines.
    RECT two{0, 0, 0, 0};
    EXPECT_EQ(DrawTextW(dc, L"Zebra\nLion", -1, &two, DT_CALCRECT | DT_NOCLIP), 40);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
    EXPECT_TRUE(DeleteObject(font));
    EXPECT_FALSE(DeleteObject(font));
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_FALSE(DeleteDC(dc));
    EXPECT_EQ(SelectObject(dc, font), nullptr);
}

TEST(GdiText, DrawsIntoBitmapsAndSurfacePixelsWithColourAndClipping)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ bitmap = CreateBitmap32(64, 32);
    ASSERT_NE(SelectObject(dc, bitmap), nullptr);
    HFONT font = CreateFontW(-16, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0,
                             NONANTIALIASED_QUALITY, 0, L"MS Shell Dlg");
    SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 0, 0));
    RECT rect{0, 0, 32, 32};
    DrawTextW(dc, L"MMMMMM", -1, &rect, 0);
    int width = 0;
    int height = 0;
    const std::uint32_t* pixels = BitmapPixels(bitmap, &width, &height);
    ASSERT_NE(pixels, nullptr);
    EXPECT_GT(Inked(pixels, width, 0, 0, 32, 32), 20);
    EXPECT_EQ(Inked(pixels, width, 32, 0, 64, 32), 0); // clipped to the rectangle
    // Non-antialiased text: every inked pixel is exactly the text colour (red).
    for (int i = 0; i < width * height; ++i)
    {
        const std::uint32_t rgb = pixels[i] & 0xFFFFFF;
        EXPECT_TRUE(rgb == 0 || rgb == 0xFF0000u) << std::hex << rgb;
    }

    // Opaque mode paints the background behind the text; a pixel context writes the caller's memory.
    std::vector<std::uint8_t> surface(16 * 4 * 20, 0);
    HDC pixelDc = gdi::CreatePixelDC(surface.data(), 16, 20, 16 * 4);
    ASSERT_NE(pixelDc, nullptr);
    SetBkColor(pixelDc, RGB(0, 0, 255));
    RECT small{0, 0, 16, 20};
    DrawTextW(pixelDc, L"i", -1, &small, DT_NOCLIP);
    EXPECT_EQ(surface[0], 255); // blue background byte (B, G, R order)
    EXPECT_EQ(gdi::CreatePixelDC(nullptr, 16, 20, 64), nullptr);
    DeleteDC(pixelDc);
    DeleteObject(font);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

TEST(GdiText, MulDivRoundsHalfAwayFromZeroAndRefusesWhatDoesNotFit)
{
    struct Case
    {
        int number, numerator, denominator, result;
    };
    const Case cases[] = {
        {20, 96, 72, 27},               // 26.67: to the nearest
        {15, 96, 72, 20},               // exact
        {3, 1, 2, 2},                   // 1.5 rounds up
        {-3, 1, 2, -2},                 // -1.5 rounds away from zero
        {3, -1, -2, 2},                 // both signs negative
        {7, 3, 0, -1},                  // no denominator
        {0x40000000, 4, 1, -1},         // past 32 bits
        {0x40000000, 4, 2, -1},         // 2^31 is one past the largest
        {2000000000, 3, 4, 1500000000}, // the product needs 64 bits
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.result)
            << c.number << " * " << c.numerator << " / " << c.denominator;
    }
}
