#include "base/graphic/system/DepthMapImpl.h"

#include "base/graphic/environment/ExteriorAreaImpl.h"
#include "base/graphic/environment/GroundViewer.h"
#include "base/graphic/focus/CFocusSystemImpl.h"
#include "base/graphic/utilities/ScreenTarget.h"
#include "base/utils/Singleton.h"
#include "engine/main/math/NiColor.h"
#include "engine/main/scene/NiCamera.h"
#include "engine/renderer/NiDX9Renderer.h"
#include "engine/renderer/targets/NiDX9TextureRenderTarget.h"

namespace
{
// Depth is written as a float per pixel; cleared to 1, the far end.
constexpr D3DFORMAT kDepthFormat = D3DFMT_R32F;
} // namespace

DepthMapImpl* DEPTHMAP()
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
    if (width == 0 || height == 0)
    {
        return false;
    }
    m_width = width;
    m_height = height;
    return true;
}

void DepthMapImpl::Release()
{
    m_target->Release();
    m_width = 0;
    m_height = 0;
    inUse = false;
}

bool DepthMapImpl::ResetDeviceObjects(bool release)
{
    m_released = release;
    if (release)
    {
        m_target->Release();
    }
    return true;
}

bool DepthMapImpl::Begin(NiRenderer* renderer)
{
    auto* dx9 = dynamic_cast<NiDX9Renderer*>(renderer);
    if (!Exists() || m_released || !dx9 || !dx9->GetD3DDevice())
    {
        return false;
    }
    if (m_target->Exists() && m_target->GetRenderer() == dx9)
    {
        return true;
    }
    // Its own depth surface lets the map be drawn in a pass of its own as well.
    return m_target->Create(*dx9, m_width, m_height, kDepthFormat, true);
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
    // A one-channel float target takes the red part: 1.0.
    return SUCCEEDED(dx9->GetD3DDevice()->ColorFill(surface, nullptr, 0xFFFFFFFFu));
}

bool DepthMapImpl::Draw(NiCamera* camera, GraphicSystemImpl::SceneTextureRecord* record)
{
    // The pass switch tells the environment systems; on the render thread it must not make one
    // as a side effect (the main thread runs the AI meanwhile), so without them there is no pass.
    if (!SingletonExists<CExteriorAreaImpl>() || !SingletonExists<GroundViewer>() ||
        !SingletonExists<CFocusSystemImpl>())
    {
        return false;
    }
    auto* renderer = camera ? dynamic_cast<NiDX9Renderer*>(camera->GetRenderer()) : nullptr;
    if (!renderer || !Begin(renderer))
    {
        return false;
    }
    NiDX9RenderTarget* previous = renderer->GetCurrentRenderTarget();
    if (!renderer->SelectRenderTarget(m_target->GetTarget()))
    {
        return false;
    }
    NiColorA background;
    renderer->ReadBackgroundColor(background);
    renderer->StoreBackgroundColorA(NiColorA(1.0f, 1.0f, 1.0f, 1.0f));
    renderer->ClearTargetRegion(nullptr, NiRenderer::CLEAR_BACKBUFFER | NiRenderer::CLEAR_ZBUFFER);
    renderer->StoreBackgroundColorA(background);

    GraphicSystemImpl* system = GRAPHICSYSTEM();
    const std::uint32_t pass = system->pass;
    system->SetPass(RenderPass::DepthMap);
    renderer->OpenFrame();
    system->Render(nullptr, camera, record);
    renderer->CloseFrame();
    system->SetPass(pass);
    renderer->SelectRenderTarget(previous);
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
