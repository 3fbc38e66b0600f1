/*
 * Holds the process-wide current renderer and last error text, and supplies the default answers
 * for optional operations. Constructing a renderer makes it current, and the static notifications
 * forward each deleted object to that renderer's matching Drop operation, or do nothing when there
 * is none. Batch state, cull settings and the accumulator belong to each renderer object instead.
 */
#include "engine/main/render/NiRenderer.h"

#include <cstring>

NI_IMPLEMENT_TYPE_RECORD(NiRenderer, NiObject)

namespace
{
// A plain pointer without a reference: being current does not keep a renderer alive, so the
// destructor has to clear it.
NiRenderer* s_pkCurrentRenderer = nullptr;
char s_acLastError[NiRenderer::LAST_ERROR_SIZE] = {};
} // namespace

NiRenderer::NiRenderer()
{
    // Replaces any renderer that was current before; that one gets no more notifications unless
    // SetCurrent names it again.
    s_pkCurrentRenderer = this;
}

NiRenderer::~NiRenderer()
{
    // Only the current renderer is forgotten: a live renderer must keep hearing that objects go
    // away, or it would keep data for objects that no longer exist.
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

bool NiRenderer::ReadCullSwap() const
{
    return false;
}

bool NiRenderer::StoreCullSwap(bool)
{
    return false;
}

bool NiRenderer::RequestWBuffer(bool enable)
{
    return !enable;
}

void NiRenderer::StoreDepthClearValue(float) {}

void NiRenderer::StoreStencilClearValue(std::uint32_t) {}

float NiRenderer::ReadFogLimit() const
{
    return 1.0f;
}

// The value is not kept, so ReadFogLimit still answers 1 afterwards.
void NiRenderer::StoreFogLimit(float) {}

bool NiRenderer::ReservedBoolQuery(std::uint32_t, std::uint32_t)
{
    return false;
}

bool NiRenderer::ReservedSixArgumentQuery(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                                          std::uint32_t)
{
    return false;
}

std::uint32_t NiRenderer::ReservedCountQuery()
{
    return 0;
}

bool NiRenderer::PreloadGeometry(NiGeometry*, std::uint8_t, NiObject*, bool, bool)
{
    return false;
}

void NiRenderer::ReservedOutputQuery(std::uint32_t, std::uint32_t& out)
{
    out = 0;
}

void NiRenderer::OpenBatch(NiPropertyState* properties, NiDynamicEffectState* effects)
{
    m_ucBatchOpen = 1;
    // Both states are borrowed, so the caller must keep them alive while they are current.
    m_pkCurrentProperties = properties;
    m_pkCurrentEffects = effects;
}

void NiRenderer::FlushBatch()
{
    // Only the open mark is cleared; the current property and effect states stay set until they
    // are replaced.
    m_ucBatchOpen = 0;
}

void NiRenderer::OpenFrame() {}

void NiRenderer::CloseFrame() {}

bool NiRenderer::ReservedFlagQuery(std::uint32_t)
{
    return true;
}

bool NiRenderer::MakeRenderedCubeMapData(NiRenderedCubeMap*)
{
    return false;
}

bool NiRenderer::MakeSourceCubeMapData(NiSourceCubeMap*)
{
    return false;
}

bool NiRenderer::MakeBltSourceData(NiBltSource*)
{
    // Unlike the cube map defaults, this accepts the object, since a false answer from a Make
    // operation refuses it.
    return true;
}

std::int32_t NiRenderer::NotifyEffectDeleted(NiDynamicEffect* effect)
{
    // The answer is 1 only when a current renderer exists and its DropEffectData returns true.
    return s_pkCurrentRenderer ? (s_pkCurrentRenderer->DropEffectData(effect) ? 1 : 0) : 0;
}

void NiRenderer::NotifyGeometryDataDeleted(NiGeometryData* data)
{
    if (s_pkCurrentRenderer)
    {
        s_pkCurrentRenderer->DropGeometryData(data);
    }
}

void NiRenderer::NotifyMaterialDeleted(NiMaterialProperty* material)
{
    if (s_pkCurrentRenderer)
    {
        s_pkCurrentRenderer->DropMaterialData(material);
    }
}

void NiRenderer::NotifyScreenTextureDeleted(NiScreenTexture* texture)
{
    if (s_pkCurrentRenderer)
    {
        s_pkCurrentRenderer->DropScreenTextureData(texture);
    }
}

void NiRenderer::NotifySkinPartitionDeleted(NiSkinPartition* partition)
{
    if (s_pkCurrentRenderer)
    {
        s_pkCurrentRenderer->DropSkinPartitionData(partition);
    }
}

void NiRenderer::NotifySkinInstanceDeleted(NiSkinInstance* skin)
{
    if (s_pkCurrentRenderer)
    {
        s_pkCurrentRenderer->DropSkinInstanceData(skin);
    }
}

void NiRenderer::NotifyScreenPolygonDeleted(NiScreenPolygon* polygon)
{
    if (s_pkCurrentRenderer)
    {
        s_pkCurrentRenderer->DropScreenPolygonData(polygon);
    }
}

void NiRenderer::ClearCurrentRenderer()
{
    s_pkCurrentRenderer = nullptr;
}

void NiRenderer::SetLastErrorText(const char* text)
{
    if (!text)
    {
        s_acLastError[0] = '\0';
        return;
    }
    // The search stops at 255 characters, leaving room for the terminator: a text of 300
    // characters keeps its first 255.
    const std::size_t length = strnlen(text, LAST_ERROR_SIZE - 1);
    std::memcpy(s_acLastError, text, length);
    s_acLastError[length] = '\0';
}

const char* NiRenderer::GetLastErrorText()
{
    // Points into the shared buffer, so the next SetLastErrorText changes what the caller sees;
    // copy the text to keep it.
    return s_acLastError;
}

bool NiRenderer::PixelToViewportFraction(std::int32_t x, std::int32_t y, float& u, float& v) const
{
    const std::uint32_t width = CurrentTargetWidth();
    const std::uint32_t height = CurrentTargetHeight();
    // Checked before the outputs are touched, and needed because both sizes are divisors below.
    if (width == 0 || height == 0)
    {
        return false;
    }
    u = static_cast<float>(x) / static_cast<float>(width);
    // Pixel rows count downwards while v counts upwards. On an 800 by 600 target, pixel (200, 150)
    // gives u = 0.25 and v = 0.75.
    v = 1.0f - static_cast<float>(y) / static_cast<float>(height);
    return true;
}

NiAccumulator* NiRenderer::GetAccumulator() const
{
    return m_spAccumulator;
}

void NiRenderer::SetAccumulator(NiAccumulator* accumulator)
{
    // The smart pointer shares ownership, so the accumulator lives at least until another one or
    // null is set here.
    m_spAccumulator = accumulator;
}
