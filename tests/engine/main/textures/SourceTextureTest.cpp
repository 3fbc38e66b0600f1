/*
 * Tests source textures from creation to destruction, along with rendered textures, platform file
 * names and the search by name. Small renderer classes stand in for a real one, and a scoped guard
 * makes one of them current, so a test decides whether renderer data is refused or made. Scene
 * file tests either save live textures and load them again or write old block layouts by hand.
 * Tests that need images make them in a temporary folder and are skipped when convert cannot run.
 * The live texture list, the current renderer and the platform subdirectory are shared by the
 * whole process, so tests that change them must restore them.
 */
#include "EngineTestSupport.h"

#include "engine/main/core/EngineLocks.h"
#include "engine/main/textures/NiRenderedTexture.h"
#include "engine/main/textures/NiSourceCubeMap.h"
#include "engine/main/textures/NiSourceTexture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>

namespace
{
constexpr std::uint32_t NoTextureLink = NiStream::NullLink;

// Turns down both kinds of texture data, which makes the creation functions return null.
class RefusingRenderer : public TestRenderer
{
public:
    RefusingRenderer() : TestRenderer(64, 64) {}
    bool MakeSourceTextureData(NiSourceTexture*) override { return false; }
    bool MakeRenderedTextureData(NiRenderedTexture*) override { return false; }
};

// Gives every source texture renderer data of a fixed size.
class SizingRenderer : public TestRenderer
{
public:
    SizingRenderer() : TestRenderer(64, 64) {}
    bool MakeSourceTextureData(NiSourceTexture* texture) override
    {
        // The size of 32 x 16 differs from the 4 x 2 test image, so a test can tell which source a
        // texture's size came from.
        texture->SetRendererData(new NiTexture::RendererData(32, 16));
        ++m_iCreated;
        return true;
    }
    // Counts the textures given data, so a test can see that it happened exactly once.
    int m_iCreated = 0;
};

// Makes a renderer current for one scope. Declare it after the renderer, so that it is destroyed
// first and no dangling pointer stays current. It resets to null and not to the previous renderer,
// so guards must not be nested.
class CurrentRenderer
{
public:
    explicit CurrentRenderer(NiRenderer* renderer) { NiRenderer::SetCurrent(renderer); }
    ~CurrentRenderer() { NiRenderer::SetCurrent(nullptr); }
};

// Compares addresses without reading through the wanted pointer, so it may be given the address of
// a texture that is already gone. The lock keeps the list from changing during the walk, and being
// recursive it can be taken again by a thread that holds it.
bool InTextureList(const NiTexture* wanted)
{
    std::lock_guard<std::recursive_mutex> lock(TextureListLock());
    for (NiTexture* texture = NiTexture::GetListHead(); texture; texture = texture->GetListNext())
    {
        if (texture == wanted)
        {
            return true;
        }
    }
    return false;
}

// Starts without an owner, so the caller hands it to a smart pointer or a texture. The 4 x 2
// texels take 32 bytes, and steps of 7 reach 217 at most, so no two bytes are equal and misplaced
// ones show up.
NiPixelData* SmallImage()
{
    auto* pixels = new NiPixelData(4, 2, PixelFormat::STD_RGBA32);
    for (std::uint32_t i = 0; i < pixels->GetTotalSizeInBytes(); ++i)
    {
        pixels->GetPixels()[i] = static_cast<std::uint8_t>(i * 7);
    }
    return pixels;
}

// A folder of image files made for the test, removed afterwards.
class ImageFolder
{
public:
    ImageFolder()
    {
        // The object's own address is part of the name, so two folders alive at once in a process
        // do not collide.
        m_kPath = std::filesystem::temp_directory_path() /
                  ("menagerie-tex-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        std::filesystem::create_directories(m_kPath);
    }
    // Runs on early exits too, so a skipped or failed test needs no cleanup of its own.
    ~ImageFolder() { std::filesystem::remove_all(m_kPath); }
    // Builds the image with the system's convert; false when it cannot run.
    bool Convert(const std::string& args, const std::string& name) const
    {
        // The path is quoted as one shell word, while args stays unquoted so that it can hold
        // several options.
        const std::string command = "/usr/bin/convert " + args + " '" + Path(name) + "' 2>/dev/null";
        return std::system(command.c_str()) == 0;
    }
    std::string Path(const std::string& name) const { return (m_kPath / name).string(); }

private:
    std::filesystem::path m_kPath;
};

NiObjectPtr LoadTextureBytes(const SceneBytes& b, NiStream& stream)
{
    if (!stream.LoadFromBuffer(b.Data(), b.Size()))
    {
        return nullptr;
    }
    return stream.GetObjectAt(0);
}

// A file of one source texture block, old layout (class name before the block).
SceneBytes OldTextureFile(std::uint32_t version)
{
    SceneBytes b;
    b.Header(version, 1);
    if (version >= NiStream::Version(5, 0, 0, 1))
    {
        b.U16(1).String("NiSourceTexture").U16(0).U32(0); // class table, no groups
        b.U32(0);                                         // block size word of these versions
        b.U32(0).U32(0).U32(NoTextureLink);               // name, extra data count, controller
    }
    else
    {
        b.String("NiSourceTexture");
        b.U32(0).U32(NoTextureLink).U32(NoTextureLink); // name, extra data link, controller
    }
    return b;
}
// Pixel data that looks at the texture list when a texture lets go of it.
class WatchingPixels : public NiPixelData
{
public:
    explicit WatchingPixels(std::function<void()> onDestroy)
        : NiPixelData(2, 2, PixelFormat::STD_RGBA32), m_kOnDestroy(std::move(onDestroy))
    {
    }
    // Runs when the last reference goes. In the tests below the texture holds that reference, so
    // this is the moment when its members are being destroyed.
    ~WatchingPixels() override { m_kOnDestroy(); }

private:
    std::function<void()> m_kOnDestroy;
};
} // namespace

// A texture leaves the list before its members go: a search of the list while they are destroyed
// (the palette's global search runs on the loading thread) must not meet it.
TEST(SourceTexture, ADyingTextureIsOutOfTheListBeforeItsMembersGo)
{
    // The callback captures this by reference because the texture's address is known only after
    // the pixels have been handed over.
    const NiTexture* dying = nullptr;
    int seen = 0;
    NiSourceTexturePtr texture = NiSourceTexture::CreateFromPixelData(new WatchingPixels(
                                                                          [&]
                                                                          {
                                                                              ++seen;
                                                                              EXPECT_FALSE(InTextureList(dying));
                                                                          }),
                                                                      {});
    ASSERT_TRUE(texture);
    dying = texture;
    // Drops the last reference, which destroys the texture and with it the pixels, so the callback
    // runs inside this statement.
    texture = nullptr;
    // Without this count the test would pass even if the callback, and the check inside it, had
    // never run.
    EXPECT_EQ(seen, 1);

    NiPointer<NiSourceCubeMap> cube = static_cast<NiSourceCubeMap*>(NiSourceCubeMap::CreateObject());
    cube->SetFaceFileName(0, "sky_px.png");
    // The cube is found by the name of face 0 while the watching pixels sit in face 3, so the
    // search made by the callback covers a cube whose members are partly gone.
    cube->SetFacePixelData(3, new WatchingPixels(
                                  [&]
                                  {
                                      ++seen;
                                      EXPECT_FALSE(InTextureList(dying));
                                      EXPECT_EQ(FindSourceTextureByName("SKY_PX.PNG", nullptr), nullptr);
                                  }));
    // Shows that the name can be found while the cube lives; otherwise the null result in the
    // callback would prove nothing.
    ASSERT_EQ(FindSourceTextureByName("SKY_PX.PNG", nullptr), cube.Get());
    dying = cube;
    cube = nullptr;
    EXPECT_EQ(seen, 2);
}

TEST(SourceTexture, DefaultsPreferencesAndTheTextureList)
{
    NiSourceTexturePtr plain = static_cast<NiSourceTexture*>(NiSourceTexture::CreateObject());
    EXPECT_EQ(plain->GetPrefs(), (NiTexture::TexturePrefs{6, 2, 3}));
    EXPECT_TRUE(plain->GetStaticPixels());
    EXPECT_FALSE(plain->GetDirectLoad());
    EXPECT_EQ(plain->GetWidth(), 0u);
    EXPECT_EQ(plain->GetFileName(), nullptr);

    NiSourceTexturePtr file = NiSourceTexture::CreateFromFile("rock.dds", {2, 0, 1}, true);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->GetPrefs(), (NiTexture::TexturePrefs{2, 0, 1}));
    EXPECT_TRUE(file->GetDirectLoad());
    EXPECT_STREQ(file->GetFileName(), "rock.dds");
    EXPECT_EQ(file->GetSourcePixelData(), nullptr) << "no image is read at creation";

    // Kept as a bare address for the list check after the texture has been destroyed.
    NiTexture* raw = file;
    EXPECT_TRUE(InTextureList(raw));
    file = nullptr;
    EXPECT_FALSE(InTextureList(raw));
    // Taking one texture out must leave the others linked.
    EXPECT_TRUE(InTextureList(plain));
}

TEST(SourceTexture, RendererRefusalAndRendererSizes)
{
    RefusingRenderer refusing;
    {
        CurrentRenderer current(&refusing);
        EXPECT_EQ(NiSourceTexture::CreateFromFile("a.tga", {}), nullptr);
        NiPixelDataPtr pixels = SmallImage();
        EXPECT_EQ(NiSourceTexture::CreateFromPixelData(pixels, {}), nullptr);
        // The local pointer accounts for the one reference; a higher count would mean that the
        // refused texture had leaked or kept its hold.
        EXPECT_EQ(pixels->GetRefCount(), 1u) << "the refused texture let go of the pixels";
    }
    SizingRenderer sizing;
    CurrentRenderer current(&sizing);
    NiSourceTexturePtr texture = NiSourceTexture::CreateFromPixelData(SmallImage(), {});
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->GetWidth(), 32u) << "renderer data wins over the pixel data";
    EXPECT_EQ(texture->GetHeight(), 16u);
    // Without renderer data the size falls back to that of the 4 x 2 pixel data.
    texture->SetRendererData(nullptr);
    EXPECT_EQ(texture->GetWidth(), 4u);
    EXPECT_EQ(texture->GetHeight(), 2u);
}

TEST(RenderedTexture, SizesMustBePowersOfTwo)
{
    TestRenderer renderer(64, 64);
    struct Case
    {
        std::uint32_t w, h;
        // 1 is a power of two and passes. 0 has its own case because the usual test n & (n - 1)
        // gives 0 for it too. The last two cases put the bad value first in the width, then in the
        // height.
        bool ok;
    } cases[] = {{256, 128, true}, {1, 1, true}, {0, 128, false}, {100, 128, false}, {128, 96, false}};
    for (const Case& c : cases)
    {
        NiTexturePtr texture = NiRenderedTexture::CreateForRenderer(c.w, c.h, &renderer);
        EXPECT_EQ(texture != nullptr, c.ok) << c.w << "x" << c.h;
        if (texture)
        {
            EXPECT_EQ(texture->GetWidth(), c.w);
            EXPECT_EQ(texture->GetHeight(), c.h);
        }
    }
    // A missing renderer and a refusing one both give null, even with a valid size.
    EXPECT_EQ(NiRenderedTexture::CreateForRenderer(64, 64, nullptr), nullptr);
    RefusingRenderer refusing;
    EXPECT_EQ(NiRenderedTexture::CreateForRenderer(64, 64, &refusing), nullptr);
}

TEST(SourceTexture, PlatformFileNames)
{
    EXPECT_EQ(NiSourceTexture::MakePlatformFileName("textures\\rock.dds"), "textures\\rock.dds");
    NiSourceTexture::SetPlatformSubdirectory("pc");
    EXPECT_EQ(NiSourceTexture::MakePlatformFileName("textures\\rock.dds"), "textures\\pc\\rock.dds");
    EXPECT_EQ(NiSourceTexture::MakePlatformFileName("rock.dds"), "pc\\rock.dds");
    // Either kind of slash ends the folder part, and the subdirectory goes in right after the last
    // one. The separator added behind it is a backslash, whatever the path used before.
    EXPECT_EQ(NiSourceTexture::MakePlatformFileName("c:\\art/rock.dds"), "c:\\art/pc\\rock.dds");
    NiSourceTexturePtr texture = NiSourceTexture::CreateFromFile("textures\\rock.dds", {});
    EXPECT_STREQ(texture->GetFileName(), "textures\\rock.dds");
    EXPECT_STREQ(texture->GetPlatformFileName(), "textures\\pc\\rock.dds");
    // The subdirectory is static and would change the names seen by later tests. The checks above
    // are EXPECTs, so a failure among them does not skip this reset.
    NiSourceTexture::SetPlatformSubdirectory(nullptr);
    EXPECT_EQ(NiSourceTexture::MakePlatformFileName("rock.dds"), "rock.dds");
}

TEST(SourceTexture, StreamRoundTripWithPixelsAndWithAName)
{
    NiSourceTexturePtr internal = NiSourceTexture::CreateFromPixelData(SmallImage(), {2, 1, 2});
    internal->SetStaticPixels(false);
    // The folder does not exist, so the load has to succeed without the image and keep the stored
    // name.
    NiSourceTexturePtr external = NiSourceTexture::CreateFromFile("missing-folder\\rock.tga", {1, 0, 0}, true);
    const std::vector<std::uint8_t> bytes = SaveToBytes({internal, external});

    NiStream stream;
    ASSERT_TRUE(
        stream.LoadFromBuffer(reinterpret_cast<const char*>(bytes.data()), static_cast<std::uint32_t>(bytes.size())))
        << stream.GetLastErrorMessage();
    // The count covers the two saved textures; the pixel data that came along with the first is
    // not part of it.
    ASSERT_EQ(stream.GetObjectCount(), 2u);
    auto* readInternal = NiDynamicCast<NiSourceTexture>(stream.GetObjectAt(0));
    auto* readExternal = NiDynamicCast<NiSourceTexture>(stream.GetObjectAt(1));
    ASSERT_TRUE(readInternal && readExternal);
    EXPECT_TRUE(readInternal->IsEqualTo(internal));
    ASSERT_TRUE(readInternal->GetSourcePixelData());
    // Equal contents in a different object: the loaded texture has pixels of its own.
    EXPECT_NE(readInternal->GetSourcePixelData(), internal->GetSourcePixelData());
    EXPECT_TRUE(readExternal->IsEqualTo(external));
    EXPECT_STREQ(readExternal->GetPlatformFileName(), "missing-folder\\rock.tga") << "not found: name kept";
    EXPECT_FALSE(readInternal->IsEqualTo(readExternal));
}

TEST(SourceTexture, OldLayoutsAndPreferenceMapping)
{
    struct Case
    {
        std::uint32_t version;
        std::uint32_t storedLayout;
        std::uint32_t expectedLayout;
    } cases[] = {
        {NiStream::Version(3, 3, 0, 11), 4, 6}, {NiStream::Version(3, 3, 0, 11), 5, 5},
        {NiStream::Version(4, 2, 2, 0), 5, 6},  {NiStream::Version(4, 2, 2, 0), 4, 4},
        {NiStream::Version(10, 0, 1, 3), 5, 5},
    };
    for (const Case& c : cases)
    {
        SceneBytes b = OldTextureFile(c.version);
        b.U8(0).U8(0); // internal, no pixel data
        // The three preferences, followed by the byte for static pixels.
        b.U32(c.storedLayout).U32(1).U32(2).U8(1);
        b.U32(1).U32(0);
        NiStream stream;
        NiObjectPtr object = LoadTextureBytes(b, stream);
        auto* texture = NiDynamicCast<NiSourceTexture>(object.Get());
        ASSERT_TRUE(texture) << std::hex << c.version << " " << stream.GetLastErrorMessage();
        EXPECT_EQ(texture->GetPrefs().m_uiLayout, c.expectedLayout) << std::hex << c.version;
        EXPECT_EQ(texture->GetFileName(), nullptr);
        EXPECT_EQ(texture->GetSourcePixelData(), nullptr);
    }

    // An external texture of an old file: a name and no link.
    SceneBytes b = OldTextureFile(NiStream::Version(10, 0, 1, 3));
    b.U8(1).String("nowhere.tga").U32(6).U32(2).U32(3).U8(1);
    b.U32(1).U32(0);
    NiStream stream;
    NiObjectPtr object = LoadTextureBytes(b, stream);
    auto* texture = NiDynamicCast<NiSourceTexture>(object.Get());
    ASSERT_TRUE(texture) << stream.GetLastErrorMessage();
    EXPECT_STREQ(texture->GetFileName(), "nowhere.tga");
}

TEST(SourceTexture, DirectLoadByteFromVersion10_1_0_103)
{
    // The two versions lie on either side of the change. Reading the byte from the older file, or
    // missing it in the newer one, would put the trailer one byte out of step.
    for (const std::uint32_t version : {NiStream::Version(10, 1, 0, 102), NiStream::Version(10, 1, 0, 103)})
    {
        const bool hasByte = version >= NiStream::Version(10, 1, 0, 103);
        SceneBytes b;
        b.Header(version, 1);
        b.U16(1).String("NiSourceTexture").U16(0);
        b.U32(0); // groups
        b.U32(0); // block size word of these versions
        b.U32(0).U32(0).U32(NoTextureLink);
        b.U8(0).U32(0).U32(NoTextureLink); // internal, no name, no pixel data
        b.U32(6).U32(2).U32(3).U8(1);
        if (hasByte)
        {
            b.U8(1);
        }
        b.U32(1).U32(0);
        NiStream stream;
        NiObjectPtr object = LoadTextureBytes(b, stream);
        auto* texture = NiDynamicCast<NiSourceTexture>(object.Get());
        ASSERT_TRUE(texture) << std::hex << version << " " << stream.GetLastErrorMessage();
        // The stored byte is 1, and a file without it must leave the flag at its default of false.
        EXPECT_EQ(texture->GetDirectLoad(), hasByte);
    }
}

TEST(SourceTexture, LoadsImageFilesMadeByConvert)
{
    InstallFullImageConverter();
    ImageFolder folder;
    // PNG colour type 6 is RGB with alpha. Asking for it keeps convert from choosing a palette for
    // a plain red image, as the texel check at the end needs four channels.
    if (!folder.Convert("-size 8x4 xc:red -define png:color-type=6", "red.png") ||
        !folder.Convert("-size 16x2 gradient:blue-yellow", "g.tga"))
    {
        GTEST_SKIP() << "/usr/bin/convert is not available";
    }
    struct Case
    {
        const char* name;
        std::uint32_t w, h;
    } cases[] = {{"red.png", 8, 4}, {"g.tga", 16, 2}};
    for (const Case& c : cases)
    {
        NiSourceTexturePtr texture = NiSourceTexture::CreateFromFile(folder.Path(c.name).c_str(), {});
        // Creation just notes the name, so the pixels have to be requested.
        texture->LoadPixelDataFromFile();
        ASSERT_TRUE(texture->GetSourcePixelData()) << c.name;
        EXPECT_EQ(texture->GetWidth(), c.w) << c.name;
        EXPECT_EQ(texture->GetHeight(), c.h) << c.name;
        NiPixelData* first = texture->GetSourcePixelData();
        texture->LoadPixelDataFromFile();
        // The same pointer after a second load means the file was not decoded into a new object.
        EXPECT_EQ(texture->GetSourcePixelData(), first) << "existing pixels are kept";
        texture->DestroyPixelData();
        EXPECT_EQ(texture->GetSourcePixelData(), nullptr);
    }
    const NiPixelData* red = nullptr;
    NiSourceTexturePtr redTexture = NiSourceTexture::CreateFromFile(folder.Path("red.png").c_str(), {});
    redTexture->LoadPixelDataFromFile();
    red = redTexture->GetSourcePixelData();
    ASSERT_TRUE(red);
    ASSERT_EQ(red->GetPixelFormat(), PixelFormat::STD_RGBA32);
    // Texel 9 of an image 8 wide is row 1, column 1, which starts at byte 36. A texel beyond the
    // first row also tests the row stride.
    const std::uint8_t* texel = red->GetPixels() + 4 * 9;
    EXPECT_EQ(texel[0], 255);
    EXPECT_EQ(texel[1], 0);
    EXPECT_EQ(texel[2], 0);
    EXPECT_EQ(texel[3], 255);
}

TEST(SourceTexture, DamagedOrMissingImagesLeaveNoPixels)
{
    InstallFullImageConverter();
    ImageFolder folder;
    if (!folder.Convert("-size 64x64 xc:green", "big.png"))
    {
        GTEST_SKIP() << "/usr/bin/convert is not available";
    }
    // A PNG signature and header chunk take 33 bytes, so 40 bytes still announce a 64 x 64 image
    // but hold no picture data. The width must nevertheless stay 0.
    std::filesystem::resize_file(folder.Path("big.png"), 40);
    {
        // The inner scope closes the stream, so the text is on disk before the file is loaded.
        std::ofstream junk(folder.Path("junk.tga"), std::ios::binary);
        junk << "not an image";
    }
    {
        std::ofstream text(folder.Path("notes.txt"));
        text << "hello";
    }
    // Four ways to fail: an image cut short, junk under an image extension, a text file and a file
    // that does not exist.
    for (const char* name : {"big.png", "junk.tga", "notes.txt", "absent.bmp"})
    {
        NiSourceTexturePtr texture = NiSourceTexture::CreateFromFile(folder.Path(name).c_str(), {});
        texture->LoadPixelDataFromFile();
        EXPECT_EQ(texture->GetSourcePixelData(), nullptr) << name;
        EXPECT_EQ(texture->GetWidth(), 0u) << name;
    }
    NiSourceTexturePtr unnamed = static_cast<NiSourceTexture*>(NiSourceTexture::CreateObject());
    // With no file name there is nothing to open, and the call must simply leave the texture
    // without pixels.
    unnamed->LoadPixelDataFromFile();
    EXPECT_EQ(unnamed->GetSourcePixelData(), nullptr);
}

TEST(SourceTexture, TwoExternalTexturesOfOneFileBecomeOne)
{
    ImageFolder folder;
    if (!folder.Convert("-size 4x4 xc:blue", "shared.png"))
    {
        GTEST_SKIP() << "/usr/bin/convert is not available";
    }
    // Two separate objects with the same path, saved as two entries.
    NiSourceTexturePtr a = NiSourceTexture::CreateFromFile(folder.Path("shared.png").c_str(), {});
    NiSourceTexturePtr b = NiSourceTexture::CreateFromFile(folder.Path("shared.png").c_str(), {});
    const std::vector<std::uint8_t> bytes = SaveToBytes({a, b});
    NiStream stream;
    // Has to be set before loading, since textures are matched by name while the stream is being
    // read.
    stream.SetTexturePalette(new NiDefaultTexturePalette);
    ASSERT_TRUE(
        stream.LoadFromBuffer(reinterpret_cast<const char*>(bytes.data()), static_cast<std::uint32_t>(bytes.size())))
        << stream.GetLastErrorMessage();
    ASSERT_EQ(stream.GetObjectCount(), 2u);
    // Both positions remain in the object list but refer to one texture.
    EXPECT_EQ(stream.GetObjectAt(0), stream.GetObjectAt(1));
    auto* texture = NiDynamicCast<NiSourceTexture>(stream.GetObjectAt(0));
    ASSERT_TRUE(texture);
    EXPECT_STREQ(texture->GetPlatformFileName(), folder.Path("shared.png").c_str());
}

TEST(SourceTexture, DamagedSceneBlocksAreRefused)
{
    NiSourceTexturePtr internal = NiSourceTexture::CreateFromPixelData(SmallImage(), {});
    const std::vector<std::uint8_t> bytes = SaveToBytes({internal});

    // Cut anywhere inside the file.
    for (std::size_t cut : {bytes.size() - 1, bytes.size() - 6, bytes.size() / 2})
    {
        NiStream stream;
        EXPECT_FALSE(
            stream.LoadFromBuffer(reinterpret_cast<const char*>(bytes.data()), static_cast<std::uint32_t>(cut)))
            << cut;
    }

    // The pixel-data link names the texture itself.
    SceneBytes b;
    b.Header(NiStream::CurrentVersion, 1);
    b.U16(1).String("NiSourceTexture").U16(0).U32(0);
    b.U32(0).U32(0).U32(NoTextureLink);
    // Internal texture, empty name, pixel data link 0. That index is in range, so the refusal has
    // to come from the kind of object it leads to.
    b.U8(0).U32(0).U32(0);
    b.U32(6).U32(2).U32(3).U8(1).U8(0);
    b.U32(1).U32(0);
    NiStream stream;
    EXPECT_EQ(LoadTextureBytes(b, stream), nullptr);
    EXPECT_EQ(stream.GetLastError(), NiStream::ERROR_CORRUPT);
}

TEST(SourceTexture, SceneTexturesGetRendererDataAfterLoading)
{
    // Created before a renderer is current, so it gets no renderer data and does not count. The
    // total of 1 below therefore belongs to the loaded texture.
    NiSourceTexturePtr internal = NiSourceTexture::CreateFromPixelData(SmallImage(), {});
    const std::vector<std::uint8_t> bytes = SaveToBytes({internal});
    SizingRenderer renderer;
    CurrentRenderer current(&renderer);
    // Declared after the renderer and the guard, so the stream and the textures it holds are
    // released while the renderer still exists.
    NiStream stream;
    ASSERT_TRUE(
        stream.LoadFromBuffer(reinterpret_cast<const char*>(bytes.data()), static_cast<std::uint32_t>(bytes.size())));
    auto* texture = NiDynamicCast<NiSourceTexture>(stream.GetObjectAt(0));
    ASSERT_TRUE(texture);
    EXPECT_TRUE(texture->GetRendererData());
    EXPECT_EQ(renderer.m_iCreated, 1);
}

TEST(SourceTexture, GlobalSearchFindsLiveTexturesByNameIgnoringCase)
{
    NiSourceTexturePtr first = NiSourceTexture::CreateFromFile("Art\\Lion.TGA", {});
    NiSourceTexturePtr second = NiSourceTexture::CreateFromFile("art\\lion.tga", {});
    EXPECT_EQ(FindSourceTextureByName("ART\\LION.tga", nullptr), first.Get());
    // The second argument is the texture to continue after, which lets a caller step through
    // several textures of one name. Matches come in order of creation here.
    EXPECT_EQ(FindSourceTextureByName("art\\lion.tga", first), second.Get());
    EXPECT_EQ(FindSourceTextureByName("art\\zebra.tga", nullptr), nullptr);

    NiPointer<NiDefaultTexturePalette> palette = new NiDefaultTexturePalette(true);
    // Nothing was added to this palette, so the result can only come from the search over live
    // textures that it was created with.
    EXPECT_EQ(palette->GetTexture("art\\LION.tga", nullptr), first.Get()) << "installed at library start";
    // Kept for its address alone: a search after the texture's death must not return it.
    NiTexture* gone = second;
    second = nullptr;
    EXPECT_NE(FindSourceTextureByName("art\\lion.tga", first), gone);
}
