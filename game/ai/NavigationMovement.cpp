// Moving an actor's agent by the move of its animation: freely with collision or along its path,
// clipped by height limits and gravity; following the ground outdoors and the floor of a
// building; braking before the target.
#include "base/Application/BaseApplication.h"
#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/ai/AISystemImpl.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/GeometryHelpers.h"
#include "game/ai/FloatController.h"
#include "game/ai/NavigationController.h"
#include "game/ai/NavigationVariables.h"

#include <algorithm>
#include <cmath>
#include <string>

using namespace navigation;

namespace
{
// The path-finding library polls its query callback this often while an agent moves.
constexpr int kMoveCallbackFrequency = 100;
// A remaining move this small in both directions is a head-on block: nothing to slide along.
constexpr float kHeadOnRest = 0.01f;
// Farther than any ground reaches: a move beyond it is damaged data, not a step.
constexpr float kLargestMove = 1.0e6f;
// The tilt follows the ground by this much per call (a floating object's swing at once).
constexpr float kTiltRate = kPi * 0.01f;
constexpr float kTiltJump = kPi * 0.25f;
// Floor levels within this of the actor's height are stepped onto.
constexpr float kLevelReach = 9.0f;

// These exist for the whole run because Mover keeps a pointer to one of them instead of a copy.
const std::string kNoShape;
const std::string kWayShape = "wvisitor";
const std::string kWaterShape = "wanimal";

// What MoveObjectBy and AdvanceObjectAlongPath need to know about the mover. The shape may point
// into the object's own COLLISIONTYPE variable, so a Mover is for use at once, not for keeping.
struct Mover
{
    const std::string* shape = &kNoShape;
    bool avoid = false;
};

// The shape and avoidance of a move; along a path the jump animations keep their shape.
Mover MoverOf(GameObject& object, bool alongPath)
{
    Mover mover;
    if (object.TestBool(INDOOR))
    {
        return mover;
    }
    const AnimCode animation = ReadOr<VariableMap::AnimCode>(object, ANIMATION, 0);
    if (!alongPath && (animation == 145 || animation == 146))
    {
        return mover;
    }
    const std::string* type = Find<VariableMap::String>(object, COLLISIONTYPE);
    const bool visitor = type && *type == "visitor";
    const bool visitorCollision = NavigationController::GetSettings().visitorCollision;
    // Visitors avoid others just when the visitorCollision setting is on; everyone else does. The
    // modes below may change this for a free move.
    mover.avoid = visitor ? visitorCollision : true;
    if (object.TestBool(WAYMODE))
    {
        // WAYMODE goes before WATERMODE, and both before the object's own type. Along a path the
        // avoidance chosen above stays; in a free move the setting decides for every kind of actor
        // on a way.
        mover.shape = &kWayShape;
        if (!alongPath)
        {
            mover.avoid = visitorCollision;
        }
    }
    else if (object.TestBool(WATERMODE))
    {
        mover.shape = &kWaterShape;
        if (!alongPath)
        {
            mover.avoid = true;
        }
    }
    else if (type)
    {
        mover.shape = type;
    }
    // Clients and the location service take the positions they are sent: nothing blocks.
    if (HasAppModeFlag(kAppModeClient | kAppModeLocationService))
    {
        // Comes last so that it overrides whatever the type and the modes chose.
        mover.avoid = false;
    }
    return mover;
}

// Arms the collision system's query callback for one move and puts it back afterwards.
class ArmedCallback
{
public:
    ArmedCallback() : m_callback(COLLISIONSYSTEM()->QueryCallBack())
    {
        m_frequency = m_callback.frequency;
        m_countdown = m_callback.countdown;
        m_callback.frequency = kMoveCallbackFrequency;
        // Starts the count afresh for this move instead of going on from what an earlier query
        // left.
        m_callback.countdown = 0;
    }
    // As a destructor this runs on every way out of the scope, so a later query finds its own
    // frequency and countdown again.
    ~ArmedCallback()
    {
        m_callback.frequency = m_frequency;
        m_callback.countdown = m_countdown;
    }
    // A copy would put the saved values back a second time, at a moment when they may no longer
    // fit.
    ArmedCallback(const ArmedCallback&) = delete;
    ArmedCallback& operator=(const ArmedCallback&) = delete;

private:
    // Refers to the collision system's own callback, so the change acts on its queries for as long
    // as this object lives; keep the scope tight around the move.
    cPathQueryCallBack& m_callback;
    int m_frequency = 0;
    int m_countdown = 0;
};

// Both parts must be finite and smaller than kLargestMove in size; a value of exactly the limit is
// refused.
bool IsUsableMove(float x, float y)
{
    return std::isfinite(x) && std::isfinite(y) && std::fabs(x) < kLargestMove && std::fabs(y) < kLargestMove;
}

// A water navigator out of the water moves only up and down.
bool IsStranded(const GameObjectPtr& object, const Vec3f& at)
{
    GameObject& target = *object;
    // The negated comparison also counts a depth that is not a number as dry. Indoors the test
    // does not apply.
    return target.TestBool(WATERNAVIGATOR) && !target.TestBool(INDOOR) &&
           !(TERRAIN()->GetWaterDepthAt(at.x, at.y) > 0.0f);
}

// The floor below an actor: the stand height, raised to MINHEIGHT.
float FloorOf(const GameObjectPtr& object)
{
    float pitch = 0.0f;
    float roll = 0.0f;
    // GetStandHeight hands back the tilt as well, which is not needed here.
    float floor = COLLISIONSYSTEM()->GetStandHeight(object, pitch, roll);
    if (const float* minimum = Find<VariableMap::Float>(*object, MINHEIGHT))
    {
        floor = std::max(floor, *minimum);
    }
    return floor;
}

// Moves the angle towards the target by the rate, at once when it is more than an eighth turn
// away.
void Approach(float& angle, float target, float rate)
{
    // With the usual rate of about 0.031, going from 0 to 0.1 takes four calls: 0.031, 0.063,
    // 0.094 and then 0.1, where the limit stops it from overshooting. A rate of kPi arrives at
    // once.
    const float difference = target - angle;
    if (std::fabs(difference) > kTiltJump)
    {
        angle = target;
    }
    else if (difference > 0.0f)
    {
        angle = std::min(angle + rate, target);
    }
    else
    {
        angle = std::max(angle - rate, target);
    }
}

// The walking animation by the slope along the heading; climbing pitches the actor itself
// when its footprint does not.
void ChooseSlopeAnimation(GameObject& object, std::int32_t& next, float pitch, bool footprintPitches, float& rotationY)
{
    if (AnimCodes::GetClass(next) != kAnimClassGround)
    {
        return;
    }
    // touch is of the walking class too, but runs to its end in the step like crash.
    if (next != 115 && next != 116 && next != 127 && next != 128 && !IsMoveBlending(object))
    {
        // A pitch of 0.1 walks, 0.3 walks up, -0.4 walks down and 0.9 climbs. At 0.7 and above, an
        // actor whose footprint does not pitch leans by the excess alone: 0.9 gives 0.2.
        if (pitch > -0.25f && pitch < 0.25f)
        {
            next = kAnimWalk;
        }
        else if (pitch >= 0.7f)
        {
            next = 124; // climb
            if (!footprintPitches)
            {
                rotationY = pitch - 0.7f;
            }
        }
        else if (pitch >= 0.25f)
        {
            next = 125; // walkup
        }
        else
        {
            next = 126; // walkdown
        }
    }
    // The object's own walking animation replaces level, uphill and downhill walking alike, but
    // not climbing, and does so even while a blend kept the choice above from being made.
    const AnimCode walk = ReadOr<VariableMap::AnimCode>(object, WALKANIM, kAnimWalk);
    if (walk != kAnimWalk && (next == kAnimWalk || next == 125 || next == 126))
    {
        next = walk;
    }
}

// Clears roll and pitch; the heading in z stays.
void Upright(Vec3f& rotation)
{
    rotation.x = 0.0f;
    rotation.y = 0.0f;
}
} // namespace

// Takes a move in the actor's own frame, with x ahead. Height limits shorten it first, then it is
// turned by the heading and handed to the collision system, and the height is added last. True
// means not blocked. When blocked, blocker may name the obstacle and slide the direction in which
// the rest of the move would go on; otherwise slide is -1.
bool NavigationController::MoveAgent(const GameObjectPtr& object, GameObjectPtr& blocker, const Vec3f& move,
                                     float& slide, bool keepHeight)
{
    slide = -1.0f;
    blocker = nullptr;
    if (!object)
    {
        return false;
    }
    GameObject& target = *object;
    Vec3f* translation = Find<VariableMap::Vec3>(target, TRANSLATION);
    if (!translation)
    {
        return false;
    }
    float dx = move.x;
    float dy = move.y;
    float dz = move.z;
    if (IsStranded(object, *translation))
    {
        // The sideways part is dropped but the call still reports success, so the caller does not
        // take a stranded swimmer for a blocked one.
        if (!keepHeight && std::isfinite(dz))
        {
            translation->z += dz;
        }
        return true;
    }
    if (dx == 0.0f && dy == 0.0f && dz == 0.0f)
    {
        return true;
    }
    // floor() of a value off the numbers would reach the integer mesh: such a move is blocked.
    if (!IsFiniteVector(move) || !IsFiniteVector(*translation) || !IsUsableMove(dx, dy) ||
        !(std::fabs(dz) < kLargestMove))
    {
        return false;
    }

    // The factors scale the whole move, so an actor stopped by a height limit also loses the
    // matching share of its way forward, and its line of movement keeps its slope.
    float fx = 1.0f;
    float fy = 1.0f;
    float fz = 1.0f;
    float clip = 1.0f;
    bool clippedWithoutGravity = false;
    const bool gravity = target.TestBool(GRAVITYMODE);
    float& z = translation->z;
    if (gravity && dz < 0.0f)
    {
        float pitch = 0.0f;
        float roll = 0.0f;
        const float ground = COLLISIONSYSTEM()->GetStandHeight(object, pitch, roll);
        if (ground > z + dz)
        {
            // With z 10, dz -8 and ground at 6 the factor is -4 / -8 = 0.5: the actor comes down
            // on the ground after half the move.
            fx = fy = fz = (ground - z) / dz;
        }
        translation = Find<VariableMap::Vec3>(target, TRANSLATION);
    }
    else if (!gravity && dz > 0.0f)
    {
        if (const float* maximum = Find<VariableMap::Float>(target, MAXHEIGHT))
        {
            // The height is brought under the limit first, so the factor cannot be negative. With
            // a limit of 100, z 90 and dz 40 it is 0.25; right at the limit it is 0 and an object
            // other than a camera does not move at all.
            z = std::min(z, *maximum);
            if (z + dz > *maximum)
            {
                clip = (*maximum - z) / dz;
                fx = fy = fz = clip;
                clippedWithoutGravity = true;
            }
        }
    }
    else if (!gravity && dz < 0.0f)
    {
        const float floor = FloorOf(object);
        // Looked up again because FloorOf was given the object in between. The height is then
        // raised to the floor, so the factor below lies between 0 and 1.
        translation = Find<VariableMap::Vec3>(target, TRANSLATION);
        translation->z = std::max(translation->z, floor);
        if (floor > translation->z + dz)
        {
            clip = (floor - translation->z) / dz;
            fx = fy = fz = clip;
            clippedWithoutGravity = true;
        }
    }
    if (target.TestBool(CAMERA))
    {
        // A camera keeps its full sideways move when its height is clipped.
        fy = 1.0f;
        const float* pitch = Find<VariableMap::Float>(target, PITCH);
        if (clippedWithoutGravity && dx != 0.0f && dz != 0.0f && pitch)
        {
            const float slope = std::tan(*pitch);
            // Corrects the forward part for the height that was cut, by the tangent of the pitch.
            // With slope 1, dx 10, dz 4 and clip 0.5 the factor is (2 + 10 - 4) / 10 = 0.8, so 8
            // remain: 2 less for the 2 of height lost. The test for dx above guards the division.
            fx = (slope * dz * clip + dx - slope * dz) / dx;
        }
    }
    dx *= fx;
    dy *= fy;
    dz *= fz;

    const float heading = ReadOr<VariableMap::Vec3>(target, ROTATION, Vec3f()).z;
    const float c = std::cos(heading);
    const float s = std::sin(heading);
    // Turns the move into the mesh's frame, where y runs against the heading: 10 ahead gives (10,
    // 0) at heading 0 and (0, -10) after a quarter turn.
    const float wx = c * dx - s * dy;
    const float wy = -s * dx - c * dy;
    bool moved = false;
    // Tested again because the camera factor can make a usable move very large when the pitch is
    // steep.
    if (IsUsableMove(wx, wy) && std::isfinite(dz))
    {
        const Mover mover = MoverOf(target, false);
        CollisionSystemImpl* collision = COLLISIONSYSTEM();
        // Covers the first move and the slide below; both end before the height is added.
        const ArmedCallback armed;
        float restX = 0.0f;
        float restY = 0.0f;
        moved = collision->MoveObjectBy(*mover.shape, mover.avoid, object, wx, wy, restX, restY, blocker, false);
        if (!moved && (std::fabs(restX) > kHeadOnRest || std::fabs(restY) > kHeadOnRest))
        {
            if (target.TestBool(SLIDEMODE))
            {
                // The second move uses up what the first one left. Its own rest is thrown away, so
                // an actor slides along one obstacle per call and not on around a corner.
                float unusedX = 0.0f;
                float unusedY = 0.0f;
                GameObjectPtr second;
                moved = collision->MoveObjectBy(*mover.shape, mover.avoid, object, restX, restY, unusedX, unusedY,
                                                second, false);
                // The first obstacle is the one reported; the second one counts just when the
                // first move named none.
                if (!blocker)
                {
                    blocker = second;
                }
            }
            else
            {
                // Without SLIDEMODE nothing more is moved: the caller gets the direction of the
                // rest and can decide whether to go that way.
                const float along = NormalizeHeading(ApproxAngle(restX, restY));
                slide = along < 0.0f ? -1.0f : along;
            }
        }
    }
    else
    {
        return false;
    }
    if (!keepHeight)
    {
        if (Vec3f* after = Find<VariableMap::Vec3>(target, TRANSLATION))
        {
            // Added even when the horizontal move was blocked, so an actor against a wall can
            // still rise or sink. TRANSLATION is looked up again because the collision system has
            // moved the object since.
            after->z += dz;
        }
    }
    return moved;
}

// Uses move.x as the distance along the path and move.z as the change of height; move.y plays no
// part, since the path sets the direction. On false after a damaged move or a failed advance the
// followed path is gone, and the caller needs a new one to go on.
bool NavigationController::AdvanceAlongPath(const GameObjectPtr& object, GameObjectPtr& blocker, const Vec3f& move)
{
    blocker = nullptr;
    if (!object)
    {
        return false;
    }
    GameObject& target = *object;
    const Vec3f at = ReadOr<VariableMap::Vec3>(target, TRANSLATION, Vec3f());
    if (IsStranded(object, at))
    {
        // The path is kept, so the actor can follow it again once it is back in the water.
        return true;
    }
    if (!std::isfinite(move.x) || !(std::fabs(move.x) < kLargestMove) || !std::isfinite(move.z) ||
        !(std::fabs(move.z) < kLargestMove))
    {
        DropFollowedPath(object);
        return false;
    }
    // A distance of zero or less does not touch the path, but the height below is still applied.
    if (move.x > 0.0f)
    {
        const Mover mover = MoverOf(target, true);
        bool advanced = false;
        {
            // The inner scope puts the callback back before the path is dropped.
            const ArmedCallback armed;
            advanced = COLLISIONSYSTEM()->AdvanceObjectAlongPath(blocker, *mover.shape, move.x, object, mover.avoid);
        }
        if (!advanced)
        {
            DropFollowedPath(object);
            return false;
        }
    }
    Vec3f* translation = Find<VariableMap::Vec3>(target, TRANSLATION);
    if (!translation || move.z == 0.0f)
    {
        return true;
    }
    translation->z += move.z;
    if (move.z > 0.0f)
    {
        if (const float* maximum = Find<VariableMap::Float>(target, MAXHEIGHT))
        {
            translation->z = std::min(translation->z, *maximum);
        }
    }
    else
    {
        const float floor = FloorOf(object);
        // Looked up again after FloorOf, as in MoveAgent. The floor limits sinking alone and
        // MAXHEIGHT rising alone.
        translation = Find<VariableMap::Vec3>(target, TRANSLATION);
        translation->z = std::max(translation->z, floor);
    }
    return true;
}

// Moves the object in a given direction without turning it. The result is the reverse of
// MoveAgent's: true means blocked, and an object that is null or has no rotation counts as blocked
// too.
bool NavigationController::MoveInDirection(const GameObjectPtr& object, float heading, float distance,
                                           GameObjectPtr& blocker, float& slide)
{
    slide = -1.0f;
    blocker = nullptr;
    Vec3f* rotation = object ? Find<VariableMap::Vec3>(*object, ROTATION) : nullptr;
    if (!rotation)
    {
        return true;
    }
    const float kept = rotation->z;
    // MoveAgent reads its direction from ROTATION, so the heading is swapped in for the call and
    // put back afterwards, whether or not the move succeeded.
    rotation->z = heading;
    const bool moved = MoveAgent(object, blocker, Vec3f(distance, 0.0f, 0.0f), slide, true);
    if (Vec3f* after = Find<VariableMap::Vec3>(*object, ROTATION))
    {
        after->z = kept;
    }
    return !moved;
}

// Settles an outdoor actor on the ground: height first, then tilt, then the animation for the
// slope, then braking. Each step works on the result of the one before, and next may be changed by
// several of them.
void NavigationController::FollowGround(const GameObjectPtr& object, std::int32_t& next, std::int32_t ticks)
{
    if (!object)
    {
        return;
    }
    GameObject& target = *object;
    // The variables are dereferenced without a further test below, so both must exist before
    // anything is done.
    if (!Find<VariableMap::Vec3>(target, ROTATION) || !Find<VariableMap::Vec3>(target, TRANSLATION))
    {
        return;
    }
    {
        Vec3f& rotation = *Find<VariableMap::Vec3>(target, ROTATION);
        const float heading = NormalizeHeading(rotation.z);
        rotation.z = heading < 0.0f ? 0.0f : heading;
    }
    // Measured once; all ticks of this call fall towards the same ground.
    const GroundUnder under = MeasureGround(object);
    const float ground = under.floor;
    const float swim = under.swim;
    const float pitch = under.pitch;
    const float roll = under.roll;
    if (target.TestBool(GRAVITYMODE))
    {
        // One step per tick, so that a change of next in one step is seen by the following one.
        for (std::int32_t tick = 0; tick < ticks; ++tick)
        {
            FallStep(object, next, ground, swim, 1);
        }
    }
    else
    {
        Vec3f& translation = *Find<VariableMap::Vec3>(target, TRANSLATION);
        // Without gravity the actor is lifted out of the ground but not pulled down to it.
        if (ground >= translation.z)
        {
            translation.z = ground;
        }
    }

    const float z = Find<VariableMap::Vec3>(target, TRANSLATION)->z;
    const Vec3f footprint = ReadOr<VariableMap::Vec3>(target, STANDSPACE, Vec3f());
    float pitchTarget = 0.0f;
    float rollTarget = 0.0f;
    float rate = kTiltRate;
    // The slope is taken over just at or below the swim level. Higher up both targets stay 0, so
    // an actor in the air levels out gradually. An axis in which the footprint has no extent stays
    // upright as well.
    if (swim >= z)
    {
        if (footprint.x > 0.0f)
        {
            pitchTarget = pitch;
        }
        if (footprint.y > 0.0f)
        {
            rollTarget = roll;
        }
        // Afloat with water between it and the ground, and able to tilt or swing. The controller
        // is handed the targets to adjust, and a rate of kPi lets the swing show without delay.
        if (swim > ground && (target.HasFloat(MAXTILT) || target.HasFloat(SWINGAMPLITUDE)))
        {
            if (const auto* floating = dynamic_cast<const FloatController*>(AISYSTEM()->GetController("float")))
            {
                floating->ComputeSwing(object, pitchTarget, rollTarget);
                rate = kPi;
            }
        }
    }
    // Looked up only now, after the calls above that were given the object.
    Vec3f& rotation = *Find<VariableMap::Vec3>(target, ROTATION);
    Approach(rotation.y, pitchTarget, rate);
    Approach(rotation.x, rollTarget, rate);
    // Comes after Approach because climbing sets the pitch of the actor directly, which the
    // gradual tilt would otherwise overwrite.
    ChooseSlopeAnimation(target, next, pitch, footprint.x != 0.0f, rotation.y);

    const std::int32_t nextClass = AnimCodes::GetClass(next);
    if (nextClass == kAnimClassGround || nextClass == kAnimClassSwimming)
    {
        for (std::int32_t tick = 0; tick < ticks; ++tick)
        {
            BrakeBeforeTarget(object, next, 1);
        }
    }
}

// Keeps an actor inside a building at the right height. A vertical move means climbing and is
// watched until CLIMBHEIGHT; otherwise the actor is put on the nearest level of the floor, which
// may be a ramp. Boats, flyers, actors without gravity and those inside a vehicle keep their
// height.
void NavigationController::FollowIndoorGround(const GameObjectPtr& object, std::int32_t& next, std::int32_t ticks)
{
    if (!object)
    {
        return;
    }
    GameObject& target = *object;
    if (target.TestBool(BOAT))
    {
        return;
    }
    Vec3f* rotationSlot = Find<VariableMap::Vec3>(target, ROTATION);
    Vec3f* translationSlot = Find<VariableMap::Vec3>(target, TRANSLATION);
    if (!rotationSlot || !translationSlot)
    {
        return;
    }
    Vec3f& rotation = *rotationSlot;
    Vec3f& translation = *translationSlot;
    GameObjectPtr room;
    // Indoors the interactor is the building the actor is in, so its id leads to the room.
    if (const std::uint32_t* id = Find<VariableMap::ULong>(target, INTERACTORID))
    {
        GAMEOBJECTMANAGER()->GetObject(*id, room);
    }
    if (!room)
    {
        // The building went while the actor was inside: it stands outdoors again.
        Upright(rotation);
        next = kAnimStand;
        Write<VariableMap::Bool>(target, INDOOR, false);
        return;
    }
    GameObject& building = *room;
    const AnimCode animation = ReadOr<VariableMap::AnimCode>(target, ANIMATION, 0);
    if (!target.TestBool(GRAVITYMODE) || AnimCodes::GetClass(animation) == kAnimClassFlying ||
        building.TestBool(VEHICLE))
    {
        return;
    }
    Vec3f move;
    Vec3f turn;
    GetBlendedMove(object, move, turn);
    move.x *= static_cast<float>(ticks);
    move.z *= static_cast<float>(ticks);
    const float climbHeight = ReadOr<VariableMap::Float>(building, CLIMBHEIGHT, 0.0f);
    const Vec3f footprint = ReadOr<VariableMap::Vec3>(target, STANDSPACE, Vec3f());
    if (move.z != 0.0f)
    {
        const bool up = move.z > 0.0f;
        // With CLIMBHEIGHT 300, an actor climbing up to 305 is set to 300 and stands. Going down,
        // the climb ends at or below the same value.
        if (up ? translation.z >= climbHeight : translation.z <= climbHeight)
        {
            translation.z = climbHeight;
            Upright(rotation);
            next = kAnimStand;
            // The target animation is changed along with next, or the actor would start climbing
            // again.
            StoreTargetAnim(object, kAnimStand);
            if (!up)
            {
                if (Vec3f* stored = Find<VariableMap::Vec3>(target, MOVETRANSLATION))
                {
                    *stored = Vec3f();
                }
            }
        }
        else
        {
            rotation.x = 0.0f;
            if (footprint.x > 0.0f)
            {
                // While climbing, the body leans along the move, provided the footprint has a
                // length.
                rotation.y = -ApproxAngle(move.x, move.z);
            }
        }
        // Returns before the levels below, which would pull a climbing actor back to a floor.
        return;
    }

    // The floor on the room's ramp: the plane through the room's place that holds the direction
    // from its back to its front and is level across it.
    const Vec3f centre = ReadOr<VariableMap::Vec3>(building, TRANSLATION, Vec3f());
    float floor = centre.z;
    float pitch = 0.0f;
    Vec3f front;
    if (FindVec3(building, FRONTTRANSLATION, front))
    {
        const Vec3f back = ReadOr<VariableMap::Vec3>(building, BACKTRANSLATION, Vec3f());
        const Vec3f d = front - back;
        // Perpendicular to the ramp's direction and level across it. With the back at (0, 0, 0)
        // and the front at (100, 0, 20) it is (-2000, 0, 10000); around a centre at (50, 0, 10),
        // an actor at x 75 gets 10 + 5 = 15. If front and back lie straight above each other z is
        // 0, which could not be divided by, so the floor stays at the centre's height.
        const Vec3f normal(-d.x * d.z, -d.y * d.z, d.x * d.x + d.y * d.y);
        if (normal.z > 0.0f)
        {
            const float onPlane =
                centre.z - (normal.x * (translation.x - centre.x) + normal.y * (translation.y - centre.y)) / normal.z;
            const float low = std::min(front.z, back.z);
            const float high = std::max(front.z, back.z);
            // Beyond its ends the ramp goes on level: at x 120 the plane would give 24, the floor
            // is 20 and the pitch stays 0.
            floor = std::clamp(onPlane, low, high);
            if (floor == onPlane)
            {
                const float heading = rotation.z;
                // The slope in the direction the actor faces: 0.2 looking up the ramp of the
                // example, -0.2 looking down it and 0 across. The sine is negated as in MoveAgent.
                const float rise = -(normal.x * std::cos(heading) - normal.y * std::sin(heading)) / normal.z;
                pitch = std::atan(rise);
            }
        }
    }
    if (target.TestBool(VEHICLE))
    {
        // Done before the levels are added, so entrance, stair and roof shift with it.
        floor -= 100.0f;
    }
    const Vec3f size = ReadOr<VariableMap::Vec3>(building, DIMENSION, Vec3f());
    float entrance = 0.0f;
    float stair = 0.0f;
    if (!building.TestBool(DOOR))
    {
        entrance = ReadOr<VariableMap::Float>(building, ENTRANCEHEIGHT, 0.0f);
        // Without a STAIRHEIGHT the stair level equals the roof level and makes no extra step.
        stair = ReadOr<VariableMap::Float>(building, STAIRHEIGHT, 2.0f * size.z);
    }
    const float roof = 2.0f * size.z;
    const float base = floor + entrance;
    // Tried from the top down, so the highest level within reach wins. With floor 0, entrance 20,
    // stair 150 and roof 300, an actor at 165 goes to 170, one at 160 drops to 20, one at 12 steps
    // up to 20 and one at 5 goes to 0.
    if (translation.z >= base + roof - kLevelReach)
    {
        translation.z = base + roof;
    }
    else if (translation.z >= base + stair - kLevelReach)
    {
        translation.z = base + stair;
    }
    else if (translation.z >= base - kLevelReach)
    {
        translation.z = base;
    }
    else
    {
        translation.z = floor;
    }
    rotation.x = 0.0f;
    const bool footprintPitches = footprint.x > 0.0f;
    // Without a pitching footprint the present pitch is the starting value, so it stays unless
    // climbing sets a new one. With one the ramp's pitch is taken at once, not gradually as
    // outdoors.
    float pitchTaken = footprintPitches ? pitch : rotation.y;
    ChooseSlopeAnimation(target, next, pitch, footprintPitches, pitchTaken);
    rotation.y = footprintPitches ? pitch : pitchTaken;
    for (std::int32_t tick = 0; tick < ticks; ++tick)
    {
        BrakeBeforeTarget(object, next, 1);
    }
}

// Slows an actor down near the end of its path by replacing next: running becomes walking, and
// walking or swimming becomes standing once the remaining way is no longer than the animation
// needs to stop. Without a path nothing changes.
void NavigationController::BrakeBeforeTarget(const GameObjectPtr& object, std::int32_t& next, std::int32_t ticks)
{
    if (!object)
    {
        return;
    }
    GameObject& target = *object;
    const AnimCode wanted = ReadOr<VariableMap::AnimCode>(target, TARGETANIM, 0);
    // When one of these is the animation wanted at the target, the actor arrives in motion and
    // must not stop before it.
    if (wanted == kAnimRun || wanted == 117 || wanted == 118 || wanted == 137 || wanted == 228)
    {
        return;
    }
    const float remaining = GetPathLength(object);
    if (!(remaining > 0.0f))
    {
        return;
    }
    if (next == kAnimRun)
    {
        float runDistance = 0.0f;
        if (!FindFloat(target, AnimCodes::GetParameterKey(AnimParameterKey::DistanceToStand, kAnimRun), runDistance) ||
            runDistance < remaining)
        {
            // With a stopping distance of 200 for running, 250 left keeps it running and 180 makes
            // it walk. The code then goes on, so the walk can turn into standing in the same call.
            return;
        }
        next = kAnimWalk;
    }
    const bool swimming = AnimCodes::GetClass(next) == kAnimClassSwimming;
    // Stays 0 when the object has no such parameter; the comparison below then fails and the actor
    // does not brake.
    float stopping = 0.0f;
    FindFloat(target,
              AnimCodes::GetParameterKey(
                  swimming ? AnimParameterKey::DistanceToWaterStand : AnimParameterKey::DistanceToStand, next),
              stopping);
    if (!(stopping >= remaining))
    {
        return;
    }
    Vec3f move;
    Vec3f turn;
    GetBlendedMove(object, move, turn);
    const float step = move.x * static_cast<float>(ticks);
    if (step == 0.0f)
    {
        return;
    }
    Vec3f own;
    GetAnimationMotion(object, next, own, turn);
    // Compares the share of the stopping distance still left with the share of full speed the
    // actor has now. With 20 left of 40 that is 0.5: a step of 3 against an own move of 5 gives
    // 0.6 and it stops, while a step of 2 gives 0.4 and it goes on, since a slower actor needs
    // less room.
    if (remaining / stopping <= step / own.x)
    {
        next = swimming ? kAnimWaterStand : kAnimStand;
        const std::int32_t current = AnimCodes::GetClass(ReadOr<VariableMap::AnimCode>(target, ANIMATION, 0));
        if (current == kAnimClassGround || current == kAnimClassSwimming)
        {
            if (float* blend = Find<VariableMap::Float>(target, BLENDTIME))
            {
                *blend = 0.0f;
            }
        }
    }
}
