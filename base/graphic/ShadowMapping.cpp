/*
 * Draws the scene as the light camera sees it into a square render target and keeps the matrix
 * that belongs to that picture. Initialize builds the camera and the target; Update decides
 * whether the map is due and hands over to DrawPass, which fits the light camera to the master's
 * view, renders, and stores the matrix in lightViewProjection. RejectTriangle and AcceptTriangle
 * filter triangles and grow a box around them along the light's axes. Update does nothing unless
 * the object is initialized, active and not marked lost, a mark that OnDeviceLost sets and clears.
 */
#include "base/graphic/ShadowMapping.h"

#include "base/Application/GraphicConfig.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/data/Config.h"
#include "base/data/DataObjectRef.h"
#include "base/graphic/CameraSystemImpl.h"
#include "base/graphic/GraphicData.h"
#include "base/graphic/GraphicHooks.h"
#include "base/graphic/GraphicSystemImpl.h"
#include "base/graphic/GroundViewer.h"
#include "base/graphic/RenderTargetFormats.h"
#include "base/graphic/ScreenTarget.h"
#include "base/utils/Singleton.h"
#include "engine/main/math/NiColor.h"
#include "engine/main/scene/NiCamera.h"
#include "engine/renderer/NiDX9Renderer.h"
#include "engine/renderer/shaders/NiD3DShaderFactory.h"
#include "platform/d3dx9/D3DX9Math.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// How far the light camera's depth range is widened around what the scene update found.
constexpr float kDepthMargin = 300.0f;
// The shortest depth range the master camera is fitted with.
constexpr float kMinFitDepth = 1000.0f;
} // namespace

std::uint64_t ShadowMapping::acceptedTriangles = 0;

ShadowMapping* SHADOWMAPPING()
{
    return AccessSingleton<ShadowMapping>();
}

ShadowMapping::ShadowMapping() : TriangleCollector(nullptr), m_target(std::make_unique<ScreenTarget>()) {}

ShadowMapping::~ShadowMapping()
{
    Release();
    ReleaseSingleton(this);
}

bool ShadowMapping::IsSupported() const
{
    const auto* renderer = dynamic_cast<NiDX9Renderer*>(NiRenderer::GetCurrent());
    return renderer && FirstRenderTargetFormat(*renderer, kFormats) >= 0;
}

// A repeated call replaces the old camera and target. Each failure ends in Release, leaving the
// object uninitialized and inactive. After a first successful call active is false, so it has to
// be switched on afterwards.
bool ShadowMapping::Initialize(std::uint32_t size)
{
    // Read before Release, which clears both flags.
    const bool keepActive = m_initialized && active;
    if (m_initialized)
    {
        Release();
    }
    lightCamera = new NiCamera;
    m_size = size;
    auto* renderer = dynamic_cast<NiDX9Renderer*>(NiRenderer::GetCurrent());
    if (!renderer)
    {
        Release();
        return false;
    }
    lightCamera->SetRenderer(renderer);
    m_formatIndex = FirstRenderTargetFormat(*renderer, kFormats);
    if (m_formatIndex < 0 || !renderer->GetD3DDevice())
    {
        Release();
        return false;
    }
    const D3DFORMAT format = kFormats[m_formatIndex];
    // A texture of one texel per side is no map; a size the device refuses gets one more chance
    // at the size every shadow-capable device takes.
    const bool created =
        m_size >= 2 && m_target->Create(*renderer, m_size, m_size, format, ScreenTarget::Depth::Device);
    // Sizes 0 and 1 never reach the first Create and go straight to the retry, so m_size can end
    // up different from the size asked for.
    if (!created)
    {
        m_size = kRetrySize;
        if (!m_target->Create(*renderer, m_size, m_size, format, ScreenTarget::Depth::Device))
        {
            Release();
            return false;
        }
    }
    mapTexture = m_target->GetTexture();
    ReadSettings();
    const float mapSize = static_cast<float>(m_size);
    // Written only once the size is final, so after a retry the shaders get kRetrySize and not the
    // requested size.
    WriteGlobalShaderConstant("ShadowMapSize", sizeof(mapSize), &mapSize);
    active = keepActive;
    m_initialized = true;
    return true;
}

// Also cleans up a half-finished Initialize, hence the test for the camera. The ScreenTarget
// object itself stays for the next Initialize, and m_deviceLost is left as it was.
void ShadowMapping::Release()
{
    m_target->Release();
    mapTexture = nullptr;
    if (lightCamera)
    {
        lightCamera->SetRenderer(nullptr);
        lightCamera = nullptr;
    }
    run = false;
    active = false;
    m_initialized = false;
}

// With true it drops the device objects and blocks Update; with false it rebuilds them. If the
// rebuild fails, m_deviceLost stays set and Update keeps skipping until a later call succeeds.
bool ShadowMapping::OnDeviceLost(bool lost)
{
    NiRenderer* current = NiRenderer::GetCurrent();
    if (lost)
    {
        m_deviceLost = true;
        m_target->DropDeviceObjects();
        return current != nullptr;
    }
    if (!m_initialized)
    {
        // Nothing to rebuild; a later Initialize must not find the map still lost.
        m_deviceLost = false;
        return true;
    }
    auto* renderer = dynamic_cast<NiDX9Renderer*>(current);
    if (!renderer || !m_target->Rebuild(*renderer))
    {
        return false;
    }
    // A reset in the middle of DrawPass must put the map's target back, or the rest of the pass
    // would not draw into it.
    if (m_inPass && !renderer->SelectRenderTarget(m_target->GetTarget()))
    {
        return false;
    }
    m_deviceLost = false;
    return true;
}

void ShadowMapping::ReadSettings()
{
    const DataObjectRef settings(L"graphicsettings", L".");
    if (!settings)
    {
        return;
    }
    // Capped before the cast to 16 bits: 65537 becomes 16, where casting first would wrap it to 1.
    blurPasses = static_cast<std::uint16_t>(
        std::min<std::uint32_t>(Config::GetULong("shadowblurpasses", settings, nullptr, blurPasses), 16));
    blurRadius = static_cast<std::uint16_t>(
        std::min<std::uint32_t>(Config::GetULong("shadowblurradius", settings, nullptr, blurRadius), 255));
    maxDistance = std::clamp(Config::GetFloat("shadowmaxdistance", settings, nullptr, maxDistance), 500.0f, 20000.0f);
    const std::uint32_t interval = Config::GetULong("maxshadowupdateinterval", settings, nullptr, maxUpdateInterval);
    maxUpdateInterval = std::clamp<std::uint32_t>(interval, 1, 16);
    updateDistance = std::clamp(Config::GetFloat("maxshadowupdateintervaldistance", settings, nullptr, updateDistance),
                                500.0f, 20000.0f);
}

// Levels 2 and 3 redraw every frame, level 0 uses the longest interval, and other levels go by
// height. With maxUpdateInterval 4 and updateDistance 3000 a band is 1000 high: height 2500 gives
// 3, and 3000 or more gives 4.
std::uint32_t ShadowMapping::ComputeUpdateInterval(std::uint32_t detailLevel, float cameraHeight) const
{
    switch (detailLevel)
    {
    case 2:
    case 3:
        return 1;
    case 0:
        return maxUpdateInterval;
    default:
        break;
    }
    const std::uint32_t most = maxUpdateInterval;
    if (most <= 1)
    {
        return most;
    }
    // Higher cameras see the shadows smaller: the interval grows a step per height band.
    const float step = updateDistance / static_cast<float>(most - 1);
    const float bands = std::trunc(cameraHeight / step) + 1.0f;
    // Written as a negation so that NaN lands here too. It also keeps negative values from the
    // unsigned cast below, which would be undefined for them.
    if (!(bands >= 1.0f))
    {
        return bands == 0.0f ? 1 : most;
    }
    // Compared as floats, so a huge height is capped before it could overflow the cast.
    return bands > static_cast<float>(most) ? most : static_cast<std::uint32_t>(bands);
}

void ShadowMapping::Update()
{
    if (!active || !m_initialized || m_deviceLost)
    {
        return;
    }
    CameraSystemImpl* cameras = CAMERASYSTEM();
    updateInterval = ComputeUpdateInterval(GRAPHICCONFIG()->shadowDetail, cameras->m_MasterPosition.z);
    // At interval 3 only every third count goes on; the frames between keep the last map and its
    // matrix. The count advances before the checks below, so a due frame that fails them waits for
    // the next multiple.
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
        !GAMEOBJECTMANAGER()->GetObject(cameras->m_MasterId, masterObject) || !SingletonExists<GraphicSystemImpl>())
    {
        return;
    }
    DrawPass(*master, masterObject);
}

// Borrows the master camera's frustum and the system's shadow-pass state, and must hand both back.
// The frustum is restored before the target is selected, so the early exit has only the pass state
// and m_inPass to undo.
void ShadowMapping::DrawPass(NiCamera& master, const GameObjectPtr& masterObject)
{
    GraphicSystemImpl* system = GRAPHICSYSTEM();
    m_inPass = true;

    // 6: the master's frustum cut to the depth range the last scene update saw.
    const Frustum saved = master.GetViewFrustum();
    Frustum fitted = saved;
    fitted.m_fFar = std::min(saved.m_fFar, system->sceneFar);
    fitted.m_fNear = std::max(system->sceneNear, std::max(saved.m_fNear, 1.0f));
    // Near 200 and far 700 become 200 and 1200. A near at the float maximum stays there when 1000
    // is added, so the check below still recognises it.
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
    const GraphicHooks& hooks = GetGraphicHooks();
    const float gameTime = hooks.gameTime ? hooks.gameTime() : system->time;
    system->UpdateScene(lightCamera, gameTime, &master);
    // 9-10: the master gets its own range back; the light camera's range is widened around the fit.
    ApplyFrustumToCamera(saved, master);
    // Near 100 and far 2000 become -200 and 2300; near 800 becomes 1, since the near value is
    // never left above 1.
    Frustum light = lightCamera->GetViewFrustum();
    light.m_fFar += kDepthMargin;
    light.m_fNear = std::min(light.m_fNear - kDepthMargin, 1.0f);
    ApplyFrustumToCamera(light, *lightCamera);
    // Refreshes the world position and axes that LoadCameraSetup reads below.
    lightCamera->UpdateTree(0.0f);

    // 11-12.
    auto* renderer = static_cast<NiDX9Renderer*>(lightCamera->GetRenderer());
    if (!renderer || !renderer->SelectRenderTarget(m_target->GetTarget()))
    {
        m_inPass = false;
        system->SetShadowPass(shadowPass);
        return;
    }
    NiColorA background;
    renderer->ReadBackgroundColor(background);
    // The map is cleared to zero in all four channels; the renderer's own background colour goes
    // back right after the clear.
    renderer->StoreBackgroundColorA(NiColorA(0.0f, 0.0f, 0.0f, 0.0f));
    renderer->ClearTargetRegion(nullptr, NiRenderer::CLEAR_BACKBUFFER);
    renderer->StoreBackgroundColorA(background);
    renderer->OpenFrame();
    // The matrices kept below are the pass camera's even when the scene draw has nothing to draw.
    renderer->LoadCameraSetup(lightCamera->GetWorldLocation(), lightCamera->GetWorldDirection(),
                              lightCamera->GetWorldUpVector(), lightCamera->GetWorldRightVector(),
                              lightCamera->GetViewFrustum(), lightCamera->GetViewPort(), nullptr);
    system->Render(nullptr, lightCamera, nullptr);
    // View times projection, in the row-vector order of D3DX, takes a world point to the light's
    // clip space.
    D3DXMatrixMultiply(reinterpret_cast<D3DXMATRIX*>(&lightViewProjection[0][0]),
                       static_cast<const D3DXMATRIX*>(&renderer->GetViewMatrix()),
                       static_cast<const D3DXMATRIX*>(&renderer->GetProjectionMatrix()));
    renderer->CloseFrame();
    renderer->SelectRenderTarget(nullptr);
    m_inPass = false;
    system->SetShadowPass(shadowPass);
}

// Returns a borrowed pointer, null while GraphicData does not exist.
NiTexture* ShadowMapping::GetNoShadowTexture()
{
    return SingletonExists<GraphicData>() ? GRAPHICDATA()->GetTexturingProperty(1).Get() : nullptr;
}

std::uint32_t ShadowMapping::GetIndexLimit()
{
    const std::uint32_t side = GROUNDVIEWER()->GetGridSize();
    return side * side;
}

// Rejects only when all three corners lie behind the same side plane. A triangle whose corners are
// behind different planes is kept even if it misses the view, and a corner exactly on a plane
// counts as inside. Without a camera nothing is rejected.
bool ShadowMapping::RejectTriangle(const Triangle& triangle)
{
    const NiCamera* camera = GetCamera();
    if (!camera)
    {
        return false;
    }
    const Plane* planes = camera->GetFrustumPlanes().m_akPlanes;
    for (std::uint32_t face = FrustumPlanes::LEFT_PLANE; face <= FrustumPlanes::BOTTOM_PLANE; ++face)
    {
        if (std::all_of(triangle.begin(), triangle.end(),
                        [&](const NiPoint3& point) { return planes[face].Distance(point) < 0.0f; }))
        {
            return true;
        }
    }
    return false;
}

// lightBox holds the maxima of x, y and z in 0 to 2 and the minima in 3 to 5. It only grows here,
// so it needs resetting before a new gathering. A first rotated corner (5, -2, 7) sets both halves
// to 5, -2, 7.
void ShadowMapping::AcceptTriangle(const Triangle& triangle, std::uint32_t /*threadSlot*/)
{
    for (const NiPoint3& point : triangle)
    {
        const NiPoint3 light = lightRotation * point;
        const float values[3] = {light.x, light.y, light.z};
        for (int axis = 0; axis < 3; ++axis)
        {
            lightBox[axis] = std::max(lightBox[axis], values[axis]);
            lightBox[axis + 3] = std::min(lightBox[axis + 3], values[axis]);
        }
    }
    ++acceptedTriangles;
}
