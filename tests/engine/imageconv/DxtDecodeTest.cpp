// DXT1, DXT3 and DXT5 decoding: hand-made blocks for each rule, and files written by ImageMagick
// compared pixel for pixel with ImageMagick's own decoding of them.
#include "ImageConvTestSupport.h"

#include "engine/main/images/DxtDecoder.h"
#include "engine/main/images/NiDDSReader.h"
#include "engine/main/textures/NiDevImageConverter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>

namespace
{
using PF = PixelFormat;
using Bytes = std::vector<std::uint8_t>;

Bytes ColourBlock(std::uint16_t c0, std::uint16_t c1, std::uint32_t indices)
{
    return {static_cast<std::uint8_t>(c0),
            static_cast<std::uint8_t>(c0 >> 8),
            static_cast<std::uint8_t>(c1),
            static_cast<std::uint8_t>(c1 >> 8),
            static_cast<std::uint8_t>(indices),
            static_cast<std::uint8_t>(indices >> 8),
            static_cast<std::uint8_t>(indices >> 16),
            static_cast<std::uint8_t>(indices >> 24)};
}

Bytes Concat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes Pixel(const Bytes& decoded, int i)
{
    return Bytes(decoded.begin() + 4 * i, decoded.begin() + 4 * i + 4);
}
} // namespace

TEST(DxtDecoder, BlockRules)
{
    const DxtDecoder decoder;
    Bytes out(64);
    // Colour 2 of a four-colour block: red (2 * 248 + 0) / 3, blue (0 + 248) / 3, rounded down.
    decoder.DecodeBlock(PF::PF_DXT1, ColourBlock(0xF800, 0x001F, 0xAAAAAAAA).data(), out.data());
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ(Pixel(out, i), (Bytes{165, 0, 82, 255})) << i;
    }
    // Equal endpoints select the three-colour form: colour 3 is transparent black.
    decoder.DecodeBlock(PF::PF_DXT1, ColourBlock(0x1234, 0x1234, 0xFFFFFFFF).data(), out.data());
    EXPECT_EQ(Pixel(out, 7), (Bytes{0, 0, 0, 0}));
    // Three-colour form, colour 2 the mean; endpoints widen by shifting alone (31 -> 248).
    decoder.DecodeBlock(PF::PF_DXT1, ColourBlock(0x001F, 0xFFFF, 0x00000024).data(), out.data());
    EXPECT_EQ(Pixel(out, 0), (Bytes{0, 0, 248, 255}));
    EXPECT_EQ(Pixel(out, 1), (Bytes{248, 252, 248, 255}));
    EXPECT_EQ(Pixel(out, 2), (Bytes{124, 126, 248, 255}));
    // Four-colour form, colour 3; indices run row by row from the lowest bits.
    decoder.DecodeBlock(PF::PF_DXT1, ColourBlock(0xFFFF, 0x0000, 0xC0000000).data(), out.data());
    EXPECT_EQ(Pixel(out, 15), (Bytes{82, 84, 82, 255}));
    EXPECT_EQ(Pixel(out, 14), (Bytes{248, 252, 248, 255}));

    // DXT3: sixteen 4-bit alphas, low nibble first, times 17; the colour block is always
    // four-colour, even with equal endpoints.
    Bytes dxt3 = Concat({0x21, 0xF0, 0, 0, 0, 0, 0, 0}, ColourBlock(0x1234, 0x1234, 0xFFFFFFFF));
    decoder.DecodeBlock(PF::PF_DXT3, dxt3.data(), out.data());
    EXPECT_EQ(out[3], 17);
    EXPECT_EQ(out[7], 34);
    EXPECT_EQ(out[11], 0);
    EXPECT_EQ(out[15], 255);
    EXPECT_EQ(Pixel(out, 5)[0], (0x1234 >> 11) << 3) << "colour 3 of equal endpoints is no longer black";

    // DXT5 with a0 > a1: six interpolated values; indices are 3-bit, little-endian.
    // Pixel 0 index 2 -> (60 + 6 * 200) / 7 = 180; pixel 1 index 7 -> (6 * 60 + 200) / 7 = 80.
    Bytes dxt5 = Concat({200, 60, 0x3A, 0, 0, 0, 0, 0}, ColourBlock(0, 0, 0));
    decoder.DecodeBlock(PF::PF_DXT5, dxt5.data(), out.data());
    EXPECT_EQ(out[3], 180);
    EXPECT_EQ(out[7], 80);
    EXPECT_EQ(out[11], 200);
    // a0 <= a1: four interpolated values, then 0 and 255.
    // Pixel 0 index 6 -> 0, pixel 1 index 7 -> 255, pixel 2 index 2 -> (200 + 4 * 60) / 5 = 88.
    Bytes dxt5b = Concat({60, 200, 0xBE, 0x00, 0, 0, 0, 0}, ColourBlock(0, 0, 0));
    decoder.DecodeBlock(PF::PF_DXT5, dxt5b.data(), out.data());
    EXPECT_EQ(out[3], 0);
    EXPECT_EQ(out[7], 255);
    EXPECT_EQ(out[11], 88);

    const std::uint8_t* table = decoder.GetAlphaTable();
    EXPECT_EQ(table[2 * 0x5A], 0xA * 17);
    EXPECT_EQ(table[2 * 0x5A + 1], 5 * 17);
}

TEST(DxtDecoder, EdgeBlocksAndShortData)
{
    const DxtDecoder decoder;
    // 5 x 3 pixels take 2 x 1 blocks; only the visible part of each is written.
    const Bytes blocks = Concat(ColourBlock(0xF800, 0xF800, 0), ColourBlock(0x001F, 0x001F, 0));
    Bytes rgba(5 * 3 * 4 + 4, 0xEE);
    ASSERT_TRUE(decoder.DecodeLevel(PF::PF_DXT1, blocks.data(), blocks.size(), 5, 3, rgba.data()));
    for (int y = 0; y < 3; ++y)
    {
        for (int x = 0; x < 5; ++x)
        {
            const Bytes expected = x < 4 ? Bytes{248, 0, 0, 255} : Bytes{0, 0, 248, 255};
            EXPECT_EQ(Pixel(rgba, y * 5 + x), expected) << x << "," << y;
        }
    }
    EXPECT_EQ(rgba[60], 0xEE) << "nothing is written past the level";
    EXPECT_FALSE(decoder.DecodeLevel(PF::PF_DXT1, blocks.data(), blocks.size() - 1, 5, 3, rgba.data()));
    EXPECT_FALSE(decoder.DecodeLevel(PF::PF_DXT5, blocks.data(), blocks.size(), 5, 3, rgba.data()));
    EXPECT_FALSE(decoder.DecodeLevel(PF::PF_RGBA, blocks.data(), blocks.size(), 1, 1, rgba.data()));

    // Through the converter every level is decoded.
    NiDevImageConverterPtr converter = new NiDevImageConverter;
    NiPixelDataPtr dxt = new NiPixelData(8, 4, PF::STD_DXT1, 0);
    ASSERT_EQ(dxt->GetNumMipmapLevels(), 4u);
    NiPixelDataPtr decoded = converter->ConvertPixelData(*dxt, PF::STD_RGB24, nullptr, false);
    ASSERT_TRUE(decoded) << converter->GetLastError();
    EXPECT_EQ(decoded->GetNumMipmapLevels(), 4u);
    EXPECT_EQ(decoded->GetWidth(3), 1u);
}

class DxtFixtureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!HaveConvertTool())
        {
            GTEST_SKIP() << "ImageMagick's convert is not installed";
        }
    }
};

// The tool widens endpoints by bit replication where the engine shifts, so colours are kept
// dark enough (5-bit values below 4, 6-bit below 16) that both widenings agree; the test checks
// that the tool's blocks stay in that range. Alpha is unrestricted.
TEST_F(DxtFixtureTest, ToolWrittenFilesDecodePixelExact)
{
    ScratchFolder folder("dxt");
    struct Fixture
    {
        const char* name;
        std::uint32_t width, height;
        const char* options;
    };
    const Fixture fixtures[] = {
        {"a1.dds", 16, 8, "-alpha off -define dds:compression=dxt1 -define dds:mipmaps=0"},
        {"b1.dds", 6, 5, "-alpha off -define dds:compression=dxt1 -define dds:mipmaps=0"},
        {"a5.dds", 16, 8, "-define dds:compression=dxt5 -define dds:mipmaps=0"},
        {"b5.dds", 6, 5, "-define dds:compression=dxt5 -define dds:mipmaps=0"},
        {"c5.dds", 16, 16, "-define dds:compression=dxt5"},
    };
    std::mt19937 random(7);
    std::string script;
    for (const Fixture& f : fixtures)
    {
        Bytes source;
        for (std::uint32_t i = 0; i < f.width * f.height; ++i)
        {
            source.push_back(static_cast<std::uint8_t>(random() % 25));
            source.push_back(static_cast<std::uint8_t>(random() % 61));
            source.push_back(static_cast<std::uint8_t>(random() % 25));
            source.push_back(static_cast<std::uint8_t>(random() % 256));
        }
        const std::string pam = folder.Path(std::string(f.name) + ".pam");
        WritePam(pam, f.width, f.height, source);
        const std::string dds = folder.Path(f.name);
        script += "/usr/bin/convert '" + pam + "' " + f.options + " '" + dds + "' && /usr/bin/convert '" + dds +
                  "[0]' -depth 8 'rgba:" + dds + ".raw' &\n";
    }
    script += "wait\n";
    const std::string scriptPath = folder.Path("make.sh");
    std::ofstream(scriptPath) << script;
    ASSERT_EQ(std::system(("sh '" + scriptPath + "' 2>/dev/null").c_str()), 0);

    NiDevImageConverterPtr converter = new NiDevImageConverter;
    for (const Fixture& f : fixtures)
    {
        NiPixelDataPtr blocks = converter->LoadImageFile(folder.Path(f.name).c_str(), nullptr);
        ASSERT_TRUE(blocks) << f.name << ": " << converter->GetLastError();
        ASSERT_TRUE(blocks->GetPixelFormat().IsCompressed()) << f.name;
        const std::uint32_t blockSize = blocks->GetPixelFormat() == PF::STD_DXT1 ? 8 : 16;
        for (std::uint32_t at = blockSize - 8; at < blocks->GetSizeInBytes(0); at += blockSize)
        {
            for (int e = 0; e < 2; ++e)
            {
                const std::uint32_t c = blocks->GetPixels(0)[at + 2 * e] | (blocks->GetPixels(0)[at + 2 * e + 1] << 8);
                ASSERT_TRUE((c >> 11) < 4 && ((c >> 5) & 63) < 16 && (c & 31) < 4)
                    << f.name << ": the tool chose an endpoint outside the range where decoders agree";
            }
        }
        NiPixelDataPtr decoded = converter->ConvertPixelData(*blocks, PF::STD_RGBA32, nullptr, false);
        ASSERT_TRUE(decoded) << f.name << ": " << converter->GetLastError();
        EXPECT_EQ(decoded->GetNumMipmapLevels(), blocks->GetNumMipmapLevels()) << f.name;
        const Bytes expected = folder.Read(std::string(f.name) + ".raw");
        ASSERT_EQ(expected.size(), static_cast<std::size_t>(f.width) * f.height * 4) << f.name;
        const Bytes got = LevelBytes(*decoded, 0);
        int mismatches = 0;
        for (std::size_t i = 0; i < expected.size() && mismatches < 5; ++i)
        {
            if (got[i] != expected[i])
            {
                ++mismatches;
                ADD_FAILURE() << f.name << " pixel " << i / 4 << " byte " << i % 4 << ": " << int(got[i])
                              << " != " << int(expected[i]);
            }
        }
    }
}
