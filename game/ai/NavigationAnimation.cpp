// Animations of the navigation: their own motion per tick, starting one with its move and the
// blend from the previous move, the paths animation files store for jumps and for entering and
// leaving, mount poses at an interactor's node, and the ballistic jump.
#include "base/Application/EventSystem.h"
#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/graphic/data/GraphicData.h"
#include "base/graphic/data/PathInterpolator.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/GeometryHelpers.h"
#include "base/utils/LogFormat.h"
#include "base/utils/StringConvert.h"
#include "engine/main/math/Matrix3x3.h"
#include "engine/main/math/Transform.h"
#include "game/ai/NavigationController.h"
#include "game/ai/NavigationVariables.h"

#include <algorithm>
#include <cmath>

using namespace navigation;

namespace
{
// Earth gravity with lengths in centimetres and times in seconds; the jump calculation depends on
// both units.
constexpr float kGravity = 981.0f;
constexpr float kStopBlend = 0.2f;
constexpr float kJumpDownBlend = 0.04f;

// The object's counted hold on a path interpolator: the object counts its holder, the holder
// keeps the interpolator.
class PathInterpolatorHolder final : public SharedEngineObject
{
public:
    // The count starts at 0, so the holder lives from the first reference its owner takes until
    // the last is released.
    explicit PathInterpolatorHolder(PathInterpolator* interpolator) : m_interpolator(interpolator) {}
    void IncRefCount() override { ++m_count; }
    void DecRefCount() override
    {
        if (--m_count <= 0)
        {
            delete this;
        }
    }
    PathInterpolator* Get() const { return m_interpolator; }

private:
    // Private, so the holder can only end through DecRefCount and cannot be placed on the stack.
    ~PathInterpolatorHolder() = default;
    NiPointer<PathInterpolator> m_interpolator;
    int m_count = 0;
};

// Writes the variable when the object has it, without a changed flag.
template <VariableMap M> void Assign(GameObject& object, KeyId key, const VariableValue<M>& value)
{
    if (VariableValue<M>* slot = Find<M>(object, key))
    {
        *slot = value;
    }
}

// The motion variable of the animation, or of the animation whose motion it borrows.
bool FindMotion(GameObject& object, AnimCode animation, Vec3f& motion)
{
    AnimCode code = animation;
    // Three lookups cover the longest chain: staggerrun tries its own motion, then that of run,
    // then that of walk.
    for (int step = 0; step < 3; ++step)
    {
        if (FindVec3(object, AnimCodes::GetParameterKey(AnimParameterKey::Move, code), motion))
        {
            return true;
        }
        switch (code)
        {
        case 121: // run
        case 125: // walkup
        case 126: // walkdown
        case 360: // stagger
            code = kAnimWalk;
            break;
        case 374: // staggerrun
            code = kAnimRun;
            break;
        default:
            return false;
        }
    }
    return false;
}

// A blend time: the animation's own key, its alias's, then the generic key.
bool FindBlendTime(GameObject& object, AnimParameterKey which, AnimCode code, KeyId generic, float& time)
{
    if (FindFloat(object, AnimCodes::GetParameterKey(which, code), time))
    {
        return true;
    }
    const AnimCode alias = AnimCodes::GetFallback(code);
    // The alias is tried only when it differs, since the animation's own key has just failed.
    if (alias != code && FindFloat(object, AnimCodes::GetParameterKey(which, alias), time))
    {
        return true;
    }
    return FindFloat(object, generic, time);
}

Vec3f Blend(const Vec3f& from, const Vec3f& to, float f)
{
    return from + (to - from) * f;
}
} // namespace

namespace navigation
{
// The object's slot is typed as a general shared object. The cast gives null both for an empty
// slot and for an object of another class.
PathInterpolator* ObjectPathInterpolator(const GameObject& object)
{
    const auto* holder = dynamic_cast<const PathInterpolatorHolder*>(object.GetPathInterpolator());
    return holder ? holder->Get() : nullptr;
}

// Each call wraps the interpolator in a new holder; passing null clears the slot.
void SetObjectPathInterpolator(GameObject& object, PathInterpolator* interpolator)
{
    object.SetPathInterpolator(interpolator ? new PathInterpolatorHolder(interpolator) : nullptr);
}
} // namespace navigation

// Both outputs are cleared first and at most one is filled: a turn animation moves the rotation,
// any other the translation. An object or animation without a motion gives two zero vectors.
void NavigationController::GetAnimationMotion(const GameObjectPtr& object, AnimCode animation, Vec3f& translation,
                                              Vec3f& rotation)
{
    translation = Vec3f();
    rotation = Vec3f();
    Vec3f motion;
    if (!object || !FindMotion(*object, animation, motion))
    {
        return;
    }
    (AnimCodes::IsTurnAnimation(animation) ? rotation : translation) = motion;
}

// Unlike GetAnimationMotion this leaves the outputs' previous contents in place and adds to them,
// so several animations can be summed. Calling it again with subtract takes the same motion back
// out; without a motion the sums stay as they are.
void NavigationController::AccumulateAnimationMotion(const GameObjectPtr& object, AnimCode animation,
                                                     Vec3f& translation, Vec3f& rotation, bool subtract)
{
    Vec3f motion;
    if (!object || !FindMotion(*object, animation, motion))
    {
        return;
    }
    Vec3f& target = AnimCodes::IsTurnAnimation(animation) ? rotation : translation;
    target = subtract ? target - motion : target + motion;
}

void NavigationController::ApplyAnimationTiming(const GameObjectPtr& object, AnimCode animation,
                                                const Vec3f& translation, const Vec3f& rotation, bool blend)
{
    if (!object)
    {
        return;
    }
    GameObject& target = *object;
    // Has to be read before StartAnimation overwrites ANIMATION, because the blend time depends on
    // the animation being left.
    const AnimCode old = ReadOr<VariableMap::AnimCode>(target, ANIMATION, 0);
    StartAnimation(object, animation);
    float blendTime = 0.0f;
    // Form 1 is the linear blend of GetBlendedMove. It applies unless GetBlendTime chooses another
    // one.
    std::int16_t interpolation = 1;
    if (blend)
    {
        if (target.TestBool(GRAVITYMODE))
        {
            blendTime = GetBlendTime(object, animation, old, interpolation);
        }
        else
        {
            // Without gravity only the two generic flying times are used: one for getting into
            // motion, the other for coming to rest.
            const bool moving = translation != Vec3f() || rotation != Vec3f();
            FindFloat(target, moving ? TIMEFSTAND2 : TIME2FSTAND, blendTime);
        }
    }
    // Runs even when StartAnimation found the animation unchanged, so a new translation or
    // rotation still takes effect.
    SetMove(object, translation, rotation, blendTime, interpolation);
}

NiPointer<PathInterpolator> NavigationController::CreatePathInterpolator(const GameObjectPtr& object,
                                                                         AnimCode animation)
{
    if (!object)
    {
        return nullptr;
    }
    const std::string cast = ReadOr<VariableMap::String>(*object, CAST, std::string());
    const std::size_t split = cast.find_last_of("\\/");
    // Both a folder and a file name are required: a/b/c.x splits into a/b and c.x, while a value
    // without a separator, with its only separator at the front or with nothing after the last one
    // is refused.
    if (split == std::string::npos || split == 0 || split + 1 >= cast.size())
    {
        LogConsoleFormat(LOGSOURCE(), L"NavigationController: CAST \"#\" of object # names no folder and file",
                         WidenBytes(cast), object->GetId());
        return nullptr;
    }
    return GRAPHICDATA()->GetPathInterpolator(WidenBytes(cast.substr(split + 1)), WidenBytes(cast.substr(0, split)),
                                              animation);
}

// True only when the animation really changed. An animation that is already running is not
// restarted: its duration and path stay and no notification goes out.
bool NavigationController::StartAnimation(const GameObjectPtr& object, AnimCode animation)
{
    if (!object)
    {
        return false;
    }
    GameObject& target = *object;
    const AnimCode old = Read<VariableMap::AnimCode>(target, ANIMATION);
    if (old == animation)
    {
        return false;
    }
    // Duration and path of the previous animation are dropped first, so an animation with neither
    // cannot inherit them and ends up with duration 0.
    Assign<VariableMap::Float>(target, ANIMTIME, 0.0f);
    SetObjectPathInterpolator(target, nullptr);
    float duration = 0.0f;
    // An explicit time for the animation wins. The stored path is consulted only for entering and
    // leaving animations without one, and then the path supplies the duration.
    if (FindFloat(target, AnimCodes::GetParameterKey(AnimParameterKey::Time, animation), duration))
    {
        Assign<VariableMap::Float>(target, ANIMTIME, duration);
    }
    else if (AnimCodes::IsEnterOrLeaveAnimation(animation))
    {
        if (NiPointer<PathInterpolator> path = CreatePathInterpolator(object, animation))
        {
            // The object works on a copy of its own, so evaluating it does not change the state of
            // the interpolator the graphic data returned.
            NiPointer<PathInterpolator> own = path->Copy();
            SetObjectPathInterpolator(target, own);
            own->Evaluate(0.0f);
            Assign<VariableMap::Float>(target, ANIMTIME, own->duration);
        }
    }
    if (IsActor(target))
    {
        // An actor's pose at the moment of the switch becomes the base pose of the new animation.
        Assign<VariableMap::Vec3>(target, BASETRANSLATION, ReadOr<VariableMap::Vec3>(target, TRANSLATION, Vec3f()));
        Assign<VariableMap::Vec3>(target, BASEROTATION, ReadOr<VariableMap::Vec3>(target, ROTATION, Vec3f()));
    }
    // Written before the notification, so whoever is notified already finds the new animation on
    // the object; the old one is passed along separately.
    Write<VariableMap::AnimCode>(target, ANIMATION, animation);
    NotifyAnimationChanged(object, animation, old);
    return true;
}

// Works in two passes, first by the animation entered and then by the animation left, where a
// match in the second replaces the first. When no rule matches, interpolation keeps the value the
// caller passed in and the time is 0.
float NavigationController::GetBlendTime(const GameObjectPtr& object, AnimCode newAnimation, AnimCode oldAnimation,
                                         std::int16_t& interpolation)
{
    if (!object)
    {
        return 0.0f;
    }
    if (newAnimation == oldAnimation)
    {
        interpolation = 0;
        return 0.0f;
    }
    GameObject& target = *object;
    float time = 0.0f;
    const auto rule = [&](AnimParameterKey key, AnimCode code, KeyId generic, AnimTransition table, AnimCode indexed)
    {
        // Cleared on each use, so a later rule replaces an earlier one completely, even if it
        // finds no time. From stand to water stand the first pass applies the from-stand rule,
        // then the to-water-stand rule overrides both time and form.
        time = 0.0f;
        FindBlendTime(target, key, code, generic, time);
        interpolation = static_cast<std::int16_t>(AnimCodes::GetTransitionInterpolation(table, indexed));
    };
    // From the stand forms (and run into a walking kind), by the animation entered.
    if (oldAnimation == kAnimStand)
    {
        rule(AnimParameterKey::TimeFromStand, newAnimation, TIMESTAND2, AnimTransition::FromStand, newAnimation);
    }
    else if (oldAnimation == kAnimWaterStand)
    {
        rule(AnimParameterKey::TimeFromWaterStand, newAnimation, TIMEWSTAND2, AnimTransition::FromWaterStand,
             newAnimation);
    }
    else if (oldAnimation == kAnimFlyingStand)
    {
        rule(AnimParameterKey::TimeFromFlyingStand, newAnimation, TIMEFSTAND2, AnimTransition::FromFlyingStand,
             newAnimation);
    }
    else if (oldAnimation == kAnimRun && AnimCodes::GetClass(newAnimation) == kAnimClassGround)
    {
        rule(AnimParameterKey::TimeFromRun, newAnimation, TIMERUN2, AnimTransition::FromRun, newAnimation);
    }
    // Into the stand forms (and from a walking kind into run), by the animation left; these win.
    if (newAnimation == kAnimStand)
    {
        rule(AnimParameterKey::TimeToStand, oldAnimation, TIME2STAND, AnimTransition::ToStand, oldAnimation);
    }
    else if (newAnimation == kAnimWaterStand)
    {
        rule(AnimParameterKey::TimeToWaterStand, oldAnimation, TIME2WSTAND, AnimTransition::ToWaterStand, oldAnimation);
    }
    else if (newAnimation == kAnimFlyingStand)
    {
        rule(AnimParameterKey::TimeToFlyingStand, oldAnimation, TIME2FSTAND, AnimTransition::ToFlyingStand,
             oldAnimation);
    }
    else if (newAnimation == kAnimRun && AnimCodes::GetClass(oldAnimation) == kAnimClassGround)
    {
        rule(AnimParameterKey::TimeToRun, oldAnimation, TIME2RUN, AnimTransition::ToRun, oldAnimation);
    }
    else if (newAnimation == 109) // stop
    {
        // Stop and jumpdown set only the time. The interpolation form stays as the first pass or
        // the caller left it.
        time = kStopBlend;
        FindFloat(target, TIME2STOP, time);
    }
    else if (newAnimation == 147) // jumpdown
    {
        time = kJumpDownBlend;
        FindFloat(target, TIME2JUMPDOWN, time);
    }
    // A negative time, or one that is not a number, becomes 0, which means no blend.
    return time > 0.0f ? time : 0.0f;
}

// Makes the given motion the new target and restarts the blend. Everything but MOVETIME is written
// for actors only, and only into variables they already have.
void NavigationController::SetMove(const GameObjectPtr& object, const Vec3f& translation, const Vec3f& rotation,
                                   float blendTime, std::int16_t interpolation)
{
    if (!object)
    {
        return;
    }
    GameObject& target = *object;
    if (IsActor(target))
    {
        Vec3f lastTranslation;
        Vec3f lastRotation;
        // Taken before any move variable is overwritten, because it is computed from them. The new
        // blend then starts from the motion in effect right now: interrupting a blend from 0 to 10
        // halfway starts the next one at 5, not at 10.
        GetBlendedMove(object, lastTranslation, lastRotation);
        Assign<VariableMap::Vec3>(target, LASTMOVETRANSLATION, lastTranslation);
        Assign<VariableMap::Vec3>(target, LASTMOVEROTATION, lastRotation);
        Assign<VariableMap::Vec3>(target, MOVETRANSLATION, translation);
        Assign<VariableMap::Vec3>(target, MOVEROTATION, rotation);
        // Also a blend time that is not a number ends as 0.
        Assign<VariableMap::Float>(target, BLENDTIME, blendTime > 0.0f ? blendTime : 0.0f);
        Assign<VariableMap::Short>(target, MOVEINTERPOLATION, interpolation);
    }
    // Reset last, since GetBlendedMove above still needs the old progress.
    Assign<VariableMap::Float>(target, MOVETIME, 0.0f);
}

void NavigationController::GetBlendedMove(const GameObjectPtr& object, Vec3f& translation, Vec3f& rotation)
{
    if (!object)
    {
        return;
    }
    GameObject& target = *object;
    const float moveTime = ReadOr<VariableMap::Float>(target, MOVETIME, 0.0f);
    const float blendTime = ReadOr<VariableMap::Float>(target, BLENDTIME, 0.0f);
    const std::int16_t form = ReadOr<VariableMap::Short>(target, MOVEINTERPOLATION, 0);
    const Vec3f newTranslation = ReadOr<VariableMap::Vec3>(target, MOVETRANSLATION, Vec3f());
    const Vec3f newRotation = ReadOr<VariableMap::Vec3>(target, MOVEROTATION, Vec3f());
    // Form 3 switches at once, as does a blend time that is 0, negative or not a number. This also
    // keeps the division below from dividing by 0.
    if (!(blendTime > 0.0f) || form == 3)
    {
        translation = newTranslation;
        rotation = newRotation;
        return;
    }
    const Vec3f oldTranslation = ReadOr<VariableMap::Vec3>(target, LASTMOVETRANSLATION, Vec3f());
    const Vec3f oldRotation = ReadOr<VariableMap::Vec3>(target, LASTMOVEROTATION, Vec3f());
    // Capped at 1, so the new motion simply holds after the blend has run out.
    float f = std::min(moveTime / blendTime, 1.0f);
    switch (form)
    {
    // Form 0 does not mix: the old motion holds for the whole blend time, then the new one takes
    // over.
    case 0:
        translation = moveTime < blendTime ? oldTranslation : newTranslation;
        rotation = moveTime < blendTime ? oldRotation : newRotation;
        break;
    case 2:
        // Form 2 starts more gently than the linear form 1. At 0.1 of a blend time of 0.4, form 1
        // has mixed in a quarter of the new motion and form 2 only a sixteenth.
        f *= f;
        [[fallthrough]];
    case 1:
        translation = Blend(oldTranslation, newTranslation, f);
        rotation = Blend(oldRotation, newRotation, f);
        break;
    // An unknown form leaves the caller's vectors untouched.
    default:
        break;
    }
}

// Builds the target pose in layers: the mount's own pose, replaced by that of a node when one is
// found, then the mount's offset, then one adjustment for the rider, and the headings last. The
// result is stored as the rider's target; the rider's present translation and rotation do not
// change here.
void NavigationController::ComputeMountPose(const GameObjectPtr& actor, const GameObjectPtr& interactor,
                                            AnimCode animation)
{
    if (!actor || !interactor)
    {
        return;
    }
    GameObject& rider = *actor;
    GameObject& mount = *interactor;
    const AnimCode base = BaseAnimation(animation);
    const Vec3f mountRotation = ReadOr<VariableMap::Vec3>(mount, ROTATION, Vec3f());
    Vec3f translation = ReadOr<VariableMap::Vec3>(mount, TRANSLATION, Vec3f());
    Vec3f rotation = mountRotation;

    std::string node = ReadOr<VariableMap::String>(rider, INTERACTORNODENAME, std::string());
    // A node named by the rider has priority; otherwise the node called like the base animation is
    // tried.
    if (node.empty())
    {
        node = AnimCodes::GetName(base);
    }
    Transform transform;
    if (!node.empty() && GRAPHICSYSTEM()->GetNodeWorldTransform(interactor, node, transform, true))
    {
        translation = transform.m_Translate;
        // The angles come out in the order z, y, x. ComposeFromAngles below takes them in the same
        // order, and the two have to stay matched.
        transform.m_Rotate.DecomposeToAngles(rotation.z, rotation.y, rotation.x);
    }

    Vec3f offset;
    if (FindVec3(mount, AnimCodes::GetParameterKey(AnimParameterKey::InteractorOffset, animation), offset) ||
        FindVec3(mount, AnimCodes::GetParameterKey(AnimParameterKey::InteractorOffset, base), offset))
    {
        // Turned by the mount's own heading rather than by the node's, so this offset is relative
        // to the mount as a whole.
        RotateOffsetAroundZ(translation, translation, mountRotation.z, offset);
    }
    // Only the first of the three rider adjustments that applies is used: an offset for this exact
    // animation, an offset for its base animation, or the rider's own node.
    if (FindVec3(rider, AnimCodes::GetParameterKey(AnimParameterKey::Offset, animation), offset))
    {
        RotateOffsetAroundZ(translation, translation, rotation.z, offset);
    }
    else if (FindVec3(rider, AnimCodes::GetParameterKey(AnimParameterKey::Offset, base), offset))
    {
        Matrix3x3 turn;
        // The base animation's offset follows the full rotation, so a tilted node tilts it too,
        // while the exact animation's offset above turns around the vertical axis only.
        turn.ComposeFromAngles(rotation.z, rotation.y, rotation.x);
        translation += turn * offset;
    }
    else if (const std::string& own = AnimCodes::GetName(animation);
             !own.empty() && GRAPHICSYSTEM()->GetNodeWorldTransform(actor, own, transform, true))
    {
        // The actor's own node of the animation comes to lie on the target point.
        translation = translation - (transform.m_Translate - ReadOr<VariableMap::Vec3>(rider, TRANSLATION, Vec3f()));
    }

    // Headings are added after all offsets, so they turn the rider on the spot without shifting
    // the point. Those of the rider and the mount add up.
    Vec3f heading;
    if (FindVec3(rider, AnimCodes::GetParameterKey(AnimParameterKey::Heading, animation), heading))
    {
        rotation.z += kDegrees * heading.z;
    }
    if (FindVec3(mount, AnimCodes::GetParameterKey(AnimParameterKey::InteractorHeading, animation), heading))
    {
        rotation.z += kDegrees * heading.z;
        if (heading.x != 0.0f)
        {
            rotation.x += kDegrees * heading.x;
        }
    }
    Assign<VariableMap::Vec3>(rider, TARGETTRANSLATION, translation);
    Assign<VariableMap::Vec3>(rider, TARGETROTATION, rotation);
    // Position and direction recorded for the interactor are those of the mount itself, not of the
    // node used above.
    Write<VariableMap::Position>(rider, INTERACTORPOS, ReadOr<VariableMap::Position>(mount, POSITION, PathPosition{}));
    WriteFloat(rider, INTERACTORDIR, mountRotation.z);
}

// The height needed to clear the obstacle, or 0 when the jump is impossible; callers have to treat
// 0 as a refusal.
float NavigationController::GetJumpHeight(const GameObjectPtr& actor, const GameObjectPtr& obstacle)
{
    if (!actor || !obstacle)
    {
        return 0.0f;
    }
    GameObject& jumper = *actor;
    GameObject& over = *obstacle;
    const float maximum = ReadOr<VariableMap::Float>(jumper, MAXJUMPHEIGHT, 0.0f);
    // Wear lowers the obstacle: with DECAY 0.25 and a z dimension of 50 the height is 0.75 * 100 =
    // 75.
    float height = (1.0f - ReadOr<VariableMap::Float>(over, DECAY, 0.0f)) * 2.0f *
                   ReadOr<VariableMap::Vec3>(over, DIMENSION, Vec3f()).z;
    if (!FindFloat(over, TRAVERSEHEIGHT, height))
    {
        // A height derived from the dimensions is raised to at least half of the jumper's maximum.
        // A TRAVERSEHEIGHT on the obstacle is taken without this minimum.
        height = std::max(height, maximum * 0.5f);
    }
    // Also a height that is not a number is out of reach.
    return height <= maximum ? height : 0.0f;
}

// Computes the constant forward step and the initial upward step of a ballistic jump, both per
// tick, along with the landing point. When actor or target is missing, move is zero and landing
// keeps its old value.
void NavigationController::ComputeJumpMove(Vec3f& move, const GameObjectPtr& actor, const GameObjectPtr& target,
                                           float heading, float height, Vec3f& landing, const Vec3f& start)
{
    move = Vec3f();
    if (!actor || !target)
    {
        return;
    }
    GameObject& over = *target;
    const Vec3f at = ReadOr<VariableMap::Vec3>(over, TRANSLATION, Vec3f());
    // Twice the ground distance to the obstacle's place, so the jumper lands about as far behind
    // it as it started in front. The minimum of 10 keeps a jump from the obstacle's own place from
    // having no length.
    const float distance = std::max(2.0f * std::hypot(at.x - start.x, at.y - start.y), 10.0f);
    landing.x = start.x + distance * std::cos(heading);
    // Heading 0 points along positive x, and a growing heading turns towards negative y, hence the
    // minus sign.
    landing.y = start.y - distance * std::sin(heading);
    TerrainImpl* terrain = TERRAIN();
    float startHeight = 0.0f;
    float landingHeight = 0.0f;
    terrain->GetHeightAt(nullptr, start.x, start.y, startHeight);
    terrain->GetHeightAt(nullptr, landing.x, landing.y, landingHeight);
    float swimDepth = 0.0f;
    if (FindFloat(over, SWIMDEPTH, swimDepth))
    {
        // In deep water the jump starts from the swimming height: on ground at 0 with a depth of
        // 150 and SWIMDEPTH 100 that is 50. In shallower water the ground height stays in force.
        startHeight = std::max(startHeight, startHeight + terrain->GetWaterDepthAt(start.x, start.y) - swimDepth);
        landingHeight =
            std::max(landingHeight, landingHeight + terrain->GetWaterDepthAt(landing.x, landing.y) - swimDepth);
    }
    landing.z = landingHeight;
    // Measured from the start height: the obstacle's height plus however much higher or lower its
    // base lies.
    float rise = height + (at.z - startHeight);
    if (landingHeight > startHeight)
    {
        // Higher ground behind the obstacle raises the peak by the same amount. For height 100,
        // obstacle base and start at 0 and landing at 20, the rise is 120 and the fall 100.
        rise += landingHeight - startHeight;
    }
    rise = std::max(rise, 10.0f);
    const float fall = std::max(rise + startHeight - landingHeight, 10.0f);
    // The time to rise or fall a height h under constant gravity is sqrt(2h/g); a height of 490.5
    // takes one second. The minimum of 10 on both heights keeps the roots real and the total time
    // above 0.
    const float riseTime = std::sqrt(2.0f * rise / kGravity);
    const float fallTime = std::sqrt(2.0f * fall / kGravity);
    const float tick = EVENTSYSTEM()->GetTickInterval();
    // Forward is the x axis of the move, and the z part is the take-off speed that gravity uses up
    // exactly at the peak. With rise and fall of 490.5 each, a distance of 400 and a tick of 0.1,
    // the move is 20 forward and 98.1 up per tick.
    move = Vec3f(distance / (riseTime + fallTime) * tick, 0.0f, kGravity * riseTime * tick);
}
