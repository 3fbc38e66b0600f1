/*
 * Covers the terrain cells of a set of rectangles with a uniform, half-transparent decal. Adding a
 * rectangle or cell records a shape and flags grid points; Build then walks the terrain scene and
 * copies the triangle pairs whose cell is flagged. Shapes only prune the walk, while the flags
 * decide what is copied, so both must be filled before Build yields anything. ReplaceRects is the
 * cheap way to refill, as it leaves an unchanged set alone.
 */
#include "base/graphic/focus/TerrainAreaLayer.h"

#include "base/graphic/data/GraphicData.h"
#include "base/graphic/data/GraphicDataEntry.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/Singleton.h"
#include "engine/main/geometry/NiTriShapeData.h"
#include "engine/main/scene/NiArrayExtraData.h"
#include "engine/main/scene/NiTexturingProperty.h"

#include <algorithm>
#include <cmath>

namespace
{
const wchar_t* const kLayerMaskName = L"layer_mask";
const wchar_t* const kLayerMaskFolder = L"special";

// The mask every area layer shares, loaded on first use; null without graphic data or entry.
NiTexture* AreaLayerMask()
{
    if (!SingletonExists<GraphicData>())
    {
        return nullptr;
    }
    GraphicData* data = GRAPHICDATA();
    if (!data->IsResourceLoaded(kLayerMaskName, kLayerMaskFolder, true) &&
        !data->LoadResource(kLayerMaskName, kLayerMaskFolder, true))
    {
        return nullptr;
    }
    // The entry can be missing even after a successful load, and the batches then get a null base
    // map.
    GraphicDataEntry* entry = data->FindTextureEntry(kLayerMaskName, kLayerMaskFolder);
    return entry ? entry->texture.Get() : nullptr;
}

// A triangle that names a vertex twice has no area.
bool AreaTriangleRepeats(std::uint16_t a, std::uint16_t b, std::uint16_t c)
{
    return a == b || b == c || a == c;
}
} // namespace

bool LayerRect::TestBound(float x, float y, float radius) const
{
    // Tests each axis alone, so it accepts a little too much near corners. With half extents of 10
    // and a radius of 5, a sphere at (14, 14) from the centre passes, although it is about 5.7
    // from the corner. That costs only a visit, since the cell flags decide later.
    return std::fabs(centre.x - x) <= radius + halfWidth && std::fabs(centre.y - y) <= radius + halfHeight;
}

TerrainAreaLayer::TerrainAreaLayer(std::int32_t triangleRoom, float heightOffset)
    : DecalLayer(triangleRoom), m_heightOffset(heightOffset)
{
    CreateBatches();
    SetColor(1.0f, 1.0f, 1.0f);
    SetAlpha(0.5f);
}

void TerrainAreaLayer::CreateTexturing(NiTriShape& batch)
{
    auto* texturing = new NiTexturingProperty();
    texturing->SetApplyMode(2);
    texturing->SetBaseMapTexture(AreaLayerMask());
    texturing->SetBaseClampMode(NiTexturingProperty::CLAMP_S_CLAMP_T);
    batch.AttachProperty(texturing);
}

void TerrainAreaLayer::ClearShapes()
{
    m_shapes.clear();
    // Resets just the flags that were set, not the whole grid. It needs m_cells, so the list is
    // emptied afterwards.
    for (const std::uint32_t cell : m_cells)
    {
        m_cellFlags[cell] = 0;
    }
    m_cells.clear();
    m_dirty = true;
}

void TerrainAreaLayer::MarkCell(std::uint32_t cell, std::uint32_t count)
{
    if (cell >= count)
    {
        return;
    }
    // The flags grow to the grid's size on first need and are not shrunk, so later refills reuse
    // the memory.
    if (m_cellFlags.size() < count)
    {
        m_cellFlags.resize(count, 0);
    }
    if (!m_cellFlags[cell])
    {
        m_cellFlags[cell] = 1;
        m_cells.push_back(cell);
    }
}

void TerrainAreaLayer::AddRect(const NiPoint3& centre, float width, float height)
{
    LayerRect shape;
    shape.centre = centre;
    shape.halfWidth = width / 2.0f;
    shape.halfHeight = height / 2.0f;
    // The shape is kept even without a terrain or cells, so ReplaceRects can still recognise it.
    m_shapes.push_back(shape);
    m_dirty = true;
    if (!SingletonExists<TerrainImpl>())
    {
        return;
    }
    TerrainImpl* terrain = TERRAIN();
    const float halfCell = terrain->GetCellSize() / 2.0f;
    GridPointRect cells;
    // The half extents shrink by half a cell: a width of 10 with cells of 2 asks for 5 - 1 = 4 on
    // either side of the centre. A rectangle narrower than a cell asks for 0, not a negative
    // extent.
    if (!terrain->GetGridPointRect(centre.x, centre.y, std::max(shape.halfWidth - halfCell, 0.0f),
                                   std::max(shape.halfHeight - halfCell, 0.0f), cells))
    {
        return;
    }
    const auto count = static_cast<std::uint32_t>(terrain->GetGridPointCount());
    for (std::int32_t row = cells.firstRow; row <= cells.lastRow; ++row)
    {
        for (std::int32_t column = cells.firstColumn; column <= cells.lastColumn; ++column)
        {
            // Grid points are numbered row by row: column 3 of row 2 in a grid 100 wide is 203.
            MarkCell(static_cast<std::uint32_t>(column + row * cells.width), count);
        }
    }
}

void TerrainAreaLayer::AddCell(std::int32_t cell)
{
    if (!SingletonExists<TerrainImpl>())
    {
        return;
    }
    TerrainImpl* terrain = TERRAIN();
    const std::int32_t count = terrain->GetGridPointCount();
    if (cell < 0 || cell >= count)
    {
        return;
    }
    LayerRect shape;
    shape.centre = terrain->GetGridPointPosition(cell);
    // The full cell size is used as the half extent, so the shape spans two cells each way.
    shape.halfWidth = terrain->GetCellSize();
    shape.halfHeight = terrain->GetCellSize();
    m_shapes.push_back(shape);
    MarkCell(static_cast<std::uint32_t>(cell), static_cast<std::uint32_t>(count));
    m_dirty = true;
}

bool TerrainAreaLayer::ReplaceRects(const std::vector<LayerRect>& rects)
{
    // The comparison is exact and depends on order. The flag starts set, so the first call
    // replaces even an empty list with an empty one.
    if (!m_refillDue && rects == m_shapes)
    {
        return false;
    }
    m_refillDue = false;
    // Empties m_shapes, so `rects` must not be the reference GetShapes returns.
    ClearShapes();
    for (const LayerRect& rect : rects)
    {
        // AddRect halves these sizes again. Doubling and halving a float is exact in the ordinary
        // range, so the stored shapes equal `rects` at the next comparison.
        AddRect(rect.centre, rect.halfWidth * 2.0f, rect.halfHeight * 2.0f);
    }
    return true;
}

bool TerrainAreaLayer::Build()
{
    if (!m_shapes.empty() && !m_cells.empty())
    {
        AddSubtree(m_terrainRoot);
    }
    return true;
}

void TerrainAreaLayer::AddSubtree(NiAVObject* object)
{
    if (!object)
    {
        return;
    }
    const BoundSphere& bound = object->GetWorldBound();
    // A node's bound encloses its children, so a node no rectangle reaches can be skipped with its
    // whole subtree.
    const bool reached = std::any_of(
        m_shapes.begin(), m_shapes.end(),
        [&](const LayerRect& shape) { return shape.TestBound(bound.m_kCenter.x, bound.m_kCenter.y, bound.m_fRadius); });
    if (!reached)
    {
        return;
    }
    if (auto* node = dynamic_cast<NiNode*>(object))
    {
        for (std::uint32_t i = 0; i < node->GetArrayCount(); ++i)
        {
            AddSubtree(node->GetAt(i));
        }
    }
    else if (auto* geometry = dynamic_cast<NiTriBasedGeom*>(object))
    {
        AddGeometry(*geometry);
    }
}

void TerrainAreaLayer::AddGeometry(NiTriBasedGeom& geometry)
{
    auto* data = dynamic_cast<NiTriShapeData*>(geometry.GetModelData());
    auto* nodes = dynamic_cast<NiIntegersExtraData*>(geometry.FindExtraData("keyTerrainNodeIdxs"));
    if (!data || !nodes || !data->GetTriList() || !data->GetVertices())
    {
        return;
    }
    // Only the translation is applied, so the copies fit terrain geometry that has no world
    // rotation or scale.
    const NiPoint3 shift = geometry.GetWorldTranslate();
    const NiPoint3* positions = data->GetVertices();
    const std::uint16_t* indices = data->GetTriList();
    const std::uint32_t vertexCount = data->GetVertexCount();
    const std::uint32_t limit = std::min(m_vertexLimit, vertexCount);
    // Takes the smaller count so that reading stays inside the index list.
    const std::uint32_t triangles = std::min<std::uint32_t>(data->GetTriangleCount(), data->GetTriListLength() / 3);
    const TexCoord centreCoordinates[3] = {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}};
    // Two triangles at a time, with `pair` the index of the first: five triangles give pairs 0 and
    // 2, and the fifth is left out.
    for (std::uint32_t pair = 0; pair + 1 < triangles; pair += 2)
    {
        const std::uint16_t* i = indices + 3u * pair;
        if (AreaTriangleRepeats(i[0], i[1], i[2]) || AreaTriangleRepeats(i[3], i[4], i[5]) ||
            std::any_of(i, i + 6, [&](std::uint16_t index) { return index >= limit; }))
        {
            continue;
        }
        // One vertex names the cell for both triangles. With indices 10, 11, 20 and 21, 20, 11,
        // the last (11) is below the fourth (21), so vertex 10 is the owner; otherwise the second
        // index is.
        const std::uint16_t owner = i[5] < i[3] ? i[0] : i[1];
        const std::uint32_t cell = static_cast<std::uint32_t>(nodes->ValueAt(owner));
        // A negative node index becomes a huge unsigned number in the cast and fails the size
        // test.
        if (cell >= m_cellFlags.size() || !m_cellFlags[cell])
        {
            continue;
        }
        for (std::uint32_t k = 0; k < 2; ++k)
        {
            // Asked for again per triangle, because the first of the pair may have used up the
            // batch's room. Without a batch the triangle is left out.
            NiTriShape* batch = GetBatchWithRoom(true);
            if (!batch)
            {
                continue;
            }
            NiPoint3 corners[3];
            for (std::uint32_t c = 0; c < 3; ++c)
            {
                corners[c] = positions[i[3 * k + c]] + shift;
                corners[c].z += m_heightOffset;
            }
            // All corners share the middle of the mask, so the area gets one even tone with no
            // visible edges between triangles.
            AppendTriangle(*batch, corners, centreCoordinates);
        }
    }
}
