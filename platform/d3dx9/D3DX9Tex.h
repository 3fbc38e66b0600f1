/*
 * Declares the path from image files or raw memory to textures, and back to files. Textures come
 * in 2D, cube and volume families, each with an Ex form that exposes size, format, mip and filter
 * choices, and the 2D and cube families also have short forms for both files and memory. The
 * surface calls work on a single level and can convert, cut out or colour-key pixels. Image info
 * can be read first to decide which family to call.
 */
#pragma once
// D3DX texture calls: creation, loading from files and memory, mip filtering, colour-keyed
// surface copies and saving to image files.
#include "platform/d3d9/D3D9.h"
#include "platform/d3dx9/EffectTypes.h"
#include "platform/d3dx9/ImageData.h"

// Four bytes in the order red, green, blue, flags. That differs from a D3DCOLOR, which lies in
// little-endian memory as blue, green, red, alpha, so the two cannot be copied onto each other.
struct PALETTEENTRY
{
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
};

// Creates an empty texture without a source image. The larger side sets the length of a full mip
// chain: 256x64 has 9 levels, from 256x64 down to 1x1.
HRESULT D3DXCreateTexture(IDirect3DDevice9* device, UINT width, UINT height, UINT mipLevels, DWORD usage,
                          D3DFORMAT format, D3DPOOL pool, IDirect3DTexture9** texture);

// Takes no device, so it can run before one exists. The info includes the resource type, which
// tells a plain texture, cube map or volume apart before a creation call is chosen.
HRESULT D3DXGetImageInfoFromFileInMemory(const void* data, UINT size, D3DXIMAGE_INFO* info);
HRESULT D3DXGetImageInfoFromFileA(const char* path, D3DXIMAGE_INFO* info);

// Sizes: 0 or D3DX_DEFAULT round the file's size up to powers of two, D3DX_DEFAULT_NONPOW2 and
// D3DX_FROM_FILE keep it. Mip levels: 0 or D3DX_DEFAULT give the full chain, D3DX_FROM_FILE the
// file's. Format D3DFMT_UNKNOWN takes the file's. A non-zero colour key makes matching pixels
// transparent black.
HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice9* device, const void* data, UINT size, UINT width,
                                            UINT height, UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                            DWORD filter, DWORD mipFilter, D3DCOLOR colourKey,
                                            D3DXIMAGE_INFO* sourceInfo, PALETTEENTRY* palette,
                                            IDirect3DTexture9** texture);
// Short form with no say over size, format, mips or filter; use the Ex form when any of these
// matter.
HRESULT D3DXCreateTextureFromFileInMemory(IDirect3DDevice9* device, const void* data, UINT size,
                                          IDirect3DTexture9** texture);
// File form of the Ex call, with the same choices. With width and height 0, a 300x200 file becomes
// a 512x256 texture, and a full chain then has 10 levels; D3DX_DEFAULT_NONPOW2 keeps 300x200. A
// colour key of 0 turns keying off, whereas 0xFF000000, opaque black, is a usable key.
HRESULT D3DXCreateTextureFromFileExA(IDirect3DDevice9* device, const char* path, UINT width, UINT height,
                                     UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool, DWORD filter,
                                     DWORD mipFilter, D3DCOLOR colourKey, D3DXIMAGE_INFO* sourceInfo,
                                     PALETTEENTRY* palette, IDirect3DTexture9** texture);
HRESULT D3DXCreateTextureFromFileA(IDirect3DDevice9* device, const char* path, IDirect3DTexture9** texture);

// One `edge` replaces width and height because cube faces are square. For DDS data, ReadDds
// accepts a cube map only when all six faces are present.
HRESULT D3DXCreateCubeTextureFromFileInMemoryEx(IDirect3DDevice9* device, const void* data, UINT size, UINT edge,
                                                UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                                DWORD filter, DWORD mipFilter, D3DCOLOR colourKey,
                                                D3DXIMAGE_INFO* sourceInfo, PALETTEENTRY* palette,
                                                IDirect3DCubeTexture9** texture);
HRESULT D3DXCreateCubeTextureFromFileInMemory(IDirect3DDevice9* device, const void* data, UINT size,
                                              IDirect3DCubeTexture9** texture);
// File form of the cube Ex call; `path` takes the place of the data pointer and size.
HRESULT D3DXCreateCubeTextureFromFileExA(IDirect3DDevice9* device, const char* path, UINT edge, UINT mipLevels,
                                         DWORD usage, D3DFORMAT format, D3DPOOL pool, DWORD filter, DWORD mipFilter,
                                         D3DCOLOR colourKey, D3DXIMAGE_INFO* sourceInfo, PALETTEENTRY* palette,
                                         IDirect3DCubeTexture9** texture);

// Volume textures from DDS volume files (a 2D image loads as a volume of depth 1).
HRESULT D3DXCreateVolumeTextureFromFileInMemoryEx(IDirect3DDevice9* device, const void* data, UINT size, UINT width,
                                                  UINT height, UINT depth, UINT mipLevels, DWORD usage,
                                                  D3DFORMAT format, D3DPOOL pool, DWORD filter, DWORD mipFilter,
                                                  D3DCOLOR colourKey, D3DXIMAGE_INFO* sourceInfo, PALETTEENTRY* palette,
                                                  IDirect3DVolumeTexture9** texture);
// Short form for volumes; size, depth and format cannot be chosen here.
HRESULT D3DXCreateVolumeTextureFromFileInMemory(IDirect3DDevice9* device, const void* data, UINT size,
                                                IDirect3DVolumeTexture9** texture);
// Depth is a size of its own and halves with each level just like width and height: 64x64x4 is
// followed by 32x32x2 and then 16x16x1.
HRESULT D3DXCreateVolumeTextureFromFileExA(IDirect3DDevice9* device, const char* path, UINT width, UINT height,
                                           UINT depth, UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                           DWORD filter, DWORD mipFilter, D3DCOLOR colourKey,
                                           D3DXIMAGE_INFO* sourceInfo, PALETTEENTRY* palette,
                                           IDirect3DVolumeTexture9** texture);

// Rebuilds every level below `sourceLevel` from it with a box filter (any filter value).
HRESULT D3DXFilterTexture(IDirect3DBaseTexture9* texture, const PALETTEENTRY* palette, UINT sourceLevel, DWORD filter);

// Copies between two existing surfaces, so nothing is created. RECT edges on the right and bottom
// are exclusive: left 0 and right 64 cover 64 pixels. A null rectangle stands for the whole
// surface.
HRESULT D3DXLoadSurfaceFromSurface(IDirect3DSurface9* dest, const PALETTEENTRY* destPalette, const RECT* destRect,
                                   IDirect3DSurface9* source, const PALETTEENTRY* sourcePalette, const RECT* sourceRect,
                                   DWORD filter, D3DCOLOR colourKey);
// There is no width or height parameter, so `sourceRect` carries the extent of the image in
// memory. `sourcePitch` is the byte distance between rows; for DXT data it spans a row of 4x4
// blocks, so a DXT1 image 64 pixels wide has 16 blocks of 8 bytes, a pitch of 128.
HRESULT D3DXLoadSurfaceFromMemory(IDirect3DSurface9* dest, const PALETTEENTRY* destPalette, const RECT* destRect,
                                  const void* source, D3DFORMAT sourceFormat, UINT sourcePitch,
                                  const PALETTEENTRY* sourcePalette, const RECT* sourceRect, DWORD filter,
                                  D3DCOLOR colourKey);

// DDS keeps every level (and face); the other formats take level 0. HDR and PFM are refused.
HRESULT D3DXSaveTextureToFileA(const char* path, D3DXIMAGE_FILEFORMAT format, IDirect3DBaseTexture9* texture,
                               const PALETTEENTRY* palette);
// Same as the A form but with a wide-character path.
HRESULT D3DXSaveTextureToFileW(const wchar_t* path, D3DXIMAGE_FILEFORMAT format, IDirect3DBaseTexture9* texture,
                               const PALETTEENTRY* palette);
// Saves one surface, so there is no mip chain or set of faces to keep. `rect` limits the output to
// a part of it.
HRESULT D3DXSaveSurfaceToFileA(const char* path, D3DXIMAGE_FILEFORMAT format, IDirect3DSurface9* surface,
                               const PALETTEENTRY* palette, const RECT* rect);
// Wide-path form of the surface save.
HRESULT D3DXSaveSurfaceToFileW(const wchar_t* path, D3DXIMAGE_FILEFORMAT format, IDirect3DSurface9* surface,
                               const PALETTEENTRY* palette, const RECT* rect);
