#pragma once
// The Direct3D 9 renderer's texture side: the device's format tables, the texture manager, and
// the renderer operations that make, pick and drop texture data. The renderer owns one and
// forwards its texture operations to it; every making of texture data runs under the renderer's
// texture lock.
#include "engine/main/render/TexturePrefs.h"
#include "engine/main/textures/NiSourceTexture.h"
#include "engine/renderer/textures/NiDX9TextureFormats.h"
#include "engine/renderer/textures/NiDX9TextureManager.h"
#include "platform/d3d9/D3D9.h"

#include <cstdint>

class NiD3DRenderState;
class NiD3DRendererServices;
class NiDX9Direct3DTexture;
class NiRenderer;
class NiSourceCubeMap;
class NiTexture;

class NiDX9RendererTextures
{
public:
    // The renderer gives the texture lock and stands for replacement images; the services give
    // the device, the render-state cache and the caps. Neither is owned.
    NiDX9RendererTextures(NiRenderer* renderer, NiD3DRendererServices* services);
    // Drops the data of every texture made here first.
    ~NiDX9RendererTextures();
    NiDX9RendererTextures(const NiDX9RendererTextures&) = delete;
    NiDX9RendererTextures& operator=(const NiDX9RendererTextures&) = delete;

    NiRenderer* GetRenderer() const { return m_pkRenderer; }
    IDirect3DDevice9* GetD3DDevice() const;
    NiD3DRenderState* GetRenderState() const;
    const D3DCAPS9& GetDeviceCaps() const;
    const NiDX9TextureFormats& GetFormats() const { return m_kFormats; }
    NiDX9TextureManager* GetTextureManager() const { return m_spTextureManager; }

    // Device creation and every reset: fills the format tables and makes the 2 x 1 black-and-white
    // texture in the source table's default format. False when the device takes no default
    // source-texture format (the renderer cannot be set up then).
    bool BuildFormatTables(const NiDX9TextureFormats::FormatCheck& accepts,
                           const NiDX9TextureFormats::DepthPicker& depth);
    // The 2 x 1 texture: first pixel all zero bits, second all one bits.
    NiSourceTexture* GetBlackWhiteTexture() const { return m_spBlackWhite; }

    // The renderer's texture operations.
    const PixelFormat* PickTexturePixelFormat(const TexturePrefs& prefs) const;
    bool MakeSourceTextureData(NiSourceTexture* texture);
    bool MakeSourceCubeMapData(NiSourceCubeMap* cubeMap);
    bool PreloadTexture(NiTexture* texture, bool first, bool second);
    // Deletes the renderer data of every texture in the engine's texture list.
    bool DropAllTextureData();
    bool DropTextureData(NiTexture* texture);
    // A texture over a Direct3D texture made elsewhere (the texture takes over the caller's
    // reference); null for none.
    NiDX9Direct3DTexture* WrapDirect3DTexture(IDirect3DBaseTexture9* texture);
    // New data over the given Direct3D texture for a texture made by WrapDirect3DTexture; false for
    // any other texture.
    bool RebindDirect3DTexture(NiTexture* texture, IDirect3DBaseTexture9* d3dTexture);

    // Conversions for uploads reuse one image while it fits (format, size and level count), so
    // that making many textures does not touch fresh memory for each; used under the texture
    // lock only. Null when the kept image does not fit.
    NiPixelData* UploadScratch(const PixelFormat& format, std::uint32_t width, std::uint32_t height,
                               std::uint32_t levels) const;
    // Keeps a converted image nobody else holds for the next upload.
    void KeepUploadScratch(NiPixelData* converted);

    // The number of top mipmap levels left out when source textures are made (process-wide, 0 at
    // first). Always true.
    static bool StoreMipmapSkip(std::uint32_t levels);
    static std::uint32_t ReadMipmapSkip();

private:
    NiRenderer* m_pkRenderer;
    NiD3DRendererServices* m_pkServices;
    NiDX9TextureFormats m_kFormats;
    NiDX9TextureManagerPtr m_spTextureManager;
    NiSourceTexturePtr m_spBlackWhite;
    NiPixelDataPtr m_spScratch;
};
