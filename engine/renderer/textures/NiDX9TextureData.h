#pragma once
// What the Direct3D 9 renderer keeps for an engine texture: its Direct3D texture and the format,
// size and level count it was made with. Destroying the data tells the render-state cache to
// forget the Direct3D texture and releases it.
#include "engine/main/images/PixelFormat.h"
#include "engine/main/textures/NiTexture.h"
#include "platform/d3d9/D3D9.h"

#include <cstdint>

class NiDX9RenderTarget;
class NiDX9RendererTextures;
class NiDX9SourceTextureData;

class NiDX9TextureData : public NiTexture::RendererData
{
public:
    NiDX9TextureData(NiTexture* texture, NiDX9RendererTextures* renderer);
    ~NiDX9TextureData() override;
    NiDX9TextureData(const NiDX9TextureData&) = delete;
    NiDX9TextureData& operator=(const NiDX9TextureData&) = delete;

    virtual bool HasDirect3DTexture() const { return m_pkD3DTexture != nullptr; }
    std::uint32_t TextureWidth() const { return GetWidth(); }
    std::uint32_t TextureHeight() const { return GetHeight(); }
    const PixelFormat& TexturePixelFormat() const { return m_kFormat; }
    D3DFORMAT TextureD3DFormat() const { return m_eD3DFormat; }
    std::uint32_t MipmapLevelCount() const { return m_uiLevels; }
    virtual IDirect3DBaseTexture9* Direct3DTexture() const { return m_pkD3DTexture; }
    // The format-table entry the texture was made in; NoEntry for formats from elsewhere.
    std::uint32_t FormatIndex() const { return m_uiFormatIndex; }
    // The bytes the texture's levels take.
    std::uint32_t MemorySize() const { return m_uiMemorySize; }
    // Rendered-texture data answers itself; source data likewise.
    virtual NiDX9TextureData* AsRenderedTextureData() { return nullptr; }
    virtual NiDX9SourceTextureData* AsSourceTextureData() { return nullptr; }
    // The target drawing into the texture; only rendered-texture data have one.
    virtual NiDX9RenderTarget* GetRenderTarget() const { return nullptr; }
    // Takes over the caller's reference of a texture made elsewhere and reads its level count,
    // level-0 size, format and memory size. Paletted formats and unknown resource types are
    // refused (false, the reference stays the caller's).
    virtual bool AdoptDirect3DTexture(IDirect3DBaseTexture9* texture);

    NiTexture* GetTexture() const { return m_pkTexture; }
    NiDX9RendererTextures* GetRenderer() const { return m_pkRenderer; }

protected:
    // Lets go of the Direct3D texture (the render-state cache forgets it first).
    void ReleaseDirect3DTexture();
    void SetDirect3DTexture(IDirect3DBaseTexture9* texture) { m_pkD3DTexture = texture; }
    void SetFormat(const PixelFormat& format, D3DFORMAT d3dFormat, std::uint32_t index);
    void SetLevels(std::uint32_t width, std::uint32_t height, std::uint32_t levels);
    void SetMemorySize(std::uint32_t bytes) { m_uiMemorySize = bytes; }

private:
    NiTexture* m_pkTexture;
    NiDX9RendererTextures* m_pkRenderer;
    IDirect3DBaseTexture9* m_pkD3DTexture = nullptr;
    PixelFormat m_kFormat;
    D3DFORMAT m_eD3DFormat = D3DFMT_UNKNOWN;
    std::uint32_t m_uiFormatIndex;
    std::uint32_t m_uiLevels = 0;
    std::uint32_t m_uiMemorySize = 0;
};
