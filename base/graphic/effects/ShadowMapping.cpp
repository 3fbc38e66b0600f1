#include "base/graphic/effects/ShadowMapping.h"

#include "base/data/Config.h"
#include "base/data/DataObjectRef.h"
#include "base/graphic/data/GraphicData.h"
#include "base/graphic/effects/RenderTargetFormats.h"
#include "base/graphic/utilities/ScreenTarget.h"
#include "base/utils/Singleton.h"
#include "engine/main/scene/NiCamera.h"
#include "engine/renderer/NiDX9Renderer.h"
#include "engine/renderer/shaders/NiD3DShaderFactory.h"

#include <algorithm>
#include <cmath>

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

bool ShadowMapping::Initialize(std::uint32_t size)
{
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
    WriteGlobalShaderConstant("ShadowMapSize", sizeof(mapSize), &mapSize);
    active = keepActive;
    m_initialized = true;
    return true;
}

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
    if (!(bands >= 1.0f))
    {
        return bands == 0.0f ? 1 : most;
    }
    return bands > static_cast<float>(most) ? most : static_cast<std::uint32_t>(bands);
}

NiTexture* ShadowMapping::GetNoShadowTexture()
{
    return SingletonExists<GraphicData>() ? GRAPHICDATA()->GetTexturingProperty(1).Get() : nullptr;
}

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
