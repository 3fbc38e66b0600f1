/*
 * Builds render targets over a texture's top level or one cube face. Each factory first references
 * the texture, then adopts the colour surface, then settles depth by sharing a surface, making one
 * or going without. Until a factory returns, deleting the half-built target gives back whatever it
 * has taken, which is why the error paths contain no separate releases.
 */
#include "engine/renderer/targets/NiDX9TextureRenderTarget.h"

#include "engine/renderer/D3DErrorName.h"
#include "platform/win32/DebugOutput.h"

#include <cstdio>

namespace
{
void ReportSurfaceFailure(const char* where, HRESULT result)
{
    char text[200];
    std::snprintf(text, sizeof(text), "%s> FAILED- GetSurfaceLevel - %s", where, D3DErrorName(result));
    OutputDebugStringA(text);
}
} // namespace

void NiDX9TextureRenderTarget::HoldTexture(IDirect3DBaseTexture9* texture)
{
    m_pkTexture = texture;
    m_pkTexture->AddRef();
}

NiDX9TextureRenderTarget* NiDX9TextureRenderTarget::Create(IDirect3DTexture9* texture, IDirect3DSurface9* depthStencil,
                                                           const DepthRule& rule)
{
    if (!texture)
    {
        return nullptr;
    }
    auto* target = new NiDX9TextureRenderTarget;
    target->HoldTexture(texture);
    IDirect3DSurface9* color = nullptr;
    const HRESULT result = texture->GetSurfaceLevel(0, &color);
    if (FAILED(result) || !color)
    {
        ReportSurfaceFailure("NiDX9TextureRenderTarget::Create", result);
        delete target;
        return nullptr;
    }
    if (!target->AdoptColorSurface(color))
    {
        delete target;
        return nullptr;
    }
    // An unreadable depth description fails the whole creation, whereas a readable surface that
    // does not fit merely leaves the target without depth.
    if (depthStencil)
    {
        D3DSURFACE_DESC depth{};
        if (FAILED(depthStencil->GetDesc(&depth)))
        {
            delete target;
            return nullptr;
        }
        const bool usable = rule.m_pkDisplay &&
                            rule.m_pkDisplay->DepthFormatUsable(rule.m_bWindowed, target->GetD3DFormat(), depth.Format);
        // The target's size comes from the colour surface, so that must be adopted first. A larger
        // depth surface is accepted: a 1024x768 one serves a 512x512 texture, while a 256x256 one
        // is left out.
        if (usable && depth.Width >= target->GetWidth() && depth.Height >= target->GetHeight())
        {
            // Adopting takes over one reference and the caller keeps its own, so another is added.
            depthStencil->AddRef();
            target->AdoptDepthStencilSurface(depthStencil);
        }
    }
    return target;
}

NiDX9TextureRenderTarget* NiDX9TextureRenderTarget::CreateWithOwnDepth(IDirect3DTexture9* texture,
                                                                       D3DFORMAT depthFormat, IDirect3DDevice9* device)
{
    // The empty rule is not consulted, because no depth surface is offered.
    NiDX9TextureRenderTarget* target = Create(texture, nullptr, DepthRule{});
    if (target)
    {
        target->MakeOwnDepth(depthFormat, device);
    }
    return target;
}

NiDX9TextureRenderTarget* NiDX9TextureRenderTarget::CreateCubeFace(IDirect3DCubeTexture9* cube, D3DCUBEMAP_FACES face,
                                                                   const NiDX9RenderTarget* firstFace,
                                                                   IDirect3DDevice9* device)
{
    if (!cube)
    {
        return nullptr;
    }
    auto* target = new NiDX9TextureRenderTarget;
    target->HoldTexture(cube);
    IDirect3DSurface9* color = nullptr;
    const HRESULT result = cube->GetCubeMapSurface(face, 0, &color);
    if (FAILED(result) || !color)
    {
        ReportSurfaceFailure("NiDX9Renderer::CreateRenderedTextureRendererData", result);
        delete target;
        return nullptr;
    }
    if (!target->AdoptColorSurface(color))
    {
        delete target;
        return nullptr;
    }
    // A null `firstFace` makes this face create the depth surface that others can share. If that
    // creation failed, a later face tries again for itself.
    IDirect3DSurface9* shared = firstFace ? firstFace->GetDepthStencilSurface() : nullptr;
    if (shared)
    {
        shared->AddRef();
        target->AdoptDepthStencilSurface(shared);
    }
    else
    {
        target->MakeOwnDepth(D3DFMT_D16, device);
    }
    return target;
}

void NiDX9TextureRenderTarget::MakeOwnDepth(D3DFORMAT format, IDirect3DDevice9* device)
{
    IDirect3DSurface9* depth = nullptr;
    // The TRUE argument lets the driver discard the depth contents once another depth surface is
    // set, so they must not be relied on across target changes.
    if (device && SUCCEEDED(device->CreateDepthStencilSurface(GetWidth(), GetHeight(), format, D3DMULTISAMPLE_NONE, 0,
                                                              TRUE, &depth, nullptr)))
    {
        AdoptDepthStencilSurface(depth);
    }
}

NiDX9TextureRenderTarget::~NiDX9TextureRenderTarget()
{
    // Inside a destructor the call resolves to this class's version, so the texture is released
    // along with the surfaces.
    ReleaseDeviceObjects();
}

void NiDX9TextureRenderTarget::ReleaseDeviceObjects()
{
    NiDX9RenderTarget::ReleaseDeviceObjects();
    if (m_pkTexture)
    {
        m_pkTexture->Release();
        m_pkTexture = nullptr;
    }
}
