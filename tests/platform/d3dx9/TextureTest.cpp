/*
 * Checks the D3DX texture calls end to end on a Direct3D 9 device: creating, loading from memory
 * or disk, filtering, copying and saving. The tests build small pictures as BGRA bytes, encode
 * them to PNG or DDS, pass them through the D3DX functions and read the resulting surfaces or
 * files back. Pixel values are picked so that the expected result can be worked out by hand, such
 * as two column colours whose average shows up in the smallest mip level. Failures are covered
 * next to the successes, with the returned code checked and often the output pointer or the old
 * file as well. Surfaces and textures are reference counted by hand, so what a test obtains has to
 * be released before it ends.
 */
#include "DeviceFixture.h"
#include "SafeWriteCalls.h"
#include "TempFolder.h"
#include "platform/d3dx9/D3DX9Tex.h"
#include "platform/d3dx9/ImageCodecs.h"
#include "platform/d3dx9/ImageFilter.h"
#include "platform/d3dx9/SurfaceIo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

using namespace d3dx9;

namespace
{
// Gives a picture in which blue follows the column, green follows the row and red is a constant
// 200, so a pixel that lands in the wrong place or a swapped channel shows up in a comparison.
// Alpha is 255 throughout, which makes the picture opaque.
ImageLevel Pattern(UINT w, UINT h)
{
    ImageLevel level = MakeLevel(w, h);
    for (UINT y = 0; y < h; ++y)
    {
        for (UINT x = 0; x < w; ++x)
        {
            std::uint8_t* p = &level.bgra[(y * w + x) * 4];
            // The cast keeps the low eight bits, so blue wraps from column 13 on: 13 * 20 = 260 is
            // stored as 4. A picture up to 13 wide does not wrap, its last column being 12 * 20 =
            // 240.
            p[0] = static_cast<std::uint8_t>(x * 20);
            p[1] = static_cast<std::uint8_t>(y * 20);
            p[2] = static_cast<std::uint8_t>(200);
            p[3] = 255;
        }
    }
    return level;
}

// Wraps a single level in an ImageData and returns its file bytes. EXPECT is used because the
// fatal ASSERT macros need a function that returns void; after a failed write the test is marked
// as failed but the caller still goes on with whatever bytes came back.
Bytes Encode(const ImageLevel& level, D3DXIMAGE_FILEFORMAT format)
{
    ImageData image;
    image.levels.push_back(level);
    Bytes bytes;
    std::string error;
    EXPECT_TRUE(WriteImage(image, format, D3DFMT_A8R8G8B8, bytes, error)) << error;
    return bytes;
}

// Turns a host path into the drive form handed to the D3DX file functions: "/tmp/a/b.png" becomes
// "Z:\tmp\a\b.png". The host path should be absolute, since the drive letter is simply put in
// front of it.
std::string ProgramPath(const std::filesystem::path& host)
{
    std::string path = "Z:" + host.string();
    for (char& c : path)
    {
        c = c == '/' ? '\\' : c;
    }
    return path;
}

// Copies one mip level out of a texture as BGRA pixels. GetSurfaceLevel adds a reference to the
// surface, so it is released here and the caller keeps only its own reference to the texture.
ImageLevel ReadLevel(IDirect3DTexture9* texture, UINT level)
{
    IDirect3DSurface9* surface = nullptr;
    texture->GetSurfaceLevel(level, &surface);
    ImageLevel pixels;
    std::string error;
    EXPECT_TRUE(ReadSurface(surface, nullptr, pixels, error)) << error;
    surface->Release();
    return pixels;
}
} // namespace

// Takes m_device from the base fixture and adds no state of its own, so tests share nothing
// through this class.
class TextureTest : public RealDeviceTest
{
};

TEST_F(TextureTest, LoadsFilesAtTheirSizeOrRoundedWithMips)
{
    // Neither 13 nor 7 is a power of two, which is what separates the two loads below: the first
    // keeps the size and the second rounds it up.
    const Bytes png = Encode(Pattern(13, 7), D3DXIFF_PNG);
    IDirect3DTexture9* texture = nullptr;
    D3DXIMAGE_INFO info{};
    // GUI textures: the file's own size, full chain, DXT3 in the managed pool.
    ASSERT_EQ(D3DXCreateTextureFromFileInMemoryEx(
                  m_device, png.data(), static_cast<UINT>(png.size()), D3DX_DEFAULT_NONPOW2, D3DX_DEFAULT_NONPOW2, 0, 0,
                  D3DFMT_DXT3, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, &info, nullptr, &texture),
              D3D_OK);
    EXPECT_EQ(info.Width, 13u);
    EXPECT_EQ(info.ImageFileFormat, D3DXIFF_PNG);
    D3DSURFACE_DESC desc{};
    texture->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Width, 13u);
    EXPECT_EQ(desc.Height, 7u);
    EXPECT_EQ(desc.Format, D3DFMT_DXT3);
    // Halving and rounding down gives 13x7, 6x3, 3x1 and 1x1, so a full chain has four levels.
    EXPECT_EQ(texture->GetLevelCount(), 4u);
    const ImageLevel top = ReadLevel(texture, 0);
    // DXT3 is lossy, as it stores colours in 565 precision and interpolates between two per block.
    // The red value of 200 can therefore only be expected to come back approximately.
    EXPECT_NEAR(top.bgra[2], 200, 8);
    texture->Release();

    ASSERT_EQ(D3DXCreateTextureFromFileInMemory(m_device, png.data(), static_cast<UINT>(png.size()), &texture), D3D_OK);
    texture->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Width, 16u);
    EXPECT_EQ(desc.Height, 8u);              // rounded up to powers of two
    EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8); // the file has an alpha channel
    // The rounded size gives one level more: 16x8, 8x4, 4x2, 2x1 and 1x1.
    EXPECT_EQ(texture->GetLevelCount(), 5u);
    texture->Release();
}

TEST_F(TextureTest, LoadsCubeMapsAndRefusesDamagedOrVolumeFiles)
{
    ImageData cube;
    cube.faces = 6;
    // Each face has a single level, so the faces follow one another in the level list and the
    // index in that list equals the face number. Green is 0, 40, 80 and so on up to 200, which
    // tells the faces apart.
    for (UINT face = 0; face < 6; ++face)
    {
        ImageLevel level = MakeLevel(4, 4);
        for (std::size_t i = 0; i < level.bgra.size(); i += 4)
        {
            level.bgra[i + 1] = static_cast<std::uint8_t>(face * 40);
            level.bgra[i + 3] = 255;
        }
        cube.levels.push_back(level);
    }
    Bytes bytes;
    std::string error;
    ASSERT_TRUE(WriteDds(cube, D3DFMT_A8R8G8B8, bytes, error));
    IDirect3DCubeTexture9* texture = nullptr;
    ASSERT_EQ(D3DXCreateCubeTextureFromFileInMemory(m_device, bytes.data(), static_cast<UINT>(bytes.size()), &texture),
              D3D_OK);
    IDirect3DSurface9* face = nullptr;
    texture->GetCubeMapSurface(D3DCUBEMAP_FACE_NEGATIVE_Z, 0, &face);
    ImageLevel pixels;
    ASSERT_TRUE(ReadSurface(face, nullptr, pixels, error)) << error;
    // The negative Z face is the last of the six, with index 5, so its green value is 5 * 40 =
    // 200. A face stored in the wrong order would give another multiple of 40.
    EXPECT_EQ(pixels.bgra[1], 200);
    face->Release();
    texture->Release();

    // A 2D image is not a cube map; a damaged file is refused; volumes are not offered.
    const Bytes png = Encode(Pattern(4, 4), D3DXIFF_PNG);
    EXPECT_EQ(D3DXCreateCubeTextureFromFileInMemory(m_device, png.data(), static_cast<UINT>(png.size()), &texture),
              D3DXERR_INVALIDDATA);
    IDirect3DTexture9* flat = nullptr;
    // Forty bytes take in the PNG signature (8) and the complete header chunk (25) but just 7
    // bytes of what follows. The size can still be read while the pixels cannot, so the refusal
    // has to come from decoding and not merely from failing to recognise the format.
    EXPECT_EQ(D3DXCreateTextureFromFileInMemory(m_device, png.data(), 40, &flat), D3DXERR_INVALIDDATA);
    EXPECT_EQ(flat, nullptr);
    IDirect3DVolumeTexture9* volume = nullptr;
    EXPECT_EQ(D3DXCreateVolumeTextureFromFileInMemory(m_device, bytes.data(), static_cast<UINT>(bytes.size()), &volume),
              D3DXERR_INVALIDDATA); // the cube map
    // A path that cannot be opened gives D3DERR_INVALIDCALL, unlike the D3DXERR_INVALIDDATA above
    // for bytes that were read but could not be used.
    EXPECT_EQ(D3DXCreateTextureFromFileA(m_device, "Z:\\no\\such\\picture.png", &flat), D3DERR_INVALIDCALL);
}

TEST_F(TextureTest, FilterSaveAndColourKeyCopies)
{
    IDirect3DTexture9* texture = nullptr;
    // A mip count of 0 asks for the full chain, here 8x8, 4x4, 2x2 and 1x1. Level 3 is therefore
    // the last one.
    ASSERT_EQ(D3DXCreateTexture(m_device, 8, 8, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
    EXPECT_EQ(texture->GetLevelCount(), 4u);
    IDirect3DSurface9* top = nullptr;
    texture->GetSurfaceLevel(0, &top);
    ImageLevel stripes = MakeLevel(8, 8);
    // The index runs over the whole level, and i % 2 matches the column because the width of 8 is
    // even. With an odd width the stripes would turn into a checkerboard.
    for (UINT i = 0; i < 64; ++i)
    {
        stripes.bgra[i * 4] = (i % 2) ? 200 : 0; // alternate blue columns
        stripes.bgra[i * 4 + 2] = 255;           // red everywhere
        stripes.bgra[i * 4 + 3] = 255;
    }
    std::string error;
    ASSERT_TRUE(WriteSurface(top, nullptr, stripes, false, error)) << error;
    // Rebuilds levels 1 to 3 from level 0. A 2x2 box covers two columns of blue 0 and two of blue
    // 200, which average to 100; the later levels average equal values and stay at 100.
    ASSERT_EQ(D3DXFilterTexture(texture, nullptr, 0, D3DX_FILTER_BOX), D3D_OK);
    const ImageLevel smallest = ReadLevel(texture, 3);
    EXPECT_EQ(smallest.width, 1u);
    EXPECT_EQ(smallest.bgra[0], 100);

    // Saving: DDS keeps the chain; PNG keeps level 0 exactly.
    testsupport::TempFolder folder;
    {
        // The picture is on disk, and so is its folder entry, before the save reports success.
        testsupport::SafeWriteCalls calls;
        ASSERT_EQ(
            D3DXSaveTextureToFileA(ProgramPath(folder.Path() / "atlas.dds").c_str(), D3DXIFF_DDS, texture, nullptr),
            D3D_OK);
        // The check takes the host path, although the save was given the program path for the same
        // file. It returns a description of the problem, so an empty string means the save passed.
        EXPECT_EQ(calls.CheckSyncedSave((folder.Path() / "atlas.dds").string()), "");
    }
    const std::string dds = testsupport::ReadFile(folder.Path() / "atlas.dds");
    ImageData image;
    // Decodes from a copy of the file in memory, so the chain and pixels checked next come from
    // what was saved and not from the live texture.
    ASSERT_TRUE(ReadImage(reinterpret_cast<const std::uint8_t*>(dds.data()), dds.size(), image, error)) << error;
    EXPECT_EQ(image.info.MipLevels, 4u);
    EXPECT_EQ(image.levels[3].bgra[0], 100);
    ASSERT_EQ(D3DXSaveSurfaceToFileW((L"Z:" + (folder.Path() / "top.png").wstring()).c_str(), D3DXIFF_PNG, top, nullptr,
                                     nullptr),
              D3D_OK);
    const std::string png = testsupport::ReadFile(folder.Path() / "top.png");
    ASSERT_TRUE(ReadImage(reinterpret_cast<const std::uint8_t*>(png.data()), png.size(), image, error)) << error;
    // PNG is lossless and the surface is A8R8G8B8, so the entire level can be compared byte for
    // byte, alpha included.
    EXPECT_EQ(image.levels[0].bgra, stripes.bgra);
    // HDR is not offered as a save format, and the call reports this instead of choosing another
    // one.
    EXPECT_EQ(D3DXSaveTextureToFileA(ProgramPath(folder.Path() / "x.hdr").c_str(), D3DXIFF_HDR, texture, nullptr),
              D3DERR_INVALIDCALL);

    // A colour-keyed copy turns the key colour transparent.
    IDirect3DTexture9* copy = nullptr;
    // One level is enough here, because the keyed copy writes to a surface and not to a chain.
    ASSERT_EQ(D3DXCreateTexture(m_device, 8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &copy), D3D_OK);
    IDirect3DSurface9* dest = nullptr;
    copy->GetSurfaceLevel(0, &dest);
    // The key is written as ARGB, so 0xFFFF0000 is opaque red. Column 0 holds blue 0, red 255 and
    // alpha 255 and matches it exactly; column 1 has blue 200 and does not.
    ASSERT_EQ(D3DXLoadSurfaceFromSurface(dest, nullptr, nullptr, top, nullptr, nullptr, D3DX_DEFAULT, 0xFFFF0000u),
              D3D_OK);
    const ImageLevel keyed = ReadLevel(copy, 0);
    // Index 3 is the alpha of the first pixel and index 7 that of the second.
    EXPECT_EQ(keyed.bgra[3], 0);   // pure red column: keyed out
    EXPECT_EQ(keyed.bgra[7], 255); // red with blue: kept
    dest->Release();
    copy->Release();
    top->Release();
    texture->Release();
}

TEST_F(TextureTest, RenderTargetsAreSavedThroughAReadBack)
{
    IDirect3DTexture9* target = nullptr;
    // Direct3D 9 requires render targets to be in the default pool, where such a texture cannot be
    // locked directly. Its pixels have to be copied to system memory before they can be saved.
    ASSERT_EQ(D3DXCreateTexture(m_device, 16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &target),
              D3D_OK);
    IDirect3DSurface9* surface = nullptr;
    target->GetSurfaceLevel(0, &surface);
    IDirect3DSurface9* previous = nullptr;
    // Clear works on the bound target, so the surface is bound just for that call and the previous
    // one is put back afterwards. GetRenderTarget adds a reference to the previous target, which
    // is why it is released once it has been restored.
    m_device->GetRenderTarget(0, &previous);
    m_device->SetRenderTarget(0, surface);
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF336699u, 1.0f, 0);
    m_device->SetRenderTarget(0, previous);
    previous->Release();
    testsupport::TempFolder folder;
    for (D3DXIMAGE_FILEFORMAT format : {D3DXIFF_BMP, D3DXIFF_TGA, D3DXIFF_PNG, D3DXIFF_JPG})
    {
        // The file name carries no extension, only the format number, so the encoding is decided
        // by the format argument alone.
        const auto file = folder.Path() / ("shot" + std::to_string(format));
        testsupport::SafeWriteCalls calls;
        ASSERT_EQ(D3DXSaveSurfaceToFileA(ProgramPath(file).c_str(), format, surface, nullptr, nullptr), D3D_OK);
        EXPECT_EQ(calls.CheckSyncedSave(file.string()), "");
        const std::string bytes = testsupport::ReadFile(file);
        ASSERT_GT(bytes.size(), 16u);
        // JPEG is lossy, so its exact pixel values are not compared; for this format a successful,
        // synced save of more than 16 bytes is enough.
        if (format == D3DXIFF_JPG)
        {
            continue;
        }
        ImageData image;
        std::string error;
        ASSERT_TRUE(ReadImage(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), image, error));
        // The clear colour 0xFF336699 is ARGB, while the pixels are stored blue first: 0x99, 0x66,
        // 0x33. Alpha is not checked because the target is X8R8G8B8.
        EXPECT_EQ(image.levels[0].bgra[0], 0x99);
        EXPECT_EQ(image.levels[0].bgra[1], 0x66);
        EXPECT_EQ(image.levels[0].bgra[2], 0x33);
    }
    // A screenshot that cannot reach the disk is reported and leaves the old picture.
    const auto shot = folder.Path() / ("shot" + std::to_string(D3DXIFF_PNG));
    // The loop above wrote this file as PNG, while the failing save below asks for BMP under the
    // same name. Even a completed save would change the bytes, so equality afterwards shows that
    // the old file was not touched.
    const std::string before = testsupport::ReadFile(shot);
    {
        testsupport::SafeWriteCalls calls;
        // Makes a write fail as if the disk were full. The recorder lives in its own scope, so it
        // is gone before the old picture is read again.
        calls.FailNext("write", ENOSPC);
        EXPECT_EQ(D3DXSaveSurfaceToFileA(ProgramPath(shot).c_str(), D3DXIFF_BMP, surface, nullptr, nullptr),
                  D3DERR_INVALIDCALL);
    }
    EXPECT_EQ(testsupport::ReadFile(shot), before);
    surface->Release();
    target->Release();
}

TEST_F(TextureTest, LoadsVolumesWithTheirSlicesAndMips)
{
    ImageData volume;
    volume.levels.push_back(MakeLevel(4, 4, 4));
    for (UINT slice = 0; slice < 4; ++slice)
    {
        // A slice takes 4 * 4 * 4 = 64 bytes, so this sets the red byte of the first pixel in each
        // slice to 50, 100, 150 and 200. Slices that were swapped or skipped would show.
        volume.levels[0].bgra[slice * 4 * 4 * 4 + 2] = static_cast<std::uint8_t>(50 * (slice + 1));
    }
    // All three dimensions are halved together: 4x4x4, 2x2x2 and 1x1x1, which are the three levels
    // expected after loading.
    BuildMipChain(volume.levels, 0);
    Bytes bytes;
    std::string error;
    ASSERT_TRUE(WriteDds(volume, D3DFMT_A8R8G8B8, bytes, error)) << error;
    IDirect3DVolumeTexture9* texture = nullptr;
    D3DXIMAGE_INFO info{};
    ASSERT_EQ(D3DXCreateVolumeTextureFromFileInMemoryEx(m_device, bytes.data(), static_cast<UINT>(bytes.size()),
                                                        D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                                        D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                                        &info, nullptr, &texture),
              D3D_OK);
    EXPECT_EQ(info.ResourceType, D3DRTYPE_VOLUMETEXTURE);
    EXPECT_EQ(texture->GetLevelCount(), 3u);
    D3DVOLUME_DESC desc{};
    texture->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Depth, 4u);
    D3DLOCKED_BOX locked{};
    ASSERT_EQ(texture->LockBox(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    // The first pixel of slice 3 has red 50 * 4 = 200. The offset uses the SlicePitch that was
    // returned and not 64, because the distance between slices in locked memory is up to the
    // driver.
    EXPECT_EQ(static_cast<const std::uint8_t*>(locked.pBits)[3 * locked.SlicePitch + 2], 200);
    texture->UnlockBox(0);
    texture->Release();

    // An explicit size the file does not have cannot be met.
    EXPECT_EQ(D3DXCreateVolumeTextureFromFileInMemoryEx(m_device, bytes.data(), static_cast<UINT>(bytes.size()), 8, 8,
                                                        8, 1, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT,
                                                        D3DX_DEFAULT, 0, nullptr, nullptr, &texture),
              D3DERR_INVALIDCALL);
}

// The three file loaders the effect library uses for textures named in annotations: program
// paths (case-insensitive on the host), the file's own kind, and a damaged or missing file refused.
TEST_F(TextureTest, FileLoadersReadProgramPathsAndRefuseDamagedFiles)
{
    // The files are written with lower-case names, and the first one is then opened as "FLAT.PNG"
    // to show that the host's case does not matter. The strings are built from iterator pairs
    // because the bytes contain zeros, which would end a C string early.
    testsupport::TempFolder folder;
    const Bytes png = Encode(Pattern(8, 4), D3DXIFF_PNG);
    folder.Write("flat.png", std::string(png.begin(), png.end()));
    folder.Write("damaged.png", std::string(png.begin(), png.begin() + 40));
    // The levels are left as MakeLevel returns them, since the cube and volume loads below check
    // the kind and the depth and not the pixels.
    ImageData cube;
    cube.faces = 6;
    for (UINT face = 0; face < 6; ++face)
    {
        cube.levels.push_back(MakeLevel(4, 4));
    }
    ImageData volume;
    volume.levels.push_back(MakeLevel(4, 4, 2));
    Bytes cubeBytes;
    Bytes volumeBytes;
    std::string error;
    ASSERT_TRUE(WriteDds(cube, D3DFMT_A8R8G8B8, cubeBytes, error)) << error;
    ASSERT_TRUE(WriteDds(volume, D3DFMT_A8R8G8B8, volumeBytes, error)) << error;
    folder.Write("sky.dds", std::string(cubeBytes.begin(), cubeBytes.end()));
    folder.Write("fog.dds", std::string(volumeBytes.begin(), volumeBytes.end()));
    const std::string base = ProgramPath(folder.Path()) + "\\";

    IDirect3DTexture9* flat = nullptr;
    D3DXIMAGE_INFO info{};
    ASSERT_EQ(D3DXCreateTextureFromFileExA(m_device, (base + "FLAT.PNG").c_str(), D3DX_DEFAULT_NONPOW2,
                                           D3DX_DEFAULT_NONPOW2, 1, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT,
                                           D3DX_DEFAULT, 0, &info, nullptr, &flat),
              D3D_OK);
    EXPECT_EQ(info.Width, 8u);
    EXPECT_EQ(info.Height, 4u);
    EXPECT_EQ(info.ResourceType, D3DRTYPE_TEXTURE);
    flat->Release();

    IDirect3DCubeTexture9* sky = nullptr;
    ASSERT_EQ(D3DXCreateCubeTextureFromFileExA(m_device, (base + "sky.dds").c_str(), D3DX_DEFAULT, 1, 0, D3DFMT_UNKNOWN,
                                               D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, &info, nullptr, &sky),
              D3D_OK);
    EXPECT_EQ(info.ResourceType, D3DRTYPE_CUBETEXTURE);
    sky->Release();

    IDirect3DVolumeTexture9* fog = nullptr;
    ASSERT_EQ(D3DXCreateVolumeTextureFromFileExA(m_device, (base + "fog.dds").c_str(), D3DX_DEFAULT, D3DX_DEFAULT,
                                                 D3DX_DEFAULT, 1, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT,
                                                 D3DX_DEFAULT, 0, &info, nullptr, &fog),
              D3D_OK);
    D3DVOLUME_DESC desc{};
    fog->GetLevelDesc(0, &desc);
    // The depth of 2 differs from the width and height of 4, so a loader that mixed up the
    // dimensions would be noticed.
    EXPECT_EQ(desc.Depth, 2u);
    fog->Release();

    // A damaged file is refused as data, a missing one as a call; neither leaves a texture.
    flat = nullptr;
    EXPECT_EQ(D3DXCreateTextureFromFileExA(m_device, (base + "damaged.png").c_str(), D3DX_DEFAULT, D3DX_DEFAULT,
                                           D3DX_DEFAULT, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT,
                                           0, nullptr, nullptr, &flat),
              D3DXERR_INVALIDDATA);
    // The pointer was reset before the call because Release leaves the old address in the
    // variable. Without the reset this check could not tell whether the failed load had left the
    // output empty.
    EXPECT_EQ(flat, nullptr);
    sky = nullptr;
    // The file itself is intact, but it holds a flat picture, so the cube loader refuses it with
    // the same code as damaged data.
    EXPECT_EQ(D3DXCreateCubeTextureFromFileExA(m_device, (base + "flat.png").c_str(), D3DX_DEFAULT, 1, 0,
                                               D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr,
                                               nullptr, &sky),
              D3DXERR_INVALIDDATA);
    EXPECT_EQ(sky, nullptr);
    fog = nullptr;
    // Any failure code is accepted for the missing file; what matters besides is that no texture
    // is handed back.
    EXPECT_NE(D3DXCreateVolumeTextureFromFileExA(m_device, (base + "absent.dds").c_str(), D3DX_DEFAULT, D3DX_DEFAULT,
                                                 D3DX_DEFAULT, 1, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT,
                                                 D3DX_DEFAULT, 0, nullptr, nullptr, &fog),
              D3D_OK);
    EXPECT_EQ(fog, nullptr);
}

TEST_F(TextureTest, Dxt3FilesWithTheirChainLoadBlockForBlock)
{
    // A DXT3 texture of 16 x 8 with its full chain, saved as DDS.
    IDirect3DTexture9* source = nullptr;
    // A mip count of 0 gives the five levels 16x8, 8x4, 4x2, 2x1 and 1x1, which the comparison
    // loop below walks through.
    ASSERT_EQ(D3DXCreateTexture(m_device, 16, 8, 0, 0, D3DFMT_DXT3, D3DPOOL_MANAGED, &source), D3D_OK);
    IDirect3DSurface9* top = nullptr;
    source->GetSurfaceLevel(0, &top);
    std::string error;
    ASSERT_TRUE(WriteSurface(top, nullptr, Pattern(16, 8), false, error)) << error;
    top->Release();
    ASSERT_EQ(D3DXFilterTexture(source, nullptr, 0, D3DX_FILTER_BOX), D3D_OK);
    testsupport::TempFolder folder;
    ASSERT_EQ(D3DXSaveTextureToFileA(ProgramPath(folder.Path() / "atlas.dds").c_str(), D3DXIFF_DDS, source, nullptr),
              D3D_OK);
    const std::string dds = testsupport::ReadFile(folder.Path() / "atlas.dds");

    struct Case
    {
        const char* what;
        std::size_t size;
        D3DCOLOR colourKey;
        bool blockForBlock;
    };
    // Both cases request the size and format of the file, and just the colour key differs. A key
    // of 0 turns keying off. Opaque black matches nothing in the picture, as red is 200
    // everywhere, so the pixels should stay the same although this load has to decode them.
    const Case cases[] = {
        {"the whole file: its blocks as they are", dds.size(), 0, true},
        {"a colour key: decoded and keyed", dds.size(), 0xFF000000u, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        IDirect3DTexture9* loaded = nullptr;
        D3DXIMAGE_INFO info{};
        ASSERT_EQ(D3DXCreateTextureFromFileInMemoryEx(m_device, dds.data(), static_cast<UINT>(c.size),
                                                      D3DX_DEFAULT_NONPOW2, D3DX_DEFAULT_NONPOW2, D3DX_DEFAULT, 0,
                                                      D3DFMT_DXT3, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT,
                                                      c.colourKey, &info, nullptr, &loaded),
                  D3D_OK);
        EXPECT_EQ(info.Width, 16u);
        EXPECT_EQ(info.Height, 8u);
        EXPECT_EQ(info.Format, D3DFMT_DXT3);
        ASSERT_EQ(loaded->GetLevelCount(), 5u);
        // Collected over all levels but asserted just for the first case, because decoding and
        // compressing again may choose other blocks for the same pixels.
        bool same = true;
        for (UINT level = 0; level < 5; ++level)
        {
            D3DLOCKED_RECT a{};
            D3DLOCKED_RECT b{};
            ASSERT_EQ(source->LockRect(level, &a, nullptr, D3DLOCK_READONLY), D3D_OK);
            ASSERT_EQ(loaded->LockRect(level, &b, nullptr, D3DLOCK_READONLY), D3D_OK);
            // DXT stores 4x4 blocks, so sizes are rounded up to whole blocks: level 0 is 4 by 2
            // blocks, level 1 is 2 by 1, and the rest are a single block. At level 4 the height 8
            // >> 4 is 0, so it is raised to 1 first.
            const UINT blocksWide = std::max(1u, ((16u >> level) + 3) / 4);
            const UINT blocksHigh = std::max(1u, (std::max(1u, 8u >> level) + 3) / 4);
            for (UINT row = 0; row < blocksHigh; ++row)
            {
                // Compares one row of blocks at a time, 16 bytes per DXT3 block. The two textures
                // may have different pitches, and bytes beyond the last block of a row are padding
                // that need not match.
                same = same &&
                       std::memcmp(static_cast<const std::uint8_t*>(a.pBits) + row * a.Pitch,
                                   static_cast<const std::uint8_t*>(b.pBits) + row * b.Pitch, blocksWide * 16) == 0;
            }
            source->UnlockRect(level);
            loaded->UnlockRect(level);
        }
        if (c.blockForBlock)
        {
            EXPECT_TRUE(same);
        }
        // Either way the pixels are the picture's.
        EXPECT_EQ(ReadLevel(loaded, 0).bgra, ReadLevel(source, 0).bgra);
        loaded->Release();
    }

    // A file cut short within its chain is not copied past its end.
    IDirect3DTexture9* cut = nullptr;
    // The chain ends with two single blocks of 16 bytes, for 2x1 and 1x1. Taking off 20 bytes
    // removes the last one and 4 bytes of the one before it, while the header still announces the
    // complete chain.
    EXPECT_NE(D3DXCreateTextureFromFileInMemoryEx(
                  m_device, dds.data(), static_cast<UINT>(dds.size() - 20), D3DX_DEFAULT_NONPOW2, D3DX_DEFAULT_NONPOW2,
                  D3DX_DEFAULT, 0, D3DFMT_DXT3, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr, &cut),
              D3D_OK);
    EXPECT_EQ(cut, nullptr);
    source->Release();
}
