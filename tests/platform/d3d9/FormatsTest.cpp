// Pixel-format conversions and vertex layouts, without a device.
#include "platform/d3d9/Formats.h"
#include "platform/d3d9/ShaderObjects.h"
#include "platform/d3d9/VertexDeclaration.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace d3d9test
{
namespace
{
using d3d9::FindFormat;

// One round-trip case. The pixel is held as an integer of which just the low blockBytes bytes
// count, and bgra is the decoded result in blue, green, red, alpha order.
struct PackedCase
{
    D3DFORMAT format;
    std::uint32_t pixel;
    std::uint8_t bgra[4];
};

TEST(Formats, PackedPixelsDecodeToDirect3DByteOrderAndBack)
{
    // Formats without alpha must decode to alpha 255. R5G6B5 0x07E0 has its six green bits set and
    // nothing else, which gives {0, 255, 0, 255}.
    const PackedCase cases[] = {
        {D3DFMT_A8R8G8B8, 0x80FF4000, {0x00, 0x40, 0xFF, 0x80}},
        {D3DFMT_X8R8G8B8, 0xFFFF4000, {0x00, 0x40, 0xFF, 0xFF}},
        {D3DFMT_R5G6B5, 0xF800, {0, 0, 255, 255}},
        {D3DFMT_R5G6B5, 0x07E0, {0, 255, 0, 255}},
        {D3DFMT_X1R5G5B5, 0xFC1F, {255, 0, 255, 255}},
        {D3DFMT_A1R5G5B5, 0x001F, {255, 0, 0, 0}},
        {D3DFMT_A4R4G4B4, 0xF0F0, {0, 255, 0, 255}},
        {D3DFMT_A8, 0x7F, {0, 0, 0, 0x7F}},
        {D3DFMT_L8, 0x40, {0x40, 0x40, 0x40, 255}},
        {D3DFMT_A8L8, 0x80C0, {0xC0, 0xC0, 0xC0, 0x80}},
        {D3DFMT_A8B8G8R8, 0xFF0000FF, {0, 0, 255, 255}},
    };
    for (const PackedCase& c : cases)
    {
        const d3d9::FormatInfo* info = FindFormat(c.format);
        ASSERT_NE(info, nullptr) << c.format;
        std::uint8_t source[4] = {};
        // Copying from the start of the integer needs a little-endian host: A8L8 0x80C0 becomes
        // the bytes C0, 80, luminance first and alpha second.
        std::memcpy(source, &c.pixel, info->blockBytes);
        std::uint8_t bgra[4] = {};
        d3d9::DecodeToBgra8(*info, source, info->blockBytes, 1, 1, bgra);
        EXPECT_EQ(0, std::memcmp(bgra, c.bgra, 4)) << "format " << c.format;
        std::uint8_t encoded[4] = {};
        d3d9::EncodeFromBgra8(*info, bgra, 1, 1, encoded, info->blockBytes);
        // Padding bits are compared too, so the X8R8G8B8 and X1R5G5B5 rows have theirs set to
        // match the alpha of 255 they are encoded from.
        EXPECT_EQ(0, std::memcmp(encoded, source, info->blockBytes)) << "format " << c.format;
    }
}

TEST(Formats, SizesOfRowsAndCompressedBlocks)
{
    EXPECT_EQ(d3d9::RowPitch(*FindFormat(D3DFMT_A8R8G8B8), 10), 40u);
    EXPECT_EQ(d3d9::RowPitch(*FindFormat(D3DFMT_R5G6B5), 10), 20u);
    EXPECT_EQ(d3d9::RowPitch(*FindFormat(D3DFMT_DXT1), 4), 8u);
    // Widths round up to whole 4-pixel blocks: 10 pixels need 3 blocks of 16 bytes. By the same
    // rule a 1x1 DXT1 surface still takes one 8-byte block.
    EXPECT_EQ(d3d9::RowPitch(*FindFormat(D3DFMT_DXT5), 10), 48u);
    EXPECT_EQ(d3d9::SurfaceBytes(*FindFormat(D3DFMT_DXT1), 1, 1), 8u);
    EXPECT_EQ(d3d9::SurfaceBytes(*FindFormat(D3DFMT_DXT3), 16, 8), 128u);
    // A format without a table entry yields null, so callers must check before dereferencing.
    EXPECT_EQ(FindFormat(D3DFMT_P8), nullptr);
    EXPECT_EQ(FindFormat(D3DFMT_D24S8)->stencilBits, 8u);
    EXPECT_EQ(FindFormat(D3DFMT_D16)->stencilBits, 0u);
}

TEST(Formats, FloatFormatsKeepTheirChannels)
{
    // These values fit a half float exactly, so the 16-bit formats can be compared like the 32-bit
    // ones.
    const float in[4] = {0.5f, -2.0f, 1024.0f, 0.125f};
    for (D3DFORMAT format : {D3DFMT_R16F, D3DFMT_G16R16F, D3DFMT_A16B16G16R16F, D3DFMT_R32F, D3DFMT_G32R32F})
    {
        const d3d9::FormatInfo* info = FindFormat(format);
        std::uint8_t bytes[16] = {};
        d3d9::EncodeFromFloat(*info, in, 1, 1, bytes, info->blockBytes);
        float out[4];
        d3d9::DecodeToFloat(*info, bytes, info->blockBytes, 1, 1, out);
        // Relies on the 32-bit float formats having higher enum values than the 16-bit ones. Eight
        // bytes mean 4 channels for A16B16G16R16F but 2 for G32R32F.
        const int channels = static_cast<int>(info->blockBytes / (format >= D3DFMT_R32F ? 4 : 2));
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_FLOAT_EQ(out[i], i < channels ? in[i] : 1.0f) << "format " << format << " channel " << i;
        }
    }
    EXPECT_EQ(d3d9::FloatToHalf(1.0f), 0x3C00);
    // 65504 is the largest finite half. Larger input becomes infinity (0x7C00), and 0x0001 is the
    // smallest subnormal, 2^-24.
    EXPECT_EQ(d3d9::FloatToHalf(65504.0f), 0x7BFF);
    EXPECT_EQ(d3d9::FloatToHalf(1e6f), 0x7C00);
    EXPECT_FLOAT_EQ(d3d9::HalfToFloat(0x0001), 5.9604645e-8f);
}

TEST(VertexLayouts, FvfCodesGiveDirect3DOffsetsAndStrides)
{
    EXPECT_EQ(d3d9::FvfStride(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1), 36u);
    EXPECT_EQ(d3d9::FvfStride(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1), 28u);
    // Position 12, three weights 12, normal 12, then texture coordinates of 8 and 12 bytes: 56.
    EXPECT_EQ(d3d9::FvfStride(D3DFVF_XYZB3 | D3DFVF_NORMAL | D3DFVF_TEX2 | D3DFVF_TEXCOORDSIZE3(1)), 56u);
    EXPECT_EQ(d3d9::FvfStride(D3DFVF_XYZB4 | D3DFVF_LASTBETA_UBYTE4 | D3DFVF_NORMAL), 40u);
    EXPECT_EQ(d3d9::FvfStride(D3DFVF_XYZ | D3DFVF_SPECULAR | D3DFVF_TEX1 | D3DFVF_TEXCOORDSIZE1(0)), 20u);
}

TEST(ShaderPrograms, TokenStreamsAreMeasuredToTheirEnd)
{
    // vs_3_0: a comment of two tokens, one instruction with two parameter tokens, the end token.
    const DWORD program[] = {0xFFFE0300, 0x0002FFFE, 0x11111111, 0x22222222,
                             0x02000001, 0x800F0000, 0x90E40000, 0x0000FFFF};
    // Version 1, comment 1 + 2, instruction 1 + 2, end 1: 8 tokens.
    EXPECT_EQ(d3d9::ShaderTokenCount(program), 8u);
    const DWORD notAShader[] = {0x12345678, 0x0000FFFF};
    EXPECT_EQ(d3d9::ShaderTokenCount(notAShader), 0u);
    EXPECT_EQ(d3d9::ShaderTokenCount(nullptr), 0u);
}
} // namespace
} // namespace d3d9test
