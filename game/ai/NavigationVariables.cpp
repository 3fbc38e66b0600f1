/*
 * Reads and writes an object's navigation variables and raises their changed flags, by which
 * SyncNavigationVariables later picks what to send. A path has no variable flag of its own here,
 * so taking or dropping one sets navigationChanged instead. ShapeOf decides the collision shape of
 * a request, and SmoothPath needs that same shape to curve the object's path. Nothing is stored in
 * these functions: the state lives in the object, the collision system and the navigation
 * settings.
 */
#include "game/ai/NavigationVariables.h"

#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/Network/RecordSystem.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/ai/ObjectMeshPath.h"
#include "engine/main/math/ScalarFunctions.h"
#include "game/ai/NavigationController.h"
#include "platform/pathfinding/PathInterfaces.h"

#include <algorithm>
#include <cmath>

namespace navigation
{
bool SameFloat(float a, float b)
{
    // Plain equality also makes 0.0 and -0.0 the same, so a change of sign on zero is neither
    // written nor flagged.
    return a == b || (std::isnan(a) && std::isnan(b));
}

// Floats need this in place of Write, whose == would find a stored NaN different from itself and
// flag it again on each write.
bool WriteFloat(GameObject& object, KeyId key, float value)
{
    float* slot = Find<VariableMap::Float>(object, key);
    if (!slot)
    {
        object.FloatAt(key);
        return false;
    }
    if (SameFloat(*slot, value))
    {
        return false;
    }
    *slot = value;
    object.SetFloatChanged(key);
    return true;
}

void FlagPlace(GameObject& object)
{
    FlagIfPresent<VariableMap::Vec3>(object, TRANSLATION);
    FlagIfPresent<VariableMap::Position>(object, POSITION);
    FlagIfPresent<VariableMap::Float>(object, FINEPOSX);
    FlagIfPresent<VariableMap::Float>(object, FINEPOSY);
}

bool IsActor(const GameObject& object)
{
    return object.TestBool(ACTOR);
}

bool IsMoveBlending(GameObject& object)
{
    return ReadOr<VariableMap::Float>(object, BLENDTIME, 0.0f) > ReadOr<VariableMap::Float>(object, MOVETIME, 0.0f);
}

bool IsReplayActive()
{
    return RECORDSYSTEM()->IsReplayActive();
}

float NormalizeHeading(float angle)
{
    if (!std::isfinite(angle))
    {
        return -1.0f;
    }
    return NormalizeAngle(angle);
}

float TargetHeading(float direction)
{
    if (!std::isfinite(direction))
    {
        return -1.0f;
    }
    // Wrapping only from 2 pi upwards keeps -1 as the mark for no heading; normalized, it would
    // turn into the real heading 5.283. A direction of 7.0 becomes about 0.717.
    return direction >= kTwoPi ? NormalizeAngle(direction) : direction;
}

float WrapSigned(float angle)
{
    if (!std::isfinite(angle))
    {
        return 0.0f;
    }
    NormalizeAngle(angle);
    // The upper half of the circle becomes negative: 4.712 (270 degrees) gives -1.571, while
    // exactly pi stays positive.
    return angle > kPi ? angle - kTwoPi : angle;
}

bool IsFiniteVector(const Vec3f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool IsOnMesh(const PathPosition& position)
{
    return position.cell != -1 && COLLISIONSYSTEM()->IsPositionOnMesh(position);
}

RequestShape ShapeOf(GameObject& object, bool ignoreIndoor, bool ignoreWayMode)
{
    RequestShape shape;
    if (!ignoreIndoor && object.TestBool(INDOOR))
    {
        // The empty name and both flags false are the struct's defaults, so an indoor request
        // ignores water and way mode as well.
        return shape;
    }
    const std::string type = ReadOr<VariableMap::String>(object, COLLISIONTYPE, std::string());
    if (!ignoreWayMode && object.TestBool(WAYMODE))
    {
        shape.name = "wvisitor";
    }
    else if (object.TestBool(WATERMODE))
    {
        shape.name = "wanimal";
    }
    else
    {
        shape.name = type;
    }
    // Judged by COLLISIONTYPE and not by the name chosen above: a visitor in water mode asks with
    // "wanimal" but still takes the visitor setting.
    shape.contextFlag = type == "visitor" ? NavigationController::GetSettings().visitorCollision : true;
    shape.strict = true;
    return shape;
}

bool FollowsPath(const GameObject& object)
{
    const iMeshPath* path = GetObjectMeshPath(object);
    // A path of a single point leaves nowhere to go, so it counts as none.
    return path && path->size() > 1;
}

void DropPath(const GameObjectPtr& object)
{
    COLLISIONSYSTEM()->ReleasePath(object);
    object->navigationChanged = 1;
}

void DropFollowedPath(const GameObjectPtr& object)
{
    if (FollowsPath(*object))
    {
        DropPath(object);
    }
}

void TakePath(const GameObjectPtr& object, iMeshPath* path)
{
    SetObjectMeshPath(*object, path);
    object->navigationChanged = 1;
}

void InvalidateTargetPosition(GameObject& object)
{
    PathPosition* target = Find<VariableMap::Position>(object, TARGETPOS);
    // A target that is already off the mesh is left alone, so repeated calls do not flag it again.
    // Only the cell changes; the rest of the position stays.
    if (target && IsOnMesh(*target))
    {
        target->cell = -1;
        object.SetPositionChanged(TARGETPOS);
    }
}

void WriteInteractor(GameObject& object, const GameObjectPtr& interactor, std::int32_t difference,
                     const std::string* nodeName)
{
    if (!interactor)
    {
        // An id of 0 stands for no interactor. The other interactor variables keep their old
        // values, so read them only while the id is set.
        Write<VariableMap::ULong>(object, INTERACTORID, 0u);
        return;
    }
    GameObject& other = *interactor;
    Write<VariableMap::ULong>(object, INTERACTORID, other.GetId());
    Write<VariableMap::Position>(object, INTERACTORPOS, Read<VariableMap::Position>(other, POSITION));
    WriteFloat(object, INTERACTORDIR, Read<VariableMap::Vec3>(other, ROTATION).z);
    Write<VariableMap::Long>(object, INTERACTORDIFF, difference);
    Write<VariableMap::String>(object, INTERACTORNODENAME, nodeName ? *nodeName : std::string());
}

void WriteTargetAnimation(const GameObjectPtr& object, AnimCode animation)
{
    GameObject& target = *object;
    const AnimCode* current = Find<VariableMap::AnimCode>(target, TARGETANIM);
    if (current && *current == animation)
    {
        return;
    }
    // The lookup was made before storing, so the flag below goes up only for an object that
    // already had TARGETANIM. After this call the pointer is only tested, not read.
    NavigationController::StoreTargetAnim(object, animation);
    if (current)
    {
        target.SetAnimCodeChanged(TARGETANIM);
    }
}

void SmoothPath(const GameObjectPtr& object, const RequestShape& shape)
{
    const std::uint16_t mode = ReadOr<VariableMap::UShort>(*object, SMOOTHMODE, 0);
    if (mode == 0)
    {
        return;
    }
    const NavigationController::SettingValues& settings = NavigationController::GetSettings();
    // Mode 1 curves the path with both switches off, 2 or more turns both on.
    COLLISIONSYSTEM()->MakeCurvedPath(shape.name, object, mode > 1, mode > 1, shape.contextFlag,
                                      settings.curveSectionLength, settings.curveTurnRatio, settings.curveTurnRatio);
}

AnimCode BaseAnimation(AnimCode animation)
{
    return AnimCodes::GetBaseAction(animation);
}

GroundUnder MeasureGround(const GameObjectPtr& object)
{
    GroundUnder under;
    CollisionSystemImpl* collision = COLLISIONSYSTEM();
    under.floor = collision->GetStandHeight(object, under.pitch, under.roll);
    // The tilt is the swim query's: on land it is the stand query's own.
    under.swim = collision->GetSwimHeight(object, under.pitch, under.roll);
    // MINHEIGHT lifts the floor but not the swim height: a floor of 1.2 with a minimum of 1.5
    // gives 1.5.
    if (const float* minimum = Find<VariableMap::Float>(*object, MINHEIGHT))
    {
        under.floor = std::max(under.floor, *minimum);
    }
    return under;
}

// Leaves out untouched when the variable is missing, so a default the caller put there survives.
bool FindVec3(GameObject& object, KeyId key, Vec3f& out)
{
    const Vec3f* value = Find<VariableMap::Vec3>(object, key);
    if (value)
    {
        out = *value;
    }
    return value != nullptr;
}

bool FindFloat(GameObject& object, KeyId key, float& out)
{
    const float* value = Find<VariableMap::Float>(object, key);
    if (value)
    {
        out = *value;
    }
    return value != nullptr;
}
} // namespace navigation
