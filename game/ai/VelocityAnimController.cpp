/*
 * Advances TIME by the scaled forward speed of the blended move, then fits the result to MAXTIME
 * when there is one.
 */
#include "game/ai/VelocityAnimController.h"

#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "game/ai/NavigationController.h"

#include <cmath>

void VelocityAnimController::UpdateObject(const GameObjectPtr& object)
{
    float* time = object ? FindValue<VariableMap::Float>(*object, TIME) : nullptr;
    if (!time)
    {
        return;
    }
    Vec3f move;
    Vec3f turn;
    NavigationController::GetBlendedMove(object, move, turn);
    const float speed = move.x;
    // Standing, backing, or a move that is no finite number: the position stays.
    if (!(speed > 0.0f) || !std::isfinite(speed))
    {
        return;
    }
    const float* maxTime = FindValue<VariableMap::Float>(*object, MAXTIME);
    *time += GetUpdateTimeStep() * kSpeedScale * speed;
    if (*time < 0.0f)
    {
        *time = maxTime ? *time + *maxTime : 0.0f;
    }
    // With MAXTIME 10, a TIME of 10.5 becomes 0.5 under LOOP and 10 without it; a MAXTIME of 0
    // skips std::fmod, which would return NaN for it.
    if (maxTime && *time >= *maxTime)
    {
        *time = object->TestBool(LOOP) && *maxTime > 0.0f ? std::fmod(*time, *maxTime) : *maxTime;
    }
}
