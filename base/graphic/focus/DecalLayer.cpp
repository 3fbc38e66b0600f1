/*
 * Keeps triangle batches in step with a set of dirty flags and hands the filled ones to the
 * camera. Setters only store values or raise a flag, while colour and alpha go straight into
 * existing materials because they need no new geometry. The work happens in Refresh, which empties
 * the batches, lets the derived Build refill them through GetBatchWithRoom and AppendTriangle,
 * then flags the data and sets the bounds. Room is the allocated count of a batch and the active
 * counts say how much of it is in use, so emptying frees no memory.
 */
#include "base/graphic/focus/DecalLayer.h"

#include "base/graphic/environment/GroundViewer.h"
#include "base/utils/Singleton.h"
#include "engine/main/geometry/NiTriShapeDynamicData.h"
#include "engine/main/scene/NiAlphaProperty.h"
#include "engine/main/scene/NiCamera.h"
#include "engine/main/scene/NiMaterialProperty.h"
#include "engine/main/scene/NiVertexColorProperty.h"
#include "engine/main/scene/NiZBufferProperty.h"

#include <algorithm>
#include <memory>
#include <new>

namespace
{
// The cast is unchecked: it holds because CreateBatch gives each batch dynamic data. A null model
// data pointer passes through as null.
NiTriShapeDynamicData* DecalBatchData(const NiTriShape& batch)
{
    return static_cast<NiTriShapeDynamicData*>(batch.GetModelData());
}

NiMaterialProperty* DecalBatchMaterial(const NiTriShape& batch)
{
    return static_cast<NiMaterialProperty*>(batch.FindPropertyOfType(NiProperty::MATERIAL));
}
} // namespace

// No batch is made here: CreateBatch calls the pure virtual CreateTexturing, which cannot reach
// the derived class during base construction. The first dirty Refresh makes them instead.
DecalLayer::DecalLayer(std::int32_t triangleRoom)
    : m_triangleRoom(std::max(triangleRoom, 0)), m_vertexRoom(3 * std::max(triangleRoom, 0))
{
}

DecalLayer::~DecalLayer() = default;

std::uint32_t DecalLayer::VertexRoom(const NiTriShape& batch)
{
    return batch.GetModelData() ? batch.GetModelData()->GetVertexCount() : 0u;
}

std::uint32_t DecalLayer::TriangleRoom(const NiTriShape& batch)
{
    const NiTriShapeDynamicData* data = DecalBatchData(batch);
    return data ? data->GetTriangleCount() : 0u;
}

void DecalLayer::CreateBatches()
{
    if (m_batchesCreated)
    {
        return;
    }
    std::int64_t remaining = m_vertexRoom;
    while (remaining > 3)
    {
        // Taking the remainder first leaves a multiple of the cap for the later rounds. Room for
        // 30000 triangles is 90000 vertices: the first batch gets 24465 vertices (8155 triangles),
        // the second the full 65535 (21845 triangles).
        std::int64_t share = remaining % kMaxBatchVertices;
        if (share == 0)
        {
            share = kMaxBatchVertices;
        }
        NiTriShape* batch = CreateBatch(static_cast<std::uint32_t>(share / 3));
        if (!batch)
        {
            break;
        }
        m_batches.emplace_back(batch);
        remaining -= 3 * (share / 3);
    }
    // Set even when a batch could not be made, so the split is not tried again; later room then
    // comes from growth in GetBatchWithRoom.
    m_batchesCreated = true;
}

NiTriShape* DecalLayer::CreateBatch(std::uint32_t triangles)
{
    // The clamp keeps the vertex count at 65535 or less, so the 16-bit casts below lose nothing.
    triangles = std::min(triangles, kFullBatchTriangles);
    if (triangles == 0)
    {
        return nullptr;
    }
    const std::uint32_t vertices = 3 * triangles;
    // The three arrays stay in owning pointers until all exist, so if one allocation fails the
    // others are freed on return. Only then does release() hand them to the shape data.
    std::unique_ptr<NiPoint3[]> positions(new (std::nothrow) NiPoint3[vertices]);
    std::unique_ptr<TexCoord[]> coordinates(new (std::nothrow) TexCoord[vertices]);
    std::unique_ptr<std::uint16_t[]> indices(new (std::nothrow) std::uint16_t[vertices]);
    if (!positions || !coordinates || !indices)
    {
        return nullptr;
    }
    auto* data = new NiTriShapeDynamicData(static_cast<std::uint16_t>(vertices), positions.release(), nullptr, nullptr,
                                           coordinates.release(), 1, 0, static_cast<std::uint16_t>(triangles),
                                           indices.release(), 0, 0);
    data->SetConsistency(NiGeometryData::CONSISTENCY_PER_DRAW);
    auto* batch = new NiTriShape(data);
    batch->SetName("LayerGeometry");

    auto* depth = new NiZBufferProperty();
    // Depth is tested but not written: nearer geometry hides the layer, and the layer hides
    // nothing drawn after it.
    depth->SetZBufferTest(true);
    depth->SetZBufferWrite(false);
    batch->AttachProperty(depth);
    auto* alpha = new NiAlphaProperty();
    alpha->SetAlphaBlending(true);
    alpha->SetSrcBlendMode(NiAlphaProperty::ALPHA_SRCALPHA);
    alpha->SetDestBlendMode(NiAlphaProperty::ALPHA_INVSRCALPHA);
    alpha->SetNoSorter(true);
    batch->AttachProperty(alpha);
    auto* vertexColour = new NiVertexColorProperty();
    // Vertex colours are ignored and lighting is emissive only, so the material's emittance alone
    // carries the layer's colour, whatever the scene lights do.
    vertexColour->SetSourceMode(NiVertexColorProperty::SOURCE_IGNORE);
    vertexColour->SetLightingMode(NiVertexColorProperty::LIGHTING_E);
    batch->AttachProperty(vertexColour);
    auto* material = new NiMaterialProperty();
    // Taking the current colour and alpha lets a batch made by later growth match those already
    // there.
    material->SetEmittance(m_color);
    material->SetAlpha(m_alpha);
    batch->AttachProperty(material);
    CreateTexturing(*batch);
    // Must follow the last attached property, including those from CreateTexturing, as the shape's
    // property state is gathered here.
    batch->RefreshPropertyStates();
    return batch;
}

void DecalLayer::SetColor(float r, float g, float b)
{
    const NiColor colour(r, g, b);
    if (colour == m_color)
    {
        return;
    }
    m_color = colour;
    for (const NiPointer<NiTriShape>& batch : m_batches)
    {
        if (NiMaterialProperty* material = batch ? DecalBatchMaterial(*batch) : nullptr)
        {
            material->SetEmittance(colour);
            material->IncRevisionID();
        }
    }
}

void DecalLayer::SetAlpha(float alpha)
{
    if (alpha == m_alpha)
    {
        return;
    }
    m_alpha = alpha;
    for (const NiPointer<NiTriShape>& batch : m_batches)
    {
        if (NiMaterialProperty* material = batch ? DecalBatchMaterial(*batch) : nullptr)
        {
            material->SetAlpha(alpha);
            material->IncRevisionID();
        }
    }
}

// Overwrites the limit on each call, so a caller wanting its own SetVertexLimit value must set it
// afterwards.
void DecalLayer::SetTerrainRoot(NiNode* root)
{
    m_terrainRoot = root;
    m_vertexLimit = kNoVertexLimit;
    if (root && SingletonExists<GroundViewer>() && GROUNDVIEWER()->GetRoot() == root)
    {
        m_vertexLimit = static_cast<std::uint32_t>(GROUNDVIEWER()->GetVerticesPerTile());
    }
    m_dirty = true;
}

// With growth allowed, a batch pointer obtained earlier may no longer belong to the layer, so ask
// again for each triangle instead of keeping one.
NiTriShape* DecalLayer::GetBatchWithRoom(bool allowGrowth)
{
    for (const NiPointer<NiTriShape>& batch : m_batches)
    {
        const NiTriShapeDynamicData* data = batch ? DecalBatchData(*batch) : nullptr;
        if (data && data->GetActiveVertexCount() + 3u <= data->GetVertexCount() &&
            data->GetActiveTriangleCount() + 1u <= data->GetTriangleCount())
        {
            return batch;
        }
    }
    if (!allowGrowth)
    {
        return nullptr;
    }
    for (NiPointer<NiTriShape>& slot : m_batches)
    {
        if (!slot || VertexRoom(*slot) >= kMaxBatchVertices)
        {
            continue;
        }
        // Doubling 24465 vertices gives 48930, or 16310 triangles; the next doubling would pass
        // the cap and is cut to 65535, or 21845. Even a batch one triangle short of the cap gains
        // that one.
        const std::uint32_t grown = std::min(2u * VertexRoom(*slot), kMaxBatchVertices) / 3u;
        NiTriShape* bigger = CreateBatch(grown);
        if (!bigger)
        {
            return nullptr;
        }
        const NiTriShapeDynamicData* from = DecalBatchData(*slot);
        NiTriShapeDynamicData* to = DecalBatchData(*bigger);
        const std::uint16_t vertices = from->GetActiveVertexCount();
        const std::uint16_t triangles = from->GetActiveTriangleCount();
        std::copy(from->GetVertices(), from->GetVertices() + vertices, to->GetVertices());
        std::copy(from->GetTextures(), from->GetTextures() + vertices, to->GetTextures());
        std::copy(from->GetTriList(), from->GetTriList() + 3u * triangles, to->GetTriList());
        to->SetActiveVertexCount(vertices);
        to->SetActiveTriangleCount(triangles);
        // Comes after the copying because the assignment drops the layer's reference to the old
        // batch, and `from` points into it.
        slot = bigger;
        return bigger;
    }
    NiTriShape* full = CreateBatch(kFullBatchTriangles);
    if (full)
    {
        m_batches.emplace_back(full);
    }
    return full;
}

// Room is not checked here; the caller gets the batch from GetBatchWithRoom first. Corners are not
// shared between triangles: with three triangles present, the fourth takes vertices 9, 10 and 11
// and indices of the same values.
void DecalLayer::AppendTriangle(NiTriShape& batch, const NiPoint3 (&corners)[3], const TexCoord (&coordinates)[3])
{
    NiTriShapeDynamicData* data = DecalBatchData(batch);
    const std::uint16_t first = data->GetActiveVertexCount();
    const std::uint16_t triangle = data->GetActiveTriangleCount();
    std::uint16_t* indices = data->GetTriList() + 3u * triangle;
    for (std::uint16_t k = 0; k < 3; ++k)
    {
        data->GetVertices()[first + k] = corners[k];
        data->GetTextures()[first + k] = coordinates[k];
        indices[k] = static_cast<std::uint16_t>(first + k);
    }
    data->SetActiveVertexCount(static_cast<std::uint16_t>(first + 3));
    data->SetActiveTriangleCount(static_cast<std::uint16_t>(triangle + 1));
}

// Counts allocated room, not active triangles, so the result does not drop when batches are
// emptied. One full batch gives 4 + 48 * 65535 + 6 * 21845 = 3276754. The sum is 64-bit and capped
// to fit the return type.
std::int32_t DecalLayer::GetGeometryBytes() const
{
    std::int64_t bytes = 4 * static_cast<std::int64_t>(m_batches.size());
    for (const NiPointer<NiTriShape>& batch : m_batches)
    {
        if (batch)
        {
            bytes += 48 * static_cast<std::int64_t>(VertexRoom(*batch)) +
                     6 * static_cast<std::int64_t>(TriangleRoom(*batch));
        }
    }
    return static_cast<std::int32_t>(std::min<std::int64_t>(bytes, 0x7FFFFFFF));
}

void DecalLayer::UpdateBounds()
{
    BoundSphere bound;
    bound.Set(m_centre, m_radius);
    for (const NiPointer<NiTriShape>& batch : m_batches)
    {
        if (batch)
        {
            // Each batch gets the whole layer's sphere, not one fitted to its own triangles. It is
            // set before UpdateTree, which derives the world bound from it.
            batch->GetModelData()->SetBound(bound);
            batch->UpdateTree(0.0f, false);
        }
    }
}

void DecalLayer::Refresh()
{
    if (!m_dirty)
    {
        if (m_boundsStale)
        {
            UpdateBounds();
            m_boundsStale = false;
        }
        return;
    }
    CreateBatches();
    for (const NiPointer<NiTriShape>& batch : m_batches)
    {
        if (NiTriShapeDynamicData* data = batch ? DecalBatchData(*batch) : nullptr)
        {
            // Build appends behind the active counts, so without this reset the new triangles
            // would land after the old ones.
            data->SetActiveVertexCount(0);
            data->SetActiveTriangleCount(0);
        }
    }
    if (Build())
    {
        for (const NiPointer<NiTriShape>& batch : m_batches)
        {
            if (batch)
            {
                batch->GetModelData()->MarkChanged(NiGeometryData::DIRTY_VERTEX | NiGeometryData::DIRTY_TEXTURE);
            }
        }
        UpdateBounds();
    }
    // Cleared after Build, so a SetDirty made from within Build does not cause another rebuild.
    m_dirty = false;
    m_boundsStale = false;
}

void DecalLayer::Render(NiCamera* camera)
{
    // Runs before the camera check, so a call with no camera still brings the geometry up to date.
    Refresh();
    if (!camera)
    {
        return;
    }
    for (const NiPointer<NiTriShape>& batch : m_batches)
    {
        const NiTriShapeDynamicData* data = batch ? DecalBatchData(*batch) : nullptr;
        if (data && data->GetActiveTriangleCount() > 0)
        {
            batch->CullAndCollect(*camera);
        }
    }
}
