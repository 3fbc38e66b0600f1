/*
 * Drives a rail vehicle or boat along linked track pieces, from its departure at a station to
 * braking at the next. Each update claims the piece under the vehicle's rear, looks ahead for
 * other vehicles and triggers, lets the move state set the speed, and then moves the front and
 * back axle points, from which position, heading and pitch follow. State, speed and axle pieces
 * live in the vehicle's variables, so they carry over between updates. RAILVEHICLEID links both
 * sides: on a piece it holds the vehicle's id, on a vehicle the id of the piece it claimed.
 * Animations are requested through TARGETANIM and become the shown ANIMATION at the end of the
 * update.
 */
#include "game/ai/RailAIController.h"

#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/LinkedObjects.h"
#include "base/GameObject/NeedCodes.h"
#include "base/GameObject/ObjectLinks.h"
#include "base/GameObject/ObjectSubordinator.h"
#include "base/ai/CollisionSystemImpl.h"
#include "engine/main/math/ScalarFunctions.h"
#include "game/ai/NavigationController.h"
#include "game/ai/RailHomeController.h"
#include "game/ai/RailTrack.h"
#include "game/ai/SwitchAnimationSound.h"
#include "game/objects/AppGameObject.h"
#include "game/objects/AppGameObjectNeeds.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

using railtrack::ObjectOf;

namespace
{
constexpr AnimCode kRailStand = 110;
constexpr AnimCode kRailRun = 114;
constexpr AnimCode kRailRecharge = 198;
constexpr AnimCode kRailPassage = 364;
constexpr NeedCode kRailEnergyNeed = 31;
// A vehicle braking into its station does not creep slower than this (units per second).
constexpr float kRailCreepSpeed = 50.0f;
// ScanTriggersAhead stops walking once it has covered this much track, whatever reach the triggers
// further on have.
constexpr float kRailTriggerReach = 2000.0f;
// Pieces freed behind a vehicle that lost track of the one it held.
constexpr int kRailReleaseSearch = 25;

float RailFloat(GameObject& object, KeyId key, float fallback)
{
    const float* value = FindValue<VariableMap::Float>(object, key);
    return value ? *value : fallback;
}

// A vehicle without TARGETANIM counts as standing.
AnimCode RailTargetAnim(GameObject& vehicle)
{
    const AnimCode* value = FindValue<VariableMap::AnimCode>(vehicle, TARGETANIM);
    return value ? *value : kRailStand;
}

// A vehicle's schema may lack TARGETANIM: it is made on the first write.
void RailSetTargetAnim(const GameObjectPtr& vehicle, AnimCode animation)
{
    if (vehicle)
    {
        railtrack::Put<VariableMap::AnimCode>(*vehicle, TARGETANIM, animation);
    }
}

void RailResetMoveTime(GameObject& vehicle)
{
    if (float* time = FindValue<VariableMap::Float>(vehicle, MOVETIME))
    {
        *time = 0.0f;
    }
}

// The point ahead of the vehicle's middle by its half length, along its heading.
Vec3f RailFrontPoint(GameObject& vehicle)
{
    // The heading is negated because a positive one turns from x towards negative y: heading 0
    // points along x, a quarter turn along negative y. DIMENSION x is used as half the length, so
    // it is not halved again.
    const Vec3f* translation = FindValue<VariableMap::Vec3>(vehicle, TRANSLATION);
    const Vec3f* rotation = FindValue<VariableMap::Vec3>(vehicle, ROTATION);
    const Vec3f* dimension = FindValue<VariableMap::Vec3>(vehicle, DIMENSION);
    const Vec3f middle = translation ? *translation : Vec3f(0.0f, 0.0f, 0.0f);
    const float heading = rotation ? rotation->z : 0.0f;
    const float half = dimension ? dimension->x : 0.0f;
    return middle + Vec3f(std::cos(-heading), std::sin(-heading), 0.0f) * half;
}

// The track still ahead on the piece: from the point to its front end.
float RailAheadOnPiece(GameObject& piece, const Vec3f& point)
{
    const Vec3f* front = FindValue<VariableMap::Vec3>(piece, FRONTTRANSLATION);
    return front ? (*front - point).Length() : 0.0f;
}

// DIMENSION x is half the piece's length here too, so 200 gives a span of 400. Without DIMENSION
// the span is 0 and the piece uses up no distance in a walk.
float RailPieceSpan(GameObject& piece)
{
    const Vec3f* dimension = FindValue<VariableMap::Vec3>(piece, DIMENSION);
    return dimension ? 2.0f * dimension->x : 0.0f;
}
} // namespace

// Sets the two axle points around the vehicle's middle, which MoveOnRail needs before it can move
// anything. With a STANDSPACE x of 400 they lie 200 ahead and 200 behind; without STANDSPACE both
// fall on the middle.
bool RailAIController::AttachObject(const GameObjectPtr& vehicle)
{
    if (!vehicle)
    {
        return true;
    }
    GameObject& object = *vehicle;
    const Vec3f* translation = FindValue<VariableMap::Vec3>(object, TRANSLATION);
    const Vec3f* rotation = FindValue<VariableMap::Vec3>(object, ROTATION);
    const Vec3f* standSpace = FindValue<VariableMap::Vec3>(object, STANDSPACE);
    if (translation && rotation)
    {
        const float heading = rotation->z;
        const float half = standSpace ? standSpace->x * 0.5f : 0.0f;
        const Vec3f offset = Vec3f(std::cos(heading), -std::sin(heading), 0.0f) * half;
        railtrack::Put<VariableMap::Vec3>(object, FRONTTRANSLATION, *translation + offset);
        railtrack::Put<VariableMap::Vec3>(object, BACKTRANSLATION, *translation - offset);
    }
    // A vehicle without MOVESTATE also reads as stopped, so a new one gets its first update, and
    // with it a first try to depart, right here.
    if (GetMoveState(vehicle) == kStateStopped)
    {
        UpdateObject(vehicle);
    }
    return true;
}

void RailAIController::UpdateObject(const GameObjectPtr& vehicle)
{
    if (!vehicle)
    {
        return;
    }
    GameObject& object = *vehicle;
    const float dt = GetUpdateTimeStep();
    float acceleration = RailFloat(object, ACCELERATION, 25.0f);
    float cruise = RailFloat(object, MINSPEED, 300.0f);
    // Either sign of DECELERATION brakes: the value is made negative and then added to the speed.
    float deceleration = -std::fabs(RailFloat(object, DECELERATION, 100.0f));
    // Speed grows with the scale and acceleration with its square, which keeps braking distances
    // unchanged. A scale of 2 turns a cruise speed of 300 into 600 and an acceleration of 25 into
    // 100.
    if (const float* scale = FindValue<VariableMap::Float>(object, SCALEMINSPEED))
    {
        cruise *= *scale;
        acceleration *= *scale * *scale;
        deceleration *= *scale * *scale;
    }
    // From here on both are changes of speed for this update, not rates per second.
    acceleration *= dt;
    deceleration *= dt;

    HoldTrackUnderVehicle(vehicle);
    // The state is read once, so a change made in the switch takes effect at the next update. A
    // vehicle that departs now moves then, and one that stops now still reaches MoveOnRail with
    // distance 0, which puts it into the stand animation.
    const std::int32_t state = GetMoveState(vehicle);
    bool blocked = false;
    if (state != kStateStopped && state != kStateHeld)
    {
        blocked = !IsTrackAheadFree(vehicle, true);
        ScanTriggersAhead(vehicle);
    }
    Vec3f* move = FindValue<VariableMap::Vec3>(object, MOVETRANSLATION);
    float speed = move ? move->x : 0.0f;
    switch (state)
    {
    case kStateStopped:
        // A stopped vehicle skipped the look ahead, so blocked is still false and Depart checks
        // the track itself.
        if (!blocked)
        {
            Depart(vehicle);
        }
        break;
    case kStateAccelerating:
    case kStateCruising:
        if (!blocked)
        {
            if (speed < cruise)
            {
                speed += acceleration;
            }
            // Cuts any excess to the cruise speed at once. The braking state chosen further down
            // may replace the cruising state set here.
            if (speed >= cruise)
            {
                speed = cruise;
                SetMoveState(vehicle, kStateCruising);
            }
        }
        // While the vehicle is still linked to a station, no other is looked for. This keeps a
        // departing train from braking again for the station it is just leaving.
        if (GameObjectPtr station = ObjectOf(RailHomeController::GetStationLink(vehicle)))
        {
            const std::uint32_t* front = FindValue<VariableMap::ULong>(object, FRONTINTERACTOR);
            if (!front || *front != RailHomeController::GetTrackPiece(station))
            {
                // Left the station: a boat leaves its stop post and the post's station.
                UnlinkObjects(vehicle, JAMB);
                UnlinkObjects(vehicle, BUILDING);
            }
        }
        else
        {
            const std::uint32_t* front = FindValue<VariableMap::ULong>(object, FRONTINTERACTOR);
            GameObjectPtr piece = ObjectOf(front ? *front : 0);
            // A stop post linked to the piece under JAMB comes before a station linked under
            // BUILDING.
            std::uint32_t stationId = piece ? FindLinkedObjectWithFlag(piece, JAMB, 0) : 0;
            if (stationId == 0 && piece)
            {
                stationId = FindLinkedObjectWithFlag(piece, BUILDING, 0);
            }
            if (GameObjectPtr station = ObjectOf(stationId))
            {
                // The link is made before braking starts, because the braking state finds its
                // station and stop point through it.
                LinkObjectPtrs(vehicle, station);
                if (RailHomeController::GetTrackPiece(station) != 0)
                {
                    SetMoveState(vehicle, kStateBraking);
                }
            }
        }
        break;
    case kStateBraking:
    {
        GameObjectPtr station = ObjectOf(RailHomeController::GetStationLink(vehicle));
        Vec3f stop;
        float heading = 0.0f;
        // If the station or its stop point is gone, the vehicle picks up speed again instead of
        // braking towards nothing.
        if (!station || !RailHomeController::GetStopPoint(station, vehicle, stop, heading))
        {
            SetMoveState(vehicle, kStateAccelerating);
            break;
        }
        const Vec3f* translation = FindValue<VariableMap::Vec3>(object, TRANSLATION);
        const float left = translation ? railtrack::FlatDistance(*translation, stop) : 0.0f;
        // A train that could not brake in time and went past the point stops where it is: the
        // distance alone would grow from there and the train would creep round the track for ever.
        const Vec3f* rotation = FindValue<VariableMap::Vec3>(object, ROTATION);
        const float facing = rotation ? rotation->z : 0.0f;
        // Projects the way to the stop point onto the heading; a negative result means the point
        // lies behind. With heading 0, the vehicle at x 1000 and the stop at x 990, it is -10, so
        // the vehicle has passed.
        const bool passed = translation && ((stop.x - translation->x) * std::cos(facing) -
                                            (stop.y - translation->y) * std::sin(facing)) < 0.0f;
        // Stops when this update's step would reach the point: at speed 300 and a step of 0.04
        // seconds the vehicle covers 12, so with 10 left it halts here.
        if (speed * dt >= left || passed)
        {
            speed = 0.0f;
            SetMoveState(vehicle, kStateStopped);
        }
        else
        {
            speed = std::max(speed + deceleration, 0.0f);
            // The creep speed keeps a slow vehicle from halting short of its stop point. A blocked
            // one must be able to stop, so it gets no minimum.
            if (!blocked)
            {
                speed = std::max(speed, kRailCreepSpeed);
            }
        }
        break;
    }
    case kStateHeld:
        blocked = true;
        break;
    default:
        break;
    }
    if (blocked)
    {
        // A blocked vehicle brakes four times as hard, on top of the normal braking if it is in
        // that state. A deceleration of 0 would never bring it to rest, so it then stops at once.
        speed += 4.0f * deceleration;
        if (deceleration == 0.0f || speed < 0.0f)
        {
            speed = 0.0f;
        }
    }
    if (move)
    {
        move->x = speed;
    }
    if (float* time = FindValue<VariableMap::Float>(object, MOVETIME))
    {
        *time += dt;
    }
    if (state != kStateStopped)
    {
        MoveOnRail(vehicle, speed * dt, blocked);
    }
    // The shown animation is read before it is overwritten, since the sound switch takes both the
    // old and the new one.
    const AnimCode old = FindValue<VariableMap::AnimCode>(object, ANIMATION)
                             ? *FindValue<VariableMap::AnimCode>(object, ANIMATION)
                             : kRailStand;
    const AnimCode target = RailTargetAnim(object);
    SwitchAnimationSound(old, vehicle, target);
    railtrack::Put<VariableMap::AnimCode>(object, ANIMATION, target);
    // Children are placed last, so that they follow the position and rotation of this update.
    OBJECTSUBORDINATOR()->UpdateChildTransforms(vehicle);
}

// Starts a stopped vehicle once it has enough energy, a station with a track piece, and free
// track. Any condition not met ends the try, and the next update makes another.
void RailAIController::Depart(const GameObjectPtr& vehicle)
{
    if (!vehicle)
    {
        return;
    }
    GameObject& object = *vehicle;
    AnimCode target = RailTargetAnim(object);
    // A vehicle without the energy need runs without charging.
    const KeyId energyKey = NeedParameterKey(kRailEnergyNeed);
    const float* charge = FindValue<VariableMap::Float>(object, energyKey);
    const float energy = charge ? *charge : 1.0f;
    // Charging begins at the need's threshold but ends only at a full 1, so a vehicle does not
    // leave half charged and turn straight back to charging.
    if (target == kRailRecharge)
    {
        if (energy < 1.0f)
        {
            return;
        }
        target = kRailStand;
        RailSetTargetAnim(vehicle, target);
    }
    else if (energy <= NeedCodes::GetThreshold(kRailEnergyNeed))
    {
        // A vehicle in some other animation is first put to stand and begins to charge on the next
        // try.
        RailSetTargetAnim(vehicle, target == kRailStand ? kRailRecharge : kRailStand);
        return;
    }
    // The look ahead starts from the front piece stored so far. A vehicle without one is blocked
    // on this try, but the pieces set below let the next one walk the track.
    const bool blocked = !IsTrackAheadFree(vehicle, true);
    GameObjectPtr station = ObjectOf(RailHomeController::GetStationLink(vehicle));
    const std::uint32_t piece = station ? RailHomeController::GetTrackPiece(station) : 0;
    if (piece == 0)
    {
        return;
    }
    // Both axles are placed on the station's piece even when the way is blocked.
    railtrack::Put<VariableMap::ULong>(object, FRONTINTERACTOR, piece);
    railtrack::Put<VariableMap::ULong>(object, BACKINTERACTOR, piece);
    if (!blocked)
    {
        RailSetTargetAnim(vehicle, kRailRun);
        SetMoveState(vehicle, kStateAccelerating);
        // A departure begins a new ride, so the maxima of the last one are cleared.
        if (object.HasFloat(MOUNTEDVELOCITY))
        {
            railtrack::Put<VariableMap::Float>(object, MAXMOUNTEDVELOCITY, 0.0f);
            railtrack::Put<VariableMap::Float>(object, MAXMOUNTEDACCELERATION, 0.0f);
        }
    }
}

// Walks the pieces ahead until MINDISTANCE is used up and fails on one held by another active
// vehicle. With 1000 to cover, 200 left on the first piece and 400 on those after it, the rest
// goes 800, 400, 0, so three pieces are checked for a holder.
bool RailAIController::IsTrackAheadFree(const GameObjectPtr& vehicle, bool forward)
{
    if (!vehicle)
    {
        return false;
    }
    GameObject& object = *vehicle;
    const std::uint32_t self = object.GetId();
    float remaining = RailFloat(object, MINDISTANCE, 1000.0f);
    const std::uint32_t* front = FindValue<VariableMap::ULong>(object, FRONTINTERACTOR);
    GameObjectPtr piece = ObjectOf(front ? *front : 0);
    const Vec3f frontPoint = RailFrontPoint(object);
    for (int step = 0; step < railtrack::kMaxWalkPieces; ++step)
    {
        // A missing piece is tested before the distance, so track that ends exactly where the
        // distance runs out still counts as blocked.
        if (!piece)
        {
            return false;
        }
        if (remaining <= 0.0f)
        {
            return true;
        }
        if (std::uint32_t* holder = FindValue<VariableMap::ULong>(*piece, RAILVEHICLEID);
            holder && *holder != 0 && *holder != self)
        {
            // A claim whose vehicle is gone or inactive is cleared on the way, otherwise it would
            // block the track for good.
            if (AppGameObject::IsActive(ObjectOf(*holder)))
            {
                return false;
            }
            *holder = 0;
        }
        remaining -= step == 0 ? RailAheadOnPiece(*piece, frontPoint) : RailPieceSpan(*piece);
        piece = ObjectOf(railtrack::NextPiece(piece, forward));
    }
    // Thousands of pieces without the distance used up: pieces without length. Stop the vehicle.
    return false;
}

// Moves both axle points by the same distance along the track and derives the vehicle's placement
// from them. Nothing is stored until both moves have succeeded, so a failed one leaves the vehicle
// where it was.
void RailAIController::MoveOnRail(const GameObjectPtr& vehicle, float distance, bool blocked)
{
    if (!vehicle)
    {
        return;
    }
    GameObject& object = *vehicle;
    const auto refuse = [&]()
    {
        // The move time is reset only when the animation changes, so a vehicle that keeps standing
        // keeps counting.
        if (RailTargetAnim(object) != kRailStand)
        {
            RailSetTargetAnim(vehicle, kRailStand);
            RailResetMoveTime(object);
        }
    };
    if (distance == 0.0f)
    {
        refuse();
        return;
    }
    const std::uint32_t* frontPiece = FindValue<VariableMap::ULong>(object, FRONTINTERACTOR);
    const std::uint32_t* backPiece = FindValue<VariableMap::ULong>(object, BACKINTERACTOR);
    const Vec3f* frontPoint = FindValue<VariableMap::Vec3>(object, FRONTTRANSLATION);
    const Vec3f* backPoint = FindValue<VariableMap::Vec3>(object, BACKTRANSLATION);
    if (!frontPiece || !backPiece || !frontPoint || !backPoint || !ObjectOf(*frontPiece) || !ObjectOf(*backPiece))
    {
        refuse();
        return;
    }
    // Working copies, because the walk changes the points it is given.
    Vec3f front = *frontPoint;
    Vec3f back = *backPoint;
    const std::uint32_t newFront = railtrack::MoveAlongLinkedRail(*frontPiece, distance, front);
    const std::uint32_t newBack = newFront != 0 ? railtrack::MoveAlongLinkedRail(*backPiece, distance, back) : 0;
    // A blocked vehicle may roll on within its present pieces while it brakes, but must not enter
    // another one.
    if (newFront == 0 || newBack == 0 || (blocked && (newFront != *frontPiece || newBack != *backPiece)))
    {
        RailSetTargetAnim(vehicle, kRailStand);
        RailResetMoveTime(object);
        return;
    }
    railtrack::Put<VariableMap::ULong>(object, FRONTINTERACTOR, newFront);
    railtrack::Put<VariableMap::ULong>(object, BACKINTERACTOR, newBack);
    railtrack::Put<VariableMap::Vec3>(object, FRONTTRANSLATION, front);
    railtrack::Put<VariableMap::Vec3>(object, BACKTRANSLATION, back);
    const Vec3f middle = (front + back) * 0.5f;
    const Vec3f* translation = FindValue<VariableMap::Vec3>(object, TRANSLATION);
    // The ride velocity compares the old place with the new one, so it has to be updated before
    // the translation is overwritten.
    NavigationController::UpdateMountedVelocity(vehicle, translation ? *translation : middle, middle);
    NavigationController::SetTranslation(vehicle, middle);
    Vec3f along = front - back;
    // Turns the direction into the heading convention used above: along x gives 0, along positive
    // y gives minus a quarter turn.
    float heading = std::atan2(along.x, along.y) - std::numbers::pi_v<float> / 2.0f;
    NormalizeAngle(heading);
    const float length = along.Length();
    float pitch = 0.0f;
    // When both axle points coincide there is no direction to divide by, and the pitch stays 0.
    if (length > 1e-6f)
    {
        along = along * (1.0f / length);
        // A z share of 0.5 gives a pitch of 30 degrees upwards. The clamp matters because rounding
        // can push z just past 1, where acos returns no number.
        pitch = std::numbers::pi_v<float> / 2.0f - std::acos(std::clamp(along.z, -1.0f, 1.0f));
        NormalizeAngle(pitch);
    }
    COLLISIONSYSTEM()->SetObjectRotation(vehicle, heading);
    // Boats take the heading but keep their other two angles as they are.
    if (!object.TestBool(BOAT))
    {
        Vec3f* rotation = object.Vec3At(ROTATION);
        rotation->x = 0.0f;
        rotation->y = pitch;
    }
    const AnimCode target = RailTargetAnim(object);
    if (target == kRailPassage)
    {
        if (RailFloat(object, MOVETIME, 0.0f) >= 3.0f)
        {
            RailSetTargetAnim(vehicle, kRailRun);
            RailResetMoveTime(object);
        }
    }
    else if (target != kRailRun)
    {
        RailSetTargetAnim(vehicle, kRailRun);
        RailResetMoveTime(object);
    }
}

// Starts the open triggers near the vehicle that are linked to the pieces ahead. The walk ends at
// the first piece without JAMBLESSRAIL.
void RailAIController::ScanTriggersAhead(const GameObjectPtr& vehicle)
{
    if (!vehicle)
    {
        return;
    }
    GameObject& object = *vehicle;
    const std::uint32_t* front = FindValue<VariableMap::ULong>(object, FRONTINTERACTOR);
    GameObjectPtr piece = ObjectOf(front ? *front : 0);
    const Vec3f frontPoint = RailFrontPoint(object);
    const Vec3f* translation = FindValue<VariableMap::Vec3>(object, TRANSLATION);
    const Vec3f middle = translation ? *translation : frontPoint;
    float covered = 0.0f;
    for (int step = 0; step < railtrack::kMaxWalkPieces && piece && piece->TestBool(JAMBLESSRAIL); ++step)
    {
        if (covered >= kRailTriggerReach)
        {
            return;
        }
        if (const std::vector<std::uint32_t>* linked = FindValue<VariableMap::ULongList>(*piece, LINKEDOBJECTS))
        {
            // By index: starting a trigger may link objects, and the list may grow meanwhile.
            for (std::size_t i = 0; i < linked->size(); ++i)
            {
                const std::uint32_t id = (*linked)[i];
                GameObjectPtr trigger = ObjectOf(id);
                if (!trigger || AppGameObject::IsClosed(trigger))
                {
                    continue;
                }
                const float* reach = FindValue<VariableMap::Float>(*trigger, TRIGGERDISTANCE);
                const Vec3f* place = FindValue<VariableMap::Vec3>(*trigger, TRANSLATION);
                // The reach is measured in a straight line from the vehicle's middle, not along
                // the track.
                if (!reach || !place || (*place - middle).Length() > *reach)
                {
                    continue;
                }
                if (!trigger->TestBool(STARTED))
                {
                    AppGameObject::MarkObjectStarted(trigger);
                }
                // Only a running vehicle changes to the passage animation, so when several
                // triggers are in reach during one scan, the first keeps INTERACTORID.
                if (RailTargetAnim(object) == kRailRun)
                {
                    RailSetTargetAnim(vehicle, kRailPassage);
                    railtrack::Put<VariableMap::ULong>(object, INTERACTORID, id);
                }
            }
        }
        covered += step == 0 ? RailAheadOnPiece(*piece, frontPoint) : RailPieceSpan(*piece);
        piece = ObjectOf(railtrack::NextPiece(piece, true));
    }
}

// Gives the front end of the front piece and, for the back, the front end of the back piece. When
// both axles share one piece its back end is used instead, as the two points would otherwise be
// the same. On false the outputs are untouched.
bool RailAIController::GetAxlePieces(const GameObjectPtr& vehicle, Vec3f& front, Vec3f& back)
{
    if (!vehicle)
    {
        return false;
    }
    const std::uint32_t* frontId = FindValue<VariableMap::ULong>(*vehicle, FRONTINTERACTOR);
    const std::uint32_t* backId = FindValue<VariableMap::ULong>(*vehicle, BACKINTERACTOR);
    GameObjectPtr frontPiece = ObjectOf(frontId ? *frontId : 0);
    GameObjectPtr backPiece = ObjectOf(backId ? *backId : 0);
    if (!frontPiece || !backPiece)
    {
        return false;
    }
    front = *frontPiece->Vec3At(FRONTTRANSLATION);
    back = frontPiece == backPiece ? *backPiece->Vec3At(BACKTRANSLATION) : *backPiece->Vec3At(FRONTTRANSLATION);
    return true;
}

// Moves the claim to the piece under the rear of the whole train. A follower reaches that piece
// before the others, so claiming this one is enough to stop it.
void RailAIController::HoldTrackUnderVehicle(const GameObjectPtr& vehicle)
{
    if (!vehicle)
    {
        return;
    }
    const std::uint32_t rear = GetRearTrackPiece(vehicle);
    ReleaseTrackOfVehicle(vehicle);
    OccupyTrackPiece(ObjectOf(rear), vehicle);
}

void RailAIController::ReleaseTrackOfVehicle(const GameObjectPtr& vehicle)
{
    if (!vehicle)
    {
        return;
    }
    const std::uint32_t self = vehicle->GetId();
    const std::uint32_t* held = FindValue<VariableMap::ULong>(*vehicle, RAILVEHICLEID);
    // The recorded piece settles the matter even if another vehicle holds it by now; the search
    // below is for a vehicle without a usable record.
    if (GameObjectPtr piece = ObjectOf(held ? *held : 0))
    {
        FreeTrackPiece(piece, self);
        return;
    }
    // Searches backwards from the rear, since the lost claim should lie on track already passed.
    GameObjectPtr piece = ObjectOf(GetRearTrackPiece(vehicle));
    for (int step = 0; piece && step < kRailReleaseSearch; ++step)
    {
        if (FreeTrackPiece(piece, self))
        {
            return;
        }
        piece = ObjectOf(railtrack::NextPiece(piece, false));
    }
}

bool RailAIController::OccupyTrackPiece(const GameObjectPtr& piece, const GameObjectPtr& vehicle)
{
    if (!piece || !vehicle)
    {
        return false;
    }
    std::uint32_t* holder = FindValue<VariableMap::ULong>(*piece, RAILVEHICLEID);
    if (!holder)
    {
        return false;
    }
    // The vehicle records the piece even when another one holds it. That does no harm on release,
    // because FreeTrackPiece compares the holder first.
    railtrack::Put<VariableMap::ULong>(*vehicle, RAILVEHICLEID, piece->GetId());
    if (*holder == 0)
    {
        *holder = vehicle->GetId();
        return true;
    }
    return false;
}

// Clears the claim only for the vehicle that holds it, so one train cannot free the track under
// another.
bool RailAIController::FreeTrackPiece(const GameObjectPtr& piece, std::uint32_t vehicleId)
{
    if (!piece)
    {
        return false;
    }
    std::uint32_t* holder = FindValue<VariableMap::ULong>(*piece, RAILVEHICLEID);
    if (!holder || *holder != vehicleId)
    {
        return false;
    }
    *holder = 0;
    return true;
}

// Takes the back piece of the last linked car, or the vehicle's own when it pulls none.
std::uint32_t RailAIController::GetRearTrackPiece(const GameObjectPtr& vehicle)
{
    if (!vehicle)
    {
        return 0;
    }
    std::vector<std::uint32_t> linked;
    CollectLinkedObjectsWithFlag(vehicle, TRAILER, linked);
    for (auto it = linked.rbegin(); it != linked.rend(); ++it)
    {
        GameObjectPtr trailer = ObjectOf(*it);
        if (trailer && trailer->TestBool(TRAILER))
        {
            // A car made this update has no piece yet: the train holds its own rear piece until the
            // car has found its place (else the station would see no train on its track).
            const std::uint32_t* piece = FindValue<VariableMap::ULong>(*trailer, BACKINTERACTOR);
            if (piece && ObjectOf(*piece))
            {
                return *piece;
            }
            // The last car decides alone: the cars before it are not asked, and the vehicle's own
            // piece is used.
            break;
        }
    }
    const std::uint32_t* piece = FindValue<VariableMap::ULong>(*vehicle, BACKINTERACTOR);
    return piece ? *piece : 0;
}

std::int32_t RailAIController::GetMoveState(const GameObjectPtr& vehicle)
{
    const std::int32_t* state = vehicle ? FindValue<VariableMap::Long>(*vehicle, MOVESTATE) : nullptr;
    return state ? *state : kStateStopped;
}

void RailAIController::SetMoveState(const GameObjectPtr& vehicle, std::int32_t state)
{
    if (vehicle)
    {
        railtrack::Put<VariableMap::Long>(*vehicle, MOVESTATE, state);
    }
}

// The held state brakes the vehicle to a stop and has no way out in the update, so it lasts until
// ReleaseVehicle or another call sets the state.
void RailAIController::HoldVehicle(const GameObjectPtr& vehicle)
{
    SetMoveState(vehicle, kStateHeld);
}

void RailAIController::ReleaseVehicle(const GameObjectPtr& vehicle)
{
    // Other states are left alone, so a release without a hold cannot start a vehicle waiting at
    // its station.
    if (GetMoveState(vehicle) == kStateHeld)
    {
        SetMoveState(vehicle, kStateAccelerating);
    }
}

// Zeroes the ride values the vehicle has and adds none that it lacks.
void RailAIController::ResetRideStatistics(const GameObjectPtr& vehicle)
{
    if (!vehicle)
    {
        return;
    }
    for (const KeyId key : {MOUNTEDVELOCITY, MOUNTEDACCELERATION, MAXMOUNTEDVELOCITY, MAXMOUNTEDACCELERATION})
    {
        if (float* value = FindValue<VariableMap::Float>(*vehicle, key))
        {
            *value = 0.0f;
        }
    }
    if (Vec3f* place = FindValue<VariableMap::Vec3>(*vehicle, MOUNTEDVELOCITYTRANSLATION))
    {
        *place = Vec3f(0.0f, 0.0f, 0.0f);
    }
}
