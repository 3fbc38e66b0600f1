/*
 * Plays a sound that follows how full a building is. Attaching starts the sound of the object's
 * current animation; an update then finds the building, which is the object itself or its parent,
 * counts the people in it and its vehicles, and turns that count into one of four animations. The
 * result is stored under ANIMATION on the object and the sound changes with it. ANIMATION is the
 * state carried from one update to the next, so the previous value has to be read before the new
 * one is written.
 */
#include "game/ai/VisitorBuildingSoundController.h"

#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ObjectLinks.h"
#include "base/GameObject/ObjectSubordinator.h"
#include "game/ai/RailTrack.h"
#include "game/objects/AppGameObjectActivationSystems.h"

#include <algorithm>
#include <set>
#include <vector>

using railtrack::ObjectOf;

namespace
{
constexpr AnimCode kCrowdStand = 110;
constexpr AnimCode kCrowdIdle1 = 440;
constexpr AnimCode kCrowdIdle2 = 441;
constexpr AnimCode kCrowdIdle3 = 442;

// Returns 0 when the animation has no sound key; callers take 0 as "no sound" and then neither
// play nor stop anything.
std::uint32_t CrowdSoundOf(const GameObjectPtr& object, AnimCode animation)
{
    const KeyId key = AnimCodes::GetParameterKey(AnimParameterKey::Sound, animation);
    return key != 0 ? AppGameObject::ObjectSystems().FindObjectSound(object->GetId(), key) : 0;
}

void PlayCrowdSound(const GameObjectPtr& object, AnimCode animation)
{
    if (const std::uint32_t sound = CrowdSoundOf(object, animation))
    {
        AppGameObject::ObjectSystems().PlaySoundAt(object, sound,
                                                   AnimCodes::HasLoopedSound(animation) || animation == kCrowdStand);
    }
}

std::int32_t TakenSeats(GameObject& vehicle)
{
    // Counts the entries above zero instead of adding them up: a list of 2, 0, 1 gives 2. A
    // vehicle without the list counts as empty.
    const std::vector<std::int32_t>* counts = FindValue<VariableMap::LongList>(vehicle, MOUNTNODECOUNTLIST);
    return counts ? static_cast<std::int32_t>(
                        std::count_if(counts->begin(), counts->end(), [](std::int32_t n) { return n > 0; }))
                  : 0;
}
} // namespace

std::int32_t BuildingOccupancy(const GameObjectPtr& building)
{
    if (!building)
    {
        return 0;
    }
    const std::int32_t* inside = FindValue<VariableMap::Long>(*building, INTERACTORCOUNT);
    std::int32_t count = inside ? *inside : 0;
    std::vector<std::uint32_t> linked;
    // Linked vehicles count whatever their animation is, unlike the descendants further down.
    CollectLinkedObjectsWithFlag(building, VEHICLE, linked);
    for (const std::uint32_t id : linked)
    {
        if (GameObjectPtr vehicle = ObjectOf(id))
        {
            count += TakenSeats(*vehicle);
        }
    }
    std::set<std::uint32_t> descendants;
    OBJECTSUBORDINATOR()->CollectDescendants(building->GetId(), descendants);
    for (const std::uint32_t id : descendants)
    {
        GameObjectPtr vehicle = ObjectOf(id);
        const AnimCode* animation = vehicle ? FindValue<VariableMap::AnimCode>(*vehicle, ANIMATION) : nullptr;
        // Descendants can be of any kind, so the flag is tested here; a vehicle in another
        // animation, or with none, adds nothing.
        if (vehicle && vehicle->TestBool(VEHICLE) && animation && (*animation == 198 || *animation == 109))
        {
            count += TakenSeats(*vehicle);
        }
    }
    return count;
}

void SwitchBuildingSound(AnimCode oldAnimation, const GameObjectPtr& object, AnimCode newAnimation)
{
    // Without the test for equality, an unchanged crowd would restart its sound on each update.
    if (!object || oldAnimation == newAnimation)
    {
        return;
    }
    if (AnimCodes::HasLoopedSound(oldAnimation))
    {
        if (const std::uint32_t sound = CrowdSoundOf(object, oldAnimation))
        {
            AppGameObject::ObjectSystems().StopSound(sound);
        }
    }
    PlayCrowdSound(object, newAnimation);
}

bool VisitorBuildingSoundController::AttachObject(const GameObjectPtr& object)
{
    if (object)
    {
        const AnimCode* animation = FindValue<VariableMap::AnimCode>(*object, ANIMATION);
        // A missing ANIMATION counts as standing, the same fallback UpdateObject uses, so a first
        // update that also wants standing does not start the sound a second time.
        PlayCrowdSound(object, animation ? *animation : kCrowdStand);
    }
    return true;
}

AnimCode VisitorBuildingSoundController::CrowdAnimation(std::int32_t visitors, std::int32_t capacity)
{
    // Integer division sets the limits. With a capacity of 30, up to 1 visitor stands, 2 to 10
    // give idle1, 11 to 19 idle2 and 20 or more idle3. With a capacity of 0, two visitors already
    // give idle3.
    if (visitors <= 1)
    {
        return kCrowdStand;
    }
    if (visitors <= capacity / 3)
    {
        return kCrowdIdle1;
    }
    if (visitors >= 2 * capacity / 3)
    {
        return kCrowdIdle3;
    }
    return kCrowdIdle2;
}

void VisitorBuildingSoundController::UpdateObject(const GameObjectPtr& object)
{
    if (!object)
    {
        return;
    }
    GameObject& own = *object;
    const AnimCode* current = FindValue<VariableMap::AnimCode>(own, ANIMATION);
    // Copied by value because the Put below writes the same variable, and the switch still needs
    // the old code.
    const AnimCode old = current ? *current : kCrowdStand;
    GameObjectPtr building;
    // A building without INTERACTORCOUNT does not count as its own building and falls through to
    // its parent.
    if (own.TestBool(BUILDING) && own.HasLong(INTERACTORCOUNT))
    {
        building = object;
    }
    else if (const std::uint32_t* parent = FindValue<VariableMap::ULong>(own, PARENTID))
    {
        GameObjectPtr candidate = ObjectOf(*parent);
        if (candidate && candidate->TestBool(BUILDING) && candidate->HasLong(INTERACTORCOUNT))
        {
            building = candidate;
        }
    }
    // If no building is found, both stay 0 and the object goes back to standing.
    std::int32_t capacity = 0;
    std::int32_t visitors = 0;
    if (building)
    {
        const std::int32_t* cap = FindValue<VariableMap::Long>(*building, MAXINTERACTORCOUNT);
        capacity = cap ? *cap : 0;
        visitors = BuildingOccupancy(building);
    }
    const AnimCode wanted = CrowdAnimation(visitors, capacity);
    // The animation goes to the object itself, even when the crowd was counted in its parent.
    railtrack::Put<VariableMap::AnimCode>(own, ANIMATION, wanted);
    SwitchBuildingSound(old, object, wanted);
}
