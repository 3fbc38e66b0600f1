// What happens when an animal's action starts, while it runs and when its need is satisfied, and
// the animal's reactions to blocked moves, collisions and way points.
#include "game/ai/AnimalAIController.h"

#include "base/Application/Application.h"
#include "base/Application/BaseApplication.h"
#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/LinkedObjects.h"
#include "base/GameObject/NeedCodes.h"
#include "base/GameObject/ObjectLinks.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/graphic/data/PathInterpolator.h"
#include "game/ai/ActorDiseases.h"
#include "game/ai/NavigationController.h"
#include "game/ai/VisitorActionLog.h"
#include "game/economy/UserManager.h"
#include "game/objects/AppGameObject.h"

#include <cstdint>
#include <string>

namespace
{
// Land and water forms of an action are separate codes, so checks here often list both.
// OnStartAction's switch writes several of these as plain numbers (118, 137, 138, 202, 209, 211,
// 215, 219, 229, 325, 424), so a value changed here has to be changed there too.
constexpr AnimCode kActWait = 113;
constexpr AnimCode kActWaterWait = 139;
constexpr AnimCode kActFight = 117;
constexpr AnimCode kActWaterFight = 228;
constexpr AnimCode kActHurt = 118;
constexpr AnimCode kActWaterHurt = 137;
constexpr AnimCode kActRefuse = 120;
constexpr AnimCode kActSwim = 134;
constexpr AnimCode kActRest = 202;
constexpr AnimCode kActWaterRest = 138;
constexpr AnimCode kActCleanOther = 208;
constexpr AnimCode kActAmused = 209;
constexpr AnimCode kActPlay = 210;
constexpr AnimCode kActImpress = 211;
constexpr AnimCode kActRelax = 215;
constexpr AnimCode kActCopulate = 218;
constexpr AnimCode kActFemaleCopulate = 219;
constexpr AnimCode kActWaterPlay = 222;
constexpr AnimCode kActWaterCopulate = 223;
constexpr AnimCode kActWaterRelax = 229;
constexpr AnimCode kActHeal = 302;
constexpr AnimCode kActWaterFeedMilk = 325;
constexpr AnimCode kActStandMounted = 349;
constexpr AnimCode kActParent = 355;
constexpr AnimCode kActOperate = 410;
constexpr AnimCode kActStroke = 412;
constexpr AnimCode kActFeedMilk = 424;
constexpr AnimCode kActEnterParent = 478;
constexpr NeedCode kNeedRestCode = 10;
constexpr NeedCode kNeedWaterCode = 16;
constexpr NeedCode kNeedCopulateCode = 34;
constexpr NeedCode kNeedMilkCode = 54;
constexpr NeedCode kNeedSympathyCode = 400;
// A partner offers its reaction this far before the animal's own action.
constexpr std::int32_t kPartnerOffset = 20;
// Upper limit of move time for a waiting partner, so that an animal whose mate or playmate does
// not come is freed again.
constexpr float kPartnerWaitSeconds = 20.0f;
// The two defaults stand in when the animal carries no time of its own for the fight or hurt
// animation.
constexpr float kDefaultFightSeconds = 1.5f;
constexpr float kDefaultHurtSeconds = 3.0f;
constexpr float kSwimSeconds = 15.0f;

const std::string kActNoNode;

// One half of the partner handshake: OnStartAction tells a partner to react when this holds, so an
// animal busy with something else is not pulled out of it. A null partner must be ruled out by the
// caller, as the branches below do.
bool IsWaitingPartner(const GameObjectPtr& partner)
{
    const AnimCode target = NavigationController::GetTargetAnim(partner);
    return target == kActWait || target == kActWaterWait;
}

// The partner plays its reaction towards the animal and walks on from there.
void PartnerReacts(const GameObjectPtr& partner, const GameObjectPtr& object, std::int32_t offset, AnimCode reaction)
{
    NavigationController::PlayAnimation(partner, object, offset, kActNoNode, reaction);
    StateMachine::SetAIStateTarget(partner, 5);
}

// The target animation is stored as well as the state, because a partner's UpdateInteraction reads
// it through GetTargetAnim to see whether the shared action still goes on.
void StartInteracting(const GameObjectPtr& object, AnimCode animation)
{
    NavigationController::StoreTargetAnim(object, animation);
    StateMachine::SetAIStateTarget(object, 16);
}

// Decide anew, or, indoors, go back to the interactor.
void RequestNextStep(const GameObjectPtr& object)
{
    StateMachine::SetAIStateTarget(object, object->TestBool(INDOOR) ? 3 : 2);
}

// Drops the target before asking for the next state, so the next decision does not start with the
// finished action still set as its goal.
void EndAction(const GameObjectPtr& object)
{
    NavigationController::ResetTarget(object);
    RequestNextStep(object);
}

// The key is built from the animation code, so an animal can have its own length for each
// animation. The fallback covers a missing variable; a stored 0 is returned as it is.
float AnimationSeconds(const GameObjectPtr& object, AnimCode animation, float fallback)
{
    const float* time =
        FindValue<VariableMap::Float>(*object, AnimCodes::GetParameterKey(AnimParameterKey::Time, animation));
    return time ? *time : fallback;
}

// Code 404 and the range 450 to 489 with both ends. The parent-entering code 478 lies inside it,
// so once OnStartAction has switched to 478 the update treats it as a path animation.
bool IsAnimalPathAnimationCode(AnimCode animation)
{
    return animation == 404 || (animation >= 450 && animation <= 489);
}

// The animal's target animation is a mounted one: it sits or lies in a place, or is on its way there.
bool IsTargetMounted(const GameObjectPtr& object)
{
    return AnimCodes::IsMountedClass(NavigationController::GetTargetAnim(object));
}

// Getting out of a mounted place takes two steps in this order: the place's own ANIMMOUNTED
// animation, if it has one, then standing. Without an interactor the animal just stands.
void PlayMountedLeave(const GameObjectPtr& object, const GameObjectPtr& interactor)
{
    if (interactor)
    {
        if (const std::uint32_t* mounted = FindValue<VariableMap::ULong>(*interactor, ANIMMOUNTED))
        {
            NavigationController::PlayAnimation(object, interactor, 0, kActNoNode, static_cast<AnimCode>(*mounted));
        }
    }
    NavigationController::PlayAnimation(object, interactor, 0, kActNoNode, kAnimStand);
}
} // namespace

bool AnimalAIController::IsCarryingRider(const GameObjectPtr& object)
{
    if (!object)
    {
        return false;
    }
    // Link 0 alone is looked at, so a rider has to be the animal's first linked object to be
    // found.
    const GameObjectPtr rider = GAMEOBJECTMANAGER()->ObjectOrNull(GetLinkedObjectId(object, 0));
    if (!rider || !NavigationController::IsMountedAnimation(rider))
    {
        return false;
    }
    // A mounted animation is not enough, since the linked object could be sitting somewhere else;
    // its INTERACTORID must name this animal.
    const std::uint32_t* ridden = FindValue<VariableMap::ULong>(*rider, INTERACTORID);
    return ridden && *ridden == object->GetId();
}

// Works as a filter in front of the actor's version: branches that settle the start request a
// state and return, the others end in the base call at the bottom. The animation is passed by
// reference, so a changed code (refusing, standing, entering the parent) reaches the caller.
void AnimalAIController::OnStartAction(const GameObjectPtr& object, const GameObjectPtr& interactor,
                                       std::int32_t& animation)
{
    if (!object || IsDrivenFromOutside())
    {
        return;
    }
    const std::int32_t target = GetAIStateTarget(object);
    // A pending request for one of these states must survive the start of an action. State 18, for
    // one, is the decaying body, and the branches below would replace it with 16 or 2.
    if (target == 22 || target == 18 || target == 1)
    {
        return;
    }
    if (StandUnlessPlayableHere(object, interactor, animation, true))
    {
        return;
    }
    if (NavigationController::StartJump(object, interactor, animation) || IsAnimalPathAnimationCode(animation))
    {
        return;
    }
    // Eating takes one of three routes: from the avatar's hand, from a plain object, or from
    // another animal or staff. The milk handshake applies to the last route alone.
    if (AnimCodes::IsEatAnimation(animation))
    {
        if (!interactor)
        {
            GameActorController::OnStartAction(object, interactor, animation);
            return;
        }
        const NeedCode need = NeedCodes::GetNeedOfAnimation(animation);
        if (interactor->TestBool(AVATAR))
        {
            if (need == 0)
            {
                GameActorController::OnStartAction(object, interactor, animation);
                return;
            }
            float amount = 0.0f;
            // The returned animation is not needed here, just the amount. It starts at 0, so an
            // avatar with nothing suitable leads to the refusal.
            CanSatisfyNeed(object, interactor, need, amount);
            if (!(amount > 0.0f))
            {
                NavigationController::PlayAnimation(object, interactor, 0, kActNoNode, kActRefuse);
                // Writing the refusal back keeps the caller from going on with the eating
                // animation. While it runs, UpdateInteraction keeps checking whether the avatar
                // has something better to offer.
                animation = kActRefuse;
                return;
            }
            GameObjectPtr item;
            AppGameObject::FindHeldItem(item, interactor, "rightgrip", false);
            // The held item decides how the avatar hands it over. With an empty hand or an item
            // without ACTORANIM the avatar's animation and state stay as they are.
            if (const std::uint32_t* handing = item ? FindValue<VariableMap::ULong>(*item, ACTORANIM) : nullptr)
            {
                NavigationController::PlayAnimation(interactor, object, 0, kActNoNode, static_cast<AnimCode>(*handing));
                SetAIStateTarget(interactor, 5);
            }
            // A ridden animal keeps its links, because the rider is recognised by being the first
            // linked object.
            if (!IsCarryingRider(object))
            {
                // Fed by the player's hand, the animal becomes the player's.
                UnlinkAll(object, true);
                // Old links on both sides go before the new one is made; in the reverse order the
                // clearing would take the fresh link away again. Afterwards the avatar can be the
                // first linked object, which is the one the animal follows.
                UnlinkObjects(interactor, ANIMAL);
                LinkObjectPtrs(object, interactor);
                USERMANAGER()->AddActor(interactor->GetId(), object->GetId(), true);
            }
            NavigationController::PlayAnimation(object, interactor, 0, kActNoNode, animation);
            return;
        }
        // A plain satisfier has no reaction to give, so no partner has to agree and the animal
        // starts at once.
        if (!interactor->TestBool(ANIMAL) && !interactor->TestBool(STAFF))
        {
            StartInteracting(object, animation);
            return;
        }
        // A waiting mother is told to feed. One whose target is already feeding needs no second
        // call, and the young simply joins in; with any other target the actor's handling takes
        // over.
        if (need == kNeedMilkCode)
        {
            const AnimCode partnerTarget = NavigationController::GetTargetAnim(interactor);
            if (IsWaitingPartner(interactor))
            {
                PartnerReacts(interactor, object, -1, kActFeedMilk);
            }
            else if (partnerTarget != kActFeedMilk && partnerTarget != kActWaterFeedMilk)
            {
                GameActorController::OnStartAction(object, interactor, animation);
                return;
            }
        }
        StartInteracting(object, animation);
        return;
    }
    // Cases that return have requested their state themselves. Those that break, such as play or
    // mating without a waiting partner, fall through to the actor's handling below.
    switch (animation)
    {
    case 104:
    case 105:
    // OnWaypoint stores standing as the target but gets the code by value, so the caller's copy is
    // changed separately. The call comes first because OnWaypoint acts on codes 104 to 106 and
    // would ignore the standing code.
    case 106:
        // Animals do not act at way points: whatever the way point, the animal stands.
        OnWaypoint(object, interactor, animation);
        animation = kAnimStand;
        return;
    case kActFight:
    case kActWaterFight:
        // A fight at prey hits it or runs after it; a fight that can do neither ends and the animal
        // decides anew.
        if (interactor)
        {
            // PursuePrey may rewrite the animation, for instance to the run 121, so on success
            // nothing more may be done to it here.
            if (PursuePrey(object, interactor, animation))
            {
                return;
            }
            NavigationController::ResetTarget(object);
            SetAIStateTarget(object, 2);
        }
        GameActorController::OnStartAction(object, interactor, animation);
        return;
    case 118:
    case 202:
    case 205:
    case 206:
    case 209:
    case 211:
    case 215:
    case 216:
    case 217:
    case 219:
    case 221:
    case 350:
    case 352:
    case 424:
        // Unlike the group below, these codes request the state without storing the target
        // animation again.
        SetAIStateTarget(object, 16);
        return;
    case 135:
    case 137:
    case 138:
    case 224:
    case 225:
    case 229:
    case 325:
        StartInteracting(object, animation);
        return;
    case kActCleanOther:
    case kActStroke:
        if (interactor && IsWaitingPartner(interactor))
        {
            PartnerReacts(interactor, object, -1, kActAmused);
            SetAIStateTarget(object, 16);
            return;
        }
        break;
    case kActPlay:
    case kActWaterPlay:
        // A playmate must be an animal that is waiting. An animal that is not waiting cannot slip
        // into the toy branch either, since that one excludes animals.
        if (interactor && interactor->TestBool(ANIMAL) && IsWaitingPartner(interactor))
        {
            PartnerReacts(interactor, object, kPartnerOffset, kActImpress);
            StartInteracting(object, animation);
            return;
        }
        if (interactor && !interactor->TestBool(ANIMAL) && interactor->TestBool(OBSTACLE))
        {
            // A toy: it plays along.
            AppGameObject::MarkObjectStarted(interactor);
            // A toy without an ANIMATION variable is marked as started all the same.
            // OnNeedSatisfied is the counterpart: it marks the object stopped and sets the
            // animation back to standing.
            if (AnimCode* toyAnimation = FindValue<VariableMap::AnimCode>(*interactor, ANIMATION))
            {
                *toyAnimation = kActOperate;
            }
            StartInteracting(object, animation);
            return;
        }
        break;
    case kActCopulate:
    case kActWaterCopulate:
        // Starting the mating has no effect on pregnancy yet; conception is tried in
        // OnNeedSatisfied once need 34 is met.
        if (interactor && IsWaitingPartner(interactor))
        {
            PartnerReacts(interactor, object, kPartnerOffset, kActFemaleCopulate);
            StartInteracting(object, animation);
            return;
        }
        break;
    case kActParent:
        if (interactor && IsWaitingPartner(interactor))
        {
            // With a path to follow, the animation changes from 355 to 478 and standing is
            // requested after it. Without one, the animal keeps 355 and just the partner reacts.
            // Both ways end in state 16.
            if (NavigationController::CreatePathInterpolator(object, kActEnterParent))
            {
                animation = kActEnterParent;
                PartnerReacts(interactor, object, -1, kActAmused);
                NavigationController::PlayAnimation(object, GameObjectPtr(), 0, kActNoNode, kAnimStand);
            }
            else
            {
                PartnerReacts(interactor, object, -1, kActAmused);
            }
            SetAIStateTarget(object, 16);
            return;
        }
        break;
    default:
        break;
    }
    GameActorController::OnStartAction(object, interactor, animation);
}

// Returning false goes with a new state request made here. Where EndAction is followed by the
// actor's version, that version's result is returned instead.
bool AnimalAIController::UpdateInteraction(const GameObjectPtr& object, const GameObjectPtr& interactor,
                                           AnimCode animation)
{
    if (!object)
    {
        return false;
    }
    // A blend or path animation is left to finish first; the checks for sickness, a moved
    // interactor and an empty satisfier wait until a later update.
    if (NavigationController::IsBlending(object) || NavigationController::IsPathAnimation(object))
    {
        return true;
    }
    if (object->TestBool(INDOOR) && HasDisease(object))
    {
        // A sick animal indoors leaves its place and goes back to the building.
        if (interactor)
        {
            // An animal in a mounted place leaves it with the place's own animation; one that is
            // not mounted simply stands. The return to the building is requested even without an
            // interactor.
            if (IsTargetMounted(object))
            {
                if (const std::uint32_t* mounted = FindValue<VariableMap::ULong>(*interactor, ANIMMOUNTED))
                {
                    NavigationController::PlayAnimation(object, interactor, 0, kActNoNode,
                                                        static_cast<AnimCode>(*mounted));
                }
            }
            else
            {
                NavigationController::PlayAnimation(object, interactor, 0, kActNoNode, kAnimStand);
            }
        }
        SetAIStateTarget(object, 3);
    }
    // The satisfier or partner is no longer where the action needs it. Indoors the animal keeps
    // its interactor and returns to it (state 3); outdoors it stands free and decides anew (state
    // 2).
    if (!NavigationController::IsInteractorInPlace(object))
    {
        const bool indoor = object->TestBool(INDOOR);
        NavigationController::PlayAnimation(object, indoor ? interactor : GameObjectPtr(), 0, kActNoNode, kAnimStand);
        SetAIStateTarget(object, indoor ? 3 : 2);
        return false;
    }
    if (AnimCodes::IsEatAnimation(animation))
    {
        // The offer is asked for again on each pass, so a meal ends when the satisfier is used up
        // and not just when the animal is full.
        float amount = 0.0f;
        CanSatisfyNeed(object, interactor, NeedCodes::GetNeedOfAnimation(animation), amount);
        if (amount == 0.0f)
        {
            EndAction(object);
            return false;
        }
    }
    const float moveTime = NavigationController::GetMoveTime(object);
    switch (animation)
    {
    case kActAmused:
        if (interactor)
        {
            const AnimCode partnerTarget = NavigationController::GetTargetAnim(interactor);
            const AnimCode* partnerAnimation = FindValue<VariableMap::AnimCode>(*interactor, ANIMATION);
            // The amused animal stays while its partner cleans, strokes, uses it as parent or has
            // no target. The extra look at ANIMATION covers 478, where the partner's target may
            // already be standing. A partner that has turned to play (210), for example, ends the
            // reaction.
            if (partnerTarget != 0 && partnerTarget != kActCleanOther && partnerTarget != kActStroke &&
                partnerTarget != kActParent && !(partnerAnimation && *partnerAnimation == kActEnterParent))
            {
                EndAction(object);
                return GameActorController::UpdateInteraction(object, interactor, animation);
            }
        }
        break;
    case kActRest:
    case kActWaterRest:
        // Resting without an interactor goes on undisturbed. With one, it lasts as long as that
        // interactor is healing; when the healing stops, the animal is released.
        if (interactor && AnimCodes::GetBaseAction(NavigationController::GetTargetAnim(interactor)) != kActHeal)
        {
            EndAction(object);
            return GameActorController::UpdateInteraction(object, interactor, animation);
        }
        break;
    case kActFeedMilk:
    case kActWaterFeedMilk:
        if (interactor)
        {
            const AnimCode youngTarget = NavigationController::GetTargetAnim(interactor);
            // The feeder goes on while the young's target is one of these three codes.
            // OnStartAction tells the mother first and stores the young's target in the same call,
            // so the target is in place by her next update.
            if (youngTarget != 168 && youngTarget != 169 && youngTarget != 166)
            {
                EndAction(object);
                return GameActorController::UpdateInteraction(object, interactor, animation);
            }
        }
        break;
    case kActWait:
    case kActWaterWait:
        // At 19.9 seconds the animal still waits, at 20.0 it gives up. With its waiting target
        // dropped, IsWaitingPartner no longer holds for a partner that arrives later.
        if (moveTime >= kPartnerWaitSeconds)
        {
            EndAction(object);
            return GameActorController::UpdateInteraction(object, interactor, animation);
        }
        break;
    case kActRefuse:
        if (interactor)
        {
            float amount = 0.0f;
            const AnimCode best = GetBestNeedForInteractor(object, interactor, amount);
            const NeedCode need = NeedCodes::GetNeedOfAnimation(best);
            const float* satisfaction = FindValue<VariableMap::Float>(*object, NeedCodes::GetKey(NeedKey::Sat, need));
            // Refusing ends early when the interactor now offers something for a need at or below
            // its threshold. An animal without that satisfaction variable keeps refusing.
            if (best != 0 && amount > 0.0f && satisfaction && *satisfaction <= NeedCodes::GetThreshold(need))
            {
                NavigationController::ResetTarget(object);
                SetAIStateTarget(object, 2);
                return false;
            }
        }
        break;
    case kActFight:
    case kActWaterFight:
        // One round lasts the animal's own time for this animation, or 1.5 seconds without one. At
        // 1.6 seconds with the default the next round is tried.
        if (moveTime > AnimationSeconds(object, animation, kDefaultFightSeconds))
        {
            // Another hit or another run after the prey; else the animal decides anew.
            std::int32_t next = animation;
            // The local copy gives PursuePrey a variable to write to, since the animation comes in
            // by value here. Without an interactor the pursuit is skipped and the animal decides
            // anew.
            if (!interactor || !PursuePrey(object, interactor, next))
            {
                NavigationController::ResetTarget(object);
                SetAIStateTarget(object, 2);
            }
            return false;
        }
        break;
    case kActHurt:
    case kActWaterHurt:
        if (moveTime > AnimationSeconds(object, animation, kDefaultHurtSeconds))
        {
            NavigationController::PlayAnimation(object, GameObjectPtr(), 0, kActNoNode, kAnimStand);
            SetAIStateTarget(object, 2);
            return false;
        }
        break;
    case kActSwim:
    {
        const float* curve = FindValue<VariableMap::Float>(*object, CURVERADIUS);
        // The time limit applies to swimming with a CURVERADIUS other than 0; with a missing or
        // zero one, this branch does not end the swim.
        if (moveTime > kSwimSeconds && curve && *curve != 0.0f)
        {
            NavigationController::PlayAnimation(object, GameObjectPtr(), 0, kActNoNode, kAnimStand);
            SetAIStateTarget(object, 2);
            return false;
        }
        break;
    }
    default:
        // Path animations must be sorted out before the standing check: entering the parent (478)
        // has standing requested behind it, and that check would cut the movement short.
        if (IsAnimalPathAnimationCode(animation))
        {
            return GameActorController::UpdateInteraction(object, interactor, animation);
        }
        if (const AnimCode target = NavigationController::GetTargetAnim(object);
            target == kAnimStand || target == kActStandMounted)
        {
            RequestNextStep(object);
            return false;
        }
        break;
    }
    return GameActorController::UpdateInteraction(object, interactor, animation);
}

// The actor's version runs first and its result is returned on every way out; the steps here add
// side effects and do not alter the answer. Interactor and target are read before any step that
// changes them.
bool AnimalAIController::OnNeedSatisfied(const GameObjectPtr& object, NeedCode need)
{
    const bool result = GameActorController::OnNeedSatisfied(object, need);
    if (!object || IsDrivenFromOutside())
    {
        return result;
    }
    GameObjectPtr interactor;
    NavigationController::GetInteractor(interactor, object);
    visitor_log::ActorLine("animal", object,
                           "need " + std::to_string(need) + " satisfied at " + visitor_log::Named(interactor));
    const AnimCode target = NavigationController::GetTargetAnim(object);
    if (need == kNeedRestCode)
    {
        // Reasons to stay down although rested: a mounted place, relaxing, a sick animal with an
        // interactor, and a pregnancy with 0 whole days left, so that a mother at term is not sent
        // off before the birth.
        const bool keepsLying = IsTargetMounted(object) || target == kActRelax || target == kActWaterRelax ||
                                (HasDisease(object) && interactor) ||
                                (IsPregnant(object) && GetRemainingGestationDays(object) == 0);
        if (!keepsLying)
        {
            // The animal gets up.
            NavigationController::PlayAnimation(object, interactor, 0, kActNoNode, kAnimStand);
            RequestNextStep(object);
        }
        return result;
    }
    if (need == kNeedWaterCode)
    {
        // If the target no longer serves the water need, the animal is already on to something
        // else and must not be stopped.
        if (NeedCodes::GetNeedOfAnimation(target) == kNeedWaterCode)
        {
            NavigationController::PlayAnimation(object, interactor, 0, kActNoNode, kAnimStand);
            RequestNextStep(object);
        }
        return result;
    }
    if (need == kNeedSympathyCode)
    {
        return result;
    }
    const Application* application = GetApplication();
    // In a care state the action is not wound up here, so neither the partner nor the satisfier is
    // released. Without an application object the method carries on.
    if (application && IsCareStateName(application->GetCurrentStateName()))
    {
        return result;
    }
    // A need can be met while the animal is still on its way. The interactor has then not been put
    // to use by it and must not be stopped or reset.
    if (!NavigationController::HasReachedTarget(object))
    {
        return result;
    }
    // No return here: after the animal has left its place, the interactor still has to be released
    // below.
    if (IsTargetMounted(object))
    {
        PlayMountedLeave(object, interactor);
        RequestNextStep(object);
    }
    if (!interactor)
    {
        return result;
    }
    if (interactor->TestBool(ACTOR))
    {
        // The avatar is released after any need that gets this far, an animal partner just after
        // the listed ones. A partner in some other action keeps its target and state.
        if (interactor->TestBool(AVATAR))
        {
            NavigationController::ResetTarget(interactor);
            SetAIStateTarget(interactor, 2);
        }
        else if (interactor->TestBool(ANIMAL) &&
                 (need == 41 || need == 8 || need == 33 || need == kNeedCopulateCode || need == 403))
        {
            NavigationController::ResetTarget(interactor);
            SetAIStateTarget(interactor, 2);
            if (need == kNeedCopulateCode)
            {
                // Resetting the partner does not disturb this call, as the interactor pointer was
                // fetched at the start of the method.
                TryConception(object, interactor);
            }
        }
    }
    else
    {
        AppGameObject::MarkObjectStopped(interactor);
        if (AnimCode* current = FindValue<VariableMap::AnimCode>(*interactor, ANIMATION))
        {
            *current = kAnimStand;
        }
    }
    return result;
}

void AnimalAIController::OnMoveBlocked(const GameObjectPtr& object, const GameObjectPtr& blocker, float value,
                                       std::int32_t& animation)
{
    // The request is made before the actor's handling, which still runs in every case. A block
    // without a known blocker does not make the animal decide anew here.
    if (object && blocker)
    {
        SetAIStateTarget(object, 2);
    }
    GameActorController::OnMoveBlocked(object, blocker, value, animation);
}

void AnimalAIController::OnCollidedWith(const GameObjectPtr& object, const GameObjectPtr& other, float value,
                                        std::int32_t& animation)
{
    (void)other;
    (void)value;
    (void)animation;
    if (!object || IsDrivenFromOutside() || HasAppModeFlag(kAppModeLocationService))
    {
        return;
    }
    // A running animal alone is stopped; for other targets a collision changes nothing. The next
    // step is state 3 indoors and 2 outdoors.
    if (NavigationController::GetTargetAnim(object) == kAnimRun)
    {
        NavigationController::ResetTarget(object);
        RequestNextStep(object);
    }
}

void AnimalAIController::OnWaypoint(const GameObjectPtr& object, const GameObjectPtr& waypoint, AnimCode animation)
{
    (void)waypoint;
    if (!object || (animation != 104 && animation != 105 && animation != 106))
    {
        return;
    }
    // The stored target is tested apart from the animation passed in. If the animal already has
    // another goal, that goal is kept and not overwritten with standing.
    const AnimCode target = NavigationController::GetTargetAnim(object);
    if (target == 104 || target == 105 || target == 106)
    {
        // Animals do not act at way points.
        NavigationController::StoreTargetAnim(object, kAnimStand);
    }
}
