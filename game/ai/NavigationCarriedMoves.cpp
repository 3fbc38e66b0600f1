// The moves that follow no path of the mesh: an actor carried along its animation's own path
// (mounting, climbing, the path jump) towards its pose at the interactor, an actor riding or
// seated at its interactor's mount node, and the start of a jump.
#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/graphic/data/PathInterpolator.h"
#include "engine/main/math/Matrix3x3.h"
#include "game/ai/NavigationController.h"
#include "game/ai/NavigationVariables.h"

#include <algorithm>
#include <cmath>

using namespace navigation;

namespace
{
// A ballistic jump starts with at least this upward speed per tick.
constexpr float kLeastJumpLift = 4.0f;
// Path end offsets at most this long on an axis are not bent towards the target.
constexpr float kBendableOffset = 1.0f;

Vec3f WrappedPose(const Vec3f& rotation)
{
    const float heading = NormalizeHeading(rotation.z);
    return Vec3f(WrapSigned(rotation.x), WrapSigned(rotation.y), heading < 0.0f ? 0.0f : heading);
}

// The object at TARGETTRANSLATION and TARGETROTATION (through the collision system).
void PlaceAtTargetPose(const GameObjectPtr& object)
{
    GameObject& target = *object;
    const Vec3f place = ReadOr<VariableMap::Vec3>(target, TARGETTRANSLATION, Vec3f());
    if (IsFiniteVector(place))
    {
        COLLISIONSYSTEM()->SetObjectTranslation(object, place);
    }
    if (Vec3f* rotation = Find<VariableMap::Vec3>(target, ROTATION))
    {
        *rotation = WrappedPose(ReadOr<VariableMap::Vec3>(target, TARGETROTATION, Vec3f()));
    }
}

float Component(const Vec3f& v, int axis)
{
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

float& Component(Vec3f& v, int axis)
{
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

// The pose a fraction of the way along the animation, from the pose it started in.
void PlaceAlongAnimation(const GameObjectPtr& object, const GameObjectPtr& interactor, float time, float fraction)
{
    GameObject& target = *object;
    const Vec3f baseTranslation = ReadOr<VariableMap::Vec3>(target, BASETRANSLATION, Vec3f());
    const Vec3f baseRotation = ReadOr<VariableMap::Vec3>(target, BASEROTATION, Vec3f());
    const bool bend = interactor && NavigationController::GetSettings().adjustAnimTargetDeviation;
    const Vec3f goal = ReadOr<VariableMap::Vec3>(target, TARGETTRANSLATION, Vec3f());
    Vec3f position = baseTranslation;
    Vec3f rotation = baseRotation;
    if (PathInterpolator* path = ObjectPathInterpolator(target))
    {
        path->Evaluate(time);
        Matrix3x3 turn;
        turn.ComposeFromAngles(baseRotation.z, baseRotation.y, baseRotation.x);
        const Vec3f offset = turn * (path->currentPosition - path->startPosition);
        position += offset;
        const NiPoint3& angles = path->currentAngles;
        const bool pivots =
            angles.x != 0.0f || angles.y != 0.0f || path->endAngles.x != 0.0f || path->endAngles.y != 0.0f;
        if (pivots)
        {
            if (Vec3f* pivot = Find<VariableMap::Vec3>(target, PIVOTROTATION))
            {
                *pivot = angles;
            }
        }
        else
        {
            rotation.z += angles.z;
        }
        if (bend)
        {
            // The path is bent to end at the target: each long axis by how far along it is.
            const Vec3f endOffset = turn * (path->endPosition - path->startPosition);
            const Vec3f deviation = goal - (baseTranslation + endOffset);
            for (int axis = 0; axis < 3; ++axis)
            {
                const float end = Component(endOffset, axis);
                if (std::fabs(end) > kBendableOffset)
                {
                    Component(position, axis) +=
                        Component(deviation, axis) * std::clamp(Component(offset, axis) / end, 0.0f, 1.0f);
                }
            }
        }
    }
    else if (bend)
    {
        const Vec3f goalRotation = ReadOr<VariableMap::Vec3>(target, TARGETROTATION, Vec3f());
        position = baseTranslation + (goal - baseTranslation) * fraction;
        rotation.z = baseRotation.z + fraction * WrapSigned(goalRotation.z - baseRotation.z);
    }
    if (Vec3f* stored = Find<VariableMap::Vec3>(target, ROTATION))
    {
        *stored = WrappedPose(rotation);
    }
    NavigationController::SetTranslation(object, position);
}
} // namespace

void NavigationController::PathAnimationStep(const GameObjectPtr& object, std::int32_t& next)
{
    if (!object)
    {
        return;
    }
    GameObject& target = *object;
    const AnimCode animation = ReadOr<VariableMap::AnimCode>(target, ANIMATION, 0);
    next = animation;
    const float time =
        ReadOr<VariableMap::Float>(target, TIMESCALE, 1.0f) * ReadOr<VariableMap::Float>(target, MOVETIME, 0.0f);
    const float length = ReadOr<VariableMap::Float>(target, ANIMTIME, 0.0f);
    GameObjectPtr interactor;
    GetInteractor(interactor, object);
    const AnimCode wanted = ReadOr<VariableMap::AnimCode>(target, TARGETANIM, 0);

    if (time >= length)
    {
        if (Vec3f* pivot = Find<VariableMap::Vec3>(target, PIVOTROTATION))
        {
            *pivot = Vec3f();
        }
        if (interactor)
        {
            ComputeMountPose(object, interactor, wanted);
            PlaceAtTargetPose(object);
        }
        if (wanted != 0 && !IsMoveBlending(target))
        {
            next = wanted;
            if (wanted != animation && AnimCodes::GetWaterVariant(wanted) != animation)
            {
                StartTargetAction(object, next);
                Write<VariableMap::Bool>(target, FORCEANIMUPDATE, true);
                Write<VariableMap::Bool>(target, SETANIMDIRECT, true);
            }
        }
    }

    if (!IsInteractorInPlace(object))
    {
        next = kAnimStand;
        return;
    }
    if (interactor)
    {
        ComputeMountPose(object, interactor, wanted);
        if (!(length > 0.0f))
        {
            PlaceAtTargetPose(object);
            return;
        }
    }
    if (!std::isfinite(time) || !std::isfinite(length))
    {
        return;
    }
    // The carry ends at the target pose: its last tick passes the end time, and without a target
    // animation it is stepped on; as the path's own time stops at its end, so does the straight
    // carry.
    const float fraction = length > 0.0f ? std::clamp(time / length, 0.0f, 1.0f) : 1.0f;
    PlaceAlongAnimation(object, interactor, time, fraction);
}

void NavigationController::MountedStep(const GameObjectPtr& object, std::int32_t& next)
{
    if (!object)
    {
        return;
    }
    GameObject& rider = *object;
    GameObjectPtr interactor;
    GetInteractor(interactor, object);
    if (!interactor)
    {
        next = kAnimStand;
        StoreTargetAnim(object, kAnimStand);
        return;
    }
    GameObject& mount = *interactor;
    const AnimCode wanted = ReadOr<VariableMap::AnimCode>(rider, TARGETANIM, 0);
    if (wanted == kAnimStand)
    {
        ComputeMountPose(object, interactor, kAnimStand);
        if (const AnimCode* dismount = Find<VariableMap::AnimCode>(mount, ANIMDISMOUNT))
        {
            // The dismount animation carries the rider off.
            next = *dismount;
            return;
        }
        next = kAnimStand;
        PlaceAtTargetPose(object);
        return;
    }
    next = wanted;
    ComputeMountPose(object, interactor, wanted);
    PlaceAtTargetPose(object);
    // A rider shares the ride figures of its vehicle, except while the vehicle recharges.
    float* velocity = Find<VariableMap::Float>(rider, MOUNTEDVELOCITY);
    const float* mountVelocity = Find<VariableMap::Float>(mount, MOUNTEDVELOCITY);
    if (!velocity || !mountVelocity || ReadOr<VariableMap::AnimCode>(mount, ANIMATION, 0) == 198)
    {
        return;
    }
    *velocity = *mountVelocity;
    const float acceleration = ReadOr<VariableMap::Float>(mount, MOUNTEDACCELERATION, 0.0f);
    if (float* own = Find<VariableMap::Float>(rider, MOUNTEDACCELERATION))
    {
        *own = acceleration;
    }
    if (float* highest = Find<VariableMap::Float>(rider, MAXMOUNTEDVELOCITY))
    {
        *highest = std::max(*highest, *velocity);
    }
    if (float* highest = Find<VariableMap::Float>(rider, MAXMOUNTEDACCELERATION))
    {
        *highest = std::max(*highest, acceleration);
    }
}

bool NavigationController::StartJump(const GameObjectPtr& object, const GameObjectPtr& target, std::int32_t& animation)
{
    if (!object)
    {
        return false;
    }
    GameObject& jumper = *object;
    if (animation == 404) // jump
    {
        if (CreatePathInterpolator(object, 404))
        {
            StoreTargetAnim(object, kAnimStand);
            InvalidateTargetPosition(jumper);
            Vec3f translation;
            Vec3f rotation;
            GetAnimationMotion(object, 404, translation, rotation);
            std::int16_t interpolation = 0;
            const float blend =
                GetBlendTime(object, 404, ReadOr<VariableMap::AnimCode>(jumper, ANIMATION, 0), interpolation);
            SetMove(object, translation, rotation, blend, interpolation);
            Write<VariableMap::ULong>(jumper, INTERACTORID, 0u);
            return true;
        }
        animation = 146;
    }
    if (animation != 146 || !target)
    {
        return false;
    }
    StoreTargetAnim(object, kAnimStand);
    const float height = GetJumpHeight(object, target);
    if (height > 0.0f)
    {
        Vec3f move;
        Vec3f landing;
        ComputeJumpMove(move, object, target, ReadOr<VariableMap::Vec3>(jumper, ROTATION, Vec3f()).z, height, landing,
                        ReadOr<VariableMap::Vec3>(jumper, TRANSLATION, Vec3f()));
        move.z = std::max(move.z, kLeastJumpLift);
        ApplyAnimationTiming(object, 146, move, Vec3f(), true);
    }
    return true;
}
