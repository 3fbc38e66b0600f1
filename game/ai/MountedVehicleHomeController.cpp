/*
 * Runs a ride as a small state machine on its home object and copies each state to the vehicles
 * below it. Every update gathers the vehicles afresh, lets StateStep advance the clocks and pick
 * the next state, and then derives vehicle motion while the ride is moving. MOVETIME is the
 * progress within the current state, ANIMTIME that state's length, and TIME the position in the
 * whole course. SetHomeState reads TIME to choose the vehicle whose turn it is, so TIME has to be
 * up to date before a state is switched.
 */
#include "game/ai/MountedVehicleHomeController.h"

#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ObjectSubordinator.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "engine/main/math/Transform.h"
#include "game/ai/NavigationController.h"
#include "game/ai/RailTrack.h"
#include "game/ai/SwitchAnimationSound.h"
#include "game/objects/AppGameObject.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using railtrack::ObjectOf;

namespace
{
constexpr AnimCode kRideStop = 109;
constexpr AnimCode kRideStand = 110;
constexpr AnimCode kRideWaiting = 198;
constexpr AnimCode kRideLaps = 411;
constexpr AnimCode kRideDrive = 413;

// A key of 0 is never looked up and gives the fallback, as does a variable the object does not
// have.
float MountedRideFloat(GameObject& object, KeyId key, float fallback)
{
    const float* value = key != 0 ? FindValue<VariableMap::Float>(object, key) : nullptr;
    return value ? *value : fallback;
}

// Hands out a reference to the stored variable, creating it when missing, so callers advance the
// clock in place.
float& MountedRideClock(GameObject& object, KeyId key)
{
    return object.EmplaceVariable<VariableMap::Float>(key).first->value;
}

bool MountedRideFlag(GameObject& object, KeyId key)
{
    const bool* value = FindValue<VariableMap::Bool>(object, key);
    return value && *value;
}

// A ride or vehicle without an animation counts as standing.
AnimCode MountedRideAnimation(GameObject& object)
{
    const AnimCode* value = FindValue<VariableMap::AnimCode>(object, ANIMATION);
    return value ? *value : kRideStand;
}

bool MountedRideIsStation(AnimCode animation)
{
    return animation == kRideWaiting || animation == kRideStop;
}
} // namespace

// The set is ordered by id. SetHomeState counts through it to find the vehicle whose turn it is,
// so the same vehicles keep the same turns from one update to the next.
void MountedVehicleHomeController::CollectVehicles(const GameObjectPtr& home, std::set<std::uint32_t>& vehicles)
{
    vehicles.clear();
    if (!home)
    {
        return;
    }
    std::set<std::uint32_t> descendants;
    OBJECTSUBORDINATOR()->CollectDescendants(home->GetId(), descendants);
    for (const std::uint32_t id : descendants)
    {
        if (GameObjectPtr object = ObjectOf(id); object && object->HasBool(VEHICLE))
        {
            vehicles.insert(id);
        }
    }
}

void MountedVehicleHomeController::UpdateObject(const GameObjectPtr& home)
{
    if (!home)
    {
        return;
    }
    std::set<std::uint32_t> vehicles;
    CollectVehicles(home, vehicles);
    GameObject& ride = *home;
    if (MountedRideFlag(ride, OPEN) && !MountedRideFlag(ride, STARTED))
    {
        AppGameObject::MarkObjectStarted(home);
    }
    const float* decay = FindValue<VariableMap::Float>(ride, DECAY);
    const float* time = FindValue<VariableMap::Float>(ride, TIME);
    // A ride with DECAY at exactly 1 or with a negative TIME stays frozen in its state. A missing
    // variable does not hold it back.
    if (!(decay && *decay == 1.0f) && !(time && *time < 0.0f))
    {
        StateStep(home, vehicles);
    }
    // Read after the step, so a ride that has just left the station gets its vehicle motion
    // handled in this same update.
    const AnimCode animation = MountedRideAnimation(ride);
    if (animation == kRideLaps || animation == kRideDrive)
    {
        UpdateVehicleMotion(vehicles, home);
    }
}

void MountedVehicleHomeController::StateStep(const GameObjectPtr& home, const std::set<std::uint32_t>& vehicles)
{
    GameObject& ride = *home;
    const float dt = GetUpdateTimeStep();
    const bool open = MountedRideFlag(ride, OPEN);
    const float maxTime = MountedRideFloat(ride, MAXTIME, 0.0f);
    float& moveTime = MountedRideClock(ride, MOVETIME);
    float& time = MountedRideClock(ride, TIME);
    const float animTime = MountedRideFloat(ride, ANIMTIME, 0.0f);
    switch (MountedRideAnimation(ride))
    {
    case kRideStop:
    case kRideWaiting:
        moveTime += dt;
        // The station states last ANIMTIME; only then is the next move decided.
        if (moveTime < animTime)
        {
            return;
        }
        // The course is complete. An open ride begins again with laps; a closed one stops once
        // nobody is seated, and otherwise goes on moving so that it comes back to this decision
        // later.
        if (time >= maxTime)
        {
            time = 0.0f;
            if (open)
            {
                SetHomeState(home, kRideLaps, vehicles);
            }
            else if (!AnyVehicleOccupied(vehicles))
            {
                AppGameObject::MarkObjectStopped(home);
            }
            else
            {
                SetHomeState(home, kRideDrive, vehicles);
            }
        }
        else if (MountedRideFlag(ride, SEQUENCED) && vehicles.size() != 1)
        {
            // The course is only partly used up, so the next vehicle in the sequence takes its
            // share.
            SetHomeState(home, kRideDrive, vehicles);
        }
        else if (!open && !AnyVehicleOccupied(vehicles))
        {
            AppGameObject::MarkObjectStopped(home);
        }
        else
        {
            SetHomeState(home, kRideLaps, vehicles);
        }
        return;
    case kRideStand:
        if (open)
        {
            SetHomeState(home, kRideWaiting, vehicles);
        }
        return;
    case kRideLaps:
    {
        const float scale = MountedRideFloat(ride, SCALEMINSPEED, 1.0f);
        float minSpeed = MountedRideFloat(ride, MINSPEED, 1.0f);
        if (minSpeed <= 0.0f)
        {
            minSpeed = 1.0f;
        }
        const float braking =
            MountedRideFloat(ride, AnimCodes::GetParameterKey(AnimParameterKey::TimeToStand, kRideLaps), 0.0f);
        const float starting =
            MountedRideFloat(ride, AnimCodes::GetParameterKey(AnimParameterKey::TimeFromStand, kRideLaps), 0.0f);
        // Speed and both ramp times are scaled by the same factor.
        const float advance = ComputeRideAdvance(home, braking * scale, starting * scale, minSpeed * scale);
        moveTime += advance;
        time += advance;
        // TIME wraps at the end of each course while MOVETIME runs through the whole state. With
        // MAXTIME 60 and three laps of the full course, TIME passes 0 to 60 three times and
        // MOVETIME reaches 180.
        if (time >= maxTime)
        {
            time -= maxTime;
        }
        if (moveTime >= animTime)
        {
            // Reset before the switch, because SetHomeState picks the starter from TIME; at 0 it
            // is the first vehicle.
            time = 0.0f;
            SetHomeState(home, kRideWaiting, vehicles);
        }
        return;
    }
    case kRideDrive:
    {
        const float braking =
            MountedRideFloat(ride, AnimCodes::GetParameterKey(AnimParameterKey::TimeToStand, kRideDrive), 0.0f);
        const float starting =
            MountedRideFloat(ride, AnimCodes::GetParameterKey(AnimParameterKey::TimeFromStand, kRideDrive), 0.0f);
        const float advance = ComputeRideAdvance(home, braking, starting, MountedRideFloat(ride, MINSPEED, 1.0f));
        moveTime += advance;
        // Held at MAXTIME instead of wrapping, so that the station state can recognise a completed
        // course by TIME having reached MAXTIME.
        time = std::min(time + advance, maxTime);
        if (animTime <= moveTime)
        {
            // Half a share of tolerance tells the last drive from the earlier ones. With MAXTIME
            // 60 and three vehicles a share is 20: the drives end near 20, 40 and 60, and only the
            // last lies above 50.
            if (time > maxTime - animTime * 0.5f)
            {
                SetHomeState(home, open ? kRideStop : kRideWaiting, vehicles);
            }
            else
            {
                SetHomeState(home, kRideWaiting, vehicles);
            }
        }
        return;
    }
    default:
        return;
    }
}

// CURRENTSPEED holds the advance of the previous update, not a speed per time unit, and is
// rewritten here. A ride without it moves at constant speed with no ramps. MOVETIME and ANIMTIME
// must still describe the current state when this is called.
float MountedVehicleHomeController::ComputeRideAdvance(const GameObjectPtr& home, float braking, float starting,
                                                       float speed) const
{
    if (!home)
    {
        return 0.0f;
    }
    GameObject& ride = *home;
    const float dt = GetUpdateTimeStep();
    float* current = FindValue<VariableMap::Float>(ride, CURRENTSPEED);
    if (!current)
    {
        return speed * dt;
    }
    const float length = MountedRideFloat(ride, ANIMTIME, 0.0f);
    if (length < braking + starting)
    {
        // Each ramp gives up half of the excess: for length 10, braking 8 and starting 6 the
        // excess is 4, leaving 6 and 4. Very unequal ramps can push one below 0, which the tests
        // for a positive ramp below treat as no ramp.
        const float cut = (braking + starting - length) * 0.5f;
        braking -= cut;
        starting -= cut;
    }
    if (speed <= 0.0f)
    {
        speed = 1.0f;
    }
    const float full = speed * dt;
    float advance = 0.0f;
    if (MountedRideFloat(ride, MOVETIME, 0.0f) >= length - braking)
    {
        // Shrinks the previous advance by a fixed factor each update. With speed 1, a step of 0.1
        // and a braking time of 2 the factor is 0.95.
        advance = braking > 0.0f ? *current * (1.0f - full / braking) : full;
        // A braking ride keeps moving, so it always reaches the end of its state.
        advance = std::max(advance, dt * 0.05f);
    }
    else
    {
        // Grows by an equal amount each update: with speed 1, a step of 0.1 and a starting time of
        // 2 it gains 0.005, reaching the full 0.1 after 20 updates, which is the starting time.
        advance = starting > 0.0f ? *current + full * dt / starting : full;
        advance = std::min(advance, full);
    }
    *current = advance;
    return advance;
}

void MountedVehicleHomeController::SetHomeState(const GameObjectPtr& home, AnimCode state,
                                                const std::set<std::uint32_t>& vehicles)
{
    if (!home)
    {
        return;
    }
    GameObject& ride = *home;
    const std::size_t count = vehicles.size();
    const bool sequenced = MountedRideFlag(ride, SEQUENCED);
    // Replaced before the comparison below, so that asking for 413 on a ride already doing its
    // laps changes nothing.
    if (state == kRideDrive && (!sequenced || count == 1))
    {
        state = kRideLaps;
    }
    // Repeating the current state must not restart its clocks or the vehicles' animations and
    // sounds.
    if (MountedRideAnimation(ride) == state)
    {
        return;
    }
    railtrack::Put<VariableMap::AnimCode>(ride, ANIMATION, state);
    std::size_t starter = 0;
    if (count > 0)
    {
        MountedRideClock(ride, MOVETIME) = 0.0f;
        const float maxTime = MountedRideFloat(ride, MAXTIME, 0.0f);
        // A sequenced ride splits the course evenly: MAXTIME 60 and three vehicles give 20 each.
        // The surrounding test keeps the count from being 0.
        const float per = sequenced ? maxTime / static_cast<float>(count) : maxTime;
        float length = 0.0f;
        if (state == kRideDrive)
        {
            length = per;
        }
        else if (state == kRideLaps)
        {
            const std::uint32_t* laps = FindValue<VariableMap::ULong>(ride, MAXNUMLAP);
            length = laps ? per * static_cast<float>(*laps) : per;
        }
        else
        {
            length = MountedRideFloat(ride, AnimCodes::GetParameterKey(AnimParameterKey::Time, state), 0.0f);
        }
        MountedRideClock(ride, ANIMTIME) = length;
        // Without a course length (MAXTIME 0) the share of the clock has no meaning: the first
        // vehicle starts.
        const float clock = MountedRideFloat(ride, TIME, 0.0f);
        if (sequenced && per > 0.0f && std::isfinite(clock / per) && clock >= 0.0f)
        {
            // Full shares already used up give the turn: with a share of 20, TIME 40 is slot 2,
            // the third vehicle, and TIME 60 is slot 3, which wraps to the first. The remainder is
            // taken in floating point, so the value fits before it is converted to an index.
            const double slot = std::floor(static_cast<double>(clock) / static_cast<double>(per));
            starter = static_cast<std::size_t>(std::fmod(slot, static_cast<double>(count)));
        }
    }
    std::size_t index = 0;
    for (const std::uint32_t id : vehicles)
    {
        GameObjectPtr vehicle = ObjectOf(id);
        if (!vehicle)
        {
            // A vehicle that no longer resolves still uses up its index, which keeps the others
            // from moving into a different turn.
            ++index;
            continue;
        }
        GameObject& car = *vehicle;
        const AnimCode old = MountedRideAnimation(car);
        AnimCode wanted = state;
        if (!MountedRideIsStation(state) && MountedRideIsStation(old) && car.HasFloat(MOUNTEDVELOCITY))
        {
            for (const KeyId key : {MOUNTEDVELOCITY, MOUNTEDACCELERATION, MAXMOUNTEDVELOCITY, MAXMOUNTEDACCELERATION})
            {
                railtrack::Put<VariableMap::Float>(car, key, 0.0f);
            }
            // A zero position means that none is known yet. UpdateVehicleMotion then only records
            // the position on the first moving update instead of computing a velocity from a stale
            // one.
            railtrack::Put<VariableMap::Vec3>(car, MOUNTEDVELOCITYTRANSLATION, Vec3f(0.0f, 0.0f, 0.0f));
        }
        // In the station of a sequenced ride only the vehicle whose turn it is takes the station
        // state; the others stand.
        if (MountedRideIsStation(state) && sequenced && index != starter)
        {
            wanted = kRideStand;
        }
        SwitchAnimationSound(old, vehicle, wanted);
        railtrack::Put<VariableMap::AnimCode>(car, ANIMATION, wanted);
        ++index;
    }
}

// One mount node with a count above 0 is enough. A vehicle that is gone or has no count list
// counts as empty.
bool MountedVehicleHomeController::AnyVehicleOccupied(const std::set<std::uint32_t>& vehicles)
{
    return std::any_of(vehicles.begin(), vehicles.end(),
                       [](std::uint32_t id)
                       {
                           GameObjectPtr vehicle = ObjectOf(id);
                           const std::vector<std::int32_t>* counts =
                               vehicle ? FindValue<VariableMap::LongList>(*vehicle, MOUNTNODECOUNTLIST) : nullptr;
                           return counts &&
                                  std::any_of(counts->begin(), counts->end(), [](std::int32_t n) { return n > 0; });
                       });
}

void MountedVehicleHomeController::UpdateVehicleMotion(const std::set<std::uint32_t>& vehicles,
                                                       const GameObjectPtr& home)
{
    if (!home)
    {
        return;
    }
    for (const std::uint32_t id : vehicles)
    {
        GameObjectPtr vehicle = ObjectOf(id);
        if (!vehicle || !vehicle->HasFloat(MOUNTEDVELOCITY))
        {
            continue;
        }
        GameObject& car = *vehicle;
        Vec3f position(0.0f, 0.0f, 0.0f);
        const std::string* node = FindValue<VariableMap::String>(car, PARENTNODENAME);
        Transform transform;
        // When the node is not named or not found the position stays zero, which the code below
        // reads as unknown.
        if (node && !node->empty() && GRAPHICSYSTEM()->GetNodeWorldTransform(home, *node, transform, true))
        {
            position = transform.m_Translate;
        }
        Vec3f& stored = car.EmplaceVariable<VariableMap::Vec3>(MOUNTEDVELOCITYTRANSLATION).first->value;
        const Vec3f zero(0.0f, 0.0f, 0.0f);
        // A velocity needs two known positions, the one from the previous update and the present
        // one.
        if (stored != zero && position != zero)
        {
            NavigationController::UpdateMountedVelocity(vehicle, stored, position);
            // The home collects the highest maxima among its vehicles, but only in variables it
            // already has.
            for (const KeyId key : {MAXMOUNTEDVELOCITY, MAXMOUNTEDACCELERATION})
            {
                float* peak = FindValue<VariableMap::Float>(*home, key);
                const float* own = FindValue<VariableMap::Float>(car, key);
                if (peak && own)
                {
                    *peak = std::max(*peak, *own);
                }
            }
        }
        // Stored even when it is zero, so a node that was lost for a while starts over with a
        // fresh position instead of producing a jump.
        stored = position;
    }
}
