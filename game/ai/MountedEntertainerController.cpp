/*
 * Steps a performer through a two-phase animation cycle held entirely in the object's variables.
 * OPEN decides whether the cycle runs, STARTED tells whether a closed performer still has to be
 * reset, and ANIMTIME collects the time spent in the current phase.
 */
#include "game/ai/MountedEntertainerController.h"

#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "game/ai/StartedObjects.h"

namespace
{
constexpr AnimCode kPerformerStand = 110;
constexpr AnimCode kPerformerOperate = 410;
} // namespace

void MountedEntertainerController::UpdateObject(const GameObjectPtr& object)
{
    if (!object)
    {
        return;
    }
    if (!object->TestBool(OPEN))
    {
        if (object->TestBool(STARTED))
        {
            started_objects::MarkObjectStopped(object);
            *object->AnimCodeAt(ANIMATION) = kPerformerStand;
            *object->FloatAt(ANIMTIME) = 0.0f;
        }
        return;
    }
    started_objects::MarkObjectStarted(object);
    // The accessors name a missing variable in the log and answer their defaults.
    float& elapsed = *object->FloatAt(ANIMTIME);
    AnimCode& animation = *object->AnimCodeAt(ANIMATION);
    elapsed += GetUpdateTimeStep();
    if (animation == kPerformerStand)
    {
        // The clock restarts at 0 instead of keeping the excess: with a stand time of 2.0 and
        // steps of 0.3 the phase ends at 2.1 and the next begins at 0.
        if (elapsed >= *object->FloatAt(AnimCodes::GetParameterKey(AnimParameterKey::Time, kPerformerStand)))
        {
            animation = kPerformerOperate;
            elapsed = 0.0f;
        }
    }
    else if (animation == kPerformerOperate)
    {
        if (elapsed >= *object->FloatAt(AnimCodes::GetParameterKey(AnimParameterKey::Time, kPerformerOperate)))
        {
            animation = kPerformerStand;
            elapsed = 0.0f;
        }
    }
    else
    {
        // An unknown animation falls back to standing but keeps the time already collected.
        animation = kPerformerStand;
    }
}
