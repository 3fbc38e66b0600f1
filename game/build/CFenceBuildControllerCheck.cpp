// Whether the previewed fence may stand where it is: each part and then each jamb is tested
// against the objects it overlaps. Plants never block (the commit clears them), nor do the objects
// the fence is attached to at its ends with their links, rails and gates, nor objects at a clearly
// different height. Each previewed object is registered with the collision system only for its
// own query, so the preview never blocks itself or the routing.
#include "game/build/CFenceBuildController.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyRegistry.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ObjectLinks.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/graphic/focus/CFocusSystemImpl.h"
#include "game/build/BuildSystemImpl.h"
#include "game/build/BuildSystemShared.h"
#include "game/build/CSnapSystemImpl.h"
#include "game/build/PlacementHint.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

namespace
{
constexpr Color4f kFenceNeutralColour{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Color4f kFenceBlockedColour{1.0f, 0.4f, 0.4f, 1.0f};
// An object more than this below a part may reach up to it with its own height.
constexpr float kFenceBelowMargin = -0.5f;
// The focus area lists of a free and of a blocked preview.
constexpr std::uint32_t kFenceFreeArea = 1;
constexpr std::uint32_t kFenceBlockedArea = 2;

// An object without the colour variable is left alone, so callers may pass whatever an id resolves
// to.
void PaintFenceObject(const GameObjectPtr& object, const Color4f& colour)
{
    if (Color4f* value = FindVariable<VariableMap::Color4>(object, COLORFORTEXSET0))
    {
        *value = colour;
    }
}

void PaintFenceList(const std::vector<std::uint32_t>& ids, const Color4f& colour)
{
    for (const std::uint32_t id : ids)
    {
        PaintFenceObject(GAMEOBJECTMANAGER()->ObjectOrNull(id), colour);
    }
}

// Id 0 stands for no object and never counts as listed, so an absent neighbour cannot match by
// accident.
bool FenceListHas(const std::vector<std::uint32_t>& ids, std::uint32_t id)
{
    return id != 0 && std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The ids the object's list variable holds (none without the object or the list).
const std::vector<std::uint32_t>& FenceIdList(const GameObjectPtr& object, KeyId key)
{
    // The shared empty list gives the returned reference something that outlives the call.
    // Otherwise the reference points into the object's own variable, so it must not be used after
    // that list is gone.
    static const std::vector<std::uint32_t> none;
    const std::vector<std::uint32_t>* list = FindVariable<VariableMap::ULongList>(object, key);
    return list ? *list : none;
}

// The objects overlapping the object, which is registered with the collision system for the
// query only (an object that was registered already stays so).
CollisionSystemImpl::IdSet FenceOverlaps(const GameObjectPtr& object)
{
    CollisionSystemImpl::IdSet ids;
    if (!object)
    {
        return ids;
    }
    CollisionSystemImpl* collision = COLLISIONSYSTEM();
    // The state is read before anything is added, because the removal below must undo only what
    // this call did. Removing an object that was already placed would take it out of the collision
    // system for good.
    const bool registered = object->placed;
    if (!registered)
    {
        collision->AddGameObject(object);
    }
    collision->FindOverlappingObjects(object, ids, false, true);
    if (!registered)
    {
        collision->RemoveGameObject(object->GetId());
    }
    return ids;
}

// A plant, or the child of one, never blocks.
bool IsFencePlant(const GameObjectPtr& object)
{
    if (object->TestBool(PLANT))
    {
        return true;
    }
    // Only the direct parent is looked at: a child of a plant's child counts as an ordinary
    // object.
    const std::uint32_t* parent = FindVariable<VariableMap::ULong>(object, PARENTID);
    const GameObjectPtr owner = parent ? GAMEOBJECTMANAGER()->ObjectOrNull(*parent) : GameObjectPtr();
    return owner && owner->TestBool(PLANT);
}

bool HasFenceEnds(const GameObjectPtr& object)
{
    return object->HasVec3(FRONTTRANSLATION) && object->HasVec3(BACKTRANSLATION);
}

// Whether X stands so near the part's height that they meet: X's own height counts when it lies
// clearly below; pieces with two ends compare their facing ends.
bool FenceHeightsMeet(const GameObjectPtr& part, const GameObjectPtr& other, float tolerance)
{
    const float oz = Vec3Or0(other, TRANSLATION).z;
    const float pz = Vec3Or0(part, TRANSLATION).z;
    float t = tolerance;
    // With tolerance 0.5, a part at height 3 and an object at height 1 with a size of 2.5, the
    // difference is -2, so t becomes 2.5 and the two meet. The size can only widen the tolerance,
    // never narrow it, and an object above the part gets no such allowance.
    if (oz - pz < kFenceBelowMargin)
    {
        if (const Vec3f* size = FindVariable<VariableMap::Vec3>(other, KEYREGISTRY()->GetKeyId("size")))
        {
            t = std::max(tolerance, size->z);
        }
    }
    if (std::fabs(oz - pz) < t)
    {
        return true;
    }
    // Sloping pieces may meet at their ends although their origins are far apart in height.
    // Without both ends on both objects, the origin comparison is final.
    if (!HasFenceEnds(part) || !HasFenceEnds(other))
    {
        return false;
    }
    const float otherFront = Vec3Or0(other, FRONTTRANSLATION).z;
    const float otherBack = Vec3Or0(other, BACKTRANSLATION).z;
    const float partFront = Vec3Or0(part, FRONTTRANSLATION).z;
    const float partBack = Vec3Or0(part, BACKTRANSLATION).z;
    const float partHigh = partFront > partBack ? partFront : partBack;
    const float partLow = partFront < partBack ? partFront : partBack;
    if (oz > pz)
    {
        // The lower end of the higher piece is held against the upper end of the lower one. With
        // part ends at 2 and 4 and the other's ends at 4.2 and 6, the gap is 0.2, which meets at a
        // tolerance of 0.5.
        return std::fabs(std::min(otherFront, otherBack) - partHigh) < t;
    }
    return std::fabs(std::max(otherFront, otherBack) - partLow) < t;
}
} // namespace

// Returns true when something blocks. The stages run in order (parts, the pillar under the last
// part, a gate shared by both ends, jambs, the start gate) and each runs only while no blocker is
// known, so the first hit decides which objects are tinted and outlined. The result is also left
// in collider, previewBlocked and pathValid for the other methods.
bool CFenceBuildController::CheckBlockingObjects(std::uint32_t buildObjectId, float tolerance)
{
    // An empty preview returns before anything is touched: focus, collider tint and both flags
    // stay as they were. It also guarantees that partIds.back() below has an element.
    if (partIds.empty())
    {
        return false;
    }
    GameObjectManager* manager = GAMEOBJECTMANAGER();
    CFocusSystemImpl* focus = FOCUSSYSTEM();
    BuildSystemImpl* build = BUILDSYSTEM();
    const CSnapSystemImpl* snap = SNAPSYSTEM();
    focus->ClearFocus();
    if (collider)
    {
        // The previous collider gets its colour back before the new test. If the same object
        // blocks again, its colour is saved once more further down, and without this step the
        // blocked tint would be saved as its real colour.
        PaintFenceObject(collider, savedColliderColour);
        collider = nullptr;
    }

    const std::uint32_t a = snap->startObjectId;
    const std::uint32_t b = snap->endObjectId;
    const GameObjectPtr objA = manager->ObjectOrNull(a);
    const GameObjectPtr objB = manager->ObjectOrNull(b);
    const std::uint32_t aRail = a != 0 ? FindLinkedObjectIdWithFlag(a, JAMBLESSRAIL) : 0;
    const std::uint32_t aGate = a != 0 ? FindLinkedObjectIdWithFlag(a, GATE) : 0;
    const std::uint32_t bRail = b != 0 ? FindLinkedObjectIdWithFlag(b, JAMBLESSRAIL) : 0;
    const std::uint32_t bGate = b != 0 ? FindLinkedObjectIdWithFlag(b, GATE) : 0;
    const GameObjectPtr aGateObject = manager->ObjectOrNull(aGate);
    const GameObjectPtr bGateObject = manager->ObjectOrNull(bGate);
    // A missing object or list gives an empty list here, so the membership tests below need no
    // null checks.
    const std::vector<std::uint32_t>& aLinks = FenceIdList(objA, LINKEDOBJECTS);
    const std::vector<std::uint32_t>& bLinks = FenceIdList(objB, LINKEDOBJECTS);
    const std::vector<std::uint32_t>& aGateChildren = FenceIdList(aGateObject, CHILDIDLIST);
    const std::vector<std::uint32_t>& bGateChildren = FenceIdList(bGateObject, CHILDIDLIST);
    const bool aIsFence = objA && objA->TestBool(FENCE);
    const bool bIsFence = objB && objB->TestBool(FENCE);
    const GameObjectPtr lastPart = manager->ObjectOrNull(partIds.back());

    // This set holds for every part and for the pillar. The jambs use a set of their own, so
    // additions here do not excuse anything for them.
    std::set<std::uint32_t> ignored{buildObjectId, cursorJambId};
    // A jambless rail at either end is excused for all parts. Any other start object is excused
    // only for the first part, and any other end object only for the last.
    if (objA && objA->TestBool(JAMBLESSRAIL))
    {
        ignored.insert(a);
    }
    if (objB && objB->TestBool(JAMBLESSRAIL))
    {
        ignored.insert(b);
    }
    std::vector<std::uint32_t> pillars;
    CollectLinkedObjectsWithFlagById(a, PILLAR, pillars);
    CollectLinkedObjectsWithFlagById(b, PILLAR, pillars);
    ignored.insert(pillars.begin(), pillars.end());
    const std::uint32_t lastPillar = lastPart ? FindLinkedObjectIdWithFlag(lastPart->GetId(), PILLAR) : 0;
    ignored.insert(lastPillar);
    if (build->buildObjectId != 0)
    {
        ignored.insert(build->buildObjectId);
    }
    // Absent ids went in as 0 and are taken out again, so the set holds real objects only.
    ignored.erase(0);

    // The overlapping object that is neither ignored nor a plant, or null.
    const auto candidate = [&](std::uint32_t id, const std::set<std::uint32_t>& ignore) -> GameObjectPtr
    {
        if (ignore.count(id) != 0)
        {
            return GameObjectPtr();
        }
        GameObjectPtr other = manager->ObjectOrNull(id);
        // An id whose object no longer exists gives null and is skipped like a plant.
        return other && !IsFencePlant(other) ? other : GameObjectPtr();
    };

    // All parts go back to neutral first, since a part tinted by an earlier check may be free now.
    PaintFenceList(partIds, kFenceNeutralColour);
    GameObjectPtr blocker;
    GameObjectPtr lastTested;

    // Parts.
    const std::size_t partCount = partIds.size();
    for (std::size_t i = 0; i < partCount && !blocker; ++i)
    {
        const GameObjectPtr part = manager->ObjectOrNull(partIds[i]);
        if (!part)
        {
            continue;
        }
        for (const std::uint32_t x : FenceOverlaps(part))
        {
            const GameObjectPtr other = candidate(x, ignored);
            if (!other)
            {
                continue;
            }
            if (i == 0)
            {
                // This test comes before the excuses below and ignores height. If the two ends are
                // the same object or already linked, whatever candidate the first part overlaps
                // blocks. The same holds for an object linked to both ends when neither is a
                // fence: with ends 7 and 9 both linked to 12, an overlap with 12 blocks.
                if (a != 0 && b != 0)
                {
                    const bool sharedNeighbour =
                        !aIsFence && !bIsFence && FenceListHas(aLinks, x) && FenceListHas(bLinks, x);
                    if (sharedNeighbour || FenceListHas(aLinks, b) || a == b)
                    {
                        blocker = other;
                        break;
                    }
                }
                // When the start is itself a fence, only that fence is excused here, and its
                // linked neighbours must still pass the later tests.
                if (x == a || (!aIsFence && FenceListHas(aLinks, x)))
                {
                    continue;
                }
                if (x == aRail || x == aGate || FenceListHas(aGateChildren, x))
                {
                    continue;
                }
            }
            // A fence of a single part is first and last at once, so it passes through both blocks
            // and is excused for the neighbours of either end.
            if (i + 1 == partCount)
            {
                if (x == b || (!bIsFence && FenceListHas(bLinks, x)))
                {
                    continue;
                }
                if (x == bRail || x == bGate || FenceListHas(bGateChildren, x))
                {
                    continue;
                }
            }
            // Pieces of the same preview do not block one another, should they turn up in the
            // query.
            if (FenceListHas(partIds, x))
            {
                continue;
            }
            if (FenceHeightsMeet(part, other, tolerance))
            {
                blocker = other;
                break;
            }
        }
        if (blocker)
        {
            PaintFenceObject(part, kFenceBlockedColour);
            lastTested = part;
        }
    }

    // Pillars under the last part (rails; fences have none linked).
    const GameObjectPtr pillar = manager->ObjectOrNull(lastPillar);
    if (!blocker && pillar)
    {
        // The next two jambless rails beyond the end object are excused as well. They are added
        // only now, after the parts have been tested without this allowance.
        const std::uint32_t next = FindLinkedObjectByDirectionById(b, JAMBLESSRAIL, true);
        ignored.insert(next);
        ignored.insert(FindLinkedObjectByDirectionById(next, JAMBLESSRAIL, true));
        ignored.erase(0);
        const Vec3f pillarDimension = Vec3Or0(pillar, DIMENSION);
        // The limit is the pillar's position plus twice its DIMENSION height plus the tolerance.
        // At position 0, with a height of 1.5 and a tolerance of 0.5, it is 3.5: an object at 3.4
        // blocks and one at 3.5 does not. There is no lower limit.
        const float top = 2.0f * pillarDimension.z + Vec3Or0(pillar, TRANSLATION).z + tolerance;
        for (const std::uint32_t x : FenceOverlaps(pillar))
        {
            const GameObjectPtr other = candidate(x, ignored);
            if (!other || (x != 0 && (x == bRail || x == bGate)) || FenceListHas(partIds, x))
            {
                continue;
            }
            float zx = Vec3Or0(other, TRANSLATION).z;
            if (HasFenceEnds(other))
            {
                // A piece with two ends counts by its lower end, which may dip under the limit
                // although its origin lies above it.
                zx = std::min(Vec3Or0(other, FRONTTRANSLATION).z, Vec3Or0(other, BACKTRANSLATION).z);
            }
            if (zx < top)
            {
                blocker = other;
                // The last part is outlined in place of its pillar.
                lastTested = lastPart;
                break;
            }
        }
    }

    // One gate at both ends.
    if (!blocker && aGate != 0 && aGate == bGate && aGateObject)
    {
        // No overlap is needed here: the shared gate alone blocks, so the whole run of parts is
        // tinted, not a single piece.
        PaintFenceList(partIds, kFenceBlockedColour);
        blocker = aGateObject;
        lastTested = lastPart;
    }

    // Jambs.
    if (!blocker)
    {
        // The start and end objects are excused for every jamb, not just the nearest one. Heights
        // are not compared for jambs, so any remaining candidate blocks.
        std::set<std::uint32_t> jambIgnored{buildObjectId, build->buildObjectId, cursorJambId, a, b};
        jambIgnored.erase(0);
        const std::size_t jambCount = jambIds.size();
        for (std::size_t j = 0; j < jambCount && !blocker; ++j)
        {
            const GameObjectPtr jamb = manager->ObjectOrNull(jambIds[j]);
            if (!jamb)
            {
                continue;
            }
            PaintFenceObject(jamb, kFenceNeutralColour);
            for (const std::uint32_t x : FenceOverlaps(jamb))
            {
                const GameObjectPtr other = candidate(x, jambIgnored);
                if (!other)
                {
                    continue;
                }
                if (j == 0)
                {
                    if (!aIsFence && FenceListHas(aLinks, x))
                    {
                        continue;
                    }
                    if (x == aRail || x == aGate || FenceListHas(aGateChildren, x))
                    {
                        continue;
                    }
                }
                // A lone jamb is first and last at once and gets the excuses of both ends.
                if (j + 1 == jambCount)
                {
                    if (!bIsFence && FenceListHas(bLinks, x))
                    {
                        continue;
                    }
                    if (x == bRail || x == bGate)
                    {
                        continue;
                    }
                    if (bGate != 0 && FenceListHas(bGateChildren, x))
                    {
                        continue;
                    }
                }
                blocker = other;
                break;
            }
            if (blocker)
            {
                PaintFenceObject(jamb, kFenceBlockedColour);
                lastTested = jamb;
            }
        }
        // A fence that starts at a gate must not run back across it.
        if (!blocker && aGateObject && jambCount > 1)
        {
            // The question is turned round here: the gate is asked what it overlaps, so the jambs
            // must all be registered at the same time. The first jamb is left out because it
            // belongs to the start at the gate.
            CollisionSystemImpl* collision = COLLISIONSYSTEM();
            std::vector<GameObjectPtr> registered;
            for (std::size_t j = 1; j < jambCount; ++j)
            {
                const GameObjectPtr jamb = manager->ObjectOrNull(jambIds[j]);
                // Only jambs added here are remembered. Those already placed, or whose
                // registration failed, must not be removed afterwards.
                if (jamb && !jamb->placed && collision->AddGameObject(jamb))
                {
                    registered.push_back(jamb);
                }
            }
            CollisionSystemImpl::IdSet near;
            collision->FindOverlappingObjects(aGateObject, near, false, true);
            for (std::size_t j = 1; j < jambCount; ++j)
            {
                if (near.count(jambIds[j]) != 0)
                {
                    PaintFenceList(partIds, kFenceBlockedColour);
                    blocker = aGateObject;
                    lastTested = manager->ObjectOrNull(jambIds[j]);
                    break;
                }
            }
            // The search loop above ends with a break, not a return, so this removal runs on a hit
            // as well. Otherwise preview jambs would stay registered and could block later
            // queries.
            for (const GameObjectPtr& jamb : registered)
            {
                collision->RemoveGameObject(jamb->GetId());
            }
        }
    }

    focus->ClearFocus();
    if (blocker)
    {
        collider = blocker;
        // A blocker without a colour is still reported, but gets no outline or tint. Restoring it
        // later then finds nothing to paint.
        if (const Color4f* colour = FindVariable<VariableMap::Color4>(blocker, COLORFORTEXSET0))
        {
            std::vector<std::uint32_t> outlined{blocker->GetId()};
            if (lastTested)
            {
                outlined.push_back(lastTested->GetId());
            }
            focus->AddFocusObjects(outlined, CFocusSystemImpl::kAreaList, kFenceBlockedArea);
            // The colour must be saved before the tint is applied, as the next check and Cancel()
            // both restore from it.
            savedColliderColour = *colour;
            PaintFenceObject(blocker, kFenceBlockedColour);
        }
        build->ShowHint(PlacementHint::kCollider, blocker->GetId());
        previewBlocked = true;
        // Nothing in this method sets pathValid back to true, so a later check shows the free
        // outline only if the path has been found valid again elsewhere.
        pathValid = false;
        return true;
    }
    // If the path was already invalid on entry, no outline or hint is shown and previewBlocked
    // keeps its value. A false result therefore means that no blocker was found, not that the
    // fence can be built.
    if (pathValid)
    {
        std::vector<std::uint32_t> outlined = jambIds;
        outlined.insert(outlined.end(), partIds.begin(), partIds.end());
        focus->AddFocusObjects(outlined, CFocusSystemImpl::kAreaList, kFenceFreeArea);
        build->ShowHint(PlacementHint::kToolHelp);
        previewBlocked = false;
    }
    return false;
}
