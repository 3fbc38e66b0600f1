#pragma once
// The small Direct3D texture helpers that previews, screenshots, shadow maps, sprites and
// post-processing share: making, loading, copying and saving textures and drawing a camera's
// scene into a target. Every helper answers none or false, with a console line naming the reason,
// without a Direct3D renderer, without its device or while the device waits for a reset.
#include "platform/d3d9/D3D9.h"

#include <cstdint>
#include <string>

class NiCamera;
class NiDX9Direct3DTexture;
class NiDX9Renderer;
class NiRenderedTexture;

// The current renderer when it is the Direct3D one with a device that can draw now; null otherwise.
NiDX9Renderer* UsableDX9Renderer();

// An image file as a DXT3 texture of the managed pool, in the file's own size (not rounded to
// powers of two), with the full mip chain. Null (logged) for a missing or damaged file.
IDirect3DTexture9* CreateTextureFromFile(const std::wstring& path);
// The same on a given device, for code that runs inside the renderer's reset notifications (the
// renderer reports the device lost until they are done).
IDirect3DTexture9* CreateTextureFromFile(IDirect3DDevice9* device, const std::wstring& path);
// The same, wrapped as an engine texture of the renderer.
NiDX9Direct3DTexture* LoadTextureFromFile(const std::wstring& path);

// A managed texture: the full mip chain when mipmapped, else one level; DXT3 when compressed, else
// A8R8G8B8. Null when both sizes are 1 or less, or either is 0.
IDirect3DTexture9* CreateTexture(std::uint32_t width, std::uint32_t height, bool mipmapped, bool compressed);
// One level of the given format, usage and pool. Null for a size of 0.
IDirect3DTexture9* CreateTexture(std::uint32_t width, std::uint32_t height, D3DFORMAT format, DWORD usage,
                                 D3DPOOL pool);
// A one-level A8R8G8B8 texture wrapped as an engine texture.
NiDX9Direct3DTexture* CreateEngineTexture(std::uint32_t width, std::uint32_t height);

// A new texture (as CreateTexture) of the size of the source's level 0, into whose level 0 the
// source's is copied with the colour key (0: none; matching pixels become transparent black).
// A mipmapped copy has its lower levels filtered from level 0.
IDirect3DTexture9* CopyToNewTexture(bool compressed, IDirect3DTexture9* source, bool mipmapped, D3DCOLOR colourKey);
NiDX9Direct3DTexture* CopyToEngineTexture(bool compressed, IDirect3DTexture9* source, bool mipmapped,
                                          D3DCOLOR colourKey);

// Copies level 0 of the source into the target's level 0 with its top-left corner at (x, y),
// blue, green and red as they are. Alpha: with the colour key 0 for pixels of (keyBlue, 0,
// keyRed) and 255 for the rest, transparent pixels then becoming (0, fillGreen, 0); without it,
// the source's alpha (255 for a source without alpha). A source that is not 32-bit is converted
// first; the block is clipped to maxSize x maxSize and to both images. False when a lock, the
// conversion or a size query fails, or the target is not 32-bit.
bool CopyImageBlock(IDirect3DTexture9* source, IDirect3DTexture9* target, std::uint32_t x, std::uint32_t y,
                    bool colourKey, std::uint8_t keyBlue, std::uint8_t keyRed, std::uint8_t fillGreen,
                    std::uint32_t maxSize = 0xFFFFFFFFu);

// What each side of CopySurface is: kind = 3 x destination side + source side.
enum class SurfaceSide : std::int32_t
{
    Texture = 0,      // IDirect3DTexture9*, its level 0
    RenderTarget = 1, // NiDX9RenderTarget*, its colour surface
    Surface = 2       // IDirect3DSurface9*
};
constexpr std::int32_t SurfaceCopyKind(SurfaceSide destination, SurfaceSide source)
{
    return 3 * static_cast<std::int32_t>(destination) + static_cast<std::int32_t>(source);
}
// A linear-filtered stretch of the whole source over the whole destination. Kinds outside 0..8
// do nothing (false).
bool CopySurface(void* destination, std::int32_t kind, void* source);

// Makes the target current (null: the default target), updates the camera, clears colour and
// depth, draws the camera's scene inside a frame and, when asked, makes the default target current
// again. A camera without a renderer is given this one.
bool RenderCameraToTarget(NiCamera* camera, NiRenderedTexture* target, bool restore);

// The extension of an image file format number: 0 ".bmp", 1 ".jpg", 2 ".tga", 3 ".png", 4 ".dds",
// 5 ".ppm", 6 ".dib", any other ".uwn".
const wchar_t* ImageFileExtension(std::int32_t format);
// Saves level 0 (DDS: every level) to folder + "\" + name + extension (no folder part when the
// folder is empty). Format numbers the image writer cannot write (7 HDR, 8 PFM and above) fail
// with a logged line and write nothing.
bool SaveTextureToFile(IDirect3DBaseTexture9* texture, std::int32_t format, const std::wstring& folder,
                       const std::wstring& name);
