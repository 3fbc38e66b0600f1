// The visitor's threats and flight, its rest when exhausted and its riots at fences.
#include "game/ai/VisitorAIController.h"

#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyRegistry.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/ai/CollisionSystemImpl.h"
#include "game/ai/ActorFlight.h"
#include "game/ai/AnimalAIController.h"
#include "game/ai/NavigationController.h"
#include "game/ai/VisitorActionLog.h"
#include "game/ai/VisitorListScan.h"

#include <cstdint>
#include <string>
#include <vector>

namespace
{
constexpr std::int32_t kFlightDeadState = 18;
constexpr NeedCode kFlightNeedRest = 10;
constexpr NeedCode kFlightNeedFlesh = 21;
constexpr AnimCode kFlightFight = 117;
constexpr AnimCode kFlightHurt = 118;
constexpr AnimCode kFlightRun = 121;
constexpr AnimCode kFlightJumpUp = 146;
constexpr AnimCode kFlightRest = 202;
constexpr float kFlightExhausted = 0.2f;
constexpr float kFlightRiotSatisfaction = 0.5f;

float FlightFloatOr(GameObject& object, KeyId key, float fallback)
{
    const float* value = FindValue<VariableMap::Float>(object, key);
    return value ? *value : fallback;
}

PathPosition FlightPositionOf(GameObject& object)
{
    const PathPosition* position = FindValue<VariableMap::Position>(object, POSITION);
    return position ? *position : PathPosition{};
}
} // namespace

// Only an animal can be a threat, and only to a visitor that carries ESCAPEDISTANCE; eggs are
// ruled out before any strength is compared. Null on either side means no threat.
bool VisitorAIController::IsThreatenedBy(const GameObjectPtr& object, const GameObjectPtr& other)
{
    if (!object || !other)
    {
        return false;
    }
    GameObject& visitor = *object;
    GameObject& animal = *other;
    if (!visitor.HasFloat(ESCAPEDISTANCE) || !animal.TestBool(ANIMAL) || AnimalAIController::IsEgg(other))
    {
        return false;
    }
    const std::int32_t* state = FindValue<VariableMap::Long>(animal, AISTATETARGET);
    // A missing AISTATETARGET counts as alive. Strength must be strictly greater, so an equal
    // animal does not threaten, and with both strengths missing 0 > 0 fails. The last condition
    // demands the need variable for kFlightNeedFlesh, whatever its value.
    return (!state || *state != kFlightDeadState) &&
           FlightFloatOr(animal, STRENGTH, 0.0f) > FlightFloatOr(visitor, STRENGTH, 0.0f) &&
           animal.HasFloat(NeedCodes::GetKey(NeedKey::Need, kFlightNeedFlesh));
}

// Returns 0 for a null or indoor visitor without scanning for threats.
std::uint32_t VisitorAIController::FindEscapeTarget(const GameObjectPtr& visitor)
{
    if (!visitor || visitor->TestBool(INDOOR))
    {
        return 0;
    }
    return FindListedThreat(*this, visitor);
}

bool VisitorAIController::FleeFromThreat(const GameObjectPtr& visitor)
{
    if (!visitor)
    {
        return false;
    }
    // A visitor already heading for the hurt or run animation is left alone, so a repeated call
    // does not restart its flight. The false result tells the caller that no new flight began
    // here, not that there is no threat.
    const AnimCode target = NavigationController::GetTargetAnim(visitor);
    if (target == kFlightHurt || target == kFlightRun || !NavigationController::GetGravityMode(visitor) ||
        visitor->TestBool(INDOOR))
    {
        return false;
    }
    if (!RunFromListedThreat(*this, visitor, FindFlightKey("distancerun")))
    {
        return false;
    }
    visitor_log::Line(visitor, "flees");
    return true;
}

bool VisitorAIController::RestWhenExhausted(const GameObjectPtr& visitor)
{
    if (!visitor)
    {
        return false;
    }
    GameObject& target = *visitor;
    const float* rest = FindValue<VariableMap::Float>(target, NeedCodes::GetKey(NeedKey::Sat, kFlightNeedRest));
    // Written as a negated <= so that a NaN rating counts as not exhausted. A rating of exactly
    // 0.2 rests, 0.21 does not.
    if (!rest || !(*rest <= kFlightExhausted))
    {
        return false;
    }
    // Already resting counts as success, and no second order is issued that would interrupt the
    // animation.
    if (FindValue<VariableMap::AnimCode>(target, ANIMATION) &&
        *FindValue<VariableMap::AnimCode>(target, ANIMATION) == kFlightRest)
    {
        return true;
    }
    const PathPosition here = FlightPositionOf(target);
    if (target.TestBool(INDOOR))
    {
        // Indoors the order names the current interactor along with the visitor's own position.
        // Its result is not looked at: the call reports true either way, and the outdoor fallbacks
        // below are not tried.
        GameObjectPtr interactor;
        NavigationController::GetInteractor(interactor, visitor);
        NavigationController::GoTo(visitor, here, -1.0f, kFlightRest, interactor, 0, true);
        return true;
    }
    // Outdoors the choices run in order: rest on the spot, then at the stored "prodrest" position
    // if it lies on the mesh, and last idle or wander, whose result becomes the answer.
    if (NavigationController::GoTo(visitor, here, -1.0f, kFlightRest, GameObjectPtr(), 0, true))
    {
        return true;
    }
    const PathPosition* place = FindValue<VariableMap::Position>(target, FindFlightKey("prodrest"));
    if (place && COLLISIONSYSTEM()->IsPositionOnMesh(*place) &&
        NavigationController::GoTo(visitor, *place, -1.0f, kFlightRest, GameObjectPtr(), 0, true))
    {
        return true;
    }
    return IdleOrWander(visitor);
}

bool VisitorAIController::RiotAtFence(const GameObjectPtr& visitor)
{
    if (!visitor || !visitor->TestBool(RIOTER))
    {
        return false;
    }
    const float* satisfaction = FindValue<VariableMap::Float>(*visitor, SATISFACTION);
    // A missing or NaN satisfaction does not riot, nor does exactly 0.5.
    if (!satisfaction || !(*satisfaction < kFlightRiotSatisfaction))
    {
        return false;
    }
    return visitor_scan::ScanVisitorList<VariableMap::ULongList>(
        visitor, LISTFENCE, LISTFENCEVALUE, LISTFENCEPOS,
        [&](std::uint32_t id)
        {
            const GameObjectPtr fence = visitor_scan::ObjectOfId(id);
            // An id that no longer resolves to an object, or a fence without STABILITY, is turned
            // down here, before the fence is dereferenced further.
            const float* stability = fence ? FindValue<VariableMap::Float>(*fence, STABILITY) : nullptr;
            if (!stability)
            {
                return false;
            }
            GameObject& self = *visitor;
            // The undecayed share of the fence scales both bounds below, so decay makes it easier
            // to jump and to break. DECAY 0.25 leaves 0.75; a fence without DECAY counts as whole.
            const float whole = 1.0f - FlightFloatOr(*fence, DECAY, 0.0f);
            const Vec3f* dimension = FindValue<VariableMap::Vec3>(*fence, DIMENSION);
            const float height = dimension ? dimension->z : 0.0f;
            const PathPosition* there = FindValue<VariableMap::Position>(*fence, POSITION);
            const bool near = there && IsCellInInfluence(visitor, *there);
            // Jumping is tried first. With height 2 and 0.75 left, the bound is 2 * 2 * 0.75 = 3,
            // so a MAXJUMPHEIGHT of 3 is enough.
            if (FlightFloatOr(self, MAXJUMPHEIGHT, 0.0f) >= 2.0f * height * whole && near &&
                NavigationController::GoToInteractor(visitor, fence, kFlightJumpUp))
            {
                return true;
            }
            // Reached when the jump is out of reach or its order was refused. With STABILITY 40
            // and 0.75 left, strength must exceed 30; exactly 30 does not attack.
            return FlightFloatOr(self, STRENGTH, 0.0f) > whole * *stability && near &&
                   NavigationController::GoToInteractor(visitor, fence, kFlightFight);
        });
}
