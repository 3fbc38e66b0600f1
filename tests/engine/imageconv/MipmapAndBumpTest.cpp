// Box-filtered mipmap chains and bump maps made from height images.
#include "ImageConvTestSupport.h"

#include "engine/main/textures/NiDevImageConverter.h"

#include <gtest/gtest.h>

namespace
{
using PF = PixelFormat;
using Bytes = std::vector<std::uint8_t>;

// Every byte of a w x h image of the given pixel size set by f(x, y, byte).
template <class F> Bytes Image(std::uint32_t w, std::uint32_t h, std::uint32_t bpp, F f)
{
    Bytes bytes;
    for (std::uint32_t y = 0; y < h; ++y)
    {
        for (std::uint32_t x = 0; x < w; ++x)
        {
            for (std::uint32_t b = 0; b < bpp; ++b)
            {
                bytes.push_back(static_cast<std::uint8_t>(f(x, y, b)));
            }
        }
    }
    return bytes;
}
} // namespace

TEST(ImageConverterMipmaps, ChainLevelsAndBoxFilterValues)
{
    NiDevImageConverterPtr converter = new NiDevImageConverter;
    // 4 x 4 colour with the mipmap flag: three levels in the destination format.
    NiPixelDataPtr square =
        MakePixels(4, 4, PF::STD_RGB24, Image(4, 4, 3, [](auto x, auto y, auto b) { return x * 10 + y * 3 + b; }));
    NiPixelDataPtr chain = converter->ConvertPixelData(*square, PF::STD_RGBA32, nullptr, true);
    ASSERT_TRUE(chain) << converter->GetLastError();
    ASSERT_EQ(chain->GetNumMipmapLevels(), 3u);
    // Level 1 pixel (0, 0) averages x 0..1, y 0..1: (0 + 10 + 3 + 13) / 4 = 6 (26 / 4 rounded down).
    EXPECT_EQ(LevelBytes(*chain, 1), (Bytes{6, 7, 8, 255, 26, 27, 28, 255, 12, 13, 14, 255, 32, 33, 34, 255}));
    // The 1 x 1 level is the rounded-down mean of the 2 x 2 one.
    EXPECT_EQ(LevelBytes(*chain, 2), (Bytes{19, 20, 21, 255}));

    // Non-square: 8 x 2 -> 4 x 1 by blocks, then 2 x 1 and 1 x 1 by pairs.
    NiPixelDataPtr wide = MakePixels(
        8, 2, PF::STD_RGBA32, Image(8, 2, 4, [](auto x, auto y, auto b) { return b == 3 ? 255 - x : x * 16 + y * 8; }));
    NiPixelDataPtr wideChain = converter->GenerateMipmaps(*wide, nullptr);
    ASSERT_TRUE(wideChain) << converter->GetLastError();
    ASSERT_EQ(wideChain->GetNumMipmapLevels(), 4u);
    const std::uint32_t sizes[4][2] = {{8, 2}, {4, 1}, {2, 1}, {1, 1}};
    for (std::uint32_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(wideChain->GetWidth(i), sizes[i][0]) << i;
        EXPECT_EQ(wideChain->GetHeight(i), sizes[i][1]) << i;
    }
    // Level 1 pixel j: (32j + 32j+16 + 32j+8 + 32j+24) / 4 = 32j + 12; alpha (255-2j + 254-2j) * 2 / 4.
    EXPECT_EQ(LevelBytes(*wideChain, 1),
              (Bytes{12, 12, 12, 254, 44, 44, 44, 252, 76, 76, 76, 250, 108, 108, 108, 248}));
    EXPECT_EQ(LevelBytes(*wideChain, 2), (Bytes{28, 28, 28, 253, 92, 92, 92, 249}));
    EXPECT_EQ(LevelBytes(*wideChain, 3), (Bytes{60, 60, 60, 251}));

    // A column halves by pairs: (0 + 10) / 2, (20 + 31) / 2 rounded down, then (5 + 25) / 2.
    NiPixelDataPtr column = MakePixels(1, 4, PF::STD_RGB24, {0, 0, 0, 10, 10, 10, 20, 20, 20, 31, 31, 31});
    NiPixelDataPtr columnChain = converter->GenerateMipmaps(*column, nullptr);
    ASSERT_TRUE(columnChain);
    ASSERT_EQ(columnChain->GetNumMipmapLevels(), 3u);
    EXPECT_EQ(LevelBytes(*columnChain, 1), (Bytes{5, 5, 5, 25, 25, 25}));
    EXPECT_EQ(LevelBytes(*columnChain, 2), (Bytes{15, 15, 15}));

    NiPixelDataPtr pair = MakePixels(2, 1, PF::STD_RGBA32, {10, 20, 30, 40, 11, 21, 31, 41});
    NiPixelDataPtr pairChain = converter->GenerateMipmaps(*pair, nullptr);
    ASSERT_TRUE(pairChain);
    EXPECT_EQ(LevelBytes(*pairChain, 1), (Bytes{10, 20, 30, 40}));
}

TEST(ImageConverterMipmaps, SourcesReuseAndOddSizes)
{
    NiDevImageConverterPtr converter = new NiDevImageConverter;
    const struct
    {
        PixelFormat format;
        bool can;
    } sources[] = {{PF::STD_PAL4, true},  {PF::STD_PALA4, true},   {PF::STD_PAL8, true},
                   {PF::STD_PALA8, true}, {PF::STD_RGB24, true},   {PF::STD_RGBA32, true},
                   {PF::STD_DXT1, false}, {PF::STD_BUMP16, false}, {NiDevImageConverter::CONV_RGB565, false}};
    for (const auto& s : sources)
    {
        EXPECT_EQ(converter->CanGenerateMipmaps(s.format), s.can) << s.format.GetKind();
    }

    // A palettised image makes an opaque 24-bit chain, then the destination format.
    NiPixelDataPtr pal = MakePixels(2, 2, PF::STD_PAL8, {0, 1, 1, 0});
    pal->SetPalette(MakePalette(false, {{0, 0, 0, 0}, {100, 50, 2, 0}}));
    NiPixelDataPtr palChain = converter->ConvertPixelData(*pal, PF::STD_RGBA32, nullptr, true);
    ASSERT_TRUE(palChain) << converter->GetLastError();
    ASSERT_EQ(palChain->GetNumMipmapLevels(), 2u);
    EXPECT_EQ(LevelBytes(*palChain, 1), (Bytes{50, 25, 1, 255}));

    // Sides that are not powers of two get no chain; the image still converts.
    NiPixelDataPtr odd = MakePixels(3, 2, PF::STD_RGB24, Bytes(18, 7));
    NiPixelDataPtr oddResult = converter->ConvertPixelData(*odd, PF::STD_RGBA32, nullptr, true);
    ASSERT_TRUE(oddResult);
    EXPECT_EQ(oddResult->GetNumMipmapLevels(), 1u);

    // A reuse object of the chain's format is filled and handed back.
    NiPixelDataPtr reuse = new NiPixelData(2, 2, PF::STD_RGBA32, 0);
    NiPixelDataPtr rgb = MakePixels(2, 2, PF::STD_RGB24, {0, 0, 0, 4, 4, 4, 8, 8, 8, 12, 12, 12});
    const std::uint32_t revision = reuse->GetRevisionID();
    NiPixelDataPtr filled = converter->ConvertPixelData(*rgb, PF::STD_RGBA32, reuse, true);
    EXPECT_EQ(filled, reuse);
    EXPECT_EQ(LevelBytes(*reuse, 1), (Bytes{6, 6, 6, 255}));
    EXPECT_NE(reuse->GetRevisionID(), revision);
    EXPECT_EQ(converter->ConvertPixelData(*reuse, PF::STD_RGBA32, reuse, false), reuse);
}

TEST(ImageConverterBumpMaps, SlopesFromHeights)
{
    NiDevImageConverterPtr converter = new NiDevImageConverter;
    // Heights rise by 3 a column and 5 a row: the same slopes everywhere, edges included.
    NiPixelDataPtr ramp = MakePixels(
        4, 3, PF::STD_RGB24, Image(4, 3, 3, [](auto x, auto y, auto b) { return b == 0 ? 3 * x + 5 * y : 99; }));
    NiPixelDataPtr bump = converter->MakeBumpMap(*ramp, PF::STD_BUMP16);
    ASSERT_TRUE(bump) << converter->GetLastError();
    EXPECT_TRUE(bump->GetPixelFormat() == PF::STD_BUMP16);
    EXPECT_EQ(LevelBytes(*bump), Image(4, 3, 2, [](auto, auto, auto b) { return b == 0 ? 3 : 5; }));

    // Falling heights give negative slopes; a single row or column has none across it.
    NiPixelDataPtr falling = MakePixels(3, 1, PF::STD_RGB24, {200, 0, 0, 193, 0, 0, 186, 0, 0});
    NiPixelDataPtr fallingBump = converter->MakeBumpMap(*falling, PF::STD_BUMP16);
    ASSERT_TRUE(fallingBump);
    EXPECT_EQ(LevelBytes(*fallingBump), (Bytes{0xF9, 0, 0xF9, 0, 0xF9, 0}));
    NiPixelDataPtr single = MakePixels(1, 2, PF::STD_RGB24, {10, 0, 0, 30, 0, 0});
    NiPixelDataPtr singleBump = converter->MakeBumpMap(*single, PF::STD_BUMP16);
    ASSERT_TRUE(singleBump);
    EXPECT_EQ(LevelBytes(*singleBump), (Bytes{0, 20, 0, 20}));

    // With alpha: luminance from alpha and the height kept in the fourth byte.
    NiPixelDataPtr rgba = MakePixels(2, 1, PF::STD_RGBA32, {10, 1, 2, 77, 14, 1, 2, 88});
    NiPixelDataPtr luma = converter->MakeBumpMap(*rgba, PF::STD_BUMP16);
    ASSERT_TRUE(luma);
    EXPECT_TRUE(luma->GetPixelFormat() == PF::STD_BUMPLUMA32);
    EXPECT_EQ(LevelBytes(*luma), (Bytes{4, 0, 77, 10, 4, 0, 88, 14}));
    NiPixelDataPtr rgbLuma = converter->MakeBumpMap(*MakePixels(1, 1, PF::STD_RGB24, {9, 9, 9}), PF::STD_BUMPLUMA32);
    ASSERT_TRUE(rgbLuma);
    EXPECT_EQ(LevelBytes(*rgbLuma), (Bytes{0, 0, 255, 9}));

    NiPixelDataPtr pal = MakePixels(1, 1, PF::STD_PAL8, {0});
    EXPECT_EQ(converter->MakeBumpMap(*pal, PF::STD_BUMP16), nullptr);

    // Converting a height image to a bump format makes the slopes first, then packs them.
    PixelFormat bump556;
    bump556.SetBumpFromMasks(0x1F, 0x3E0, 0xFC00, 16);
    NiPixelDataPtr steep = MakePixels(2, 1, PF::STD_RGB24, {0, 0, 0, 16, 0, 0});
    NiPixelDataPtr packed = converter->ConvertPixelData(*steep, bump556, nullptr, false);
    ASSERT_TRUE(packed) << converter->GetLastError();
    EXPECT_EQ(LevelBytes(*packed), (Bytes{0x02, 0xFC, 0x02, 0xFC}));
}
