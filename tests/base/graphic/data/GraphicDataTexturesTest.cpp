// What the graphic data makes of images: the built-in textures, the engine-wide image converter
// with its second chance in the scene's folder, texture memory and the file stamps.
#include "GraphicDataFixture.h"

#include "base/graphic/data/GraphicDataImageConverter.h"
#include "base/utils/StringConvert.h"
#include "engine/main/images/NiPixelData.h"
#include "engine/main/textures/NiImageConverter.h"

#include <cstdlib>
#include <map>

namespace
{
// Checks GraphicData against real files: ImageMagick and touch are run from the shell to put
// images and fixed modification times below the fixture's temporary folder. Files come first, then
// WriteLabels and Start, and the GraphicData that Start returns is queried for textures, sizes and
// times. Images differ in width so that a loaded picture shows which file it came from. Expected
// times are computed by Stamp on its own, without the code being tested.
class GraphicDataTexturesTest : public GraphicDataFixture
{
protected:
    // ImageMagick's canvas of one colour in the given file (below the temporary folder).
    bool Convert(const std::string& size, const std::string& relative)
    {
        // ImageMagick does not create missing folders, so the fixture first writes an empty file
        // there, which convert then replaces.
        Write(relative, "");
        // The file extension picks the output format; the dds define matters to DDS output alone.
        // The single quotes keep a path with spaces in one argument.
        const std::string command = "/usr/bin/convert -size " + size + " xc:red -define dds:compression=none '" +
                                    (temp.Path() / relative).string() + "' 2>/dev/null";
        // A missing convert program also ends in a non-zero status. Its message is discarded, so
        // callers have to assert on the result.
        return std::system(command.c_str()) == 0;
    }
    bool Touch(const std::string& relative, const std::string& when)
    {
        // touch -d reads the time in the local zone, so the stamps expected from these files hold
        // local hours.
        const std::string command = "touch -d '" + when + "' '" + (temp.Path() / relative).string() + "'";
        return std::system(command.c_str()) == 0;
    }
};

std::int64_t Stamp(std::int64_t yearsSince1900, std::int64_t dayOfYear, std::int64_t hour, std::int64_t minute,
                   std::int64_t second)
{
    // 31536000 is 365 * 86400. Leap days are not added, so day 365 of year 120 and day 0 of year
    // 121 give the same stamp. Year 123 alone makes 3878928000, more than a signed 32-bit number
    // holds, hence the 64-bit type.
    return yearsSince1900 * 31536000 + dayOfYear * 86400 + hour * 3600 + minute * 60 + second;
}
} // namespace

TEST_F(GraphicDataTexturesTest, BuiltInTexturesHoldTheirColourInEveryPixel)
{
    WriteLabels({});
    GraphicData* graphicData = Start(false);
    // The rows stand in the order of the texture indices, the bytes in the red, green, blue, alpha
    // order of STD_RGBA32.
    const std::uint8_t colours[5][4] = {
        {255, 255, 255, 0}, {0, 0, 0, 0}, {255, 255, 255, 255}, {0, 0, 0, 255}, {127, 127, 255, 255}};
    for (std::uint32_t index = 0; index < 5; ++index)
    {
        NiSourceTexturePtr texture = graphicData->GetTexturingProperty(index);
        ASSERT_NE(texture, nullptr) << index;
        NiPixelData* pixels = texture->GetSourcePixelData();
        ASSERT_NE(pixels, nullptr) << index;
        EXPECT_EQ(pixels->GetWidth(0), 2u);
        EXPECT_EQ(pixels->GetHeight(0), 2u);
        EXPECT_EQ(pixels->GetNumMipmapLevels(), 1u);
        EXPECT_EQ(pixels->GetPixelFormat(), PixelFormat::STD_RGBA32);
        EXPECT_EQ(texture->GetPrefs().m_uiMipmap, static_cast<std::uint32_t>(NiTexture::MPREF_NO));
        EXPECT_FALSE(texture->GetStaticPixels()) << "the renderer must copy the written pixels";
        // Two by two pixels of four bytes make 16; byte % 4 picks the channel, so byte 7 is the
        // alpha of the second pixel.
        for (std::uint32_t byte = 0; byte < 16; ++byte)
        {
            EXPECT_EQ(pixels->GetPixels(0)[byte], colours[index][byte % 4]) << "texture " << index << " byte " << byte;
        }
    }
    // One past the last built-in index gives null, not a default texture.
    EXPECT_EQ(graphicData->GetTexturingProperty(5), nullptr);
}

TEST_F(GraphicDataTexturesTest, ImageConverterReadsEveryKindAndRetriesInTheSceneFolder)
{
    // The width tells the files apart: "pic" is 4 wide as dds and 8 wide as png, so a result of 4
    // proves that the dds was taken.
    ASSERT_TRUE(Convert("4x4", "cast1/building/pic.dds"));
    ASSERT_TRUE(Convert("8x8", "cast1/building/pic.png"));
    ASSERT_TRUE(Convert("2x2", "cast1/building/pic2.png"));
    ASSERT_TRUE(Convert("3x3", "cast1/building/pic3.bmp"));
    WriteLabels({});
    GraphicData* graphicData = Start(false);
    GraphicDataImageConverter* converter = graphicData->GetImageConverter();
    ASSERT_NE(converter, nullptr);
    EXPECT_EQ(NiImageConverter::GetImageConverter(), converter) << "installed for the whole engine";

    const std::string folder = ToNarrow(CastPath(1) + L"\\building");
    NiPixelDataPtr png = converter->LoadImageFile((folder + "\\pic2.png").c_str(), nullptr);
    ASSERT_NE(png, nullptr) << "PNG files are read";
    EXPECT_EQ(png->GetWidth(0), 2u);

    // The folder does hold a "pic", but the converter has no search folder before BeginSceneLoad.
    EXPECT_EQ(converter->LoadImageFile("elsewhere\\pic.tga", nullptr), nullptr) << "no scene folder, no retry";
    ASSERT_TRUE(graphicData->BeginSceneLoad(L"building", 0));
    EXPECT_EQ(converter->GetSearchFolder(), folder);
    struct Case
    {
        const char* name;
        std::uint32_t width; // 0: nothing found
    };
    // The retry drops the folder and extension of the name. "elsewhere\pic.tga" finds pic.dds (4),
    // "pic2" exists as png only (2), and "pic3.dds" is not there as dds, so the bmp is used (3).
    for (const Case& c : {Case{"elsewhere\\pic.tga", 4u}, Case{"elsewhere\\pic2.tga", 2u}, Case{"pic3.dds", 3u},
                          Case{"elsewhere\\none.tga", 0u}})
    {
        NiPixelDataPtr pixels = converter->LoadImageFile(c.name, nullptr);
        EXPECT_EQ(pixels ? pixels->GetWidth(0) : 0u, c.width) << c.name << ": \"dds\" first, then the others";
        std::uint32_t width = 0;
        std::uint32_t height = 0;
        PixelFormat format;
        bool mipmapped = false;
        // The header query has to find a file in exactly the cases where the full load does; the
        // values it fills in are not compared.
        EXPECT_EQ(converter->ReadImageFileInfo(c.name, format, mipmapped, width, height), c.width != 0) << c.name;
    }
    graphicData->FinishSceneLoad();
    EXPECT_FALSE(graphicData->IsLoading());
}

TEST_F(GraphicDataTexturesTest, TextureMemoryMeasuresPixelsOrEstimatesTheChain)
{
    ASSERT_TRUE(Convert("4x4", "cast1/building/sign.tga"));
    // Three letters, no image: the entry still has to load, and its texture never gets source
    // pixels in this test.
    Write("cast1/building/board.tga", "tga");
    WriteLabels({});
    GraphicData* graphicData = Start(false);
    ASSERT_TRUE(graphicData->LoadResource(L"sign", L"building"));
    ASSERT_TRUE(graphicData->LoadResource(L"board", L"building"));
    EXPECT_EQ(graphicData->GetLoadedTextureMemory(nullptr), 0u) << "textures without renderer data take nothing";

    NiSourceTexture* sign = graphicData->FindEntry(L"sign", L"building")->texture;
    NiSourceTexture* board = graphicData->FindEntry(L"board", L"building")->texture;
    sign->LoadPixelDataFromFile();
    ASSERT_NE(sign->GetSourcePixelData(), nullptr);
    // With renderer data both textures count. Sign is measured by its loaded pixels, board has
    // nothing but its 64 x 32 size to estimate from.
    sign->SetRendererData(new NiTexture::RendererData(4, 4));
    board->SetRendererData(new NiTexture::RendererData(64, 32));
    // 64 x 32, 32 x 16, 16 x 8, 8 x 4, 4 x 2, 2 x 2 at four bytes a pixel.
    const std::uint32_t boardBytes = (2048 + 512 + 128 + 32 + 8 + 4) * 4;
    std::map<std::wstring, std::uint32_t> sizes;
    // Board's share is 2732 pixels * 4 = 10928 bytes. Its last level is 2 x 2 and not 2 x 1, as no
    // side goes below two.
    EXPECT_EQ(graphicData->GetLoadedTextureMemory(&sizes),
              sign->GetSourcePixelData()->GetTotalSizeInBytes() + boardBytes);
    ASSERT_EQ(sizes.size(), 1u) << "only the measured texture is listed";
    EXPECT_EQ(sizes.begin()->second, sign->GetSourcePixelData()->GetTotalSizeInBytes());
    EXPECT_NE(sizes.begin()->first.find(L"sign.tga"), std::wstring::npos);
}

TEST_F(GraphicDataTexturesTest, FileStampsCountEveryYearAs365Days)
{
    Write("cast1/building/old.tga", "tga");
    Write("cast2/building/new.tga", "tga");
    ASSERT_TRUE(Touch("cast1/building/old.tga", "2021-03-04 05:06:07"));
    ASSERT_TRUE(Touch("cast2/building/new.tga", "2023-12-31 23:59:58"));
    // 2021-03-04 is day 62 of its year (counted from 0), 2023-12-31 day 364.
    EXPECT_EQ(GraphicData::GetFileTimestamp(CastPath(1) + L"\\building\\old.tga"), Stamp(121, 62, 5, 6, 7));
    EXPECT_EQ(GraphicData::GetFileTimestamp(CastPath(2) + L"\\building\\new.tga"), Stamp(123, 364, 23, 59, 58));
    // A missing file and an empty path both give -1, which no stamp from 1900 on can equal.
    EXPECT_EQ(GraphicData::GetFileTimestamp(CastPath(1) + L"\\building\\missing.tga"), -1);
    EXPECT_EQ(GraphicData::GetFileTimestamp(L""), -1);

    WriteLabels({});
    GraphicData* graphicData = Start(false);
    // The newest time is taken across the cast folders: the file in cast2 wins over the one from
    // 2021 in cast1.
    EXPECT_EQ(graphicData->GetNewestFileTime(), Stamp(123, 364, 23, 59, 58));
    graphicData->RescanFolder(L"no such folder");
    EXPECT_EQ(graphicData->GetNewestFileTime(), Stamp(123, 364, 23, 59, 58)) << "nothing found lowers nothing";
}
