/*
 * Keeps a smoothed speed for a mounted object from the distance between two positions, along with
 * its rise per call and the highest values of both; objects without MOUNTEDVELOCITY are left
 * alone.
 */
#include "base/Application/EventSystem.h"
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "game/ai/NavigationController.h"

#include <algorithm>
#include <cmath>

void NavigationController::UpdateMountedVelocity(const GameObjectPtr& object, const Vec3f& from, const Vec3f& to)
{
    if (!object)
    {
        return;
    }
    GameObject& vehicle = *object;
    float* velocity = FindValue<VariableMap::Float>(vehicle, MOUNTEDVELOCITY);
    if (!velocity)
    {
        return;
    }
    float step = std::fabs(to.x - from.x) + std::fabs(to.y - from.y) + std::fabs(to.z - from.z);
    const float tick = EVENTSYSTEM()->GetTickInterval();
    if (step != 0.0f && tick > 0.0f)
    {
        step = step * 0.01f / tick;
    }
    // Three quarters of the old speed remain: 4 with a new step of 8 gives 5, a rise of 1.
    float speed = 0.75f * *velocity + 0.25f * step;
    // Ends the long decay at zero and keeps infinity or not-a-number out of the next average.
    if (speed < 0.001f || !std::isfinite(speed))
    {
        speed = 0.0f;
    }
    // Needs the old speed, so it comes before the write.
    const float rise = std::max(0.0f, speed - *velocity);
    if (float* acceleration = FindValue<VariableMap::Float>(vehicle, MOUNTEDACCELERATION))
    {
        *acceleration = rise;
    }
    *velocity = speed;
    if (float* highest = FindValue<VariableMap::Float>(vehicle, MAXMOUNTEDVELOCITY))
    {
        *highest = std::max(*highest, speed);
    }
    if (float* highest = FindValue<VariableMap::Float>(vehicle, MAXMOUNTEDACCELERATION))
    {
        *highest = std::max(*highest, rise);
    }
}
