/*
 * Fits a flat box around one triangle and ends the descent of the box tree on its side. Against an
 * inner node only the other tree is descended; against another leaf, a contact search with
 * unlimited budgets goes down to the triangles, while a limited one settles for the boxes. Boxes
 * are refitted per stamp, but triangle vertices are read through pointers into the world array,
 * which must be up to date before triangles are tested.
 */
#include "engine/collision/NiOBBLeaf.h"

#include "engine/collision/CollisionContact.h"
#include "engine/collision/NiOBBRoot.h"
#include "engine/collision/NiPick.h"
#include "engine/collision/RayTests.h"
#include "engine/collision/TriangleSweep.h"
#include "engine/main/math/Transform.h"

NiOBBLeaf::NiOBBLeaf(NiOBBRoot* root, const std::uint16_t* indices, const NiPoint3* modelVertices,
                     NiPoint3* worldVertices, std::uint32_t triangle)
{
    Set(root, indices, modelVertices, worldVertices, triangle);
}

void NiOBBLeaf::Set(NiOBBRoot* root, const std::uint16_t* indices, const NiPoint3* modelVertices,
                    NiPoint3* worldVertices, std::uint32_t triangle)
{
    m_pkRoot = root;
    // The box fitted below counts as current for stamp 0, so a walk needs another stamp to have it
    // placed by its scene object.
    m_uiStamp = 0;
    // Triangle 5 uses the indices at 15, 16 and 17. The product is formed in size_t so that it
    // does not wrap at 32 bits where size_t is wider.
    const std::uint16_t* corner = indices + 3 * static_cast<std::size_t>(triangle);
    const NiPoint3 v[3] = {modelVertices[corner[0]], modelVertices[corner[1]], modelVertices[corner[2]]};
    for (int k = 0; k < 3; ++k)
    {
        // Pointers rather than copies, so refreshed world vertices reach the leaf without a
        // rebuild. The array must stay where it is for as long as the leaf is used.
        m_apkWorldVertex[k] = worldVertices + corner[k];
    }
    OrientedBox& box = m_kModelBox;
    box.m_kCenter = (v[0] + v[1] + v[2]) * 0.33333334f;
    NiPoint3 axis0 = v[1] - v[0];
    Point3Unitize(axis0);
    const NiPoint3 side = v[2] - v[0];
    // Removing the part along the first edge leaves a direction in the triangle's plane at right
    // angles to it. The cross product below then gives the plane's normal, along which the box has
    // practically no thickness.
    NiPoint3 axis1 = side - (side * axis0) * axis0;
    Point3Unitize(axis1);
    box.m_akAxis[0] = axis0;
    box.m_akAxis[1] = axis1;
    box.m_akAxis[2] = axis0.Cross(axis1);
    // Kept apart because the loop moves the box centre while all projections must stay relative to
    // the centroid.
    const NiPoint3 center = box.m_kCenter;
    for (int i = 0; i < 3; ++i)
    {
        float low = (v[0] - center) * box.m_akAxis[i];
        float high = low;
        for (int k = 1; k < 3; ++k)
        {
            const float projection = (v[k] - center) * box.m_akAxis[i];
            low = projection < low ? projection : low;
            high = projection > high ? projection : high;
        }
        // For corners (0, 0, 0), (4, 0, 0) and (0, 3, 0), the projections on the first axis run
        // from -1.333 to 2.667. The half extent is 2 and the centre moves by 0.667, from 1.333 to
        // 2.
        box.m_afExtent[i] = (high - low) * 0.5f;
        box.m_kCenter += ((high + low) * 0.5f) * box.m_akAxis[i];
    }
    m_kWorldBox.UpdateWorld(box, Transform().SetIdentity());
}

bool NiOBBLeaf::TestCollision(NiOBBNode* other, const OBBPairWalk& walk, std::int32_t budget0, std::int32_t budget1)
{
    return other && PrepareAndOverlap(other, walk) && TestBelow(other, walk, budget0, budget1);
}

bool NiOBBLeaf::TestBelow(NiOBBNode* other, const OBBPairWalk& walk, std::int32_t budget0, std::int32_t budget1)
{
    // The caller has already found the two boxes to overlap, so with nothing further to descend
    // into, that overlap is the answer; triangles are not tested here.
    if (other->IsLeaf() || budget1 == 0 || !other->HasChildren())
    {
        return true;
    }
    NiOBBNode* pairs[2][2];
    int count = 0;
    for (int k = 0; k < 2; ++k)
    {
        if (NiOBBNode* child = other->GetChild(k))
        {
            pairs[count][0] = this;
            pairs[count++][1] = child;
        }
    }
    // Only the other side went down a level, so only its budget shrinks. A budget that starts
    // negative does not reach zero by counting down and so sets no limit.
    return TestPairsNearestFirst(pairs, count, walk, budget0, budget1 - 1);
}

std::uint32_t NiOBBLeaf::FindContacts(NiOBBNode* other, const OBBPairWalk& walk, std::int32_t budget0,
                                      std::int32_t budget1)
{
    if (!other || !PrepareAndOverlap(other, walk))
    {
        return 0;
    }
    if (other->IsLeaf())
    {
        // Triangles are used only when neither side is limited: budgets -1 and 2 give a box
        // contact even between two leaves.
        if (budget0 < 0 && budget1 < 0)
        {
            return TriangleContact(static_cast<NiOBBLeaf*>(other), walk);
        }
        return BoxContact(other, walk);
    }
    if (budget1 != 0 && other->HasChildren())
    {
        for (int k = 0; k < 2; ++k)
        {
            NiOBBNode* child = other->GetChild(k);
            if (!child)
            {
                continue;
            }
            const std::uint32_t result = FindContacts(child, walk, budget0, budget1 - 1);
            // The sign decides: a positive result ends the search and is passed up, while zero or
            // a value such as 0xFFFFFFFF, which is -1, lets the next child be tried.
            if (static_cast<std::int32_t>(result) > 0)
            {
                return result;
            }
        }
        return 0;
    }
    return BoxContact(other, walk);
}

std::uint32_t NiOBBLeaf::TriangleContact(NiOBBLeaf* other, const OBBPairWalk& walk)
{
    CollisionContact contact;
    if (!TrianglesContactSwept(*this, *other, contact.m_fTime, contact.m_kPoint))
    {
        return 0;
    }
    // Set before reporting, so it records the contact whatever ReportContact returns.
    if (walk.m_pucFound)
    {
        *walk.m_pucFound = 1;
    }
    contact.m_pkObject0 = walk.m_pkObject0;
    contact.m_pkObject1 = walk.m_pkObject1;
    contact.m_pkPlacing0 = walk.m_pkPlacing0;
    contact.m_pkPlacing1 = walk.m_pkPlacing1;
    contact.m_kNormal0 = m_kWorldBox.NormalAt(contact.m_kPoint);
    contact.m_kNormal1 = other->m_kWorldBox.NormalAt(contact.m_kPoint);
    // Lends out the leaves' own pointer arrays, so the contact's triangle pointers are good only
    // while both leaves exist.
    contact.m_ppkTriangle0 = m_apkWorldVertex;
    contact.m_ppkTriangle1 = other->m_apkWorldVertex;
    return ReportContact(contact);
}

std::uint32_t NiOBBLeaf::PickRay(const NiPoint3& origin, const NiPoint3& direction, NiPick& picker, bool& hit,
                                 NiAVObject* placing, std::uint32_t stamp)
{
    UpdateWorldBox(placing, stamp);
    const NiPoint3& w0 = *m_apkWorldVertex[0];
    const NiPoint3& w1 = *m_apkWorldVertex[1];
    const NiPoint3& w2 = *m_apkWorldVertex[2];
    NiPoint3 point;
    float distance = 0.0f;
    float u = 0.0f;
    float v = 0.0f;
    // Tests the triangle's world vertices, not the box, so UpdateWorldVertices must have run after
    // the last move.
    hit = RayTriangleIntersect(origin, direction, w0, w1, w2, picker.m_bFrontFacesOnly, point, distance, u, v);
    if (hit)
    {
        auto* record = new NiPick::Record(placing);
        record->m_kIntersect = point;
        record->m_fDistance = distance;
        if (picker.m_bWantNormal)
        {
            NiPoint3 normal = (w1 - w0).Cross(w2 - w0);
            Point3Unitize(normal);
            record->m_kNormal = normal;
        }
        picker.AddRecord(record);
    }
    // Zero even after a hit, so the walk goes on and further triangles along the ray can add their
    // records.
    return 0;
}
