// The animal's settings, its update and its states.
#include "game/ai/AnimalAIController.h"

#include "base/Application/Application.h"
#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/ai/ActorControllerPredicates.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/ai/PostedMessage.h"
#include "base/data/Config.h"
#include "base/time/CDateImpl.h"
#include "game/ai/InfluenceSearchScope.h"
#include "game/ai/MarketplaceController.h"
#include "game/ai/NavigationController.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace
{
constexpr AnimCode kAnimalHang = 161;
constexpr AnimCode kAnimalRest = 202;
constexpr AnimCode kAnimalWaterRest = 138;
constexpr AnimCode kAnimalGoDoor = 107;
constexpr AnimCode kAnimalWait = 113;

const std::string kAnimalNoNode;

// Standing includes the water stand and the idles 440 to 442, so OnDecideUpdate can decide
// straight from them.
bool IsAnimalStanding(AnimCode animation)
{
    return animation == kAnimStand || animation == kAnimWaterStand || (animation >= 440 && animation <= 442);
}

// What an animal does for its own satisfaction with another actor (the partner waits for it).
bool IsAnimalPartnerNeed(NeedCode need)
{
    // Used by ApplyPartnerRule to tell whether the other actor has to be put into the waiting
    // animation.
    return need == 33 || need == 8 || need == 34 || need == 403 || need == 41 || need == 54;
}

GameObjectPtr AnimalInteractorOf(const GameObjectPtr& object)
{
    GameObjectPtr interactor;
    NavigationController::GetInteractor(interactor, object);
    return interactor;
}

// Whether the manager still holds this very object under its id: puberty replaces a young by a
// new object and removes the old one within the update.
bool IsStillManaged(const GameObjectPtr& object)
{
    // Finding the id is not enough: the pointers are compared too, so another object under the
    // same id does not pass for this one.
    GameObjectPtr found;
    return GAMEOBJECTMANAGER()->GetObject(object->GetId(), found) && found.Get() == object.Get();
}

// The animal may act on its own: it stands on the ground under gravity, no animation runs to its
// end, it is neither in a path nor in a mounted animation, and it is outdoors.
bool IsAnimalFreeToAct(const GameObjectPtr& object)
{
    return NavigationController::GetGravityMode(object) && !NavigationController::IsAnimationRunning(object) &&
           !NavigationController::IsPathAnimation(object) && !NavigationController::IsMountedAnimation(object) &&
           !object->TestBool(INDOOR);
}
} // namespace

bool AnimalAIController::ReadActorSettings()
{
    // Both factors fall back to 1 when the settings do not give them.
    m_useScale = Config::GetFloat("usescale", Settings(), nullptr, 1.0f);
    m_hitStrengthFactor = Config::GetFloat("hitstrengthfactor", Settings(), nullptr, 1.0f);
    return true;
}

bool AnimalAIController::AttachObject(const GameObjectPtr& object)
{
    if (!GameActorController::AttachObject(object))
    {
        return false;
    }
    // Done at once so that the fur looks right before the first update arrives.
    UpdateFurDirt(object);
    return true;
}

// Runs the regular upkeep of one animal. Growth may remove the object, so the check for that comes
// directly after it and before anything else touches the animal; the base class update comes last
// and finds the new values.
void AnimalAIController::UpdateObject(const GameObjectPtr& object)
{
    if (!object)
    {
        return;
    }
    UpdateFurDirt(object);
    UpdateGrowth(object);
    if (!IsStillManaged(object))
    {
        // The young was replaced by its grown-up form; the old object has no state machine left.
        return;
    }
    UpdateSatisfaction(object);
    UpdateTrainLevel(object);
    // Only an animal that already carries SALEOFFER gets a price; the variable is not created
    // here.
    if (std::int32_t* offer = FindValue<VariableMap::Long>(*object, SALEOFFER))
    {
        *offer = MarketplaceController::ComputeSaleValue(object);
    }
    GameActorController::UpdateObject(object);
}

// Routes a state's update to its handler. State 0 is the global one that can pre-empt the others;
// 1 starts the animal off, 2 decides, 3 deals with being indoors, 5 walks, 16 interacts and 18 is
// the dead body. Messages that are not updates of these states are answered by IsOwnStateUpdate.
bool AnimalAIController::OnStateMessage(const GameObjectPtr& object, ActorMessageKind kind, PostedMessage* record,
                                        std::int32_t state)
{
    bool answer = false;
    if (!IsOwnStateUpdate(object, kind, record, state, answer))
    {
        return answer;
    }
    switch (state)
    {
    case 0:
        return OnGlobalUpdate(object);
    case 1:
        // An animal bound for the hanging animation stays in state 1, and the test is repeated
        // until its target changes.
        if (NavigationController::GetTargetAnim(object) != kAnimalHang)
        {
            NavigationController::SetWaterMode(object, object->TestBool(WATERNAVIGATOR));
            NavigationController::SetSmoothMode(object, 2);
            SetAIStateTarget(object, object->TestBool(INDOOR) ? 3 : 2);
        }
        return true;
    case 2:
        return OnDecideUpdate(object);
    case 3:
        return OnSeekInteractorUpdate(object);
    // These two states accept their updates and do nothing; OnGlobalUpdate leaves animals in them
    // alone as well.
    case 4:
    case 22:
        return true;
    case 5:
        return OnWalkUpdate(object);
    case kStateWalkToPartner:
        return OnWalkToPartnerUpdate(object);
    case 16:
    {
        InfluenceSearchScope scope(*this, object);
        // An animal without ANIMATION is treated as playing code 0.
        const AnimCode* animation = FindValue<VariableMap::AnimCode>(*object, ANIMATION);
        UpdateInteraction(object, AnimalInteractorOf(object), animation ? *animation : 0);
        return true;
    }
    case 18:
        DecayBody(object);
        return true;
    case kStateGiveBirth:
        GiveBirth(object);
        return true;
    default:
        return false;
    }
}

// Checks for what may interrupt an animal, most urgent first: death, flight, birth, shelter, rest.
// Each case that applies sets the next state and returns, so at most one takes effect per update.
bool AnimalAIController::OnGlobalUpdate(const GameObjectPtr& object)
{
    InfluenceSearchScope scope(*this, object);
    UpdateStatusMessages(object, 0);
    const std::int32_t target = GetAIStateTarget(object);
    // Dying, parked and holding animals are never pre-empted.
    if (target == 18 || target == 22 || target == 4 || target == 10 || target == 11)
    {
        return true;
    }
    // Even death and flight wait here until a running animation, a path animation or a mounted one
    // is over, and until the animal is outdoors.
    if (!IsAnimalFreeToAct(object))
    {
        return true;
    }
    if (Die(object))
    {
        ChooseMovementAnimation(object, false);
        SetAIStateTarget(object, 18);
        return true;
    }
    if (Flee(object))
    {
        RunFromThreat(object);
        return true;
    }
    // Stands after death and flight, which may cut into a blend, and before birth, shelter and
    // rest, which may not.
    if (NavigationController::IsBlending(object))
    {
        return true;
    }
    // The birth is due when no days remain; the check for pregnancy comes first because the day
    // count means nothing without one.
    if (IsPregnant(object) && GetRemainingGestationDays(object) == 0)
    {
        // Lies down where it stands; the birth follows in its own state.
        const bool inWater = COLLISIONSYSTEM()->IsInWater(object);
        NavigationController::PlayAnimation(object, GameObjectPtr(), 0, kAnimalNoNode,
                                            inWater ? kAnimalWaterRest : kAnimalRest);
        ChooseMovementAnimation(object, false);
        SetAIStateTarget(object, kStateGiveBirth);
        return true;
    }
    if (SeekShelter(object))
    {
        ChooseMovementAnimation(object, true);
        SetAIStateTarget(object, 5);
        return true;
    }
    // An interaction is not broken off for tiredness, though everything above may still end it.
    if (target == 16)
    {
        return true;
    }
    if (RestIfTired(object))
    {
        ChooseMovementAnimation(object, false);
        SetAIStateTarget(object, 5);
    }
    return true;
}

// Chooses the next thing to do for an animal without a task. Following its linked object comes
// first, then leaving a mounted place, coming to a stand, flight, a need and finally idling. The
// order matters, because a need is sought only from a stand.
bool AnimalAIController::OnDecideUpdate(const GameObjectPtr& object)
{
    InfluenceSearchScope scope(*this, object, kDecideQueryBudget);
    if (!NavigationController::GetGravityMode(object))
    {
        return true;
    }
    if (FollowLinkedObject(object))
    {
        ChooseMovementAnimation(object, true);
        SetAIStateTarget(object, 5);
        return true;
    }
    if (NavigationController::IsMountedAnimation(object))
    {
        const GameObjectPtr place = AnimalInteractorOf(object);
        bool stay = false;
        // On success stay decides whether the animal keeps deciding in state 2 or moves on to the
        // interaction in 16. Otherwise it is sent back to a stand at the same place.
        if (UpdateMountedIdle(object, place, stay))
        {
            SetAIStateTarget(object, stay ? 2 : 16);
        }
        else
        {
            NavigationController::PlayAnimation(object, place, 0, kAnimalNoNode, kAnimStand);
        }
        return true;
    }
    if (!IsAnimalStanding(NavigationController::GetTargetAnim(object)))
    {
        // The animal first comes to a stand; it decides on a later update.
        NavigationController::PlayAnimation(object, GameObjectPtr(), 0, kAnimalNoNode, kAnimStand);
        return true;
    }
    if (Flee(object))
    {
        RunFromThreat(object);
        return true;
    }
    NeedCode need = 0;
    if (SeekNeedSatisfaction(object, need, false))
    {
        // Passes the need that was found, since it decides whether the other actor must wait; true
        // lets the rule set the walk state as well.
        ApplyPartnerRule(object, need, true);
    }
    else if (IdleOrWander(object))
    {
        ChooseMovementAnimation(object, false);
        SetAIStateTarget(object, 5);
    }
    return true;
}

void AnimalAIController::RunFromThreat(const GameObjectPtr& object)
{
    ChooseMovementAnimation(object, true);
    // A flight along a path continues in the walk state; one without a path plays out in state 16.
    SetAIStateTarget(object, IsFollowingPath(object) ? 5 : 16);
}

// Sets gait and state after a need has been found. If the interactor is a living animal, visitor
// or staff member, the animal hurries to it in the partner state; otherwise it takes the ordinary
// walk.
void AnimalAIController::ApplyPartnerRule(const GameObjectPtr& object, NeedCode need, bool fromDecide)
{
    const GameObjectPtr interactor = AnimalInteractorOf(object);
    bool partner = false;
    if (interactor && (interactor->TestBool(ANIMAL) || interactor->TestBool(VISITOR) || interactor->TestBool(STAFF)))
    {
        // State 18 is the dead body, which is approached by the ordinary walk like a thing.
        partner = GetAIStateTarget(interactor) != 18;
        // The other actor is stopped only for the partner needs, and only if it is not already
        // bound for the wait, so the animation is not restarted.
        if (IsAnimalPartnerNeed(need) && NavigationController::GetTargetAnim(interactor) != kAnimalWait)
        {
            NavigationController::PlayAnimation(interactor, object, -1, kAnimalNoNode, kAnimalWait);
            SetAIStateTarget(interactor, 5);
        }
    }
    if (partner)
    {
        ChooseMovementAnimation(object, true);
        SetAIStateTarget(object, kStateWalkToPartner);
        return;
    }
    // Only a feeder is worth hurrying to; other targets, or none, are reached at the usual gait.
    ChooseMovementAnimation(object, interactor && interactor->TestBool(FEEDER));
    // OnWalkUpdate passes false because the animal is already in state 5 there.
    if (fromDecide)
    {
        SetAIStateTarget(object, 5);
    }
}

// Handles an animal that is inside or caught: it stays in a trap, carries on at a mounted place,
// goes to its spot indoors or heads for the building's door. If none of these starts, the state
// stays 3 and the next update tries again.
bool AnimalAIController::OnSeekInteractorUpdate(const GameObjectPtr& object)
{
    InfluenceSearchScope scope(*this, object);
    const GameObjectPtr interactor = AnimalInteractorOf(object);
    if (!interactor)
    {
        // With the interactor gone there is nothing left to seek, so the animal decides anew.
        SetAIStateTarget(object, 2);
        return true;
    }
    if (interactor->TestBool(TRAP))
    {
        // The animal stays in the trap.
        if (const std::uint32_t* animation = FindValue<VariableMap::ULong>(*interactor, INTERACTORANIM))
        {
            NavigationController::PlayAnimation(object, interactor, 0, kAnimalNoNode,
                                                static_cast<AnimCode>(*animation));
        }
        return true;
    }
    if (NavigationController::IsMountedAnimation(object))
    {
        bool stay = false;
        // When stay comes back true the animal remains in this state; otherwise the interaction
        // begins. A false result leaves the state as it is.
        if (UpdateMountedArrival(object, interactor, stay))
        {
            SetAIStateTarget(object, stay ? 3 : 16);
        }
        return true;
    }
    if (EnterIndoorPlace(object, interactor))
    {
        SetAIStateTarget(object, 5);
        return true;
    }
    if (interactor->TestBool(BUILDING))
    {
        // Smooth mode 1 applies only to the search for the door. It goes back to 2, the value set
        // in state 1, whether or not a path was found.
        NavigationController::SetSmoothMode(object, 1);
        if (NavigationController::GoToInteractor(object, interactor, kAnimalGoDoor))
        {
            ChooseMovementAnimation(object, false);
            SetAIStateTarget(object, 5);
        }
        NavigationController::SetSmoothMode(object, 2);
    }
    return true;
}

// Watches over a walk in progress. The checks that end or repair the walk come first, and only an
// undisturbed animal gets as far as looking for a better goal. Giving up clears the target and
// returns to state 2.
bool AnimalAIController::OnWalkUpdate(const GameObjectPtr& object)
{
    InfluenceSearchScope scope(*this, object, kWalkQueryBudget);
    const auto giveUp = [&]
    {
        NavigationController::ResetTarget(object);
        ChooseMovementAnimation(object, false);
        SetAIStateTarget(object, 2);
    };
    if (FollowLinkedObject(object))
    {
        // The state is 5 already, so only the gait needs to be chosen for the new path.
        ChooseMovementAnimation(object, true);
        return true;
    }
    // An ordinary walk ends when its interactor is no longer in place; OnWalkToPartnerUpdate
    // searches for a new path instead.
    if (!NavigationController::IsInteractorInPlace(object))
    {
        giveUp();
        return true;
    }
    if (NavigationController::IsStalledBeforeTarget(object))
    {
        // A stalled animal gets one new search. If it succeeds the walk goes on, and the remaining
        // checks wait for a later update.
        if (!NavigationController::RepathToTarget(object))
        {
            giveUp();
        }
        return true;
    }
    if (NavigationController::HasReachedTarget(object))
    {
        ChooseMovementAnimation(object, false);
        // Arriving indoors leads on to state 3, which finds the spot inside; outdoors the animal
        // decides again.
        SetAIStateTarget(object, object->TestBool(INDOOR) ? 3 : 2);
        return true;
    }
    if (!IsAnimalFreeToAct(object) || NavigationController::IsBlending(object))
    {
        return true;
    }
    if (FindEscapeTarget(object) != 0)
    {
        // The global state runs from it.
        return true;
    }
    const GameObjectPtr interactor = AnimalInteractorOf(object);
    if (interactor)
    {
        const std::string* shape = FindValue<VariableMap::String>(*object, COLLISIONTYPE);
        const PathPosition* target = FindValue<VariableMap::Position>(*object, TARGETPOS);
        // The target cell may have been taken while the animal was on its way. Only then is a new
        // path requested, with the same target animation, and only if that fails does the animal
        // give up. Without a shape or a target position the test is skipped.
        if (shape && target && COLLISIONSYSTEM()->TestAgentCollisionAt(*shape, object, *target, true) &&
            !NavigationController::GoToInteractor(object, interactor, NavigationController::GetTargetAnim(object)))
        {
            giveUp();
        }
        return true;
    }
    // Reached only without an interactor, for instance while wandering, so such a walk can be
    // dropped for a need but a walk to an interactor cannot.
    NeedCode need = 0;
    if (SeekNeedSatisfaction(object, need, false))
    {
        ApplyPartnerRule(object, need, false);
    }
    return true;
}

// Follows a partner that may move: a new path is requested when it has left its place, a stalled
// walk is repaired, and arrival leads on as in OnWalkUpdate. Needs and threats are not looked at
// here.
bool AnimalAIController::OnWalkToPartnerUpdate(const GameObjectPtr& object)
{
    InfluenceSearchScope scope(*this, object, kWalkQueryBudget);
    const GameObjectPtr interactor = AnimalInteractorOf(object);
    const AnimCode target = NavigationController::GetTargetAnim(object);
    const auto giveUp = [&]
    {
        NavigationController::ResetTarget(object);
        ChooseMovementAnimation(object, false);
        SetAIStateTarget(object, 2);
    };
    if (!NavigationController::IsInteractorInPlace(object))
    {
        // A target animation of stand means that there is nothing to do at the partner, so the
        // search is skipped and the animal gives up.
        if (target != kAnimStand && NavigationController::GoToInteractor(object, interactor, target))
        {
            ChooseMovementAnimation(object, true);
        }
        else
        {
            giveUp();
        }
    }
    else if (NavigationController::IsStalledBeforeTarget(object))
    {
        if (NavigationController::RepathToTarget(object))
        {
            ChooseMovementAnimation(object, true);
        }
        else
        {
            giveUp();
        }
    }
    else if (NavigationController::HasReachedTarget(object))
    {
        ChooseMovementAnimation(object, false);
        SetAIStateTarget(object, object->TestBool(INDOOR) ? 3 : 2);
    }
    else
    {
        // Chosen again on each update because the remaining path shrinks: near the partner
        // ChooseMovementAnimation finds the way short and changes from running to walking.
        ChooseMovementAnimation(object, true);
    }
    return true;
}

void AnimalAIController::UpdateFurDirt(const GameObjectPtr& object)
{
    if (!object)
    {
        return;
    }
    GameObject& animal = *object;
    // The colour is touched only when the animal has both the cleanliness value and the colour
    // variable.
    if (const float* clean = FindValue<VariableMap::Float>(animal, NeedCodes::GetKey(NeedKey::Sat, 201)))
    {
        if (Color4f* colour = FindValue<VariableMap::Color4>(animal, COLORFORTEXSET2))
        {
            const Application* application = GetApplication();
            const bool stabling = application && application->GetCurrentStateName() == "stabling";
            // While stabling, a cleanliness of 0.7 gives dirt with an alpha of 0.3. From 0.9
            // upwards, and in any other application state, the dirt is invisible.
            colour->a = stabling && *clean < 0.9f ? 1.0f - *clean : 0.0f;
        }
    }
    if (float* gloss = FindValue<VariableMap::Float>(animal, GLOSSINESS))
    {
        *gloss = 1.0f;
    }
}

// True while the animal is younger than its lactation period; without either variable it counts as
// weaned. AreFoodNeedsBelow relies on this to look at milk alone.
bool AnimalAIController::IsSuckling(const GameObjectPtr& animal)
{
    if (!animal)
    {
        return false;
    }
    const auto* lactation = animal->Maps().LongMap.Find(DURATIONLACTATION);
    const auto* age = animal->Maps().Int64Map.Find(LIFECOUNT);
    if (!lactation || !age)
    {
        return false;
    }
    // In 64 bits: months of 30 days of up to a few thousand ticks overflow 32.
    const std::int64_t ticksPerDay = GLOBALDATE()->TicksPerDay();
    // With 3 months and 1000 ticks a day the limit is 90000: an age of 89999 still suckles, 90000
    // no longer does.
    return age->value < static_cast<std::int64_t>(lactation->value) * 30 * ticksPerDay;
}

bool AnimalAIController::IsPregnant(const GameObjectPtr& animal)
{
    const auto* gestation = animal ? animal->Maps().Int64Map.Find(GESTATIONCOUNT) : nullptr;
    // A count of -1 means not pregnant, as does a missing one. A count of 0 is a pregnancy.
    return gestation && gestation->value != -1;
}

bool AnimalAIController::IsSameKind(const GameObjectPtr& a, const GameObjectPtr& b)
{
    if (!a || !b)
    {
        return false;
    }
    const std::string* first = FindValue<VariableMap::String>(*a, KIND);
    const std::string* second = FindValue<VariableMap::String>(*b, KIND);
    // Two animals that both lack KIND are not of the same kind; both values must be there and be
    // equal.
    return first && second && *first == *second;
}

bool AnimalAIController::IsSameSex(const GameObjectPtr& a, const GameObjectPtr& b)
{
    if (!a || !b)
    {
        return false;
    }
    const std::int16_t* first = FindValue<VariableMap::Short>(*a, SEX);
    const std::int16_t* second = FindValue<VariableMap::Short>(*b, SEX);
    // Unlike with KIND, a missing SEX reads as 0, so two animals without it count as the same sex,
    // and one without it matches one that holds 0.
    return (first ? *first : 0) == (second ? *second : 0);
}
