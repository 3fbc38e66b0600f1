// The warning picture of missing graphics: in the cast root, an opaque 32 x 32 TGA that the
// engine's reader takes, with its black mark on the yellow disc and the hazard stripes round it.
#include "tools/scenegen/PlaceholderPictures.h"
#include "engine/main/images/NiTGAReader.h"

#include <gtest/gtest.h>

TEST(PlaceholderPicturesTest, WarningPictureInTheCastRoot)
{
    const std::vector<GeneratedPicture> pictures = BuildPlaceholderPictures();
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].m_kFolder, ".");
    EXPECT_EQ(pictures[0].m_kFileName, "warning.tga");
    NiTGAReader reader;
    NiPixelDataPtr pixels = reader.ReadBuffer(pictures[0].m_kBytes.data(), pictures[0].m_kBytes.size());
    ASSERT_NE(pixels, nullptr);
    ASSERT_EQ(pixels->GetWidth(), 32u);
    ASSERT_EQ(pixels->GetHeight(), 32u);
    ASSERT_EQ(pixels->GetPixelFormat(), PixelFormat::STD_RGB24);
    auto red = [&](std::uint32_t x, std::uint32_t y) { return pixels->GetPixels()[(y * 32 + x) * 3]; };
    EXPECT_LT(red(15, 10), 50);  // the mark's bar
    EXPECT_LT(red(16, 23), 50);  // its dot
    EXPECT_GT(red(15, 21), 200); // the gap between them
    EXPECT_GT(red(10, 16), 200); // the disc
    EXPECT_GT(red(0, 0), 200);   // a yellow stripe in the corner
    EXPECT_LT(red(0, 4), 50);    // and the black one after it
}
