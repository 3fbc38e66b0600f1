// What the decision controllers ask the navigation: where the actor faces, whether its move or
// request still runs, which object it acts with, and where it stands to use a door, a passage,
// a stair or an interactor. Nothing here changes a variable, except StartTargetAction.
#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/Network/RecordSystem.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/ai/ObjectMeshPath.h"
#include "base/utils/GeometryHelpers.h"
#include "game/ai/MountedAnimation.h"
#include "game/ai/NavigationController.h"
#include "game/ai/NavigationVariables.h"
#include "game/objects/AppGameObject.h"

#include <cmath>
#include <cstdint>

using namespace navigation;

namespace
{
// Classes that do not count as movement by themselves. IsMoving tests both the current and the
// target animation with this, so a class added here stops counting as movement in both places.
bool IsStandOrStill(std::int32_t animationClass)
{
    return animationClass == kAnimClassOther || animationClass == kAnimClassInWater ||
           animationClass == kAnimClassMounted;
}

// TARGETDIR as the step uses it (wrapped when 2 pi or more); negative: none.
float TargetDirection(GameObject& object)
{
    return TargetHeading(Read<VariableMap::Float>(object, TARGETDIR));
}

// The comparison is exact: a heading that is merely close to the target direction still counts as
// pending. A negative direction means no turn was asked for, so nothing is pending.
bool TurnPending(GameObject& object)
{
    const float direction = TargetDirection(object);
    return direction >= 0.0f && direction != Read<VariableMap::Vec3>(object, ROTATION).z;
}

// A missing DIMENSION reads as zero size, not as an error. The pointer is dereferenced unchecked,
// so callers test for null first.
Vec3f DimensionOf(const GameObjectPtr& object)
{
    return ReadOr<VariableMap::Vec3>(*object, DIMENSION, Vec3f());
}

// Interaction position with the heading turned round when asked.
bool Place(const GameObjectPtr& actor, const GameObjectPtr& target, std::int32_t side, std::int32_t slot,
           std::int32_t mode, bool reversed, PathPosition& position, float& heading)
{
    float computed = 0.0f;
    // An interaction point off the mesh is refused even when it could be computed. On failure the
    // heading keeps its old value, but position may already have been overwritten, so callers must
    // go by the result.
    if (!COLLISIONSYSTEM()->ComputeInteractionPosition(position, computed, actor, target, side, slot, mode) ||
        !IsOnMesh(position))
    {
        return false;
    }
    heading = reversed ? NormalizeHeading(computed + kPi) : computed;
    return true;
}

// The door is as high and as wide as the actor.
bool FitsThrough(const GameObjectPtr& actor, const GameObjectPtr& door)
{
    // Here y is the width and z the height. Equal sizes fit.
    const Vec3f a = DimensionOf(actor);
    const Vec3f b = DimensionOf(door);
    return b.z >= a.z && b.y >= a.y;
}
// The entry (near side) or exit (far side, facing away) of a tunnel, bridge or catwalk piece
// for an actor in front of it or behind it: a piece at least twice as wide as the actor is
// used off its middle, a narrower one in it.
bool PassagePlace(const GameObjectPtr& actor, const GameObjectPtr& piece, bool exit, PathPosition& position,
                  float& heading)
{
    if (!actor || !piece)
    {
        return false;
    }
    const float actorWidth = DimensionOf(actor).y;
    const float width = DimensionOf(piece).y;
    // Written as a negated comparison so that a NaN width is refused as well as a piece narrower
    // than the actor.
    if (!(width >= actorWidth))
    {
        return false;
    }
    const bool inFront = AppGameObject::IsFacing(piece, actor);
    // The near side is the front for an actor in front; the exit lies on the other side.
    const std::int32_t side = inFront != exit ? 0 : 2;
    // For an actor 10 wide, a piece 20 wide gives slot 2 from the front and slot 0 from behind,
    // while a piece 19 wide gives the middle slot 1. The slot does not depend on exit, so entry
    // and exit of one crossing get the same slot number on opposite sides.
    const std::int32_t slot = width >= 2.0f * actorWidth ? (inFront ? 2 : 0) : 1;
    return Place(actor, piece, side, slot, 2, exit, position, heading);
}

} // namespace

// A null object gives 0, which is also a valid heading, so callers that need to tell the two apart
// must test the pointer themselves.
float NavigationController::GetHeading(const GameObjectPtr& object)
{
    return object ? Read<VariableMap::Vec3>(*object, ROTATION).z : 0.0f;
}

float NavigationController::GetMoveTime(const GameObjectPtr& object)
{
    return object ? Read<VariableMap::Float>(*object, MOVETIME) : 0.0f;
}

// Equal times count as finished. IsAnimationRunning compares the animation time with the same move
// time in the same way.
bool NavigationController::IsBlending(const GameObjectPtr& object)
{
    return object && Read<VariableMap::Float>(*object, BLENDTIME) > Read<VariableMap::Float>(*object, MOVETIME);
}

bool NavigationController::IsAnimationRunning(const GameObjectPtr& object)
{
    return object && Read<VariableMap::Float>(*object, ANIMTIME) > Read<VariableMap::Float>(*object, MOVETIME);
}

bool NavigationController::IsMountedAnimation(const GameObjectPtr& object)
{
    return object && AnimCodes::IsMountedClass(Read<VariableMap::AnimCode>(*object, ANIMATION));
}

bool NavigationController::IsPathAnimation(const GameObjectPtr& object)
{
    return object && AnimCodes::IsEnterOrLeaveAnimation(Read<VariableMap::AnimCode>(*object, ANIMATION));
}

// A target off the mesh is never reached, even if the actor's own position is the same off-mesh
// value.
bool NavigationController::IsAtTarget(const GameObjectPtr& object)
{
    if (!object)
    {
        return false;
    }
    const PathPosition target = Read<VariableMap::Position>(*object, TARGETPOS);
    return IsOnMesh(target) && target == Read<VariableMap::Position>(*object, POSITION);
}

// True when a valid target remains elsewhere but neither a path nor an enter or leave animation is
// carrying the actor towards it.
bool NavigationController::IsStalledBeforeTarget(const GameObjectPtr& object)
{
    if (!object || IsPathAnimation(object) || FollowsPath(*object))
    {
        return false;
    }
    const PathPosition target = Read<VariableMap::Position>(*object, TARGETPOS);
    return IsOnMesh(target) && target != Read<VariableMap::Position>(*object, POSITION);
}

bool NavigationController::IsTurningToTarget(const GameObjectPtr& object)
{
    if (!object)
    {
        return false;
    }
    GameObject& actor = *object;
    // Following a path or an enter or leave animation counts as still on the way here, whether or
    // not a turn is pending.
    if (IsPathAnimation(object) || FollowsPath(actor))
    {
        return true;
    }
    const PathPosition target = Read<VariableMap::Position>(actor, TARGETPOS);
    if (IsOnMesh(target))
    {
        // With a target on the mesh, the turn matters only after arrival; before that the answer
        // is false, and IsStalledBeforeTarget covers the actor that stands elsewhere.
        return target == Read<VariableMap::Position>(actor, POSITION) && TurnPending(actor);
    }
    return TurnPending(actor) || IsMoving(object);
}

// Checks in order: nothing carries the actor along a path, the target position is met if there is
// one, movement and turning have ended, and the requested animation is the current one.
bool NavigationController::HasReachedTarget(const GameObjectPtr& object)
{
    if (!object)
    {
        return false;
    }
    GameObject& actor = *object;
    if (IsPathAnimation(object) || FollowsPath(actor))
    {
        return false;
    }
    const AnimCode targetAnimation = Read<VariableMap::AnimCode>(actor, TARGETANIM);
    const AnimCode animation = Read<VariableMap::AnimCode>(actor, ANIMATION);
    const PathPosition target = Read<VariableMap::Position>(actor, TARGETPOS);
    // Without a target on the mesh, the requested animation alone can settle the request, even
    // while it moves the actor. With one, the position must match first and the later checks still
    // apply.
    if (IsOnMesh(target))
    {
        if (target != Read<VariableMap::Position>(actor, POSITION))
        {
            return false;
        }
    }
    else if (targetAnimation == animation && targetAnimation != 358 && targetAnimation != 359 &&
             targetAnimation != 371 && targetAnimation != 372)
    {
        // Stairs and train rides end only when the actor stands turned.
        return true;
    }
    if (IsMoving(object) || TurnPending(actor))
    {
        return false;
    }
    // A target animation of 0 asks for none, so standing still and turned is enough. Otherwise the
    // request is compared with the base of the current animation, not with the raw code.
    return targetAnimation == 0 || targetAnimation == BaseAnimation(animation);
}

bool NavigationController::IsMoving(const GameObjectPtr& object)
{
    if (!object)
    {
        return false;
    }
    GameObject& actor = *object;
    if (!IsStandOrStill(AnimCodes::GetClass(Read<VariableMap::AnimCode>(actor, ANIMATION))))
    {
        return true;
    }
    // A standing animation can still carry translation or rotation from the blend, so the class
    // alone does not prove that the actor is still. A moving target animation also counts, before
    // it has started.
    Vec3f translation;
    Vec3f rotation;
    GetBlendedMove(object, translation, rotation);
    return translation != Vec3f() || rotation != Vec3f() ||
           !IsStandOrStill(AnimCodes::GetClass(Read<VariableMap::AnimCode>(actor, TARGETANIM)));
}

float NavigationController::GetPathLength(const GameObjectPtr& object)
{
    return object ? COLLISIONSYSTEM()->GetPathLength(GetObjectMeshPath(*object)) : 0.0f;
}

void NavigationController::GetInteractor(GameObjectPtr& out, const GameObjectPtr& object)
{
    // Cleared first, so each early return leaves null. For that reason out must not be the same
    // variable as object, which is read only afterwards.
    out = nullptr;
    const std::uint32_t* id = object ? Find<VariableMap::ULong>(*object, INTERACTORID) : nullptr;
    if (!id)
    {
        return;
    }
    // The environment cells' pseudo-objects are the ids -1 to -7, held unsigned.
    const std::int32_t type = CollisionSystemImpl::CellTypeOfEnvironmentId(static_cast<std::int32_t>(*id));
    // An id of 4294967295 becomes -1 after the cast and so names a cell type. The type alone does
    // not say which cell is meant; the stored INTERACTORPOS picks it.
    if (type > 0)
    {
        CollisionSystemImpl* collision = COLLISIONSYSTEM();
        const PathPosition at = Read<VariableMap::Position>(*object, INTERACTORPOS);
        out = collision->GetEnvironmentCellObject(
            type, collision->CellAtPoint(static_cast<float>(at.x), static_cast<float>(at.y)));
        return;
    }
    GAMEOBJECTMANAGER()->GetObject(*id, out);
}

bool NavigationController::IsInteractionSideAllowed(const GameObjectPtr& interactor, AnimCode animation,
                                                    std::int32_t side)
{
    // Indexed by the side number: 0 front, 1 right, 2 back, 3 left. The order must match the sides
    // tested in the switch below.
    static constexpr KeyId kSideFlags[4] = {INTERACTORFRONT, INTERACTORRIGHT, INTERACTORBACK, INTERACTORLEFT};
    if (!interactor || side < 0 || side > 3)
    {
        return false;
    }
    GameObject& target = *interactor;
    // INTERACTORANYDIRECTION replaces only the four side flags. The animation's own limit still
    // applies: animation 411 needs side 3 even on an interactor open from any direction.
    if (!target.TestBool(INTERACTORANYDIRECTION) && !target.TestBool(kSideFlags[side]))
    {
        return false;
    }
    switch (animation)
    {
    case 168: // eatmilk
    case 169: // higheatmilk
        // An interactor without the ANIMAL flag may be used from any side that passed the flags;
        // one with it only from the right or the left.
        return !target.TestBool(ANIMAL) || side == 1 || side == 3;
    case 411: // ride
    case 413: // drive
    case 430: // praise
        return side == 3;
    case 208: // cleanother
    case 355: // parent
    case 412: // stroke
        return side == 1;
    case 210: // play
    case 414: // watch
    case 424: // feedmilk
        return side == 0;
    case 218: // copulate
        return side == 2;
    default:
        return true;
    }
}

// Geometry -----------------------------------------------------------------------------------------

bool NavigationController::ComputeInteractionPlace(const GameObjectPtr& actor, const GameObjectPtr& door, bool outdoor,
                                                   PathPosition& position, float& heading)
{
    if (!actor || !door || !FitsThrough(actor, door))
    {
        return false;
    }
    // Both cases keep the computed heading. FindDoorPosition uses the same two sides with the
    // opposite slots and turns the heading round, so the two methods give different places at one
    // door.
    return outdoor ? Place(actor, door, 0, 2, 0, false, position, heading)
                   : Place(actor, door, 2, 0, 0, false, position, heading);
}

bool NavigationController::FindDoorPosition(const GameObjectPtr& actor, const GameObjectPtr& door, bool inside,
                                            PathPosition& position, float& heading)
{
    if (!actor || !door || !FitsThrough(actor, door))
    {
        return false;
    }
    // Inside takes side 2 and slot 2, outside takes side 0 and slot 0, and in both cases the actor
    // faces opposite to the computed interaction heading.
    return inside ? Place(actor, door, 2, 2, 0, true, position, heading)
                  : Place(actor, door, 0, 0, 0, true, position, heading);
}

bool NavigationController::FindPassageEntry(const GameObjectPtr& actor, PathPosition& position,
                                            const GameObjectPtr& piece, float& heading)
{
    // The entry keeps the computed heading; the exit below uses the opposite side and reverses it,
    // so the actor leaves facing away from the piece.
    return PassagePlace(actor, piece, false, position, heading);
}

bool NavigationController::FindPassageExit(const GameObjectPtr& actor, PathPosition& position,
                                           const GameObjectPtr& piece, float& heading)
{
    return PassagePlace(actor, piece, true, position, heading);
}

bool NavigationController::FindStairExit(const GameObjectPtr& actor, PathPosition& position,
                                         const GameObjectPtr& structure, bool up, float& heading)
{
    if (!actor || !structure)
    {
        return false;
    }
    GameObject& stairs = *structure;
    const Vec3f size = DimensionOf(actor);
    const float width = ReadOr<VariableMap::Float>(stairs, STAIRWIDTH, 0.0f);
    if (!(width >= size.z))
    {
        return false;
    }
    // The middle of the steps, measured from the stair's centre: a radius of 100 and a width of 80
    // give 140.
    float distance = width * 0.5f + ReadOr<VariableMap::Float>(stairs, STAIRRADIUS, 0.0f);
    // On a wide stair the actor keeps to one side.
    if (width >= 4.0f * size.y)
    {
        // Going up takes the outer side and going down the inner one. With the 140 above and an
        // actor 20 wide, 80 >= 4 * 20 holds, so up uses 160 and down 120.
        distance += up ? size.y : -size.y;
    }
    const float angle = ReadOr<VariableMap::Vec3>(stairs, ROTATION, Vec3f()).z +
                        kDegrees * ReadOr<VariableMap::Float>(stairs, up ? STAIRUPANGLE : STAIRDOWNANGLE, 0.0f);
    // The heading is at right angles to the line from the centre, a quarter turn one way for up
    // and the other way for down. It is written before the position is checked, so it means
    // nothing when the method returns false.
    heading = NormalizeHeading(up ? angle - kPi * 0.5f : angle + kPi * 0.5f);
    const Vec3f at = ReadOr<VariableMap::Vec3>(stairs, TRANSLATION, Vec3f());
    const float x = std::floor(at.x + distance * std::cos(angle));
    // The sine is subtracted because y runs against the sense in which the angle grows; adding it
    // would mirror the exit across the centre.
    const float y = std::floor(at.y - distance * std::sin(angle));
    // Converting a float outside the 32-bit range to an integer is undefined, so such values are
    // refused before the casts. NaN needs its own test because it would pass the size comparisons.
    if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > 1.0e9f || std::fabs(y) > 1.0e9f)
    {
        return false;
    }
    position = COLLISIONSYSTEM()->MeshPositionAt(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
    return IsOnMesh(position);
}

bool NavigationController::ComputeInteractorCell(PathPosition& position, float& heading, const GameObjectPtr& actor,
                                                 const GameObjectPtr& interactor, AnimCode animation)
{
    if (!actor || !interactor)
    {
        return false;
    }
    GameObject& target = *interactor;
    GameObject& user = *actor;
    Vec3f offset;
    // The interactor must define an offset for this animation, or there is no place to stand. The
    // actor's own offset and both headings further down are optional.
    if (!FindVec3(target, AnimCodes::GetParameterKey(AnimParameterKey::InteractorOffset, animation), offset))
    {
        return false;
    }
    Vec3f own;
    if (FindVec3(user, AnimCodes::GetParameterKey(AnimParameterKey::Offset, animation), own))
    {
        // Added before the rotation, so the actor's offset is also measured in the interactor's
        // frame and turns with it.
        offset += own;
    }
    float angle = ReadOr<VariableMap::Vec3>(target, ROTATION, Vec3f()).z;
    // Uses the interactor's plain heading. The heading parameters are added only afterwards, so
    // they turn the actor on its spot without moving the spot.
    RotateOffsetAroundZ(offset, Vec3f(), angle, offset);
    Vec3f turn;
    if (FindVec3(target, AnimCodes::GetParameterKey(AnimParameterKey::InteractorHeading, animation), turn))
    {
        angle = NormalizeHeading(angle + kDegrees * turn.z);
    }
    if (FindVec3(user, AnimCodes::GetParameterKey(AnimParameterKey::Heading, animation), turn))
    {
        angle = NormalizeHeading(angle + kDegrees * turn.z);
    }
    heading = angle;
    const PathPosition base = ReadOr<VariableMap::Position>(target, POSITION, PathPosition{});
    // Floor keeps rounding in one direction on both sides of zero: -0.5 becomes -1, where a bare
    // cast would give 0.
    const float x = std::floor(static_cast<float>(base.x) + offset.x);
    const float y = std::floor(static_cast<float>(base.y) + offset.y);
    if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > 1.0e9f || std::fabs(y) > 1.0e9f)
    {
        return false;
    }
    position = COLLISIONSYSTEM()->MeshPositionAt(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
    return IsOnMesh(position);
}

// Step helpers ---------------------------------------------------------------------------------------

float NavigationController::GetTurnToPath(const GameObjectPtr& object)
{
    if (!object)
    {
        return 0.0f;
    }
    // Headings on either side of zero differ by almost a full turn when simply subtracted: 0.2 -
    // 6.0 is -5.8, though the directions lie less than half a radian apart. Hence the wrap.
    return WrapSigned(COLLISIONSYSTEM()->GetHeadingToNextPathPoint(object) - GetHeading(object));
}

float NavigationController::GetTurnToTargetDir(const GameObjectPtr& object)
{
    if (!object)
    {
        return 0.0f;
    }
    const float direction = TargetDirection(*object);
    // Zero means either that no direction is set or that the actor already faces it.
    return direction < 0.0f ? 0.0f : WrapSigned(direction - GetHeading(object));
}

float NavigationController::GetTurnToInteractorDir(const GameObjectPtr& object, const GameObjectPtr& interactor)
{
    if (!object || !interactor)
    {
        return 0.0f;
    }
    const float stored = Read<VariableMap::Float>(*object, INTERACTORDIR);
    // Measured against the interactor's heading, not the actor's: it tells how far the interactor
    // has turned from the stored direction. A negative stored value means none, which
    // IsInteractorInPlace then sees as no turn.
    return stored < 0.0f ? 0.0f : WrapSigned(stored - GetHeading(interactor));
}

bool NavigationController::CanEnterAnimationDirectly(AnimCode current, AnimCode target)
{
    if (target == 0)
    {
        return false;
    }
    // These codes allow a direct change to any target but 0, whatever class they belong to.
    switch (current)
    {
    case 110:
    case 111:
    case 112:
    case 130:
    case 131:
    case 132:
    case 148:
        return true;
    default:
        break;
    }
    if (AnimCodes::GetClass(current) != kAnimClassOther)
    {
        return true;
    }
    // Reached only from the remaining codes of class kAnimClassOther. From there a ground
    // animation or one of the four listed codes cannot be entered directly.
    return AnimCodes::GetClass(target) != kAnimClassGround && target != 111 && target != 112 && target != 131 &&
           target != 132;
}

bool NavigationController::IsInteractorInPlace(const GameObjectPtr& object)
{
    if (!object)
    {
        return false;
    }
    GameObject& actor = *object;
    GameObjectPtr interactor;
    GetInteractor(interactor, object);
    if (!interactor)
    {
        // With no object found, only an id of 0 is in order, since then none was asked for. Any
        // other id names an interactor that can no longer be found.
        return Read<VariableMap::ULong>(actor, INTERACTORID) == 0;
    }
    const std::int64_t difference = Read<VariableMap::Long>(actor, INTERACTORDIFF);
    // A negative INTERACTORDIFF switches the check off: the interactor may be anywhere and face
    // any way.
    if (difference < 0)
    {
        return true;
    }
    const PathPosition now = Read<VariableMap::Position>(*interactor, POSITION);
    const PathPosition then = Read<VariableMap::Position>(actor, INTERACTORPOS);
    const float turn = std::fabs(GetTurnToInteractorDir(object, interactor));
    if (now == then && turn < 0.001f)
    {
        return true;
    }
    const std::int64_t dx = static_cast<std::int64_t>(now.x) - then.x;
    const std::int64_t dy = static_cast<std::int64_t>(now.y) - then.y;
    // In doubles: far-apart coordinates would overflow the sum of squares.
    const double moved = static_cast<double>(dx) * dx + static_cast<double>(dy) * dy;
    // INTERACTORDIFF is the allowed distance, compared squared to avoid a root. With 5 allowed, a
    // shift of 3 and 4 gives 25 >= 25 and passes, provided the interactor turned by no more than a
    // quarter turn. A value of 0 allows only the exact match tested above.
    return difference != 0 && static_cast<double>(difference) * difference >= moved && turn <= kPi * 0.5f;
}

// The animation goes in as the one about to start and comes out as the one to play, after the
// water variant, the start notification and a running replay have had their say.
void NavigationController::StartTargetAction(const GameObjectPtr& object, std::int32_t& animation)
{
    if (!object)
    {
        return;
    }
    GameObject& actor = *object;
    // Done first, so that the mounted test and the notification see the water variant.
    if (COLLISIONSYSTEM()->IsInWater(object))
    {
        animation = AnimCodes::GetWaterVariant(animation);
    }
    GameObjectPtr interactor;
    GetInteractor(interactor, object);
    if (interactor && AnimCodes::IsMountedClass(animation))
    {
        if (const AnimCode mounted = MountedAnimationOf(*interactor); mounted != 0)
        {
            // Changes only the stored target animation; the code being started stays as it is. A
            // mounted code of 0 leaves the stored target alone.
            StoreTargetAnim(object, mounted);
        }
    }
    // Taken after the water change, so the comparison below finds only what the notification
    // altered.
    const std::int32_t chosen = animation;
    NotifyStartAction(object, interactor, animation);
    RecordSystem* recorder = RECORDSYSTEM();
    AnimCode* recorded = Find<VariableMap::AnimCode>(actor, ONACTIONANIM);
    if (!recorded)
    {
        return;
    }
    if (recorder->IsReplayActive())
    {
        // The recorded code overrides the notification's result and is cleared so that it serves
        // one action only. A 0 means nothing was recorded, and the animation stands.
        if (*recorded != 0)
        {
            animation = *recorded;
            *recorded = 0;
        }
        return;
    }
    *recorded = 0;
    // Outside a replay the old value is cleared first, so a code left from an earlier action
    // cannot be taken for this one. Only an altered code is stored.
    if (recorder->IsRecording() && animation != chosen)
    {
        *recorded = animation;
        // The value was written straight through the pointer, so the change is marked here, before
        // the variables are synchronised.
        actor.SetAnimCodeChanged(ONACTIONANIM);
        SyncNavigationVariables(object);
    }
}
