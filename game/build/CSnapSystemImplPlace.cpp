// Putting the placed object where a snap decided: along a target's axis, onto one of its ends,
// or onto the terrain's edge.
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/LinkedObjects.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/Singleton.h"
#include "engine/main/math/Matrix3x3.h"
#include "game/build/BuildSystemImpl.h"
#include "game/build/BuildSystemShared.h"
#include "game/build/CSnapSystemImpl.h"
#include "game/build/CSnapSystemImplShared.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using snapsystem::Is;

namespace
{
constexpr float kSnapPi = std::numbers::pi_v<float>;
// Below this |cos| of the heading the footprint lies across the grid's x axis.
constexpr float kSnapFootprintTurn = 0.7071f;
// How far (in lengths of the gate) a rail gate stands off the end of a rail piece at a building.
constexpr float kRailGateStandOff = 1.4f;

// The position the grid snap of the build system gives the placed object at that heading.
NiPoint3 GridSnapAlong(const GameObjectPtr& placed, NiPoint3 position, float heading)
{
    BuildSystemImpl* build = BUILDSYSTEM();
    const float* ownInterval = FindVariable<VariableMap::Float>(placed, GRIDSNAPINTERVAL);
    const NiPoint3 dimension = Vec3Or0(placed, DIMENSION);
    float extents[2] = {dimension.x, dimension.y};
    if (std::fabs(std::cos(heading)) < kSnapFootprintTurn)
    {
        std::swap(extents[0], extents[1]);
    }
    SnapToGrid(position, extents, ownInterval ? *ownInterval : build->gridSnapInterval, false);
    return position;
}
} // namespace

bool CSnapSystemImpl::LayAlongObject(std::uint32_t targetId, std::uint32_t placedId)
{
    const GameObjectPtr target = snapsystem::FindObject(targetId);
    const GameObjectPtr placed = snapsystem::FindObject(placedId);
    if (!target || !placed || !SingletonExists<CollisionSystemImpl>())
    {
        return false;
    }
    CollisionSystemImpl* collision = COLLISIONSYSTEM();
    BuildSystemImpl* build = BUILDSYSTEM();
    const float targetHeading = snapsystem::HeadingOf(target);
    const NiPoint3 axis = snapsystem::HeadingVector(targetHeading);
    // The placed piece keeps pointing the way it pointed, along the target's axis.
    float heading = targetHeading;
    if (axis * snapsystem::HeadingVector(snapsystem::HeadingOf(placed)) < 0.0f)
    {
        heading += kSnapPi;
    }
    if (build->snapRotation90 && !Is(placed, GATE))
    {
        heading = RoundToQuarterTurn(heading);
    }
    collision->SetObjectRotation(placed, heading);

    const NiPoint3 centre = Vec3Or0(target, TRANSLATION);
    const NiPoint3 offset = Vec3Or0(placed, TRANSLATION) - centre;
    const float room = Vec3Or0(target, DIMENSION).x - Vec3Or0(placed, DIMENSION).x - 50.0f;
    const float length = std::min(offset.Length(), std::max(room, 0.0f));
    NiPoint3 position = centre + axis * ((snapsystem::NormalizedOrZero(offset) * axis) * length);

    const float turned = snapsystem::HeadingOf(placed);
    if (Is(placed, GATE) && Is(placed, BUILDING))
    {
        if (const NiPoint3* emitter = FindVariable<VariableMap::Vec3>(placed, EMITTEROFFSET))
        {
            Matrix3x3 turn;
            turn.SetRotationAboutZ(turned);
            position += turn.MultiplyPoint(NiPoint3(0.0f, emitter->y, emitter->z));
        }
    }
    if (Is(placed, GRIDSNAP) || build->gridSnapActive)
    {
        position = GridSnapAlong(placed, position, turned);
    }
    const NiPoint3* front = FindVariable<VariableMap::Vec3>(target, FRONTTRANSLATION);
    const NiPoint3* back = FindVariable<VariableMap::Vec3>(target, BACKTRANSLATION);
    if (front && back)
    {
        // A sloping target carries the piece at its height there.
        const float span = snapsystem::HorizontalDistance(*back, *front);
        const float along = snapsystem::HorizontalDistance(*back, position);
        if (along > 0.0f && span > 0.0f)
        {
            position.z = back->z + (front->z - back->z) * along / span;
        }
    }
    if (!snapsystem::IsFinitePoint(position) || !collision->SetObjectTranslation(placed, position))
    {
        return false;
    }
    snapPoint = position;
    return true;
}

bool CSnapSystemImpl::SnapToEnd(std::uint32_t targetId, std::uint32_t placedId, bool front)
{
    const GameObjectPtr target = snapsystem::FindObject(targetId);
    const GameObjectPtr placed = snapsystem::FindObject(placedId);
    if (!target || !placed || !SingletonExists<CollisionSystemImpl>())
    {
        return false;
    }
    CollisionSystemImpl* collision = COLLISIONSYSTEM();
    if (Is(target, JAMBLESSRAIL) && Is(placed, GATE) && FindLinkedObjectWithFlag(target, BUILDING, 0) == 0)
    {
        // A rail gate on a rail piece without a building: it lies along the piece.
        return Vec3Or0(target, DIMENSION).x >= Vec3Or0(placed, DIMENSION).x && snapsystem::StandsOnGround(target) &&
               LayAlongObject(targetId, placedId);
    }
    const NiPoint3* end = FindVariable<VariableMap::Vec3>(target, front ? FRONTTRANSLATION : BACKTRANSLATION);
    if (!end)
    {
        // A target without that end would send the piece to the origin.
        return false;
    }
    const float angle = snapsystem::HeadingOf(target) + (front ? 0.0f : kSnapPi);
    NiPoint3 position = *end;
    if (Is(target, JAMBLESSRAIL) && Is(placed, GATE))
    {
        // A rail gate at a building stands off the piece's end.
        position = position + snapsystem::HeadingVector(angle) * (kRailGateStandOff * Vec3Or0(placed, DIMENSION).x);
        const float* reach = FindVariable<VariableMap::Float>(placed, SNAPDISTANCE);
        if ((reach && (Vec3Or0(placed, TRANSLATION) - position).Length() > *reach) ||
            !snapsystem::StandsOnGround(target))
        {
            return false;
        }
    }
    if (!snapsystem::IsFinitePoint(position))
    {
        return false;
    }
    collision->SetObjectRotation(placed, angle);
    if (!collision->SetObjectTranslation(placed, position))
    {
        return false;
    }
    snapPoint = position;
    return true;
}

bool CSnapSystemImpl::SnapToBorder(const GameObjectPtr& object, NiPoint3& point)
{
    if (!Is(object, SNAPTOBORDER) || !snapsystem::IsFinitePoint(point) || !SingletonExists<TerrainImpl>() ||
        !SingletonExists<CollisionSystemImpl>())
    {
        return false;
    }
    const float edge = TERRAIN()->GetTerrainSize();
    const NiPoint3 dimension = Vec3Or0(object, DIMENSION);
    const bool gate = Is(object, GATE);
    const float depth = gate ? dimension.y : dimension.x;
    const float along = gate ? dimension.x : dimension.y;
    const auto nearEdge = [&](float v) { return std::fabs(v) <= depth || (edge - depth <= v && v <= edge + depth); };
    if (!nearEdge(point.x) && !nearEdge(point.y))
    {
        return false;
    }
    // Too long for the edge: it stays at the edge's middle.
    const auto clampAlong = [&](float v)
    { return along <= edge - along ? std::clamp(v, along, edge - along) : edge * 0.5f; };
    NiPoint3 p = point;
    float angle = 0.0f;
    if (p.x >= p.y && p.y >= edge - p.x)
    {
        p.x = edge - depth;
        p.y = clampAlong(p.y);
        angle = kSnapPi;
    }
    else if (p.y >= p.x && edge - p.x >= p.y)
    {
        p.x = depth;
        p.y = clampAlong(p.y);
        angle = 0.0f;
    }
    else if (p.x >= p.y && edge - p.x >= p.y)
    {
        p.y = depth;
        p.x = clampAlong(p.x);
        angle = 3.0f * kSnapPi / 2.0f;
    }
    else
    {
        p.y = edge - depth;
        p.x = clampAlong(p.x);
        angle = kSnapPi / 2.0f;
    }
    CollisionSystemImpl* collision = COLLISIONSYSTEM();
    collision->SetObjectRotation(object, angle + (gate ? kSnapPi / 2.0f : 0.0f));
    collision->SetObjectTranslation(object, p);
    point = p;
    snapPoint = p;
    return true;
}
