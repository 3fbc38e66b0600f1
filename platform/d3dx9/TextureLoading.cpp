// D3DX texture creation and loading.
#include "platform/d3dx9/D3DX9Tex.h"
#include "platform/d3dx9/ImageCodecs.h"
#include "platform/d3dx9/ImageFilter.h"
#include "platform/d3dx9/PixelFormats.h"
#include "platform/d3dx9/SurfaceIo.h"
#include "platform/win32/PathResolver.h"
#include "platform/win32/TextEncoding.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace
{
using d3dx9::ImageData;
using d3dx9::ImageLevel;

// The smallest power of two not below v: 300 gives 512, 256 stays 256, and 0 gives 1.
UINT NextPowerOfTwo(UINT v)
{
    UINT p = 1;
    while (p < v)
    {
        p <<= 1;
    }
    return p;
}

// Counts the levels down to 1x1 by halving the longer side: 256x64 needs 9, from 256 down to 1.
// The shorter side reaches 1 earlier and then stays there, which PrepareChain does with its max
// against 1.
UINT FullChain(UINT width, UINT height)
{
    UINT levels = 1;
    for (UINT s = std::max(width, height); s > 1; s /= 2)
    {
        ++levels;
    }
    return levels;
}

// Turns a requested side into a real one. For a 300-wide file, 0 and D3DX_DEFAULT give 512,
// D3DX_DEFAULT_NONPOW2 and D3DX_FROM_FILE give 300, and another number is taken as it stands.
UINT ChooseSize(UINT requested, UINT fromFile)
{
    if (requested == 0 || requested == D3DX_DEFAULT)
    {
        return NextPowerOfTwo(fromFile);
    }
    if (requested == D3DX_DEFAULT_NONPOW2 || requested == D3DX_FROM_FILE)
    {
        return fromFile;
    }
    return requested;
}

// What a file's pixel format loads as when the caller leaves the format to the file.
D3DFORMAT LoadFormat(D3DFORMAT requested, const D3DXIMAGE_INFO& info)
{
    // An explicit format is returned unchecked. The 2D and cube loaders leave it to WriteSurface
    // to refuse one it cannot convert; the volume loader tests it itself.
    if (requested != D3DFMT_UNKNOWN && requested != D3DX_FROM_FILE)
    {
        return requested;
    }
    switch (info.Format)
    {
    // These file formats are not kept: the first three become 32-bit without alpha, and the one
    // after them becomes 32-bit with alpha and with red and blue in the other order.
    case D3DFMT_R8G8B8:
    case D3DFMT_P8:
    case D3DFMT_X8B8G8R8:
        return D3DFMT_X8R8G8B8;
    case D3DFMT_A8B8G8R8:
        return D3DFMT_A8R8G8B8;
    default:
        return d3dx9::IsConvertibleFormat(info.Format) ? info.Format : D3DFMT_A8R8G8B8;
    }
}

// The path is read as code page 1252 and passed through ResolvePath before opening. An empty file
// still returns true, with no bytes; Decode then refuses it as no data.
bool ReadHostFile(const char* path, std::vector<std::uint8_t>& bytes)
{
    if (!path || !*path)
    {
        return false;
    }
    std::ifstream in(win32::ResolvePath(win32::Cp1252ToWide(path)), std::ios::binary);
    if (!in)
    {
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// The levels of one face, resized and filtered as asked.
std::vector<ImageLevel> PrepareChain(const ImageData& image, UINT face, UINT width, UINT height, UINT levels,
                                     D3DCOLOR colourKey, DWORD filter)
{
    const UINT fileLevels = image.LevelCount();
    const ImageLevel& top = image.Level(face, 0);
    std::vector<ImageLevel> chain;
    // Only the low byte names the filter, the higher bits are options, so D3DX_DEFAULT with all
    // its bits set counts as box. The choice affects the top level alone; lower levels that have
    // to be computed use the box filter whatever was asked.
    const bool box = (filter & 0xFF) != D3DX_FILTER_POINT && (filter & 0xFF) != D3DX_FILTER_NONE;
    chain.push_back(d3dx9::Resize(top, width, height, box));
    // The key is applied before the lower levels are made, so computed levels are averaged from
    // keyed pixels and are not keyed again.
    d3dx9::ApplyColourKey(chain[0], colourKey);
    for (UINT level = 1; level < levels; ++level)
    {
        // The sides halve separately and stop at 1: level 7 of 256x64 is 2x1.
        const UINT w = std::max(1u, width >> level);
        const UINT h = std::max(1u, height >> level);
        // The file's own mip levels are kept when they fit; the rest are filtered.
        if (level < fileLevels && image.Level(face, level).width == w && image.Level(face, level).height == h)
        {
            // A 256x256 file with a full chain, loaded at 128x128, has a 128-wide level 1 where 64
            // is wanted, so no lower level matches and they are computed. Loaded at 256x256, its
            // own levels are taken.
            chain.push_back(image.Level(face, level));
            d3dx9::ApplyColourKey(chain.back(), colourKey);
        }
        else
        {
            // Built from the level just above, whether that came from the file or was computed.
            // The Resize makes the result exactly w x h, the size of the texture level it will be
            // written to.
            chain.push_back(d3dx9::Resize(d3dx9::BoxDownsample(chain.back()), w, h, true));
        }
    }
    return chain;
}

// A DDS file already in DXT3 with every level the texture asks for is copied block by block:
// decoding and compressing it again would cost a second per large atlas and lose quality. False
// (nothing made) for any other file or request, which then takes the decoding path.
bool CopyDxt3File(IDirect3DDevice9* device, const std::uint8_t* bytes, UINT size, UINT width, UINT height,
                  UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool, D3DCOLOR colourKey,
                  D3DXIMAGE_INFO* sourceInfo, IDirect3DTexture9** texture)
{
    constexpr UINT kHeader = 128;
    // Reads a little-endian 32-bit header field byte by byte, so the buffer needs no alignment. It
    // checks no bounds, so the size test has to come before its first use.
    const auto word = [bytes](UINT offset)
    {
        return static_cast<std::uint32_t>(bytes[offset]) | static_cast<std::uint32_t>(bytes[offset + 1]) << 8 |
               static_cast<std::uint32_t>(bytes[offset + 2]) << 16 |
               static_cast<std::uint32_t>(bytes[offset + 3]) << 24;
    };
    // The order matters: the null and size tests stop the evaluation before word() touches the
    // buffer. What remains must be a DDS file with the DXT3 code that is neither a cube map nor a
    // volume. A colour key rules the copy out as well, because keying needs decoded pixels.
    if (!bytes || size < kHeader || word(0) != 0x20534444u || word(4) != 124 || (word(80) & 0x4) == 0 ||
        word(84) != static_cast<std::uint32_t>(D3DFMT_DXT3) || (word(112) & (0x200 | 0x200000)) != 0 ||
        colourKey != 0 || (format != D3DFMT_DXT3 && format != D3DFMT_UNKNOWN && format != D3DX_FROM_FILE))
    {
        return false;
    }
    const UINT fileHeight = word(12);
    const UINT fileWidth = word(16);
    // The count field is used only when the header's flags mark it as filled in; without the flag,
    // or with a count of 0, the file has one level.
    const UINT fileLevels = (word(8) & 0x20000) != 0 ? std::max<UINT>(1, word(28)) : 1;
    // The copy cannot resize. A 300-wide file at the default size would have to become 512 wide,
    // so it is left to the decoding path.
    if (fileWidth == 0 || fileHeight == 0 || ChooseSize(width, fileWidth) != fileWidth ||
        ChooseSize(height, fileHeight) != fileHeight)
    {
        return false;
    }
    UINT levels = mipLevels == D3DX_FROM_FILE                     ? fileLevels
                  : (mipLevels == 0 || mipLevels == D3DX_DEFAULT) ? FullChain(fileWidth, fileHeight)
                                                                  : mipLevels;
    levels = std::min(levels, FullChain(fileWidth, fileHeight));
    // Missing levels would have to be computed from pixels, so a 256x256 file with a single level
    // and a default request, which means 9, goes to the decoding path.
    if (levels > fileLevels)
    {
        return false;
    }
    // The header and the levels are added up before anything is created, so that the copy loop
    // stays inside the buffer. DXT3 keeps 4x4 pixels in 16 bytes: a 256x256 level takes 64 * 64 *
    // 16 = 65536 bytes, and a 2x2 level still takes one full block of 16.
    std::size_t needed = kHeader;
    for (UINT level = 0; level < levels; ++level)
    {
        needed += std::size_t{std::max(1u, (std::max(1u, fileWidth >> level) + 3) / 4)} *
                  std::max(1u, (std::max(1u, fileHeight >> level) + 3) / 4) * 16;
    }
    if (needed > size)
    {
        return false;
    }
    IDirect3DTexture9* created = nullptr;
    // A refusal is neither logged nor returned as an error here: the caller goes on to the
    // decoding path, which asks the device again and reports its answer.
    if (FAILED(device->CreateTexture(fileWidth, fileHeight, levels, usage, D3DFMT_DXT3, pool, &created, nullptr)))
    {
        return false;
    }
    const std::uint8_t* from = bytes + kHeader;
    for (UINT level = 0; level < levels; ++level)
    {
        const UINT blocksWide = std::max(1u, (std::max(1u, fileWidth >> level) + 3) / 4);
        const UINT blocksHigh = std::max(1u, (std::max(1u, fileHeight >> level) + 3) / 4);
        const std::size_t rowBytes = std::size_t{blocksWide} * 16;
        D3DLOCKED_RECT locked{};
        // A pitch smaller than a row of blocks would make the copied rows overlap. The texture
        // made so far is released, and the caller's pointer has not been set yet.
        if (FAILED(created->LockRect(level, &locked, nullptr, 0)) || static_cast<std::size_t>(locked.Pitch) < rowBytes)
        {
            created->Release();
            return false;
        }
        // Copied row by row because the locked pitch may be wider than the data. In a DXT level
        // one locked row is a row of blocks, four pixels high.
        for (UINT row = 0; row < blocksHigh; ++row)
        {
            std::copy_n(from + row * rowBytes, rowBytes, static_cast<std::uint8_t*>(locked.pBits) + row * locked.Pitch);
        }
        created->UnlockRect(level);
        from += rowBytes * blocksHigh;
    }
    // Written only once the copy has succeeded, and it describes the file: its level count can be
    // higher than that of the texture just made.
    if (sourceInfo)
    {
        *sourceInfo = D3DXIMAGE_INFO{fileWidth, fileHeight, 1, fileLevels, D3DFMT_DXT3, D3DRTYPE_TEXTURE, D3DXIFF_DDS};
    }
    *texture = created;
    return true;
}

// Logs its own failures under the name given in call, so the callers only return their error code
// and do not log a second time.
bool Decode(const void* data, UINT size, ImageData& image, const char* call)
{
    std::string error;
    if (!data || size == 0)
    {
        d3dx9::LogImageError(call, "no data");
        return false;
    }
    if (!d3dx9::ReadImage(static_cast<const std::uint8_t*>(data), size, image, error))
    {
        d3dx9::LogImageError(call, error);
        return false;
    }
    return true;
}
} // namespace

HRESULT D3DXCreateTexture(IDirect3DDevice9* device, UINT width, UINT height, UINT mipLevels, DWORD usage,
                          D3DFORMAT format, D3DPOOL pool, IDirect3DTexture9** texture)
{
    if (!device || !texture)
    {
        return D3DERR_INVALIDCALL;
    }
    *texture = nullptr;
    // D3DX_FROM_FILE is the lowest of the three special sizes at the top of the UINT range, so one
    // comparison also catches D3DX_DEFAULT and D3DX_DEFAULT_NONPOW2. There is no file to take a
    // size from, hence the fixed 256.
    width = (width == 0 || width >= D3DX_FROM_FILE) ? 256 : width;
    height = (height == 0 || height >= D3DX_FROM_FILE) ? 256 : height;
    if (mipLevels == 0 || mipLevels == D3DX_DEFAULT)
    {
        // Direct3D accepts no explicit chain longer than one level together with automatic mipmap
        // generation, so 0 is passed on in that case and the runtime looks after the lower levels.
        mipLevels = (usage & D3DUSAGE_AUTOGENMIPMAP) ? 0 : FullChain(width, height);
    }
    if (format == D3DFMT_UNKNOWN)
    {
        format = D3DFMT_A8R8G8B8;
    }
    return device->CreateTexture(width, height, mipLevels, usage, format, pool, texture, nullptr);
}

HRESULT D3DXGetImageInfoFromFileInMemory(const void* data, UINT size, D3DXIMAGE_INFO* info)
{
    ImageData image;
    // The whole image is decoded and dropped again for the sake of its info, so this call costs as
    // much as a decode.
    if (!info || !Decode(data, size, image, "D3DXGetImageInfoFromFileInMemory"))
    {
        return D3DERR_INVALIDCALL;
    }
    *info = image.info;
    return D3D_OK;
}

HRESULT D3DXGetImageInfoFromFileA(const char* path, D3DXIMAGE_INFO* info)
{
    std::vector<std::uint8_t> bytes;
    if (!ReadHostFile(path, bytes))
    {
        d3dx9::LogImageError("D3DXGetImageInfoFromFileA", std::string("cannot open ") + (path ? path : "(null)"));
        return D3DERR_INVALIDCALL;
    }
    return D3DXGetImageInfoFromFileInMemory(bytes.data(), static_cast<UINT>(bytes.size()), info);
}

HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice9* device, const void* data, UINT size, UINT width,
                                            UINT height, UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                            DWORD filter, DWORD /*mipFilter*/, D3DCOLOR colourKey,
                                            D3DXIMAGE_INFO* sourceInfo, PALETTEENTRY* /*palette*/,
                                            IDirect3DTexture9** texture)
{
    if (!device || !texture)
    {
        return D3DERR_INVALIDCALL;
    }
    *texture = nullptr;
    // Tried first because it avoids decoding. When it answers false it has left *texture null and
    // sourceInfo untouched, so the path below starts from the same state.
    if (CopyDxt3File(device, static_cast<const std::uint8_t*>(data), size, width, height, mipLevels, usage, format,
                     pool, colourKey, sourceInfo, texture))
    {
        return D3D_OK;
    }
    ImageData image;
    if (!Decode(data, size, image, "D3DXCreateTextureFromFileInMemoryEx"))
    {
        return D3DXERR_INVALIDDATA;
    }
    if (sourceInfo)
    {
        *sourceInfo = image.info;
    }
    width = ChooseSize(width, image.info.Width);
    height = ChooseSize(height, image.info.Height);
    UINT levels = mipLevels;
    if (levels == D3DX_FROM_FILE)
    {
        levels = image.info.MipLevels;
    }
    else if (levels == 0 || levels == D3DX_DEFAULT)
    {
        levels = FullChain(width, height);
    }
    // Caps an explicit count: 20 levels asked of a 256x256 texture become 9. It also keeps the
    // shifts by level in PrepareChain below the width of a UINT.
    levels = std::min(levels, FullChain(width, height));
    const D3DFORMAT target = LoadFormat(format, image.info);
    IDirect3DTexture9* created = nullptr;
    HRESULT hr = device->CreateTexture(width, height, levels, usage, target, pool, &created, nullptr);
    if (FAILED(hr))
    {
        d3dx9::LogImageError("D3DXCreateTextureFromFileInMemoryEx", "the device refused the texture");
        return hr;
    }
    // The chain has exactly `levels` entries, halved the way Direct3D halves a texture's levels,
    // so chain[level] fits the surface of the same number. Only face 0 is used, so a cube map file
    // gives its first face here.
    const std::vector<ImageLevel> chain = PrepareChain(image, 0, width, height, levels, colourKey, filter);
    for (UINT level = 0; level < levels; ++level)
    {
        IDirect3DSurface9* surface = nullptr;
        std::string error;
        if (FAILED(created->GetSurfaceLevel(level, &surface)) ||
            !d3dx9::WriteSurface(surface, nullptr, chain[level], true, error))
        {
            // The surface exists when it was the writing that failed, and it needs its own release
            // before the texture's. *texture is still null from the start, so the caller never
            // sees a half-filled texture.
            if (surface)
            {
                surface->Release();
            }
            d3dx9::LogImageError("D3DXCreateTextureFromFileInMemoryEx", error);
            created->Release();
            return D3DERR_INVALIDCALL;
        }
        surface->Release();
    }
    *texture = created;
    return D3D_OK;
}

HRESULT D3DXCreateTextureFromFileInMemory(IDirect3DDevice9* device, const void* data, UINT size,
                                          IDirect3DTexture9** texture)
{
    // The default sizes round up to a power of two and the default level count asks for the full
    // chain. A colour key of 0 leaves the direct DXT3 copy possible.
    return D3DXCreateTextureFromFileInMemoryEx(device, data, size, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                               D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr,
                                               nullptr, texture);
}

HRESULT D3DXCreateTextureFromFileExA(IDirect3DDevice9* device, const char* path, UINT width, UINT height,
                                     UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool, DWORD filter,
                                     DWORD mipFilter, D3DCOLOR colourKey, D3DXIMAGE_INFO* sourceInfo,
                                     PALETTEENTRY* palette, IDirect3DTexture9** texture)
{
    std::vector<std::uint8_t> bytes;
    if (!ReadHostFile(path, bytes))
    {
        d3dx9::LogImageError("D3DXCreateTextureFromFileExA", std::string("cannot open ") + (path ? path : "(null)"));
        return D3DERR_INVALIDCALL;
    }
    // The bytes have to live only until this call returns, since the pixels are in the texture by
    // then.
    return D3DXCreateTextureFromFileInMemoryEx(device, bytes.data(), static_cast<UINT>(bytes.size()), width, height,
                                               mipLevels, usage, format, pool, filter, mipFilter, colourKey, sourceInfo,
                                               palette, texture);
}

HRESULT D3DXCreateTextureFromFileA(IDirect3DDevice9* device, const char* path, IDirect3DTexture9** texture)
{
    return D3DXCreateTextureFromFileExA(device, path, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0, D3DFMT_UNKNOWN,
                                        D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr, texture);
}

HRESULT D3DXCreateCubeTextureFromFileInMemoryEx(IDirect3DDevice9* device, const void* data, UINT size, UINT edge,
                                                UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                                DWORD filter, DWORD /*mipFilter*/, D3DCOLOR colourKey,
                                                D3DXIMAGE_INFO* sourceInfo, PALETTEENTRY* /*palette*/,
                                                IDirect3DCubeTexture9** texture)
{
    if (!device || !texture)
    {
        return D3DERR_INVALIDCALL;
    }
    *texture = nullptr;
    ImageData image;
    if (!Decode(data, size, image, "D3DXCreateCubeTextureFromFileInMemoryEx"))
    {
        return D3DXERR_INVALIDDATA;
    }
    // A file with a single face is refused instead of being repeated on six sides.
    if (image.faces != 6)
    {
        d3dx9::LogImageError("D3DXCreateCubeTextureFromFileInMemoryEx", "the file holds no cube map");
        return D3DXERR_INVALIDDATA;
    }
    if (sourceInfo)
    {
        *sourceInfo = image.info;
    }
    // Cube faces are square, so the file's width alone decides the edge.
    edge = ChooseSize(edge, image.info.Width);
    UINT levels = mipLevels == D3DX_FROM_FILE                     ? image.info.MipLevels
                  : (mipLevels == 0 || mipLevels == D3DX_DEFAULT) ? FullChain(edge, edge)
                                                                  : mipLevels;
    levels = std::min(levels, FullChain(edge, edge));
    IDirect3DCubeTexture9* created = nullptr;
    HRESULT hr =
        device->CreateCubeTexture(edge, levels, usage, LoadFormat(format, image.info), pool, &created, nullptr);
    if (FAILED(hr))
    {
        d3dx9::LogImageError("D3DXCreateCubeTextureFromFileInMemoryEx", "the device refused the cube texture");
        return hr;
    }
    for (UINT face = 0; face < 6; ++face)
    {
        // One face number selects both the image's face and the cube's, so the decoded faces have
        // to be in Direct3D's order: +X, -X, +Y, -Y, +Z, -Z. The chain is rebuilt for each face,
        // which keeps only one face's resized levels in memory at a time.
        const std::vector<ImageLevel> chain = PrepareChain(image, face, edge, edge, levels, colourKey, filter);
        for (UINT level = 0; level < levels; ++level)
        {
            IDirect3DSurface9* surface = nullptr;
            std::string error;
            if (FAILED(created->GetCubeMapSurface(face, level, &surface)) ||
                !d3dx9::WriteSurface(surface, nullptr, chain[level], true, error))
            {
                if (surface)
                {
                    surface->Release();
                }
                d3dx9::LogImageError("D3DXCreateCubeTextureFromFileInMemoryEx", error);
                // A failure on one face drops the whole cube, the faces already written included.
                created->Release();
                return D3DERR_INVALIDCALL;
            }
            surface->Release();
        }
    }
    *texture = created;
    return D3D_OK;
}

HRESULT D3DXCreateCubeTextureFromFileInMemory(IDirect3DDevice9* device, const void* data, UINT size,
                                              IDirect3DCubeTexture9** texture)
{
    return D3DXCreateCubeTextureFromFileInMemoryEx(device, data, size, D3DX_DEFAULT, D3DX_DEFAULT, 0, D3DFMT_UNKNOWN,
                                                   D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr,
                                                   texture);
}

HRESULT D3DXCreateCubeTextureFromFileExA(IDirect3DDevice9* device, const char* path, UINT edge, UINT mipLevels,
                                         DWORD usage, D3DFORMAT format, D3DPOOL pool, DWORD filter, DWORD mipFilter,
                                         D3DCOLOR colourKey, D3DXIMAGE_INFO* sourceInfo, PALETTEENTRY* palette,
                                         IDirect3DCubeTexture9** texture)
{
    std::vector<std::uint8_t> bytes;
    if (!ReadHostFile(path, bytes))
    {
        d3dx9::LogImageError("D3DXCreateCubeTextureFromFileExA",
                             std::string("cannot open ") + (path ? path : "(null)"));
        return D3DERR_INVALIDCALL;
    }
    return D3DXCreateCubeTextureFromFileInMemoryEx(device, bytes.data(), static_cast<UINT>(bytes.size()), edge,
                                                   mipLevels, usage, format, pool, filter, mipFilter, colourKey,
                                                   sourceInfo, palette, texture);
}

HRESULT D3DXCreateVolumeTextureFromFileInMemoryEx(IDirect3DDevice9* device, const void* data, UINT size, UINT width,
                                                  UINT height, UINT depth, UINT mipLevels, DWORD usage,
                                                  D3DFORMAT format, D3DPOOL pool, DWORD /*filter*/, DWORD /*mipFilter*/,
                                                  D3DCOLOR colourKey, D3DXIMAGE_INFO* sourceInfo,
                                                  PALETTEENTRY* /*palette*/, IDirect3DVolumeTexture9** texture)
{
    if (!device || !texture)
    {
        return D3DERR_INVALIDCALL;
    }
    *texture = nullptr;
    const char* call = "D3DXCreateVolumeTextureFromFileInMemoryEx";
    ImageData image;
    if (!Decode(data, size, image, call))
    {
        return D3DXERR_INVALIDDATA;
    }
    if (image.faces != 1)
    {
        d3dx9::LogImageError(call, "a cube map is not a volume");
        return D3DXERR_INVALIDDATA;
    }
    if (sourceInfo)
    {
        *sourceInfo = image.info;
    }
    // A depth of 0 in the info counts as one slice, so a flat image can be loaded as a volume one
    // slice deep.
    const UINT fileDepth = std::max(1u, image.info.Depth);
    // Volumes keep the file's size; an explicit other size cannot be met.
    auto keep = [](UINT requested, UINT fromFile)
    { return requested == 0 || requested >= D3DX_FROM_FILE ? fromFile : requested; };
    // Unlike ChooseSize, the default does not round up to a power of two: a 48-wide volume stays
    // 48. The special values thus become the file's own size, and only a differing explicit number
    // fails the test below.
    width = keep(width, image.info.Width);
    height = keep(height, image.info.Height);
    depth = keep(depth, fileDepth);
    if (width != image.info.Width || height != image.info.Height || depth != fileDepth)
    {
        d3dx9::LogImageError(call, "volumes are loaded at the file's own size only");
        return D3DERR_INVALIDCALL;
    }
    // FullChain looks at two sides only, while a volume's chain runs until the longest of three is
    // 1: 16x16x64 has 7 levels.
    UINT full = 1;
    for (UINT s = std::max({width, height, depth}); s > 1; s /= 2)
    {
        ++full;
    }
    UINT levels = mipLevels == D3DX_FROM_FILE                     ? image.info.MipLevels
                  : (mipLevels == 0 || mipLevels == D3DX_DEFAULT) ? full
                                                                  : mipLevels;
    levels = std::min(levels, full);
    const D3DFORMAT target = LoadFormat(format, image.info);
    // Needed because LoadFormat passes an explicit format through unchecked and can keep a file's
    // DXT format. Tested before the device is asked, so there is no texture to release.
    if (!d3dx9::IsConvertibleFormat(target) || d3dx9::IsDxtFormat(target))
    {
        d3dx9::LogImageError(call, "volume format cannot be written");
        return D3DERR_INVALIDCALL;
    }
    IDirect3DVolumeTexture9* created = nullptr;
    const HRESULT hr =
        device->CreateVolumeTexture(width, height, depth, levels, usage, target, pool, &created, nullptr);
    if (FAILED(hr))
    {
        d3dx9::LogImageError(call, "the device refused the volume texture");
        return hr;
    }
    std::vector<ImageLevel> chain;
    for (UINT level = 0; level < levels; ++level)
    {
        // The levels can be indexed by level number alone because the image was checked to have a
        // single face.
        if (level < image.levels.size())
        {
            chain.push_back(image.levels[level]);
        }
        else
        {
            chain.push_back(d3dx9::BoxDownsample(chain.back()));
        }
        // File levels and computed ones are both keyed, and before the next level is computed from
        // them.
        d3dx9::ApplyColourKey(chain.back(), colourKey);
        const ImageLevel& pixels = chain.back();
        D3DLOCKED_BOX locked{};
        if (FAILED(created->LockBox(level, &locked, nullptr, 0)))
        {
            d3dx9::LogImageError(call, "the volume cannot be locked");
            created->Release();
            return D3DERR_INVALIDCALL;
        }
        for (UINT slice = 0; slice < pixels.depth; ++slice)
        {
            // Slices lie tightly packed in the source and SlicePitch apart in the locked box, so
            // each is converted on its own. In a 32x32 level, slice 2 starts at source byte 2 * 32
            // * 32 * 4 = 8192.
            d3dx9::ConvertFromBgra(
                target, pixels.bgra.data() + static_cast<std::size_t>(slice) * pixels.width * pixels.height * 4,
                pixels.width, pixels.height,
                static_cast<std::uint8_t*>(locked.pBits) + static_cast<std::ptrdiff_t>(slice) * locked.SlicePitch,
                static_cast<UINT>(locked.RowPitch));
        }
        created->UnlockBox(level);
    }
    *texture = created;
    return D3D_OK;
}

HRESULT D3DXCreateVolumeTextureFromFileInMemory(IDirect3DDevice9* device, const void* data, UINT size,
                                                IDirect3DVolumeTexture9** texture)
{
    // D3DX_DEFAULT_NONPOW2 asks for the file's own size, the only size a volume can be loaded at.
    return D3DXCreateVolumeTextureFromFileInMemoryEx(
        device, data, size, D3DX_DEFAULT_NONPOW2, D3DX_DEFAULT_NONPOW2, D3DX_DEFAULT_NONPOW2, D3DX_DEFAULT, 0,
        D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr, texture);
}

HRESULT D3DXCreateVolumeTextureFromFileExA(IDirect3DDevice9* device, const char* path, UINT width, UINT height,
                                           UINT depth, UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                           DWORD filter, DWORD mipFilter, D3DCOLOR colourKey,
                                           D3DXIMAGE_INFO* sourceInfo, PALETTEENTRY* palette,
                                           IDirect3DVolumeTexture9** texture)
{
    std::vector<std::uint8_t> bytes;
    if (!ReadHostFile(path, bytes))
    {
        d3dx9::LogImageError("D3DXCreateVolumeTextureFromFileExA",
                             std::string("cannot open ") + (path ? path : "(null)"));
        // The in-memory loader clears the caller's pointer itself, but it is not reached when the
        // file cannot be read.
        if (texture)
        {
            *texture = nullptr;
        }
        return D3DERR_INVALIDCALL;
    }
    return D3DXCreateVolumeTextureFromFileInMemoryEx(device, bytes.data(), static_cast<UINT>(bytes.size()), width,
                                                     height, depth, mipLevels, usage, format, pool, filter, mipFilter,
                                                     colourKey, sourceInfo, palette, texture);
}

HRESULT D3DXFilterTexture(IDirect3DBaseTexture9* texture, const PALETTEENTRY* /*palette*/, UINT sourceLevel,
                          DWORD /*filter*/)
{
    if (!texture)
    {
        return D3DERR_INVALIDCALL;
    }
    const UINT levels = texture->GetLevelCount();
    if (sourceLevel == D3DX_DEFAULT)
    {
        sourceLevel = 0;
    }
    if (sourceLevel >= levels)
    {
        return D3DERR_INVALIDCALL;
    }
    const D3DRESOURCETYPE type = texture->GetType();
    const UINT faces = type == D3DRTYPE_CUBETEXTURE ? 6 : 1;
    // The type decides which downcast in surfaceOf is valid, so volume textures and other types
    // have to be turned away before it is used.
    if (type != D3DRTYPE_TEXTURE && type != D3DRTYPE_CUBETEXTURE)
    {
        return D3DERR_INVALIDCALL;
    }
    for (UINT face = 0; face < faces; ++face)
    {
        // Hands back a surface with a reference that the caller must release, or null when the
        // level could not be had.
        auto surfaceOf = [&](UINT level)
        {
            IDirect3DSurface9* surface = nullptr;
            if (type == D3DRTYPE_CUBETEXTURE)
            {
                static_cast<IDirect3DCubeTexture9*>(texture)->GetCubeMapSurface(face, level, &surface);
            }
            else
            {
                static_cast<IDirect3DTexture9*>(texture)->GetSurfaceLevel(level, &surface);
            }
            return surface;
        };
        ImageLevel current;
        std::string error;
        IDirect3DSurface9* source = surfaceOf(sourceLevel);
        const bool read = source && d3dx9::ReadSurface(source, nullptr, current, error);
        if (source)
        {
            source->Release();
        }
        if (!read)
        {
            d3dx9::LogImageError("D3DXFilterTexture", error);
            return D3DERR_INVALIDCALL;
        }
        // The variable current passes from level to level, so only the source level is read back
        // and each lower level is halved from the one before it. If the source is the last level,
        // nothing is written and the call still succeeds.
        for (UINT level = sourceLevel + 1; level < levels; ++level)
        {
            current = d3dx9::BoxDownsample(current);
            IDirect3DSurface9* dest = surfaceOf(level);
            const bool written = dest && d3dx9::WriteSurface(dest, nullptr, current, true, error);
            if (dest)
            {
                dest->Release();
            }
            if (!written)
            {
                d3dx9::LogImageError("D3DXFilterTexture", error);
                return D3DERR_INVALIDCALL;
            }
        }
    }
    return D3D_OK;
}

// The pixels pass through a B, G, R, A level, so the two surfaces may differ in format and the two
// rectangles in size. Reading is finished and the source unlocked before the writing starts, so
// both may be the same surface, even with overlapping rectangles.
HRESULT D3DXLoadSurfaceFromSurface(IDirect3DSurface9* dest, const PALETTEENTRY*, const RECT* destRect,
                                   IDirect3DSurface9* source, const PALETTEENTRY*, const RECT* sourceRect, DWORD filter,
                                   D3DCOLOR colourKey)
{
    ImageLevel level;
    std::string error;
    if (!d3dx9::ReadSurface(source, sourceRect, level, error))
    {
        d3dx9::LogImageError("D3DXLoadSurfaceFromSurface", error);
        return D3DERR_INVALIDCALL;
    }
    // Keyed before any resizing, while the pixels still have the source's exact colours; blended
    // edge colours would no longer match the key.
    d3dx9::ApplyColourKey(level, colourKey);
    const bool box = (filter & 0xFF) != D3DX_FILTER_POINT && (filter & 0xFF) != D3DX_FILTER_NONE;
    if (!d3dx9::WriteSurface(dest, destRect, level, box, error))
    {
        d3dx9::LogImageError("D3DXLoadSurfaceFromSurface", error);
        return D3DERR_INVALIDCALL;
    }
    return D3D_OK;
}

HRESULT D3DXLoadSurfaceFromMemory(IDirect3DSurface9* dest, const PALETTEENTRY*, const RECT* destRect,
                                  const void* source, D3DFORMAT sourceFormat, UINT sourcePitch, const PALETTEENTRY*,
                                  const RECT* sourceRect, DWORD filter, D3DCOLOR colourKey)
{
    // The rectangle is required here, because no other parameter tells how large the source image
    // is.
    if (!source || !sourceRect || !d3dx9::IsConvertibleFormat(sourceFormat) || sourceRect->right <= sourceRect->left ||
        sourceRect->bottom <= sourceRect->top || sourceRect->left < 0 || sourceRect->top < 0)
    {
        return D3DERR_INVALIDCALL;
    }
    // Right and bottom serve as the image's size, so the memory must hold it from (0, 0),
    // including what lies above and to the left of the rectangle. Left 8, top 4, right 24, bottom
    // 20 converts 24x20 pixels and keeps 16x16.
    const UINT width = static_cast<UINT>(sourceRect->right);
    const UINT height = static_cast<UINT>(sourceRect->bottom);
    ImageLevel all = d3dx9::MakeLevel(width, height);
    // Converting from the image's origin means that the rectangle need not start on a block edge
    // when the source format is compressed.
    d3dx9::ConvertToBgra(sourceFormat, static_cast<const std::uint8_t*>(source), sourcePitch, width, height,
                         all.bgra.data());
    ImageLevel level = d3dx9::MakeLevel(width - sourceRect->left, height - sourceRect->top);
    for (UINT y = 0; y < level.height; ++y)
    {
        // In that example the first kept row starts at pixel 4 * 24 + 8 = 104, byte 416.
        const std::uint8_t* row =
            &all.bgra[((static_cast<std::size_t>(y) + sourceRect->top) * width + sourceRect->left) * 4];
        std::copy(row, row + level.width * 4, &level.bgra[static_cast<std::size_t>(y) * level.width * 4]);
    }
    d3dx9::ApplyColourKey(level, colourKey);
    std::string error;
    const bool box = (filter & 0xFF) != D3DX_FILTER_POINT && (filter & 0xFF) != D3DX_FILTER_NONE;
    if (!d3dx9::WriteSurface(dest, destRect, level, box, error))
    {
        d3dx9::LogImageError("D3DXLoadSurfaceFromMemory", error);
        return D3DERR_INVALIDCALL;
    }
    return D3D_OK;
}
