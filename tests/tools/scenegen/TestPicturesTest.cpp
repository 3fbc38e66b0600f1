// The test pictures of every image kind read back through the engine's converter with their
// quarters in place: rows in the right order, channels in the right places, alpha kept.
#include "TempFolder.h"

#include "engine/main/images/NiPNGReader.h"
#include "engine/main/textures/NiDevImageConverter.h"
#include "tools/scenegen/TestPictures.h"

#include <gtest/gtest.h>

namespace
{
struct Pixel
{
    std::uint8_t r, g, b, a;
    bool operator==(const Pixel&) const = default;
};

// Assumes four bytes a texel and rows without padding, so it fits only a picture already converted
// to STD_RGBA32. In a picture 16 wide, (15, 0) starts at byte 60 and (0, 15) at byte 960.
Pixel At(const NiPixelData& pixels, std::uint32_t x, std::uint32_t y)
{
    const std::uint8_t* p = pixels.GetPixels(0) + (y * pixels.GetWidth(0) + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}
} // namespace

TEST(TestPicturesTest, EveryKindReadsBackWithItsQuarters)
{
    const std::vector<GeneratedPicture> pictures = BuildTestPictures();
    ASSERT_EQ(pictures.size(), 4u);
    testsupport::TempFolder folder;
    NiDevImageConverterPtr converter = new NiDevImageConverter;
    converter->AddReader(new NiPNGReader);
    for (const GeneratedPicture& picture : pictures)
    {
        EXPECT_EQ(picture.m_kFolder, "test");
        const std::filesystem::path path =
            folder.Write(picture.m_kFileName, std::string(picture.m_kBytes.begin(), picture.m_kBytes.end()));
        NiPixelDataPtr read = converter->LoadImageFile(path.string().c_str(), nullptr);
        // The next step dereferences the result, so a failed read has to end the test here instead
        // of only being recorded.
        ASSERT_NE(read, nullptr) << picture.m_kFileName;
        // One common format lets At() keep its fixed stride, whatever layout the reader chose for
        // the file.
        NiPixelDataPtr rgba = converter->ConvertPixelData(*read, PixelFormat::STD_RGBA32, nullptr, false);
        ASSERT_NE(rgba, nullptr) << picture.m_kFileName;
        ASSERT_EQ(rgba->GetWidth(0), 16u);
        ASSERT_EQ(rgba->GetHeight(0), 16u);
        // The BMP is expected to come back opaque, so its two right quarters read 255 where the
        // other kinds read 128.
        const bool alpha = picture.m_kFileName != "picture_bmp.bmp";
        const std::uint8_t half = alpha ? 128 : 255;
        EXPECT_EQ(At(*rgba, 0, 0), (Pixel{255, 0, 0, 255})) << picture.m_kFileName;
        EXPECT_EQ(At(*rgba, 15, 0), (Pixel{0, 255, 0, half})) << picture.m_kFileName;
        EXPECT_EQ(At(*rgba, 0, 15), (Pixel{0, 0, 255, 255})) << picture.m_kFileName;
        EXPECT_EQ(At(*rgba, 15, 15), (Pixel{255, 255, 255, half})) << picture.m_kFileName;
    }
}
