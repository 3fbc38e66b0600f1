#include "engine/main/render/NiRenderer.h"

NI_IMPLEMENT_TYPE_RECORD(NiRenderer, NiObject)

namespace
{
NiRenderer* s_pkCurrentRenderer = nullptr;
}

NiRenderer::NiRenderer() = default;

NiRenderer::~NiRenderer()
{
    if (s_pkCurrentRenderer == this)
    {
        s_pkCurrentRenderer = nullptr;
    }
}

NiRenderer* NiRenderer::GetCurrent()
{
    return s_pkCurrentRenderer;
}

void NiRenderer::SetCurrent(NiRenderer* renderer)
{
    s_pkCurrentRenderer = renderer;
}

bool NiRenderer::LoadCameraSetup(const NiPoint3&, const NiPoint3&, const NiPoint3&, const NiPoint3&, const Frustum&,
                                 const ViewportRect&, bool)
{
    return false;
}

bool NiRenderer::ClearTargetRegion(const ViewportRect*, std::uint32_t)
{
    return false;
}

bool NiRenderer::PresentFrame()
{
    return false;
}

bool NiRenderer::MapWindowPointToViewport(std::int32_t x, std::int32_t y, float& u, float& v) const
{
    const std::uint32_t width = GetTargetWidth();
    const std::uint32_t height = GetTargetHeight();
    if (width == 0 || height == 0)
    {
        return false;
    }
    u = static_cast<float>(x) / static_cast<float>(width);
    v = 1.0f - static_cast<float>(y) / static_cast<float>(height);
    return true;
}

NiAccumulator* NiRenderer::GetAccumulator() const
{
    return m_spAccumulator;
}

void NiRenderer::SetAccumulator(NiAccumulator* accumulator)
{
    m_spAccumulator = accumulator;
}

void NiRenderer::DrawScreenPolygon(NiScreenPolygon*) {}

void NiRenderer::DrawScreenTexture(NiScreenTexture*) {}

void NiRenderer::ReleaseMaterialData(NiMaterialProperty*) {}

void NiRenderer::ReleaseLightData(NiDynamicEffect*) {}

void NiRenderer::ReleaseScreenPolygonData(NiScreenPolygon*) {}

void NiRenderer::ReleaseScreenTextureData(NiScreenTexture*) {}
