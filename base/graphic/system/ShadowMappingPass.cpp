// The shadow map's per-frame pass and what it reads of the ground: they read the graphic system,
// so they live with it (ShadowMapping itself is one of the effects).
#include "base/Application/GraphicConfig.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/graphic/cameras/CameraSystemImpl.h"
#include "base/graphic/effects/ShadowMapping.h"
#include "base/graphic/environment/GroundViewer.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/graphic/utilities/ScreenTarget.h"
#include "base/time/AITime.h"
#include "base/utils/Singleton.h"
#include "engine/main/math/NiColor.h"
#include "engine/main/scene/NiCamera.h"
#include "engine/renderer/NiDX9Renderer.h"
#include "platform/d3dx9/D3DX9Math.h"

#include <algorithm>
#include <limits>

namespace
{
// How far the light camera's depth range is widened around what the scene update found.
constexpr float kDepthMargin = 300.0f;
// The shortest depth range the master camera is fitted with.
constexpr float kMinFitDepth = 1000.0f;
} // namespace

void ShadowMapping::Update()
{
    if (!active || !m_initialized || m_deviceLost)
    {
        return;
    }
    CameraSystemImpl* cameras = CAMERASYSTEM();
    updateInterval = ComputeUpdateInterval(GRAPHICCONFIG()->shadowDetail, cameras->m_masterPosition.z);
    if (updateInterval > 1)
    {
        ++m_frameCounter;
        if (m_frameCounter % updateInterval != 0)
        {
            return;
        }
    }
    auto* renderer = dynamic_cast<NiDX9Renderer*>(NiRenderer::GetCurrent());
    NiCamera* master = cameras->GetMasterCamera();
    GameObjectPtr masterObject;
    if (!renderer || renderer->IsDeviceLost() || !master || !SingletonExists<GameObjectManager>() ||
        !GAMEOBJECTMANAGER()->GetObject(cameras->m_masterId, masterObject) || !SingletonExists<GraphicSystemImpl>())
    {
        return;
    }
    DrawPass(*master, masterObject);
}

void ShadowMapping::DrawPass(NiCamera& master, const GameObjectPtr& masterObject)
{
    GraphicSystemImpl* system = GRAPHICSYSTEM();
    m_inPass = true;

    // 6: the master's frustum cut to the depth range the last scene update saw.
    const Frustum saved = master.GetViewFrustum();
    Frustum fitted = saved;
    fitted.m_fFar = std::min(saved.m_fFar, system->sceneFar);
    fitted.m_fNear = std::max(system->sceneNear, std::max(saved.m_fNear, 1.0f));
    if (fitted.m_fFar - fitted.m_fNear < kMinFitDepth)
    {
        fitted.m_fFar = fitted.m_fNear + kMinFitDepth;
    }
    // An update that saw nothing leaves its start values: no range to fit.
    for (const float limit : {std::numeric_limits<float>::max(), std::numeric_limits<float>::min()})
    {
        if (fitted.m_fNear == limit || fitted.m_fFar == limit)
        {
            fitted.m_fNear = 1.0f;
            fitted.m_fFar = 1.0f;
        }
    }
    ApplyFrustumToCamera(fitted, master);
    // 7-8.
    FitLightCamera(&master, masterObject);
    const bool shadowPass = system->SetShadowPass(true);
    system->SetPass(RenderPass::ShadowMap);
    system->PrecacheNewGraphics(lightCamera);
    system->UpdateScene(lightCamera, static_cast<float>(AITIME()->GameSeconds()), &master);
    // 9-10: the master gets its own range back; the light camera's range is fitted to what the
    // pass draws and widened around it.
    ApplyFrustumToCamera(saved, master);
    system->FitCameraDepthRange(*lightCamera);
    Frustum light = lightCamera->GetViewFrustum();
    light.m_fFar += kDepthMargin;
    light.m_fNear = std::min(light.m_fNear - kDepthMargin, 1.0f);
    ApplyFrustumToCamera(light, *lightCamera);
    lightCamera->UpdateTree(0.0f);

    // 11-12.
    auto* renderer = static_cast<NiDX9Renderer*>(lightCamera->GetRenderer());
    if (!renderer || !renderer->SelectRenderTarget(m_target->GetTarget()))
    {
        m_inPass = false;
        system->SetShadowPass(shadowPass);
        return;
    }
    float view[4][4];
    float projection[4][4];
    system->DrawOffscreenPass(*renderer, *lightCamera, NiColorA(0.0f, 0.0f, 0.0f, 0.0f), NiRenderer::CLEAR_BACKBUFFER,
                              nullptr, view, projection);
    D3DXMatrixMultiply(reinterpret_cast<D3DXMATRIX*>(&lightViewProjection[0][0]),
                       reinterpret_cast<const D3DXMATRIX*>(&view[0][0]),
                       reinterpret_cast<const D3DXMATRIX*>(&projection[0][0]));
    renderer->SelectRenderTarget(nullptr);
    m_inPass = false;
    system->SetShadowPass(shadowPass);
}

std::uint32_t ShadowMapping::GetIndexLimit()
{
    // The ground tiles' vertex indices the shadow pass reads stay below v^2.
    const GroundViewer* ground = GROUNDVIEWER();
    const auto side = ground->IsBuilt() ? static_cast<std::uint32_t>(ground->GetVerticesPerTileSide()) : 0u;
    return side * side;
}
