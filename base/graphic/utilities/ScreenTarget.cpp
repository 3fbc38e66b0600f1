/*
 * Builds a render-target texture in three layers, the Direct3D texture, its engine wrapper and the
 * render target, and takes them down in reverse. Release also serves as the clean-up for a Create
 * that fails halfway, so it copes with layers that were never made.
 */
#include "base/graphic/utilities/ScreenTarget.h"

#include "engine/renderer/NiDX9Renderer.h"
#include "engine/renderer/targets/NiDX9TextureRenderTarget.h"
#include "engine/renderer/textures/NiDX9Direct3DTexture.h"

ScreenTarget::ScreenTarget() = default;

ScreenTarget::~ScreenTarget()
{
    Release();
}

bool ScreenTarget::Create(NiDX9Renderer& renderer, std::uint32_t width, std::uint32_t height, D3DFORMAT format,
                          bool ownDepth)
{
    Release();
    IDirect3DDevice9* device = renderer.GetD3DDevice();
    if (!device || width == 0 || height == 0 ||
        FAILED(device->CreateTexture(width, height, 1, D3DUSAGE_RENDERTARGET, format, D3DPOOL_DEFAULT, &m_surface,
                                     nullptr)) ||
        !m_surface)
    {
        m_surface = nullptr;
        return false;
    }
    m_renderer = &renderer;
    // The engine texture takes over one reference; this keeps its own.
    m_surface->AddRef();
    m_texture = renderer.WrapDirect3DTexture(m_surface);
    if (!m_texture)
    {
        // Gives back the reference added for the wrapper that was not made; Release then drops
        // this object's own.
        m_surface->Release();
        Release();
        return false;
    }
    // Without a depth surface of its own, the target follows the renderer's depth rule.
    m_target.reset(ownDepth ? NiDX9TextureRenderTarget::CreateWithOwnDepth(m_surface, D3DFMT_D24S8, device)
                            : NiDX9TextureRenderTarget::Create(m_surface, nullptr, renderer.GetTargetDepthRule()));
    if (!m_target)
    {
        Release();
        return false;
    }
    return true;
}

void ScreenTarget::Release()
{
    // A renderer that is no longer the current one may be gone: its bindings went with it.
    if (m_renderer != NiRenderer::GetCurrent())
    {
        m_renderer = nullptr;
    }
    if (m_target)
    {
        if (m_renderer)
        {
            // The renderer must forget the target before it is destroyed, or it would keep a
            // dangling pointer.
            m_renderer->ForgetRenderTarget(m_target.get());
        }
        m_target.reset();
    }
    // The wrapper's device data is dropped only through a renderer that is still current.
    if (m_texture && m_renderer)
    {
        m_renderer->DropTextureData(m_texture);
    }
    m_texture = nullptr;
    if (m_surface)
    {
        m_surface->Release();
        m_surface = nullptr;
    }
    m_renderer = nullptr;
}

NiTexture* ScreenTarget::GetTexture() const
{
    return m_texture;
}

IDirect3DSurface9* ScreenTarget::GetColorSurface() const
{
    return m_target ? m_target->GetColorSurface() : nullptr;
}
