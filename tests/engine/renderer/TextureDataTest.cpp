// Texture data of the Direct3D renderer on the layer's device: uploads from pixel data and image
// files, replacement images, mipmap skip, cube maps, refreshing, wrapped Direct3D textures and
// dropping data.
#include "CountingDevice.h"
#include "TempFolder.h"
#include "TextureTestSupport.h"
#include "engine/main/images/ReplacementImages.h"
#include "engine/main/textures/NiSourceCubeMap.h"
#include "engine/renderer/textures/NiDX9Direct3DTexture.h"
#include "engine/renderer/textures/NiDX9SourceCubeMapData.h"
#include "engine/renderer/textures/NiDX9SourceTextureData.h"

#include <cstdlib>
#include <fstream>
#include <random>
#include <string>

namespace
{
using Bytes = std::vector<std::uint8_t>;
constexpr const char* Convert = "/usr/bin/convert";

// Gives null for a null texture, for one without renderer data and for data of another kind. The
// cast relies on the renderer data in these tests being of the Direct3D kind.
NiDX9SourceTextureData* SourceData(NiTexture* texture)
{
    auto* data = static_cast<NiDX9TextureData*>(texture ? texture->GetRendererData() : nullptr);
    return data ? data->AsSourceTextureData() : nullptr;
}

// The generator's sequence is fixed by the standard, so a seed gives the same bytes on each run.
// Different seeds keep images distinguishable. One loop over the total size fills all levels,
// which lie behind one another from level 0 on.
NiPixelDataPtr RandomRGBA(std::uint32_t width, std::uint32_t height, std::uint32_t seed, std::uint32_t levels = 1)
{
    NiPixelDataPtr pixels = new NiPixelData(width, height, PixelFormat::STD_RGBA32, levels);
    std::mt19937 random(seed);
    for (std::uint32_t i = 0; i < pixels->GetTotalSizeInBytes(); ++i)
    {
        pixels->GetPixels(0)[i] = static_cast<std::uint8_t>(random());
    }
    return pixels;
}

// Level bytes of A8R8G8B8, X8R8G8B8 or R8G8B8 as RGBA (alpha 255 where the format has none).
Bytes ToRGBA(const Bytes& level, D3DFORMAT format)
{
    // These formats store blue first in memory, so bytes 0 and 2 trade places: {50, 100, 200, 255}
    // becomes {200, 100, 50, 255}. An incomplete pixel at the end is dropped.
    Bytes rgba;
    const std::size_t stride = format == D3DFMT_R8G8B8 ? 3 : 4;
    for (std::size_t at = 0; at + stride <= level.size(); at += stride)
    {
        rgba.insert(rgba.end(), {level[at + 2], level[at + 1], level[at],
                                 format == D3DFMT_A8R8G8B8 ? level[at + 3] : std::uint8_t{255}});
    }
    return rgba;
}

// Takes a copy and sets each fourth byte to 255, so images can be compared where a format or file
// carries no alpha.
Bytes WithoutAlpha(Bytes rgba)
{
    for (std::size_t at = 3; at < rgba.size(); at += 4)
    {
        rgba[at] = 255;
    }
    return rgba;
}

// Asks the shell to run the program and looks at the exit status; a missing program gives a status
// other than 0.
bool HaveConvert()
{
    return std::system((std::string(Convert) + " -version >/dev/null 2>&1").c_str()) == 0;
}

// A PAM file is a short text header followed by raw bytes, here four per pixel from the top row
// down. That lets the RGBA bytes go out unchanged, and binary mode keeps them so.
void WritePam(const std::filesystem::path& path, std::uint32_t width, std::uint32_t height, const Bytes& rgba)
{
    std::ofstream out(path, std::ios::binary);
    out << "P7\nWIDTH " << width << "\nHEIGHT " << height << "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
    out.write(reinterpret_cast<const char*>(rgba.data()), static_cast<std::streamsize>(rgba.size()));
}

// A file that cannot be opened gives an empty result, which the comparisons then report.
Bytes ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

NiSourceTexturePtr FromPixels(NiPixelData* pixels, TexturePrefs prefs = {})
{
    return NiSourceTexture::CreateFromPixelData(pixels, prefs);
}
} // namespace

TEST_F(TextureDeviceTest, PixelDataUploadLevelByLevel)
{
    NiPixelDataPtr pixels = RandomRGBA(8, 4, 1);
    // The source has one level only. With 1 as the second preference the texture still gets a full
    // chain, so the renderer supplies the three smaller levels itself.
    NiSourceTexturePtr texture = FromPixels(pixels, TexturePrefs{6, 1, 3});
    ASSERT_TRUE(texture);
    NiDX9SourceTextureData* data = SourceData(texture);
    ASSERT_NE(data, nullptr);
    EXPECT_FALSE(data->ShowsReplacement());
    EXPECT_EQ(data->TextureD3DFormat(), D3DFMT_A8R8G8B8);
    EXPECT_EQ(data->FormatIndex(), 5u);
    EXPECT_EQ(m_spRenderer->m_kTextures.GetTextureManager()->TextureFormatWord(texture), 5u);
    EXPECT_EQ(texture->GetWidth(), 8u);
    EXPECT_EQ(texture->GetHeight(), 4u);
    ASSERT_EQ(data->MipmapLevelCount(), 4u) << "8 x 4 down to 1 x 1";
    // The upload swaps red and blue for A8R8G8B8; ToRGBA swaps them back before the comparison
    // with the source bytes.
    EXPECT_EQ(ToRGBA(ReadTextureLevel(data->Direct3DTexture(), 0), D3DFMT_A8R8G8B8),
              Bytes(pixels->GetPixels(0), pixels->GetPixels(0) + pixels->GetSizeInBytes(0)));
    // The last level is a single pixel of four bytes.
    EXPECT_EQ(ReadTextureLevel(data->Direct3DTexture(), 3).size(), 4u);

    // The manager hands out the same texture without making anything anew.
    bool created = false;
    bool mipmapped = false;
    EXPECT_EQ(m_spRenderer->m_kTextures.GetTextureManager()->PrepareTexture(texture, created, mipmapped),
              data->Direct3DTexture());
    EXPECT_FALSE(created);
    EXPECT_TRUE(mipmapped);

    // Mipmaps by default follow the engine's switch.
    NiTexture::SetMipmapByDefault(false);
    // The second preference is 2 here, which leaves the choice to the switch that was just turned
    // off, so the 8 x 8 image keeps one level instead of four.
    NiSourceTexturePtr plain = FromPixels(RandomRGBA(8, 8, 2), TexturePrefs{6, 2, 3});
    EXPECT_EQ(SourceData(plain)->MipmapLevelCount(), 1u);
}

TEST_F(TextureDeviceTest, ReplacementImagesForWhatCannotBeShown)
{
    struct Case
    {
        const char* what;
        NiSourceTexturePtr texture;
        std::uint32_t kind;
    };
    std::vector<Case> cases;
    // 256 is a power of two and 300 is not, so one bad edge is enough.
    cases.push_back({"300 x 256", FromPixels(RandomRGBA(300, 256, 3)), REPLACE_NOT_POW2});
    cases.push_back(
        {"missing file", NiSourceTexture::CreateFromFile("/nonexistent/none.tga", TexturePrefs{}), REPLACE_MISSING});
    cases.push_back({"missing file, loaded directly",
                     NiSourceTexture::CreateFromFile("/nonexistent/none.dds", TexturePrefs{}, true), REPLACE_MISSING});
    // The format has to be set by a call after construction, hence the lambda that builds it and
    // returns it as an argument.
    NiPixelDataPtr planar = new NiPixelData(4, 4,
                                            []
                                            {
                                                PixelFormat format;
                                                format.SetStandard(PixelFormat::PF_RGB24_PLANAR, 24);
                                                return format;
                                            }());
    cases.push_back({"no format", FromPixels(planar), REPLACE_NO_FORMAT});
    for (const Case& c : cases)
    {
        NiDX9SourceTextureData* data = SourceData(c.texture);
        ASSERT_NE(data, nullptr) << c.what;
        EXPECT_TRUE(data->ShowsReplacement()) << c.what;
        EXPECT_EQ(data->TextureD3DFormat(), D3DFMT_A8R8G8B8) << c.what << ": the default format index's entry";
        NiPixelDataPtr replacement = GetReplacementPixelData(m_spRenderer, c.kind);
        ASSERT_TRUE(replacement);
        // This layout already has the byte order of A8R8G8B8, which is why the texture's bytes can
        // be compared directly, without ToRGBA.
        ASSERT_EQ(replacement->GetPixelFormat(), PixelFormat::FromMasks(0xFF0000, 0xFF00, 0xFF, 0xFF000000u, 32));
        EXPECT_EQ(ReadTextureLevel(data->Direct3DTexture(), 0),
                  Bytes(replacement->GetPixels(0), replacement->GetPixels(0) + replacement->GetSizeInBytes(0)))
            << c.what;
    }
    // A replacement is never refreshed from the pixel data it replaced.
    NiPixelDataPtr odd = RandomRGBA(300, 256, 4);
    NiSourceTexturePtr texture = FromPixels(odd);
    // With static pixels a change would be ignored anyway. Only with this off does the unchanged
    // picture prove that replacements are exempt from refreshing.
    texture->SetStaticPixels(false);
    const Bytes before = ReadTextureLevel(SourceData(texture)->Direct3DTexture(), 0);
    odd->MarkAsChanged();
    bool created = false, mipmapped = false;
    m_spRenderer->m_kTextures.GetTextureManager()->PrepareTexture(texture, created, mipmapped);
    EXPECT_EQ(ReadTextureLevel(SourceData(texture)->Direct3DTexture(), 0), before);
}

TEST_F(TextureDeviceTest, MipmapSkipLeavesOutTopLevels)
{
    // A level count of 0 asks for the full chain: 256 halves eight times down to 1, which makes
    // nine levels.
    NiPixelDataPtr pixels = new NiPixelData(256, 256, PixelFormat::STD_RGBA32, 0);
    ASSERT_EQ(pixels->GetNumMipmapLevels(), 9u);
    for (std::uint32_t level = 0; level < 9; ++level)
    {
        // Marks each level with its own value, 1 for level 0, 21 for level 2 and 81 for level 8,
        // so that an uploaded byte tells which level it came from.
        std::fill(pixels->GetPixels(level), pixels->GetPixels(level) + pixels->GetSizeInBytes(level),
                  static_cast<std::uint8_t>(10 * level + 1));
    }
    // The skip takes effect when a texture's data is made, so it is set before the texture is
    // created. Skipping 2 turns 256 into 64 and nine levels into seven.
    m_spRenderer->StoreMipmapSkip(2);
    EXPECT_EQ(m_spRenderer->ReadMipmapSkip(), 2u);
    NiSourceTexturePtr texture = FromPixels(pixels, TexturePrefs{6, 1, 3});
    NiDX9SourceTextureData* data = SourceData(texture);
    ASSERT_NE(data, nullptr);
    // The engine texture reports the size of the first level that was kept, not that of the source
    // image.
    EXPECT_EQ(texture->GetWidth(), 64u);
    EXPECT_EQ(texture->GetHeight(), 64u);
    ASSERT_EQ(data->MipmapLevelCount(), 7u);
    for (std::uint32_t level = 0; level < 7; ++level)
    {
        const Bytes bytes = ReadTextureLevel(data->Direct3DTexture(), level);
        // The edge runs from 64 at level 0 to 1 at level 6.
        const std::uint32_t edge = 64u >> level;
        ASSERT_EQ(bytes.size(), edge * edge * 4u) << level;
        EXPECT_EQ(bytes.front(), 10 * (level + 2) + 1) << "level " << level << " comes from level " << level + 2;
        EXPECT_EQ(bytes.back(), 10 * (level + 2) + 1);
    }
    // A skip beyond the chain keeps the last level.
    m_spRenderer->StoreMipmapSkip(20);
    // A 4 x 4 image has levels of 4, 2 and 1 pixels. A skip of 20 is cut down so that the 1 x 1
    // level remains.
    NiSourceTexturePtr tiny = FromPixels(RandomRGBA(4, 4, 5), TexturePrefs{6, 1, 3});
    EXPECT_EQ(tiny->GetWidth(), 1u);
    EXPECT_EQ(SourceData(tiny)->MipmapLevelCount(), 1u);
}

TEST_F(TextureDeviceTest, CubeMapsFromSixFaces)
{
    NiPointer<NiSourceCubeMap> cube = new NiSourceCubeMap;
    NiPixelDataPtr faces[6];
    for (std::uint32_t face = 0; face < 6; ++face)
    {
        // Each face has its own seed, so faces uploaded in the wrong order would fail the
        // comparison below.
        faces[face] = RandomRGBA(16, 16, 10 + face);
        cube->SetFacePixelData(face, faces[face]);
    }
    cube->SetPrefs(TexturePrefs{6, 0, 3});
    // The data is made only once all six faces and the preferences are in place, since the faces
    // are judged together: a single one of another size changes the result for all, as the uneven
    // cube below shows.
    ASSERT_TRUE(m_spRenderer->MakeSourceCubeMapData(cube));
    auto* data = static_cast<NiDX9TextureData*>(cube->GetRendererData());
    ASSERT_NE(data->Direct3DTexture(), nullptr);
    EXPECT_EQ(data->Direct3DTexture()->GetType(), D3DRTYPE_CUBETEXTURE);
    EXPECT_FALSE(data->AsSourceTextureData()->ShowsReplacement());
    EXPECT_EQ(cube->GetWidth(), 16u);
    for (std::uint32_t face = 0; face < 6; ++face)
    {
        EXPECT_EQ(ToRGBA(ReadTextureLevel(data->Direct3DTexture(), 0, face), D3DFMT_A8R8G8B8),
                  Bytes(faces[face]->GetPixels(0), faces[face]->GetPixels(0) + faces[face]->GetSizeInBytes(0)))
            << face;
    }

    // A changed face is uploaded again; the others are left alone.
    std::fill(faces[4]->GetPixels(0), faces[4]->GetPixels(0) + 16, std::uint8_t{7});
    // Raises the face's revision, by which the refresh tells it from the five others.
    faces[4]->MarkAsChanged();
    data->AsSourceTextureData()->RefreshFromPixelData();
    // All channels of the first four pixels were set to 7, so the swap of red and blue does not
    // matter here.
    EXPECT_EQ(ReadTextureLevel(data->Direct3DTexture(), 0, 4)[0], 7);

    // One face of another size: all six show replacement images.
    NiPointer<NiSourceCubeMap> uneven = new NiSourceCubeMap;
    for (std::uint32_t face = 0; face < 6; ++face)
    {
        // Face 3 is 8 x 8, the others are 16 x 16. Each is a valid image by itself; only the
        // mismatch makes the cube unusable.
        uneven->SetFacePixelData(face, RandomRGBA(face == 3 ? 8 : 16, face == 3 ? 8 : 16, 20 + face));
    }
    ASSERT_TRUE(m_spRenderer->MakeSourceCubeMapData(uneven));
    auto* bad = static_cast<NiDX9TextureData*>(uneven->GetRendererData());
    EXPECT_TRUE(bad->AsSourceTextureData()->ShowsReplacement());
    NiPixelDataPtr sizeImage = GetReplacementPixelData(m_spRenderer, REPLACE_NOT_POW2);
    NiPixelDataPtr otherImage = GetReplacementPixelData(m_spRenderer, 0x80000002u);
    // The cube map takes its size from the replacement image, not from any of its faces.
    EXPECT_EQ(uneven->GetWidth(), sizeImage->GetWidth());
    for (std::uint32_t face = 0; face < 6; ++face)
    {
        // The face that does not fit gets the size image and the five others get a different one,
        // so the picture shows which face is at fault.
        const NiPixelData& expected = face == 3 ? *sizeImage : *otherImage;
        EXPECT_EQ(ReadTextureLevel(bad->Direct3DTexture(), 0, face),
                  Bytes(expected.GetPixels(0), expected.GetPixels(0) + expected.GetSizeInBytes(0)))
            << face;
    }
}

TEST_F(TextureDeviceTest, ImageFilesMatchImageMagick)
{
    // The test depends on an external program, so it is skipped rather than failed where that is
    // not installed.
    if (!HaveConvert())
    {
        GTEST_SKIP() << "ImageMagick's convert is not installed";
    }
    testsupport::TempFolder folder;
    const std::uint32_t width = 16, height = 8;
    NiPixelDataPtr source = RandomRGBA(width, height, 30);
    const Bytes rgba(source->GetPixels(0), source->GetPixels(0) + source->GetSizeInBytes(0));
    WritePam(folder.Path() / "in.pam", width, height, rgba);
    struct File
    {
        const char* name;
        const char* options;
        bool alpha;
    };
    // ImageMagick 6 stores TGA rows top-down while the header says bottom-up: "-flip" makes the
    // file say what it means, and the source pixels are what a reader must see.
    const File files[] = {{"a.tga", "-flip -compress None", true}, {"b.bmp", "-alpha off", false}, {"c.png", "", true}};
    std::string script;
    for (const File& f : files)
    {
        const std::string out = (folder.Path() / f.name).string();
        // Each image is written from the same PAM file and then read back by ImageMagick into raw
        // RGBA bytes. The raw file is a second opinion, independent of the engine's readers. The
        // quotes keep folder names with spaces in one piece.
        script += std::string(Convert) + " '" + (folder.Path() / "in.pam").string() + "' " + f.options + " '" + out +
                  "' && " + Convert + " '" + out + "' -depth 8 'rgba:" + out + ".raw'\n";
    }
    ASSERT_EQ(std::system(script.c_str()), 0);
    for (const File& f : files)
    {
        const std::string path = (folder.Path() / f.name).string();
        const Bytes magick = ReadAll(path + ".raw");
        const Bytes& expected = rgba;
        // Confirms that the file itself holds the source pixels before the engine is judged by it.
        // The TGA is left out: it was flipped on purpose, so ImageMagick's own reading of it comes
        // out upside down.
        if (f.name[0] != 'a')
        {
            ASSERT_EQ(f.alpha ? magick : WithoutAlpha(magick), f.alpha ? rgba : WithoutAlpha(rgba)) << f.name;
        }
        // Loads each file both ways, through the engine's pixel data and straight into a Direct3D
        // texture, and expects the same picture.
        for (bool direct : {false, true})
        {
            NiSourceTexturePtr texture = NiSourceTexture::CreateFromFile(path.c_str(), TexturePrefs{6, 0, 3}, direct);
            auto* data = static_cast<NiDX9TextureData*>(texture->GetRendererData());
            ASSERT_NE(data, nullptr) << f.name;
            ASSERT_TRUE(data->HasDirect3DTexture()) << f.name;
            // The data need not be of the source kind on each route, so the replacement check runs
            // only where it is.
            if (data->AsSourceTextureData())
            {
                EXPECT_FALSE(data->AsSourceTextureData()->ShowsReplacement()) << f.name << ", direct " << direct;
            }
            // The two routes may end in different formats. ToRGBA brings them to one layout, and
            // alpha is left out of the comparison for the BMP, which was written without it.
            const Bytes got = ToRGBA(ReadTextureLevel(data->Direct3DTexture(), 0), data->TextureD3DFormat());
            EXPECT_EQ(f.alpha ? got : WithoutAlpha(got), f.alpha ? expected : WithoutAlpha(expected))
                << f.name << ", direct " << direct << ", format " << data->TextureD3DFormat();
        }
    }
    // The PNG is not for the direct load: it went through the converter into a table format.
    NiSourceTexturePtr png =
        NiSourceTexture::CreateFromFile((folder.Path() / "c.png").string().c_str(), TexturePrefs{6, 0, 3}, true);
    // Index 5 is the table entry that belongs to A8R8G8B8, as the first test shows. Reaching it
    // despite the request for a direct load tells which route was taken.
    EXPECT_EQ(static_cast<NiDX9TextureData*>(png->GetRendererData())->FormatIndex(), 5u);
}

TEST_F(TextureDeviceTest, CompressedFilesKeepTheirBlocks)
{
    if (!HaveConvert())
    {
        GTEST_SKIP() << "ImageMagick's convert is not installed";
    }
    testsupport::TempFolder folder;
    NiPixelDataPtr source = RandomRGBA(16, 16, 40);
    WritePam(folder.Path() / "in.pam", 16, 16,
             Bytes(source->GetPixels(0), source->GetPixels(0) + source->GetSizeInBytes(0)));
    // A block covers 4 x 4 pixels and takes 8 bytes in DXT1 and 16 in DXT5. Levels smaller than a
    // block still take a whole one.
    struct File
    {
        const char* name;
        const char* compression;
        D3DFORMAT format;
        std::uint32_t blockBytes;
    };
    // ImageMagick 6 writes no DXT3; its quarter rows are those of DXT5.
    const File files[] = {{"d1.dds", "dxt1", D3DFMT_DXT1, 8}, {"d5.dds", "dxt5", D3DFMT_DXT5, 16}};
    std::string script;
    for (const File& f : files)
    {
        // Four mipmaps below the 16 x 16 image make the five levels checked further down.
        script += std::string(Convert) + " '" + (folder.Path() / "in.pam").string() +
                  "' -define dds:compression=" + f.compression + " -define dds:mipmaps=4 '" +
                  (folder.Path() / f.name).string() + "'\n";
    }
    ASSERT_EQ(std::system(script.c_str()), 0);
    for (const File& f : files)
    {
        const Bytes file = ReadAll(folder.Path() / f.name);
        // Levels of 16, 8, 4, 2 and 1 pixels: 16, 4, 1, 1 and 1 blocks after the 128-byte header.
        const std::uint32_t blocks[] = {16, 4, 1, 1, 1};
        for (bool direct : {false, true})
        {
            NiSourceTexturePtr texture = NiSourceTexture::CreateFromFile((folder.Path() / f.name).string().c_str(),
                                                                         TexturePrefs{6, 1, 3}, direct);
            auto* data = static_cast<NiDX9TextureData*>(texture->GetRendererData());
            ASSERT_NE(data, nullptr) << f.name;
            // The format has to stay compressed: had the image been unpacked and compressed again,
            // the blocks could no longer be compared byte by byte.
            ASSERT_EQ(data->TextureD3DFormat(), f.format) << f.name << ", direct " << direct;
            ASSERT_EQ(data->MipmapLevelCount(), 5u) << f.name << ", direct " << direct;
            std::size_t at = 128;
            // The D3DX layer makes its own levels below 4 x 4 pixels from the larger ones.
            for (std::uint32_t level = 0; level < (direct ? 3u : 5u); ++level)
            {
                const std::size_t size = blocks[level] * f.blockBytes;
                // Keeps the iterators below within the file. For DXT1 the first level takes bytes
                // 128 .. 255 and the second takes the 32 bytes from 256 on.
                ASSERT_LE(at + size, file.size());
                EXPECT_EQ(ReadTextureLevel(data->Direct3DTexture(), level),
                          Bytes(file.begin() + static_cast<std::ptrdiff_t>(at),
                                file.begin() + static_cast<std::ptrdiff_t>(at + size)))
                    << f.name << ", level " << level << ", direct " << direct;
                at += size;
            }
        }
    }
}

TEST_F(TextureDeviceTest, DamagedFilesFallBackWithoutCrashing)
{
    testsupport::TempFolder folder;
    Bytes lyingDds = {'D', 'D', 'S', ' ', 124, 0, 0, 0, 7, 0x10, 0x0A, 0, 0, 0, 0, 0x40, 0, 0, 0, 0x40};
    // The padding ends 12 bytes after the 128-byte header, so hardly any pixel data stands behind
    // what the header states.
    lyingDds.resize(140, 0xEE);
    const std::pair<const char*, Bytes> files[] = {
        {"garbage.tga", Bytes(64, 0xAB)},
        {"empty.bmp", Bytes()},
        {"lying.dds", lyingDds},
        {"short.bmp", Bytes{'B', 'M', 0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0, 54, 0, 0, 0}},
    };
    for (const auto& [name, bytes] : files)
    {
        // The string is built from a range and not from a pointer, so zero bytes in the middle do
        // not end it.
        folder.Write(name, std::string(bytes.begin(), bytes.end()));
        for (bool direct : {false, true})
        {
            NiSourceTexturePtr texture =
                NiSourceTexture::CreateFromFile((folder.Path() / name).string().c_str(), TexturePrefs{}, direct);
            // A bad file does not make the creation fail. The caller gets a texture with a real
            // Direct3D texture behind it, and only ShowsReplacement tells that the image is not
            // the one asked for.
            ASSERT_TRUE(texture) << name;
            NiDX9SourceTextureData* data = SourceData(texture);
            ASSERT_NE(data, nullptr) << name;
            EXPECT_TRUE(data->ShowsReplacement()) << name << ", direct " << direct;
            EXPECT_TRUE(data->HasDirect3DTexture()) << name;
        }
    }
}

TEST_F(TextureDeviceTest, ChangedPixelsAndPalettesAreUploadedAgain)
{
    NiPixelDataPtr pixels = RandomRGBA(4, 4, 50);
    NiSourceTexturePtr texture = FromPixels(pixels, TexturePrefs{6, 0, 3});
    NiDX9TextureManager* manager = m_spRenderer->m_kTextures.GetTextureManager();
    // Kept to compare addresses later: a refresh must fill this very texture, as others may
    // already be using it.
    IDirect3DBaseTexture9* d3d = SourceData(texture)->Direct3DTexture();
    bool created = false, mipmapped = false;

    // Static pixels are not looked at again.
    pixels->GetPixels(0)[0] = 1;
    // Changes the revision while the pixels still count as static, so this change stays pending
    // until the flag is turned off below.
    pixels->MarkAsChanged();
    manager->PrepareTexture(texture, created, mipmapped);
    // The source's first byte is red, which is byte 2 in the texture. The seeded value there is
    // not 1, so the difference shows that nothing was uploaded.
    EXPECT_NE(ReadTextureLevel(d3d, 0)[2], 1);

    texture->SetStaticPixels(false);
    EXPECT_EQ(manager->PrepareTexture(texture, created, mipmapped), d3d) << "the same Direct3D texture is refilled";
    EXPECT_EQ(ReadTextureLevel(d3d, 0)[2], 1) << "red lands in the third byte of A8R8G8B8";
    // Without a new revision nothing is copied.
    pixels->GetPixels(0)[0] = 2;
    // The pixel was changed without MarkAsChanged. The revision is all the manager looks at, so
    // the texture keeps the 1 from before.
    manager->PrepareTexture(texture, created, mipmapped);
    EXPECT_EQ(ReadTextureLevel(d3d, 0)[2], 1);

    // A palettised image follows its palette's revision and object.
    NiPixelDataPtr indexed = new NiPixelData(4, 4, PixelFormat::STD_PAL8);
    const std::vector<NiPalette::Entry> entries(256);
    NiPalettePtr palette = new NiPalette(false, 256, entries.data());
    indexed->SetPalette(palette);
    NiSourceTexturePtr paletted = FromPixels(indexed, TexturePrefs{6, 0, 3});
    // The flag covers the palette too: without this, the new colour would not be looked for.
    paletted->SetStaticPixels(false);
    NiDX9SourceTextureData* data = SourceData(paletted);
    ASSERT_FALSE(data->ShowsReplacement());
    EXPECT_EQ(data->PaletteObject(), palette);
    palette->GetEntries()[0] = NiPalette::Entry{200, 100, 50, 255};
    // Only the palette is marked here; the index pixels keep their revision, so the palette alone
    // must trigger the upload.
    palette->MarkChanged();
    manager->PrepareTexture(paletted, created, mipmapped);
    const Bytes first = ReadTextureLevel(data->Direct3DTexture(), 0);
    // The entry's red 200, green 100 and blue 50 arrive blue first, so byte 0 is 50 and byte 2 is
    // 200.
    EXPECT_EQ(first[0], 50);
    EXPECT_EQ(first[2], 200);
}

TEST_F(TextureDeviceTest, WrappedDirect3DTexturesAndDroppedData)
{
    IDirect3DTexture9* first = nullptr;
    IDirect3DTexture9* second = nullptr;
    ASSERT_EQ(m_pkDevice->CreateTexture(4, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &first, nullptr), D3D_OK);
    ASSERT_EQ(m_pkDevice->CreateTexture(8, 8, 4, 0, D3DFMT_R5G6B5, D3DPOOL_MANAGED, &second, nullptr), D3D_OK);
    NiDX9RendererTextures& textures = m_spRenderer->m_kTextures;
    EXPECT_EQ(textures.WrapDirect3DTexture(nullptr), nullptr);
    NiDX9Direct3DTexturePtr wrapped = textures.WrapDirect3DTexture(first);
    ASSERT_TRUE(wrapped);
    EXPECT_EQ(wrapped->GetWidth(), 4u);
    EXPECT_EQ(wrapped->GetHeight(), 2u);
    auto* data = static_cast<NiDX9TextureData*>(wrapped->GetRendererData());
    // One level of 4 x 2 pixels at four bytes each.
    EXPECT_EQ(data->MemorySize(), 32u);
    // A wrapped texture was not made from the format table, so it has no index there.
    EXPECT_EQ(textures.GetTextureManager()->TextureFormatWord(wrapped), NiDX9TextureFormats::NoEntry);

    EXPECT_TRUE(textures.RebindDirect3DTexture(wrapped, second));
    EXPECT_EQ(wrapped->GetWidth(), 8u);
    // Fetched again because the rebind may have put another data object in place of the old one.
    data = static_cast<NiDX9TextureData*>(wrapped->GetRendererData());
    EXPECT_EQ(data->MipmapLevelCount(), 4u);
    // The levels of 8, 4, 2 and 1 pixels hold 85 pixels, which at two bytes each make 170 bytes.
    EXPECT_EQ(data->MemorySize(), (64u + 16 + 4 + 1) * 2);
    NiSourceTexturePtr source = FromPixels(RandomRGBA(4, 4, 60));
    // Only wrappers can be given another Direct3D texture; a source texture is refused.
    EXPECT_FALSE(textures.RebindDirect3DTexture(source, second));

    // A texture that is not a source texture and has no data gets none.
    NiPointer<StandInTexture> standIn = new StandInTexture;
    bool created = false, mipmapped = false;
    // Without pixels or a file there is nothing to make data from, so the caller has to be ready
    // for a null texture.
    EXPECT_EQ(textures.GetTextureManager()->PrepareTexture(standIn, created, mipmapped), nullptr);
    EXPECT_FALSE(textures.PreloadTexture(standIn, false, false));
    EXPECT_EQ(textures.GetTextureManager()->TextureFormatWord(standIn), NiDX9TextureFormats::NoEntry);

    // Dropping removes the renderer's data only. The engine texture keeps its pixels, from which
    // the preload below can make the data again.
    EXPECT_TRUE(m_spRenderer->DropTextureData(source));
    EXPECT_EQ(source->GetRendererData(), nullptr);
    EXPECT_TRUE(textures.PreloadTexture(source, false, false)) << "made again on demand";
    EXPECT_NE(source->GetRendererData(), nullptr);
    // Reaches the source texture, the wrapper and the renderer's own black and white texture
    // alike.
    EXPECT_TRUE(m_spRenderer->DropAllTextureData(false));
    EXPECT_EQ(source->GetRendererData(), nullptr);
    EXPECT_EQ(wrapped->GetRendererData(), nullptr);
    EXPECT_EQ(m_spRenderer->m_kTextures.GetBlackWhiteTexture()->GetRendererData(), nullptr);
}

TEST_F(TextureDeviceTest, BlackAndWhiteTextureInTheDefaultFormat)
{
    NiSourceTexture* texture = m_spRenderer->m_kTextures.GetBlackWhiteTexture();
    ASSERT_NE(texture, nullptr);
    NiDX9SourceTextureData* data = SourceData(texture);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->TextureD3DFormat(), D3DFMT_R5G6B5);
    // At two bytes a pixel these are two pixels, black and then white. Both values read the same
    // in either byte order.
    EXPECT_EQ(ReadTextureLevel(data->Direct3DTexture(), 0), (Bytes{0, 0, 0xFF, 0xFF}));

    // A device without a single default format cannot be set up.
    EXPECT_FALSE(m_spRenderer->BuildTables(
        {D3DFMT_X1R5G5B5, D3DFMT_R5G6B5, D3DFMT_X8R8G8B8, D3DFMT_A1R5G5B5, D3DFMT_A4R4G4B4, D3DFMT_A8R8G8B8}));
    // The failed set-up leaves no black and white texture behind, so the tables are built again
    // with the default formats to show that the renderer recovers.
    EXPECT_EQ(m_spRenderer->m_kTextures.GetBlackWhiteTexture(), nullptr);
    EXPECT_TRUE(m_spRenderer->BuildTables());
}

TEST(TextureDataOnARefusingDevice, NoDirect3DTextureAndNoneToDraw)
{
    CountingDevice device;
    NiPointer<TextureTestRenderer> renderer = new TextureTestRenderer(&device, D3DCAPS9{});
    // The format check accepts everything, so the tables are complete and the refusal comes only
    // when the device is asked for a texture.
    ASSERT_TRUE(renderer->m_kTextures.BuildFormatTables([](D3DFORMAT, D3DRESOURCETYPE) { return true; }, nullptr));
    NiSourceTexturePtr texture = NiSourceTexture::CreateFromPixelData(RandomRGBA(4, 4, 70), TexturePrefs{});
    ASSERT_TRUE(texture) << "the texture itself is kept";
    NiDX9SourceTextureData* data = SourceData(texture);
    ASSERT_NE(data, nullptr);
    // The data object exists without a texture behind it, so having renderer data is no proof that
    // there is something to draw; HasDirect3DTexture has to be asked.
    EXPECT_FALSE(data->HasDirect3DTexture());
    bool created = false, mipmapped = false;
    EXPECT_EQ(renderer->m_kTextures.GetTextureManager()->PrepareTexture(texture, created, mipmapped), nullptr);
    // The texture goes first, while the renderer that made its data still exists, and both go
    // before the local device.
    texture = nullptr;
    renderer = nullptr;
}
