#pragma once
// The Direct3D half of a blit source: its image in a system-memory surface of the back buffer's
// format, ready to be copied onto a target.
#include "engine/main/overlays/NiBltSource.h"
#include "platform/d3d9/D3D9.h"

class NiDX9Renderer;
class PixelFormat;

class NiDX9BltSourceData : public NiBltSource::RendererData
{
public:
    // Null when the source has neither pixels nor a readable file, when its image cannot be
    // converted into `format`, or when the device refuses the surface; otherwise the source
    // points to the new data.
    static NiDX9BltSourceData* Build(NiBltSource* source, IDirect3DDevice9* device, const PixelFormat& format,
                                     D3DFORMAT d3dFormat);
    ~NiDX9BltSourceData() override;
    NiDX9BltSourceData(const NiDX9BltSourceData&) = delete;
    NiDX9BltSourceData& operator=(const NiDX9BltSourceData&) = delete;

    std::uint32_t GetWidth() const override { return m_uiWidth; }
    std::uint32_t GetHeight() const override { return m_uiHeight; }
    IDirect3DSurface9* GetSurface() const { return m_pkSurface; }

private:
    NiDX9BltSourceData(std::uint32_t width, std::uint32_t height) : m_uiWidth(width), m_uiHeight(height) {}
    bool CreateSurf(IDirect3DDevice9* device, const NiPixelData& pixels, D3DFORMAT format);

    IDirect3DSurface9* m_pkSurface = nullptr;
    std::uint32_t m_uiWidth;
    std::uint32_t m_uiHeight;
};
