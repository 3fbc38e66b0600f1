// The graphic system's figures for the performance and memory reports.
#include "base/Application/PerformanceStatistics.h"
#include "base/graphic/data/GraphicData.h"
#include "base/graphic/effects/MirrorWater.h"
#include "base/graphic/effects/PostProcessing.h"
#include "base/graphic/effects/ShadowMapping.h"
#include "base/graphic/effects/SplitAlphaAccumulator.h"
#include "base/graphic/environment/GroundViewer.h"
#include "base/graphic/focus/BillboardRenderer.h"
#include "base/graphic/focus/CFocusSystemImpl.h"
#include "base/graphic/objects/GraphicObject.h"
#include "base/graphic/system/BatchObject.h"
#include "base/graphic/system/DepthMapImpl.h"
#include "base/graphic/system/FrameRateGraph.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/graphic/system/SpriteRepository.h"
#include "base/graphic/utilities/ColorPicker.h"
#include "base/gui/drawing/GuiTextureManager.h"
#include "base/utils/Singleton.h"
#include "engine/collision/NiPick.h"
#include "engine/main/geometry/NiGeometry.h"
#include "engine/main/geometry/NiGeometryData.h"
#include "engine/main/geometry/NiTriBasedGeom.h"
#include "engine/main/scene/NiFlagProperties.h"
#include "engine/main/scene/NiNode.h"

#include <algorithm>
#include <limits>
#include <map>

namespace
{
// Bits per texel of the shadow map (R16F) and of the depth map's formats (G32R32F, G16R16F).
constexpr std::uint64_t kShadowBitsPerPixel = 16;
// Indexed by the depth map's format index, so the order of the entries matters and an index must
// be 0 or 1.
constexpr std::uint64_t kDepthBitsPerPixel[] = {64, 32};

// Saturates instead of wrapping: a sum of 4294967296 bytes is reported as 4294967295, not as 0.
std::uint32_t Clamped(std::uint64_t value)
{
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(value, std::numeric_limits<std::uint32_t>::max()));
}

// Walks the scene depth first and adds to the record without resetting it, so one record can
// gather many scenes. Geometry data shared by two meshes is counted once for each of them.
void CountScene(const NiAVObject* object, GraphicStatistics& record)
{
    if (!object)
    {
        return;
    }
    if (const auto* geometry = NiDynamicCast<NiGeometry>(const_cast<NiAVObject*>(object)))
    {
        ++record.meshes;
        // A mesh without model data still counts as a mesh, only its vertices are left out.
        if (const NiGeometryData* data = geometry->GetModelData())
        {
            record.vertices += data->GetVertexCount();
        }
        if (const auto* triangles = NiDynamicCast<NiTriBasedGeom>(const_cast<NiGeometry*>(geometry)))
        {
            record.triangles += triangles->GetTriangleCount();
        }
        return;
    }
    if (const auto* node = NiDynamicCast<NiNode>(const_cast<NiAVObject*>(object)))
    {
        // Array slots may be empty; the null test at the top of the function skips them.
        for (std::uint32_t index = 0; index < node->GetArrayCount(); ++index)
        {
            CountScene(node->GetAt(index), record);
        }
    }
}
} // namespace

std::uint32_t GraphicSystemImpl::GetRenderTargetMemory() const
{
    // Summed in 64 bits and clamped once at the end, so no partial sum can wrap at 4 GB.
    std::uint64_t bytes = 0;
    if (SingletonExists<ShadowMapping>() && SHADOWMAPPING()->IsInitialized())
    {
        const std::uint64_t size = SHADOWMAPPING()->GetSize();
        // Bits are multiplied out before the division by 8: a 2048 map gives 16 * 2048 * 2048 / 8
        // = 8388608 bytes.
        bytes += kShadowBitsPerPixel * size * size / 8;
    }
    // A negative format index must not reach the table, so it is ruled out before the lookup.
    if (SingletonExists<DepthMapImpl>() && DepthMap()->Exists() && DepthMap()->GetFormatIndex() >= 0)
    {
        // The table's 64-bit entry comes first and makes the whole product 64-bit. With format 0
        // at 1024 x 768 this is 64 * 1024 * 768 / 8 = 6291456 bytes.
        bytes +=
            kDepthBitsPerPixel[DepthMap()->GetFormatIndex()] * DepthMap()->GetWidth() * DepthMap()->GetHeight() / 8;
    }
    if (SingletonExists<MirrorWater>() && MIRRORWATER()->HasRenderTarget())
    {
        const std::uint64_t size = MIRRORWATER()->GetTextureSize();
        // Four bytes per texel: a 512 texture adds 1048576 bytes.
        bytes += size * size * 4;
    }
    if (postProcess)
    {
        bytes += postProcess->GetTargetMemory();
    }
    return Clamped(bytes);
}

void GraphicSystemImpl::CollectStatistics(GraphicStatistics& record) const
{
    // Without objects the record keeps whatever the caller had in it; otherwise it is reset below,
    // so repeated calls do not add up.
    if (objects.empty())
    {
        return;
    }
    record = GraphicStatistics{};
    record.graphicObjects = static_cast<std::uint32_t>(objects.size());
    if (SingletonExists<GraphicData>())
    {
        std::map<std::wstring, std::uint32_t> sizes;
        record.textureBytesGraphic = GRAPHICDATA()->GetLoadedTextureMemory(&sizes);
        for (const auto& [name, bytes] : sizes)
        {
            record.textures[name].bytes = bytes;
        }
    }
    if (SingletonExists<gui::GuiTextureManager>())
    {
        record.textureBytesGui = Clamped(gui::GUITEXTUREMANAGER()->GetMemoryUsage());
    }
    record.textureBytesRenderTarget = GetRenderTargetMemory();
    if (frameRateGraph)
    {
        // The timings are ordered minimum, average, maximum.
        record.minFps = frameRateGraph->timings[0];
        record.averageFps = frameRateGraph->timings[1];
        record.maxFps = frameRateGraph->timings[2];
    }
    for (const auto& [id, entry] : objects)
    {
        // An entry without a graphic or a root still counts in graphicObjects, so the difference
        // to graphicObjectsWithScene shows how many have no scene.
        if (entry.graphic && entry.graphic->root)
        {
            ++record.graphicObjectsWithScene;
            CountScene(entry.graphic->root, record);
        }
    }
    for (const std::unique_ptr<BatchObject>& batch : batchGroups)
    {
        record.batchGeometryBytes += batch ? static_cast<std::uint32_t>(batch->GetMeshBytes()) : 0;
    }
}

// An estimate: some parts report their own use, while others count only with the size of their
// type, without what they allocate themselves.
std::size_t GraphicSystemImpl::GetMemoryUse() const
{
    // One hash-map node per graphic: the entry, the key and the node's link, plus its bucket.
    constexpr std::size_t kMapEntry = sizeof(std::pair<const std::uint32_t, RegisteredGraphic>) + 2 * sizeof(void*);
    std::size_t bytes = sizeof(*this) + objects.size() * kMapEntry;
    bytes += nifPool.GetMemoryUse() + kfmPool.GetMemoryUse() + imagePool.GetMemoryUse();
    for (const auto& [id, entry] : objects)
    {
        if (entry.graphic)
        {
            bytes += entry.graphic->GetMemoryUsage();
        }
    }
    bytes += colorPicker ? sizeof(ColorPicker) : 0;
    bytes += rayPicker ? sizeof(NiPick) : 0;
    bytes += frameRateGraph ? sizeof(FrameRateGraph) : 0;
    bytes += alphaAccumulator ? sizeof(SplitAlphaAccumulator) + 2 * sizeof(SplitAlphaHalf) : 0;
    bytes += wireframe ? sizeof(NiWireframeProperty) : 0;
    bytes += postProcess ? sizeof(PostProcessing) : 0;
    bytes += spriteRepository ? spriteRepository->GetMemoryUsage() : 0;
    bytes += billboardRenderer ? billboardRenderer->GetMemoryUse() : 0;
    // Capacity, not size, since the vector holds on to its reserved memory.
    bytes += iconSprites.capacity() * sizeof(std::uint16_t);
    bytes += SingletonExists<CFocusSystemImpl>() ? static_cast<std::size_t>(FOCUSSYSTEM()->GetMemoryUsage()) : 0;
    bytes += SingletonExists<GroundViewer>() ? sizeof(GroundViewer) + GROUNDVIEWER()->GetMemorySize() : 0;
    return bytes;
}
