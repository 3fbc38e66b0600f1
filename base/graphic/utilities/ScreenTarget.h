#pragma once
// A render-target texture of any size (the screen's, which is seldom a power of two): the
// Direct3D texture, the engine texture that geometry samples and the target the renderer binds.
// The depth map and the post-processing copies are made of them.
#include "engine/main/core/NiPointer.h"
#include "platform/d3d9/D3D9.h"

#include <cstdint>
#include <memory>

class NiDX9Direct3DTexture;
class NiDX9Renderer;
class NiDX9TextureRenderTarget;
class NiTexture;

class ScreenTarget
{
public:
    ScreenTarget();
    ~ScreenTarget();
    ScreenTarget(const ScreenTarget&) = delete;
    ScreenTarget& operator=(const ScreenTarget&) = delete;

    // The depth surface drawing into the target uses: none, the device's current one (when it is
    // large enough), or one of its own of the device's depth format.
    enum class Depth
    {
        None,
        Device,
        Own
    };
    // One level of the format in the default pool, with a depth surface of its own when asked
    // (for a pass drawn into it alone); false, nothing kept, when the device refuses a part.
    bool Create(NiDX9Renderer& renderer, std::uint32_t width, std::uint32_t height, D3DFORMAT format, bool ownDepth)
    {
        return Create(renderer, width, height, format, ownDepth ? Depth::Own : Depth::None);
    }
    bool Create(NiDX9Renderer& renderer, std::uint32_t width, std::uint32_t height, D3DFORMAT format, Depth depth);
    // Unbound wherever the renderer has it, then given back (a device reset, a new size).
    void Release();
    // A lost device: the Direct3D texture and the target go, the engine texture stays (graphics
    // keep it bound) without device data until Rebuild gives it a new texture of the same kind.
    void DropDeviceObjects();
    bool Rebuild(NiDX9Renderer& renderer);
    bool HasEngineTexture() const { return m_texture != nullptr; }
    std::uint32_t GetWidth() const { return m_width; }
    std::uint32_t GetHeight() const { return m_height; }
    bool Exists() const { return m_target != nullptr; }
    NiTexture* GetTexture() const;
    NiDX9TextureRenderTarget* GetTarget() const { return m_target.get(); }
    IDirect3DTexture9* GetDirect3DTexture() const { return m_surface; }
    IDirect3DSurface9* GetColorSurface() const;
    NiDX9Renderer* GetRenderer() const { return m_renderer; }

private:
    bool CreateSurface(IDirect3DDevice9& device);
    bool CreateTarget(IDirect3DDevice9& device, NiDX9Renderer& renderer);

    NiDX9Renderer* m_renderer = nullptr;
    std::uint32_t m_width = 0;
    std::uint32_t m_height = 0;
    D3DFORMAT m_format = D3DFMT_UNKNOWN;
    Depth m_depth = Depth::None;
    IDirect3DTexture9* m_surface = nullptr;
    NiPointer<NiDX9Direct3DTexture> m_texture;
    std::unique_ptr<NiDX9TextureRenderTarget> m_target;
};
