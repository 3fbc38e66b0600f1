/*
 * Places a towed rail car behind its engine on each update. The tractor chain is followed to the
 * engine, the distances of the car's two ends behind the engine's back point are worked out, and
 * both ends are traced back along the linked rail; position, heading and pitch come from these two
 * points. Nothing is written to the car until both ends have been found on the rail. The engine's
 * motion and animation values and the station link follow after that.
 */
#include "game/ai/TrailerAiController.h"

#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/LinkedObjects.h"
#include "base/GameObject/ObjectLinks.h"
#include "base/ai/CollisionSystemImpl.h"
#include "engine/main/math/ScalarFunctions.h"
#include "game/ai/NavigationController.h"
#include "game/ai/RailTrack.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

using railtrack::ObjectOf;

// The clamp keeps a rounding overshoot such as 1.0000001 from making acos return NaN.
float ArcCosF(float value)
{
    return std::acos(std::clamp(value, -1.0f, 1.0f));
}

GameObjectPtr TrailerAiController::FindEngine(const GameObjectPtr& car, std::int32_t& carsBetween)
{
    carsBetween = 0;
    if (!car)
    {
        return GameObjectPtr();
    }
    // A chain of tractors that comes back to a car already passed would be followed for ever.
    std::set<std::uint32_t> visited{car->GetId()};
    GameObjectPtr current = car;
    std::int32_t steps = 0;
    while (true)
    {
        const std::uint32_t* tractorId = FindValue<VariableMap::ULong>(*current, TRACTORID);
        if (!tractorId || *tractorId == current->GetId())
        {
            break;
        }
        GameObjectPtr tractor = ObjectOf(*tractorId);
        // A tractor id without an object breaks the chain: the result is no engine, not the last
        // car reached.
        if (!tractor)
        {
            return GameObjectPtr();
        }
        ++steps;
        if (!visited.insert(tractor->GetId()).second)
        {
            return GameObjectPtr();
        }
        current = tractor;
        if (!current->TestBool(TRAILER))
        {
            break;
        }
    }
    // No step was taken: the car has no tractor or names itself.
    if (current == car)
    {
        return GameObjectPtr();
    }
    // The last step reached the engine itself, so a car hooked directly to it has 0 cars between.
    carsBetween = steps - 1;
    return current;
}

void TrailerAiController::UpdateObject(const GameObjectPtr& car)
{
    if (!car || !FindValue<VariableMap::ULong>(*car, TRACTORID))
    {
        return;
    }
    std::int32_t between = 0;
    GameObjectPtr engine = FindEngine(car, between);
    if (!engine || !engine->TestBool(RAILVEHICLE))
    {
        return;
    }
    GameObject& trailer = *car;
    GameObject& head = *engine;
    const Vec3f* engineSize = FindValue<VariableMap::Vec3>(head, DIMENSION);
    const Vec3f* engineSpace = FindValue<VariableMap::Vec3>(head, STANDSPACE);
    const Vec3f* carSize = FindValue<VariableMap::Vec3>(trailer, DIMENSION);
    const float* offset = FindValue<VariableMap::Float>(trailer, TRAILEROFFSET);
    const float lead = (engineSize ? engineSize->x : 0.0f) - (engineSpace ? engineSpace->x : 0.0f) * 0.5f;
    const float gap = offset ? *offset : 30.0f;
    const float length = (carSize ? carSize->x : 0.0f) * 2.0f;
    // The car's own length and gap are used for each car ahead of it as well. With a lead of 80, a
    // length of 100 and a gap of 30, the first car spans 110 to 210 behind the engine's point and
    // the second 240 to 340.
    const float frontDistance = (length + gap) * static_cast<float>(between) + gap + lead;
    const float backDistance = frontDistance + length;

    const std::uint32_t* enginePiece = FindValue<VariableMap::ULong>(head, BACKINTERACTOR);
    const Vec3f* enginePoint = FindValue<VariableMap::Vec3>(head, BACKTRANSLATION);
    if (!enginePiece || !enginePoint)
    {
        return;
    }
    Vec3f front = *enginePoint;
    const std::uint32_t frontPiece = railtrack::MoveAlongLinkedRail(*enginePiece, -frontDistance, front);
    if (frontPiece == 0)
    {
        return;
    }
    Vec3f back = *enginePoint;
    const std::uint32_t backPiece = railtrack::MoveAlongLinkedRail(*enginePiece, -backDistance, back);
    if (backPiece == 0)
    {
        return;
    }
    railtrack::Put<VariableMap::ULong>(trailer, FRONTINTERACTOR, frontPiece);
    railtrack::Put<VariableMap::Vec3>(trailer, FRONTTRANSLATION, front);
    railtrack::Put<VariableMap::ULong>(trailer, BACKINTERACTOR, backPiece);
    railtrack::Put<VariableMap::Vec3>(trailer, BACKTRANSLATION, back);
    NavigationController::SetTranslation(car, (front + back) * 0.5f);

    Vec3f along = front - back;
    // A car lying along +x gets atan2(1, 0) - pi/2 = 0, so heading 0 points along +x.
    float heading = std::atan2(along.x, along.y) - std::numbers::pi_v<float> / 2.0f;
    NormalizeAngle(heading);
    float pitch = 0.0f;
    // Two ends in nearly the same place give no direction to normalise; the pitch then stays 0.
    if (const float span = along.Length(); span > 1e-6f)
    {
        along = along * (1.0f / span);
        // A level car has z 0 and pitch 0; a z of 0.5 gives 90 - 60 = 30 degrees, held in radians.
        pitch = std::numbers::pi_v<float> / 2.0f - ArcCosF(along.z);
        NormalizeAngle(pitch);
    }
    COLLISIONSYSTEM()->SetObjectRotation(car, heading);
    if (Vec3f* rotation = FindValue<VariableMap::Vec3>(trailer, ROTATION))
    {
        rotation->x = 0.0f;
        rotation->y = pitch;
    }

    if (trailer.HasFloat(MOUNTEDVELOCITY))
    {
        for (const KeyId key : {MOUNTEDVELOCITY, MOUNTEDACCELERATION, MAXMOUNTEDVELOCITY, MAXMOUNTEDACCELERATION})
        {
            // A value the engine lacks becomes 0 on the car, whereas MOVETRANSLATION and ANIMATION
            // further down keep the car's old value in that case.
            const float* value = FindValue<VariableMap::Float>(head, key);
            railtrack::Put<VariableMap::Float>(trailer, key, value ? *value : 0.0f);
        }
    }

    // The station link follows the piece under the car's front coupling.
    const std::uint32_t linked = FindLinkedObjectWithFlag(car, BUILDING, 0);
    if (GameObjectPtr building = ObjectOf(linked))
    {
        // The car stays linked only while its front is on the rail piece linked to that building.
        // After unlinking, a new station can be linked on a later update at the earliest, since
        // the other branch needs a car without a building.
        if (FindLinkedObjectWithFlag(building, JAMBLESSRAIL, 0) != frontPiece)
        {
            UnlinkObjects(car, BUILDING);
        }
    }
    else if (GameObjectPtr station = ObjectOf(FindLinkedObjectWithFlag(ObjectOf(frontPiece), BUILDING, 0)))
    {
        LinkObjectPtrs(car, station);
    }

    if (const Vec3f* move = FindValue<VariableMap::Vec3>(head, MOVETRANSLATION))
    {
        railtrack::Put<VariableMap::Vec3>(trailer, MOVETRANSLATION, *move);
    }
    if (const AnimCode* animation = FindValue<VariableMap::AnimCode>(head, ANIMATION))
    {
        railtrack::Put<VariableMap::AnimCode>(trailer, ANIMATION, *animation);
    }
}
