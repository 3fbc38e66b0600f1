// Reading image files through the converters: readers chosen by extension, images stored in
// scene files, mipmap levels from several files, and files that lie about their sizes.
#include "ImageConvTestSupport.h"

#include "engine/main/core/NiStream.h"
#include "engine/main/images/NiBMPReader.h"
#include "engine/main/images/NiDDSReader.h"
#include "engine/main/images/NiPNGReader.h"
#include "engine/main/images/NiSGIReader.h"
#include "engine/main/images/NiTGAReader.h"
#include "engine/main/scene/NiNode.h"
#include "engine/main/textures/NiDevImageConverter.h"
#include "engine/main/textures/NiSourceCubeMap.h"
#include "engine/main/textures/NiSourceTexture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace
{
using PF = PixelFormat;
using Bytes = std::vector<std::uint8_t>;

// A 2 x 1 true-colour Targa stored top row first: blue, green, red per pixel.
const Bytes SmallTarga = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 1, 0, 24, 0x20, 3, 2, 1, 6, 5, 4};

// Gives count bytes that rise by one from start and wrap after 255, so a byte's value tells its
// position: Sequence(4, 200) is 200, 201, 202, 203.
Bytes Sequence(std::size_t count, std::uint8_t start)
{
    Bytes bytes(count);
    for (std::size_t i = 0; i < count; ++i)
    {
        bytes[i] = static_cast<std::uint8_t>(start + i);
    }
    return bytes;
}

// Replaces the first run of the given 32-bit values in the bytes; false when it is not there.
bool PatchWords(Bytes& bytes, const std::vector<std::uint32_t>& find, const std::vector<std::uint32_t>& replace)
{
    // The words are compared as raw bytes in the machine's own order, because a value in a scene
    // file need not begin on a four-byte boundary.
    Bytes pattern(find.size() * 4);
    std::memcpy(pattern.data(), find.data(), pattern.size());
    auto at = std::search(bytes.begin(), bytes.end(), pattern.begin(), pattern.end());
    if (at == bytes.end())
    {
        return false;
    }
    // Overwrites the match in place, so replace must have as many words as find; the size of the
    // file does not change.
    std::memcpy(&*at, replace.data(), replace.size() * 4);
    return true;
}

// True when the reader is a T or derives from T; an empty pointer gives false.
template <class T> bool IsReader(const std::unique_ptr<NiImageReader>& reader)
{
    return dynamic_cast<T*>(reader.get()) != nullptr;
}
} // namespace

TEST(ImageConverterFiles, ReadersAreSearchedInOrderByExtension)
{
    NiDevImageConverterPtr converter = new NiDevImageConverter;
    const auto& readers = converter->GetReaderList();
    ASSERT_EQ(readers.size(), 5u);
    auto it = readers.begin();
    EXPECT_TRUE(IsReader<NiNIFImageReader>(*it++));
    EXPECT_TRUE(IsReader<NiTGAReader>(*it++));
    EXPECT_TRUE(IsReader<NiSGIReader>(*it++));
    EXPECT_TRUE(IsReader<NiDDSReader>(*it++));
    EXPECT_TRUE(IsReader<NiBMPReader>(*it++));
    // A reader added later goes to the front, ahead of the five the converter starts with, so the
    // list has to be looked at again from its beginning.
    converter->AddReader(new NiPNGReader);
    EXPECT_TRUE(IsReader<NiPNGReader>(converter->GetReaderList().front()));

    ScratchFolder folder("files");
    // The same Targa bytes go under several names. Those in c.jpg and noext are a valid image, so
    // their failure shows that the extension picks the reader and the contents do not.
    folder.Write("a.tga", SmallTarga);
    folder.Write("b.TARGA", SmallTarga);
    folder.Write("c.jpg", SmallTarga);
    // The extension finds the BMP reader, but five bytes are too few for a header, so the refusal
    // comes from the reader and not from the search.
    folder.Write("d.bmp", Bytes{'B', 'M', 1, 2, 3});
    folder.Write("noext", SmallTarga);
    for (const char* name : {"a.tga", "b.TARGA"})
    {
        NiPixelDataPtr pixels = converter->LoadImageFile(folder.Path(name).c_str(), nullptr);
        ASSERT_TRUE(pixels) << name << ": " << converter->GetLastError();
        EXPECT_TRUE(pixels->GetPixelFormat() == PF::STD_RGB24);
        // The file's 3, 2, 1 and 6, 5, 4 are blue, green, red; the reader swaps them to red,
        // green, blue.
        EXPECT_EQ(LevelBytes(*pixels), (Bytes{1, 2, 3, 4, 5, 6}));
        EXPECT_TRUE(converter->IsImageFile(folder.Path(name).c_str()));
        PixelFormat format;
        // Starts as the opposite of the expected answer, so the check below fails if the call
        // leaves it unset.
        bool mipmapped = true;
        std::uint32_t width = 0, height = 0;
        ASSERT_TRUE(converter->ReadImageFileInfo(folder.Path(name).c_str(), format, mipmapped, width, height));
        EXPECT_EQ(width, 2u);
        EXPECT_EQ(height, 1u);
        EXPECT_FALSE(mipmapped);
    }
    // Each failure has its own reason: no reader for the extension, a file that does not open, and
    // a reader that rejects the contents. The text is looked for as a part of the last error.
    const struct
    {
        const char* name;
        const char* reason;
    } failures[] = {
        {"c.jpg", "no image reader"},
        {"noext", "no image reader"},
        {"missing.tga", "cannot open"},
        {"d.bmp", "refused"},
    };
    for (const auto& f : failures)
    {
        // GoogleTest allows one stderr capture at a time, so each turn of the loop ends its own
        // before the next begins.
        testing::internal::CaptureStderr();
        NiPixelDataPtr pixels = converter->LoadImageFile(folder.Path(f.name).c_str(), nullptr);
        const std::string logged = testing::internal::GetCapturedStderr();
        EXPECT_EQ(pixels, nullptr) << f.name;
        EXPECT_NE(converter->GetLastError().find(f.reason), std::string::npos)
            << f.name << ": " << converter->GetLastError();
        EXPECT_NE(logged.find(f.name), std::string::npos) << "the failure is logged with the file: " << logged;
    }
    EXPECT_FALSE(converter->IsImageFile(folder.Path("c.jpg").c_str()));
    // A known extension is not enough: the name ends in .tga, but there is no such file.
    EXPECT_FALSE(converter->IsImageFile(folder.Path("missing.tga").c_str()));
    EXPECT_EQ(converter->LoadImageFile(nullptr, nullptr), nullptr);
}

// Scene files go through both converters: a full mipmap chain and a palettised image must come
// back equal to what was saved, while a scene without pixel data and a cut-off file must fail.
TEST(ImageConverterFiles, PixelDataComesOutOfSceneFiles)
{
    ScratchFolder folder("nif");
    // A level count of 0 asks for the full chain. For 4 x 4 RGBA that is 64 + 16 + 4 = 84 bytes,
    // filled with 1 to 84, so a misplaced level shows up as a difference.
    NiPixelDataPtr chain = new NiPixelData(4, 4, PF::STD_RGBA32, 0);
    std::memcpy(chain->GetPixels(0), Sequence(chain->GetTotalSizeInBytes(), 1).data(), chain->GetTotalSizeInBytes());
    folder.Write("chain.nif", SaveSceneBytes(chain));
    // Saved below under an upper-case extension, which must find the scene file reader too.
    NiPixelDataPtr indexed = MakePixels(2, 2, PF::STD_PAL8, {0, 1, 1, 0});
    indexed->SetPalette(MakePalette(false, {{1, 2, 3, 255}, {4, 5, 6, 255}}));
    folder.Write("indexed.NIF", SaveSceneBytes(indexed));
    folder.Write("node.nif", SaveSceneBytes(new NiNode));
    folder.Write("a.tga", SmallTarga);
    // Half of a valid file starts correctly and then runs out of data in the middle of loading.
    Bytes truncated = SaveSceneBytes(chain);
    truncated.resize(truncated.size() / 2);
    folder.Write("truncated.nif", truncated);

    NiImageConverterPtr plain = new NiImageConverter;
    NiDevImageConverterPtr dev = new NiDevImageConverter;
    // Both converters must pass the same checks, since each can read scene files.
    for (NiImageConverter* converter : {plain.Get(), static_cast<NiImageConverter*>(dev.Get())})
    {
        NiPixelDataPtr read = converter->LoadImageFile(folder.Path("chain.nif").c_str(), nullptr);
        ASSERT_TRUE(read) << converter->GetLastError();
        EXPECT_TRUE(read->IsEqualTo(chain));
        PixelFormat format;
        bool mipmapped = false;
        std::uint32_t width = 0, height = 0;
        ASSERT_TRUE(converter->ReadImageFileInfo(folder.Path("chain.nif").c_str(), format, mipmapped, width, height));
        EXPECT_TRUE(format == PF::STD_RGBA32);
        EXPECT_TRUE(mipmapped);
        EXPECT_EQ(width, 4u);

        NiPixelDataPtr withPalette = converter->LoadImageFile(folder.Path("indexed.NIF").c_str(), nullptr);
        ASSERT_TRUE(withPalette) << converter->GetLastError();
        EXPECT_TRUE(withPalette->IsEqualTo(indexed));
        // The image's reuse object is filled when it has the file's size and format.
        NiPixelDataPtr reuse = new NiPixelData(4, 4, PF::STD_RGBA32, 0);
        EXPECT_EQ(converter->LoadImageFile(folder.Path("chain.nif").c_str(), reuse), reuse);
        EXPECT_TRUE(reuse->IsEqualTo(chain));

        // Both loads are expected to fail; their messages are captured and dropped, and the reason
        // is read from GetLastError instead.
        testing::internal::CaptureStderr();
        EXPECT_EQ(converter->LoadImageFile(folder.Path("node.nif").c_str(), nullptr), nullptr);
        EXPECT_EQ(converter->LoadImageFile(folder.Path("truncated.nif").c_str(), nullptr), nullptr);
        testing::internal::GetCapturedStderr();
        EXPECT_FALSE(converter->GetLastError().empty());
    }
    testing::internal::CaptureStderr();
    EXPECT_EQ(plain->LoadImageFile(folder.Path("a.tga").c_str(), nullptr), nullptr)
        << "the plain converter reads only scene files";
    testing::internal::GetCapturedStderr();
}

// The plain converter can copy between equal formats and nothing more. The test also follows which
// object comes back: a new one, the reuse object or the source itself.
TEST(ImageConverterFiles, PlainConverterCopiesMatchingFormatsOnly)
{
    NiImageConverterPtr plain = new NiImageConverter;
    EXPECT_TRUE(plain->CanConvertPixelData(PF::STD_RGB24, PF::STD_RGB24));
    EXPECT_FALSE(plain->CanConvertPixelData(PF::STD_RGB24, PF::STD_RGBA32));
    NiPixelDataPtr source = MakePixels(2, 1, PF::STD_PAL8, {0, 1});
    source->SetPalette(MakePalette(false, {{1, 2, 3, 4}, {5, 6, 7, 8}}));

    NiPixelDataPtr copy = plain->ConvertPixelData(*source, PF::STD_PAL8, nullptr, true);
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, source);
    EXPECT_TRUE(copy->IsEqualTo(source));
    EXPECT_NE(copy->GetPalette(), source->GetPalette()) << "palettes are copied, not shared";

    // Same size, format and level count as the source, so this object is filled and returned; its
    // 9s must be gone afterwards.
    NiPixelDataPtr reuse = MakePixels(2, 1, PF::STD_PAL8, {9, 9});
    EXPECT_EQ(plain->ConvertPixelData(*source, PF::STD_PAL8, reuse, false), reuse);
    EXPECT_TRUE(reuse->IsEqualTo(source));
    // With the source given as its own reuse object, the source itself comes back.
    EXPECT_EQ(plain->ConvertPixelData(*source, PF::STD_PAL8, source, false), source);
    // Two levels (2 x 1 and 1 x 1) against the source's one, so this object does not fit and must
    // not be the one returned.
    NiPixelDataPtr tooManyLevels = new NiPixelData(2, 1, PF::STD_PAL8, 2);
    NiPixelDataPtr fresh = plain->ConvertPixelData(*source, PF::STD_PAL8, tooManyLevels, false);
    EXPECT_NE(fresh, tooManyLevels);
    testing::internal::CaptureStderr();
    EXPECT_EQ(plain->ConvertPixelData(*source, PF::STD_RGBA32, nullptr, false), nullptr);
    testing::internal::GetCapturedStderr();
}

// LoadMipmapFiles builds one chain from a file per level. Each file must have the size its level
// calls for, half the side of the one before, and the same format.
TEST(ImageConverterFiles, MipmapLevelsFromSeveralFiles)
{
    ScratchFolder folder("levels");
    NiDevImageConverterPtr converter = new NiDevImageConverter;
    const std::uint32_t sides[] = {4, 2, 1};
    std::vector<std::string> names;
    for (std::uint32_t i = 0; i < 3; ++i)
    {
        // Level i starts at i * 100: 0 to 63, then 100 to 115, then 200 to 203. No value occurs in
        // two levels, so the bytes tell which file a level came from.
        NiPixelDataPtr level = MakePixels(sides[i], sides[i], PF::STD_RGBA32,
                                          Sequence(sides[i] * sides[i] * 4, static_cast<std::uint8_t>(i * 100)));
        names.push_back(folder.Path("level" + std::to_string(i) + ".nif"));
        folder.Write("level" + std::to_string(i) + ".nif", SaveSceneBytes(level));
    }
    // Level 1 of a 4 x 4 chain must be 2 x 2, so a 2 x 1 image does not fit there.
    folder.Write("wrong.nif", SaveSceneBytes(MakePixels(2, 1, PF::STD_RGBA32, Bytes(8, 0))));
    // 4 x 2 pixels of 16 bits take 16 bytes, just as 2 x 2 pixels of 32 bits do, so a check of
    // byte counts alone would let this file through.
    folder.Write("other.nif", SaveSceneBytes(MakePixels(4, 2, PF::STD_RGBA16, Bytes(16, 0))));
    // These pointers refer to the strings in names, which must stay unchanged while the array is
    // in use.
    const char* files[] = {names[0].c_str(), names[1].c_str(), names[2].c_str()};

    NiPixelDataPtr chain = converter->LoadMipmapFiles(files, 3, nullptr);
    ASSERT_TRUE(chain) << converter->GetLastError();
    ASSERT_EQ(chain->GetNumMipmapLevels(), 3u);
    EXPECT_EQ(LevelBytes(*chain, 1), Sequence(16, 100));
    EXPECT_EQ(LevelBytes(*chain, 2), Sequence(4, 200));

    NiPixelDataPtr given = MakePixels(4, 4, PF::STD_RGBA32, Bytes(64, 42));
    // Pixel data passed in takes the place of the first file's image: level 0 keeps its 42s and
    // does not hold the file's 0 to 63.
    NiPixelDataPtr withGiven = converter->LoadMipmapFiles(files, 3, given);
    ASSERT_TRUE(withGiven);
    EXPECT_EQ(LevelBytes(*withGiven, 0), Bytes(64, 42));

    const std::string wrong = folder.Path("wrong.nif");
    const std::string other = folder.Path("other.nif");
    const char* wrongSize[] = {files[0], wrong.c_str(), files[2]};
    const char* wrongFormat[] = {files[0], other.c_str(), files[2]};
    // A null name in the middle leaves a level without an image, which fails the whole load.
    const char* gap[] = {files[0], nullptr, files[2]};
    testing::internal::CaptureStderr();
    EXPECT_EQ(converter->LoadMipmapFiles(wrongSize, 3, nullptr), nullptr);
    EXPECT_EQ(converter->LoadMipmapFiles(wrongFormat, 2, nullptr), nullptr) << "same bytes, other format";
    EXPECT_EQ(converter->LoadMipmapFiles(gap, 3, nullptr), nullptr);
    EXPECT_EQ(converter->LoadMipmapFiles(files, 0, nullptr), nullptr);
    // The array has three names, so a count of 16 must be turned down before the names are read.
    EXPECT_EQ(converter->LoadMipmapFiles(files, 16, nullptr), nullptr) << "more levels than pixel data holds";
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(converter->GetLastError().empty());
}

// Pixel data from files may claim level sizes or pixel sizes their bytes do not hold. Such data
// is refused with a reason and never read past its block (run under AddressSanitizer).
TEST(ImageConverterBadInput, LyingSizesAreRefused)
{
    ScratchFolder folder("lies");
    NiDevImageConverterPtr converter = new NiDevImageConverter;

    // Level 1 claims 1 x 2 pixels instead of 2 x 2: the scene file itself is consistent.
    NiPixelDataPtr honest = new NiPixelData(4, 4, PF::STD_RGBA32, 2);
    Bytes bytes = SaveSceneBytes(honest);
    // Each level is stored as width, height and offset, and the total size follows: 4, 4, 0, then
    // 2, 2, 64, then 80. Only the width of level 1 changes, so the offsets still fit the stored
    // block. Without the assert, a missed match would leave an honest file to be tested.
    ASSERT_TRUE(PatchWords(bytes, {4, 4, 0, 2, 2, 64, 80}, {4, 4, 0, 1, 2, 64, 80}));
    folder.Write("odd.nif", bytes);
    testing::internal::CaptureStderr();
    EXPECT_EQ(converter->LoadImageFile(folder.Path("odd.nif").c_str(), nullptr), nullptr);
    testing::internal::GetCapturedStderr();
    EXPECT_NE(converter->GetLastError().find("mipmap chain"), std::string::npos) << converter->GetLastError();

    // The stream accepts the altered file, which yields the lying object itself. The conversion
    // calls below can then be tried on it without the check made while loading an image file.
    NiStream stream;
    ASSERT_TRUE(
        stream.LoadFromBuffer(reinterpret_cast<const char*>(bytes.data()), static_cast<std::uint32_t>(bytes.size())));
    NiPixelDataPtr odd = NiDynamicCast<NiPixelData>(stream.GetObjectAt(0));
    ASSERT_TRUE(odd);
    ASSERT_EQ(odd->GetWidth(1), 1u);

    // A format that names 32 bits a pixel while its size field (and so its block) says 8.
    PixelFormat shrunk = PF::STD_RGBA32;
    // The block is sized from this field: 4 x 4 x 1 = 16 bytes, where the named 32-bit format
    // would need 64.
    shrunk.m_ucBitsPerPixel = 8;
    NiPixelDataPtr small = new NiPixelData(4, 4, shrunk, 1);
    ASSERT_EQ(small->GetTotalSizeInBytes(), 16u);
    folder.Write("small.nif", SaveSceneBytes(small));
    // Unlike odd.nif this file loads, since its size field and its block agree. The refusal has to
    // come from each conversion below.
    NiPixelDataPtr smallRead = converter->LoadImageFile(folder.Path("small.nif").c_str(), nullptr);
    ASSERT_TRUE(smallRead) << converter->GetLastError();

    NiPixelDataPtr rgb = MakePixels(4, 4, PF::STD_RGB24, Bytes(48, 1));
    testing::internal::CaptureStderr();
    // Every conversion must check the object for itself, as nothing before it has turned these two
    // away.
    for (NiPixelData* liar : {odd.Get(), smallRead.Get()})
    {
        EXPECT_EQ(converter->ConvertPixelData(*liar, PF::STD_RGB24, nullptr, false), nullptr);
        EXPECT_FALSE(converter->GetLastError().empty());
        EXPECT_EQ(converter->ConvertPixelData(*liar, PF::STD_BUMP16, nullptr, false), nullptr);
        // The liar is also passed as the reuse object, so the sizes must be checked before
        // anything is written into it.
        EXPECT_EQ(converter->GenerateMipmaps(*liar, liar), nullptr);
        EXPECT_EQ(converter->ConvertToPlanarRGB(*liar, 255), nullptr);
        EXPECT_FALSE(converter->ConvertLevels(*liar, *rgb, -1));
    }
    // Only smallRead lies about level 0; odd is wrong at level 1 alone.
    EXPECT_EQ(converter->MakeBumpMap(*smallRead, PF::STD_BUMPLUMA32), nullptr);
    // Sizes that differ at level 0, and levels the source lacks.
    NiPixelDataPtr smaller = MakePixels(2, 2, PF::STD_RGB24, Bytes(12, 0));
    // The full chain has three levels against the single one of rgb.
    NiPixelDataPtr moreLevels = new NiPixelData(4, 4, PF::STD_RGBA32, 0);
    NiPixelDataPtr oneLevel = new NiPixelData(4, 4, PF::STD_RGBA32, 1);
    EXPECT_FALSE(converter->ConvertLevels(*smaller, *rgb, -1));
    EXPECT_FALSE(converter->ConvertLevels(*moreLevels, *rgb, -1));
    // Both images have just level 0, so level 3 exists in neither.
    EXPECT_FALSE(converter->ConvertLevels(*oneLevel, *rgb, 3));
    testing::internal::GetCapturedStderr();
}

// Textures load through one converter shared by the whole process. The test swaps it step by step,
// so the order of the steps matters, and it puts a default converter back at the end.
TEST(ImageConverterProcess, CurrentConverterServesTextures)
{
    ScratchFolder folder("textures");
    folder.Write("image.nif", SaveSceneBytes(MakePixels(2, 1, PF::STD_RGB24, {1, 2, 3, 4, 5, 6})));
    folder.Write("image.tga", SmallTarga);
    ASSERT_TRUE(NiImageConverter::GetImageConverter()) << "the engine's start installs a converter";

    // Installs the plain converter, which the failing Targa load further down depends on.
    NiImageConverter::CreateDefault();
    NiSourceTexturePtr nif = NiSourceTexture::CreateFromFile(folder.Path("image.nif").c_str(), {});
    nif->LoadPixelDataFromFile();
    ASSERT_TRUE(nif->GetSourcePixelData());
    EXPECT_EQ(LevelBytes(*nif->GetSourcePixelData()), (Bytes{1, 2, 3, 4, 5, 6}));
    // A cube face stored as a scene file is read while the scene that names it is being read.
    NiPointer<NiSourceCubeMap> cube = static_cast<NiSourceCubeMap*>(NiSourceCubeMap::CreateObject());
    // Only the name of face 0 is set; its pixels are looked up by that name when the scene is read
    // back.
    cube->SetFaceFileName(0, folder.Path("image.nif").c_str());
    const Bytes scene = SaveSceneBytes(cube);
    NiStream stream;
    ASSERT_TRUE(
        stream.LoadFromBuffer(reinterpret_cast<const char*>(scene.data()), static_cast<std::uint32_t>(scene.size())))
        << stream.GetLastErrorMessage();
    auto* readCube = NiDynamicCast<NiSourceCubeMap>(stream.GetObjectAt(0));
    ASSERT_TRUE(readCube);
    ASSERT_TRUE(readCube->GetFacePixelData(0));
    EXPECT_EQ(LevelBytes(*readCube->GetFacePixelData(0)), (Bytes{1, 2, 3, 4, 5, 6}));

    NiSourceTexturePtr tga = NiSourceTexture::CreateFromFile(folder.Path("image.tga").c_str(), {});
    testing::internal::CaptureStderr();
    tga->LoadPixelDataFromFile();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(tga->GetSourcePixelData(), nullptr) << "the plain converter reads scene files only";

    NiImageConverter::SetImageConverter(new NiDevImageConverter);
    // The same texture object is tried again: its earlier failure does not stick, and the new
    // converter can read Targa files.
    tga->LoadPixelDataFromFile();
    EXPECT_TRUE(tga->GetSourcePixelData());

    // Replacing the converter drops the platform subdirectory with the old one.
    NiSourceTexture::SetPlatformSubdirectory("pc");
    EXPECT_EQ(NiSourceTexture::MakePlatformFileName("rock.dds"), "pc\\rock.dds");
    // CreateDefault replaces the converter set above, and the "pc" prefix goes with it.
    NiImageConverter::CreateDefault();
    EXPECT_EQ(NiSourceTexture::MakePlatformFileName("rock.dds"), "rock.dds");

    // From here on there is no converter at all; loading a texture must then leave it without
    // pixel data, even for a scene file that loaded before.
    NiImageConverter::ReleaseDefault();
    EXPECT_EQ(NiImageConverter::GetImageConverter(), nullptr);
    NiSourceTexturePtr none = NiSourceTexture::CreateFromFile(folder.Path("image.nif").c_str(), {});
    testing::internal::CaptureStderr();
    none->LoadPixelDataFromFile();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(none->GetSourcePixelData(), nullptr);
    // Later code in the same process expects a converter to be installed.
    NiImageConverter::CreateDefault();
}

// Readers hand out pixel data nobody holds yet; converting it must not release it under its owner.
TEST(ImageConverterProcess, UnheldSourcesSurviveConversion)
{
    NiDevImageConverterPtr converter = new NiDevImageConverter;
    // These raw pointers start with a reference count of 0. A smart pointer that took one of them
    // inside the converter and let go again would bring the count back to 0 and delete the object.
    auto* blocks = new NiPixelData(4, 4, PF::STD_DXT1, 1);
    auto* rgb = new NiPixelData(4, 4, PF::STD_RGB24, 1);
    auto* levelZero = new NiPixelData(4, 4, PF::STD_RGBA32, 1);
    {
        // DXT1 cannot be the source of a mipmap chain, yet with the mipmap flag set the image must
        // still be decoded.
        NiPixelDataPtr decoded = converter->ConvertPixelData(*blocks, PF::STD_RGBA32, nullptr, true);
        EXPECT_TRUE(decoded);
        NiPixelDataPtr planar = converter->ConvertToPlanarRGB(*rgb, 255);
        EXPECT_TRUE(planar);
        NiPixelDataPtr bump = converter->ConvertPixelData(*rgb, PF::STD_BUMP16, nullptr, false);
        EXPECT_TRUE(bump);
        ScratchFolder folder("unheld");
        folder.Write("level0.nif", SaveSceneBytes(MakePixels(4, 4, PF::STD_RGBA32, Bytes(64, 3))));
        const std::string name = folder.Path("level0.nif");
        const char* names[] = {name.c_str()};
        // The unheld object is passed as level 0, the case in which the chain is built from an
        // image the caller owns.
        NiPixelDataPtr chain = converter->LoadMipmapFiles(names, 1, levelZero);
        EXPECT_TRUE(chain) << converter->GetLastError();
    }
    // The results went out of scope with the block above, so any reference they held is gone by
    // now. Reading the three objects here shows that they still exist.
    EXPECT_EQ(blocks->GetRefCount(), 0u);
    EXPECT_EQ(rgb->GetWidth(), 4u);
    EXPECT_EQ(levelZero->GetHeight(), 4u);
    // No smart pointer ever owned these objects in the test, so they are deleted by hand.
    delete blocks;
    delete rgb;
    delete levelZero;
}
