/*
 * Casts a world-space ray down a scene subtree and collects hit records. CastRay clears old
 * results unless appending; PickObject then filters by culled flag and world bound and passes
 * nodes to PickNode and triangle geometry to PickTriangles, which store their finds through
 * AddRecord. In triangle depth an unsorted first hit ends the walk early, while a sorted one
 * gathers all candidates and thins them afterwards. The result array holds raw owning pointers, so
 * taking a record out for good means deleting it and not leaving m_pkLastAdded pointing at it.
 */
#include "engine/collision/NiPick.h"

#include "engine/collision/RayTests.h"
#include "engine/main/geometry/NiTriBasedGeom.h"
#include "engine/main/geometry/NiTriShapeData.h"
#include "engine/main/math/Matrix3x3.h"
#include "engine/main/scene/NiNode.h"
#include "engine/main/scene/NiSwitchNode.h"

#include <limits>

NiPick::NiPick() = default;

NiPick::~NiPick()
{
    DropResults();
}

bool NiPick::CastRay(const NiPoint3& origin, const NiPoint3& direction, bool append)
{
    if (!append)
    {
        DropResults();
    }
    if (!PickObject(m_spRoot, origin, direction))
    {
        return false;
    }
    const std::uint32_t records = m_kResults.GetEffectiveSize();
    if (records == 0)
    {
        return false;
    }
    // Bounds-only records all keep distance 0, so there is nothing to order them by.
    if (m_eOrder == UNSORTED || m_eDepth == BOUNDS_ONLY || records == 1)
    {
        return true;
    }
    if (m_eHitMode == FIRST_HIT)
    {
        KeepNearestOnly();
    }
    else
    {
        SortByDistance();
    }
    return true;
}

void NiPick::DropResults()
{
    for (std::uint32_t i = 0; i < m_kResults.GetSize(); ++i)
    {
        // An empty slot yields null, which delete ignores.
        delete m_kResults.TakeOutAt(i);
    }
    m_kResults.RemoveAll();
    m_pkLastAdded = nullptr;
}

bool NiPick::StopsAtFirstRecord() const
{
    // A sorted first hit must not stop here, because a triangle tested later may be nearer.
    return m_eHitMode == FIRST_HIT && m_eOrder == UNSORTED && m_kResults.GetEffectiveSize() > 0;
}

void NiPick::AddRecord(Record* record)
{
    m_kResults.PutInFirstHole(record);
    m_pkLastAdded = record;
}

void NiPick::DeleteRecord(Record* record)
{
    if (record == m_pkLastAdded)
    {
        m_pkLastAdded = nullptr;
    }
    delete record;
}

// Empties the array while tracking the smallest distance, deletes the losers and puts the winner
// in slot 0. Distances 5, 3, 3 delete the 5 when the first 3 arrives, and then the second 3.
void NiPick::KeepNearestOnly()
{
    // Ties keep the earlier record.
    Record* nearest = m_kResults.TakeOutAt(0);
    const std::uint32_t size = m_kResults.GetSize();
    for (std::uint32_t i = 1; i < size; ++i)
    {
        Record* record = m_kResults.TakeOutAt(i);
        if (!record)
        {
            continue;
        }
        // The nearest record is still null while the slots so far were empty; DeleteRecord then
        // receives null, which delete accepts.
        if (!nearest || record->m_fDistance < nearest->m_fDistance)
        {
            DeleteRecord(nearest);
            nearest = record;
        }
        else
        {
            DeleteRecord(record);
        }
    }
    m_kResults.RemoveAll();
    // Makes sure slot 0 exists before the store below.
    if (m_kResults.GetAllocatedSize() == 0)
    {
        m_kResults.SetSize(1);
    }
    m_kResults.StoreAt(0, nearest);
}

void NiPick::SortByDistance()
{
    // Selection by swaps, not stable: a record is swapped forward whenever a later one is
    // strictly nearer than the one currently in its slot. An empty slot takes the next record.
    const std::uint32_t size = m_kResults.GetSize();
    // Distances 5, empty, 2 become 2, empty, 5 in the first round and 2, 5, empty in the second,
    // so empty slots end up behind the records.
    for (std::uint32_t i = 0; i < size; ++i)
    {
        Record* current = m_kResults.GetAt(i);
        for (std::uint32_t j = i + 1; j < size; ++j)
        {
            Record* other = m_kResults.GetAt(j);
            if (!other)
            {
                continue;
            }
            if (!current || current->m_fDistance > other->m_fDistance)
            {
                m_kResults.StoreAt(j, current);
                m_kResults.StoreAt(i, other);
                current = other;
            }
        }
    }
}

bool NiPick::PickObject(NiAVObject* object, const NiPoint3& origin, const NiPoint3& direction)
{
    if (!object)
    {
        return false;
    }
    if (m_bSkipAppCulled && object->GetAppCulled())
    {
        return false;
    }
    // A missed bound prunes the whole subtree here, before a child or triangle is looked at.
    if (!RayHitsWorldBound(*object, origin, direction))
    {
        return false;
    }
    if (NiNode* node = NiDynamicCast<NiNode>(object))
    {
        return PickNode(*node, origin, direction);
    }
    if (NiTriBasedGeom* geometry = NiDynamicCast<NiTriBasedGeom>(object))
    {
        return PickTriangles(*geometry, origin, direction);
    }
    // Lines, particles and other leaves are never hit, not even by their bounds.
    return false;
}

bool NiPick::PickNode(NiNode& node, const NiPoint3& origin, const NiPoint3& direction)
{
    if (m_eDepth == BOUNDS_ONLY && m_eHitMode == FIRST_HIT)
    {
        // The first node whose bound is hit answers for its whole subtree.
        AddRecord(new Record(&node));
        return true;
    }
    if (NiSwitchNode* switchNode = NiDynamicCast<NiSwitchNode>(&node))
    {
        return PickSwitchChild(*switchNode, origin, direction);
    }
    // When all hits are wanted in bounds-only depth, the node adds no record of its own; the
    // records come from the geometries below it.
    bool hit = false;
    for (std::uint32_t i = 0; i < node.GetArrayCount(); ++i)
    {
        if (StopsAtFirstRecord())
        {
            return true;
        }
        if (NiAVObject* child = node.GetAt(i))
        {
            // PickObject stands left of || so that it still runs after an earlier sibling was hit;
            // the other way round, the remaining children would be skipped.
            hit = PickObject(child, origin, direction) || hit;
        }
    }
    return hit;
}

bool NiPick::PickSwitchChild(NiSwitchNode& node, const NiPoint3& origin, const NiPoint3& direction)
{
    // Only the active child is visible to the picker.
    if (node.GetIndex() < 0)
    {
        return false;
    }
    if (StopsAtFirstRecord())
    {
        return true;
    }
    NiAVObject* child = node.GetActiveChild();
    return child && PickObject(child, origin, direction);
}

namespace
{
// How many triangles can be asked of the data without reading past its index list.
std::uint16_t PickableTriangleCount(const NiTriBasedGeomData& data)
{
    const std::uint16_t count = data.GetTriangleCount();
    if (const NiTriShapeData* shape = NiDynamicCast<NiTriShapeData>(&data))
    {
        if (!shape->GetTriList())
        {
            return 0;
        }
        // A list of 10 indices holds 3 whole triangles, so a stated count of 4 is cut to 3.
        const std::uint32_t listed = shape->GetTriListLength() / 3u;
        return listed < count ? static_cast<std::uint16_t>(listed) : count;
    }
    return count;
}
} // namespace

bool NiPick::PickTriangles(NiTriBasedGeom& geometry, const NiPoint3& origin, const NiPoint3& direction)
{
    if (m_eDepth == BOUNDS_ONLY)
    {
        AddRecord(new Record(&geometry));
        return true;
    }
    const Transform& world = geometry.GetWorldTransform();
    const float scale = world.m_fScale;
    // The model-space ray divides by the scale; an object shrunk to nothing cannot be hit.
    if (scale == 0.0f)
    {
        return false;
    }
    NiTriBasedGeomData* data = geometry.GetTriData();
    if (!data || !data->GetVertices())
    {
        return false;
    }
    // Origin and direction are both divided by the scale, which keeps the ray parameter equal in
    // both spaces. With scale 2 and no rotation or translation, a ray from z = 10 along -1 becomes
    // one from z = 5 along -0.5; it meets a model plane at z = 1 at t = 8, and in world space 10 -
    // 8 = 2 is that plane scaled.
    const float inverseScale = 1.0f / scale;
    NiPoint3 modelOrigin;
    TransposeMultiplyPoint(modelOrigin, origin - world.m_Translate, world.m_Rotate);
    modelOrigin = modelOrigin * inverseScale;
    NiPoint3 modelDirection;
    TransposeMultiplyPoint(modelDirection, direction, world.m_Rotate);
    modelDirection = modelDirection * inverseScale;

    const NiPoint3* vertices = data->GetVertices();
    const NiPoint3* normals = data->GetNormals();
    const NiColorA* colors = data->GetColors();
    const TexCoord* textures = data->GetTextureSets() > 0 ? data->GetTextures() : nullptr;
    const std::uint16_t vertexCount = data->GetVertexCount();
    const std::uint16_t triangles = PickableTriangleCount(*data);

    bool hit = false;
    for (std::uint16_t i = 0; i < triangles; ++i)
    {
        // Indices the data cannot answer stay out of range and the triangle is skipped, as is
        // one that names a vertex the arrays do not hold.
        std::uint16_t a = std::numeric_limits<std::uint16_t>::max();
        std::uint16_t b = a;
        std::uint16_t c = a;
        data->GetTriangleIndices(i, a, b, c);
        // The vertex count is a 16-bit value, at most 65535, so the preset index 65535 fails this
        // test whatever the geometry.
        if (a >= vertexCount || b >= vertexCount || c >= vertexCount)
        {
            continue;
        }
        NiPoint3 point;
        float t = 0.0f;
        float u = 0.0f;
        float v = 0.0f;
        if (!RayTriangleIntersect(modelOrigin, modelDirection, vertices[a], vertices[b], vertices[c], m_bFrontFacesOnly,
                                  point, t, u, v))
        {
            continue;
        }
        // The weights of the three corners sum to 1: w belongs to a, u to b and v to c. For u =
        // 0.25 and v = 0.25, w is 0.5.
        const float w = 1.0f - u - v;
        auto* record = new Record(&geometry);
        record->m_kIntersect = m_eSpace == WORLD_SPACE ? world.Apply(point) : point;
        record->m_fDistance = t;
        record->m_usTriangle = i;
        record->m_ausVertex[0] = a;
        record->m_ausVertex[1] = b;
        record->m_ausVertex[2] = c;
        if (m_bWantTexCoords && textures)
        {
            record->m_kTexture = TexCoord(w * textures[a].u + u * textures[b].u + v * textures[c].u,
                                          w * textures[a].v + u * textures[b].v + v * textures[c].v);
        }
        if (m_bWantNormal)
        {
            // A smooth normal falls back to the face normal when the data has no vertex normals.
            // The face normal's side follows the vertex order, and its length grows with the
            // triangle's area, hence the unitizing.
            NiPoint3 normal = m_bSmoothNormal && normals ? normals[a] * w + normals[b] * u + normals[c] * v
                                                         : (vertices[b] - vertices[a]).Cross(vertices[c] - vertices[a]);
            Point3Unitize(normal);
            // A direction takes the rotation alone; the translation does not apply to it, and the
            // scale would spoil its unit length.
            record->m_kNormal = m_eSpace == WORLD_SPACE ? world.m_Rotate * normal : normal;
        }
        if (m_bWantColor && colors)
        {
            const NiColorA& ca = colors[a];
            const NiColorA& cb = colors[b];
            const NiColorA& cc = colors[c];
            record->m_kColor = NiColorA(w * ca.r + u * cb.r + v * cc.r, w * ca.g + u * cb.g + v * cc.g,
                                        w * ca.b + u * cb.b + v * cc.b, w * ca.a + u * cb.a + v * cc.a);
        }
        else
        {
            // White is the answer both when no color was asked for and when the geometry has no
            // vertex colors.
            record->m_kColor = NiColorA(1.0f, 1.0f, 1.0f, 1.0f);
        }
        AddRecord(record);
        hit = true;
        // Same condition as StopsAtFirstRecord, whose record count is met by the record just
        // added; PickNode then stops before the next sibling.
        if (m_eHitMode == FIRST_HIT && m_eOrder == UNSORTED)
        {
            return true;
        }
    }
    return hit;
}
