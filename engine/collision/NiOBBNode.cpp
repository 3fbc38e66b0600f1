/*
 * Walks two oriented-box trees against each other, or one against a ray, skipping pairs whose
 * boxes do not meet. World boxes are refitted only when a walk brings a new stamp, and overlap is
 * judged over the time step using the velocities kept in the tree roots. The yes-or-no test
 * descends both trees together, nearest pairs first, while the contact search goes down this tree
 * first and leaves the other to the leaf class. Depth budgets cut either walk short, and the boxes
 * reached then stand for what is below them.
 */
#include "engine/collision/NiOBBNode.h"

#include "engine/collision/CollisionContact.h"
#include "engine/collision/NiOBBRoot.h"
#include "engine/main/math/Transform.h"
#include "engine/main/scene/NiAVObject.h"

void NiOBBNode::UpdateWorldBox(const NiAVObject* placing, std::uint32_t stamp)
{
    // A box already fitted for this stamp is reused, so callers need a new stamp whenever the
    // placing object or its transform changes.
    if (stamp == m_uiStamp)
    {
        return;
    }
    if (placing)
    {
        m_kWorldBox.UpdateWorld(m_kModelBox, placing->GetWorldTransform());
    }
    else
    {
        // With no placing object, model space is taken as world space.
        m_kWorldBox.UpdateWorld(m_kModelBox, Transform().SetIdentity());
    }
    m_uiStamp = stamp;
}

bool NiOBBNode::PrepareAndOverlap(NiOBBNode* other, const OBBPairWalk& walk)
{
    UpdateWorldBox(walk.m_pkPlacing0, walk.m_uiStamp0);
    other->UpdateWorldBox(walk.m_pkPlacing1, walk.m_uiStamp1);
    // Uses the other side's motion relative to this one: velocities (1, 0, 0) and (-2, 0, 0) give
    // (-3, 0, 0). The time step comes from this side's root alone.
    return m_kWorldBox.OverlapsSwept(other->m_kWorldBox, other->m_pkRoot->m_kVelocity - m_pkRoot->m_kVelocity,
                                     m_pkRoot->m_fTimeStep);
}

bool NiOBBNode::TestCollision(NiOBBNode* other, const OBBPairWalk& walk, std::int32_t budget0, std::int32_t budget1)
{
    return other && PrepareAndOverlap(other, walk) && TestBelow(other, walk, budget0, budget1);
}

bool NiOBBNode::TestBelow(NiOBBNode* other, const OBBPairWalk& walk, std::int32_t budget0, std::int32_t budget1)
{
    // Expects the pair to overlap already, so running out of budget or children means a hit at box
    // level.
    if (budget0 == 0 || budget1 == 0 || !HasChildren())
    {
        return true;
    }
    NiOBBNode* pairs[4][2];
    int count = 0;
    // An unsplit inner node offers nothing to descend into, like a leaf.
    if (other->IsLeaf() || !other->HasChildren())
    {
        for (NiOBBNode* child : m_pkChild)
        {
            if (child)
            {
                pairs[count][0] = child;
                pairs[count++][1] = other;
            }
        }
        return TestPairsNearestFirst(pairs, count, walk, budget0 - 1, budget1);
    }
    // Two children on each side give at most four pairs, the size of the pair array here and of
    // the order arrays in TestPairsNearestFirst.
    for (NiOBBNode* child : m_pkChild)
    {
        for (NiOBBNode* otherChild : other->m_pkChild)
        {
            if (child && otherChild)
            {
                pairs[count][0] = child;
                pairs[count++][1] = otherChild;
            }
        }
    }
    return TestPairsNearestFirst(pairs, count, walk, budget0 - 1, budget1 - 1);
}

bool NiOBBNode::TestPairsNearestFirst(NiOBBNode* const (*pairs)[2], int count, const OBBPairWalk& walk,
                                      std::int32_t budget0, std::int32_t budget1)
{
    int order[4];
    float distance[4];
    int meeting = 0;
    for (int k = 0; k < count; ++k)
    {
        NiOBBNode* node = pairs[k][0];
        NiOBBNode* other = pairs[k][1];
        // Filtering here is what allows TestBelow to be called later without repeating the overlap
        // test.
        if (!node->PrepareAndOverlap(other, walk))
        {
            continue;
        }
        const NiPoint3 offset = other->m_kWorldBox.m_kCenter - node->m_kWorldBox.m_kCenter;
        // The squared distance orders pairs just as the distance would, without a square root.
        const float key = offset * offset;
        // Insertion by distance; equal distances keep the fixed order.
        int at = meeting++;
        // Keys 9, 4 and 9 end up in the order 1, 0, 2: the second pair moves ahead of the first,
        // and the third stays behind its equal.
        for (; at > 0 && distance[at - 1] > key; --at)
        {
            distance[at] = distance[at - 1];
            order[at] = order[at - 1];
        }
        distance[at] = key;
        order[at] = k;
    }
    for (int m = 0; m < meeting; ++m)
    {
        const int k = order[m];
        if (pairs[k][0]->TestBelow(pairs[k][1], walk, budget0, budget1))
        {
            return true;
        }
    }
    // Also reached when no pair overlaps: two parent boxes can meet while none of their children
    // do.
    return false;
}

std::uint32_t NiOBBNode::FindContacts(NiOBBNode* other, const OBBPairWalk& walk, std::int32_t budget0,
                                      std::int32_t budget1)
{
    if (!other || !PrepareAndOverlap(other, walk))
    {
        return 0;
    }
    if (budget0 == 0 || budget1 == 0 || !HasChildren())
    {
        return BoxContact(other, walk);
    }
    for (NiOBBNode* child : m_pkChild)
    {
        if (!child)
        {
            continue;
        }
        // Only this side descends, so the other budget is passed on whole; it is spent once a leaf
        // is reached here and walks down the other tree.
        const std::uint32_t result = child->FindContacts(other, walk, budget0 - 1, budget1);
        // Read as signed, so results with the top bit set do not end the search.
        if (static_cast<std::int32_t>(result) > 0)
        {
            return result;
        }
    }
    return 0;
}

std::uint32_t NiOBBNode::BoxContact(NiOBBNode* other, const OBBPairWalk& walk)
{
    const NiPoint3& velocity0 = m_pkRoot->m_kVelocity;
    const NiPoint3& velocity1 = other->m_pkRoot->m_kVelocity;
    CollisionContact contact;
    // With both trees at rest there is no time of impact to solve for. The overlap found by the
    // caller is reported at time 0, midway between the box centres: (0, 0, 0) and (2, 0, 0) give
    // (1, 0, 0).
    if (velocity0 == NiPoint3::ZERO && velocity1 == NiPoint3::ZERO)
    {
        contact.m_fTime = 0.0f;
        contact.m_kPoint = (m_kWorldBox.m_kCenter + other->m_kWorldBox.m_kCenter) * 0.5f;
    }
    else if (!m_kWorldBox.FindContactTime(other->m_kWorldBox, velocity0, velocity1, m_pkRoot->m_fTimeStep,
                                          contact.m_fTime, contact.m_kPoint))
    {
        // The swept overlap test let this pair through, but no contact time was found, so nothing
        // is reported and the found flag stays untouched.
        return 0;
    }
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
    return ReportContact(contact);
}

std::uint32_t NiOBBNode::PickRay(const NiPoint3& origin, const NiPoint3& direction, NiPick& picker, bool& hit,
                                 NiAVObject* placing, std::uint32_t stamp)
{
    UpdateWorldBox(placing, stamp);
    // A ray that misses this box skips the whole subtree.
    if (!m_kWorldBox.IntersectsRay(origin, direction))
    {
        return 0;
    }
    for (NiOBBNode* child : m_pkChild)
    {
        if (child)
        {
            const std::uint32_t result = child->PickRay(origin, direction, picker, hit, placing, stamp);
            // Compared as unsigned, unlike in FindContacts: any nonzero result stops the walk.
            // Leaves return 0, so their hits do not stop it.
            if (result >= 1)
            {
                return result;
            }
        }
    }
    return 0;
}
