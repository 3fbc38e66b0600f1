// The navigation step of the second AI pass: how often an object is stepped by its distance to
// the camera, and what one step does by the kind of object and animation: following the path,
// turning to the target heading, moving on the spot, arriving, and starting the next animation.
#include "base/Application/EventSystem.h"
#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/data/GraphicVariables.h"
#include "base/graphic/cameras/CameraSystemImpl.h"
#include "base/time/AITime.h"
#include "base/utils/GeometryHelpers.h"
#include "base/utils/LogFormat.h"
#include "game/ai/NavigationController.h"
#include "game/ai/NavigationVariables.h"

#include <algorithm>
#include <cmath>

using namespace navigation;

namespace
{
// In radians, about 2.3 degrees. It is the lower limit of an object's own tolerance, and while
// walking an error up to this size is corrected in one step.
constexpr float kMinTurnTolerance = 0.04f;
// A walking actor turns towards its path as on a circle of 160 units: asin(step / 160).
constexpr float kInverseTurnRadius = 0.00625f;
// A path heading error of at least this much is turned on the spot before walking on.
constexpr float kTurnOnSpotAngle = 0.5f;

float TickLength()
{
    return EVENTSYSTEM()->GetTickInterval();
}

// These animations get two exceptions: FinishStep starts them even while a move is blending, and
// FollowPath can start them right at the end of the path, without the arrival step.
bool IsFightOrHurt(AnimCode animation)
{
    return animation == 117 || animation == 118 || animation == 137 || animation == 228;
}

// A missing variable reads as 0, which UpdateObject treats as an animation that must be stepped
// without waiting.
float MoveTime(GameObject& object)
{
    return ReadOr<VariableMap::Float>(object, MOVETIME, 0.0f);
}

void AddMoveTime(GameObject& object, float seconds)
{
    if (float* moveTime = Find<VariableMap::Float>(object, MOVETIME))
    {
        *moveTime += seconds;
    }
}

// The animation is the target animation or its water form, has a length and has run out.
bool HasRunOut(GameObject& object, AnimCode target, AnimCode animation)
{
    const float length = ReadOr<VariableMap::Float>(object, ANIMTIME, 0.0f);
    return (target == animation || AnimCodes::GetWaterVariant(target) == animation) && length > 0.0f &&
           MoveTime(object) >= length;
}

bool IsPlaying(AnimCode target, AnimCode animation)
{
    return target == animation || AnimCodes::GetWaterVariant(target) == animation;
}

// The heading as the step keeps it: wrapped into [0, 2 pi), 0 when not a number.
void WriteHeading(GameObject& object, float heading)
{
    if (Vec3f* rotation = Find<VariableMap::Vec3>(object, ROTATION))
    {
        const float wrapped = NormalizeHeading(heading);
        rotation->z = wrapped < 0.0f ? 0.0f : wrapped;
    }
}

float HeadingOf(GameObject& object)
{
    return ReadOr<VariableMap::Vec3>(object, ROTATION, Vec3f()).z;
}

// If wanted cannot be entered from the current animation, the object goes through stand first, and
// a later step tries again from there.
AnimCode EnterOrStand(AnimCode current, AnimCode wanted)
{
    return NavigationController::CanEnterAnimationDirectly(current, wanted) ? wanted : kAnimStand;
}

// Turns by the animation's own turn r towards `exact`, which lies `error` away: the turn stops
// on the exact heading instead of passing it.
void TurnBy(GameObject& object, float turn, float error, float exact, std::int32_t& next)
{
    float heading = HeadingOf(object);
    if (error > 0.0f)
    {
        // Example: heading 1.0, error 0.1. A turn of 0.05 gives 1.05, a turn of 0.3 would pass the
        // goal and gives the exact 1.1. A turn against the sign of the error leaves the heading
        // alone; only the animation changes, to the one for the right side.
        if (turn > 0.0f)
        {
            heading = turn > error ? exact : heading + turn;
        }
        next = 112;
    }
    else
    {
        if (turn < 0.0f)
        {
            heading = turn < error ? exact : heading + turn;
        }
        next = 111;
    }
    WriteHeading(object, heading);
}

// The walking correction towards the path: at most asin(step / 160) per step, exact when that
// overshoots, when the error is small or while running.
void CorrectWalkHeading(GameObject& object, float error, float exact, float step)
{
    if (error == 0.0f)
    {
        return;
    }
    // Example: a step of 16 gives asin(0.1), about 0.1. An error of 0.3 is then reduced by 0.1, an
    // error of 0.05 is removed at once. With a step of 0 the turn is 0 and only errors within the
    // smallest tolerance are corrected, unless the object runs.
    const float turn = ClampedArcSine(step * kInverseTurnRadius);
    const bool running = ReadOr<VariableMap::AnimCode>(object, ANIMATION, 0) == kAnimRun;
    float heading = HeadingOf(object);
    if (error > 0.0f)
    {
        heading = (turn > error || error <= kMinTurnTolerance || running) ? exact : heading + turn;
    }
    else
    {
        heading = (error > -turn || error >= -kMinTurnTolerance || running) ? exact : heading - turn;
    }
    WriteHeading(object, heading);
}
} // namespace

// The time between two steps of an object, growing evenly from the near to the far distance.
// Example: with near 1000 and far 5000, a distance of 3000 gives half of kMaxStepTicks ticks,
// before the speed factor. The result lies between one tick and kMaxStepTicks ticks.
float NavigationController::StepInterval(float distance, float speedFactor)
{
    const float tick = TickLength();
    const SettingValues& settings = GetSettings();
    float interval = 0.0f;
    if (distance > settings.nearDistance)
    {
        // Without a band between the two distances every object steps every tick.
        interval = settings.farDistance > settings.nearDistance
                       ? (distance - settings.nearDistance) / (settings.farDistance - settings.nearDistance) *
                             static_cast<float>(kMaxStepTicks) * tick
                       : 0.0f;
    }
    // Applied before the limits, so a high factor cannot push the interval beyond the longest one.
    interval *= speedFactor;
    const float longest = static_cast<float>(kMaxStepTicks) * tick;
    // Also an interval that is not a number (a place off the numbers) steps every tick.
    if (!(interval >= tick))
    {
        return tick;
    }
    return std::min(interval, longest);
}

// Takes the whole ticks out of the delay and leaves the rest for the next call. Example: a tick of
// 0.1 and a delay of 0.35 give 3 ticks, and about 0.05 stays.
std::int32_t NavigationController::TakeDueTicks(float& delay)
{
    const float tick = TickLength();
    // Written as negations so that a delay or tick that is not a number returns here too; a tick
    // of 0 would divide by zero below.
    if (!(delay >= tick) || !(tick > 0.0f))
    {
        return 0;
    }
    // Divided, not counted down: a damaged delay must neither hang the step nor release more
    // than the farthest interval. What lies beyond it is dropped.
    const float whole = std::floor(delay / tick);
    delay -= whole * tick;
    // Rounding can leave the rest slightly below 0 or at a full tick, and an infinite delay leaves
    // no number at all. Each of these starts again from 0.
    if (!(delay >= 0.0f && delay < tick))
    {
        delay = 0.0f;
    }
    return whole >= static_cast<float>(kMaxStepTicks) ? kMaxStepTicks : static_cast<std::int32_t>(whole);
}

// Collects time in NAVIGATIONDELAY and steps the object once its interval has passed. A skipped
// pass loses nothing: the ticks add up and are handed to Step together.
void NavigationController::UpdateObject(const GameObjectPtr& object)
{
    if (!object)
    {
        return;
    }
    GameObject& target = *object;
    const float tick = TickLength();
    float scratch = 0.0f;
    float* delay = Find<VariableMap::Float>(target, NAVIGATIONDELAY);
    if (!delay)
    {
        delay = &scratch;
    }
    // Must come before the addition, because a value that is not a number would stay one through
    // every later sum.
    if (!std::isfinite(*delay) || *delay < 0.0f)
    {
        LogConsoleFormat(LOGSOURCE(), L"NavigationController: NAVIGATIONDELAY # of object # reset to 0", *delay,
                         target.GetId());
        *delay = 0.0f;
    }
    *delay += tick;

    const Vec3f at = ReadOr<VariableMap::Vec3>(target, TRANSLATION, Vec3f());
    const NiPoint3& eye = CAMERASYSTEM()->m_masterPosition;
    const float distance =
        std::sqrt((at.x - eye.x) * (at.x - eye.x) + (at.y - eye.y) * (at.y - eye.y) + (at.z - eye.z) * (at.z - eye.z));
    const float interval = StepInterval(distance, static_cast<float>(AITIME()->StepsPerTick()));
    // An object whose MOVETIME is not above 0 is stepped at once, however far away it is. Since a
    // full tick was just added to a delay of at least 0, at least one tick is then due.
    if (MoveTime(target) > 0.0f && interval > *delay)
    {
        return;
    }
    const std::int32_t ticks = TakeDueTicks(*delay);
    Step(object, ticks);
}

// Uses up the given ticks. Branches that must see each tick singly, such as jumps, take one and
// loop; dead objects and the ordinary case take all that remain in one go. The order of the tests
// matters, since each branch relies on the earlier ones having excluded their kinds.
void NavigationController::Step(const GameObjectPtr& object, std::int32_t ticks)
{
    if (!object)
    {
        return;
    }
    GameObject& target = *object;
    const float tick = TickLength();
    while (ticks > 0)
    {
        std::int32_t next = kAnimStand;
        // Read anew in each round, because FinishStep may have started another animation in the
        // round before.
        const AnimCode animation = ReadOr<VariableMap::AnimCode>(target, ANIMATION, 0);
        if (!IsActor(target))
        {
            next = animation;
            AddMoveTime(target, tick);
            // During a blend the current animation is kept; the target animation is looked at only
            // afterwards.
            if (!IsMoveBlending(target))
            {
                const AnimCode wanted = ReadOr<VariableMap::AnimCode>(target, TARGETANIM, 0);
                next = EnterOrStand(animation, wanted);
                // One tick of stand lets a finished target animation start again.
                if (next == wanted && HasRunOut(target, wanted, animation))
                {
                    next = kAnimStand;
                }
            }
            FinishStep(object, next, 1);
            --ticks;
            continue;
        }
        if (AnimCodes::IsEnterOrLeaveAnimation(animation))
        {
            AddMoveTime(target, tick);
            PathAnimationStep(object, next);
            FinishStep(object, next, 1);
            --ticks;
            continue;
        }
        if (AnimCodes::IsMountedClass(animation))
        {
            AddMoveTime(target, tick);
            MountedStep(object, next);
            FinishStep(object, next, 1);
            return;
        }
        // Reached only by an actor whose animation is not of the mounted class, so speed left over
        // from a ride is cleared before it can affect the next one.
        for (KeyId key : {MOUNTEDVELOCITY, MOUNTEDACCELERATION})
        {
            if (float* value = Find<VariableMap::Float>(target, key))
            {
                *value = 0.0f;
            }
        }
        if (animation == 200 || animation == 226) // dead, wdead
        {
            AddMoveTime(target, static_cast<float>(ticks) * tick);
            next = animation;
            const AnimCode wanted = ReadOr<VariableMap::AnimCode>(target, TARGETANIM, 0);
            // An object with CAMERA set may leave death through a target animation other than 0.
            // For others the target is overwritten with 200 and the path is dropped, so an earlier
            // request cannot bring them back into motion.
            if (target.TestBool(CAMERA))
            {
                if (wanted != 0)
                {
                    next = wanted;
                }
            }
            else
            {
                StoreTargetAnim(object, 200);
                DropFollowedPath(object);
            }
            FinishStep(object, next, ticks);
            return;
        }
        const std::int32_t animationClass = AnimCodes::GetClass(animation);
        if (animationClass == kAnimClassJumping || animation == 143) // jumps, diveup
        {
            AddMoveTime(target, tick);
            // Without GRAVITYMODE the object does not move here and next stays stand.
            if (target.TestBool(GRAVITYMODE))
            {
                if (animationClass == kAnimClassJumping)
                {
                    next = animation;
                    if (!IsMoveBlending(target))
                    {
                        if (Vec3f* move = Find<VariableMap::Vec3>(target, MOVETRANSLATION))
                        {
                            // The move is a distance per tick, hence the tick squared: with a tick
                            // of 0.1 each round lowers it by 9.81. The pull adds up from round to
                            // round, which is why this branch cannot take several ticks at once.
                            move->z -= 981.0f * tick * tick;
                        }
                    }
                }
                Vec3f translation;
                Vec3f rotation;
                // Read after the pull was applied, so that this round already falls by the new
                // amount.
                GetBlendedMove(object, translation, rotation);
                GameObjectPtr blocker;
                float slide = -1.0f;
                MoveAgent(object, blocker, translation, slide, false);
            }
            FinishStep(object, next, 1);
            --ticks;
            continue;
        }
        if (animation == 115 || animation == 122) // touch, crash
        {
            AddMoveTime(target, tick);
            next = animation;
            // Both animations run for their full length. Stand is then stored as the target as
            // well, so the object does not return to the animation it was meant to play before.
            if (MoveTime(target) >= ReadOr<VariableMap::Float>(target, ANIMTIME, 0.0f))
            {
                next = kAnimStand;
                StoreTargetAnim(object, kAnimStand);
            }
            FinishStep(object, next, 1);
            --ticks;
            continue;
        }
        AddMoveTime(target, static_cast<float>(ticks) * tick);
        // The target cell decides the branch. This is why the requests in place invalidate
        // TARGETPOS: with a valid cell left over, FollowPath would run instead of the turn or the
        // move on the spot.
        if (IsOnMesh(ReadOr<VariableMap::Position>(target, TARGETPOS, PathPosition{})))
        {
            FollowPath(object, next, ticks);
        }
        else
        {
            TurnToTargetDir(object, next, ticks);
        }
        FinishStep(object, next, ticks);
        return;
    }
}

// TURNTOLERANCE is in degrees, the result in radians. Example: 10 degrees give about 0.17, 1
// degree would give 0.017 and is raised to 0.04, and anything above half a turn is cut to pi.
float NavigationController::GetTurnTolerance(const GameObjectPtr& object)
{
    float degrees = 0.0f;
    if (!object || !FindFloat(*object, TURNTOLERANCE, degrees))
    {
        return kMinTurnTolerance;
    }
    const float tolerance = kDegrees * degrees;
    // A tolerance that is not a number keeps the smallest.
    return std::isnan(tolerance) ? kMinTurnTolerance : std::clamp(tolerance, kMinTurnTolerance, kPi);
}

// Runs while the target cell is valid. With a path it turns or walks along it; without one it
// stands if the target was missed, otherwise it turns to the target heading, checks the interactor
// and starts the target animation. Where next is not written, the stand set by Step holds.
void NavigationController::FollowPath(const GameObjectPtr& object, std::int32_t& next, std::int32_t ticks)
{
    if (!object)
    {
        return;
    }
    GameObject& target = *object;
    CollisionSystemImpl* collision = COLLISIONSYSTEM();
    Vec3f translation;
    Vec3f rotation;
    GetBlendedMove(object, translation, rotation);
    const float count = static_cast<float>(ticks);
    // The blended move is for one tick, so it is scaled to all the ticks of this step.
    translation = translation * count;
    rotation.z *= count;
    const float tolerance = GetTurnTolerance(object);
    const AnimCode animation = ReadOr<VariableMap::AnimCode>(target, ANIMATION, 0);

    if (FollowsPath(target))
    {
        float error = GetTurnToPath(object);
        float exact = collision->GetHeadingToNextPathPoint(object);
        if (rotation.z != 0.0f)
        {
            // The animation turns by itself.
            if (error == 0.0f)
            {
                next = kAnimStand;
                return;
            }
            TurnBy(target, rotation.z, error, exact, next);
            return;
        }
        // Both limits must be exceeded. With a tolerance of 1.0 an error of 0.7 does not stop the
        // walk but is corrected while walking. Once the turning animation runs, the branch above
        // takes over and turns until the error is 0.
        if (error >= kTurnOnSpotAngle && error > tolerance)
        {
            next = EnterOrStand(animation, 112);
            return;
        }
        if (error <= -kTurnOnSpotAngle && error < -tolerance)
        {
            next = EnterOrStand(animation, 111);
            return;
        }
        GameObjectPtr blocker;
        if (translation.x == 0.0f)
        {
            // The walk has not started yet: only the height of the move applies.
            AdvanceAlongPath(object, blocker, translation);
            next = EnterOrStand(animation, kAnimWalk);
        }
        else if (!AdvanceAlongPath(object, blocker, translation))
        {
            // FinishStep does not start an ordinary animation during a blend, so the blend is
            // ended here to let the blocked object change to 109 without delay.
            if (float* blend = Find<VariableMap::Float>(target, BLENDTIME))
            {
                *blend = 0.0f;
            }
            next = 109;
            NotifyMoveBlocked(object, blocker, -1.0f, next);
        }
        else
        {
            next = kAnimWalk;
            // The advance has just used up the path. Normally the object stands and the next step
            // handles the arrival; a fight animation without a target heading starts now, since
            // there is no turn to wait for.
            if (!FollowsPath(target))
            {
                next = kAnimStand;
                const AnimCode wanted = ReadOr<VariableMap::AnimCode>(target, TARGETANIM, 0);
                if (IsFightOrHurt(wanted) && TargetHeading(ReadOr<VariableMap::Float>(target, TARGETDIR, -1.0f)) < 0.0f)
                {
                    next = wanted;
                    StartTargetAction(object, next);
                }
            }
            // Measured again because the object has moved and its next path point may be another
            // one; the values from before the advance would steer it wrongly.
            error = GetTurnToPath(object);
            exact = collision->GetHeadingToNextPathPoint(object);
        }
        CorrectWalkHeading(target, error, exact, translation.x);
        return;
    }

    // No path (left): at the target, or stalled before it.
    const PathPosition goal = ReadOr<VariableMap::Position>(target, TARGETPOS, PathPosition{});
    const PathPosition here = ReadOr<VariableMap::Position>(target, POSITION, PathPosition{});
    // The path is gone but the target was not reached, for instance after a path that ended short.
    // The object waits here with its target kept, which is the state RepathToTarget plans from.
    if (goal.x != here.x || goal.y != here.y || goal.cell != here.cell)
    {
        next = kAnimStand;
        return;
    }
    GameObjectPtr blocker;
    // On the target only the height of the move applies; a forward part would carry the object off
    // its position again.
    AdvanceAlongPath(object, blocker, Vec3f(0.0f, 0.0f, translation.z));
    const float direction = TargetHeading(ReadOr<VariableMap::Float>(target, TARGETDIR, -1.0f));
    const float error = GetTurnToTargetDir(object);
    // A turning animation is still running. It ends at once if no heading is wanted, otherwise it
    // turns until TurnBy has set the exact heading and the error reads 0.
    if (rotation.z != 0.0f)
    {
        if (direction < 0.0f)
        {
            next = kAnimStand;
        }
        else if (error == 0.0f)
        {
            WriteHeading(target, direction);
            next = kAnimStand;
        }
        else
        {
            TurnBy(target, rotation.z, error, direction, next);
        }
        return;
    }
    if (direction >= 0.0f && std::fabs(error) > tolerance)
    {
        next = error > 0.0f ? 112 : 111;
        return;
    }
    // Arrival.
    if (direction >= 0.0f)
    {
        WriteHeading(target, direction);
    }
    // The action needs its partner in place. If that fails, the target animation is replaced by
    // stand, so it does not start later by itself.
    if (!IsInteractorInPlace(object))
    {
        next = kAnimStand;
        StoreTargetAnim(object, kAnimStand);
        return;
    }
    const AnimCode wanted = ReadOr<VariableMap::AnimCode>(target, TARGETANIM, 0);
    const float length = ReadOr<VariableMap::Float>(target, ANIMTIME, 0.0f);
    // Waits for the blend and for the full length of the current animation. A target animation of
    // 0 means that nothing is to follow.
    if (IsMoveBlending(target) || wanted == 0 || MoveTime(target) < length)
    {
        return;
    }
    next = wanted;
    // The first start of the target animation gives up the target cell, so the following steps run
    // through TurnToTargetDir and the arrival is not repeated.
    if (!IsPlaying(wanted, animation))
    {
        InvalidateTargetPosition(target);
        StartTargetAction(object, next);
    }
}

// Used without a valid target cell. It first brings the object to its target heading, if it has
// one, and then hands over to MoveOnSpot, which starts the target animation.
void NavigationController::TurnToTargetDir(const GameObjectPtr& object, std::int32_t& next, std::int32_t ticks)
{
    if (!object)
    {
        return;
    }
    GameObject& target = *object;
    next = kAnimStand;
    Vec3f translation;
    Vec3f rotation;
    GetBlendedMove(object, translation, rotation);
    rotation.z *= static_cast<float>(ticks);
    const float direction = TargetHeading(ReadOr<VariableMap::Float>(target, TARGETDIR, -1.0f));
    if (direction < 0.0f)
    {
        MoveOnSpot(object, next, ticks);
        return;
    }
    const float error = GetTurnToTargetDir(object);
    if (rotation.z != 0.0f)
    {
        // A running turn uses the smallest tolerance, starting one uses the object's own. Example:
        // with a tolerance of 0.17 an error of 0.1 starts no turn, but a turn begun at 0.5 goes on
        // below 0.17 until 0.04 is reached.
        if (std::fabs(error) > kMinTurnTolerance)
        {
            TurnBy(target, rotation.z, error, direction, next);
        }
        else
        {
            WriteHeading(target, direction);
            next = kAnimStand;
        }
        return;
    }
    const float tolerance = GetTurnTolerance(object);
    const AnimCode animation = ReadOr<VariableMap::AnimCode>(target, ANIMATION, 0);
    if (error > tolerance)
    {
        next = EnterOrStand(animation, 112);
    }
    else if (error < -tolerance)
    {
        next = EnterOrStand(animation, 111);
    }
    else
    {
        // The rest of the error lies within the tolerance and is removed in one go, so the move on
        // the spot starts from the exact heading.
        WriteHeading(target, direction);
        MoveOnSpot(object, next, ticks);
    }
}

void NavigationController::MoveOnSpot(const GameObjectPtr& object, std::int32_t& next, std::int32_t ticks)
{
    if (!object)
    {
        return;
    }
    GameObject& target = *object;
    Vec3f translation;
    Vec3f rotation;
    GetBlendedMove(object, translation, rotation);
    const float count = static_cast<float>(ticks);
    translation = translation * count;
    rotation.z *= count;
    float heading = HeadingOf(target) + rotation.z;
    // The curve walk: along a circle of radius |R|, sideways by what the circle falls away.
    const float radius = ReadOr<VariableMap::Float>(target, CURVERADIUS, 0.0f);
    // Example: a radius of 50 and a step of 30 give along = 40, a sideways move of 10 and a turn
    // of atan2(30, 40), about 0.64. A radius of -50 gives -10 and turns the other way. The test
    // keeps the root above 0 and lets a radius of 0 pass as a straight move.
    if (radius * radius > translation.x * translation.x)
    {
        const float along = std::sqrt(radius * radius - translation.x * translation.x);
        if (radius > 0.0f)
        {
            translation.y = radius - along;
            heading += std::atan2(translation.x, along);
        }
        else
        {
            translation.y = along + radius;
            heading -= std::atan2(translation.x, along);
        }
    }
    WriteHeading(target, heading);

    GameObjectPtr blocker;
    float slide = -1.0f;
    if (!MoveAgent(object, blocker, translation, slide, false))
    {
        next = 109;
        NotifyMoveBlocked(object, blocker, slide, next);
        // A move can fail without another object in the way, so the collision is reported only
        // when there is one.
        if (blocker)
        {
            NotifyCollidedWith(object, blocker, slide, next);
        }
        return;
    }
    if (IsInteractorInPlace(object))
    {
        const AnimCode animation = ReadOr<VariableMap::AnimCode>(target, ANIMATION, 0);
        next = animation;
        // During a blend the current animation stays. After it, a target animation that is not yet
        // playing starts its action, and one that has run out asks for an idle animation, so the
        // object does not repeat it unasked.
        if (!IsMoveBlending(target))
        {
            const AnimCode wanted = ReadOr<VariableMap::AnimCode>(target, TARGETANIM, 0);
            if (CanEnterAnimationDirectly(animation, wanted))
            {
                next = wanted;
                if (!IsPlaying(wanted, animation))
                {
                    StartTargetAction(object, next);
                }
                else if (HasRunOut(target, wanted, animation))
                {
                    NotifyChooseIdleAnimation(object, next);
                }
            }
            else
            {
                next = kAnimStand;
            }
        }
    }
    else
    {
        next = kAnimStand;
        StoreTargetAnim(object, kAnimStand);
    }
    // A move that succeeded can still have touched an object. This is reported last, when next
    // already holds the choice of this step.
    if (blocker)
    {
        NotifyCollidedWith(object, blocker, slide, next);
    }
}

// The common end of the branches in Step: it puts the object on the ground, starts the chosen
// animation and sets up its move. The ground comes first because it is given next and so has its
// say before the animation starts.
void NavigationController::FinishStep(const GameObjectPtr& object, std::int32_t& next, std::int32_t ticks)
{
    if (!object)
    {
        return;
    }
    GameObject& target = *object;
    // The range is tested first, so a code at or beyond kAnimCodeCount is not looked up and counts
    // as not mounted. Mounted, entering and leaving animations skip the ground, since their height
    // does not come from it.
    const bool mounted = next < kAnimCodeCount && AnimCodes::IsMountedClass(next);
    if (IsActor(target) && !AnimCodes::IsEnterOrLeaveAnimation(next) && !mounted)
    {
        if (target.TestBool(INDOOR))
        {
            FollowIndoorGround(object, next, ticks);
        }
        else
        {
            FollowGround(object, next, ticks);
        }
    }
    // While blending only jumps and fights interrupt the move.
    if (!IsMoveBlending(target) || AnimCodes::GetClass(next) == kAnimClassJumping || IsFightOrHurt(next))
    {
        // Read before StartAnimation replaces it, because the blend time depends on both the old
        // and the new animation.
        const AnimCode old = ReadOr<VariableMap::AnimCode>(target, ANIMATION, 0);
        // Only an animation that was really started gets a new move. Objects with CAMERA set and
        // the codes 404 and 147 keep the move they had.
        if (StartAnimation(object, next) && !target.TestBool(CAMERA) && next != 404 && next != 147)
        {
            Vec3f translation;
            Vec3f rotation;
            GetAnimationMotion(object, next, translation, rotation);
            std::int16_t interpolation = 0;
            const float blend = GetBlendTime(object, next, old, interpolation);
            SetMove(object, translation, rotation, blend, interpolation);
        }
    }
    // Done last and also without a new animation, since the object may have moved earlier in the
    // step or on the ground above.
    UpdateBoundingCenter(target);
}
