/*
 * Decides per update which animations a door drives and whether it stands open, and leaves the
 * answer in three flags on the door for the animation controller to read. The opening test gathers
 * candidates in the door's trigger area and looks for one that OPENFOR names. Separately, doors
 * that match an actor can be taken out of the collision system and put back; the scope object
 * pairs the two calls and remembers which doors it took out.
 */
#include "game/ai/DoorController.h"

#include "base/Application/BaseApplication.h"
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/LinkedObjects.h"
#include "base/ai/CollisionSystemImpl.h"
#include "game/ai/TriggerArea.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// Sets a bool the door has; a door without the flags (no OPENFOR in its data) gets them made.
void SetDoorFlag(GameObject& door, KeyId key, bool value)
{
    door.EmplaceVariable<VariableMap::Bool>(key).first->value = value;
}

// An object with PLAY set is left alone. The MAXTIME test also matters later, because the
// animation controller reads that value through a pointer it does not test.
bool HasTimedAnimation(GameObject& object)
{
    return !object.TestBool(PLAY) && object.HasFloat(MAXTIME);
}

// The first OPENFOR name that is a true bool of the actor; null when none is.
const std::string* FirstOpeningName(GameObject& door, const GameObject& actor)
{
    // OPENFOR holds names of bools, which are looked up on the actor. The result points into the
    // door's own list, so it is good only while that list stays unchanged.
    const std::vector<std::string>* names = FindValue<VariableMap::StringList>(door, OPENFOR);
    if (!names)
    {
        return nullptr;
    }
    for (const std::string& name : *names)
    {
        if (actor.GetBoolByName(name.c_str()))
        {
            return &name;
        }
    }
    return nullptr;
}
} // namespace

void DoorController::UpdateObject(const GameObjectPtr& object)
{
    if (!object)
    {
        return;
    }
    GameObject& door = *object;
    SetDoorFlag(door, DODOORANIMFOROBJECT, false);
    SetDoorFlag(door, DODOORANIMFORLINKEDOBJECT, false);
    bool animated = false;
    if (HasTimedAnimation(door))
    {
        SetDoorFlag(door, DODOORANIMFOROBJECT, true);
        animated = true;
    }
    if (const std::uint32_t buildingId = FindLinkedObjectWithFlag(object, BUILDING, 0))
    {
        const GameObjectPtr building = GAMEOBJECTMANAGER()->ObjectOrNull(buildingId);
        if (building && HasTimedAnimation(*building))
        {
            SetDoorFlag(door, DODOORANIMFORLINKEDOBJECT, true);
            animated = true;
        }
    }
    // DODOOROPENANIM may keep an old value here; with both animation flags false the animation
    // controller returns before reading it.
    if (!animated)
    {
        return;
    }
    SetDoorFlag(door, DODOOROPENANIM, false);
    // Only an OPEN that exists and is false keeps the door shut; a door without OPEN goes on to
    // the tests below.
    if (door.HasBool(OPEN) && !*door.BoolAt(OPEN))
    {
        return;
    }
    // The peers do not agree on who stands where, so networked doors stand open.
    if (HasAppModeFlag(kAppModeClient | kAppModeLocationService))
    {
        SetDoorFlag(door, DODOOROPENANIM, true);
        return;
    }
    if (IsOpenedByAnActor(object))
    {
        SetDoorFlag(door, DODOOROPENANIM, true);
    }
}

bool DoorController::IsOpenedByAnActor(const GameObjectPtr& object)
{
    const std::vector<std::string>* names = object ? FindValue<VariableMap::StringList>(*object, OPENFOR) : nullptr;
    if (!names || names->empty())
    {
        return false;
    }
    TriggerArea area;
    trigger::MakeArea(object, area);
    // The set is reused between calls, so candidates of the previous door have to go first.
    m_candidates.clear();
    trigger::CollectCandidates(area, true, m_candidates);
    return trigger::FindTrigger(area, area.centre.z, m_candidates, *names) != 0;
}

void DoorController::RemoveDoorObstaclesFor(const GameObjectPtr& actor, std::vector<std::uint32_t>* removed)
{
    if (!actor)
    {
        return;
    }
    CollisionSystemImpl* collision = COLLISIONSYSTEM();
    for (const std::uint32_t id : GetObjectIds())
    {
        const GameObjectPtr door = GAMEOBJECTMANAGER()->ObjectOrNull(id);
        // Doors already out are not recorded, so the list names just what this call removed.
        if (door && door->placed && FirstOpeningName(*door, *actor))
        {
            collision->RemoveGameObject(id);
            if (removed)
            {
                removed->push_back(id);
            }
        }
    }
}

void DoorController::RestoreDoorObstaclesFor(const GameObjectPtr& actor, const std::vector<std::uint32_t>* removed)
{
    if (!actor)
    {
        return;
    }
    CollisionSystemImpl* collision = COLLISIONSYSTEM();
    for (const std::uint32_t id : GetObjectIds())
    {
        // No list means no filter, while an empty list restores nothing. The OPENFOR match below
        // is made afresh, so removal and restoring need to see the same bools on the actor.
        if (removed && std::find(removed->begin(), removed->end(), id) == removed->end())
        {
            continue;
        }
        const GameObjectPtr door = GAMEOBJECTMANAGER()->ObjectOrNull(id);
        if (door && !door->placed && FirstOpeningName(*door, *actor))
        {
            collision->AddGameObject(door);
        }
    }
}

// Without an actor the controller pointer stays null, which turns the destructor into a no-op as
// well. The controller must outlive the scope. In nested scopes for one actor the inner one finds
// the doors already out, records none and restores none, so they stay out until the outer one
// ends.
DoorObstacleScope::DoorObstacleScope(DoorController* doors, const GameObjectPtr& actor)
    : m_doors(actor ? doors : nullptr), m_actor(actor)
{
    if (m_doors)
    {
        m_doors->RemoveDoorObstaclesFor(m_actor, &m_removed);
    }
}

DoorObstacleScope::~DoorObstacleScope()
{
    if (m_doors)
    {
        m_doors->RestoreDoorObstaclesFor(m_actor, &m_removed);
    }
}
