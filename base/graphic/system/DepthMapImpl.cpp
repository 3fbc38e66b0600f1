/*
 * Keeps a float render target through resizes and device resets and fills it with the scene's
 * depth. Resize stores the size and Create makes the target; Begin calls Create as well, so a
 * released target comes back at its next use. Draw renders the pass and derives the matrices that
 * belong to it. Three flags tie this together: m_created decides whether a device reset has
 * anything to rebuild, m_deviceLost blocks Begin, and m_rendering makes a rebuild select the
 * target again.
 */
#include "base/graphic/system/DepthMapImpl.h"

#include "base/graphic/effects/RenderTargetFormats.h"
#include "base/graphic/environment/ExteriorAreaImpl.h"
#include "base/graphic/environment/GroundViewer.h"
#include "base/graphic/focus/CFocusSystemImpl.h"
#include "base/graphic/utilities/ScreenTarget.h"
#include "base/utils/Singleton.h"
#include "engine/main/math/NiColor.h"
#include "engine/main/scene/NiCamera.h"
#include "engine/renderer/NiDX9Renderer.h"
#include "engine/renderer/targets/NiDX9TextureRenderTarget.h"
#include "platform/d3dx9/D3DX9Math.h"

#include <algorithm>

DepthMapImpl* DepthMap()
{
    return AccessSingleton<DepthMapImpl>();
}

DepthMapImpl::DepthMapImpl() : m_target(std::make_unique<ScreenTarget>()) {}

DepthMapImpl::~DepthMapImpl()
{
    Release();
    ReleaseSingleton(this);
}

bool DepthMapImpl::Resize(std::uint32_t width, std::uint32_t height)
{
    Release();
    // The size is stored signed because -1 stands for no size yet. Without the limit a width of
    // 0xFFFFFFFF would turn into -1 and read as unset; it becomes 0x7FFFFFFF instead.
    m_width = static_cast<std::int32_t>(std::min<std::uint32_t>(width, 0x7FFFFFFF));
    m_height = static_cast<std::int32_t>(std::min<std::uint32_t>(height, 0x7FFFFFFF));
    return Create();
}

bool DepthMapImpl::Create()
{
    if (m_created)
    {
        return true;
    }
    if (m_width < 0 || m_height < 0)
    {
        return false;
    }
    auto* renderer = dynamic_cast<NiDX9Renderer*>(NiRenderer::GetCurrent());
    // A missing Direct3D renderer gives -1, and the condition below tests the index first, so the
    // null pointer is never dereferenced.
    m_formatIndex = renderer ? FirstRenderTargetFormat(*renderer, kFormats) : -1;
    // Its own depth surface lets the map be drawn in a pass of its own as well as beside the scene.
    if (m_formatIndex < 0 || !renderer->GetD3DDevice() ||
        !m_target->Create(*renderer, static_cast<std::uint32_t>(m_width), static_cast<std::uint32_t>(m_height),
                          kFormats[m_formatIndex], ScreenTarget::Depth::Own))
    {
        Release();
        return false;
    }
    m_created = true;
    return true;
}

// m_deviceLost is left alone, so a release during a device loss does not let Begin through.
void DepthMapImpl::Release()
{
    m_created = false;
    m_target->Release();
    m_formatIndex = -1;
    inUse = false;
}

bool DepthMapImpl::OnDeviceLost(bool lost)
{
    NiRenderer* current = NiRenderer::GetCurrent();
    if (lost)
    {
        // m_created stays set during the loss; that is how the later call with false knows there
        // is a target to rebuild.
        m_deviceLost = true;
        m_target->DropDeviceObjects();
        return current != nullptr;
    }
    if (!m_created)
    {
        // Nothing to rebuild; a map made later must not find itself still lost.
        m_deviceLost = false;
        return true;
    }
    auto* renderer = dynamic_cast<NiDX9Renderer*>(current);
    if (!renderer || !m_target->Rebuild(*renderer))
    {
        // The lost flag is still set here, so Begin keeps refusing and the rebuild can be tried
        // again by another call.
        return false;
    }
    m_deviceLost = false;
    return !m_rendering || renderer->SelectRenderTarget(m_target->GetTarget());
}

bool DepthMapImpl::Begin(NiRenderer* renderer)
{
    auto* dx9 = dynamic_cast<NiDX9Renderer*>(renderer);
    // Create stands last in the chain, so nothing is made for a lost device or for a renderer that
    // is not the current one.
    if (!dx9 || !dx9->GetD3DDevice() || m_deviceLost || dx9 != NiRenderer::GetCurrent() || !Create())
    {
        return false;
    }
    return m_target->Exists() && m_target->GetRenderer() == dx9;
}

bool DepthMapImpl::BindAsSecondTarget(NiRenderer* renderer)
{
    auto* dx9 = dynamic_cast<NiDX9Renderer*>(renderer);
    return dx9 && m_target->Exists() && m_target->GetRenderer() == dx9 &&
           dx9->SetRenderTargetAt(1, m_target->GetTarget());
}

void DepthMapImpl::UnbindSecondTarget(NiRenderer* renderer)
{
    if (auto* dx9 = dynamic_cast<NiDX9Renderer*>(renderer))
    {
        dx9->SetRenderTargetAt(1, nullptr);
    }
}

bool DepthMapImpl::ClearToFar(NiRenderer* renderer)
{
    auto* dx9 = dynamic_cast<NiDX9Renderer*>(renderer);
    IDirect3DSurface9* surface = m_target->Exists() ? m_target->GetColorSurface() : nullptr;
    if (!dx9 || !dx9->GetD3DDevice() || !surface || m_target->GetRenderer() != dx9)
    {
        return false;
    }
    // Every channel of a float target takes 1.0.
    return SUCCEEDED(dx9->GetD3DDevice()->ColorFill(surface, nullptr, 0xFFFFFFFFu));
}

// Changes the render target, the pass and the camera's frustum for the length of the pass and puts
// all three back. Every early return comes before the pass or the camera has been touched.
bool DepthMapImpl::Draw(NiCamera* camera, GraphicSystemImpl::SceneTextureRecord* record)
{
    // The pass switch tells the environment systems; on the render thread it must not make one
    // as a side effect (the main thread runs the AI meanwhile), so without them there is no pass.
    if (!SingletonExists<CExteriorAreaImpl>() || !SingletonExists<GroundViewer>() ||
        !SingletonExists<CFocusSystemImpl>() || !SingletonExists<GraphicSystemImpl>())
    {
        return false;
    }
    auto* renderer = camera ? dynamic_cast<NiDX9Renderer*>(camera->GetRenderer()) : nullptr;
    if (!renderer || renderer->IsDeviceLost() || !Begin(renderer))
    {
        return false;
    }
    NiDX9RenderTarget* previous = renderer->GetCurrentRenderTarget();
    if (!renderer->SelectRenderTarget(m_target->GetTarget()))
    {
        return false;
    }
    m_rendering = true;
    GraphicSystemImpl* system = GRAPHICSYSTEM();
    const std::uint32_t pass = system->pass;
    system->SetPass(RenderPass::DepthMap);

    // The range that holds both the ground and the objects the last scene update saw, never
    // nearer than 1 (the depth's precision goes to the near end).
    const Frustum saved = camera->GetViewFrustum();
    const auto [groundNear, groundFar] = GROUNDVIEWER()->GetVisibleDepthRange(camera);
    Frustum fitted = saved;
    // With sceneNear 50, groundNear 0.5 and a camera near of 0.2, the near plane becomes 1. With
    // sceneFar 3000, groundFar 8000 and a camera far of 5000, the far plane becomes 5000, because
    // the fit never reaches past the camera's own range here.
    fitted.m_fNear = std::max(std::min(system->sceneNear, groundNear), std::max(saved.m_fNear, 1.0f));
    fitted.m_fFar = std::min(saved.m_fFar, std::max(system->sceneFar, groundFar));
    // A range of 200 to 700 is only 500 long and becomes 200 to 1200, which may exceed the
    // camera's own far plane. This also repairs a range whose far end came out before its near
    // end.
    if (fitted.m_fFar - fitted.m_fNear < kMinDepthRange)
    {
        fitted.m_fFar = fitted.m_fNear + kMinDepthRange;
    }
    ApplyFrustumToCamera(fitted, *camera);

    float view[4][4];
    system->DrawOffscreenPass(*renderer, *camera, NiColorA(1.0f, 1.0f, 1.0f, 1.0f),
                              NiRenderer::CLEAR_BACKBUFFER | NiRenderer::CLEAR_ZBUFFER, record, view, projection);
    // View comes first because the vectors are rows. Both matrices stem from the fitted frustum,
    // so depth read from the map has to be turned back into positions with this inverse and not
    // with one built from the camera's restored frustum.
    D3DXMatrixMultiply(reinterpret_cast<D3DXMATRIX*>(&viewProjection[0][0]),
                       reinterpret_cast<const D3DXMATRIX*>(&view[0][0]),
                       reinterpret_cast<const D3DXMATRIX*>(&projection[0][0]));
    D3DXMatrixInverse(reinterpret_cast<D3DXMATRIX*>(&inverseViewProjection[0][0]), nullptr,
                      reinterpret_cast<const D3DXMATRIX*>(&viewProjection[0][0]));
    renderer->SelectRenderTarget(previous);

    m_rendering = false;
    ApplyFrustumToCamera(saved, *camera);
    system->SetPass(pass);
    if (record)
    {
        record->depthTexture = m_target->GetTexture();
    }
    return true;
}

NiTexture* DepthMapImpl::GetTexture() const
{
    return m_target->GetTexture();
}

bool DepthMapImpl::HasTarget() const
{
    return m_target->Exists();
}
