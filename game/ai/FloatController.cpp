/*
 * Sets the height and tilt of a floating object on each update by comparing the swim height with
 * the stand height. Over water, ComputeSwing derives a bob and two tilts from the tick count and
 * the object's id, reading sines from a table that the constructor fills. Otherwise the object
 * descends and Settle turns its angles step by step, until it rests and takes the ground's tilt
 * directly. The results are written in place into TRANSLATION and ROTATION.
 */
#include "game/ai/FloatController.h"

#include "base/Application/EventSystem.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/ai/AIWeatherSystemImpl.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/data/GraphicVariables.h"
#include "base/time/AITime.h"
#include "game/ai/NavigationVariables.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace navigation;

namespace
{
constexpr double kTwoPiDouble = 2.0 * std::numbers::pi;
// Table entries per radian, about 28.65: a full turn maps to 180 and a quarter turn to entry 45.
constexpr float kIndexFactor = 0.5f * static_cast<float>(FloatController::kTableLength) / kPi;
constexpr float kDefaultMaxTilt = 0.07f;
constexpr float kDefaultFrequency = 0.5f;
// A float without water under it sinks this much per update and turns its tilt this much.
constexpr float kSinkStep = 7.0f;
constexpr float kSettleTurn = 0.07f;
constexpr float kSettleSnap = 0.04f;

// Steps the angle towards the ground's tilt the shorter way round, landing on it when near.
float Settle(float rotation, float ground)
{
    // Measured upwards from rotation, so a difference of pi or more means the shorter way is down:
    // from 0.1 to 6.2 it is 6.1, and the step goes to 0.03.
    float difference = ground - rotation;
    if (difference < 0.0f)
    {
        difference += kTwoPi;
    }
    float stepped = rotation + (difference >= kPi ? -kSettleTurn : kSettleTurn);
    // The snap range must stay above half the step. Otherwise a step of 0.07 could hop back and
    // forth across the ground's angle without ever landing.
    if ((difference > 0.0f && std::fabs(stepped - ground) <= kSettleSnap) || difference == 0.0f)
    {
        stepped = ground;
    }
    const float wrapped = NormalizeHeading(stepped);
    return wrapped < 0.0f ? 0.0f : wrapped;
}
} // namespace

FloatController::FloatController()
{
    // Inside a constructor this virtual call runs this class's version, so the table is filled
    // before SineAt can be used.
    ReadSettings();
}

bool FloatController::ReadSettings()
{
    for (int i = 0; i < kTableLength; ++i)
    {
        m_sines[static_cast<std::size_t>(i)] =
            static_cast<float>(std::sin(i * kTwoPiDouble / static_cast<double>(kTableLength)));
    }
    return true;
}

float FloatController::SineAt(float angle) const
{
    if (!std::isfinite(angle))
    {
        return 0.0f;
    }
    // fmod for both signs: adding 2 pi to a hugely negative phase never gets it to 0.
    float wrapped = std::fmod(angle, kTwoPi);
    if (wrapped < 0.0f)
    {
        wrapped += kTwoPi;
    }
    const float position = wrapped * kIndexFactor;
    // Rounding can lift an angle just under two pi to position 180, one past the last entry; it
    // then yields 0.
    const int index = position < static_cast<float>(kTableLength) ? static_cast<int>(position) : kTableLength;
    return index >= 0 && index < kTableLength ? m_sines[static_cast<std::size_t>(index)] : 0.0f;
}

float FloatController::MaxTilt(const GameObjectPtr& object) const
{
    float degrees = 0.0f;
    return object && FindFloat(*object, MAXTILT, degrees) ? degrees * kDegrees : kDefaultMaxTilt;
}

float FloatController::ComputeSwing(const GameObjectPtr& object, float& tiltY, float& tiltX) const
{
    if (!object || !(object->HasFloat(MAXTILT) || object->HasFloat(SWINGAMPLITUDE)))
    {
        return 0.0f;
    }
    GameObject& target = *object;
    float maxTilt = MaxTilt(object);
    const float amplitude = ReadOr<VariableMap::Float>(target, SWINGAMPLITUDE, 0.0f);
    const float frequency = ReadOr<VariableMap::Float>(target, SWINGFREQUENCE, kDefaultFrequency);
    // In doubles: the tick count grows without end, and the phase is scaled before it wraps.
    const double phase = static_cast<double>(EVENTSYSTEM()->GetTickInterval()) *
                         static_cast<double>(AITIME()->m_Count) * kTwoPiDouble * static_cast<double>(frequency);
    const double offset = static_cast<double>(target.GetId());
    // Wraps in double before narrowing to float, which would lose the fraction of a large phase. A
    // non-finite angle goes through unchanged and SineAt answers 0.
    const auto sineOf = [this](double angle)
    { return SineAt(static_cast<float>(std::isfinite(angle) ? std::fmod(angle, kTwoPiDouble) : angle)); };
    float bob = 0.0f;
    if (amplitude != 0.0f)
    {
        // Runs from -1.5 to 0.5 times the amplitude: with 2, from 3 below the swim height to 1
        // above it.
        bob = (sineOf(offset + phase) - 0.5f) * amplitude;
    }
    float kx = 1.0f;
    float ky = 1.0f;
    const Vec3f footprint = ReadOr<VariableMap::Vec3>(target, STANDSPACE, Vec3f());
    if (footprint.x > 0.0f && footprint.y > 0.0f)
    {
        // A footprint of 4 by 8 gives kx 0.5 and ky 1. The factors scale the phase as well as the
        // angle, so that object's x tilt is both smaller and slower.
        kx = footprint.x > footprint.y ? 1.0f : footprint.x / footprint.y;
        ky = footprint.y > footprint.x ? 1.0f : footprint.y / footprint.x;
    }
    // Wind strength 0 halves the tilt and 1 gives it in full, so the default 0.07 becomes 0.035 in
    // still air.
    maxTilt = (AIWEATHERSYSTEM()->m_WindStrength + 1.0f) * 0.5f * maxTilt;
    tiltX = kx * maxTilt * sineOf(kx * phase + offset);
    tiltY = ky * maxTilt * sineOf(ky * phase + offset);
    return bob;
}

void FloatController::UpdateObject(const GameObjectPtr& object)
{
    if (!object)
    {
        return;
    }
    GameObject& target = *object;
    Vec3f* translation = Find<VariableMap::Vec3>(target, TRANSLATION);
    Vec3f* rotation = Find<VariableMap::Vec3>(target, ROTATION);
    if (!translation || !rotation)
    {
        return;
    }
    CollisionSystemImpl* collision = COLLISIONSYSTEM();
    // Both queries report their surface's tilt into the same two values; the swim height's wins.
    float first = 0.0f;
    float second = 0.0f;
    const float stand = collision->GetStandHeight(object, first, second);
    const float swim = collision->GetSwimHeight(object, first, second);
    const float before = translation->z;
    if (swim > stand)
    {
        float tiltY = 0.0f;
        float tiltX = 0.0f;
        const float bob = ComputeSwing(object, tiltY, tiltX);
        translation->z = swim + bob;
        rotation->x = tiltX;
        rotation->y = tiltY;
    }
    else if (translation->z > stand)
    {
        // The maximum stops the last step at the ground: from 5 above it the object lands instead
        // of ending 2 below.
        translation->z = std::max(stand, translation->z - kSinkStep);
        rotation->x = Settle(rotation->x, second);
        rotation->y = Settle(rotation->y, first);
    }
    else
    {
        translation->z = stand;
        rotation->x = second;
        rotation->y = first;
    }
    if (translation->z != before)
    {
        UpdateBoundingCenter(target);
    }
}
