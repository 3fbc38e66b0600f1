// Surface copies and drawing a camera's scene into a target, for TextureFunctions.h.
#include "base/guidx/TextureFunctions.h"
#include "base/utils/LogFormat.h"
#include "engine/main/scene/NiCamera.h"
#include "engine/main/textures/NiRenderedTexture.h"
#include "engine/renderer/NiDX9Renderer.h"
#include "engine/renderer/targets/NiDX9RenderTarget.h"

namespace
{
// The surface a side stands for, with a reference of its own (null when it has none).
IDirect3DSurface9* SideSurface(void* side, std::int32_t kind)
{
    if (!side)
    {
        return nullptr;
    }
    IDirect3DSurface9* surface = nullptr;
    // The void pointer carries no type, so kind alone decides the cast; a kind that doesn't fit
    // the pointer would have it used as the wrong interface.
    switch (static_cast<SurfaceSide>(kind))
    {
    case SurfaceSide::Texture:
        // GetSurfaceLevel already hands out a reference, so this case needs no AddRef, unlike the
        // other two.
        static_cast<IDirect3DTexture9*>(side)->GetSurfaceLevel(0, &surface);
        break;
    case SurfaceSide::RenderTarget:
        surface = static_cast<NiDX9RenderTarget*>(side)->GetColorSurface();
        if (surface)
        {
            surface->AddRef();
        }
        break;
    case SurfaceSide::Surface:
        surface = static_cast<IDirect3DSurface9*>(side);
        surface->AddRef();
        break;
    }
    return surface;
}
} // namespace

bool CopySurface(void* destination, std::int32_t kind, void* source)
{
    // This range keeps both kind / 3 and kind % 3 within 0..2, the values of SurfaceSide. Kind 5,
    // for example, gives 5 / 3 = 1, a render target as destination, and 5 % 3 = 2, a plain surface
    // as source.
    if (kind < 0 || kind > 8)
    {
        return false;
    }
    NiDX9Renderer* renderer = UsableDX9Renderer();
    if (!renderer)
    {
        LogConsoleFormat(LOGSOURCE(), L"CopySurface: no Direct3D renderer that can draw now");
        return false;
    }
    IDirect3DSurface9* to = SideSurface(destination, kind / 3);
    IDirect3DSurface9* from = SideSurface(source, kind % 3);
    const bool copied =
        to && from && SUCCEEDED(renderer->GetD3DDevice()->StretchRect(from, nullptr, to, nullptr, D3DTEXF_LINEAR));
    // Each side is released by itself, since one may have been found while the other was not.
    if (to)
    {
        to->Release();
    }
    if (from)
    {
        from->Release();
    }
    if (!copied)
    {
        LogConsoleFormat(LOGSOURCE(), L"CopySurface: the copy of kind # failed", kind);
    }
    return copied;
}

bool RenderCameraToTarget(NiCamera* camera, NiRenderedTexture* target, bool restore)
{
    NiDX9Renderer* renderer = UsableDX9Renderer();
    if (!renderer || !camera || !renderer->BindDrawTarget(target))
    {
        return false;
    }
    if (!camera->GetRenderer())
    {
        camera->SetRenderer(renderer);
    }
    // The update comes before the setup below, which reads the camera's world position and axes.
    camera->UpdateTree(0.0f);
    renderer->LoadCameraSetup(camera->GetWorldLocation(), camera->GetWorldDirection(), camera->GetWorldUpVector(),
                              camera->GetWorldRightVector(), camera->GetViewFrustum(), camera->GetViewPort(), nullptr);
    renderer->ClearTargetRegion(nullptr, NiRenderer::CLEAR_BACKBUFFER | NiRenderer::CLEAR_ZBUFFER);
    renderer->OpenFrame();
    // The outcome of OpenFrame is read from the renderer's state; without an open frame nothing is
    // drawn and CloseFrame is not called.
    const bool drawn = renderer->IsFrameOpen();
    if (drawn)
    {
        camera->CullAndDrawScene();
        renderer->CloseFrame();
    }
    // Done even when no frame could be opened. Without restore the target stays current after the
    // return, and the caller has to bind another one.
    if (restore)
    {
        renderer->BindDrawTarget(nullptr);
    }
    return drawn;
}
