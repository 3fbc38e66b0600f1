/*
 * Builds a box tree from an indexed triangle list and starts collision and ray queries at its top
 * node. Create filters the triangles and hands the rest to the constructor, which sizes the node
 * and leaf arrays once and lets OBBTreeBuilder fill them. The pair queries pack both roots' stamps
 * and the placing objects into an OBBPairWalk, so both stamps must be current before the call.
 * ReportContact stands apart from the tree and delivers one contact record to the callbacks of
 * both objects.
 */
#include "engine/collision/NiOBBRoot.h"

#include "engine/collision/CollisionContact.h"
#include "engine/collision/CollisionLog.h"
#include "engine/collision/NiCollisionData.h"
#include "engine/collision/NiOBBLeaf.h"
#include "engine/collision/OBBTreeBuilder.h"
#include "engine/main/scene/NiAVObject.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
bool IsFinite(const NiPoint3& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// Walks the tree depth first, adding to the caller's totals. Leaves count as nodes too: three
// triangles split down to single leaves give 2 inner nodes and 3 leaves, so 5 nodes and a depth of
// 3.
void CountLevels(const NiOBBNode* node, std::uint32_t level, NiOBBRoot::Statistics& statistics)
{
    if (!node)
    {
        return;
    }
    ++statistics.m_uiNodes;
    statistics.m_uiDepth = std::max(statistics.m_uiDepth, level);
    if (node->IsLeaf())
    {
        ++statistics.m_uiLeaves;
        return;
    }
    if (!node->HasChildren())
    {
        ++statistics.m_uiUnsplit;
    }
    CountLevels(node->GetChild(0), level + 1, statistics);
    CountLevels(node->GetChild(1), level + 1, statistics);
}

// A null object gives null even when a placing object is at hand; the placing object is asked when
// the object exists but carries no NiCollisionData.
NiCollisionData* CallbackOwner(NiAVObject* object, NiAVObject* placing)
{
    if (!object)
    {
        return nullptr;
    }
    auto* data = NiDynamicCast<NiCollisionData>(object->GetCollisionObject());
    if (!data && placing)
    {
        data = NiDynamicCast<NiCollisionData>(placing->GetCollisionObject());
    }
    return data;
}

std::int32_t CallBack(NiCollisionData* data, CollisionContact& contact)
{
    return data && data->GetCollisionCallback() ? data->GetCollisionCallback()(&contact) : 0;
}
} // namespace

std::unique_ptr<NiOBBRoot> NiOBBRoot::Create(std::uint32_t triangleCount, const std::uint16_t* indices,
                                             std::uint32_t vertexCount, const NiPoint3* modelVertices,
                                             NiPoint3* worldVertices, std::uint32_t leafSize)
{
    if (triangleCount == 0 || !indices || !modelVertices || !worldVertices)
    {
        LogCollisionProblem("no box tree: the geometry has no triangles or no vertices");
        return nullptr;
    }
    std::vector<std::uint16_t> kept;
    kept.reserve(3 * static_cast<std::size_t>(triangleCount));
    std::uint32_t dropped = 0;
    for (std::uint32_t t = 0; t < triangleCount; ++t)
    {
        const std::uint16_t* triangle = indices + 3 * static_cast<std::size_t>(t);
        // The index tests come first and && stops at a failure, so a vertex is read after all
        // three indices are known to lie inside the array. With 4 vertices the triangle 0, 1, 4 is
        // dropped without reading vertex 4.
        const bool valid = triangle[0] < vertexCount && triangle[1] < vertexCount && triangle[2] < vertexCount &&
                           IsFinite(modelVertices[triangle[0]]) && IsFinite(modelVertices[triangle[1]]) &&
                           IsFinite(modelVertices[triangle[2]]);
        if (!valid)
        {
            ++dropped;
            continue;
        }
        kept.insert(kept.end(), triangle, triangle + 3);
    }
    if (dropped > 0)
    {
        const std::string reason = "box tree: left out " + std::to_string(dropped) +
                                   " triangle(s) naming a vertex past the vertex array or not finite";
        LogCollisionProblem(reason.c_str());
    }
    if (kept.empty())
    {
        LogCollisionProblem("no box tree: no usable triangle");
        return nullptr;
    }
    // The filtered list is local and dies on return, so the tree must not hold on to its index
    // pointer.
    return std::make_unique<NiOBBRoot>(static_cast<std::uint32_t>(kept.size() / 3), kept.data(), modelVertices,
                                       worldVertices, leafSize);
}

NiOBBRoot::NiOBBRoot(std::uint32_t triangleCount, const std::uint16_t* indices, const NiPoint3* modelVertices,
                     NiPoint3* worldVertices, std::uint32_t leafSize)
{
    // One triangle needs no split: the single leaf is the top, and the inner node array stays
    // null.
    if (triangleCount <= 1)
    {
        m_pkLeaves = std::make_unique<NiOBBLeaf[]>(1);
        m_pkLeaves[0].Set(this, indices, modelVertices, worldVertices, 0);
        m_pkTop = &m_pkLeaves[0];
        return;
    }
    // A split node has two parts, so at most n - 1 nodes have children; nodes the leaf size
    // leaves unsplit cover two triangles or more each.
    const std::uint32_t splitNodes = triangleCount - 1;
    // Eight triangles with leaf size 2 reserve 7 + 4 = 11 nodes; with leaf size 1 no node stays
    // unsplit and 7 are enough.
    const std::uint32_t nodeCapacity = splitNodes + (leafSize > 1 ? triangleCount / 2 : 0);
    m_pkNodes = std::make_unique<NiOBBNode[]>(nodeCapacity);
    m_pkLeaves = std::make_unique<NiOBBLeaf[]>(triangleCount);
    OBBTreeBuilder builder(this, triangleCount, indices, modelVertices, worldVertices, leafSize);
    builder.BuildSubtree(m_pkNodes.get(), nodeCapacity, m_pkLeaves.get());
    m_pkTop = &m_pkNodes[0];
}

// Defaulted here because deleting the arrays needs the complete node and leaf types, which the
// header only declares.
NiOBBRoot::~NiOBBRoot() = default;

bool NiOBBRoot::TestCollision(NiOBBRoot* other, NiAVObject* placing0, NiAVObject* placing1, std::int32_t budget0,
                              std::int32_t budget1)
{
    if (!other || other == this)
    {
        return false;
    }
    // The reported objects and the found flag keep their null defaults, since this query only
    // answers yes or no.
    OBBPairWalk walk;
    walk.m_pkPlacing0 = placing0;
    walk.m_pkPlacing1 = placing1;
    walk.m_uiStamp0 = m_uiStamp;
    walk.m_uiStamp1 = other->m_uiStamp;
    return m_pkTop->TestCollision(other->m_pkTop, walk, budget0, budget1);
}

std::uint32_t NiOBBRoot::FindContacts(NiOBBRoot* other, NiAVObject* object0, NiAVObject* object1, NiAVObject* placing0,
                                      NiAVObject* placing1, std::int32_t budget0, std::int32_t budget1,
                                      std::uint8_t& found)
{
    if (!other || other == this)
    {
        return 0;
    }
    OBBPairWalk walk;
    walk.m_pkObject0 = object0;
    walk.m_pkObject1 = object1;
    walk.m_pkPlacing0 = placing0;
    walk.m_pkPlacing1 = placing1;
    walk.m_uiStamp0 = m_uiStamp;
    walk.m_uiStamp1 = other->m_uiStamp;
    walk.m_pucFound = &found;
    return m_pkTop->FindContacts(other->m_pkTop, walk, budget0, budget1);
}

std::uint32_t NiOBBRoot::PickRay(const NiPoint3& origin, const NiPoint3& direction, NiPick& picker, bool& hit,
                                 NiAVObject* placing, std::uint32_t stamp)
{
    return m_pkTop->PickRay(origin, direction, picker, hit, placing, stamp);
}

NiOBBRoot::Statistics NiOBBRoot::GetStatistics() const
{
    Statistics statistics;
    CountLevels(m_pkTop, 1, statistics);
    return statistics;
}

std::uint32_t ReportContact(CollisionContact& contact)
{
    const std::int32_t first = CallBack(CallbackOwner(contact.m_pkObject0, contact.m_pkPlacing0), contact);
    // Looked up before the swap, because the placing objects do not change places: afterwards
    // m_pkObject1 would be the first object, paired with the second placing object.
    NiCollisionData* secondOwner = CallbackOwner(contact.m_pkObject1, contact.m_pkPlacing1);
    std::swap(contact.m_pkObject0, contact.m_pkObject1);
    std::swap(contact.m_kNormal0, contact.m_kNormal1);
    const std::int32_t second = CallBack(secondOwner, contact);
    // Both callbacks have run by now, even if the first answered 2. Answers 1 and 2 give 2, 0 and
    // 1 give 1, and -1 with 0 also gives 1. The record goes back to the caller still swapped.
    if (first == 2 || second == 2)
    {
        return 2;
    }
    return first != 0 || second != 0 ? 1 : 0;
}
