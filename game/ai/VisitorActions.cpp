// What happens when a visitor's action starts at an interactor, while it runs (watching, the wear
// of services), and when its target animation is reached: throwing away, litter, operating and
// shopping.
#include "game/ai/VisitorAIController.h"

#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/GameObject/ObjectSubordinator.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/ai/StateMachine.h"
#include "base/data/DataImpl.h"
#include "base/time/CDateImpl.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/GeometryHelpers.h"
#include "base/utils/LogFormat.h"
#include "base/utils/MTRand.h"
#include "game/ai/InfluenceSearchScope.h"
#include "game/ai/NavigationController.h"
#include "game/ai/VisitorActionLog.h"
#include "game/ai/VisitorHandItem.h"
#include "game/economy/EcoSimImpl.h"
#include "game/economy/Inventory.h"
#include "game/objects/AppGameObject.h"
#include "game/objects/AppGameObjectActivationSystems.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
constexpr AnimCode kVisitorActHurt = 118;
constexpr AnimCode kVisitorActSit = 129;
constexpr AnimCode kVisitorActStandMounted = 349;
constexpr AnimCode kVisitorActApplause = 401;
constexpr AnimCode kVisitorActCheer = 402;
constexpr AnimCode kVisitorActShot = 403;
constexpr AnimCode kVisitorActGarbage = 407;
constexpr AnimCode kVisitorActOperate = 410;
constexpr AnimCode kVisitorActRide = 411;
constexpr AnimCode kVisitorActDrive = 413;
constexpr AnimCode kVisitorActWatch = 414;
constexpr AnimCode kVisitorActShopping = 417;
constexpr AnimCode kVisitorActEnterHorseLeft = 450;
constexpr AnimCode kVisitorActEnterSeat = 484;
constexpr AnimCode kVisitorActStepAway = 106;
constexpr NeedCode kVisitorActNeedWatch = 40;
constexpr NeedCode kVisitorActNeedRelax = 38;
constexpr NeedCode kVisitorActNeedShopping = 42;
constexpr NeedCode kVisitorActNeedMoney = 43;
constexpr NeedCode kVisitorActNeedGarbage = 51;
constexpr std::int32_t kVisitorActInteract = 16;
constexpr std::int32_t kVisitorActWalk = 5;
// A hurt visitor without its own TIMEHURT gets up after this many seconds.
constexpr float kVisitorHurtSeconds = 2.0f;
// Litter is left only where nothing lies this near.
constexpr float kVisitorLitterClearance = 30.0f;
// A visitor steps this far away from a counter it has bought at.
constexpr float kVisitorCounterStepAway = 150.0f;
const std::string kVisitorActNoNode;

// Covers 404 and the closed range 450 to 489, so the two boarding codes 450 and 484 are path
// animations as well. OnStartAction therefore handles boarding inside its path branch, and
// UpdateInteraction leaves such an animation running.
bool IsVisitorActPathAnimation(AnimCode animation)
{
    return animation == 404 || (animation >= 450 && animation <= 489);
}

// These four codes also count as interaction animations. UpdateInteraction may swap a visitor
// between them while it looks at the same object, and lets it turn after an object that moves.
bool IsWatchingAnimation(AnimCode animation)
{
    return animation == kVisitorActApplause || animation == kVisitorActCheer || animation == kVisitorActShot ||
           animation == kVisitorActWatch;
}

// The actions a visitor watches out in the interaction state.
bool IsInteractionAnimation(AnimCode animation)
{
    switch (animation)
    {
    case 118:
    case 201:
    case 203:
    case 231:
    case 234:
    case 236:
    case 237:
    case 238:
    case 239:
    case 244:
    case 353:
    case 401:
    case 402:
    case 403:
    case 406:
    case 407:
    case 414:
    case 417:
    case 436:
        return true;
    default:
        return false;
    }
}

// Eating, drinking and reading: the hand item is used up once its need is full.
bool IsConsumingAnimation(AnimCode animation)
{
    switch (animation)
    {
    case 201:
    case 203:
    case 231:
    case 234:
    case 236:
    case 237:
    case 244:
    case 436:
        return true;
    default:
        return false;
    }
}

// The visitor stands (in water: its water stand) instead of starting the action.
void StandInstead(const GameObjectPtr& visitor, std::int32_t& animation)
{
    // The stand is played with no interactor, so the refused object is not passed on as its
    // partner. The caller's animation code is overwritten too; otherwise it would still name the
    // refused action.
    NavigationController::PlayAnimation(visitor, GameObjectPtr(), 0, kVisitorActNoNode, kAnimStand);
    animation = kAnimStand;
    // Indoor visitors skip the water test and keep the plain stand code.
    if (!visitor->TestBool(INDOOR) && COLLISIONSYSTEM()->IsInWater(visitor))
    {
        animation = AnimCodes::GetWaterVariant(kAnimStand);
    }
}

// The sound of animation 410 at the machine the visitor operates, looping when the machine does.
void PlayOperateSound(const GameObjectPtr& interactor)
{
    // Two zeros end this quietly: a key of 0 means animation 410 has no sound parameter, and a
    // sound of 0 means there is nothing to play for this object.
    const KeyId key = AnimCodes::GetParameterKey(AnimParameterKey::Sound, kVisitorActOperate);
    AppObjectSystems& systems = AppGameObject::ObjectSystems();
    if (const std::uint32_t sound = key != 0 ? systems.FindObjectSound(interactor->GetId(), key) : 0)
    {
        systems.PlaySoundAt(interactor, sound, interactor->TestBool(LOOP));
    }
}

// Half the way to the interactor as a whole number, for the distance argument of TurnTo and
// PlayAnimation. A distance of 301 gives 150. Zero, NaN, infinite and huge values give 0, because
// casting a float beyond the range of int32 is undefined in C++.
std::int32_t HalfDistance(const GameObjectPtr& visitor, const GameObjectPtr& interactor)
{
    const float half = AppGameObject::GetDistance(visitor, interactor) * 0.5f;
    return std::isfinite(half) && half > 0.0f && half < 2.0e9f ? static_cast<std::int32_t>(half) : 0;
}

// An object without a translation yields a default Vec3f, so callers need no null test.
Vec3f TranslationOf(GameObject& object)
{
    const Vec3f* translation = FindValue<VariableMap::Vec3>(object, TRANSLATION);
    return translation ? *translation : Vec3f();
}

// Fills the satisfaction of one need to 1.0. A visitor that does not carry this value is left as
// it is; the entry is not created.
void SetSatisfied(GameObject& visitor, NeedCode need)
{
    if (float* satisfaction = FindValue<VariableMap::Float>(visitor, NeedCodes::GetKey(NeedKey::Sat, need)))
    {
        *satisfaction = 1.0f;
    }
}

// The used item's successor (a cup, a wrapper) is left at the place where the item was in the
// hand, unless something lies there already; only while the visitor's cleanness satisfaction is
// above 0.
// The litter left; null when none was (nothing to leave, something lies there, no such type).
GameObjectPtr LeaveLitter(const GameObjectPtr& visitor, const GameObjectPtr& item, const Vec3f& place)
{
    const std::vector<std::string>* successors = FindValue<VariableMap::StringList>(*item, SUCCESSORLIST);
    const float* cleanness = FindValue<VariableMap::Float>(*visitor, SATCLEANNESS);
    // Written as a negated comparison so that a NaN cleanness also leaves no litter.
    if (!cleanness || !(*cleanness > 0.0f) || !successors || successors->empty())
    {
        return GameObjectPtr();
    }
    // Only x and y go into the search below, so only these two are tested for being finite.
    if (!std::isfinite(place.x) || !std::isfinite(place.y))
    {
        return GameObjectPtr();
    }
    CollisionSystemImpl* collision = COLLISIONSYSTEM();
    float radius = kVisitorLitterClearance;
    const float point[2] = {place.x, place.y};
    CollisionSystemImpl::IdSet near;
    collision->FindObjectsInRadius(radius, collision->FindShapeForRadius(radius), point, near, false, true);
    if (!near.empty())
    {
        return GameObjectPtr();
    }
    // Only the first successor is used. Its name is widened char by char, which suits plain ASCII
    // names.
    const std::wstring name(successors->front().begin(), successors->front().end());
    GameObjectPtr type;
    // The looked-up type itself is not used further. The lookup proves that the name exists in the
    // item's folder, so that a wrong successor entry ends in a log line before any creation is
    // tried.
    if (!DATA()->GetObject(type, name, item->GetFolder()) || !type)
    {
        LogDebug(LOGSOURCE(), false, L"Litter type " + name + L" of " + item->GetName() + L" does not exist");
        return GameObjectPtr();
    }
    GameObjectPtr litter;
    // The litter takes the item's folder and the visitor's heading.
    AppGameObject::CreateObject(litter, name, item->GetFolder(), place, NavigationController::GetHeading(visitor), true,
                                0, 0, 0);
    if (litter)
    {
        NavigationController::PlaceOnWater(litter);
    }
    return litter;
}
} // namespace

// Runs checks in a fixed order: outside control, state target, playability and jump, boarding,
// interaction, machine use, and last the base class. The first one that applies ends the method.
// The animation parameter works in both directions: a refused action comes back to the caller as a
// stand code.
void VisitorAIController::OnStartAction(const GameObjectPtr& object, const GameObjectPtr& interactor,
                                        std::int32_t& animation)
{
    if (!object || IsDrivenFromOutside())
    {
        return;
    }
    // With state target 22 or 1 the start is ignored: no fee, no sound and no change of state.
    const std::int32_t target = GetAIStateTarget(object);
    if (target == 22 || target == 1)
    {
        return;
    }
    // The collision setting can relax the test only for the shape "visitor". An object with
    // another shape, or with none, is tested strictly.
    const std::string* shape = FindValue<VariableMap::String>(*object, COLLISIONTYPE);
    const bool strict = shape && *shape == "visitor" ? NavigationController::GetSettings().visitorCollision : true;
    // The order matters: StartJump is tried only after StandUnlessPlayableHere has returned false,
    // and either one returning true ends the start here.
    if (StandUnlessPlayableHere(object, interactor, animation, strict) ||
        NavigationController::StartJump(object, interactor, animation))
    {
        return;
    }
    // Only 450 and 484 cost a fee and take a place in the vehicle. The other path codes return
    // with nothing done, so they do not reach the interaction state or the base class.
    if (IsVisitorActPathAnimation(animation))
    {
        // The chain stops at the first failure, and each failure, a missing interactor included,
        // ends in a stand. MountVehicle comes last because it raises the vehicle's counts, which
        // must not happen for a visitor that could not pay.
        if (animation == kVisitorActEnterHorseLeft || animation == kVisitorActEnterSeat)
        {
            // The room is asked for before the fee is taken: nobody pays for a full vehicle.
            if (!interactor || !VehicleHasRoom(interactor) || !ECOSIM()->PayFee(object, interactor) ||
                !MountVehicle(object, interactor))
            {
                StandInstead(object, animation);
            }
        }
        return;
    }
    if (IsInteractionAnimation(animation))
    {
        SetAIStateTarget(object, kVisitorActInteract);
        return;
    }
    // Use of a machine is asked for before its sound starts and before the state changes, so a
    // refused visitor leaves no trace at it. Without an interactor there is nobody to ask, and the
    // visitor goes straight to the interaction state.
    if (animation == kVisitorActOperate || animation == kVisitorActRide)
    {
        if (interactor)
        {
            if (!ECOSIM()->CanVisitorUse(object, interactor, false, 0))
            {
                StandInstead(object, animation);
                return;
            }
            // Animation 411 reaches this call too and plays the same sound as 410.
            PlayOperateSound(interactor);
        }
        SetAIStateTarget(object, kVisitorActInteract);
        return;
    }
    GameActorController::OnStartAction(object, interactor, animation);
}

// Carries a running action on by one update. True is returned where the action continues or has
// just been swapped for a related one. False is returned for a null object and where the action
// has ended, which here comes with a stand, a reset target or a request for the next decision. If
// no case applies, the service wears a little and the base class gives the answer.
bool VisitorAIController::UpdateInteraction(const GameObjectPtr& object, const GameObjectPtr& interactor,
                                            AnimCode animation)
{
    if (!object)
    {
        return false;
    }
    // During a blend or a path animation nothing below runs: no hurt time is checked, no item is
    // used up and no service wears.
    if (NavigationController::IsBlending(object) || NavigationController::IsPathAnimation(object))
    {
        return true;
    }
    // The interactor has moved or gone. A watching visitor first tries to turn after it; if that
    // is not possible, or another action was running, the visitor stands and a new decision is
    // requested.
    if (!NavigationController::IsInteractorInPlace(object))
    {
        // A watched object that moves is followed with the eyes.
        if (IsWatchingAnimation(animation) && interactor &&
            NavigationController::TurnTo(object, HeadingAngle(TranslationOf(*interactor), TranslationOf(*object)),
                                         interactor, HalfDistance(object, interactor), kVisitorActWatch))
        {
            return true;
        }
        // Indoors the stand keeps the interactor, outdoors it is played without one.
        NavigationController::PlayAnimation(object, object->TestBool(INDOOR) ? interactor : GameObjectPtr(), 0,
                                            kVisitorActNoNode, kAnimStand);
        visitor_hand::RequestNextDecision(object);
        return false;
    }
    bool mayVary = true;
    if (animation == kVisitorActHurt)
    {
        // The limit is compared with the time spent in the current move. With a limit of 5 the
        // visitor is still down at exactly 5 and stands up at the first update after it.
        const float* time =
            FindValue<VariableMap::Float>(*object, AnimCodes::GetParameterKey(AnimParameterKey::Time, kVisitorActHurt));
        if ((time ? *time : kVisitorHurtSeconds) < NavigationController::GetMoveTime(object))
        {
            NavigationController::PlayAnimation(object, GameObjectPtr(), 0, kVisitorActNoNode, kAnimStand);
            // The state target must leave the interaction state together with the animation, or
            // the standing visitor would still be treated as hurt in an action.
            SetAIStateTarget(object, 2);
            return false;
        }
        mayVary = false;
    }
    else if (IsConsumingAnimation(animation))
    {
        // The need is derived from the animation, so one branch serves eating, drinking and
        // reading alike.
        const NeedCode need = NeedCodes::GetNeedOfAnimation(animation);
        const GameObjectPtr held = visitor_hand::HeldItem(object);
        // The item is used up only when it is itself the interactor of this action. A visitor that
        // holds one thing while it consumes at another object keeps what it holds. While the need
        // is not yet full, control goes on to the wear and the base class.
        if (held && held == interactor && visitor_hand::UseUpWhenSated(*object, *held, need))
        {
            // The target is reset before the decision is requested, so that the used-up item is no
            // longer what the visitor is busy with.
            NavigationController::ResetTarget(object);
            visitor_hand::RequestNextDecision(object);
            return false;
        }
    }
    else
    {
        if (IsVisitorActPathAnimation(animation))
        {
            return true;
        }
        // The target animation tells whether something is still going on. If it is one of these
        // stand, sit, ride or drive codes, the visitor is free for its next decision.
        const AnimCode target = NavigationController::GetTargetAnim(object);
        if (target == kAnimStand || target == kVisitorActSit || target == kVisitorActStandMounted ||
            target == kVisitorActRide || target == kVisitorActDrive)
        {
            visitor_hand::RequestNextDecision(object);
            return false;
        }
    }
    // Three outcomes are possible at an object that plays 410. Draw 0 gives applause, or 403 with
    // a camera in the hand; draw 1 goes back to watching; a higher draw leaves the animation
    // alone. At an object that does not play 410, vary stays true and next stays 414, so an
    // applauding visitor returns to plain watching.
    if (mayVary && IsWatchingAnimation(animation) && interactor)
    {
        // A performing object is cheered or photographed now and then.
        AnimCode next = kVisitorActWatch;
        bool vary = true;
        const AnimCode* performing = FindValue<VariableMap::AnimCode>(*interactor, ANIMATION);
        if (performing && *performing == kVisitorActOperate)
        {
            const std::uint32_t draw = MTRAND()->RandomInt(4);
            if (draw == 0)
            {
                const GameObjectPtr held = visitor_hand::HeldItem(object);
                next = held && held->GetName() == L"camera" ? kVisitorActShot : kVisitorActApplause;
            }
            vary = draw <= 1;
        }
        // An animation that is already running is not started again, since that would restart it
        // at each update. After a swap the method returns, so this update adds no wear.
        if (vary && next != animation)
        {
            NavigationController::PlayAnimation(object, interactor, HalfDistance(object, interactor), kVisitorActNoNode,
                                                next);
            return true;
        }
    }
    // Services wear while they serve.
    if (interactor && interactor->TestBool(SERVICE) && interactor->HasLong(MAINTENANCE))
    {
        // DECAY rises by DECAYSPEED times the part of a day that this update covers. With a speed
        // of 0.2 and an interval of a tenth of a day, 0.02 is added. The step runs once per
        // visitor update, so two visitors at the same service wear it twice as fast. The value is
        // capped at 1.0.
        float* decay = FindValue<VariableMap::Float>(*interactor, DECAY);
        const float* speed = FindValue<VariableMap::Float>(*interactor, DECAYSPEED);
        const double ticksPerDay = static_cast<double>(GLOBALDATE()->TicksPerDay());
        if (decay && speed && ticksPerDay > 0.0)
        {
            const float worn =
                *decay + static_cast<float>(static_cast<double>(*speed) * GetUpdateInterval() / ticksPerDay);
            // A result that is not finite is dropped, because once stored it would spoil each
            // later sum.
            if (std::isfinite(worn))
            {
                *decay = std::min(1.0f, worn);
            }
        }
    }
    return GameActorController::UpdateInteraction(object, interactor, animation);
}

// Finishes the action whose animation has been reached. After throwing away, the base class still
// picks the idle animation. After a counter visit it must not, because FinishAtCounter has already
// given the visitor its next move or state.
void VisitorAIController::ChooseIdleAnimation(const GameObjectPtr& object, std::int32_t& animation)
{
    GameObjectPtr interactor;
    if (object && !IsDrivenFromOutside())
    {
        NavigationController::GetInteractor(interactor, object);
        // The interactor may be null here; ThrowAwayHeldItem then treats the item as dropped on
        // the ground.
        if (animation == kVisitorActGarbage)
        {
            ThrowAwayHeldItem(object, interactor);
        }
        else if ((animation == kVisitorActOperate || animation == kVisitorActShopping) && interactor)
        {
            FinishAtCounter(object, interactor);
            return;
        }
    }
    GameActorController::ChooseIdleAnimation(object, animation);
}

// Starts the throwing animation only; the item stays in the hand until ChooseIdleAnimation is
// called with that animation and hands over to ThrowAwayHeldItem. True means that the animation
// was started.
bool VisitorAIController::DropUsedGarbage(const GameObjectPtr& visitor)
{
    if (!visitor || visitor->TestBool(INDOOR))
    {
        return false;
    }
    const float* garbage =
        FindValue<VariableMap::Float>(*visitor, NeedCodes::GetKey(NeedKey::Sat, kVisitorActNeedGarbage));
    const GameObjectPtr held = visitor_hand::HeldItem(visitor);
    // The satisfaction must have fallen to 0 or below and the held item must be used up. A NaN
    // satisfaction fails the test and drops nothing.
    if (!garbage || !(*garbage <= 0.0f) || !held || !visitor_hand::IsUsedUp(*held))
    {
        return false;
    }
    NavigationController::PlayAnimation(visitor, GameObjectPtr(), 0, kVisitorActNoNode, kVisitorActGarbage);
    return true;
}

// Takes the held item out of hand and inventory, puts it into the container or on the ground, and
// then destroys it. The visitor must not be null. The steps depend on their order: the place is
// read while the item is in the hand, and the litter and log text are made while the item still
// exists.
void VisitorAIController::ThrowAwayHeldItem(const GameObjectPtr& visitor, const GameObjectPtr& container)
{
    // The need is met even when the hand turns out to be empty.
    SetSatisfied(*visitor, kVisitorActNeedGarbage);
    const GameObjectPtr held = visitor_hand::HeldItem(visitor);
    if (!held)
    {
        return;
    }
    const bool intoContainer = container && container->TestBool(WASTECONTAINER);
    if (!intoContainer)
    {
        // Where the hand is now: the item leaves the hand below.
        OBJECTSUBORDINATOR()->UpdateChildTransforms(visitor);
    }
    // Into a container the place is not used, so the transforms are refreshed only for a drop on
    // the ground.
    const Vec3f place = TranslationOf(*held);
    const std::uint32_t owner = visitor->GetId();
    const std::uint32_t item = held->GetId();
    Inventory::UnequipItem(owner, item, 0, true, 0, true);
    Inventory::RemoveItem(owner, item);
    if (intoContainer)
    {
        // For a container DECAY counts downwards: each item takes DECAYSPEED away, and 0 is the
        // floor. With 0.05 left and a speed of 0.1 the result is 0. In UpdateInteraction the same
        // key rises towards 1, so the two must not be mixed up.
        float* room = FindValue<VariableMap::Float>(*container, DECAY);
        const float* speed = FindValue<VariableMap::Float>(*container, DECAYSPEED);
        if (room && speed && std::isfinite(*speed))
        {
            *room = std::max(0.0f, *room - *speed);
        }
        if (visitor_log::On())
        {
            visitor_log::Line(visitor, "throws " + visitor_log::Named(held) + " into " + visitor_log::Named(container));
        }
    }
    else
    {
        // The litter is made whether or not the log is open; only the text depends on the log.
        const GameObjectPtr litter = LeaveLitter(visitor, held, place);
        if (visitor_log::On())
        {
            visitor_log::Line(visitor,
                              "drops " + visitor_log::Named(held) +
                                  (litter ? " as litter " + visitor_log::Named(litter) : " and leaves nothing"));
        }
    }
    // Destroyed last, since both branches above still read the item's name, folder and successors.
    AppGameObject::DestroyObject(item, false, false, true);
}

// Settles a visit in stages: purchase, shopping need, purse, paid show, walk to a resting place,
// and finally leaving the counter. The early stages can add up in one visit. From the paid show
// on, the first stage that gives the visitor something to do returns, so that a later one cannot
// overwrite its target.
void VisitorAIController::FinishAtCounter(const GameObjectPtr& visitor, const GameObjectPtr& interactor)
{
    GameObject& guest = *visitor;
    GameObject& counter = *interactor;
    // Used below as the id of the bought item; 0 means nothing was bought.
    const std::uint32_t bought = PurchaseItem(visitor, interactor);
    // A building with an item list meets needs through what it sells, so this branch is for
    // buildings without one. The building is marked as started even if it does not offer the
    // shopping need.
    if (counter.TestBool(BUILDING) && !counter.HasStringList(PROVIDEITEMLIST))
    {
        if (visitor_hand::Offers(counter, kVisitorActNeedShopping))
        {
            SetSatisfied(guest, kVisitorActNeedShopping);
        }
        AppGameObject::MarkObjectStarted(interactor);
    }
    // The offer is tested before the fee, so a visitor is not charged for a service the counter
    // lacks. If the fee is refused, purse and satisfaction stay as they were.
    if (visitor_hand::Offers(counter, kVisitorActNeedMoney) && ECOSIM()->PayFee(visitor, interactor))
    {
        // A cash machine fills the purse again.
        std::int32_t* money = FindValue<VariableMap::Long>(guest, MONEY);
        const std::int32_t* refill = FindValue<VariableMap::Long>(guest, DEFAULTMONEY);
        if (money && refill)
        {
            *money = *refill;
        }
        if (float* satisfaction =
                FindValue<VariableMap::Float>(guest, NeedCodes::GetKey(NeedKey::Sat, kVisitorActNeedMoney)))
        {
            *satisfaction = 1.0f;
            if (bool* runOut = FindValue<VariableMap::Bool>(guest, MONEYRUNOUT))
            {
                *runOut = false;
            }
        }
    }
    // Again the offer comes before the fee. Buildings are left out of this case, so a visitor at
    // one goes on to the steps below.
    if (!counter.TestBool(BUILDING) && visitor_hand::Offers(counter, kVisitorActNeedWatch) &&
        ECOSIM()->PayFee(visitor, interactor))
    {
        // A paid show: the visitor watches it.
        NavigationController::StoreTargetAnim(visitor, kVisitorActWatch);
        SetAIStateTarget(visitor, kVisitorActInteract);
        return;
    }
    // The item must really be in the hand, not just in the inventory. If no resting place can be
    // reached, the visitor leaves the counter like the others.
    if (bought != 0 && Inventory::IsItemEquipped(visitor->GetId(), bought, 0) && WalkToRelaxWith(visitor))
    {
        return;
    }
    // Indoors there is no stepping away: the visitor stands at the counter, with state target 3
    // instead of the walking one.
    if (guest.TestBool(INDOOR))
    {
        NavigationController::PlayAnimation(visitor, interactor, 0, kVisitorActNoNode, kAnimStand);
        SetAIStateTarget(visitor, 3);
        return;
    }
    // The visitor steps away from the counter, within its area of influence.
    const InfluenceSearchScope area(*this, visitor);
    // The search scope opened above lives to the end of the method and so covers this search.
    if (const PathPosition* position = FindValue<VariableMap::Position>(guest, POSITION))
    {
        NavigationController::GoToIfNear(kVisitorCounterStepAway, visitor, *position, kVisitorActStepAway);
    }
    ChooseMovementAnimation(visitor, false);
    SetAIStateTarget(visitor, kVisitorActWalk);
}

// Tries to send a visitor to the first place in its list for the relax need. False means that no
// walk was started and the caller has to choose another move. Only the front entry is tried; if it
// fails, the next ones are not looked at.
bool VisitorAIController::WalkToRelaxWith(const GameObjectPtr& visitor)
{
    GameObject& guest = *visitor;
    const std::vector<std::uint32_t>* places =
        FindValue<VariableMap::ULongList>(guest, NeedCodes::GetKey(NeedKey::List, kVisitorActNeedRelax));
    const std::vector<float>* ratings =
        FindValue<VariableMap::FloatList>(guest, NeedCodes::GetKey(NeedKey::ListValue, kVisitorActNeedRelax));
    // Both lists are tested because the front rating is taken as belonging to the front place. A
    // rating of 0, below 0 or NaN counts as no place.
    if (!guest.HasFloat(NeedCodes::GetKey(NeedKey::Need, kVisitorActNeedRelax)) || !places || !ratings ||
        places->empty() || ratings->empty() || !(ratings->front() > 0.0f))
    {
        return false;
    }
    // The list holds ids, not objects, so the place may have vanished since the id was stored.
    const GameObjectPtr place = GAMEOBJECTMANAGER()->ObjectOrNull(places->front());
    if (!place)
    {
        return false;
    }
    float amount = 0.0f;
    // The stored rating is not enough: the place is asked again whether it can serve this visitor
    // now. Animation 0 means it cannot, and the place must also lie within the visitor's area of
    // influence.
    const AnimCode animation = CanSatisfyNeed(visitor, place, kVisitorActNeedRelax, amount);
    const PathPosition* position = FindValue<VariableMap::Position>(*place, POSITION);
    if (animation == 0 || !(amount > 0.0f) || !position || !IsCellInInfluence(visitor, *position))
    {
        return false;
    }
    // The result is kept outside the block so that the search scope ends right after the walk is
    // planned, before the movement animation is chosen.
    bool walking = false;
    {
        const InfluenceSearchScope area(*this, visitor, kQueryBudget);
        walking = NavigationController::GoToInteractor(visitor, place, animation);
    }
    if (!walking)
    {
        return false;
    }
    ChooseMovementAnimation(visitor, false);
    SetAIStateTarget(visitor, kVisitorActWalk);
    return true;
}
