// The texture helpers on a headless Direct3D renderer: sizes and mip chains, files loaded and saved
// (read back by ImageMagick), colour-keyed copies, surface copies and a camera drawn into a target.
#include "DX9RendererFixture.h"
#include "TempFolder.h"

#include "base/guidx/TextureFunctions.h"
#include "engine/main/scene/NiCamera.h"
#include "engine/main/textures/NiRenderedTexture.h"
#include "engine/renderer/targets/NiDX9ImplicitRenderTarget.h"
#include "engine/renderer/targets/NiDX9RenderTarget.h"
#include "engine/renderer/textures/NiDX9Direct3DTexture.h"
#include "engine/renderer/textures/NiDX9TextureData.h"
#include "platform/d3d9/D3D9Hooks.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace
{
// What ImageMagick's identify says of a file ("width height format"), empty when it cannot read it.
std::string Identify(const std::filesystem::path& file)
{
    // The single quotes keep a path with blanks as one shell word. Error output is discarded, so a
    // file that identify cannot read leaves the result empty.
    const std::string command = "/usr/bin/identify -format '%w %h %m' '" + file.string() + "' 2>/dev/null";
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        std::array<char, 256> buffer{};
        // fgets delivers at most 255 characters at a time, so longer output is gathered over
        // several passes.
        while (fgets(buffer.data(), static_cast<int>(buffer.size()), pipe))
        {
            output += buffer.data();
        }
        pclose(pipe);
    }
    return output;
}

// Creates a picture with ImageMagick's convert. The arguments reach the shell as they are, so a
// caller must quote characters such as # itself. The extension of the file chooses the format.
bool MakeImage(const std::filesystem::path& file, const std::string& arguments)
{
    const std::string command = "/usr/bin/convert " + arguments + " '" + file.string() + "' 2>/dev/null";
    // Success needs both a zero exit status and the file on disk, so a test does not go on with a
    // picture that was never written.
    return std::system(command.c_str()) == 0 && std::filesystem::exists(file);
}

using TextureFunctionsTest = DX9RendererTest;

// Covers the form that takes mipmap and compression flags, the form that takes an explicit format,
// usage and pool, and the engine texture made from a size.
TEST_F(TextureFunctionsTest, CreateTextureSizesFormatsAndMipChains)
{
    struct Case
    {
        std::uint32_t width, height;
        bool mipmapped, compressed;
        // False means that a null texture is expected; levels and format are then not looked at.
        bool made;
        DWORD levels;
        D3DFORMAT format;
    };
    // A full chain halves the larger side, rounding down, until it reaches 1. So 100 x 60 goes
    // 100, 50, 25, 12, 6, 3, 1 and has 7 levels, and 1 x 8 goes 8, 4, 2, 1 and has 4. A size of 1
    // x 1 is refused just like a zero side.
    const Case cases[] = {
        {64, 32, true, false, true, 7, D3DFMT_A8R8G8B8},  {100, 60, true, false, true, 7, D3DFMT_A8R8G8B8},
        {64, 32, false, false, true, 1, D3DFMT_A8R8G8B8}, {64, 64, true, true, true, 7, D3DFMT_DXT3},
        {1, 8, true, false, true, 4, D3DFMT_A8R8G8B8},    {1, 1, false, false, false, 0, D3DFMT_UNKNOWN},
        {0, 64, false, false, false, 0, D3DFMT_UNKNOWN},  {64, 0, true, true, false, 0, D3DFMT_UNKNOWN},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        IDirect3DTexture9* texture = CreateTexture(c.width, c.height, c.mipmapped, c.compressed);
        // Stops the test on a mismatch, because the checks below would otherwise call through a
        // null pointer.
        ASSERT_EQ(texture != nullptr, c.made);
        if (!texture)
        {
            continue;
        }
        D3DSURFACE_DESC desc{};
        texture->GetLevelDesc(0, &desc);
        EXPECT_EQ(desc.Width, c.width);
        EXPECT_EQ(desc.Height, c.height);
        EXPECT_EQ(desc.Format, c.format);
        EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);
        EXPECT_EQ(texture->GetLevelCount(), c.levels);
        texture->Release();
    }

    // The second form: one level of exactly what is asked.
    IDirect3DTexture9* target = CreateTexture(32, 16, D3DFMT_R32F, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT);
    ASSERT_NE(target, nullptr);
    D3DSURFACE_DESC desc{};
    target->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Format, D3DFMT_R32F);
    // Direct3D 9 accepts render target usage only in the default pool, which is why this call does
    // not ask for the managed one used above.
    EXPECT_EQ(desc.Usage, static_cast<DWORD>(D3DUSAGE_RENDERTARGET));
    EXPECT_EQ(target->GetLevelCount(), 1u);
    target->Release();
    // A zero side is refused by this form as well.
    EXPECT_EQ(CreateTexture(0, 16, D3DFMT_A8R8G8B8, 0, D3DPOOL_MANAGED), nullptr);

    // The engine texture is held by a NiPointer, which drops its reference at the end of the
    // scope, so there is no Release call as for the raw Direct3D textures.
    NiPointer<NiDX9Direct3DTexture> engine = CreateEngineTexture(48, 24);
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine->GetWidth(), 48u);
    EXPECT_EQ(engine->GetHeight(), 24u);
}

// Loads one good picture through both loaders, then gives both of them files that cannot become a
// texture.
TEST_F(TextureFunctionsTest, FilesLoadInTheirOwnSizeAsDxt3AndBadFilesGiveNone)
{
    testsupport::TempFolder folder;
    const std::filesystem::path picture = folder.Path() / "odd.png";
    // Neither 100 nor 60 is a power of two, so a loader that rounds sizes would turn them into 128
    // x 64 or similar and fail below.
    ASSERT_TRUE(MakeImage(picture, "-size 100x60 xc:'#FF8000'"));
    // The texture helpers take wide paths joined with backslashes, while ImageMagick was given the
    // host path of the same folder.
    const std::wstring programFolder = folder.ProgramPath();

    IDirect3DTexture9* texture = CreateTextureFromFile(programFolder + L"\\odd.png");
    ASSERT_NE(texture, nullptr);
    D3DSURFACE_DESC desc{};
    texture->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Width, 100u) << "not rounded to a power of two";
    EXPECT_EQ(desc.Height, 60u);
    EXPECT_EQ(desc.Format, D3DFMT_DXT3);
    EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);
    EXPECT_EQ(texture->GetLevelCount(), 7u) << "the full chain down to 1 x 1";
    const std::vector<std::uint32_t> pixels = ReadTexture(texture);
    ASSERT_FALSE(pixels.empty());
    // Orange through DXT3's 5:6:5 colours.
    const std::uint32_t pixel = pixels[0];
    // The alpha byte must be exact, while the colour channels get some room for the compression.
    EXPECT_EQ(pixel >> 24, 0xFFu);
    EXPECT_GE((pixel >> 16) & 0xFF, 0xF0u);
    // Green 128 fits 6 bits only as 31 or 32 of 63, which expand to about 125 and 130, both within
    // the tolerance of 4.
    EXPECT_NEAR(static_cast<double>((pixel >> 8) & 0xFF), 128.0, 4.0);
    EXPECT_LE(pixel & 0xFF, 8u);
    texture->Release();

    NiPointer<NiDX9Direct3DTexture> engine = LoadTextureFromFile(programFolder + L"\\odd.png");
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine->GetWidth(), 100u);

    // Begins with the PNG signature but holds no valid chunks, so the format can be recognised
    // while decoding has to fail.
    folder.Write("damaged.png", "\x89PNG\r\n\x1a\n but nothing that follows");
    folder.Write("empty.bmp", "");
    // Three kinds of bad input, absent, damaged and empty, must each give null from both loaders.
    for (const wchar_t* name : {L"\\missing.png", L"\\damaged.png", L"\\empty.bmp"})
    {
        EXPECT_EQ(CreateTextureFromFile(programFolder + name), nullptr);
        EXPECT_EQ(LoadTextureFromFile(programFolder + name), nullptr);
    }
}

// Saves one texture under each format code and checks three things together: the extension, the
// return value and the file on disk.
TEST_F(TextureFunctionsTest, SavedFilesCarryTheFormatsExtensionAndReadBack)
{
    testsupport::TempFolder folder;
    // Width and height differ, so swapping them would be noticed when the file is read back.
    std::vector<std::uint32_t> words(20 * 12, 0xFF2040C0u);
    IDirect3DTexture9* texture = MakeTexture(20, 12, words);
    ASSERT_NE(texture, nullptr);
    struct Case
    {
        std::int32_t format;
        const char* extension;
        const char* magick; // identify's format name, null: nothing is written
    };
    // Codes 0 to 6 write a file. Codes 7 to 9 and -1 get the extension .uwn, and the save must
    // return false and leave nothing behind.
    const Case cases[] = {{0, ".bmp", "BMP"},   {1, ".jpg", "JPEG"},  {2, ".tga", "TGA"},   {3, ".png", "PNG"},
                          {4, ".dds", "DDS"},   {5, ".ppm", "PPM"},   {6, ".dib", "DIB"},   {7, ".uwn", nullptr},
                          {8, ".uwn", nullptr}, {9, ".uwn", nullptr}, {-1, ".uwn", nullptr}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.format);
        EXPECT_STREQ(std::filesystem::path(ImageFileExtension(c.format)).string().c_str(), c.extension);
        // Adding 1 keeps the minus sign of code -1 out of the name: that code uses shot0, and code
        // 3 uses shot4.png.
        const std::wstring name = L"shot" + std::to_wstring(c.format + 1);
        const bool saved = SaveTextureToFile(texture, c.format, folder.ProgramPath(), name);
        const std::filesystem::path file = folder.Path() / ("shot" + std::to_string(c.format + 1) + c.extension);
        EXPECT_EQ(saved, c.magick != nullptr);
        EXPECT_EQ(std::filesystem::exists(file), c.magick != nullptr);
        if (c.magick)
        {
            const std::string identified = Identify(file);
            // The first six characters are the width and height; the rest of the answer appears
            // only in the failure message.
            EXPECT_EQ(identified.substr(0, 6), "20 12 ") << identified;
        }
    }
    // No folder part for an empty folder: the name alone is the path.
    EXPECT_FALSE(SaveTextureToFile(nullptr, 3, folder.ProgramPath(), L"none"));
    // A null texture must not leave an empty file behind.
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "none.png"));
    // The save does not create the folder it is given: one that does not exist makes it fail.
    EXPECT_FALSE(SaveTextureToFile(texture, 3, folder.ProgramPath() + L"\\no such folder", L"shot"));
    texture->Release();
}

TEST_F(TextureFunctionsTest, ColourKeyedCopiesTurnTheKeyTransparent)
{
    // Black, red, black, white.
    IDirect3DTexture9* source = MakeTexture(2, 2, {0xFF000000u, 0xFFFF0000u, 0xFF000000u, 0xFFFFFFFFu});
    ASSERT_NE(source, nullptr);
    // The key is given with its alpha byte, so it equals the opaque black pixels of the source as
    // they are stored.
    IDirect3DTexture9* keyed = CopyToNewTexture(false, source, false, 0xFF000000u);
    ASSERT_NE(keyed, nullptr);
    // A keyed pixel loses its colour as well as its alpha and becomes zero; red and white stay as
    // they were.
    EXPECT_EQ(ReadTexture(keyed), (std::vector<std::uint32_t>{0x00000000u, 0xFFFF0000u, 0x00000000u, 0xFFFFFFFFu}));
    keyed->Release();

    // A key of 0 leaves the opaque black pixels alone. The third argument asks for mipmaps, so a 2
    // x 2 copy has the levels 2 x 2 and 1 x 1.
    IDirect3DTexture9* plain = CopyToNewTexture(false, source, true, 0);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(ReadTexture(plain), (std::vector<std::uint32_t>{0xFF000000u, 0xFFFF0000u, 0xFF000000u, 0xFFFFFFFFu}));
    EXPECT_EQ(plain->GetLevelCount(), 2u);
    plain->Release();

    // DXT3 works in blocks of 4 x 4 pixels, so this picture is smaller than one block, yet its
    // width must still be reported as 2.
    NiPointer<NiDX9Direct3DTexture> engine = CopyToEngineTexture(true, source, false, 0);
    ASSERT_NE(engine, nullptr) << "a 2 x 2 DXT3 copy";
    EXPECT_EQ(engine->GetWidth(), 2u);
    EXPECT_EQ(CopyToNewTexture(false, nullptr, false, 0), nullptr);
    source->Release();
}

// The copies build on each other: blue goes from the texture to the engine target and on to the
// bare surface, then green comes back from the surface to the texture. Their order matters.
TEST_F(TextureFunctionsTest, CopySurfaceStretchesBetweenEverySideKind)
{
    // Stretch copies take default-pool sides: a 2 x 2 blue texture target, an engine target of
    // 8 x 8 and a bare 8 x 8 surface.
    IDirect3DTexture9* source = CreateTexture(2, 2, D3DFMT_A8R8G8B8, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT);
    ASSERT_NE(source, nullptr);
    IDirect3DSurface9* sourceLevel = nullptr;
    source->GetSurfaceLevel(0, &sourceLevel);
    ASSERT_EQ(Device()->ColorFill(sourceLevel, nullptr, 0xFF0000FFu), D3D_OK);
    // GetSurfaceLevel added a reference. The texture keeps its level alive, so this one can go as
    // soon as the fill is done.
    sourceLevel->Release();
    NiPointer<NiRenderedTexture> rendered = NiRenderedTexture::CreateForRenderer(8, 8, m_spRenderer);
    ASSERT_NE(rendered, nullptr);
    // The render target and the Direct3D texture come from the same texture data, so what is
    // copied into the target can be read back through targetTexture.
    auto* data = static_cast<NiDX9TextureData*>(rendered->GetRendererData());
    NiDX9RenderTarget* target = data->GetRenderTarget();
    auto* targetTexture = static_cast<IDirect3DTexture9*>(data->Direct3DTexture());
    IDirect3DTexture9* plainTarget = CreateTexture(8, 8, D3DFMT_A8R8G8B8, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT);
    ASSERT_NE(plainTarget, nullptr);
    IDirect3DSurface9* surface = nullptr;
    plainTarget->GetSurfaceLevel(0, &surface);
    // The size is checked first because all_of is true for an empty range, which would let a
    // failed read pass. Alpha is masked out, so only the colour counts.
    auto blue = [](const std::vector<std::uint32_t>& pixels)
    {
        return pixels.size() == 64 &&
               std::all_of(pixels.begin(), pixels.end(), [](std::uint32_t p) { return (p & 0xFFFFFF) == 0xFF; });
    };

    // SurfaceCopyKind names the destination side first and the source side second, in the same
    // order as the pointers in CopySurface. The kind has to match what the pointers really are.
    EXPECT_TRUE(CopySurface(target, SurfaceCopyKind(SurfaceSide::RenderTarget, SurfaceSide::Texture), source));
    EXPECT_TRUE(blue(ReadTexture(targetTexture)));
    EXPECT_TRUE(CopySurface(surface, SurfaceCopyKind(SurfaceSide::Surface, SurfaceSide::RenderTarget), target));
    EXPECT_TRUE(blue(ReadTexture(plainTarget)));
    // A new colour is needed here: the source is still blue, so copying blue back would prove
    // nothing.
    ASSERT_EQ(Device()->ColorFill(surface, nullptr, 0xFF00FF00u), D3D_OK);
    EXPECT_TRUE(CopySurface(source, SurfaceCopyKind(SurfaceSide::Texture, SurfaceSide::Surface), surface));
    EXPECT_EQ(ReadTexture(source)[0] & 0xFFFFFFu, 0x00FF00u);

    // Kinds 9 and -1 are refused although both pointers are valid, and a null destination is
    // refused although the kind is valid.
    EXPECT_FALSE(CopySurface(surface, 9, source));
    EXPECT_FALSE(CopySurface(surface, -1, source));
    EXPECT_FALSE(CopySurface(nullptr, SurfaceCopyKind(SurfaceSide::Surface, SurfaceSide::Texture), source));
    surface->Release();
    plainTarget->Release();
    source->Release();
}

TEST_F(TextureFunctionsTest, RenderCameraToTargetDrawsTheScene)
{
    NiPointer<NiRenderedTexture> target = NiRenderedTexture::CreateForRenderer(16, 16, m_spRenderer);
    ASSERT_NE(target, nullptr);
    NiPointer<NiNode> scene = new NiNode;
    // Green on the left half only (+x is left of the camera).
    scene->AttachChild(MakeColoredQuad(0.0f, -20.0f, 20.0f, 20.0f, 10.0f, NiColorA(0, 1, 0, 1)));
    scene->UpdateTree(0.0f);
    NiPointer<NiCamera> camera = MakeCameraAlongZ(Frustum(-1.0f, 1.0f, 1.0f, -1.0f, 1.0f, 100.0f, false));
    camera->SetScene(scene);
    // A black background makes the undrawn right half distinct from the green quad.
    m_spRenderer->StoreBackgroundColor(NiColor(0.0f, 0.0f, 0.0f));

    // With true as the last argument, the default target is current again after the drawing; the
    // call with false further down leaves another target current.
    ASSERT_TRUE(RenderCameraToTarget(camera, target, true));
    EXPECT_EQ(m_spRenderer->GetCurrentRenderTarget(),
              static_cast<NiDX9RenderTarget*>(m_spRenderer->GetDefaultRenderTarget()))
        << "restored";
    auto* data = static_cast<NiDX9TextureData*>(target->GetRendererData());
    const std::vector<std::uint32_t> pixels = ReadTexture(static_cast<IDirect3DTexture9*>(data->Direct3DTexture()));
    ASSERT_EQ(pixels.size(), 256u);
    // Both samples are in row 8 of 16. Columns 2 and 13 are mirror images, well away from the edge
    // of the quad in the middle.
    EXPECT_EQ(pixels[8 * 16 + 2] & 0xFFFFFFu, 0x00FF00u) << "left half green";
    EXPECT_EQ(pixels[8 * 16 + 13] & 0xFFFFFFu, 0u) << "right half background";

    EXPECT_FALSE(RenderCameraToTarget(nullptr, target, true));
    ASSERT_TRUE(RenderCameraToTarget(camera, target, false));
    EXPECT_NE(m_spRenderer->GetCurrentRenderTarget(),
              static_cast<NiDX9RenderTarget*>(m_spRenderer->GetDefaultRenderTarget()));
    // The call with false left its target current, so the test ends that binding itself before its
    // own pointer goes out of scope.
    m_spRenderer->BindDrawTarget(nullptr);
}

// Goes through two ways of having no usable renderer: first one whose device is lost, then none at
// all.
TEST_F(TextureFunctionsTest, WithoutAUsableRendererEveryHelperAnswersNone)
{
    // Created while the device still works, so the copy and the save below get a valid source and
    // can fail only because of the loss.
    IDirect3DTexture9* source = MakeTexture(2, 2, {0, 0, 0, 0});
    testsupport::TempFolder folder;
    d3d9::ForceDeviceLoss(Device(), 1);
    // The first readiness test after the forced loss answers false and the second, further down,
    // answers true. The helper checks must stay between the two.
    EXPECT_FALSE(m_spRenderer->TestDeviceReady());
    ASSERT_TRUE(m_spRenderer->IsDeviceLost());
    EXPECT_EQ(CreateTexture(8, 8, false, false), nullptr);
    EXPECT_EQ(CopyToNewTexture(false, source, false, 0), nullptr);
    EXPECT_FALSE(SaveTextureToFile(source, 3, folder.ProgramPath(), L"lost"));
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "lost.png"));
    EXPECT_TRUE(m_spRenderer->TestDeviceReady());

    // From here no renderer is current, although the fixture's own one works again.
    NiRenderer::SetCurrent(nullptr);
    EXPECT_EQ(CreateEngineTexture(8, 8), nullptr);
    EXPECT_EQ(UsableDX9Renderer(), nullptr);
    // Undoes the call with null, so the test leaves a current renderer behind as it found one.
    NiRenderer::SetCurrent(m_spRenderer);
    source->Release();
}
} // namespace
