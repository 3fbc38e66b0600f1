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

    // One level of the format in the default pool, with a depth surface of its own when asked
    // (for a pass drawn into it alone); false, nothing kept, when the device refuses a part.
    bool Create(NiDX9Renderer& renderer, std::uint32_t width, std::uint32_t height, D3DFORMAT format, bool ownDepth);
    // Unbound wherever the renderer has it, then given back (a device reset, a new size).
    void Release();
    bool Exists() const { return m_target != nullptr; }
    NiTexture* GetTexture() const;
    NiDX9TextureRenderTarget* GetTarget() const { return m_target.get(); }
    IDirect3DTexture9* GetDirect3DTexture() const { return m_surface; }
    IDirect3DSurface9* GetColorSurface() const;
    NiDX9Renderer* GetRenderer() const { return m_renderer; }

private:
    NiDX9Renderer* m_renderer = nullptr;
    IDirect3DTexture9* m_surface = nullptr;
    NiPointer<NiDX9Direct3DTexture> m_texture;
    std::unique_ptr<NiDX9TextureRenderTarget> m_target;
};
