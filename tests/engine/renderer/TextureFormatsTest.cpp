// Pixel formats of Direct3D formats, the device's texture format tables and the choice of a
// format for a texture's preferences or an image.
#include "engine/main/images/ReplacementImages.h"
#include "engine/main/textures/NiDevImageConverter.h"
#include "engine/renderer/textures/D3DPixelFormats.h"
#include "engine/renderer/textures/NiDX9TextureFormats.h"
#include "engine/renderer/textures/TextureLevelCopy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
// Tables holding every candidate except the refused ones.
NiDX9TextureFormats TablesWithout(const std::vector<D3DFORMAT>& refused, D3DRESOURCETYPE refusedFor = D3DRTYPE_TEXTURE,
                                  bool refuseEverywhere = true)
{
    NiDX9TextureFormats formats;
    // Build asks the first callback whether a format can be used for a resource type, and the
    // second which depth format goes with a colour format. The answers come from these lambdas, so
    // the tables don't depend on the graphics card of the machine running the tests.
    formats.Build(
        [&](D3DFORMAT format, D3DRESOURCETYPE type)
        {
            const bool listed = std::find(refused.begin(), refused.end(), format) != refused.end();
            // With refuseEverywhere left true, refusedFor has no effect and a listed format is
            // refused for each resource type. With false it is refused for refusedFor alone, which
            // is how the cube tables are emptied further down while the plain texture tables stay
            // filled.
            return !(listed && (refuseEverywhere || type == refusedFor));
        },
        [](D3DFORMAT format) { return format == D3DFMT_R5G6B5 ? D3DFMT_D16 : D3DFMT_D24S8; });
    return formats;
}

D3DFORMAT Picked(const NiDX9TextureFormats& formats, std::uint32_t layout, std::uint32_t alpha)
{
    const TextureFormatEntry* entry = formats.PickTexturePixelFormat(TexturePrefs{layout, 2, alpha});
    // A null entry becomes D3DFMT_UNKNOWN, so a table row can expect "no format" with the same
    // comparison as a real one.
    return entry ? entry->m_eD3DFormat : D3DFMT_UNKNOWN;
}
} // namespace

TEST(D3DPixelFormats, EveryTableFormatMapsBothWays)
{
    const D3DFORMAT formats[] = {
        D3DFMT_R8G8B8,   D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5,      D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5,
        D3DFMT_A4R4G4B4, D3DFMT_R3G3B2,   D3DFMT_A8,       D3DFMT_A8R3G3B2,    D3DFMT_X4R4G4B4, D3DFMT_A2B10G10R10,
        D3DFMT_A8B8G8R8, D3DFMT_X8B8G8R8, D3DFMT_G16R16,   D3DFMT_A2R10G10B10, D3DFMT_L8,       D3DFMT_A8L8,
        D3DFMT_A4L4,     D3DFMT_L16,      D3DFMT_P8,       D3DFMT_V8U8,        D3DFMT_L6V5U5,   D3DFMT_X8L8V8U8,
        D3DFMT_DXT1,     D3DFMT_DXT3,     D3DFMT_DXT5};
    for (D3DFORMAT format : formats)
    {
        const PixelFormat record = PixelFormatFromD3D(format);
        // The flag has to be 0 here because ChooseSourceFormat returns no entry for a record whose
        // flag is set, as SourceImageFormatChoice checks.
        EXPECT_EQ(record.m_uiLayoutFlag, 0u) << format;
        EXPECT_EQ(D3DFromPixelFormat(record), format) << format;
    }
    const PixelFormat l6 = PixelFormatFromD3D(D3DFMT_L6V5U5);
    EXPECT_EQ(l6.GetKind(), PixelFormat::PF_BUMPLUMA);
    // 6 bits of luminance and 5 each for V and U make the 16.
    EXPECT_EQ(l6.m_ucBitsPerPixel, 16u);
    const PixelFormat a1 = PixelFormatFromD3D(D3DFMT_A1R5G5B5);
    EXPECT_EQ(a1.GetKind(), PixelFormat::PF_RGBA);
    // Mask 3 is alpha: the three 5-bit colours fill bits 0 to 14, which leaves bit 15, 0x8000.
    EXPECT_EQ(a1.m_auiMask[3], 0x8000u);
}

TEST(D3DPixelFormats, OtherFormatsKeepOnlyTheirSize)
{
    struct Case
    {
        D3DFORMAT format;
        std::uint32_t bits;
    };
    // The sizes are sums over the channels: four of 16 bits give 64, four of 32 give 128, and the
    // two stored 8-bit channels of CxV8U8 give 16. UYVY is expected to report 0, so a caller can't
    // divide by the size of such a record.
    const Case cases[] = {{D3DFMT_A16B16G16R16F, 64},  {D3DFMT_D16, 16},    {D3DFMT_D24S8, 32},
                          {D3DFMT_A32B32G32R32F, 128}, {D3DFMT_CxV8U8, 16}, {D3DFMT_UYVY, 0}};
    for (const Case& c : cases)
    {
        const PixelFormat record = PixelFormatFromD3D(c.format);
        EXPECT_EQ(record.GetKind(), PixelFormat::PF_RENDERER) << c.format;
        EXPECT_EQ(record.m_ucBitsPerPixel, c.bits) << c.format;
        // A PF_RENDERER record doesn't say which format it came from; D3DFMT_D16 and D3DFMT_CxV8U8
        // both give kind PF_RENDERER with 16 bits. The Direct3D code must therefore be passed as
        // the second argument to get the format back.
        EXPECT_EQ(D3DFromPixelFormat(record, c.format), c.format) << "the stored code travels beside";
    }
    // Three 3-bit channels at bits 0 to 2, 3 to 5 and 6 to 8 match no Direct3D format, and without
    // a second argument the result is D3DFMT_UNKNOWN.
    EXPECT_EQ(D3DFromPixelFormat(PixelFormat::FromMasks(0x7, 0x38, 0x1C0, 0, 16)), D3DFMT_UNKNOWN);
}

TEST(TextureFormatTables, EntriesDefaultsWhiteImagesAndDepth)
{
    const NiDX9TextureFormats all = TablesWithout({});
    for (std::uint32_t table = 0; table < NiDX9TextureFormats::TableCount; ++table)
    {
        for (std::uint32_t index = 0; index < NiDX9TextureFormats::EntryCount; ++index)
        {
            const TextureFormatEntry* entry = all.Entry(table, index);
            if (index == 6 || index == 7)
            {
                EXPECT_EQ(entry, nullptr) << "the palettised slots stay empty";
                continue;
            }
            // This has to be an ASSERT, since the next lines dereference the entry.
            ASSERT_NE(entry, nullptr) << table << "/" << index;
            EXPECT_EQ(entry->m_uiIndex, index);
            EXPECT_EQ(entry->m_eD3DFormat, NiDX9TextureFormats::CandidateFormat(index));
        }
        EXPECT_EQ(all.DefaultEntry(table)->m_eD3DFormat, D3DFMT_R5G6B5);
        NiPixelData* white = all.WhitePixels(table);
        ASSERT_NE(white, nullptr);
        EXPECT_EQ(white->GetWidth(), 4u);
        // The white image must be in the format of its table's default entry, and all bytes 0xFF
        // then mean full intensity in each R5G6B5 channel.
        EXPECT_EQ(white->GetPixelFormat(), all.DefaultEntry(table)->m_kFormat);
        for (std::uint32_t i = 0; i < white->GetTotalSizeInBytes(); ++i)
        {
            ASSERT_EQ(white->GetPixels(0)[i], 0xFF);
        }
    }
    // Depth formats are looked up by colour entry index: entry 1 is R5G6B5, for which the callback
    // in TablesWithout answers D16, and entry 5 is A8R8G8B8, which gets D24S8.
    EXPECT_EQ(all.DepthFormat(1), D3DFMT_D16);
    EXPECT_EQ(all.DepthFormat(5), D3DFMT_D24S8);
    // The last colour entry of the rendered-texture table, A8R8G8B8, shows replacement images.
    EXPECT_EQ(all.DefaultFormatIndex(), 5u);
    // Build also sets the replacement format that GetReplacementFormat returns, and that value is
    // shared by the whole program. Tables built later in this test change it, hence the extra
    // build at the end.
    EXPECT_EQ(GetReplacementFormat(), all.Entry(1, 5)->m_kFormat);
    EXPECT_EQ(all.ReplacementEntry()->m_eD3DFormat, D3DFMT_A8R8G8B8);

    // Without 16-bit formats the default is the first of 2, 4, 3, 5 there is.
    const NiDX9TextureFormats no16 = TablesWithout({D3DFMT_R5G6B5, D3DFMT_X1R5G5B5});
    // Entry 2 is X8R8G8B8, the first in that order, and it is still present.
    EXPECT_EQ(no16.DefaultEntry(0)->m_eD3DFormat, D3DFMT_X8R8G8B8);
    // Without cube maps the cube tables are empty while the others stay.
    const NiDX9TextureFormats noCubes = TablesWithout({D3DFMT_X1R5G5B5, D3DFMT_R5G6B5, D3DFMT_X8R8G8B8, D3DFMT_A1R5G5B5,
                                                       D3DFMT_A4R4G4B4, D3DFMT_A8R8G8B8, D3DFMT_DXT1, D3DFMT_DXT3,
                                                       D3DFMT_DXT5, D3DFMT_V8U8, D3DFMT_L6V5U5, D3DFMT_X8L8V8U8},
                                                      D3DRTYPE_CUBETEXTURE, false);
    // The refusal covers D3DRTYPE_CUBETEXTURE alone, so the same formats remain available to
    // SOURCE_TEXTURE.
    EXPECT_FALSE(noCubes.HasAnyEntry(NiDX9TextureFormats::SOURCE_CUBE_MAP));
    EXPECT_EQ(noCubes.DefaultEntry(NiDX9TextureFormats::SOURCE_CUBE_MAP), nullptr);
    EXPECT_TRUE(noCubes.HasAnyEntry(NiDX9TextureFormats::SOURCE_TEXTURE));
    // Nothing at all: no default, so the renderer cannot be set up.
    NiDX9TextureFormats none;
    none.Build([](D3DFORMAT, D3DRESOURCETYPE) { return false; }, nullptr);
    EXPECT_EQ(none.DefaultEntry(0), nullptr);
    EXPECT_EQ(none.ReplacementEntry(), nullptr);
    TablesWithout({}); // leaves the replacement format as the other tests expect it
}

TEST(TextureFormatTables, PickTexturePixelFormatRows)
{
    const NiDX9TextureFormats all = TablesWithout({});
    const NiDX9TextureFormats noA8R8G8B8 = TablesWithout({D3DFMT_A8R8G8B8});
    // DXT5 stays available here, yet layout 3 with alpha 2 is expected to give A4R4G4B4: the
    // choice goes from DXT3 straight to the 16-bit formats and doesn't try DXT5.
    const NiDX9TextureFormats noDxt = TablesWithout({D3DFMT_DXT1, D3DFMT_DXT3});
    struct Case
    {
        const NiDX9TextureFormats* formats;
        std::uint32_t layout, alpha;
        D3DFORMAT expected;
    };
    // Alpha 0, 1 and 2 ask for no alpha, one bit and several bits. When the wanted format is
    // missing, the fallback keeps that demand: layout 2 without A8R8G8B8 gives A1R5G5B5 for alpha
    // 1 and A4R4G4B4 for alpha 2. Layouts 4, 5 and 7, and alpha 3, have no answer here, because
    // they need a source image to decide.
    const Case cases[] = {
        {&all, 0, 0, D3DFMT_DXT1},
        {&all, 3, 1, D3DFMT_DXT1},
        {&all, 3, 2, D3DFMT_DXT3},
        {&noDxt, 0, 0, D3DFMT_R5G6B5},
        {&noDxt, 3, 2, D3DFMT_A4R4G4B4},
        {&noDxt, 3, 1, D3DFMT_A1R5G5B5},
        {&all, 1, 0, D3DFMT_R5G6B5},
        {&all, 1, 1, D3DFMT_A1R5G5B5},
        {&all, 1, 2, D3DFMT_A4R4G4B4},
        {&all, 2, 0, D3DFMT_X8R8G8B8},
        {&all, 2, 1, D3DFMT_A8R8G8B8},
        {&all, 6, 2, D3DFMT_A8R8G8B8},
        {&noA8R8G8B8, 2, 1, D3DFMT_A1R5G5B5},
        {&noA8R8G8B8, 2, 2, D3DFMT_A4R4G4B4},
        {&all, 4, 0, D3DFMT_UNKNOWN},
        {&all, 5, 0, D3DFMT_UNKNOWN},
        {&all, 7, 0, D3DFMT_UNKNOWN},
        {&all, 2, 3, D3DFMT_UNKNOWN},
        {&all, 0, 3, D3DFMT_UNKNOWN},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Picked(*c.formats, c.layout, c.alpha), c.expected) << "layout " << c.layout << ", alpha " << c.alpha;
    }
}

TEST(TextureFormatTables, SourceImageFormatChoice)
{
    const NiDX9TextureFormats all = TablesWithout({});
    const NiDX9TextureFormats noA8R8G8B8 = TablesWithout({D3DFMT_A8R8G8B8});
    NiDevImageConverterPtr converter = new NiDevImageConverter;
    using PF = PixelFormat;
    struct Case
    {
        const NiDX9TextureFormats* formats;
        PixelFormat source;
        std::uint32_t layout, alpha;
        D3DFORMAT expected;
    };
    // Unlike PickTexturePixelFormat, this choice sees the source, so alpha 3 follows the image:
    // RGB24 gives X8R8G8B8 and RGBA32 gives A8R8G8B8. A DXT5 source keeps its format under layout
    // 6, while DXT1 under layout 2 becomes A8R8G8B8. Layout 4 asks for a bump format, with
    // luminance for RGBA32 and without for RGB24.
    const Case cases[] = {
        {&all, PF::STD_RGB24, 6, 3, D3DFMT_X8R8G8B8},
        {&all, PF::STD_RGB24, 1, 3, D3DFMT_R5G6B5},
        // The converter writes no compressed formats: layout 3 falls through to the colour list.
        {&all, PF::STD_RGB24, 3, 3, D3DFMT_X8R8G8B8},
        {&all, PF::STD_RGBA32, 6, 3, D3DFMT_A8R8G8B8},
        {&all, PF::STD_RGBA32, 1, 1, D3DFMT_A1R5G5B5},
        {&all, PF::STD_RGBA32, 1, 2, D3DFMT_A4R4G4B4},
        {&noA8R8G8B8, PF::STD_RGBA32, 6, 1, D3DFMT_A1R5G5B5},
        {&noA8R8G8B8, PF::STD_RGBA32, 6, 2, D3DFMT_A4R4G4B4},
        {&all, PF::STD_DXT5, 6, 3, D3DFMT_DXT5},
        {&all, PF::STD_DXT1, 2, 3, D3DFMT_A8R8G8B8},
        {&all, PF::STD_PAL8, 6, 3, D3DFMT_X8R8G8B8},
        {&all, PF::STD_BUMP16, 6, 3, D3DFMT_V8U8},
        {&all, PF::STD_RGBA32, 4, 3, D3DFMT_X8L8V8U8},
        {&all, PF::STD_RGB24, 4, 3, D3DFMT_V8U8},
        {&all, PF::STD_PAL4, 6, 3, D3DFMT_X8R8G8B8},
    };
    for (const Case& c : cases)
    {
        const TextureFormatEntry* entry =
            c.formats->ChooseSourceFormat(c.source, TexturePrefs{c.layout, 2, c.alpha}, *converter);
        EXPECT_EQ(entry ? entry->m_eD3DFormat : D3DFMT_UNKNOWN, c.expected)
            << "kind " << c.source.GetKind() << ", layout " << c.layout << ", alpha " << c.alpha;
    }
    PixelFormat flagged = PF::STD_RGB24;
    // The same RGB24 source gets a format in the table above; the flag alone makes the choice
    // return null.
    flagged.m_uiLayoutFlag = 1;
    EXPECT_EQ(all.ChooseSourceFormat(flagged, TexturePrefs{}, *converter), nullptr);
    PixelFormat planar;
    planar.SetStandard(PF::PF_RGB24_PLANAR, 24);
    EXPECT_EQ(all.ChooseSourceFormat(planar, TexturePrefs{}, *converter), nullptr);
}

TEST(TextureLevelCopy, RowBytesOfCompressedQuarterRows)
{
    struct Case
    {
        PixelFormat format;
        std::uint32_t width, bytesPerPixel, expected;
    };
    // A compressed row counts a quarter of the 4x4 blocks it crosses. A DXT1 block has 8 bytes, so
    // width 4 gives 2; width 6 rounds up to two blocks and gives 4. DXT3 and DXT5 blocks have 16
    // bytes, so width 16 gives 4 blocks x 4 = 16. The bytes per pixel count for uncompressed
    // formats: 5 x 4 = 20.
    const Case cases[] = {{PixelFormat::STD_DXT1, 4, 0, 2},   {PixelFormat::STD_DXT1, 1, 0, 2},
                          {PixelFormat::STD_DXT1, 8, 0, 4},   {PixelFormat::STD_DXT1, 6, 0, 4},
                          {PixelFormat::STD_DXT3, 4, 0, 4},   {PixelFormat::STD_DXT5, 2, 0, 4},
                          {PixelFormat::STD_DXT5, 16, 0, 16}, {PixelFormat::STD_RGBA32, 5, 4, 20}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(LevelRowBytes(c.format, c.width, c.bytesPerPixel), c.expected)
            << "kind " << c.format.GetKind() << ", width " << c.width;
    }
}
