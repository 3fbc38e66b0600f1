// Block copies into a 32-bit image: the colour key, sources without alpha or in other formats,
// and clipping to the cell and to both images.
#include "DX9RendererFixture.h"

#include "base/guidx/TextureFunctions.h"

#include <cstdint>
#include <vector>

namespace
{
using ImageBlockCopyTest = DX9RendererTest;

// Pixels are written as A8R8G8B8 words, so from the top byte this is opaque alpha, full red, no
// green and full blue.
constexpr std::uint32_t kMagenta = 0xFFFF00FFu;
// Differs from kMagenta by one in the red byte, FE against FF, so a key comparison with any
// tolerance would show up.
constexpr std::uint32_t kNearMagenta = 0xFFFE00FFu;
// Transparent dark green: what keyed pixels become.
constexpr std::uint32_t kFill = 0x00004000u;

// Each case copies a 2 x 1 source of one colour into the middle of the lower row of a 4 x 2
// target, then reads the whole target back.
TEST_F(ImageBlockCopyTest, ColourKeyAndAlphaRules)
{
    struct Case
    {
        const char* what;
        std::uint32_t pixel;
        D3DFORMAT format;
        bool keyed;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {"the key becomes transparent dark green", kMagenta, D3DFMT_A8R8G8B8, true, kFill},
        {"one step off the key stays opaque", kNearMagenta, D3DFMT_A8R8G8B8, true, kNearMagenta},
        {"keyed copies are opaque whatever the source alpha", 0x10203040u, D3DFMT_A8R8G8B8, true, 0xFF203040u},
        {"without the key the source alpha is kept", 0x10203040u, D3DFMT_A8R8G8B8, false, 0x10203040u},
        {"a source without alpha is copied opaque", 0x10203040u, D3DFMT_X8R8G8B8, false, 0xFF203040u},
    };
    for (const Case& c : cases)
    {
        IDirect3DTexture9* source = nullptr;
        // The source is created on the device directly because its format changes with the case.
        // The managed pool lets it be locked and filled.
        ASSERT_TRUE(SUCCEEDED(Device()->CreateTexture(2, 1, 1, 0, c.format, D3DPOOL_MANAGED, &source, nullptr)));
        D3DLOCKED_RECT locked{};
        ASSERT_TRUE(SUCCEEDED(source->LockRect(0, &locked, nullptr, 0)));
        // Both pixels lie in the first row, so the row pitch does not matter here.
        static_cast<std::uint32_t*>(locked.pBits)[0] = c.pixel;
        static_cast<std::uint32_t*>(locked.pBits)[1] = c.pixel;
        source->UnlockRect(0);
        // The background equals none of the expected values, so an untouched pixel cannot pass for
        // a copied one.
        IDirect3DTexture9* target = MakeTexture(4, 2, std::vector<std::uint32_t>(8, 0xFF123456u));
        ASSERT_TRUE(CopyImageBlock(source, target, 1, 1, c.keyed, 255, 255, 64)) << c.what;
        const std::vector<std::uint32_t> pixels = ReadTexture(target);
        ASSERT_EQ(pixels.size(), 8u);
        // The block starts at column 1, row 1 of a target 4 wide, so its two pixels are at 1 * 4 +
        // 1 = 5 and 1 * 4 + 2 = 6.
        EXPECT_EQ(pixels[5], c.expected) << c.what;
        EXPECT_EQ(pixels[6], c.expected) << c.what;
        // Outside the block nothing changes.
        EXPECT_EQ(pixels[4], 0xFF123456u) << c.what;
        // Index 7 is just right of the block and index 1 just above it.
        EXPECT_EQ(pixels[7], 0xFF123456u) << c.what;
        EXPECT_EQ(pixels[1], 0xFF123456u) << c.what;
        source->Release();
        target->Release();
    }
}

// The copies run into one target in turn, so the second one is checked on top of the first one's
// pixels.
TEST_F(ImageBlockCopyTest, BlocksAreClippedToTheCellAndBothImages)
{
    IDirect3DTexture9* source = MakeTexture(4, 4, std::vector<std::uint32_t>(16, 0xFF0000FFu));
    ASSERT_NE(source, nullptr);

    // A wider image than the cell stops at the cell.
    IDirect3DTexture9* target = MakeTexture(8, 4, std::vector<std::uint32_t>(32, 0u));
    // The closing 2 is the side of the cell: of the 4 x 4 source, 2 columns and 2 rows may arrive.
    ASSERT_TRUE(CopyImageBlock(source, target, 0, 0, false, 0, 0, 0, 2));
    std::vector<std::uint32_t> pixels = ReadTexture(target);
    EXPECT_EQ(pixels[0], 0xFF0000FFu);
    EXPECT_EQ(pixels[1], 0xFF0000FFu);
    EXPECT_EQ(pixels[2], 0u) << "right of the cell";
    // Index 16 is 2 * 8 + 0, the first pixel of the third row.
    EXPECT_EQ(pixels[16], 0u) << "below the cell";

    // Near the edge the copy stops at the target's border.
    ASSERT_TRUE(CopyImageBlock(source, target, 6, 2, false, 0, 0, 0));
    // From column 6, row 2 of an 8 x 4 target, 2 columns and 2 rows are left, so the corner pixels
    // (7, 2) and (6, 3) must be filled.
    pixels = ReadTexture(target);
    EXPECT_EQ(pixels[2 * 8 + 7], 0xFF0000FFu);
    EXPECT_EQ(pixels[3 * 8 + 6], 0xFF0000FFu);
    // A block wholly outside the target copies nothing and is no failure.
    EXPECT_TRUE(CopyImageBlock(source, target, 8, 0, false, 0, 0, 0));
    target->Release();

    // A null image on either side is a failure, unlike a block clipped away to nothing.
    EXPECT_FALSE(CopyImageBlock(nullptr, source, 0, 0, false, 0, 0, 0));
    EXPECT_FALSE(CopyImageBlock(source, nullptr, 0, 0, false, 0, 0, 0));
    source->Release();
}

TEST_F(ImageBlockCopyTest, CompressedSourcesAreConvertedNotReadAsFourBytes)
{
    IDirect3DTexture9* plain = MakeTexture(4, 4, std::vector<std::uint32_t>(16, 0xFFFF0000u));
    ASSERT_NE(plain, nullptr);
    // A 4 x 4 image is exactly one DXT3 block, stored in 16 bytes instead of 64, so treating it as
    // four bytes a pixel would give wrong colours.
    IDirect3DTexture9* compressed = CopyToNewTexture(true, plain, false, 0);
    ASSERT_NE(compressed, nullptr);
    IDirect3DTexture9* target = MakeTexture(8, 8, std::vector<std::uint32_t>(64, 0u));
    ASSERT_TRUE(CopyImageBlock(compressed, target, 4, 4, false, 0, 0, 0));
    const std::vector<std::uint32_t> pixels = ReadTexture(target);
    // Opaque pure red survives the compression exactly, since its channels are at the ends of
    // their ranges, so the comparison needs no tolerance.
    EXPECT_EQ(pixels[4 * 8 + 4], 0xFFFF0000u);
    EXPECT_EQ(pixels[7 * 8 + 7], 0xFFFF0000u);
    // Row 3 is the last one above the block, which starts at row 4.
    EXPECT_EQ(pixels[3 * 8 + 4], 0u);
    target->Release();
    compressed->Release();
    plain->Release();
}
} // namespace
