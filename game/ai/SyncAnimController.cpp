/*
 * Steps TIME once per update and hands the end of a run to the started_objects helpers, which
 * clear STARTED, so that the next update takes the branch that resets TIME.
 */
#include "game/ai/SyncAnimController.h"

#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "game/ai/StartedObjects.h"

#include <cmath>

void SyncAnimController::UpdateObject(const GameObjectPtr& object)
{
    if (!object || object->TestBool(PLAY))
    {
        return;
    }
    float* time = FindValue<VariableMap::Float>(*object, TIME);
    // Below 0 the animation is not playing; a TIME that is no number is taken alike.
    if (!time || !(*time >= 0.0f))
    {
        return;
    }
    const float* maxTime = FindValue<VariableMap::Float>(*object, MAXTIME);
    if (!object->TestBool(STARTED))
    {
        *time = object->TestBool(MORPHANIMATION) && maxTime ? *maxTime : 0.0f;
        return;
    }
    if (!maxTime)
    {
        *time += GetUpdateTimeStep();
        return;
    }
    const float end = *maxTime;
    // Written so that a MAXTIME that is no number also leaves TIME alone.
    if (!(end > *time))
    {
        return;
    }
    *time += GetUpdateTimeStep();
    if (*time < end)
    {
        return;
    }
    // With MAXTIME 10, TIME 9.75 and a step of 0.5, a loop goes on at 0.25 and keeps the
    // overshoot; without LOOP, TIME becomes exactly 10.
    if (object->TestBool(LOOP) && end > 0.0f)
    {
        *time = std::fmod(*time, end);
        return;
    }
    *time = end;
    started_objects::MarkObjectStopped(object);
    if (object->TestBool(AUTODESTROYER))
    {
        started_objects::DestroyObjectUnlessClient(object);
    }
}
