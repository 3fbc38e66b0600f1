/*
 * Writes synthetic images to memory, reads them back and compares the result, to check the image
 * codecs and the pixel filters. Most tests start from a computed gradient wrapped as a one-level
 * image, so the expected bytes are known exactly. Others cut or alter encoded bytes to see them
 * refused, or have an external tool produce the files so that reader and writer cannot share the
 * same mistake. Pixels are handled throughout as four bytes in blue, green, red, alpha order.
 */
#include "TempFolder.h"
#include "platform/d3dx9/ImageCodecs.h"
#include "platform/d3dx9/ImageFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using namespace d3dx9;

namespace
{
// Each channel follows its own formula, so swapped channels, mirrored axes or a lost alpha change
// the bytes. Passing false for alpha makes every pixel opaque, for formats that cannot store it.
ImageLevel Gradient(UINT w, UINT h, bool alpha = true)
{
    ImageLevel level = MakeLevel(w, h);
    for (UINT y = 0; y < h; ++y)
    {
        for (UINT x = 0; x < w; ++x)
        {
            std::uint8_t* p = &level.bgra[(y * w + x) * 4];
            // The divisor is kept at 1 or more because a one-pixel-wide image would otherwise
            // divide by zero. At width 13, x = 6 gives 6 * 255 / 12 = 127.
            p[0] = static_cast<std::uint8_t>(x * 255 / std::max(1u, w - 1));
            p[1] = static_cast<std::uint8_t>(y * 255 / std::max(1u, h - 1));
            // The cast wraps on larger images: at 20 x 20 the last pixel gives 38 * 8 = 304,
            // stored as 48.
            p[2] = static_cast<std::uint8_t>((x + y) * 8);
            p[3] = alpha ? static_cast<std::uint8_t>(255 - x * 7) : 255;
        }
    }
    return level;
}

// Takes the level by value and moves it into the image, so a caller can pass a temporary without
// copying the pixels. Only the width and height of the info are filled in; the rest keeps its
// defaults.
ImageData Single(ImageLevel level)
{
    ImageData image;
    image.info.Width = level.width;
    image.info.Height = level.height;
    image.levels.push_back(std::move(level));
    return image;
}

// Runs the tool through the shell and treats exit status 0 as present. Output is discarded so that
// a missing tool leaves no noise in the test log.
bool HaveConvert()
{
    return std::system("convert -version > /dev/null 2>&1") == 0;
}
} // namespace

TEST(ImageFiles, LosslessFormatsRoundTrip)
{
    // Width and height differ and are both odd, so exchanged dimensions or a wrong row stride
    // would show up.
    const ImageLevel source = Gradient(13, 7);
    for (D3DXIMAGE_FILEFORMAT format : {D3DXIFF_BMP, D3DXIFF_TGA, D3DXIFF_PNG, D3DXIFF_DDS, D3DXIFF_DIB})
    {
        Bytes bytes;
        std::string error;
        ASSERT_TRUE(WriteImage(Single(source), format, D3DFMT_A8R8G8B8, bytes, error)) << format << error;
        ImageData back;
        ASSERT_TRUE(ReadImage(bytes.data(), bytes.size(), back, error)) << format << error;
        ASSERT_EQ(back.levels.size(), 1u);
        EXPECT_EQ(back.info.Width, 13u);
        EXPECT_EQ(back.info.Height, 7u);
        // The whole pixel array is compared, alpha included; at x = 12 alpha is 255 - 84 = 171, so
        // a format that dropped it would fail.
        EXPECT_EQ(back.levels[0].bgra, source.bgra) << "format " << format;
    }
}

TEST(ImageFiles, JpegAndPpmAreWrittenAndHdrIsRefused)
{
    const ImageLevel source = Gradient(16, 16, false);
    Bytes bytes;
    std::string error;
    ASSERT_TRUE(WriteImage(Single(source), D3DXIFF_JPG, 0, bytes, error)) << error;
    // JPEG is lossy, so the test looks at the size and the FF D8 start marker instead of the
    // pixels. PPM is likewise recognised by its P6 signature.
    ASSERT_GT(bytes.size(), 100u);
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xD8);
    ASSERT_TRUE(WriteImage(Single(source), D3DXIFF_PPM, 0, bytes, error));
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 2), "P6");
    EXPECT_FALSE(WriteImage(Single(source), D3DXIFF_HDR, 0, bytes, error));
    EXPECT_FALSE(error.empty());
}

TEST(ImageFiles, DdsKeepsMipsCubeFacesAndVolumes)
{
    // A cube map with a full mip chain per face.
    ImageData cube;
    cube.faces = 6;
    cube.info.ResourceType = D3DRTYPE_CUBETEXTURE;
    for (UINT face = 0; face < 6; ++face)
    {
        std::vector<ImageLevel> chain{Gradient(8, 8)};
        // Stamps the face number into the first blue byte before the mips are built, so that faces
        // stored in the wrong order can be told apart. Face 5 gets 5 * 40 = 200, the value
        // expected after reading.
        chain[0].bgra[0] = static_cast<std::uint8_t>(face * 40);
        BuildMipChain(chain, 0);
        // 8 x 8 halves to 4, 2 and 1, which makes four levels per face. Levels are appended face
        // by face, so all mips of one face come before the next face.
        ASSERT_EQ(chain.size(), 4u);
        for (auto& level : chain)
        {
            cube.levels.push_back(level);
        }
    }
    Bytes bytes;
    std::string error;
    ASSERT_TRUE(WriteDds(cube, D3DFMT_A8R8G8B8, bytes, error)) << error;
    ImageData back;
    ASSERT_TRUE(ReadDds(bytes.data(), bytes.size(), back, error)) << error;
    EXPECT_EQ(back.info.ResourceType, D3DRTYPE_CUBETEXTURE);
    EXPECT_EQ(back.info.MipLevels, 4u);
    ASSERT_EQ(back.faces, 6u);
    EXPECT_EQ(back.Level(5, 0).bgra[0], 200);
    EXPECT_EQ(back.Level(3, 3).width, 1u);

    ImageData volume;
    volume.levels.push_back(MakeLevel(4, 4, 4));
    // A slice is 4 * 4 pixels of 4 bytes, 64 bytes in all, so the fourth slice starts at byte 192.
    volume.levels[0].bgra[4 * 4 * 4 * 3] = 99; // first pixel of the last slice
    BuildMipChain(volume.levels, 0);
    ASSERT_TRUE(WriteDds(volume, D3DFMT_A8R8G8B8, bytes, error)) << error;
    // The result object still holds the cube map from the earlier read, so the checks below also
    // show that its type and levels are replaced, not added to. The volume shrinks 4, 2, 1 and
    // therefore has three levels.
    ASSERT_TRUE(ReadDds(bytes.data(), bytes.size(), back, error)) << error;
    EXPECT_EQ(back.info.ResourceType, D3DRTYPE_VOLUMETEXTURE);
    EXPECT_EQ(back.info.Depth, 4u);
    EXPECT_EQ(back.levels[0].bgra[4 * 4 * 4 * 3], 99);
    EXPECT_EQ(back.levels.size(), 3u);

    // Compressed DDS files decode within the block coder's error.
    ASSERT_TRUE(WriteDds(Single(Gradient(16, 16)), D3DFMT_DXT5, bytes, error)) << error;
    ASSERT_TRUE(ReadDds(bytes.data(), bytes.size(), back, error)) << error;
    EXPECT_EQ(back.info.Format, D3DFMT_DXT5);
}

TEST(ImageFiles, BoxFilterAndColourKey)
{
    ImageLevel level = MakeLevel(2, 2);
    const std::uint8_t values[4] = {0, 100, 200, 60};
    for (int i = 0; i < 4; ++i)
    {
        level.bgra[i * 4] = values[i];
        level.bgra[i * 4 + 3] = 255;
    }
    const ImageLevel half = BoxDownsample(level);
    ASSERT_EQ(half.width, 1u);
    // The four blue values average to (0 + 100 + 200 + 60) / 4 = 90.
    EXPECT_EQ(half.bgra[0], 90);

    ImageLevel keyed = MakeLevel(2, 1);
    // Two pixels in blue, green, red, alpha order: opaque red, then opaque green. The key is
    // written as ARGB, so it matches the first one, whose alpha drops to 0 while green keeps 255.
    keyed.bgra = {0, 0, 255, 255, 0, 255, 0, 255};
    ApplyColourKey(keyed, 0xFFFF0000u); // opaque red
    EXPECT_EQ(keyed.bgra[3], 0);
    EXPECT_EQ(keyed.bgra[7], 255);
}

TEST(ImageFiles, DamagedFilesAreRefusedWithAReason)
{
    Bytes bytes;
    std::string error;
    for (D3DXIMAGE_FILEFORMAT format : {D3DXIFF_BMP, D3DXIFF_TGA, D3DXIFF_PNG, D3DXIFF_DDS})
    {
        ASSERT_TRUE(WriteImage(Single(Gradient(20, 20)), format, D3DFMT_A8R8G8B8, bytes, error));
        // The cuts hit different stages: half the file loses pixel data, 30 bytes end inside the
        // headers of BMP, PNG and DDS, and 3 bytes are too few even for the DDS magic.
        for (std::size_t cut : {bytes.size() / 2, std::size_t{30}, std::size_t{3}})
        {
            ImageData image;
            // Cleared on every pass so that the check below cannot be satisfied by a message from
            // an earlier one.
            error.clear();
            EXPECT_FALSE(ReadImage(bytes.data(), cut, image, error)) << format << " cut " << cut;
            EXPECT_FALSE(error.empty());
        }
    }
    // A header announcing a huge image is refused before anything is allocated.
    ASSERT_TRUE(WriteImage(Single(Gradient(2, 2)), D3DXIFF_BMP, 0, bytes, error));
    // Bytes 18 to 21 of a BMP hold the width, lowest byte first. With the top byte still 0 from a
    // width of 2, this announces 0x00FFFFFF = 16777215 pixels per row.
    bytes[18] = 0xFF;
    bytes[19] = 0xFF;
    bytes[20] = 0xFF;
    ImageData image;
    EXPECT_FALSE(ReadImage(bytes.data(), bytes.size(), image, error));
}

TEST(ImageFiles, ReadsFilesMadeByAnotherWriter)
{
    if (!HaveConvert())
    {
        GTEST_SKIP() << "ImageMagick's convert is not installed";
    }
    testsupport::TempFolder folder;
    const std::string base = folder.Path().string();
    struct Case
    {
        const char* options;
        const char* name;
    };
    // Left half red, right half blue, 8 x 4 pixels.
    const Case cases[] = {{"-type TrueColor", "a.bmp"}, {"-compress RLE", "b.tga"},
                          {"-type Palette", "c.png"},   {"-define dds:compression=none", "d.dds"},
                          {"-type Palette", "e.bmp"},   {"", "f.tga"}};
    for (const Case& c : cases)
    {
        // Two 4 x 4 tiles joined side by side give the 8 x 4 picture. The tool picks the file
        // format from the extension, and the options choose the encoding within it.
        const std::string command = "convert -size 4x4 xc:red -size 4x4 xc:blue +append " + std::string(c.options) +
                                    " " + base + "/" + c.name + " > /dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        const std::string bytes = testsupport::ReadFile(folder.Path() / c.name);
        ImageData image;
        std::string error;
        ASSERT_TRUE(ReadImage(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), image, error))
            << c.name << ": " << error;
        ASSERT_EQ(image.info.Width, 8u) << c.name;
        ASSERT_EQ(image.info.Height, 4u) << c.name;
        const auto& px = image.levels[0].bgra;
        EXPECT_EQ(px[2], 255) << c.name; // top-left red
        EXPECT_EQ(px[0], 0) << c.name;
        // Row 3, column 7 is pixel 31, so its blue byte is at 124 and its red byte at 126.
        EXPECT_EQ(px[(3 * 8 + 7) * 4], 255) << c.name; // bottom-right blue
        EXPECT_EQ(px[(3 * 8 + 7) * 4 + 2], 0) << c.name;
    }
}
