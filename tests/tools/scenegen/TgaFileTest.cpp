// The picture files read back through the engine's TGA reader pixel for pixel.
#include "tools/scenegen/TgaFile.h"
#include "engine/main/images/NiTGAReader.h"

#include <gtest/gtest.h>

namespace
{
// Both alpha settings get the same input values: (2, 1) is given 12, 101, 203 and alpha 201, the
// largest alpha here.
RgbaImage Sample(bool alpha)
{
    // Odd sizes and distinct channels catch swapped channels, flipped rows and row padding.
    RgbaImage image(3, 2, alpha);
    for (std::uint32_t y = 0; y < 2; ++y)
    {
        for (std::uint32_t x = 0; x < 3; ++x)
        {
            image.Set(x, y,
                      {static_cast<std::uint8_t>(10 + x), static_cast<std::uint8_t>(100 + y),
                       static_cast<std::uint8_t>(200 + x + y), static_cast<std::uint8_t>(x * 100 + y)});
        }
    }
    return image;
}
} // namespace

TEST(TgaFile, ReadsBackPixelExact)
{
    for (bool alpha : {false, true})
    {
        SCOPED_TRACE(alpha ? "32-bit" : "24-bit");
        const RgbaImage image = Sample(alpha);
        const std::vector<std::uint8_t> bytes = EncodeTga(image);
        // An 18-byte header and six packed pixels: 42 bytes with alpha, 36 without. Row padding or
        // a trailer would break the sum.
        EXPECT_EQ(bytes.size(), 18u + 6u * (alpha ? 4u : 3u));
        NiTGAReader reader;
        NiPixelDataPtr pixels = reader.ReadBuffer(bytes.data(), bytes.size());
        ASSERT_NE(pixels, nullptr) << reader.GetLastError();
        ASSERT_EQ(pixels->GetWidth(), 3u);
        ASSERT_EQ(pixels->GetHeight(), 2u);
        EXPECT_EQ(pixels->GetPixelFormat() == PixelFormat::STD_RGBA32, alpha);
        const std::uint32_t stride = alpha ? 4 : 3;
        const std::uint8_t* p = pixels->GetPixels();
        for (std::uint32_t y = 0; y < 2; ++y)
        {
            for (std::uint32_t x = 0; x < 3; ++x)
            {
                // Rows are taken as packed, so (2, 1) starts at byte 15 in the 24-bit case and at
                // byte 20 in the 32-bit case.
                const std::uint8_t* q = p + (y * 3 + x) * stride;
                const Rgba8& e = image.At(x, y);
                EXPECT_EQ(q[0], e.r);
                EXPECT_EQ(q[1], e.g);
                EXPECT_EQ(q[2], e.b);
                // With three bytes a pixel, q[3] would be the next pixel's red, and past the end
                // for the last pixel.
                if (alpha)
                {
                    EXPECT_EQ(q[3], e.a);
                }
            }
        }
    }
}

// Set() is handed alpha 7 on an image made without alpha, and At() must already answer 255, before
// any encoding.
TEST(TgaFile, OpaquePicturesDropTheAlphaTheyAreGiven)
{
    RgbaImage image(1, 1, false);
    image.Set(0, 0, {1, 2, 3, 7});
    EXPECT_EQ(image.At(0, 0).a, 255);
}
