/*
 * Carries out what the door controller decided. An update reads the door's flags, turns the update
 * interval into seconds and moves TIME on the door, on its linked building, or on both. Progress
 * lives in the objects' own TIME and nothing is kept here between updates, so the flags have to be
 * set before this runs.
 */
#include "game/ai/DoorAnimController.h"

#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/LinkedObjects.h"
#include "game/objects/AppGameObject.h"
#include "game/objects/AppGameObjectActivationSystems.h"

#include <algorithm>

namespace
{
constexpr AnimCode kDoorOperate = 410;
// Seconds of one AI tick.
constexpr float kDoorTickSeconds = 0.02f;

// The untriggered movement of TIME towards MAXTIME (open) or 0, with the sound as it starts.
void MoveDoorTime(const GameObjectPtr& object, bool open, float step)
{
    float& time = *object->FloatAt(TIME);
    const float maxTime = *object->FloatAt(MAXTIME);
    if (open)
    {
        time = std::max(time, 0.0f);
        if (time == 0.0f && step > 0.0f)
        {
            PlayDoorSound(object);
        }
        // The clamp to exactly MAXTIME lets the closing branch know a fully open door by equality:
        // with MAXTIME 1.0, 0.95 plus 0.1 becomes 1.0. A door that turns round halfway makes no
        // sound.
        time = std::min(maxTime, time + step);
        return;
    }
    if (time == maxTime && step > 0.0f)
    {
        PlayDoorSound(object);
    }
    time = std::max(0.0f, time - step);
}

// Started by a trigger, the animation runs to its end and rewinds once the trigger is gone.
void RunTriggeredDoorTime(const GameObjectPtr& object, bool open, float step)
{
    float& time = *object->FloatAt(TIME);
    const float maxTime = *object->FloatAt(MAXTIME);
    if (open || time > 0.0f)
    {
        time = std::max(time, 0.0f);
        if (time == 0.0f && step > 0.0f)
        {
            PlayDoorSound(object);
        }
        time = std::min(maxTime, time + step);
    }
    // A finished run jumps back to 0 but holds at MAXTIME while the trigger lasts. With MAXTIME
    // 1.0, step 0.4 and the trigger gone early, TIME goes 0.4, 0.8, then 1.0 and at once 0.
    if (time >= maxTime && !open)
    {
        time = 0.0f;
    }
}
} // namespace

void PlayDoorSound(const GameObjectPtr& object)
{
    if (!object)
    {
        return;
    }
    const KeyId key = AnimCodes::GetParameterKey(AnimParameterKey::Sound, kDoorOperate);
    AppObjectSystems& systems = AppGameObject::ObjectSystems();
    // A key of 0 and a sound of 0 both mean there is nothing to play.
    if (const std::uint32_t sound = key != 0 ? systems.FindObjectSound(object->GetId(), key) : 0)
    {
        systems.PlaySoundAt(object, sound, false);
    }
}

void DoorAnimController::UpdateObject(const GameObjectPtr& object)
{
    if (!object)
    {
        return;
    }
    const bool own = object->TestBool(DODOORANIMFOROBJECT);
    const bool building = object->TestBool(DODOORANIMFORLINKEDOBJECT);
    if (!own && !building)
    {
        return;
    }
    const bool open = object->TestBool(DODOOROPENANIM);
    // An interval of 10 ticks gives a step of 0.2 seconds.
    const float step = static_cast<float>(GetUpdateInterval()) * kDoorTickSeconds;
    if (own)
    {
        if (object->TestBool(DOORANIMISTRIGGERED))
        {
            RunTriggeredDoorTime(object, open, step);
        }
        else
        {
            MoveDoorTime(object, open, step);
        }
    }
    if (!building)
    {
        return;
    }
    // The building takes the untriggered movement even when the door itself is triggered.
    const std::uint32_t buildingId = FindLinkedObjectWithFlag(object, BUILDING, 0);
    if (const GameObjectPtr linked = buildingId != 0 ? GAMEOBJECTMANAGER()->ObjectOrNull(buildingId) : nullptr)
    {
        MoveDoorTime(linked, open, step);
    }
}
