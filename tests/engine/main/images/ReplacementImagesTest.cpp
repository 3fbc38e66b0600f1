#include "engine/main/images/ReplacementImages.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Holds for images 8 pixels wide with 4 bytes a pixel: row 4, column 3 is pixel 35, at byte 140.
// The copy through memcpy avoids an unaligned read.
std::uint32_t PixelAt(const NiPixelData& pixels, std::uint32_t row, std::uint32_t column)
{
    std::uint32_t value = 0;
    std::memcpy(&value, pixels.GetPixels() + (row * 8 + column) * 4, 4);
    return value;
}
} // namespace

TEST(ReplacementImages, KindsColoursAndCaching)
{
    SetReplacementFormat(PixelFormat::STD_RGBA32);
    EXPECT_EQ(GetReplacementPixelData(nullptr, 5), nullptr) << "the high bit marks a replacement kind";
    // The high bit is set here, but 7 is not a known kind.
    EXPECT_EQ(GetReplacementPixelData(nullptr, 0x80000007u), nullptr);

    NiPixelData* notPow2 = GetReplacementPixelData(nullptr, REPLACE_NOT_POW2);
    ASSERT_TRUE(notPow2);
    EXPECT_EQ(notPow2->GetWidth(), 8u);
    EXPECT_EQ(notPow2->GetHeight(), 8u);
    EXPECT_EQ(notPow2->GetNumMipmapLevels(), 1u);
    const std::uint32_t cyan = PixelAt(*notPow2, 0, 0);
    for (std::uint32_t i = 0; i < 64; ++i)
    {
        EXPECT_EQ(PixelAt(*notPow2, i / 8, i % 8), cyan);
    }

    NiPixelData* greenRed = GetReplacementPixelData(nullptr, 0x80000002u);
    ASSERT_TRUE(greenRed);
    const std::uint8_t* topLeft = greenRed->GetPixels();
    EXPECT_EQ(topLeft[0], 0);
    EXPECT_EQ(topLeft[1], 255);
    EXPECT_EQ(topLeft[3], 255);
    EXPECT_EQ(PixelAt(*greenRed, 7, 7), PixelAt(*greenRed, 0, 0));
    // The squares are four pixels wide, so pixel 4 of the top row, at byte 16, is the first of the
    // other colour.
    const std::uint8_t* topRight = greenRed->GetPixels() + 4 * 4;
    EXPECT_EQ(topRight[0], 255);
    EXPECT_EQ(topRight[1], 0);
    EXPECT_EQ(PixelAt(*greenRed, 4, 3), PixelAt(*greenRed, 0, 4));

    EXPECT_EQ(GetReplacementPixelData(nullptr, 0x80000002u), greenRed) << "cached";
    // Holding the old image keeps its address from being reused, which could make a newly built
    // one compare equal. Setting even the same format again drops the cache.
    NiPixelDataPtr held = greenRed;
    SetReplacementFormat(PixelFormat::STD_RGBA32);
    EXPECT_NE(GetReplacementPixelData(nullptr, 0x80000002u), held.Get()) << "a new format builds anew";
}

TEST(ReplacementImages, PackingFollowsTheFormatsChannels)
{
    // 16-bit 5-6-5: full channels fill their masks.
    const PixelFormat rgb565 = PixelFormat::FromMasks(0xF800, 0x07E0, 0x001F, 0, 16);
    // Red at full strength fills 0xF800 and blue 0x001F. Alpha has an empty mask, so its 1 adds no
    // bits.
    NiPixelDataPtr image = MakeCheckerPixelData({1, 0, 0, 1}, {0, 0, 1, 1}, rgb565);
    ASSERT_EQ(image->GetTotalSizeInBytes(), 8u * 8u * 2u);
    std::uint16_t first = 0;
    std::uint16_t other = 0;
    std::memcpy(&first, image->GetPixels(), 2);
    std::memcpy(&other, image->GetPixels() + 2 * 4, 2);
    EXPECT_EQ(first, 0xF800);
    EXPECT_EQ(other, 0x001F);
}
