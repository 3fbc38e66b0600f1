/*
 * Checks the lookup tables for Direct3D 9 formats and the choice of a depth-stencil format that
 * rests on them. The first tests compare sizes, names, frame-buffer codes and depth rows with
 * values written out by hand, and hold two size lookups against one another. The later ones build
 * a display format whose usable depth formats are chosen by the test, hand it to a device
 * description and ask for the closest match. The capability entries are filled in by the tests
 * themselves, so the results do not depend on the graphics hardware.
 */
#include "engine/renderer/D3DFormatTables.h"
#include "engine/renderer/NiDX9DeviceDesc.h"

#include <gtest/gtest.h>

#include <string>

TEST(FormatTables, BitsPerPixelAndNamesOfHandPickedFormats)
{
    struct Case
    {
        D3DFORMAT format;
        std::int32_t bits;
        const char* name;
    };
    // Three kinds of answer: a positive size, 0 for a value that has a name but no size per pixel
    // in the table, and -1 together with "UNKNOWN" for a value the table does not know. The values
    // 37 and 118 are a gap inside the numbered range and the first number after it.
    const Case cases[] = {
        {D3DFMT_R8G8B8, 24, "D3DFMT_R8G8B8"},
        {D3DFMT_A8R8G8B8, 32, "D3DFMT_A8R8G8B8"},
        {D3DFMT_G16R16, 32, "D3DFMT_G16R16"},
        {D3DFMT_R5G6B5, 16, "D3DFMT_R5G6B5"},
        {D3DFMT_A8P8, 16, "D3DFMT_A8P8"},
        {D3DFMT_R3G3B2, 8, "D3DFMT_R3G3B2"},
        {D3DFMT_A4L4, 8, "D3DFMT_A4L4"},
        {D3DFMT_A16B16G16R16, 64, "D3DFMT_A16B16G16R16"},
        {D3DFMT_Q16W16V16U16, 64, "D3DFMT_Q16W16V16U16"},
        {D3DFMT_A32B32G32R32F, 128, "D3DFMT_A32B32G32R32F"},
        {D3DFMT_D24S8, 32, "D3DFMT_D24S8"},
        {D3DFMT_D15S1, 16, "D3DFMT_D15S1"},
        {D3DFMT_INDEX16, 16, "D3DFMT_INDEX16"},
        {D3DFMT_INDEX32, 32, "D3DFMT_INDEX32"},
        {D3DFMT_CxV8U8, 16, "D3DFMT_CxV8U8"},
        {D3DFMT_UNKNOWN, 0, "D3DFMT_UNKNOWN"},
        {D3DFMT_VERTEXDATA, 0, "D3DFMT_VERTEXDATA"},
        {D3DFMT_DXT1, 0, "D3DFMT_DXT1"},
        {D3DFMT_DXT5, 0, "D3DFMT_DXT5"},
        {D3DFMT_YUY2, 0, "D3DFMT_YUY2"},
        {D3DFMT_G8R8_G8B8, 0, "D3DFMT_G8R8_G8B8"},
        {D3DFMT_R8G8_B8G8, 0, "D3DFMT_R8G8_B8G8"},
        {D3DFMT_MULTI2_ARGB8, 0, "D3DFMT_MULTI2_ARGB8"},
        {MakeFourCC('A', 'T', 'I', '2'), -1, "UNKNOWN"},
        {37, -1, "UNKNOWN"},
        {118, -1, "UNKNOWN"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(D3DFormatBitsPerPixel(c.format), c.bits) << c.name;
        EXPECT_STREQ(D3DFormatName(c.format), c.name) << c.format;
    }
}

TEST(FormatTables, TheByteTableAgreesBelowItsEnd)
{
    for (D3DFORMAT format = 0; format < 118; ++format)
    {
        const std::int32_t bits = D3DFormatBitsPerPixel(format);
        // The byte table has no way to hold -1, so both "no size" (0) and "not a known format"
        // (-1) read as 0 there.
        EXPECT_EQ(D3DFormatBitsFromTable(format), bits > 0 ? bits : 0) << format;
    }
    // Values past the table's end, from the first one to the largest 32-bit number, must be
    // answered with 0 and not used as an index.
    EXPECT_EQ(D3DFormatBitsFromTable(118), 0u);
    EXPECT_EQ(D3DFormatBitsFromTable(D3DFMT_DXT1), 0u);
    EXPECT_EQ(D3DFormatBitsFromTable(0xFFFFFFFFu), 0u);
}

TEST(FormatTables, FrameBufferCodesAndDepthRows)
{
    // Codes 1 to 11 stand for consecutive format values starting at D3DFMT_R8G8B8 (20): code 2
    // gives 21, D3DFMT_A8R8G8B8, and code 11 gives 30. D3DFMT_A2B10G10R10 is 31, the first value
    // without a code, and 0 means "no code".
    for (std::uint32_t code = 1; code <= 11; ++code)
    {
        EXPECT_EQ(D3DFromFrameBufferCode(code), D3DFMT_R8G8B8 + code - 1);
        EXPECT_EQ(FrameBufferCodeFromD3D(D3DFMT_R8G8B8 + code - 1), code);
    }
    EXPECT_EQ(D3DFromFrameBufferCode(0), D3DFMT_UNKNOWN);
    EXPECT_EQ(D3DFromFrameBufferCode(12), D3DFMT_UNKNOWN);
    EXPECT_EQ(FrameBufferCodeFromD3D(D3DFMT_A2B10G10R10), 0u);
    EXPECT_EQ(FrameBufferCodeFromD3D(D3DFMT_UNKNOWN), 0u);

    EXPECT_EQ(DepthFormatIndex(D3DFMT_D16_LOCKABLE), 0);
    EXPECT_EQ(DepthFormatIndex(D3DFMT_D16), 8);
    EXPECT_EQ(DepthFormatIndex(D3DFMT_X8R8G8B8), -1);
    std::uint32_t depth = 9;
    std::uint32_t stencil = 9;
    DepthStencilBits(D3DFMT_D24X4S4, depth, stencil);
    EXPECT_EQ(depth, 24u);
    EXPECT_EQ(stencil, 4u);
    // This format has a row among the depth formats, yet its bit counts are reported as 0 and 0.
    // The 24 and 4 left by the call before must be overwritten.
    DepthStencilBits(D3DFMT_D24FS8, depth, stencil);
    EXPECT_EQ(depth, 0u);
    EXPECT_EQ(stencil, 0u);
    DepthStencilBits(D3DFMT_A8R8G8B8, depth, stencil);
    EXPECT_EQ(depth, 0u);
    EXPECT_EQ(stencil, 0u);
}

namespace
{
using DisplayFormatInfo = NiDX9DeviceDesc::DisplayFormatInfo;

// A display format whose back buffer of the same format can use exactly the listed depth
// formats full screen (and windowed).
std::unique_ptr<DisplayFormatInfo> WithDepthFormats(std::initializer_list<D3DFORMAT> usable)
{
    auto info = std::make_unique<DisplayFormatInfo>(D3DFMT_X8R8G8B8, true, true);
    DisplayFormatInfo::RenderTargetInfo target;
    for (const D3DFORMAT depth : usable)
    {
        // The row index is used unchecked, so the list may hold depth formats only:
        // DepthFormatIndex answers -1 for others.
        target.m_akFullScreen[DepthFormatIndex(depth)].m_ucUsable = 1;
        target.m_akWindowed[DepthFormatIndex(depth)].m_ucUsable = 1;
    }
    info->StoreRenderTarget(D3DFMT_X8R8G8B8, target);
    return info;
}
} // namespace

TEST(DepthStencilChoice, ClosestFormatToTheWantedBits)
{
    struct Case
    {
        std::initializer_list<D3DFORMAT> usable;
        std::uint32_t depth;
        std::uint32_t stencil;
        D3DFORMAT expected;
        const char* why;
    };
    const std::initializer_list<D3DFORMAT> all = {D3DFMT_D16_LOCKABLE,  D3DFMT_D32,    D3DFMT_D15S1,
                                                  D3DFMT_D24S8,         D3DFMT_D24X8,  D3DFMT_D24X4S4,
                                                  D3DFMT_D32F_LOCKABLE, D3DFMT_D24FS8, D3DFMT_D16};
    // The wanted bits are first turned into a pair to look for, then the candidates are walked in
    // table order. A later one replaces the current one if neither its depth distance nor its
    // stencil distance is larger. For (24, 1), D3DFMT_D15S1 has distances 9 and 0; D3DFMT_D24S8
    // with 0 and 7 and D3DFMT_D24X4S4 with 0 and 3 come nearer in depth but further off in
    // stencil, so D3DFMT_D15S1 stays.
    const Case cases[] = {
        {all, 32, 0, D3DFMT_D32, "exact depth"},
        {{D3DFMT_D16_LOCKABLE, D3DFMT_D24X8, D3DFMT_D24S8}, 32, 0, D3DFMT_D24X8, "nearest depth without stencil"},
        {{D3DFMT_D16_LOCKABLE, D3DFMT_D16}, 32, 0, D3DFMT_D16, "a later candidate wins a tie"},
        {{D3DFMT_D16_LOCKABLE, D3DFMT_D24S8}, 16, 8, D3DFMT_D24S8, "stencil 8 with 16 bits still asks for (24, 8)"},
        {all, 16, 1, D3DFMT_D15S1, "one stencil bit with 16 bits asks for (15, 1)"},
        {{D3DFMT_D15S1, D3DFMT_D24S8, D3DFMT_D24X4S4}, 24, 1, D3DFMT_D15S1, "(24, 1): neither distance may grow"},
        {all, 24, 4, D3DFMT_D24S8, "any other stencil request asks for (24, 8)"},
        {{D3DFMT_D24S8}, 16, 0, D3DFMT_UNKNOWN, "stencil bits where none are wanted"},
        {{}, 24, 0, D3DFMT_UNKNOWN, "no usable depth format"},
    };
    for (const Case& c : cases)
    {
        NiDX9DeviceDesc desc(D3DDEVTYPE_HAL);
        desc.AddDisplayFormat(WithDepthFormats(c.usable));
        EXPECT_EQ(desc.PickDepthStencilFormat(D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, c.depth, c.stencil), c.expected)
            << c.why;
        EXPECT_EQ(desc.LookUpDisplayFormat(D3DFMT_X8R8G8B8)->PickDepthStencilForSelf(c.depth, c.stencil), c.expected)
            << c.why;
    }
    NiDX9DeviceDesc desc(D3DDEVTYPE_HAL);
    // The one usable format matches (24, 8) exactly, so D3DFMT_UNKNOWN below can only come from a
    // missing display format or back buffer entry.
    desc.AddDisplayFormat(WithDepthFormats({D3DFMT_D24S8}));
    EXPECT_EQ(desc.PickDepthStencilFormat(D3DFMT_R5G6B5, D3DFMT_X8R8G8B8, 24, 8), D3DFMT_UNKNOWN)
        << "display format not described";
    EXPECT_EQ(desc.PickDepthStencilFormat(D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, 24, 8), D3DFMT_UNKNOWN)
        << "back buffer without an entry";
}

TEST(DepthStencilChoice, QueriesAboutFormatsOutsideTheTableAnswerNo)
{
    auto info = WithDepthFormats({D3DFMT_D24S8});
    EXPECT_TRUE(info->DepthFormatUsable(false, D3DFMT_X8R8G8B8, D3DFMT_D24S8));
    EXPECT_TRUE(info->SupportsDepthFormat(true, D3DMULTISAMPLE_NONE, D3DFMT_X8R8G8B8, D3DFMT_D24S8));
    EXPECT_FALSE(info->SupportsDepthFormat(true, D3DMULTISAMPLE_4_SAMPLES, D3DFMT_X8R8G8B8, D3DFMT_D24S8));
    // 17 is one more than D3DMULTISAMPLE_16_SAMPLES, the highest sample count Direct3D 9 names.
    EXPECT_FALSE(info->SupportsDepthFormat(true, 17, D3DFMT_X8R8G8B8, D3DFMT_D24S8));
    // None of these has a depth row, so each query has to answer before it turns the row index -1
    // into an array access.
    for (const D3DFORMAT outside : {D3DFMT_A8R8G8B8, D3DFMT_DXT1, static_cast<D3DFORMAT>(0xFFFF)})
    {
        EXPECT_FALSE(info->DepthFormatUsable(false, D3DFMT_X8R8G8B8, outside));
        EXPECT_EQ(info->NonmaskableQualityCount(false, D3DFMT_X8R8G8B8, outside), 0u);
        EXPECT_FALSE(info->SupportsDepthFormat(false, D3DMULTISAMPLE_NONE, D3DFMT_X8R8G8B8, outside));
    }
    EXPECT_FALSE(info->DepthFormatUsable(false, D3DFMT_R5G6B5, D3DFMT_D24S8)) << "no render-target entry";
}
