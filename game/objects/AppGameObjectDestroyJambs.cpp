/*
 * Keeps door jambs turned towards a fence or gate after a neighbouring one is destroyed, and
 * supplies the facing test and door removal this needs. The caller must collect the jamb ids with
 * LinkedJambs while the links still exist, and hand them to TurnJambs once the old piece is gone.
 * TurnJambs then finds a remaining fence through each jamb's own links, corrects the heading and
 * replaces the doors. Nothing is kept between calls; all state lives in the objects and their link
 * lists.
 */
#include "game/objects/AppGameObjectDestroyJambs.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/ai/CollisionSystemImpl.h"
#include "game/objects/AppGameObject.h"
#include "game/objects/AppGameObjectCreateHelpers.h"
#include "game/objects/AppGameObjectHooks.h"

#include <cmath>

namespace
{
// Returns ids gathered from a copy of the links, so callers can destroy or unlink what was found
// while looping over the result. Ids without an object are left out.
std::vector<std::uint32_t> LinkedWithFlag(const GameObjectPtr& object, KeyId flag)
{
    std::vector<std::uint32_t> found;
    GameObjectManager* manager = GAMEOBJECTMANAGER();
    for (std::uint32_t id : AppGameObjectCreation::CopyIdList(object, LINKEDOBJECTS))
    {
        const GameObjectPtr linked = manager->ObjectOrNull(id);
        if (linked && linked->TestBool(flag))
        {
            found.push_back(id);
        }
    }
    return found;
}

// A linked fence wins over a gate even if the gate was linked first; within one kind the earliest
// link counts. Null when neither is left.
GameObjectPtr FindFence(const GameObjectPtr& jamb)
{
    for (KeyId flag : {FENCE, GATE})
    {
        const std::vector<std::uint32_t> found = LinkedWithFlag(jamb, flag);
        if (!found.empty())
        {
            return GAMEOBJECTMANAGER()->ObjectOrNull(found.front());
        }
    }
    return GameObjectPtr();
}

void TurnJamb(const GameObjectPtr& jamb, const GameObjectPtr& fence, bool recordUndo)
{
    const float pi = AppGameObjectCreation::Pi();
    float heading = jamb->HasVec3(ROTATION) ? jamb->Vec3At(ROTATION)->z : 0.0f;
    if (!AppGameObject::IsFacing(jamb, fence))
    {
        heading += pi;
    }
    if (SnapsRotations())
    {
        const float quarter = pi / 2.0f;
        // Rounds to the nearest quarter turn: 1.7 / 1.571 is about 1.08, plus 0.5 gives 1.58,
        // floored to 1, so the heading becomes 1.571.
        heading = std::floor(heading / quarter + 0.5f) * quarter;
    }
    AppGameObject::Deactivate(jamb, false);
    COLLISIONSYSTEM()->SetObjectRotation(jamb, heading);
    AppGameObject::Activate(jamb, false);
    // The old doors stand where the former heading put them. They go after the turn, and the new
    // ones are placed from the jamb as it now stands.
    AppGameObject::DestroyDoors(jamb);
    if (IsSnappedPart(jamb))
    {
        AppGameObject::CreateDoors(jamb, recordUndo);
    }
}
} // namespace

namespace AppGameObjectCreation
{
std::vector<std::uint32_t> LinkedJambs(const GameObjectPtr& object)
{
    return LinkedWithFlag(object, JAMB);
}

void TurnJambs(const std::vector<std::uint32_t>& jambs, bool recordUndo)
{
    GameObjectManager* manager = GAMEOBJECTMANAGER();
    for (std::uint32_t id : jambs)
    {
        const GameObjectPtr jamb = manager->ObjectOrNull(id);
        if (!jamb || !IsSnappedPart(jamb))
        {
            continue;
        }
        const GameObjectPtr fence = FindFence(jamb);
        if (!fence)
        {
            continue;
        }
        // The link must hold from both sides: the jamb turns only if the fence lists it too.
        for (std::uint32_t linked : LinkedWithFlag(fence, JAMB))
        {
            if (linked == id)
            {
                TurnJamb(jamb, fence, recordUndo);
            }
        }
    }
}
} // namespace AppGameObjectCreation

namespace AppGameObject
{
// Tests the sign of the dot product between the heading and the direction to the other object,
// ignoring height. Exactly sideways gives 0 and counts as facing, as do two objects at the same
// spot. Example: heading pi/2 looks along (0, -1), so an object at smaller y is faced. A null on
// either side is not facing.
bool IsFacing(const GameObjectPtr& object, const GameObjectPtr& other)
{
    if (!object || !other)
    {
        return false;
    }
    const float heading = object->HasVec3(ROTATION) ? object->Vec3At(ROTATION)->z : 0.0f;
    const Vec3f from = object->HasVec3(TRANSLATION) ? *object->Vec3At(TRANSLATION) : Vec3f();
    const Vec3f to = other->HasVec3(TRANSLATION) ? *other->Vec3At(TRANSLATION) : Vec3f();
    float dx = to.x - from.x;
    float dy = to.y - from.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (length > 1e-6f)
    {
        dx /= length;
        dy /= length;
    }
    else
    {
        dx = 0.0f;
        dy = 0.0f;
    }
    // Headings turn clockwise seen from above (the doors and the build moves use cos(-h), sin(-h)).
    return std::cos(-heading) * dx + std::sin(-heading) * dy >= 0.0f;
}

void DestroyDoors(const GameObjectPtr& object)
{
    if (!object)
    {
        return;
    }
    // Doors are made without a price, so they go unsold: a priced door would book income every
    // time its building moves.
    for (std::uint32_t door : LinkedWithFlag(object, DOOR))
    {
        DestroyObject(door, false, false, true);
    }
}
} // namespace AppGameObject
