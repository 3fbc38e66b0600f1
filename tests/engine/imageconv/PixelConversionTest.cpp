// Conversions between pixel formats: which pairs are taken, how channels are packed and
// unpacked (truncated, never rounded or bit-replicated), and palettes.
#include "ImageConvTestSupport.h"

#include "engine/main/textures/NiDevImageConverter.h"

#include <gtest/gtest.h>

namespace
{
using PF = PixelFormat;
using Dev = NiDevImageConverter;
using Bytes = std::vector<std::uint8_t>;

// Red sits in the top byte of the 24-bit value, so in memory the bytes run blue, green, red: the
// colour (1, 2, 3) is stored as {3, 2, 1}.
const PixelFormat BGR24 = PF::FromMasks(0xFF0000, 0xFF00, 0xFF, 0, 24);
// Channel widths of 5, 5 and 6 bits: two slopes in the low ten bits and luminance above them. The
// masks are set by a call on an existing object, so a lambda builds the format before it becomes
// const.
const PixelFormat Bump556 = []
{
    PixelFormat f;
    f.SetBumpFromMasks(0x1F, 0x3E0, 0xFC00, 16);
    return f;
}();

// Goes into failure messages only. The kind alone would not tell RGB24 from BGR24, which differ
// just in their masks, so all four masks are printed, in decimal.
std::string Describe(const PixelFormat& f)
{
    return "kind " + std::to_string(f.GetKind()) + " masks " + std::to_string(f.m_auiMask[0]) + "," +
           std::to_string(f.m_auiMask[1]) + "," + std::to_string(f.m_auiMask[2]) + "," + std::to_string(f.m_auiMask[3]);
}
} // namespace

// Support depends on direction as well as on the pair: RGBA32 converts to BUMPLUMA32 but not back,
// and DXT5 unpacks to RGBA32 while RGB24 cannot be packed into DXT1. An equal pair such as DXT1 to
// DXT1 counts as convertible. Index size matters too: 8-bit indices reach RGB565, 4-bit ones do
// not.
TEST(ImageConverterFormats, WhichConversionsAreTaken)
{
    NiDevImageConverterPtr converter = new NiDevImageConverter;
    // Every channel is a whole byte, but green lies lowest and blue in the middle. Only the order
    // differs from BGR24, so the rows that use it show that 24-bit targets are not accepted in
    // just any byte order.
    const PixelFormat shuffled24 = PF::FromMasks(0xFF0000, 0xFF, 0xFF00, 0, 24);
    const struct
    {
        PixelFormat from, to;
        bool expected;
    } cases[] = {
        {PF::STD_PAL4, PF::STD_RGB24, true},
        {PF::STD_PAL4, Dev::CONV_RGB565, false},
        {PF::STD_PAL4, PF::STD_PALA4, true},
        {PF::STD_PAL4, PF::STD_PAL8, false},
        {PF::STD_PAL8, Dev::CONV_RGB565, true},
        {PF::STD_PALA8, PF::STD_PAL8, true},
        {PF::STD_PAL8, shuffled24, false},
        {PF::STD_RGB24, PF::STD_DXT1, false},
        {PF::STD_RGB24, BGR24, true},
        {PF::STD_RGBA32, PF::STD_BUMPLUMA32, true},
        {PF::STD_RGBA32, shuffled24, false},
        {PF::STD_DXT5, PF::STD_RGBA32, true},
        {PF::STD_DXT1, PF::STD_DXT1, true},
        {PF::STD_DXT1, PF::STD_DXT5, false},
        {PF::STD_RGBA16, PF::STD_BGRA16, true},
        {PF::STD_BGRA16, Dev::CONV_RGBA1555_RLOW, true},
        {Dev::CONV_RGB565, PF::STD_RGB24, false},
        {PF::STD_BUMP16, Bump556, true},
        {PF::STD_BUMP16, Dev::CONV_RGB565, false},
        {PF::STD_BUMPLUMA32, PF::STD_RGBA32, false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(converter->CanConvertPixelData(c.from, c.to), c.expected)
            << Describe(c.from) << " -> " << Describe(c.to);
    }
    // The one-bit formats are the standard ones under other names.
    EXPECT_TRUE(Dev::CONV_ARGB1555 == PF::STD_BGRA16);
    EXPECT_TRUE(Dev::CONV_RGBA1555_RLOW == PF::STD_RGBA16);
    // Channel 3 is alpha. It has three bits here although the name reads like a 4-4-4-4 layout, so
    // full alpha packs to 7 and not to 15.
    EXPECT_EQ(Dev::CONV_A3RGB4444.GetChannelWidth(3), 3u);
}

// Narrowing keeps a channel's top bits and widening shifts them back up with zeros below. For 565,
// red 0xFF becomes 31, green 0xFF becomes 63 and blue 0x07 becomes 0, which gives 0xFFE0, stored
// as E0 FF. Going back, 31 becomes 248 and not 255, and a single alpha bit becomes 128. A source
// without alpha yields 255 instead.
TEST(ImageConverterFormats, ChannelsPackAndUnpackByTruncation)
{
    NiDevImageConverterPtr converter = new NiDevImageConverter;
    // The bump rows show the sign surviving. Slope 0xFE is -2, and its top five bits are 0x1F,
    // which is -1 in five bits. Slope 0x10 becomes 2, shifted to 0x40. Six luminance bits of ones
    // add 0xFC00, so the pixel is 0xFC5F, stored as 5F FC.
    const struct
    {
        const char* name;
        PixelFormat from;
        Bytes pixel;
        PixelFormat to;
        Bytes expected;
    } cases[] = {
        {"white to 565", PF::STD_RGBA32, {255, 255, 255, 255}, Dev::CONV_RGB565, {0xFF, 0xFF}},
        {"low bits dropped", PF::STD_RGBA32, {0xF8 + 7, 0xFC + 3, 0x07, 0}, Dev::CONV_RGB565, {0xE0, 0xFF}},
        {"565 to 32: 31 -> 248, no alpha -> 255", Dev::CONV_RGB565, {0xFF, 0xFF}, PF::STD_RGBA32, {248, 252, 248, 255}},
        {"1-5-5-5 alpha bit -> 128", Dev::CONV_ARGB1555, {0x00, 0xFC}, PF::STD_RGBA32, {248, 0, 0, 128}},
        {"1-5-5-5 red low", Dev::CONV_RGBA1555_RLOW, {0x1F, 0x00}, PF::STD_RGBA32, {248, 0, 0, 0}},
        {"RGBA16 to BGRA16", PF::STD_RGBA16, {0x1F, 0x80}, PF::STD_BGRA16, {0x00, 0xFC}},
        {"4444 to 32", Dev::CONV_ARGB4444, {0x34, 0x12}, PF::STD_RGBA32, {32, 48, 64, 16}},
        {"32 to 4444", PF::STD_RGBA32, {0x1F, 0x2F, 0x3F, 0x4F}, Dev::CONV_ARGB4444, {0x23, 0x41}},
        {"three alpha bits", PF::STD_RGBA32, {0, 0, 0, 0xFF}, Dev::CONV_A3RGB4444, {0x00, 0x70}},
        {"24 to 8888: alpha 255", PF::STD_RGB24, {1, 2, 3}, Dev::CONV_ARGB8888, {3, 2, 1, 255}},
        {"32 to BGR 24 drops alpha", PF::STD_RGBA32, {1, 2, 3, 4}, BGR24, {3, 2, 1}},
        {"BGR 24 to 32", BGR24, {3, 2, 1}, PF::STD_RGBA32, {1, 2, 3, 255}},
        {"24 to 24 swaps", PF::STD_RGB24, {1, 2, 3}, BGR24, {3, 2, 1}},
        {"8888 to 24", Dev::CONV_ARGB8888, {3, 2, 1, 9}, PF::STD_RGB24, {1, 2, 3}},
        // Two's complement slopes keep their sign in narrower channels; luminance all ones.
        {"bump to 5-5-6", PF::STD_BUMP16, {0xFE, 0x10}, Bump556, {0x5F, 0xFC}},
        {"bump-luma to 5-5-6", PF::STD_BUMPLUMA32, {0x10, 0x20, 0x80, 0x99}, Bump556, {0x82, 0x80}},
        {"bump to bump-luma 32", PF::STD_BUMP16, {0x7F, 0x81}, PF::STD_BUMPLUMA32, {0x7F, 0x81, 0xFF, 0x00}},
    };
    for (const auto& c : cases)
    {
        NiPixelDataPtr source = MakePixels(1, 1, c.from, c.pixel);
        NiPixelDataPtr result = converter->ConvertPixelData(*source, c.to, nullptr, false);
        // The checks below dereference the result, so a null must end the test here. That also
        // skips the remaining rows, which is why the message carries both the row's name and the
        // converter's own reason.
        ASSERT_TRUE(result) << c.name << ": " << converter->GetLastError();
        EXPECT_TRUE(result->GetPixelFormat() == c.to) << c.name;
        EXPECT_EQ(LevelBytes(*result), c.expected) << c.name;
    }
}

// A refusal shows itself in two ways: no image comes back, and the converter holds a text that
// says why. The 4-bit source has a palette, so its rows can fail only because of the target
// format.
TEST(ImageConverterFormats, UnsupportedPairsAreRefusedWithAReason)
{
    NiDevImageConverterPtr converter = new NiDevImageConverter;
    NiPixelDataPtr pal4 = MakePixels(2, 1, PF::STD_PAL4, {0x01});
    pal4->SetPalette(MakePalette(false, {{1, 2, 3, 4}, {5, 6, 7, 8}}));
    // The format pair in this row is one that works when a palette is attached, so the missing
    // palette is the sole cause of the refusal.
    NiPixelDataPtr paletteless = MakePixels(1, 1, PF::STD_PAL8, {0});
    const struct
    {
        const char* name;
        NiPixelDataPtr source;
        PixelFormat to;
    } cases[] = {
        {"16-bit to another 16-bit", MakePixels(1, 1, Dev::CONV_RGB565, {0, 0}), Dev::CONV_ARGB4444},
        {"to a compressed format", MakePixels(1, 1, PF::STD_RGBA32, {0, 0, 0, 0}), PF::STD_DXT1},
        {"24-bit with split channels", MakePixels(1, 1, PF::STD_RGBA32, {0, 0, 0, 0}),
         PF::FromMasks(0xFF0000, 0xFF, 0xFF00, 0, 24)},
        {"bump to colour", MakePixels(1, 1, PF::STD_BUMP16, {0, 0}), PF::STD_RGBA32},
        {"4-bit palette to 16-bit", pal4, Dev::CONV_RGB565},
        {"4-bit to 8-bit palette", pal4, PF::STD_PAL8},
        {"palettised without a palette", paletteless, PF::STD_RGBA32},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(converter->ConvertPixelData(*c.source, c.to, nullptr, false), nullptr) << c.name;
        EXPECT_FALSE(converter->GetLastError().empty()) << c.name;
    }
}

TEST(ImageConverterPalettes, IndicesExpandThroughThePalette)
{
    NiDevImageConverterPtr converter = new NiDevImageConverter;
    // The opaque palette's alpha bytes carry junk that must not show.
    const std::initializer_list<NiPalette::Entry> entries = {{10, 20, 30, 11}, {40, 50, 60, 22}, {70, 80, 90, 33}};
    // The indices are out of order and one lies out of range, so neither copying the entries in
    // sequence nor reading beyond the palette could give the expected bytes.
    NiPixelDataPtr pal8 = MakePixels(3, 1, PF::STD_PAL8, {2, 0, 7});
    pal8->SetPalette(MakePalette(false, entries));
    NiPixelDataPtr pala8 = MakePixels(3, 1, PF::STD_PALA8, {2, 0, 7});
    pala8->SetPalette(MakePalette(true, entries));
    // Six 4-bit indices in three bytes, high nibble first.
    NiPixelDataPtr pal4 = MakePixels(3, 2, PF::STD_PAL4, {0x12, 0x00, 0x21});
    pal4->SetPalette(MakePalette(false, entries));
    const struct
    {
        const char* name;
        NiPixelDataPtr source;
        PixelFormat to;
        // For the 565 row, entry 2 is (70, 80, 90): 70 >> 3 is 8, 80 >> 2 is 20 and 90 >> 3 is 11.
        // Packed, that is 0x4000 + 0x0280 + 0x000B = 0x428B, stored low byte first as 8B 42.
        Bytes expected;
    } cases[] = {
        // Index 7 lies past the three entries: black, transparent where the palette has alpha.
        {"opaque palette to 32", pal8, PF::STD_RGBA32, {70, 80, 90, 255, 10, 20, 30, 255, 0, 0, 0, 255}},
        {"alpha palette to 32", pala8, PF::STD_RGBA32, {70, 80, 90, 33, 10, 20, 30, 11, 0, 0, 0, 0}},
        {"alpha palette to 24", pala8, PF::STD_RGB24, {70, 80, 90, 10, 20, 30, 0, 0, 0}},
        {"to 565", pal8, Dev::CONV_RGB565, {0x8B, 0x42, 0xA3, 0x08, 0x00, 0x00}},
        {"4-bit to 24", pal4, PF::STD_RGB24, {40, 50, 60, 70, 80, 90, 10, 20, 30, 10, 20, 30, 70, 80, 90, 40, 50, 60}},
    };
    for (const auto& c : cases)
    {
        NiPixelDataPtr result = converter->ConvertPixelData(*c.source, c.to, nullptr, false);
        ASSERT_TRUE(result) << c.name << ": " << converter->GetLastError();
        EXPECT_EQ(LevelBytes(*result), c.expected) << c.name;
    }
}

// Switching between an opaque and an alpha palette leaves the pixel bytes as they are and changes
// only the palette. Gaining alpha sets each entry's alpha to 255, while losing it clears the flag
// but keeps the stored alpha bytes.
TEST(ImageConverterPalettes, PaletteKindsSwapWithTheirIndicesKept)
{
    NiDevImageConverterPtr converter = new NiDevImageConverter;
    NiPixelDataPtr opaque = MakePixels(2, 2, PF::STD_PAL8, {0, 1, 1, 0});
    opaque->SetPalette(MakePalette(false, {{1, 2, 3, 0}, {4, 5, 6, 17}}));
    NiPixelDataPtr withAlpha = converter->ConvertPixelData(*opaque, PF::STD_PALA8, nullptr, false);
    ASSERT_TRUE(withAlpha) << converter->GetLastError();
    EXPECT_EQ(LevelBytes(*withAlpha), LevelBytes(*opaque));
    ASSERT_TRUE(withAlpha->GetPalette());
    // The result needs a palette object of its own. Its alpha values are rewritten, and with a
    // shared palette that would alter the source image as well.
    EXPECT_NE(withAlpha->GetPalette(), opaque->GetPalette());
    EXPECT_TRUE(withAlpha->GetPalette()->GetHasAlpha());
    // An opaque image stays opaque: every entry, not only the first, counts as fully opaque.
    for (std::uint32_t i = 0; i < withAlpha->GetPalette()->GetEntryCount(); ++i)
    {
        EXPECT_EQ(withAlpha->GetPalette()->GetEntries()[i].a, 255) << i;
    }
    EXPECT_EQ(opaque->GetPalette()->GetEntries()[1].a, 17) << "the source is never changed";

    NiPixelDataPtr pala4 = MakePixels(2, 1, PF::STD_PALA4, {0x10});
    pala4->SetPalette(MakePalette(true, {{9, 8, 7, 6}, {5, 4, 3, 2}}));
    NiPixelDataPtr pal4 = converter->ConvertPixelData(*pala4, PF::STD_PAL4, nullptr, false);
    ASSERT_TRUE(pal4) << converter->GetLastError();
    EXPECT_EQ(LevelBytes(*pal4), Bytes{0x10});
    const NiPalette* palette = pal4->GetPalette();
    ASSERT_TRUE(palette);
    EXPECT_FALSE(palette->GetHasAlpha());
    // Only two entries were supplied, yet the 4-bit result has one for each of the 16 possible
    // indices.
    ASSERT_EQ(palette->GetEntryCount(), 16u);
    // The old alpha byte 2 survives in entry 1 although the palette no longer claims alpha.
    // Entries that were not supplied are filled with opaque black, as entry 15 shows.
    EXPECT_TRUE((palette->GetEntries()[1] == NiPalette::Entry{5, 4, 3, 2}));
    EXPECT_TRUE((palette->GetEntries()[15] == NiPalette::Entry{0, 0, 0, 255}));
}

// Alpha becomes alpha * scale / 255 in integer arithmetic, with the fraction dropped. At scale
// 128, 255 gives 128, 1 gives 0 and 128 gives 16384 / 255 = 64. The change is made in the image
// passed in, and colour channels stay untouched.
TEST(ImageConverterPalettes, AlphaScalesTowardZero)
{
    NiDevImageConverterPtr converter = new NiDevImageConverter;
    NiPixelDataPtr rgba = MakePixels(3, 1, PF::STD_RGBA32, {1, 1, 1, 255, 2, 2, 2, 1, 3, 3, 3, 128});
    // Taken before the first call, so that the comparison further down spans both scalings.
    const std::uint32_t revision = rgba->GetRevisionID();
    EXPECT_TRUE(converter->ScaleAlpha(rgba, 255));
    EXPECT_EQ(LevelBytes(*rgba)[3], 255);
    EXPECT_TRUE(converter->ScaleAlpha(rgba, 128));
    EXPECT_EQ(LevelBytes(*rgba), (Bytes{1, 1, 1, 128, 2, 2, 2, 0, 3, 3, 3, 64}));
    EXPECT_NE(rgba->GetRevisionID(), revision) << "the renderer must see the change";

    // In a palettised image the alpha lives in the palette, so the entries are scaled and the
    // index bytes are not. With scale 100, 200 becomes 78 and 2 becomes 0.
    NiPixelDataPtr pala = MakePixels(1, 1, PF::STD_PALA8, {0});
    pala->SetPalette(MakePalette(true, {{1, 2, 3, 200}, {1, 2, 3, 2}}));
    EXPECT_TRUE(converter->ScaleAlpha(pala, 100));
    EXPECT_EQ(pala->GetPalette()->GetEntries()[0].a, 200 * 100 / 255);
    EXPECT_EQ(pala->GetPalette()->GetEntries()[1].a, 0);

    // An image without alpha has nothing to scale. It is reported as false, just as a null image
    // is.
    NiPixelDataPtr rgb = MakePixels(1, 1, PF::STD_RGB24, {1, 2, 3});
    EXPECT_FALSE(converter->ScaleAlpha(rgb, 10));
    EXPECT_FALSE(converter->ScaleAlpha(nullptr, 10));
}

// The output holds all reds, then all greens, then all blues, so two pixels give 10, 255, then 20,
// 51, then 30, 60. Each value is scaled by n / 255 and truncated: at 128, 51 becomes 6528 / 255 =
// 25. Source alpha is dropped, and bump data is refused.
TEST(ImageConverterPalettes, PlanarChannelsAreScaled)
{
    NiDevImageConverterPtr converter = new NiDevImageConverter;
    NiPixelDataPtr rgba = MakePixels(2, 1, PF::STD_RGBA32, {10, 20, 30, 0, 255, 51, 60, 0});
    NiPixelDataPtr full = converter->ConvertToPlanarRGB(*rgba, 255);
    ASSERT_TRUE(full) << converter->GetLastError();
    EXPECT_EQ(full->GetPixelFormat().GetKind(), PF::PF_RGB24_PLANAR);
    EXPECT_EQ(LevelBytes(*full), (Bytes{10, 255, 20, 51, 30, 60}));
    NiPixelDataPtr half = converter->ConvertToPlanarRGB(*rgba, 128);
    ASSERT_TRUE(half);
    EXPECT_EQ(LevelBytes(*half), (Bytes{5, 128, 10, 25, 15, 30}));
    NiPixelDataPtr bump = MakePixels(1, 1, PF::STD_BUMP16, {0, 0});
    EXPECT_EQ(converter->ConvertToPlanarRGB(*bump, 255), nullptr);
}

// The answer depends on the variant, the preference, whether the source has alpha, and the
// fallback. With variant 2, a 16-bit one-bit-alpha preference gives RGB565 for an RGB24 source but
// ARGB1555 for RGBA32. The default preference follows the fallback, adjusted to the source: a 565
// fallback turns into ARGB4444 when the source is RGBA32. DXT1 counts as having alpha for variant
// 1, which picks RGBA32 for it.
TEST(ImageConverterFormats, FormatsChosenForTexturePreferences)
{
    NiDevImageConverterPtr converter = new NiDevImageConverter;
    using TP = NiTexture::TexturePrefs;
    const TP bump{NiTexture::LPREF_BUMP, 2, 3};
    const TP sixteenOneBit{NiTexture::LPREF_16, 2, NiTexture::APREF_ONE_BIT};
    const TP sixteenSmooth{NiTexture::LPREF_16, 2, NiTexture::APREF_SMOOTH};
    const TP compressedSmooth{NiTexture::LPREF_COMPRESSED, 2, NiTexture::APREF_SMOOTH};
    const TP byDefault{NiTexture::LPREF_DEFAULT, 2, 3};
    const TP pal8{NiTexture::LPREF_PAL8, 2, 3};
    const TP thirtyTwo{NiTexture::LPREF_32, 2, 3};
    const struct
    {
        std::uint32_t variant;
        TP prefs;
        PixelFormat source, fallback, expected;
    } cases[] = {
        {0, bump, PF::STD_RGB24, Dev::CONV_RGB565, PF::STD_RGBA32},
        {0, bump, PF::STD_RGB24, PF::STD_RGB24, PF::STD_RGB24},
        {0, byDefault, PF::STD_RGB24, PF::STD_PAL8, PF::STD_PAL8},
        {1, pal8, PF::STD_RGB24, PF::STD_RGB24, PF::STD_PALA8},
        {1, sixteenOneBit, PF::STD_RGB24, PF::STD_RGB24, Dev::CONV_RGBA1555_RLOW},
        {1, byDefault, PF::STD_RGB24, PF::STD_PAL4, PF::STD_PALA4},
        {1, thirtyTwo, PF::STD_PALA8, PF::STD_RGB24, PF::STD_RGBA32},
        {1, thirtyTwo, PF::STD_PAL8, PF::STD_RGB24, PF::STD_RGB24},
        {1, thirtyTwo, PF::STD_DXT1, PF::STD_RGB24, PF::STD_RGBA32},
        {2, sixteenOneBit, PF::STD_RGB24, PF::STD_RGB24, Dev::CONV_RGB565},
        {2, sixteenOneBit, PF::STD_RGBA32, PF::STD_RGB24, Dev::CONV_ARGB1555},
        {2, sixteenSmooth, PF::STD_RGBA32, PF::STD_RGB24, Dev::CONV_ARGB4444},
        {2, compressedSmooth, PF::STD_RGBA32, PF::STD_RGB24, PF::STD_DXT5},
        {2, compressedSmooth, PF::STD_RGB24, PF::STD_RGB24, PF::STD_DXT1},
        {2, byDefault, PF::STD_RGBA32, Dev::CONV_RGB565, Dev::CONV_ARGB4444},
        {2, byDefault, PF::STD_RGBA32, PF::STD_DXT3, PF::STD_DXT3},
        {2, byDefault, PF::STD_RGB24, PF::STD_RGB24, Dev::CONV_ARGB8888},
        {3, sixteenOneBit, PF::STD_RGBA32, PF::STD_RGB24, Dev::CONV_A3RGB4444},
        {3, sixteenOneBit, PF::STD_RGB24, PF::STD_RGB24, Dev::CONV_RGB565},
        {3, pal8, PF::STD_PALA8, PF::STD_RGB24, PF::STD_PALA8},
        {3, byDefault, PF::STD_RGB24, PF::STD_DXT5, PF::STD_DXT1},
        {3, thirtyTwo, PF::STD_RGB24, PF::STD_RGB24, PF::STD_RGBA32},
    };
    int row = 0;
    for (const auto& c : cases)
    {
        const PixelFormat chosen = converter->ChooseFormat(c.variant, c.prefs, c.source, c.fallback);
        EXPECT_TRUE(chosen == c.expected) << "row " << row << ": got " << Describe(chosen);
        ++row;
    }
    // Variant 7 is not one the chooser knows, and it answers with the null format instead of the
    // fallback.
    EXPECT_TRUE(Dev::IsNullFormat(converter->ChooseFormat(7, byDefault, PF::STD_RGB24, PF::STD_RGB24)));

    // Opaque red in 1-5-5-5 sets the alpha bit, 0x8000, and red 31, 0x7C00. The sum 0xFC00 is
    // stored as 00 FC.
    NiPixelDataPtr rgba = MakePixels(1, 1, PF::STD_RGBA32, {255, 0, 0, 255});
    NiPixelDataPtr sixteen = converter->ConvertForPrefs(2, sixteenOneBit, *rgba, PF::STD_RGB24);
    ASSERT_TRUE(sixteen) << converter->GetLastError();
    EXPECT_TRUE(sixteen->GetPixelFormat() == Dev::CONV_ARGB1555);
    EXPECT_EQ(LevelBytes(*sixteen), (Bytes{0x00, 0xFC}));
    // When the chosen format equals the source's, the very same object comes back and not a copy,
    // so a caller that edits the result edits its source.
    EXPECT_EQ(converter->ConvertForPrefs(1, thirtyTwo, *rgba, PF::STD_RGB24), rgba) << "already in that format";
    // Choosing a format does not promise that it can be produced: DXT5 is picked here, and the
    // conversion then yields null.
    EXPECT_EQ(converter->ConvertForPrefs(2, compressedSmooth, *rgba, PF::STD_RGB24), nullptr) << "no encoder";
}
