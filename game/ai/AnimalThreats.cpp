// The animal's threats, its flight, the pursuit of prey and the hit.
#include "game/ai/AnimalAIController.h"

#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/GeometryHelpers.h"
#include "base/utils/LogFormat.h"
#include "game/ai/ActorDiseases.h"
#include "game/ai/ActorFlight.h"
#include "game/ai/InfluenceSearchScope.h"
#include "game/ai/NavigationController.h"
#include "game/ai/VisitorListScan.h"
#include "game/economy/UserManager.h"
#include "game/services/MessageSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
constexpr std::int32_t kThreatDeadState = 18;
constexpr std::int32_t kThreatInteractState = 16;
constexpr NeedCode kThreatFlesh = 21;
constexpr NeedCode kThreatFish = 22;
constexpr NeedCode kThreatSeafood = 23;
constexpr NeedCode kThreatRest = 10;
constexpr AnimCode kThreatFight = 117;
constexpr AnimCode kThreatHurt = 118;
constexpr AnimCode kThreatRun = 121;
constexpr AnimCode kThreatWaterHurt = 137;
constexpr AnimCode kThreatDead = 200;
constexpr AnimCode kThreatWaterDead = 226;
constexpr AnimCode kThreatWaterFight = 228;
// The hunter turns to face its prey once the rest of its path is shorter than this.
constexpr float kThreatFacingPath = 50.0f;
// What a hit reaches beyond the reach and the two bodies.
constexpr float kThreatHitMargin = 20.0f;

const std::string kThreatNoNode;

// The fallback serves only an object that lacks the key. A stored NaN comes back unchanged, so the
// strength tests in this file are written to come out false on it.
float ThreatFloatOr(GameObject& object, KeyId key, float fallback)
{
    const float* value = FindValue<VariableMap::Float>(object, key);
    return value ? *value : fallback;
}

float ThreatDimensionX(GameObject& object)
{
    const Vec3f* dimension = FindValue<VariableMap::Vec3>(object, DIMENSION);
    return dimension ? dimension->x : 0.0f;
}

// How much meat the attacker is worth: flesh, else fish, else seafood, else nothing.
float ThreatOwnOffer(GameObject& attacker)
{
    // The first key present decides, even when its value is 0: an animal with a flesh offer of 0
    // and a fish offer of 30 is worth 0.
    for (const NeedCode need : {kThreatFlesh, kThreatFish, kThreatSeafood})
    {
        if (const float* offer = FindValue<VariableMap::Float>(attacker, NeedCodes::GetKey(NeedKey::Offer, need)))
        {
            return *offer;
        }
    }
    return 0.0f;
}

bool IsThreatDead(const GameObjectPtr& object)
{
    // The object must not be null; callers test that first. An object without a target state
    // counts as alive.
    const std::int32_t* state = FindValue<VariableMap::Long>(*object, AISTATETARGET);
    return state && *state == kThreatDeadState;
}

// The victim may be stopped by a hit: it stands free on the ground and is not hurt already.
bool CanThreatVictimFlinch(const GameObjectPtr& victim)
{
    const AnimCode* animation = FindValue<VariableMap::AnimCode>(*victim, ANIMATION);
    // A victim without an animation value gets code 0, which matches neither hurt code, so the
    // remaining tests decide.
    const AnimCode current = animation ? *animation : 0;
    return current != kThreatHurt && current != kThreatWaterHurt && NavigationController::GetGravityMode(victim) &&
           !NavigationController::IsAnimationRunning(victim) && !NavigationController::IsPathAnimation(victim) &&
           !NavigationController::IsMountedAnimation(victim) && !victim->TestBool(INDOOR);
}
} // namespace

// Only the sign of the distance is tested, never a position: 0 passes, a missing key fails
// silently, and a negative value or NaN fails with the one log line. The object must not be null.
bool AnimalAIController::HasEscapeDistance(const GameObjectPtr& object)
{
    const float* escape = FindValue<VariableMap::Float>(*object, ESCAPEDISTANCE);
    if (!escape)
    {
        return false;
    }
    if (*escape >= 0.0f)
    {
        return true;
    }
    // A negative (or no-number) distance sees nothing; said once per controller.
    if (!m_reportedBadEscapeDistance)
    {
        m_reportedBadEscapeDistance = true;
        LogDebugFormat(LOGSOURCE(), L"Animal # has ESCAPEDISTANCE #; it fears nothing", object->GetId(), *escape);
    }
    return false;
}

bool AnimalAIController::IsThreatenedBy(const GameObjectPtr& object, const GameObjectPtr& other)
{
    // HasEscapeDistance has to come last, since it dereferences the object.
    if (!object || !other || !HasEscapeDistance(object))
    {
        return false;
    }
    if (IsEgg(other) || IsThreatDead(other))
    {
        return false;
    }
    GameObject& animal = *object;
    GameObject& threat = *other;
    // Stronger, strictly; a strength that is no number makes no threat.
    if (!(ThreatFloatOr(threat, STRENGTH, 0.0f) > ThreatFloatOr(animal, STRENGTH, 0.0f)))
    {
        return false;
    }
    // Only the presence of a flesh need counts, not how hungry the other is. With strengths 41
    // against 40, a flesh eater of another kind is a threat; at 40 against 40 the test above has
    // already refused it.
    return threat.HasFloat(NeedCodes::GetKey(NeedKey::Need, kThreatFlesh)) && !IsSameKind(object, other);
}

std::uint32_t AnimalAIController::FindEscapeTarget(const GameObjectPtr& object)
{
    // A null, inactive or indoor animal gets 0 without any search of the threat list.
    if (!object || !object->TestBool(ACTIVE) || object->TestBool(INDOOR))
    {
        return 0;
    }
    return FindListedThreat(*this, object);
}

bool AnimalAIController::Flee(const GameObjectPtr& object)
{
    if (!object || HasSevereDisease(object))
    {
        return false;
    }
    // Without a user manager the ownership test is skipped and the animal may flee; with one, an
    // actor owned by the current avatar stays where it is.
    UserManager* users = USERMANAGER();
    if (users && users->OwnsActor(users->GetAvatarId(), object->GetId()))
    {
        return false;
    }
    // An animal whose target animation is already hurt or run is left alone, so calling this again
    // does not start the flight anew or cut a hurt animation short.
    const AnimCode target = NavigationController::GetTargetAnim(object);
    if (target == kThreatHurt || target == kThreatWaterHurt || target == kThreatRun ||
        !NavigationController::GetGravityMode(object) || object->TestBool(INDOOR))
    {
        return false;
    }
    return RunFromListedThreat(*this, object, FindFlightKey("distancerun2stand"));
}

// Tries the hit first and walks towards the victim only when the hit fails. True means either of
// the two happened, but animation is written only for the walk; after a hit it keeps the caller's
// value.
bool AnimalAIController::PursuePrey(const GameObjectPtr& object, const GameObjectPtr& victim, std::int32_t& animation)
{
    if (!object || !victim || !(victim->TestBool(ANIMAL) || victim->TestBool(VISITOR)) || IsThreatDead(victim))
    {
        return false;
    }
    // Death is tested a second time by animation, because a victim may already be heading for a
    // dead animation while its target state is still something other than 18.
    const AnimCode victimTarget = NavigationController::GetTargetAnim(victim);
    if (victimTarget == kThreatDead || victimTarget == kThreatWaterDead)
    {
        return false;
    }
    // A hit may leave the victim without reserve; it dies on its own update, so nothing here
    // looks at it after the hit.
    if (Injure(object, victim))
    {
        return true;
    }
    // The hunter's own position picks the water variant, not the victim's.
    const AnimCode fight = COLLISIONSYSTEM()->IsInWater(object) ? kThreatWaterFight : kThreatFight;
    {
        // The inner block ends the search scope right after the path request, on the failing
        // return too, so the steps below run outside it.
        InfluenceSearchScope scope(*this, object, kWalkQueryBudget);
        if (!NavigationController::GoToInteractor(object, victim, fight))
        {
            return false;
        }
    }
    ChooseMovementAnimation(object, true);
    // A remaining path of 49 turns the hunter, one of 50 does not yet. If either translation is
    // missing, only the turn is left out and the pursuit still succeeds.
    if (NavigationController::GetPathLength(object) < kThreatFacingPath)
    {
        const Vec3f* from = FindValue<VariableMap::Vec3>(*object, TRANSLATION);
        const Vec3f* to = FindValue<VariableMap::Vec3>(*victim, TRANSLATION);
        if (from && to)
        {
            NavigationController::TurnTo(object, HeadingAngle(*to, *from), victim, -1, fight);
        }
    }
    // The fight code was only the goal given to the path request; what the caller receives for now
    // is the run.
    animation = kThreatRun;
    SetAIStateTarget(object, kStateWalkToPartner);
    return true;
}

// The hit lands only if MoveInDirection, asked along the attacker's heading for the whole reach,
// names the victim itself as the blocker. With a free way or another body in between, the result
// is false and the victim loses nothing.
bool AnimalAIController::Injure(const GameObjectPtr& object, const GameObjectPtr& victim)
{
    if (!object || !victim || object.Get() == victim.Get())
    {
        return false;
    }
    GameObject& attacker = *object;
    GameObject& prey = *victim;
    float reach = ThreatFloatOr(attacker, INTERACTDISTANCE, 0.0f);
    if (const float* scale = FindValue<VariableMap::Float>(attacker, MORPHSCALE))
    {
        reach *= *scale;
    }
    // The morph scale shrinks or stretches the interact distance only, not the bodies: distance
    // 100, scale 0.5 and widths 30 and 40 give 50 + 70 + 20 = 140.
    reach += ThreatDimensionX(attacker) + ThreatDimensionX(prey) + kThreatHitMargin;
    const float heading = visitor_scan::WrapHeading(NavigationController::GetHeading(object));
    GameObjectPtr blocker;
    float slide = -1.0f;
    if (!NavigationController::MoveInDirection(object, heading, reach, blocker, slide) || blocker.Get() != victim.Get())
    {
        return false;
    }
    // The flinch is separate from the damage: a victim that cannot be stopped, for instance one
    // indoors, still loses reserve below.
    if (CanThreatVictimFlinch(victim))
    {
        const bool inWater = COLLISIONSYSTEM()->IsInWater(victim);
        NavigationController::PlayAnimationNow(victim, object, -1, kThreatNoNode,
                                               inWater ? kThreatWaterHurt : kThreatHurt);
        SetAIStateTarget(victim, kThreatInteractState);
    }
    // An offer of 1000 weighs as much as one point of strength. Attacker strength 50 with offer
    // 1000 against prey strength 40 gives 51 - 20 = 31; with a factor of 0.01 the damage is 0.31,
    // and a full reserve of 1 drops to 0.69.
    const float power = ThreatFloatOr(attacker, STRENGTH, 0.0f) + 0.001f * ThreatOwnOffer(attacker);
    const float raw = (power - 0.5f * ThreatFloatOr(prey, STRENGTH, 0.0f)) * m_hitStrengthFactor;
    // Never negative, and a strength that is no number does no harm.
    const float damage = raw > 0.0f ? raw : 0.0f;
    if (float* reserve = FindValue<VariableMap::Float>(prey, NeedCodes::GetKey(NeedKey::Sat, kThreatRest)))
    {
        // A reserve that is no number counts as full.
        const float before = std::isnan(*reserve) ? 1.0f : *reserve;
        *reserve = std::max(0.0f, before - damage);
        // An environment animal, or prey without a disease value, loses reserve but gets no
        // disease. A cut never replaces another illness, while an injury replaces whatever was
        // there: reserve 0.2 and damage 0.31 clamp to exactly 0, which is what the test for the
        // injury relies on.
        std::string* disease = FindValue<VariableMap::String>(prey, DISEASE);
        if (disease && !prey.TestBool(ENVIRONMENTANIMAL))
        {
            // A hit that does no damage leaves no cut either.
            if (damage > 0.0f && *reserve > 0.0f && disease->empty())
            {
                *disease = "cut";
            }
            else if (*reserve == 0.0f && *disease != "injury")
            {
                // Told once: further hits on a victim without reserve change nothing more.
                *disease = "injury";
                const std::wstring* name = FindValue<VariableMap::WString>(prey, OBJECTNAME);
                MESSAGESYSTEM()->AddMessageWithParams(L"injured", prey.GetId(), false, name ? *name : std::wstring());
            }
        }
    }
    // Set for every hit, even one without damage or flinch. PursuePrey returns straight after it,
    // so the walking state does not overwrite this one.
    SetAIStateTarget(object, kThreatInteractState);
    return true;
}
