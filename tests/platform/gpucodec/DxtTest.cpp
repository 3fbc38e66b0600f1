// DXT decoding against DDS files ImageMagick makes at test time.
#include "platform/gpucodec/Dxt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace gpucodec
{
namespace
{
constexpr const char* kConvert = "/usr/bin/convert";

// One file seen twice: the compressed blocks go to our decoder, and the pixels are the answer
// expected from it.
struct DdsImage
{
    UINT width = 0;
    UINT height = 0;
    DWORD fourCC = 0;
    std::vector<std::uint8_t> blocks;    // level 0
    std::vector<std::uint8_t> reference; // R, G, B, A as ImageMagick decodes the file
};

// A file that cannot be opened gives an empty vector, which the callers' size checks then report.
std::vector<std::uint8_t> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class DxtTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (access(kConvert, X_OK) != 0)
        {
            GTEST_SKIP() << "ImageMagick's convert is not installed";
        }
        // mkdtemp overwrites the X characters in place, so this has to be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/gpucodec-dxt-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_folder = pattern;
    }
    void TearDown() override
    {
        // The folder name is empty when SetUp skipped or failed, and then there is nothing to
        // delete.
        if (!m_folder.empty())
        {
            std::system(("rm -rf '" + m_folder + "'").c_str());
        }
    }

    // Makes a 16x16 DDS of the given compression and reads back both its blocks and its pixels.
    DdsImage Make(const std::string& compression, const std::string& source)
    {
        DdsImage image;
        const std::string dds = m_folder + "/image.dds";
        const std::string raw = m_folder + "/image.rgba";
        const std::string make = std::string(kConvert) + " " + source + " -define dds:compression=" + compression +
                                 " -define dds:mipmaps=0 '" + dds + "' 2>/dev/null";
        EXPECT_EQ(std::system(make.c_str()), 0) << make;
        const std::string decode = std::string(kConvert) + " '" + dds + "' -depth 8 rgba:'" + raw + "' 2>/dev/null";
        EXPECT_EQ(std::system(decode.c_str()), 0) << decode;
        const std::vector<std::uint8_t> file = ReadFile(dds);
        // A DDS file starts with a 4-byte magic and a 124-byte header, so the blocks begin at byte
        // 128.
        if (file.size() < 128 || std::memcmp(file.data(), "DDS ", 4) != 0)
        {
            ADD_FAILURE() << "not a DDS file";
            return image;
        }
        // Offsets count from the magic: height at 12, width at 16 and the pixel format's
        // four-character code at 84. memcpy avoids unaligned reads and takes the little-endian
        // fields as they are, so the host must be little-endian.
        std::memcpy(&image.height, &file[12], 4);
        std::memcpy(&image.width, &file[16], 4);
        std::memcpy(&image.fourCC, &file[84], 4);
        const std::size_t blockBytes = image.fourCC == kDxt1 ? 8 : 16;
        // Sizes round up to whole 4x4 blocks. A 16x16 image has 4 * 4 = 16 blocks: 128 bytes as
        // DXT1, 256 as DXT5.
        const std::size_t size = ((image.width + 3) / 4) * ((image.height + 3) / 4) * blockBytes;
        image.blocks.assign(file.begin() + 128, file.begin() + 128 + static_cast<std::ptrdiff_t>(size));
        image.reference = ReadFile(raw);
        return image;
    }

    std::string m_folder;
};

// Decodes the blocks and holds the worst difference of any single channel against the tolerance,
// so one bad pixel cannot hide in an average.
void ExpectMatches(const DdsImage& image, int tolerance)
{
    ASSERT_EQ(image.reference.size(), static_cast<std::size_t>(image.width) * image.height * 4);
    std::vector<std::uint8_t> bgra(image.reference.size());
    // The pitch is the bytes in one row of blocks, not of pixels: 4 * 8 = 32 for DXT1 at width 16.
    const unsigned pitch = ((image.width + 3) / 4) * (image.fourCC == kDxt1 ? 8 : 16);
    DecodeDxt(image.fourCC, image.blocks.data(), pitch, image.width, image.height, bgra.data());
    int worst = 0;
    for (std::size_t i = 0; i < bgra.size(); i += 4)
    {
        // The decoder writes B, G, R, A and the reference is R, G, B, A, so channels 0 and 2 are
        // compared crosswise.
        worst =
            std::max({worst, std::abs(bgra[i + 2] - image.reference[i]), std::abs(bgra[i + 1] - image.reference[i + 1]),
                      std::abs(bgra[i] - image.reference[i + 2]), std::abs(bgra[i + 3] - image.reference[i + 3])});
    }
    EXPECT_LE(worst, tolerance);
}

TEST_F(DxtTest, Dxt1MatchesImageMagick)
{
    const DdsImage image = Make("dxt1", "-size 16x16 -seed 11 plasma:red-blue");
    EXPECT_EQ(image.fourCC, kDxt1);
    // A tolerance of 1 leaves room for decoders that round interpolated colours differently.
    ExpectMatches(image, 1);
}

TEST_F(DxtTest, Dxt5AlphaMatchesImageMagick)
{
    // The second, grey gradient is copied into the alpha channel, so the alpha blocks hold varying
    // values and not one constant.
    const DdsImage image =
        Make("dxt5", "-size 16x16 -seed 5 plasma:green-yellow \\( -size 16x16 gradient:white-black \\) -alpha off "
                     "-compose CopyOpacity -composite");
    EXPECT_EQ(image.fourCC, kDxt5);
    ExpectMatches(image, 1);
}

// B, G, R, A of a w x h gradient; the alpha falls from left to right unless the image is opaque.
std::vector<std::uint8_t> Gradient(UINT w, UINT h, bool alpha)
{
    std::vector<std::uint8_t> bgra(static_cast<std::size_t>(w) * h * 4);
    for (UINT y = 0; y < h; ++y)
    {
        for (UINT x = 0; x < w; ++x)
        {
            std::uint8_t* p = &bgra[(y * w + x) * 4];
            // The max keeps a one-pixel-wide image from dividing by zero; the next line does the
            // same for the height.
            p[0] = static_cast<std::uint8_t>(x * 255 / std::max(1u, w - 1));
            p[1] = static_cast<std::uint8_t>(y * 255 / std::max(1u, h - 1));
            // Wraps past 255: at x + y = 32 the product is 256 and red drops back to 0, which
            // gives some blocks a hard edge.
            p[2] = static_cast<std::uint8_t>((x + y) * 8);
            // At the width of 32 used below the alpha ends at 255 - 31 * 7 = 38, so it does not
            // wrap.
            p[3] = alpha ? static_cast<std::uint8_t>(255 - x * 7) : 255;
        }
    }
    return bgra;
}

TEST(DxtImageFiles, DxtEncodeDecodeStaysClose)
{
    for (DWORD format : {kDxt1, kDxt3, kDxt5})
    {
        // DXT1 alpha is one bit: its source is opaque so colours are compared everywhere.
        const std::vector<std::uint8_t> source = Gradient(32, 20, format != kDxt1);
        const UINT pitch = ((32 + 3) / 4) * DxtBlockBytes(format);
        // Twenty pixel rows make five rows of blocks. The pitch is 8 blocks * 8 bytes = 64 for
        // DXT1.
        std::vector<std::uint8_t> blocks(pitch * 5);
        EncodeDxt(format, source.data(), 32, 20, blocks.data(), pitch);
        std::vector<std::uint8_t> decoded(source.size());
        DecodeDxt(format, blocks.data(), pitch, 32, 20, decoded.data());
        double colourError = 0;
        int worstAlpha = 0;
        for (std::size_t i = 0; i < decoded.size(); i += 4)
        {
            for (int c = 0; c < 3; ++c)
            {
                colourError += std::abs(decoded[i + c] - source[i + c]);
            }
            if (format != kDxt1)
            {
                worstAlpha = std::max(worstAlpha, std::abs(decoded[i + 3] - source[i + 3]));
            }
        }
        // Colour is judged by its mean error over 32 * 20 * 3 = 1920 values, because lossy blocks
        // may miss single pixels by more. Alpha has its own, stricter limit on the worst pixel.
        EXPECT_LT(colourError / (32 * 20 * 3), 10.0) << format;
        EXPECT_LE(worstAlpha, 9) << format;
    }
    // DXT1 keeps punch-through transparency.
    std::vector<std::uint8_t> holes = Gradient(4, 4, false);
    // Makes only the first pixel transparent. After the round trip its alpha, byte 3, must be 0,
    // while byte 7 shows that its neighbour stayed opaque.
    holes[3] = 0;
    std::uint8_t block[8];
    EncodeDxt(kDxt1, holes.data(), 4, 4, block, 8);
    std::vector<std::uint8_t> decoded(64);
    DecodeDxt(kDxt1, block, 8, 4, 4, decoded.data());
    EXPECT_EQ(decoded[3], 0);
    EXPECT_EQ(decoded[7], 255);
}
} // namespace
} // namespace gpucodec
