#pragma once
// What the navigation's files share: reading and writing the navigation variables (a write
// changes only a different value and flags it), the guards, headings, the collision shape of a
// request, and the path pieces every request uses. Not for other controllers: they go through
// NavigationController.
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/VariableTypes.h"

#include <cstdint>
#include <numbers>
#include <string>

class PathInterpolator;
class iMeshPath;

namespace navigation
{
inline constexpr float kPi = std::numbers::pi_v<float>;
inline constexpr float kTwoPi = 2.0f * kPi;
inline constexpr float kDegrees = kPi / 180.0f;

// The value through the typed accessor: a missing variable writes the accessor's log line and
// reads as the type's default.
template <VariableMap M> VariableValue<M> Read(GameObject& object, KeyId key)
{
    return *object.VariableAt<M>(key);
}

// The object's variable, or null without a log line. One search of the object's table: the step
// reads dozens of variables of thousands of objects per tick.
template <VariableMap M> VariableValue<M>* Find(GameObject& object, KeyId key)
{
    return FindValue<M>(object, key);
}

// The value when the object has the variable, else the fallback, without a log line.
template <VariableMap M> VariableValue<M> ReadOr(GameObject& object, KeyId key, const VariableValue<M>& fallback)
{
    const VariableValue<M>* value = Find<M>(object, key);
    return value ? *value : fallback;
}

// Writes a different value and sets its changed flag; true when it wrote. A missing variable is
// logged by the accessor and left missing.
template <VariableMap M> bool Write(GameObject& object, KeyId key, const VariableValue<M>& value)
{
    VariableValue<M>* slot = Find<M>(object, key);
    if (!slot)
    {
        object.VariableAt<M>(key);
        return false;
    }
    if (*slot == value)
    {
        return false;
    }
    *slot = value;
    object.SetChanged<M>(key);
    return true;
}

// Raises the variable's changed flag when the object has it, without a log line.
template <VariableMap M> void FlagIfPresent(GameObject& object, KeyId key)
{
    if (object.HasVariable<M>(key))
    {
        object.SetChanged<M>(key);
    }
}
// The same for the variables of the object's place: TRANSLATION, POSITION, FINEPOSX, FINEPOSY.
void FlagPlace(GameObject& object);

// Floats compare by bits' meaning, except that NaN equals NaN (a damaged value written twice
// stays written once).
bool SameFloat(float a, float b);
bool WriteFloat(GameObject& object, KeyId key, float value);

bool IsActor(const GameObject& object);
// The move blends from the previous one: BLENDTIME above MOVETIME (either missing reads 0).
bool IsMoveBlending(GameObject& object);
bool IsReplayActive();

// A heading wrapped into [0, 2 pi); not finite gives -1 (none).
float NormalizeHeading(float angle);
// A target heading as stored: one not finite is none (-1), a negative one stays as it is, one of
// 2 pi or more is wrapped.
float TargetHeading(float direction);
// Wraps into (-pi, pi]; not finite gives 0.
float WrapSigned(float angle);

bool IsFiniteVector(const Vec3f& v);

// Cell set and accepted by the mesh.
bool IsOnMesh(const PathPosition& position);

// The shape name and context flag of a path request and the strict flag of its animation test.
struct RequestShape
{
    std::string name;
    bool contextFlag = false;
    bool strict = false;
};
// INDOOR: no shape; WAYMODE "wvisitor" (unless ignored), WATERMODE "wanimal", else
// COLLISIONTYPE; the context flag is the visitorcollision setting for visitors.
RequestShape ShapeOf(GameObject& object, bool ignoreIndoor, bool ignoreWayMode);

// The object follows a path: it has one of more than one point.
bool FollowsPath(const GameObject& object);
// The path goes and the new-path flag is raised.
void DropPath(const GameObjectPtr& object);
// DropPath when the object follows a path.
void DropFollowedPath(const GameObjectPtr& object);
// The path becomes the object's and the new-path flag is raised.
void TakePath(const GameObjectPtr& object, iMeshPath* path);
// TARGETPOS on the mesh gets cell -1, flagged.
void InvalidateTargetPosition(GameObject& object);
// The interactor variables of a request; without interactor only INTERACTORID := 0. nodeName
// null clears INTERACTORNODENAME, otherwise it is written.
void WriteInteractor(GameObject& object, const GameObjectPtr& interactor, std::int32_t difference,
                     const std::string* nodeName);
void WriteTargetAnimation(const GameObjectPtr& object, AnimCode animation);
// The curved form of a new path when SMOOTHMODE asks for it.
void SmoothPath(const GameObjectPtr& object, const RequestShape& shape);

// The base animation of an animation (its own code outside the table).
AnimCode BaseAnimation(AnimCode animation);
// A vec3 per-animation variable of the object, by key (0: none).
// What lies under an object: the floor (the stand height raised to MINHEIGHT), the height it
// swims at (the floor's stand height for objects without SWIMDEPTH) and the tilt of the place it
// swims or stands on. The ground pass and the placing after a ground change both measure here.
struct GroundUnder
{
    float floor = 0.0f;
    float swim = 0.0f;
    float pitch = 0.0f;
    float roll = 0.0f;
};
GroundUnder MeasureGround(const GameObjectPtr& object);

bool FindVec3(GameObject& object, KeyId key, Vec3f& out);
bool FindFloat(GameObject& object, KeyId key, float& out);
// The object's own copy of its path animation's path (held counted by the object); null when
// it has none.
PathInterpolator* ObjectPathInterpolator(const GameObject& object);
void SetObjectPathInterpolator(GameObject& object, PathInterpolator* interpolator);
} // namespace navigation
