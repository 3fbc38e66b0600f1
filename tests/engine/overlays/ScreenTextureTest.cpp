/*
 * Checks a list of screen rectangles that share one texture. Adding or removing rectangles raises
 * a revision flag, which stays set until it is cleared. Saving, loading and comparing cover the
 * rectangles and the texture, and a clone gets its own rectangles but keeps the same texture.
 * Drawing and release are followed through a recording renderer, and damaged counts and links must
 * be reported as corrupt.
 */
#include "OverlayTestSupport.h"

#include "engine/main/core/CloneContext.h"
#include "engine/main/images/NiPixelData.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Each call makes a new pixel buffer, so two calls with the same size let a test check that
// textures are compared by contents and not by address.
NiSourceTexture* PixelTexture(std::uint32_t width, std::uint32_t height)
{
    auto* pixels = new NiPixelData(width, height, PixelFormat::STD_RGBA32);
    return NiSourceTexture::CreateFromPixelData(pixels, NiTexture::TexturePrefs());
}
} // namespace

TEST(ScreenTexture, RectanglesKeepSignedPositionsAndFlagCountChanges)
{
    NiScreenTexturePtr screen = new NiScreenTexture(PixelTexture(8, 8));
    EXPECT_EQ(screen->GetRevisionFlags(), 0);
    // The vertical position comes first: -5 is the top and 7 the left edge, the reverse of
    // AddRectangle on the screen geometry. The return value is the index of the new rectangle.
    EXPECT_EQ(screen->AddScreenRect(-5, 7, 30, 40, 2, 3, NiColorA(1, 0.5f, 0.25f, 1)), 0u);
    EXPECT_EQ(screen->GetRevisionFlags(), NiScreenTexture::REVISION_RECTANGLE_COUNT);
    // Cleared before each further change, so that every change has to raise the flag by itself.
    screen->ClearRevisionFlags();
    // The extremes of both kinds of field: positions are signed and go down to -32768, sizes are
    // unsigned and go up to 65535. Storing either in the other type would change the value.
    EXPECT_EQ(screen->AddScreenRect(0, -32768, 65535, 1, 65535, 0, NiColorA()), 1u);
    EXPECT_EQ(screen->GetScreenRectCount(), 2u);
    EXPECT_EQ(screen->GetScreenRect(0).m_sPixTop, -5);
    EXPECT_EQ(screen->GetScreenRect(1).m_sPixLeft, -32768);
    EXPECT_EQ(screen->GetScreenRect(1).m_usPixWidth, 65535);
    screen->ClearRevisionFlags();
    screen->RemoveAllScreenRects();
    EXPECT_EQ(screen->GetScreenRectCount(), 0u);
    EXPECT_EQ(screen->GetRevisionFlags(), NiScreenTexture::REVISION_RECTANGLE_COUNT);
}

TEST(ScreenTexture, StreamsRectanglesAndTextureAndComparesThem)
{
    NiScreenTexturePtr screen = new NiScreenTexture(PixelTexture(4, 2));
    screen->AddScreenRect(-5, 7, 30, 40, 2, 3, NiColorA(1, 0.5f, 0.25f, 1));
    screen->AddScreenRect(100, -200, 1, 2, 0, 1, NiColorA(0, 0, 0, 0.5f));

    const std::vector<std::uint8_t> bytes = SaveToBytes({screen});
    const std::size_t at = FirstBlockOffset(bytes);
    // Count, then 28 bytes per rectangle: the signed top of the first one is stored as is.
    std::uint32_t count = 0;
    std::int16_t top = 0;
    std::memcpy(&count, bytes.data() + at, 4);
    // The first rectangle follows the 4-byte count. Its 28 bytes are six 16-bit values and a
    // colour of four floats: 12 + 16.
    std::memcpy(&top, bytes.data() + at + 4, 2);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(top, -5);

    const LoadResult loaded = LoadBytes(bytes);
    ASSERT_TRUE(loaded.m_bLoaded);
    auto* copy = NiDynamicCast<NiScreenTexture>(loaded.m_kTops[0].Get());
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->GetScreenRectCount(), 2u);
    EXPECT_TRUE(copy->GetScreenRect(1) == screen->GetScreenRect(1));
    ASSERT_NE(copy->GetTexture(), nullptr);
    EXPECT_EQ(copy->GetTexture()->GetWidth(), 4u);
    EXPECT_TRUE(copy->IsEqualTo(screen));

    NiScreenTexturePtr other = new NiScreenTexture(PixelTexture(4, 2));
    other->AddScreenRect(-5, 7, 30, 40, 2, 3, NiColorA(1, 0.5f, 0.25f, 1));
    EXPECT_FALSE(other->IsEqualTo(screen)); // one rectangle fewer
    other->AddScreenRect(100, -200, 1, 2, 0, 1, NiColorA(0, 0, 0, 0.5f));
    EXPECT_TRUE(other->IsEqualTo(screen)); // equal textures by their contents
    other->ScreenRectForWrite(1).m_usTexLeft = 2;
    EXPECT_FALSE(other->IsEqualTo(screen));
    // Back to the value given as the sixth argument above, so that only the texture differs in the
    // checks that follow.
    other->ScreenRectForWrite(1).m_usTexLeft = 1;
    // Width and height are swapped, so the number of pixels is still eight; the comparison has to
    // look at the dimensions.
    other->SetTexture(PixelTexture(2, 4));
    EXPECT_FALSE(other->IsEqualTo(screen));
    other->SetTexture(nullptr);
    EXPECT_FALSE(other->IsEqualTo(screen));
    // Asked from both sides, because the null texture is once on the object itself and once on its
    // argument.
    EXPECT_FALSE(screen->IsEqualTo(other));
}

TEST(ScreenTexture, WithoutTextureItIsWrittenWithAnEmptyLink)
{
    NiScreenTexturePtr screen = new NiScreenTexture;
    screen->AddScreenRect(1, 2, 3, 4, 5, 6, NiColorA(1, 1, 1, 1));
    NiObjectPtr copy = RoundTrip(screen);
    ASSERT_TRUE(copy);
    EXPECT_EQ(static_cast<NiScreenTexture*>(copy.Get())->GetTexture(), nullptr);
    // Two missing textures count as equal.
    EXPECT_TRUE(copy->IsEqualTo(screen));
}

TEST(ScreenTexture, CloneCopiesRectanglesAndFlagsAndSharesTheTexture)
{
    NiScreenTexturePtr screen = new NiScreenTexture(PixelTexture(4, 4));
    screen->AddScreenRect(1, 2, 3, 4, 5, 6, NiColorA(1, 1, 1, 1));
    CloneContext context;
    NiScreenTexturePtr clone = static_cast<NiScreenTexture*>(screen->Clone(context));
    EXPECT_NE(clone.Get(), screen.Get());
    EXPECT_EQ(clone->GetTexture(), screen->GetTexture());
    // The flag was raised by AddScreenRect on the original and never cleared, so the clone can
    // only have it by copying.
    EXPECT_EQ(clone->GetRevisionFlags(), NiScreenTexture::REVISION_RECTANGLE_COUNT);
    EXPECT_TRUE(clone->IsEqualTo(screen));
    // A write to the clone must leave the original at alpha 1, which holds only if the rectangles
    // are not shared.
    clone->ScreenRectForWrite(0).m_kColor.a = 0.5f;
    EXPECT_EQ(screen->GetScreenRect(0).m_kColor.a, 1.0f);
}

TEST(ScreenTexture, DrawAndReleaseGoThroughTheRenderer)
{
    auto* renderer = new RecordingRenderer(640, 480);
    CurrentRenderer current(renderer);
    {
        NiScreenTexturePtr screen = new NiScreenTexture;
        // A screen texture with neither rectangles nor a texture is still passed to the renderer,
        // whereas the call with null records nothing. The release comes from the end of the block.
        screen->Draw(renderer);
        screen->Draw(nullptr);
    }
    EXPECT_EQ(renderer->Kinds(), (std::vector<std::string>{"texture", "release texture"}));
}

TEST(ScreenTexture, DamagedFilesAreRefusedAsCorrupt)
{
    NiScreenTexturePtr screen = new NiScreenTexture(PixelTexture(4, 4));
    screen->AddScreenRect(1, 2, 3, 4, 5, 6, NiColorA(1, 1, 1, 1));
    std::vector<std::uint8_t> bytes = SaveToBytes({screen});
    const std::size_t at = FirstBlockOffset(bytes);
    EXPECT_EQ(CountAcceptedTruncations(bytes, at), 0u);

    // A rectangle count far beyond the data costs only what the file holds.
    std::vector<std::uint8_t> huge = bytes;
    // At 28 bytes each, this many rectangles would take about 120 GB, so space must not be set
    // aside on the strength of the count alone.
    const std::uint32_t count = 0xFFFFFFF0u;
    std::memcpy(huge.data() + at, &count, 4);
    EXPECT_EQ(LoadBytes(huge).m_iError, NiStream::ERROR_CORRUPT);

    // The texture link names the screen texture itself.
    std::vector<std::uint8_t> selfLink = bytes;
    // The link comes after the count (4) and the single rectangle (28). Zero names object 0, which
    // is the screen texture and not a texture it could draw from.
    std::memset(selfLink.data() + at + 4 + 28, 0, 4);
    EXPECT_EQ(LoadBytes(selfLink).m_iError, NiStream::ERROR_CORRUPT);
}
