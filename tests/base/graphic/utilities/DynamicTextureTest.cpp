// CPU-drawn textures: lines against a brute-force rasteriser of the ideal line, clears and pixels
// in 2, 3 and 4 bytes a pixel, and the upload into the engine's pixel data.
#include "DX9RendererFixture.h"

#include "base/graphic/utilities/DynamicTexture.h"
#include "engine/main/images/NiPixelData.h"

#include <cmath>
#include <cstdlib>
#include <set>
#include <utility>

namespace
{
using Pixels = std::set<std::pair<std::int32_t, std::int32_t>>;

// Every pixel of the texture that lies on the ideal segment: one pixel per step along the longer
// axis, the other coordinate rounded half up from the exact line.
Pixels IdealLine(DynamicTexture::Point from, DynamicTexture::Point to, std::int32_t width, std::int32_t height)
{
    // Every pixel is tested against the whole line with no clipping step, so the expected set does
    // not depend on how a clipper cuts the ends.
    Pixels pixels;
    // Widened to double before subtracting, because ends 4000000000 apart would overflow 32-bit
    // integers.
    const double dx = std::abs(double(to.x) - from.x), dy = std::abs(double(to.y) - from.y);
    const bool xMajor = dx >= dy;
    const double steps = std::max(dx, dy);
    for (std::int32_t y = 0; y < height; ++y)
    {
        for (std::int32_t x = 0; x < width; ++x)
        {
            const double major = xMajor ? x : y, majorFrom = xMajor ? from.x : from.y, majorTo = xMajor ? to.x : to.y;
            if (major < std::min(majorFrom, majorTo) || major > std::max(majorFrom, majorTo))
            {
                continue;
            }
            const double minorFrom = xMajor ? from.y : from.x, minorTo = xMajor ? to.y : to.x;
            const double k = std::abs(major - majorFrom);
            // The distance from the start is rounded, not the coordinate, so a half moves away
            // from the start. From (12, 10) to (9, 0) at y = 5, 5 * 3 / 10 + 0.5 gives 2, so x is
            // 10 and not 11. A single point has steps = 0 and must not divide.
            const double offset = steps == 0 ? 0 : std::floor(k * std::abs(minorTo - minorFrom) / steps + 0.5);
            const double minor = minorFrom + (minorTo < minorFrom ? -offset : offset);
            if (minor == (xMajor ? y : x))
            {
                pixels.insert({x, y});
            }
        }
    }
    return pixels;
}

// Collects the pixels whose first or second byte is non-zero, reading rows packed without padding.
// This needs a texture that started as zeros and a line colour that sets one of those two bytes.
Pixels DrawnPixels(const DynamicTexture& texture)
{
    Pixels pixels;
    const std::uint32_t bytes = texture.GetBytesPerPixel();
    for (std::uint32_t y = 0; y < texture.GetHeight(); ++y)
    {
        for (std::uint32_t x = 0; x < texture.GetWidth(); ++x)
        {
            const std::uint8_t* at = &texture.GetPixels()[(y * texture.GetWidth() + x) * bytes];
            if (at[0] || at[1])
            {
                pixels.insert({static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)});
            }
        }
    }
    return pixels;
}

using DynamicTextureTest = DX9RendererTest;

// Comparing whole sets makes both missing and extra pixels fail. The pixels inside must be those
// of the full line, not of a new line drawn between clipped ends.
TEST_F(DynamicTextureTest, LinesAreClippedToTheIdealPixelsInsideTheTexture)
{
    struct Case
    {
        const char* name;
        DynamicTexture::Point from, to;
    };
    // Example: from (-10, 5) to (40, 30) the line climbs half a pixel per step. It covers (0, 10),
    // (1, 11) and (2, 11), then x = 3 gives y = 12, which is below the texture.
    const Case cases[] = {
        {"inside, shallow", {1, 1}, {14, 6}},
        {"inside, steep, backwards", {12, 10}, {9, 0}},
        {"vertical", {5, -4}, {5, 30}},
        {"horizontal, reaching out right", {-3, 11}, {100, 11}},
        {"one point", {7, 7}, {7, 7}},
        {"one point outside", {-1, 3}, {-1, 3}},
        {"wholly left", {-9, -5}, {-1, 20}},
        {"wholly below, crossing nothing", {-5, 12}, {30, 40}},
        {"crossing two borders", {-10, 5}, {40, 30}},
        {"crossing two borders, steep", {20, -7}, {3, 25}},
        {"passing a corner outside", {-4, 3}, {3, -4}},
        {"far away ends", {-2000000000, -1000000000}, {2000000000, 1000000000}},
    };
    constexpr std::int32_t kWidth = 16, kHeight = 12;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        DynamicTexture texture;
        ASSERT_TRUE(texture.Create(kWidth, kHeight, PixelFormat::STD_RGBA32));
        texture.DrawLine(c.from, c.to, {200, 100, 50});
        EXPECT_EQ(DrawnPixels(texture), IdealLine(c.from, c.to, kWidth, kHeight));
    }
    // The far-away line passes the centre.
    DynamicTexture texture;
    ASSERT_TRUE(texture.Create(kWidth, kHeight, PixelFormat::STD_RGBA32));
    texture.DrawLine({-2000000000, -1000000000}, {2000000000, 1000000000}, {1, 1, 1});
    // The comparison in the loop would also hold for two empty sets, so this checks that something
    // was drawn.
    EXPECT_FALSE(DrawnPixels(texture).empty());
}

TEST_F(DynamicTextureTest, PixelsAndClearsKeepToTheTexturesPixelSize)
{
    struct Case
    {
        const char* name;
        PixelFormat format;
        std::uint32_t bytes;
        std::vector<std::uint8_t> pixel;   // (1, 0) after SetPixel(1, 0, 255, 0, 0)
        std::vector<std::uint8_t> cleared; // any pixel after Clear(0x80)
    };
    // The value given to Clear goes to alpha alone, so 24-bit pixels become all zero and the
    // 16-bit format keeps one bit, 0x8000. Opaque red there is 0xFC00, the alpha bit and five red
    // bits, stored low byte first.
    const Case cases[] = {
        {"16-bit 1:5:5:5", PixelFormat::STD_BGRA16, 2, {0x00, 0xFC}, {0x00, 0x80}},
        {"24-bit", PixelFormat::STD_RGB24, 3, {0xFF, 0x00, 0x00}, {0x00, 0x00, 0x00}},
        {"32-bit", PixelFormat::STD_RGBA32, 4, {0xFF, 0x00, 0x00, 0xFF}, {0x00, 0x00, 0x00, 0x80}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        DynamicTexture texture;
        ASSERT_TRUE(texture.Create(3, 2, c.format));
        ASSERT_EQ(texture.GetBytesPerPixel(), c.bytes);
        ASSERT_EQ(texture.GetPixels().size(), 3u * 2u * c.bytes);
        EXPECT_EQ(texture.GetPixels(), std::vector<std::uint8_t>(3 * 2 * c.bytes, 0));

        // The last pixel writes no further than its own bytes.
        texture.SetPixel(2, 1, 255, 255, 255);
        texture.SetPixel(1, 0, 255, 0, 0);
        // Both positions are outside the 3 x 2 texture. Without a bounds check, (3, 0) would land
        // on index 3, the first pixel of the next row, and (0, -1) on index -3, before the buffer.
        texture.SetPixel(3, 0, 9, 9, 9);
        texture.SetPixel(0, -1, 9, 9, 9);
        EXPECT_EQ(texture.GetPixels().size(), 3u * 2u * c.bytes);
        // Held as a reference, so the loop after Clear reads the cleared bytes.
        const std::vector<std::uint8_t>& pixels = texture.GetPixels();
        EXPECT_EQ(std::vector<std::uint8_t>(pixels.begin() + c.bytes, pixels.begin() + 2 * c.bytes), c.pixel);
        EXPECT_EQ(std::vector<std::uint8_t>(pixels.begin(), pixels.begin() + c.bytes),
                  std::vector<std::uint8_t>(c.bytes, 0));

        // Taken before Clear, which has to raise the engine's revision without a call to Upload.
        const std::uint32_t revision = texture.GetTexture()->GetSourcePixelData()->GetRevisionID();
        texture.Clear(0x80);
        for (std::uint32_t i = 0; i < 6; ++i)
        {
            EXPECT_EQ(std::vector<std::uint8_t>(pixels.begin() + i * c.bytes, pixels.begin() + (i + 1) * c.bytes),
                      c.cleared);
        }
        EXPECT_GT(texture.GetTexture()->GetSourcePixelData()->GetRevisionID(), revision);
    }
}

TEST_F(DynamicTextureTest, CreateUploadAndRelease)
{
    DynamicTexture texture;
    ASSERT_TRUE(texture.Create(8, 4));
    EXPECT_TRUE(texture.IsValid());
    EXPECT_EQ(texture.GetBytesPerPixel(), 4u) << "a 32-bit screen";
    EXPECT_EQ(texture.GetTexture()->GetWidth(), 8u);

    // The line starts at (0, 0), so the first engine byte shows whether the upload has happened: 0
    // before it, 10 after.
    texture.DrawLine({0, 0}, {7, 3}, {10, 20, 30});
    NiPixelData* engine = texture.GetTexture()->GetSourcePixelData();
    ASSERT_NE(engine, nullptr);
    const std::uint32_t revision = engine->GetRevisionID();
    EXPECT_EQ(engine->GetPixels(0)[0], 0) << "drawn pixels wait for the upload";
    texture.Upload();
    EXPECT_EQ(std::vector<std::uint8_t>(engine->GetPixels(0), engine->GetPixels(0) + engine->GetSizeInBytes(0)),
              texture.GetPixels());
    EXPECT_EQ(engine->GetPixels(0)[0], 10);
    EXPECT_GT(engine->GetRevisionID(), revision);

    texture.Release();
    EXPECT_FALSE(texture.IsValid());
    EXPECT_EQ(texture.GetTexture(), nullptr);
    EXPECT_EQ(texture.GetBytesPerPixel(), 0u);
    // With the texture released there is nothing to draw on, and these calls only have to return.
    texture.DrawLine({0, 0}, {3, 3}, {1, 1, 1});
    texture.Clear(0);
    texture.Upload();

    EXPECT_FALSE(texture.Create(0, 4));
    EXPECT_FALSE(texture.Create(4, 0));
    // DXT3 stores compressed 4 x 4 blocks, so a single pixel has no bytes of its own to write.
    EXPECT_FALSE(texture.Create(4, 4, PixelFormat::STD_DXT3));
    // Create must fail without a current renderer. The setting is shared, so the fixture's
    // renderer is put back afterwards.
    NiRenderer::SetCurrent(nullptr);
    EXPECT_FALSE(texture.Create(4, 4));
    NiRenderer::SetCurrent(m_spRenderer);
}
} // namespace
