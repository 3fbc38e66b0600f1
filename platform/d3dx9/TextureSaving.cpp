// D3DX saving of textures and surfaces to image files.
#include "platform/d3dx9/D3DX9Tex.h"
#include "platform/d3dx9/ImageCodecs.h"
#include "platform/d3dx9/PixelFormats.h"
#include "platform/d3dx9/SurfaceIo.h"
#include "platform/win32/SafeFileWriter.h"
#include "platform/win32/TextEncoding.h"

namespace
{
// The DDS pixel format a texture of this format is written with.
D3DFORMAT DdsFormat(D3DFORMAT format)
{
    // Listed formats are kept as they are and any other falls back to 32-bit BGRA; an R8G8B8
    // texture, for one, is written as A8R8G8B8. The result is passed to WriteImage as the
    // requested pixel format, so a format added here must be one that WriteImage can encode.
    switch (format)
    {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_R5G6B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_L8:
    case D3DFMT_A8:
    case D3DFMT_DXT1:
    case D3DFMT_DXT2:
    case D3DFMT_DXT3:
    case D3DFMT_DXT4:
    case D3DFMT_DXT5:
    case D3DFMT_R16F:
    case D3DFMT_G16R16F:
    case D3DFMT_A16B16G16R16F:
    case D3DFMT_R32F:
    case D3DFMT_G32R32F:
    case D3DFMT_A32B32G32R32F:
        return format;
    default:
        return D3DFMT_A8R8G8B8;
    }
}

// Encodes the whole picture in memory and only then touches the disk, so a failed encode never
// reaches the file. Both save paths end here. Either failure is logged under the name in call and
// reported as D3DERR_INVALIDCALL, which means the caller can't tell an encoding error from a disk
// error.
HRESULT WriteFile(const std::wstring& path, D3DXIMAGE_FILEFORMAT fileFormat, const d3dx9::ImageData& image,
                  D3DFORMAT sourceFormat, const char* call)
{
    d3dx9::Bytes bytes;
    std::string error;
    if (!d3dx9::WriteImage(image, fileFormat, DdsFormat(sourceFormat), bytes, error))
    {
        d3dx9::LogImageError(call, error);
        return D3DERR_INVALIDCALL;
    }
    // A picture that cannot be written whole leaves the old file in place.
    std::string failure;
    if (!win32::WriteWholeFile(path, {{bytes.data(), bytes.size()}}, false, &failure))
    {
        d3dx9::LogImageError(call, failure);
        return D3DERR_INVALIDCALL;
    }
    return D3D_OK;
}

// Reads the needed levels back one by one into an ImageData and hands it to WriteFile. One level
// that can't be read abandons the save before anything is written. The texture is only borrowed:
// its reference count is the same on return.
HRESULT SaveTexture(const std::wstring& path, D3DXIMAGE_FILEFORMAT format, IDirect3DBaseTexture9* texture)
{
    const char* call = "D3DXSaveTextureToFile";
    if (!texture || path.empty())
    {
        return D3DERR_INVALIDCALL;
    }
    const D3DRESOURCETYPE type = texture->GetType();
    // The casts in the loop below rely on this check: past it, the texture is either a cube
    // texture or a 2D one, and volume textures have been turned away.
    if (type != D3DRTYPE_TEXTURE && type != D3DRTYPE_CUBETEXTURE)
    {
        d3dx9::LogImageError(call, "only 2D and cube textures can be saved");
        return D3DERR_INVALIDCALL;
    }
    const UINT faces = type == D3DRTYPE_CUBETEXTURE ? 6 : 1;
    // Other file formats hold one picture: the first level of the first face.
    const UINT levels = format == D3DXIFF_DDS ? texture->GetLevelCount() : 1;
    const UINT savedFaces = format == D3DXIFF_DDS ? faces : 1;
    d3dx9::ImageData image;
    image.faces = savedFaces;
    D3DFORMAT sourceFormat = D3DFMT_A8R8G8B8;
    for (UINT face = 0; face < savedFaces; ++face)
    {
        // Levels are stored face by face, so level l of face f lands at index f * levels + l. In a
        // DDS cube with 3 levels, face 1 starts at index 3 and the list ends with 18 entries.
        for (UINT level = 0; level < levels; ++level)
        {
            // The result of the Get call isn't looked at; a pointer that is still null afterwards
            // counts as a failed read.
            IDirect3DSurface9* surface = nullptr;
            if (type == D3DRTYPE_CUBETEXTURE)
            {
                static_cast<IDirect3DCubeTexture9*>(texture)->GetCubeMapSurface(face, level, &surface);
            }
            else
            {
                static_cast<IDirect3DTexture9*>(texture)->GetSurfaceLevel(level, &surface);
            }
            d3dx9::ImageLevel pixels;
            std::string error;
            D3DSURFACE_DESC desc{};
            const bool read =
                surface && SUCCEEDED(surface->GetDesc(&desc)) && d3dx9::ReadSurface(surface, nullptr, pixels, error);
            // The Get call added a reference, so it is dropped before the result is tested;
            // otherwise the early return below would leak the surface.
            if (surface)
            {
                surface->Release();
            }
            if (!read)
            {
                d3dx9::LogImageError(call, error);
                return D3DERR_INVALIDCALL;
            }
            // Overwritten on each pass without harm, because the levels and faces of one texture
            // share a format.
            sourceFormat = desc.Format;
            image.levels.push_back(std::move(pixels));
        }
    }
    // Index 0 is the top level of the first face, and so the full size. MipLevels counts the
    // levels of one face, not the entries in the list.
    image.info.Width = image.levels[0].width;
    image.info.Height = image.levels[0].height;
    image.info.MipLevels = levels;
    return WriteFile(path, format, image, sourceFormat, call);
}

HRESULT SaveSurface(const std::wstring& path, D3DXIMAGE_FILEFORMAT format, IDirect3DSurface9* surface, const RECT* rect)
{
    const char* call = "D3DXSaveSurfaceToFile";
    d3dx9::ImageData image;
    d3dx9::ImageLevel pixels;
    std::string error;
    D3DSURFACE_DESC desc{};
    // The order matters: surface is tested before GetDesc is called through it. If one of the
    // first three tests fails, error is still empty and the general text is logged instead.
    if (!surface || path.empty() || FAILED(surface->GetDesc(&desc)) ||
        !d3dx9::ReadSurface(surface, rect, pixels, error))
    {
        d3dx9::LogImageError(call, error.empty() ? "no surface" : error);
        return D3DERR_INVALIDCALL;
    }
    image.levels.push_back(std::move(pixels));
    // The size comes from the pixels read rather than from desc, since desc describes the whole
    // surface even when rect selects a part of it.
    image.info.Width = image.levels[0].width;
    image.info.Height = image.levels[0].height;
    image.info.MipLevels = 1;
    return WriteFile(path, format, image, desc.Format, call);
}
} // namespace

HRESULT D3DXSaveTextureToFileA(const char* path, D3DXIMAGE_FILEFORMAT format, IDirect3DBaseTexture9* texture,
                               const PALETTEENTRY*)
{
    // The null test has to come before the conversion to a string. Narrow paths are read as code
    // page 1252 whatever the system's own code page is, and the palette argument is ignored.
    return path ? SaveTexture(win32::Cp1252ToWide(path), format, texture) : D3DERR_INVALIDCALL;
}

HRESULT D3DXSaveTextureToFileW(const wchar_t* path, D3DXIMAGE_FILEFORMAT format, IDirect3DBaseTexture9* texture,
                               const PALETTEENTRY*)
{
    return path ? SaveTexture(path, format, texture) : D3DERR_INVALIDCALL;
}

HRESULT D3DXSaveSurfaceToFileA(const char* path, D3DXIMAGE_FILEFORMAT format, IDirect3DSurface9* surface,
                               const PALETTEENTRY*, const RECT* rect)
{
    return path ? SaveSurface(win32::Cp1252ToWide(path), format, surface, rect) : D3DERR_INVALIDCALL;
}

HRESULT D3DXSaveSurfaceToFileW(const wchar_t* path, D3DXIMAGE_FILEFORMAT format, IDirect3DSurface9* surface,
                               const PALETTEENTRY*, const RECT* rect)
{
    // SaveSurface takes a std::wstring, and building one from a null pointer is undefined, hence
    // the test first.
    return path ? SaveSurface(path, format, surface, rect) : D3DERR_INVALIDCALL;
}
