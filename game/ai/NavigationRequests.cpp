// The navigation requests of the decision controllers: path requests (go to a position, flee
// from a point, plan again to the target), in-place requests (turn, curve, play, relative move)
// and the reset. Each writes only what changed and ends by synchronising; a refused request
// changes nothing and destroys the paths it planned.
#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/ai/ObjectMeshPath.h"
#include "base/utils/LogFormat.h"
#include "game/ai/NavigationController.h"
#include "game/ai/NavigationVariables.h"
#include "platform/pathfinding/PathInterfaces.h"

#include <cmath>
#include <cstdint>

using namespace navigation;

namespace
{
// The common gate of the requests for actors: a null object, an object that is not an actor or a
// running replay stops them before any variable is written. PlayAnimation and PlayAnimationNow
// test object and replay themselves, because they also serve objects that are not actors.
bool MayRequest(const GameObjectPtr& object)
{
    return object && IsActor(*object) && !IsReplayActive();
}

// object and handle are the same object in both calls, once as a reference for the variables and
// once as the handle that WriteTargetAnimation takes. Both callers pass a radius of 0, which
// clears a curve left by WalkCurve; MoveOnSpot would otherwise go on bending the move.
void WriteTarget(GameObject& object, const PathPosition& position, float direction, const GameObjectPtr& handle,
                 AnimCode animation, float radius)
{
    Write<VariableMap::Position>(object, TARGETPOS, position);
    WriteFloat(object, TARGETDIR, direction);
    WriteTargetAnimation(handle, animation);
    WriteFloat(object, CURVERADIUS, radius);
}

// The shared body of GoTo and GoToPosition: the path part and the target. ownEndRefuses: a path
// that ends short is refused when it ends where the object stands.
bool GoToWith(const GameObjectPtr& object, const PathPosition& position, float direction, AnimCode animation,
              const GameObjectPtr& interactor, std::int32_t difference, bool exact, bool ownEndRefuses)
{
    if (!MayRequest(object))
    {
        return false;
    }
    GameObject& target = *object;
    const float heading = TargetHeading(direction);
    const RequestShape shape = ShapeOf(target, false, false);
    // Asked before a path is planned or the old one is dropped, so a refusal here leaves the
    // running request as it was.
    if (!NavigationController::CanPlayAnimationAt(object, position, interactor, animation, shape.strict, heading))
    {
        return false;
    }
    const PathPosition here = Read<VariableMap::Position>(target, POSITION);
    bool newPath = false;
    // Already on the target: there is nothing to plan, but the old path must go or the step would
    // walk it. Heading, animation and interactor are still written below, so the step goes
    // straight on to turning and arriving.
    if (position == here)
    {
        DropFollowedPath(object);
    }
    else
    {
        CollisionSystemImpl* collision = COLLISIONSYSTEM();
        iMeshPath* path = collision->FindPath(shape.name, position, object, shape.contextFlag);
        PathPosition end;
        bool found = false;
        collision->GetPathEnd(path, end, found);
        // Example: a path that ends halfway is refused with exact set and accepted without it. If
        // it ends on the object's own position, GoTo refuses it even without exact, while
        // GoToPosition accepts it.
        const bool shortOfTarget = found && end != position;
        if (!found || (shortOfTarget && (exact || (ownEndRefuses && end == here))))
        {
            // The search can fail with no path object at all, so only an existing one is released.
            if (path)
            {
                path->release();
            }
            return false;
        }
        // From here on the path belongs to the object and must not be released in this function.
        TakePath(object, path);
        newPath = true;
    }
    // The requested position is stored, not the end of the path. After a short path TARGETPOS
    // therefore still differs from POSITION, which lets FollowPath see that the target was missed
    // and RepathToTarget plan again.
    WriteTarget(target, position, heading, object, animation, 0.0f);
    WriteInteractor(target, interactor, difference, nullptr);
    if (newPath)
    {
        SmoothPath(object, shape);
    }
    NavigationController::SyncNavigationVariables(object);
    return true;
}

// The common start of the in-place requests: the path being followed goes, the target cell
// becomes invalid.
void StopOnTheSpot(const GameObjectPtr& object)
{
    DropFollowedPath(object);
    InvalidateTargetPosition(*object);
}

// Gives the actor an explicit move and turn for an animation. With no target cell and a heading of
// -1 the step finds neither a path nor a direction and ends in MoveOnSpot, which applies the move.
void TargetMove(const GameObjectPtr& object, const Vec3f& translation, const Vec3f& rotation, AnimCode animation,
                bool blended)
{
    if (!MayRequest(object))
    {
        return;
    }
    // Tested before the path is dropped, so a refused move leaves path and target untouched.
    if (!IsFiniteVector(translation) || !IsFiniteVector(rotation))
    {
        LogConsoleFormat(LOGSOURCE(), L"NavigationController: object # refused a move that is not a number",
                         object->GetId());
        return;
    }
    GameObject& target = *object;
    DropFollowedPath(object);
    WriteFloat(target, CURVERADIUS, 0.0f);
    InvalidateTargetPosition(target);
    WriteFloat(target, TARGETDIR, -1.0f);
    // Compared before the writes below, which would make the values equal. Asking twice for the
    // same unblended move applies the timing once; a blended request applies it again as long as
    // BLENDTIME is above 0, even if nothing else differs.
    const bool changed = Read<VariableMap::Vec3>(target, TARGETMOVETRANSLATION) != translation ||
                         Read<VariableMap::Vec3>(target, TARGETMOVEROTATION) != rotation ||
                         Read<VariableMap::AnimCode>(target, TARGETANIM) != animation ||
                         (blended && ReadOr<VariableMap::Float>(target, BLENDTIME, 0.0f) > 0.0f);
    if (changed)
    {
        WriteTargetAnimation(object, animation);
        Write<VariableMap::Vec3>(target, TARGETMOVETRANSLATION, translation);
        Write<VariableMap::Vec3>(target, TARGETMOVEROTATION, rotation);
        NavigationController::ApplyAnimationTiming(object, animation, translation, rotation, !blended);
    }
    // Needed without a change of move too, since the path, the target cell and the curve were
    // cleared above.
    NavigationController::SyncNavigationVariables(object);
}
} // namespace

// Refuses a path that would end where the object already stands, even when exact is not set.
bool NavigationController::GoTo(const GameObjectPtr& object, const PathPosition& position, float direction,
                                AnimCode animation, const GameObjectPtr& interactor, std::int32_t difference,
                                bool exact)
{
    return GoToWith(object, position, direction, animation, interactor, difference, exact, true);
}

// Goes without an interactor and also accepts a path that leads nowhere: the target is stored and
// the object stays where it is until another request.
bool NavigationController::GoToPosition(const GameObjectPtr& object, const PathPosition& position, float direction,
                                        AnimCode animation, bool exact)
{
    return GoToWith(object, position, direction, animation, nullptr, 0, exact, false);
}

// Flees from the position, but only when the object is nearer to it than the radius. Otherwise it
// returns false and the current request goes on. Only x and y count for the distance, so a
// difference in cell or height does not matter.
bool NavigationController::GoToIfNear(float radius, const GameObjectPtr& object, const PathPosition& position,
                                      AnimCode animation)
{
    if (!MayRequest(object) || !std::isfinite(radius))
    {
        return false;
    }
    GameObject& target = *object;
    const PathPosition here = Read<VariableMap::Position>(target, POSITION);
    // Widened before subtracting, so that coordinates of opposite sign cannot overflow the
    // difference.
    const std::int64_t dx = static_cast<std::int64_t>(position.x) - here.x;
    const std::int64_t dy = static_cast<std::int64_t>(position.y) - here.y;
    // Squares in 64 bits; the radius's square is cut to a whole number as the mesh counts.
    const double squared = static_cast<double>(radius) * radius;
    // Example: a radius of 2.5 gives 6.25, cut to 6. An offset of (2, 1) has the square 5 and
    // flees, (2, 2) has 8 and does not. The limit of 9.0e18 keeps the cast inside the range of 64
    // bits, outside of which its result is undefined.
    const std::int64_t reach = squared >= 9.0e18 ? INT64_MAX : static_cast<std::int64_t>(squared);
    if (!(dx * dx + dy * dy < reach))
    {
        return false;
    }
    const RequestShape shape = ShapeOf(target, true, true);
    CollisionSystemImpl* collision = COLLISIONSYSTEM();
    iMeshPath* path = collision->FindPathAway(shape.name, object, position, radius, shape.contextFlag);
    if (!path)
    {
        return false;
    }
    // An empty path has no last point; the object's own position then serves as the end.
    PathPosition end = here;
    if (path->size() > 0)
    {
        end = path->pointAt(path->size() - 1);
    }
    PathPosition free = end;
    // The search starts at the end of the path and moves free to a position near it. The first
    // path is released only once a second one to that position exists, so path and end match at
    // all times and one path remains to be taken.
    if (collision->FindFreePositionNear(shape.name, object, free, radius, true) && free != end)
    {
        if (iMeshPath* closer = collision->FindPath(shape.name, free, object, shape.contextFlag))
        {
            path->release();
            path = closer;
            end = free;
        }
    }
    TakePath(object, path);
    // Unlike GoToWith this stores the end of the path as the target, since the given position is
    // the one to get away from. The flight has no heading at its end, and the interactor is
    // cleared next.
    WriteTarget(target, end, -1.0f, object, animation, 0.0f);
    Write<VariableMap::ULong>(target, INTERACTORID, 0u);
    SmoothPath(object, shape);
    SyncNavigationVariables(object);
    return true;
}

// Plans the stored target again, for an object that stopped before it. True also means that there
// was nothing to do: no valid target, already there, or a path still being followed. On false the
// target variables stay, so the call can be repeated later.
bool NavigationController::RepathToTarget(const GameObjectPtr& object)
{
    if (!MayRequest(object))
    {
        return false;
    }
    GameObject& target = *object;
    const PathPosition goal = Read<VariableMap::Position>(target, TARGETPOS);
    if (!IsOnMesh(goal) || goal == Read<VariableMap::Position>(target, POSITION) || FollowsPath(target))
    {
        return true;
    }
    const RequestShape shape = ShapeOf(target, false, false);
    // The interactor and the animation come from the object's variables, so the check runs against
    // the stored request as it stands now.
    GameObjectPtr interactor;
    GetInteractor(interactor, object);
    if (!CanPlayAnimationAt(object, goal, interactor, Read<VariableMap::AnimCode>(target, TARGETANIM), shape.strict,
                            TargetHeading(Read<VariableMap::Float>(target, TARGETDIR))))
    {
        return false;
    }
    CollisionSystemImpl* collision = COLLISIONSYSTEM();
    // Only a path to the goal itself is taken: the library stops once it knows the goal is out of
    // reach instead of working out how near it could get.
    iMeshPath* path = collision->FindPathEndingAt(shape.name, goal, object, shape.contextFlag);
    PathPosition end;
    bool found = false;
    collision->GetPathEnd(path, end, found);
    // Stricter than GoToWith: a path that ends anywhere but on the goal is released and refused.
    if (!found || end != goal)
    {
        if (path)
        {
            path->release();
        }
        return false;
    }
    TakePath(object, path);
    // Cleared only after the new path is taken, and only where the object has these variables; a
    // missing one is not created.
    for (KeyId key : {FINEPOSX, FINEPOSY})
    {
        if (float* fine = Find<VariableMap::Float>(target, key))
        {
            *fine = 0.0f;
        }
    }
    SmoothPath(object, shape);
    SyncNavigationVariables(object);
    return true;
}

// Turns where the object stands. Because the target cell is invalid, the step takes
// TurnToTargetDir instead of FollowPath, and the target animation follows once the heading is
// reached.
bool NavigationController::TurnTo(const GameObjectPtr& object, float direction, const GameObjectPtr& interactor,
                                  std::int32_t difference, AnimCode animation)
{
    if (!MayRequest(object))
    {
        return false;
    }
    GameObject& target = *object;
    StopOnTheSpot(object);
    WriteFloat(target, TARGETDIR, TargetHeading(direction));
    WriteTargetAnimation(object, animation);
    WriteFloat(target, CURVERADIUS, 0.0f);
    WriteInteractor(target, interactor, difference, nullptr);
    SyncNavigationVariables(object);
    return true;
}

bool NavigationController::WalkCurve(const GameObjectPtr& object, float radius, const GameObjectPtr& interactor,
                                     std::int32_t difference, AnimCode animation)
{
    // A circle of radius 0 has no curve to walk, so this becomes a request in place without a
    // heading. It comes before the actor test because TurnTo makes that test itself.
    if (radius == 0.0f)
    {
        return TurnTo(object, -1.0f, interactor, difference, animation);
    }
    if (!MayRequest(object))
    {
        return false;
    }
    // Tested before StopOnTheSpot, so a refused radius does not stop the object. The sign is kept,
    // as MoveOnSpot takes the side of the curve from it.
    if (!std::isfinite(radius))
    {
        LogConsoleFormat(LOGSOURCE(),
                         L"NavigationController::WalkCurve: object # refused a radius that is not a number",
                         object->GetId());
        return false;
    }
    GameObject& target = *object;
    StopOnTheSpot(object);
    WriteFloat(target, TARGETDIR, -1.0f);
    WriteTargetAnimation(object, animation);
    WriteFloat(target, CURVERADIUS, radius);
    WriteInteractor(target, interactor, difference, nullptr);
    SyncNavigationVariables(object);
    return true;
}

// An actor gets a target animation, which the step enters when the current one allows it. Any
// other object has ANIMATION written directly, and interactor, difference and nodeName are not
// used for it.
void NavigationController::PlayAnimation(const GameObjectPtr& object, const GameObjectPtr& interactor,
                                         std::int32_t difference, const std::string& nodeName, AnimCode animation)
{
    if (!object || IsReplayActive())
    {
        return;
    }
    GameObject& target = *object;
    if (IsActor(target))
    {
        StopOnTheSpot(object);
        WriteFloat(target, TARGETDIR, -1.0f);
        WriteTargetAnimation(object, animation);
        WriteFloat(target, CURVERADIUS, 0.0f);
        WriteInteractor(target, interactor, difference, &nodeName);
    }
    else
    {
        Write<VariableMap::AnimCode>(target, ANIMATION, animation);
    }
    SyncNavigationVariables(object);
}

void NavigationController::PlayAnimationNow(const GameObjectPtr& object, const GameObjectPtr& interactor,
                                            std::int32_t difference, const std::string& nodeName, AnimCode animation)
{
    if (!object || IsReplayActive())
    {
        return;
    }
    if (!IsActor(*object))
    {
        PlayAnimation(object, interactor, difference, nodeName, animation);
        return;
    }
    // The zero move comes first because it applies the timing of the new animation at once.
    // PlayAnimation then adds the interactor and the node name, which a target move does not
    // write.
    SetTargetMoveBlended(object, Vec3f(), Vec3f(), animation);
    PlayAnimation(object, interactor, difference, nodeName, animation);
    // A mounted animation does not wait for the step to bring the object to its place: the pose is
    // computed from the interactor and applied here. ComputeMountPose must run before the two
    // reads below, and only z of the rotation is used, as the heading.
    if (interactor && AnimCodes::IsMountedClass(animation))
    {
        ComputeMountPose(object, interactor, animation);
        GameObject& target = *object;
        SetTranslation(object, Read<VariableMap::Vec3>(target, TARGETTRANSLATION));
        SetHeading(object, Read<VariableMap::Vec3>(target, TARGETROTATION).z);
    }
}

void NavigationController::SetTargetMove(const GameObjectPtr& object, const Vec3f& translation, const Vec3f& rotation,
                                         AnimCode animation)
{
    TargetMove(object, translation, rotation, animation, false);
}

void NavigationController::SetTargetMoveBlended(const GameObjectPtr& object, const Vec3f& translation,
                                                const Vec3f& rotation, AnimCode animation)
{
    TargetMove(object, translation, rotation, animation, true);
}

// Back to standing with no target, heading, curve or interactor. It also sets the walk animation
// back to kAnimWalk, which the other requests here leave alone.
void NavigationController::ResetTarget(const GameObjectPtr& object)
{
    if (!MayRequest(object))
    {
        return;
    }
    GameObject& target = *object;
    if (GetObjectMeshPath(target))
    {
        DropPath(object);
    }
    InvalidateTargetPosition(target);
    WriteFloat(target, TARGETDIR, -1.0f);
    WriteTargetAnimation(object, kAnimStand);
    WriteFloat(target, CURVERADIUS, 0.0f);
    Write<VariableMap::ULong>(target, INTERACTORID, 0u);
    Write<VariableMap::AnimCode>(target, WALKANIM, kAnimWalk);
    SyncNavigationVariables(object);
}
