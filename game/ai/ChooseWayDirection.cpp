#include "game/ai/ChooseWayDirection.h"

#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/utils/GeometryHelpers.h"
#include "base/utils/MTRand.h"
#include "engine/main/math/EngineMath.h"
#include "engine/main/math/ScalarFunctions.h"
#include "game/ai/LastWayCellListController.h"

#include <cmath>
#include <string>

namespace
{
const std::string kWayDirectionShape = "wvisitor";
constexpr AnimCode kWayDirectionWalk = 114;
// The probe ahead: a straight move this long that is blocked makes the visitor aim between its
// heading and the way's.
constexpr float kWayDirectionProbe = 10.0f;
// Candidates after the first: turns of one to four eighths, to one side and then the other.
constexpr int kWayDirectionTurns[7] = {1, -1, 2, -2, 3, -3, 4};

// Into [0, 2 pi); the stepwise wrap can round a tiny negative angle up to 2 pi itself.
float WrapWayHeading(float angle)
{
    NormalizeAngle(angle);
    return angle >= EngineMathConstants::TwoPi ? 0.0f : angle;
}

// Through the variable map: no reference into it is kept across the collision queries.
void SetPreferredDirection(GameObject& visitor, float heading)
{
    visitor.EmplaceVariable<VariableMap::Float>(PREFERREDDIRECTION).first->value = heading;
}

// Whether the visitor's straight move along the heading would be blocked (it does not move).
bool IsWayAheadBlocked(CollisionSystemImpl& collision, const GameObjectPtr& visitor, float heading)
{
    const PathPosition* here = FindValue<VariableMap::Position>(*visitor, POSITION);
    if (!here)
    {
        return false;
    }
    const PathPosition ahead = collision.MeshPositionAhead(*here, kWayDirectionProbe, heading);
    return collision.TestAgentCollisionTo(kWayDirectionShape, visitor, ahead, false);
}
} // namespace

bool ChooseWayDirection(const GameObjectPtr& visitor)
{
    if (!visitor)
    {
        return false;
    }
    GameObject& target = *visitor;
    const float* stored = FindValue<VariableMap::Float>(target, PREFERREDDIRECTION);
    const float pi = EngineMathConstants::Pi;
    const float step = pi / 4.0f;

    // A heading that is not a number counts as none.
    const float first = stored && std::isfinite(*stored) ? *stored : -1.0f;
    float base = first < 0.0f ? -1.0f : WrapWayHeading(first);
    float turnOrigin = first;
    if (first < 0.0f)
    {
        const Vec3f* rotation = FindValue<VariableMap::Vec3>(target, ROTATION);
        base = WrapWayHeading(rotation ? rotation->z : 0.0f);
        // The turns start from the heading that replaced the missing preference as well.
        turnOrigin = base;
    }

    MTRand* random = MTRAND();
    if (random->RandomInt(7) == 0 && base >= 0.0f)
    {
        const float sectorStart = std::floor((base + pi / 8.0f) / step) * step - pi / 8.0f;
        const float fraction = static_cast<float>(static_cast<double>(random->Next()) / 4294967296.0);
        base = WrapWayHeading(sectorStart + fraction * step);
    }
    const float signedStep = random->RandomInt(1) == 0 ? -step : step;

    // The probe ahead only changes the heading kept, never the cell found: it runs for the
    // heading that is kept in the end, not for every candidate that led to a visited cell.
    CollisionSystemImpl* collision = COLLISIONSYSTEM();
    const auto aimAlongWay = [&](float heading, float wayHeading)
    {
        return IsWayAheadBlocked(*collision, visitor, heading)
                   ? WrapWayHeading(MidAngle(heading, WrapWayHeading(wayHeading)))
                   : heading;
    };
    bool haveFallback = false;
    float fallback = -1.0f;
    float fallbackWay = -1.0f;
    for (int candidate = 0; candidate < 8; ++candidate)
    {
        const float heading =
            candidate == 0
                ? WrapWayHeading(base)
                : WrapWayHeading(turnOrigin + static_cast<float>(kWayDirectionTurns[candidate - 1]) * signedStep);
        std::int32_t cell = -1;
        float wayHeading = -1.0f;
        if (!collision->FindWayStepInDirection(kWayDirectionShape, visitor, heading, kWayDirectionWalk, cell,
                                               wayHeading, false))
        {
            continue;
        }
        if (!IsInLastWayCellList(visitor, cell))
        {
            SetPreferredDirection(target, aimAlongWay(heading, wayHeading));
            return true;
        }
        if (!haveFallback)
        {
            haveFallback = true;
            fallback = heading;
            fallbackWay = wayHeading;
        }
    }
    SetPreferredDirection(target, haveFallback ? aimAlongWay(fallback, fallbackWay) : -1.0f);
    return false;
}
