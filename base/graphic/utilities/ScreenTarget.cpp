#include "base/graphic/utilities/ScreenTarget.h"

#include "engine/renderer/NiDX9Renderer.h"
#include "engine/renderer/targets/NiDX9TextureRenderTarget.h"
#include "engine/renderer/textures/NiDX9Direct3DTexture.h"

ScreenTarget::ScreenTarget() = default;

ScreenTarget::~ScreenTarget()
{
    Release();
}

bool ScreenTarget::CreateSurface(IDirect3DDevice9& device)
{
    if (m_width == 0 || m_height == 0 ||
        FAILED(device.CreateTexture(m_width, m_height, 1, D3DUSAGE_RENDERTARGET, m_format, D3DPOOL_DEFAULT, &m_surface,
                                    nullptr)) ||
        !m_surface)
    {
        m_surface = nullptr;
        return false;
    }
    // The engine texture takes over one reference; this keeps its own.
    m_surface->AddRef();
    return true;
}

bool ScreenTarget::CreateTarget(IDirect3DDevice9& device, NiDX9Renderer& renderer)
{
    switch (m_depth)
    {
    case Depth::Own:
        m_target.reset(NiDX9TextureRenderTarget::CreateWithOwnDepth(m_surface, D3DFMT_D24S8, &device));
        break;
    case Depth::Device:
    {
        // Shared only where the rule allows it and the surface is large enough; else no depth.
        IDirect3DSurface9* depth = nullptr;
        if (FAILED(device.GetDepthStencilSurface(&depth)))
        {
            depth = nullptr;
        }
        m_target.reset(NiDX9TextureRenderTarget::Create(m_surface, depth, renderer.GetTargetDepthRule()));
        if (depth)
        {
            depth->Release();
        }
        break;
    }
    case Depth::None:
        m_target.reset(NiDX9TextureRenderTarget::Create(m_surface, nullptr, renderer.GetTargetDepthRule()));
        break;
    }
    return m_target != nullptr;
}

bool ScreenTarget::Create(NiDX9Renderer& renderer, std::uint32_t width, std::uint32_t height, D3DFORMAT format,
                          Depth depth)
{
    Release();
    IDirect3DDevice9* device = renderer.GetD3DDevice();
    m_width = width;
    m_height = height;
    m_format = format;
    m_depth = depth;
    if (!device || !CreateSurface(*device))
    {
        return false;
    }
    m_renderer = &renderer;
    m_texture = renderer.WrapDirect3DTexture(m_surface);
    if (!m_texture)
    {
        m_surface->Release();
        Release();
        return false;
    }
    if (!CreateTarget(*device, renderer))
    {
        Release();
        return false;
    }
    return true;
}

void ScreenTarget::DropDeviceObjects()
{
    if (m_renderer != NiRenderer::GetCurrent())
    {
        m_renderer = nullptr;
    }
    if (m_target)
    {
        if (m_renderer)
        {
            m_renderer->ForgetRenderTarget(m_target.get());
        }
        m_target.reset();
    }
    if (m_texture && m_renderer)
    {
        m_renderer->DropTextureData(m_texture);
    }
    if (m_surface)
    {
        m_surface->Release();
        m_surface = nullptr;
    }
}

bool ScreenTarget::Rebuild(NiDX9Renderer& renderer)
{
    IDirect3DDevice9* device = renderer.GetD3DDevice();
    if (!m_texture)
    {
        return false;
    }
    DropDeviceObjects();
    if (!device || !CreateSurface(*device))
    {
        return false;
    }
    m_renderer = &renderer;
    if (!renderer.RebindDirect3DTexture(m_texture, m_surface))
    {
        // The engine texture did not take its reference.
        m_surface->Release();
        m_surface->Release();
        m_surface = nullptr;
        return false;
    }
    if (!CreateTarget(*device, renderer))
    {
        return false;
    }
    return true;
}

void ScreenTarget::Release()
{
    DropDeviceObjects();
    m_texture = nullptr;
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
