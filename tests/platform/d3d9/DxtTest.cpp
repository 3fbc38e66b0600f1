// DXT decoding against DDS files ImageMagick makes at test time, and DXT textures drawn.
#include "DeviceFixture.h"

#include "platform/d3dx9/Dxt.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace d3d9test
{
namespace
{
constexpr const char* kConvert = "/usr/bin/convert";

struct DdsImage
{
    UINT width = 0;
    UINT height = 0;
    // Kept as the raw code from the header; for DXT formats it equals the D3DFORMAT value, so it
    // can be compared and cast directly.
    DWORD fourCC = 0;
    std::vector<std::uint8_t> blocks;    // level 0
    std::vector<std::uint8_t> reference; // R, G, B, A as ImageMagick decodes the file
};

// A file that cannot be opened gives an empty vector, which the size checks in Make and
// ExpectMatches turn into a failure.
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
        // mkdtemp overwrites the X characters in place, so the pattern must be a writable array.
        char pattern[] = "/tmp/d3d9-dxt-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_folder = pattern;
    }
    void TearDown() override
    {
        // TearDown also runs after a skipped or failed SetUp, when no folder was made and the name
        // is still empty.
        if (!m_folder.empty())
        {
            std::system(("rm -rf '" + m_folder + "'").c_str());
        }
    }

    // Makes a 16x16 DDS of the given compression and reads back both its blocks and its pixels.
    DdsImage Make(const std::string& compression, const std::string& source)
    {
        // One convert run compresses the source to DDS, a second decodes that same file to raw
        // RGBA, so blocks and reference come from the same data.
        DdsImage image;
        const std::string dds = m_folder + "/image.dds";
        const std::string raw = m_folder + "/image.rgba";
        const std::string make = std::string(kConvert) + " " + source + " -define dds:compression=" + compression +
                                 " -define dds:mipmaps=0 '" + dds + "' 2>/dev/null";
        EXPECT_EQ(std::system(make.c_str()), 0) << make;
        const std::string decode = std::string(kConvert) + " '" + dds + "' -depth 8 rgba:'" + raw + "' 2>/dev/null";
        EXPECT_EQ(std::system(decode.c_str()), 0) << decode;
        const std::vector<std::uint8_t> file = ReadFile(dds);
        // The pixel data starts after 128 bytes: the 4-byte magic and a 124-byte header. The
        // fields below are read at their fixed offsets in the file.
        if (file.size() < 128 || std::memcmp(file.data(), "DDS ", 4) != 0)
        {
            ADD_FAILURE() << "not a DDS file";
            return image;
        }
        std::memcpy(&image.height, &file[12], 4);
        std::memcpy(&image.width, &file[16], 4);
        std::memcpy(&image.fourCC, &file[84], 4);
        // A 4x4 block takes 8 bytes in DXT1 and 16 in the other DXT formats. Sizes round up to
        // whole blocks: 16x16 is 4 * 4 blocks, 128 bytes as DXT1 or 256 as DXT5.
        const std::size_t blockBytes = image.fourCC == D3DFMT_DXT1 ? 8 : 16;
        const std::size_t size = ((image.width + 3) / 4) * ((image.height + 3) / 4) * blockBytes;
        image.blocks.assign(file.begin() + 128, file.begin() + 128 + static_cast<std::ptrdiff_t>(size));
        image.reference = ReadFile(raw);
        return image;
    }

    std::string m_folder;
};

// Decodes the blocks and compares the worst difference of any channel with the tolerance. The size
// assertion comes first because the loop indexes both buffers together.
void ExpectMatches(const DdsImage& image, int tolerance)
{
    ASSERT_EQ(image.reference.size(), static_cast<std::size_t>(image.width) * image.height * 4);
    std::vector<std::uint8_t> bgra(image.reference.size());
    // The pitch counts bytes per row of blocks, not per row of pixels: 32 for a DXT1 image 16
    // wide.
    const unsigned pitch = ((image.width + 3) / 4) * (image.fourCC == D3DFMT_DXT1 ? 8 : 16);
    d3dx9::DecodeDxt(static_cast<D3DFORMAT>(image.fourCC), image.blocks.data(), pitch, image.width, image.height, bgra.data());
    int worst = 0;
    for (std::size_t i = 0; i < bgra.size(); i += 4)
    {
        // The decoder writes B, G, R, A and the reference holds R, G, B, A, so red and blue are
        // compared crosswise.
        worst =
            std::max({worst, std::abs(bgra[i + 2] - image.reference[i]), std::abs(bgra[i + 1] - image.reference[i + 1]),
                      std::abs(bgra[i] - image.reference[i + 2]), std::abs(bgra[i + 3] - image.reference[i + 3])});
    }
    EXPECT_LE(worst, tolerance);
}

TEST_F(DxtTest, Dxt1MatchesImageMagick)
{
    // The fixed seed keeps the plasma image the same from run to run.
    const DdsImage image = Make("dxt1", "-size 16x16 -seed 11 plasma:red-blue");
    EXPECT_EQ(image.fourCC, D3DFMT_DXT1);
    ExpectMatches(image, 1);
}

TEST_F(DxtTest, Dxt5AlphaMatchesImageMagick)
{
    // The gradient is copied into the alpha channel, so the alpha blocks have a range of values to
    // encode rather than one constant.
    const DdsImage image =
        Make("dxt5", "-size 16x16 -seed 5 plasma:green-yellow \\( -size 16x16 gradient:white-black \\) -alpha off "
                     "-compose CopyOpacity -composite");
    EXPECT_EQ(image.fourCC, D3DFMT_DXT5);
    ExpectMatches(image, 1);
}

class DxtDrawTest : public DeviceTest
{
};

TEST_F(DxtDrawTest, CompressedTextureDrawsItsDecodedPixels)
{
    // One DXT1 block: colour 0 pure red, colour 1 pure blue, indices 0 on the top row, 1 below.
    const std::uint8_t block[8] = {0x00, 0xF8, 0x1F, 0x00, 0x00, 0x55, 0x55, 0x55};
    // The colours are little-endian 5:6:5 words, 0xF800 and 0x001F; each 0x55 byte is four 2-bit
    // indices of 1.
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(m_device->CreateTexture(4, 4, 1, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    // A 4-wide DXT1 level has one block per row, hence 8 bytes.
    EXPECT_EQ(locked.Pitch, 8);
    std::memcpy(locked.pBits, block, sizeof(block));
    texture->UnlockRect(0);
    m_device->SetTexture(0, texture);
    m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    m_device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    m_device->BeginScene();
    DrawQuad(0, 0, kSize, kSize, 0xFFFFFFFF);
    m_device->EndScene();
    EXPECT_TRUE(Near(Pixel(30, 4), {255, 0, 0, 255}, 0));
    EXPECT_TRUE(Near(Pixel(30, 40), {0, 0, 255, 255}, 0));
    m_device->SetTexture(0, nullptr);
    texture->Release();
}
} // namespace
} // namespace d3d9test
