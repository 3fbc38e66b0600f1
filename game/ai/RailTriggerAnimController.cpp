/*
 * Runs a timed action on an object for as long as its operate time allows, along one of two paths
 * picked anew on each update by ANIMATED. Animated objects play the operation themselves and count
 * in ANIMTIME; the others raise door requests as flags and count under the stand animation's Time
 * key. The elapsed time thus lives in the object's variables, not in the controller. Both paths
 * share the same operate time and the same end: the object is marked stopped through
 * started_objects, or the next update would begin again.
 */
#include "game/ai/RailTriggerAnimController.h"

#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/LinkedObjects.h"
#include "game/ai/StartedObjects.h"
#include "game/objects/AppGameObject.h"

namespace
{
constexpr AnimCode kRailTriggerOperate = 410;
constexpr AnimCode kRailTriggerStand = 110;

template <VariableMap M> void RailTriggerPut(const GameObjectPtr& object, KeyId key, const VariableValue<M>& value)
{
    object->EmplaceVariable<M>(key).first->value = value;
}

// Key 0 means there is no such parameter: it is never looked up and yields the fallback, as a
// missing variable does.
float RailTriggerFloatOr(const GameObjectPtr& object, KeyId key, float fallback)
{
    const float* value = key != 0 ? FindValue<VariableMap::Float>(*object, key) : nullptr;
    return value ? *value : fallback;
}

float RailTriggerOperateTime(const GameObjectPtr& object)
{
    return RailTriggerFloatOr(object, AnimCodes::GetParameterKey(AnimParameterKey::Time, kRailTriggerOperate),
                              RailTriggerAnimController::kDefaultOperateTime);
}

// Animation and clock are reset together, so that the next operation counts from 0 again.
void RailTriggerStand(const GameObjectPtr& object)
{
    RailTriggerPut<VariableMap::AnimCode>(object, ANIMATION, kRailTriggerStand);
    RailTriggerPut<VariableMap::Float>(object, ANIMTIME, 0.0f);
}

// Someone else plays the object's animation (PLAY), or it has none (no MAXTIME).
bool RailTriggerHasDoorAnimation(const GameObjectPtr& object)
{
    return object && !object->TestBool(PLAY) && object->HasFloat(MAXTIME);
}
} // namespace

void RailTriggerAnimController::UpdateObject(const GameObjectPtr& object)
{
    if (!object)
    {
        return;
    }
    if (object->TestBool(ANIMATED))
    {
        UpdateAnimated(object);
    }
    else if (object->TestBool(STARTED))
    {
        UpdateDoors(object);
    }
}

// STARTED begins the operation, but ANIMATION keeps it going: once 410 is set, clearing STARTED
// does not cut it short.
void RailTriggerAnimController::UpdateAnimated(const GameObjectPtr& object)
{
    if (object->TestBool(STARTED))
    {
        if (AppGameObject::IsClosed(object))
        {
            started_objects::MarkObjectStopped(object);
            RailTriggerStand(object);
            return;
        }
        RailTriggerPut<VariableMap::AnimCode>(object, ANIMATION, kRailTriggerOperate);
    }
    else
    {
        // Stopped from outside while operating: the operation still runs its time out.
        const AnimCode* animation = FindValue<VariableMap::AnimCode>(*object, ANIMATION);
        // Neither started nor operating: the object is held at its stand and its clock at 0.
        if (!animation || *animation != kRailTriggerOperate)
        {
            RailTriggerStand(object);
            return;
        }
    }
    const float elapsed = RailTriggerFloatOr(object, ANIMTIME, 0.0f);
    // An operating time that is no number ends the action rather than running it for ever.
    if (!(RailTriggerOperateTime(object) > elapsed))
    {
        RailTriggerStand(object);
        started_objects::MarkObjectStopped(object);
        return;
    }
    // The clock advances only after the test above. With a time of 5 and steps of 0.5, ten updates
    // count up to 5.0 and the eleventh ends the action, since 5 > 5 fails.
    RailTriggerPut<VariableMap::Float>(object, ANIMTIME, elapsed + GetUpdateTimeStep());
}

void RailTriggerAnimController::UpdateDoors(const GameObjectPtr& object)
{
    if (AppGameObject::IsClosed(object))
    {
        started_objects::MarkObjectStopped(object);
        return;
    }
    // The stand animation's Time parameter serves as the clock here, while the operate animation's
    // holds the duration. Key 0 reads as 0 and must not be written, hence the tests before each
    // write.
    const KeyId standKey = AnimCodes::GetParameterKey(AnimParameterKey::Time, kRailTriggerStand);
    const float elapsed = RailTriggerFloatOr(object, standKey, 0.0f);
    if (!(RailTriggerOperateTime(object) > elapsed))
    {
        RailTriggerPut<VariableMap::Bool>(object, DODOOROPENANIM, false);
        if (standKey != 0)
        {
            RailTriggerPut<VariableMap::Float>(object, standKey, 0.0f);
        }
        started_objects::MarkObjectStopped(object);
        return;
    }
    const bool own = RailTriggerHasDoorAnimation(object);
    // There may be no linked building; the null pointer then simply counts as having no door
    // animation.
    const GameObjectPtr building = GAMEOBJECTMANAGER()->ObjectOrNull(FindLinkedObjectWithFlag(object, BUILDING, 0));
    const bool linked = RailTriggerHasDoorAnimation(building);
    RailTriggerPut<VariableMap::Bool>(object, DODOORANIMFOROBJECT, own);
    RailTriggerPut<VariableMap::Bool>(object, DODOORANIMFORLINKEDOBJECT, linked);
    // Time counts only in updates in which at least one of the two can play its doors.
    if (!own && !linked)
    {
        return;
    }
    RailTriggerPut<VariableMap::Bool>(object, DODOOROPENANIM, true);
    if (standKey != 0)
    {
        RailTriggerPut<VariableMap::Float>(object, standKey, elapsed + GetUpdateTimeStep());
    }
}
