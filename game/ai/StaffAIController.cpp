/*
 * Moves a staff member through a work cycle: decide on a job, walk to it, interact, and choose
 * again, or seek within the interactor while indoors. The searches leave their target on the
 * object, and later steps read it back through NavigationController, so the state handlers pass on
 * nothing but a requested state. OnStartAction turns a starting work animation into the interact
 * state, and UpdateInteraction ends it. CanSatisfyNeed and ApplyWork decide what work there is and
 * how long it lasts; in this class both answer that there is none.
 */
#include "game/ai/StaffAIController.h"

#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/LinkedObjects.h"
#include "base/GameObject/NeedCodes.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/ai/StateMachine.h"
#include "base/utils/GeometryHelpers.h"
#include "game/ai/InfluenceSearchScope.h"
#include "game/ai/NavigationController.h"
#include "game/ai/StaffWorkArea.h"
#include "game/economy/EcoSimImpl.h"
#include "game/objects/AppGameObject.h"

#include <cmath>
#include <numbers>
#include <string>

namespace
{
// OnStateMessage receives states as plain numbers and casts them to ActorState, so these values
// have to agree with the enumerators of the same meaning.
constexpr std::int32_t kStaffStateDecide = 2;
constexpr std::int32_t kStaffStateSeek = 3;
constexpr std::int32_t kStaffStateWalk = 5;
constexpr std::int32_t kStaffStateInteract = 16;

const std::string kStaffNoNode;

// Id 0 stands for no object and gives a null pointer without asking the manager.
GameObjectPtr StaffObjectById(std::uint32_t id)
{
    return id != 0 ? GAMEOBJECTMANAGER()->ObjectOrNull(id) : GameObjectPtr();
}

// Answers 0 when the object has no TARGETANIM. The object itself must not be null.
AnimCode StaffTargetAnimOf(const GameObjectPtr& object)
{
    const AnimCode* animation = FindValue<VariableMap::AnimCode>(*object, TARGETANIM);
    return animation ? *animation : 0;
}

// Indoors the member keeps its interactor and looks there for the next work place, passage or
// door; outdoors it chooses a job afresh.
void RequestStaffDecideOrSeek(const GameObjectPtr& object)
{
    StateMachine::SetAIStateTarget(object, object->TestBool(INDOOR) ? kStaffStateSeek : kStaffStateDecide);
}

// Standing or one of the idles: a member decides only from these.
bool IsStaffStandingAnimation(AnimCode animation)
{
    return animation == kAnimStand || animation == kAnimWaterStand || (animation >= 440 && animation <= 442);
}

// Stands; indoors facing the interactor it works in.
void StandAfterWork(const GameObjectPtr& object, const GameObjectPtr& interactor)
{
    NavigationController::PlayAnimation(object, object->TestBool(INDOOR) ? interactor : GameObjectPtr(), 0,
                                        kStaffNoNode, kAnimStand);
}

// Keeps progress and active flags parallel to SKILLLIST, so that one index means the same skill in
// all three. Existing entries stay, new ones start at 0 and false, and surplus ones are cut off:
// three skills with the progress {0.4} give {0.4, 0, 0}. Without a SKILLLIST nothing is touched;
// an empty one empties the lists that exist but adds none.
void ResizeStaffSkillLists(const GameObjectPtr& object)
{
    const std::vector<std::string>* skills = FindValue<VariableMap::StringList>(*object, SKILLLIST);
    if (!skills)
    {
        return;
    }
    const std::size_t count = skills->size();
    if (std::vector<float>* progress = FindValue<VariableMap::FloatList>(*object, SKILLPROGRESSLIST))
    {
        progress->resize(count, 0.0f);
    }
    else if (count > 0)
    {
        object->AddFloatList("skillprogresslist", std::vector<float>(count, 0.0f));
    }
    if (std::vector<bool>* active = FindValue<VariableMap::BoolList>(*object, SKILLACTIVELIST))
    {
        active->resize(count, false);
    }
    else if (count > 0)
    {
        object->AddBoolList("skillactivelist", std::vector<bool>(count, false));
    }
}
} // namespace

// --- Lifecycle and states ---

bool StaffAIController::AttachObject(const GameObjectPtr& object)
{
    if (object)
    {
        ResizeStaffSkillLists(object);
        const std::int32_t salary = ECOSIM()->Salary(object);
        // A salary already on the object is replaced by the one the economy gives now.
        if (std::int32_t* stored = FindValue<VariableMap::Long>(*object, SALARY))
        {
            *stored = salary;
        }
        else
        {
            object->AddLong("salary", salary);
        }
    }
    return GameActorController::AttachObject(object);
}

bool StaffAIController::DetachObject(const GameObjectPtr& object)
{
    return GameActorController::DetachObject(object);
}

void StaffAIController::UpdateObject(const GameObjectPtr& object)
{
    if (object)
    {
        UpdateSatisfaction(object);
    }
    GameActorController::UpdateObject(object);
}

// True reports the message as dealt with. The tests go from the broadest to the narrowest, so the
// state handlers below are reached only by updates of an existing object that is driven here; they
// rely on this and use the object without a null test.
bool StaffAIController::OnStateMessage(const GameObjectPtr& object, ActorMessageKind kind, PostedMessage* record,
                                       std::int32_t state)
{
    if (!object)
    {
        return false;
    }
    // A network client's or a replay's members follow the received or recorded variables.
    if (IsDrivenFromOutside())
    {
        return true;
    }
    // Of the messages posted to state 0 only code 3 is accepted, and a missing record counts as
    // refused. This has to come before the next test, which turns away whatever is not an update.
    if (state == 0 && kind == ActorMessageKind::Posted)
    {
        return record && record->code == 3;
    }
    if (kind != ActorMessageKind::Update)
    {
        return false;
    }
    switch (static_cast<ActorState>(state))
    {
    case ActorState::Global:
        UpdateStatusMessages(object, 0);
        return true;
    case ActorState::Start:
        // A member the player carries hangs and stays where it is.
        if (NavigationController::GetTargetAnim(object) != kAnimHang)
        {
            NavigationController::SetSmoothMode(object, 2);
            RequestStaffDecideOrSeek(object);
        }
        return true;
    case ActorState::Decide:
        return OnDecide(object);
    case ActorState::SeekInteractor:
        return OnSeekInteractor(object);
    case ActorState::Walk:
        return OnWalk(object);
    case ActorState::Interact:
        return UpdateCurrentInteraction(object);
    case ActorState::Dead:
    {
        // A member does not decay: it goes at once, and its work area with it, which would
        // otherwise stay behind in the park without anyone to serve.
        const std::uint32_t id = object->GetId();
        DestroyStaffWorkArea(id);
        AppGameObject::DestroyObject(id, false, false, true);
        return true;
    }
    case ActorState::Inactive:
        return true;
    default:
        break;
    }
    if (state == 7)
    {
        StateMachine::SetAIStateTarget(object, kStaffStateDecide);
        return true;
    }
    return false;
}

// Looks for work first and only then for something to do without it. Where no new state is
// requested, the member stays in this state and the whole choice is made again on a later update.
bool StaffAIController::OnDecide(const GameObjectPtr& object)
{
    // Has to live through the whole method, as the searches below run within its area, which is
    // set anew before each of the two fallbacks.
    InfluenceSearchScope scope(*this, object);
    if (!object->TestBool(GRAVITYMODE))
    {
        return true;
    }
    if (!IsStaffStandingAnimation(NavigationController::GetTargetAnim(object)))
    {
        // A walking member first comes to a stand; it looks for work on a later update.
        NavigationController::PlayAnimation(object, GameObjectPtr(), 0, kStaffNoNode, kAnimStand);
        return true;
    }
    NeedCode need = 0;
    // The search leaves its result on the object: the interactor is read back with GetInteractor,
    // and SetOffToJob reads the work animation with GetTargetAnim. The need it reports is not used
    // here.
    if (SeekNeedSatisfaction(object, need, false))
    {
        GameObjectPtr interactor;
        NavigationController::GetInteractor(interactor, object);
        if (interactor && interactor->TestBool(ANIMAL))
        {
            const AnimCode animalAnim = StaffTargetAnimOf(interactor);
            // An animal that already rests or waits is left as it is, so its animation is not
            // started over.
            if (animalAnim != kAnimRest && animalAnim != kAnimWaterRest && animalAnim != kAnimWait &&
                animalAnim != kAnimWaterWait)
            {
                MakeAnimalWait(object, interactor);
            }
        }
        SetOffToJob(object, interactor);
        StateMachine::SetAIStateTarget(object, kStaffStateWalk);
        return true;
    }
    // No job: back into the work area (searched within the larger square), else idle or wander.
    scope.SetArea(GetMaxInfluenceRadius(object), GetInfluencePosition(object));
    if (ReturnToWorkArea(object))
    {
        ChooseMovementAnimation(object, false);
        StateMachine::SetAIStateTarget(object, kStaffStateWalk);
    }
    else
    {
        // Idling and wandering keep to the normal radius again; the larger one served only the way
        // back.
        scope.SetArea(GetInfluenceRadius(object), GetInfluencePosition(object));
        if (IdleOrWander(object))
        {
            ChooseMovementAnimation(object, false);
            StateMachine::SetAIStateTarget(object, kStaffStateWalk);
        }
    }
    // Tools not needed for the new target are put away.
    EquipItems(object, NavigationController::GetTargetAnim(object));
    return true;
}

// Tries the ways on from the current interactor in a fixed order: a work place in it, a passage
// linked to it, and last, for a building, its door. If none can be taken, the state stays and the
// search is repeated.
bool StaffAIController::OnSeekInteractor(const GameObjectPtr& object)
{
    InfluenceSearchScope scope(*this, object);
    GameObjectPtr interactor;
    NavigationController::GetInteractor(interactor, object);
    if (!interactor)
    {
        StateMachine::SetAIStateTarget(object, kStaffStateDecide);
        return true;
    }
    // While mounted the member is not sent anywhere; the state is kept and asked again later.
    if (NavigationController::IsMountedAnimation(object))
    {
        return true;
    }
    // The order matters: the passage is tried only when the interactor has no work place to offer,
    // otherwise the member would leave before its work is done.
    if (GoToWorkPlace(object, interactor) || GoToPassage(object, interactor))
    {
        StateMachine::SetAIStateTarget(object, kStaffStateWalk);
        return true;
    }
    if (interactor->TestBool(BUILDING))
    {
        // Mode 0 holds only for this one path request. Mode 2, which the start state sets, is
        // restored outside the test below, so that a failed request does not leave 0 behind.
        NavigationController::SetSmoothMode(object, 0);
        if (NavigationController::GoToInteractor(object, interactor, kAnimGoDoor))
        {
            ChooseMovementAnimation(object, false);
            NavigationController::SetWayMode(object, false);
            StateMachine::SetAIStateTarget(object, kStaffStateWalk);
        }
        NavigationController::SetSmoothMode(object, 2);
    }
    return true;
}

// The tests run from losing the target to improving on it: target gone, member stuck, member
// arrived, member busy, place taken, better offer. Each one returns, so a later test may count on
// the earlier ones having failed.
bool StaffAIController::OnWalk(const GameObjectPtr& object)
{
    InfluenceSearchScope scope(*this, object);
    // The target is reset before the new decision, so that the search does not start out from a
    // place that no longer holds. A walk without an interactor has to pass this test too, as the
    // job search at the end is meant for it.
    if (!NavigationController::IsInteractorInPlace(object))
    {
        NavigationController::ResetTarget(object);
        StateMachine::SetAIStateTarget(object, kStaffStateDecide);
        return true;
    }
    // A stalled member first gets a new path to the same target; the target is given up only when
    // there is none.
    if (NavigationController::IsStalledBeforeTarget(object))
    {
        if (!NavigationController::RepathToTarget(object))
        {
            NavigationController::ResetTarget(object);
            StateMachine::SetAIStateTarget(object, kStaffStateDecide);
        }
        return true;
    }
    if (NavigationController::HasReachedTarget(object))
    {
        RequestStaffDecideOrSeek(object);
        return true;
    }
    // In these conditions the walk is left alone: neither a taken place nor a new job may change
    // the target now. Indoors, the next step is chosen by OnSeekInteractor on arrival.
    if (!object->TestBool(GRAVITYMODE) || NavigationController::IsAnimationRunning(object) ||
        NavigationController::IsPathAnimation(object) || NavigationController::IsBlending(object) ||
        NavigationController::IsMountedAnimation(object) || object->TestBool(INDOOR))
    {
        return true;
    }
    GameObjectPtr interactor;
    NavigationController::GetInteractor(interactor, object);
    if (interactor)
    {
        // Another agent took the target place: a new place at the same job.
        const std::string* shape = FindValue<VariableMap::String>(*object, COLLISIONTYPE);
        const PathPosition* target = FindValue<VariableMap::Position>(*object, TARGETPOS);
        // The last part of this condition acts as well as tests: GoToInteractor runs only if the
        // target place is occupied, and when it succeeds the member simply walks on with the same
        // work animation. Only a taken place without a replacement leads to a new decision.
        if (shape && target && COLLISIONSYSTEM()->TestAgentCollisionAt(*shape, object, *target, true) &&
            !NavigationController::GoToInteractor(object, interactor, NavigationController::GetTargetAnim(object)))
        {
            NavigationController::ResetTarget(object);
            ChooseMovementAnimation(object, false);
            StateMachine::SetAIStateTarget(object, kStaffStateDecide);
        }
        return true;
    }
    // Walking back or wandering: a job that turns up on the way is taken at once.
    NeedCode need = 0;
    if (SeekNeedSatisfaction(object, need, false))
    {
        // The interactor was null up to here; the search has just stored one, so it is fetched
        // again.
        NavigationController::GetInteractor(interactor, object);
        const AnimCode ownAnim = NavigationController::GetTargetAnim(object);
        // For a healing job the animal is not told to wait on the way; OnStartAction lays it down
        // when the treatment begins.
        if (interactor && interactor->TestBool(ANIMAL) && ownAnim != kAnimHeal && ownAnim != kAnimWaterHeal &&
            StaffTargetAnimOf(interactor) != kAnimWait)
        {
            MakeAnimalWait(object, interactor);
        }
        // No state is requested, because the member is already walking and only its target has
        // changed.
        SetOffToJob(object, interactor);
    }
    return true;
}

// Changes the animal, not the member: it plays the wait with the member as its partner and gets
// the walk state. Waiting is also one of the poses from which OnStartAction lets an animal begin
// to drink milk.
void StaffAIController::MakeAnimalWait(const GameObjectPtr& object, const GameObjectPtr& animal)
{
    NavigationController::PlayAnimation(animal, object, -1, kStaffNoNode, kAnimWait);
    StateMachine::SetAIStateTarget(animal, kStaffStateWalk);
}

// A satisfaction below 1 is enough by itself; DECAY is looked at only when that does not settle
// it. DECAY runs in opposite senses for the two kinds and is compared exactly: a feeder at 1.0 is
// urgent, one at 0.99 is not, while a waste container is urgent at 0.0. Without an interactor
// there is no hurry.
bool StaffAIController::ShouldHurryTo(const GameObjectPtr& interactor)
{
    if (!interactor)
    {
        return false;
    }
    if (const float* satisfaction = FindValue<VariableMap::Float>(*interactor, SATISFACTION);
        satisfaction && *satisfaction < 1.0f)
    {
        return true;
    }
    const float* decay = FindValue<VariableMap::Float>(*interactor, DECAY);
    if (!decay)
    {
        return false;
    }
    // A full waste container and an empty feeder are urgent.
    return (interactor->TestBool(WASTECONTAINER) && *decay == 0.0f) || (interactor->TestBool(FEEDER) && *decay == 1.0f);
}

void StaffAIController::SetOffToJob(const GameObjectPtr& object, const GameObjectPtr& interactor)
{
    ChooseMovementAnimation(object, ShouldHurryTo(interactor));
    // The tools follow the animation to be played at the job, not the gait chosen above.
    EquipItems(object, NavigationController::GetTargetAnim(object));
}

// --- Jobs ---

void StaffAIController::OnStartAction(const GameObjectPtr& object, const GameObjectPtr& interactor,
                                      std::int32_t& animation)
{
    if (!object || IsDrivenFromOutside())
    {
        return;
    }
    // This guard and the jump below it report true when they have dealt with the start themselves;
    // the work cases must then not run.
    if (StandUnlessPlayableHere(object, interactor, animation, true))
    {
        return;
    }
    if (NavigationController::StartJump(object, interactor, animation))
    {
        return;
    }
    // A case that returns has taken over the start; one that breaks leaves it to the base class at
    // the end. A work animation without an interactor therefore goes to the base class.
    switch (animation)
    {
    case kAnimHeal:
    case kAnimWaterHeal:
        if (!interactor)
        {
            break;
        }
        // The patient lies down while it is treated; its own state is left alone.
        if (interactor->TestBool(ACTOR))
        {
            NavigationController::PlayAnimation(interactor, object, -1, kStaffNoNode,
                                                COLLISIONSYSTEM()->IsInWater(interactor) ? kAnimWaterRest : kAnimRest);
        }
        NavigationController::StoreTargetAnim(object, animation);
        // The member goes into interaction even if the interactor is no actor; there is then just
        // nobody to lay down.
        StateMachine::SetAIStateTarget(object, kStaffStateInteract);
        return;
    case kAnimFeedMilk:
    case kAnimWaterFeedMilk:
    {
        if (!interactor)
        {
            break;
        }
        // Where the animal is decides which drink it plays, not which of the two feeding
        // animations the member was given.
        const AnimCode drink = COLLISIONSYSTEM()->IsInWater(interactor) ? kAnimWaterEatMilk : kAnimHighEatMilk;
        const AnimCode animalAnim = StaffTargetAnimOf(interactor);
        // Only a waiting or resting animal can begin to drink. The animal is set up before the
        // member enters interaction, so both sides of the feeding start in the same call.
        if (animalAnim == kAnimWait || animalAnim == kAnimWaterWait || animalAnim == kAnimRest ||
            animalAnim == kAnimWaterRest)
        {
            NavigationController::PlayAnimation(interactor, object, -1, kStaffNoNode, drink);
            StateMachine::SetAIStateTarget(interactor, kStaffStateWalk);
            StateMachine::SetAIStateTarget(object, kStaffStateInteract);
            return;
        }
        // Already drinking from this member: the drink is not started again.
        const std::uint32_t* drinksFrom = FindValue<VariableMap::ULong>(*interactor, INTERACTORID);
        // Comes into play when the start is reported again after the animal has begun. The id ties
        // the pair together: an animal drinking from member 7 does not let member 9 into
        // interaction.
        if (animalAnim == drink && drinksFrom && *drinksFrom == object->GetId())
        {
            StateMachine::SetAIStateTarget(object, kStaffStateInteract);
            return;
        }
        break;
    }
    case kAnimStroke:
        if (!interactor)
        {
            break;
        }
        if (interactor->TestBool(ACTOR))
        {
            NavigationController::PlayAnimation(interactor, object, -1, kStaffNoNode, kAnimAmused);
            StateMachine::SetAIStateTarget(interactor, kStaffStateWalk);
        }
        StateMachine::SetAIStateTarget(object, kStaffStateInteract);
        return;
    default:
        // Entering and leaving are no work: neither a state change nor the base class follows.
        if (AnimCodes::IsEnterOrLeaveAnimation(animation))
        {
            return;
        }
        // Other jobs are recognised by the need their animation serves, so they take no case of
        // their own here as long as NeedCodes knows the animation.
        if (NeedCodes::GetNeedOfAnimation(animation) != 0)
        {
            NavigationController::StoreTargetAnim(object, animation);
            StateMachine::SetAIStateTarget(object, kStaffStateInteract);
            return;
        }
        break;
    }
    GameActorController::OnStartAction(object, interactor, animation);
}

// True means the interaction goes on. Every normal end passes through the request at the bottom,
// so the member is never left in the interact state without a next step.
bool StaffAIController::UpdateInteraction(const GameObjectPtr& object, const GameObjectPtr& interactor,
                                          AnimCode /*animation*/)
{
    if (!object)
    {
        return false;
    }
    // While the animation is still blending in or moves along a path, no work is applied and no
    // end is considered.
    if (NavigationController::IsBlending(object) || NavigationController::IsPathAnimation(object))
    {
        return true;
    }
    if (NavigationController::IsInteractorInPlace(object))
    {
        // ApplyWork comes first in the test below, so work is done on every update, also while the
        // animation runs. With the two parts swapped, the running animation would settle the
        // answer and the work would be skipped until it stopped.
        if (interactor)
        {
            // The work animation plays at least once, and on while the kind has more to do.
            if (ApplyWork(object, interactor) || NavigationController::IsAnimationRunning(object))
            {
                return true;
            }
            StandAfterWork(object, interactor);
        }
    }
    else
    {
        // The interactor is no longer where the work needs it: the member breaks off at once, even
        // in the middle of its animation.
        StandAfterWork(object, interactor);
    }
    RequestStaffDecideOrSeek(object);
    return false;
}

void StaffAIController::OnAnimationChanged(const GameObjectPtr& object, std::int32_t newAnimation,
                                           std::int32_t oldAnimation)
{
    GameActorController::OnAnimationChanged(object, newAnimation, oldAnimation);
}

// Reports no job, with the amount set to 0 so that the caller never reads a stale value.
// GoToWorkPlace takes this as no work place, and OnSeekInteractor goes on to the passage or the
// door.
AnimCode StaffAIController::CanSatisfyNeed(const GameObjectPtr&, const GameObjectPtr&, NeedCode, float& amount)
{
    amount = 0.0f;
    return 0;
}

AnimCode StaffAIController::FindCellAction(const GameObjectPtr& object, const PathPosition& cell, float heading,
                                           float& amount)
{
    return GameActorController::FindCellAction(object, cell, heading, amount);
}

AnimCode StaffAIController::GetCellActionForNeed(const GameObjectPtr& object, const PathPosition& cell, float heading,
                                                 NeedCode need, float& amount)
{
    return GameActorController::GetCellActionForNeed(object, cell, heading, need, amount);
}

bool StaffAIController::ApproachInteractor(const GameObjectPtr& object, const GameObjectPtr& interactor,
                                           AnimCode animation)
{
    // When the base class refuses, tools and gait stay as they were.
    if (!GameActorController::ApproachInteractor(object, interactor, animation))
    {
        return false;
    }
    // A member that approaches a job hurries, with the job's tools in hand.
    EquipItems(object, animation);
    ChooseMovementAnimation(object, true);
    return true;
}

// No work left to do: UpdateInteraction then lets the animation play out once and ends the job.
bool StaffAIController::ApplyWork(const GameObjectPtr&, const GameObjectPtr&)
{
    return false;
}

// --- The walks of the work cycle ---

bool StaffAIController::GoToWorkPlace(const GameObjectPtr& object, const GameObjectPtr& interactor)
{
    // False means there is no job here for the member, and the caller may try a passage. Once the
    // job has passed the tests the answer is true, whatever becomes of the path.
    if (!object || !interactor)
    {
        return false;
    }
    float amount = 0.0f;
    const AnimCode animation = CanSatisfyNeed(object, interactor, kNeedWork, amount);
    // Written as a negated comparison so that an amount that is no number is refused as well.
    if (animation == 0 || !(amount > 0.0f))
    {
        return false;
    }
    // An animation without a need has no threshold to compare with and is no work. A member that
    // lacks the value for the need counts as not yet satisfied and may go.
    const NeedCode need = NeedCodes::GetNeedOfAnimation(animation);
    if (need == 0)
    {
        return false;
    }
    // A member whose need that job serves is satisfied enough has nothing to do there.
    if (const float* value = FindValue<VariableMap::Float>(*object, NeedCodes::GetKey(NeedKey::Sat, need));
        value && *value > NeedCodes::GetThreshold(need))
    {
        return false;
    }
    const Vec3f* rotation = FindValue<VariableMap::Vec3>(*interactor, ROTATION);
    const float interactorHeading = rotation ? rotation->z : 0.0f;
    float heading = interactorHeading;
    const PathPosition* ownPosition = FindValue<VariableMap::Position>(*object, POSITION);
    // Stays the target when the interactor gives neither an offset nor a turn for this animation.
    PathPosition target = ownPosition ? *ownPosition : PathPosition{};

    const Vec3f* offset = FindValue<VariableMap::Vec3>(
        *interactor, AnimCodes::GetParameterKey(AnimParameterKey::InteractorOffset, animation));
    const Vec3f* turn = FindValue<VariableMap::Vec3>(
        *interactor, AnimCodes::GetParameterKey(AnimParameterKey::InteractorHeading, animation));
    // Either one is enough: with a turn alone, the place is the interactor's own origin.
    if (offset || turn)
    {
        const Vec3f* translation = FindValue<VariableMap::Vec3>(*interactor, TRANSLATION);
        Vec3f place = translation ? *translation : Vec3f();
        if (offset)
        {
            // The offset is turned by the interactor's own heading, so this has to happen before
            // the animation's turn is added to it.
            RotateOffsetAroundZ(place, place, heading, *offset);
        }
        if (turn)
        {
            // The turn is stored in degrees, headings are in radians: 90 adds about 1.571.
            heading += turn->z * std::numbers::pi_v<float> / 180.0f;
        }
        CollisionSystemImpl* collision = COLLISIONSYSTEM();
        target = collision->MeshPositionAtFloat(place.x, place.y);
        // A place off the mesh or out of reach is no failure yet; the attempt below follows.
        if (collision->IsPositionOnMesh(target) &&
            NavigationController::GoTo(object, target, heading, animation, interactor, 0, true))
        {
            return true;
        }
    }
    // Where the member stands, facing as the indoor flags say; sent off whatever the path search
    // answers, so that the interaction decides what follows.
    float direction = interactorHeading;
    // The first flag found decides, with reverse before left before right. For an interactor
    // heading of 0, left gives about 4.712 and right about 1.571; without a flag the member takes
    // the interactor's heading.
    if (interactor->TestBool(INTERACTINDOORREVERSE))
    {
        direction = -1.0f;
    }
    else if (interactor->TestBool(INTERACTINDOORLEFT))
    {
        direction = interactorHeading + 1.5f * std::numbers::pi_v<float>;
    }
    else if (interactor->TestBool(INTERACTINDOORRIGHT))
    {
        direction = interactorHeading + 0.5f * std::numbers::pi_v<float>;
    }
    NavigationController::GoTo(object, target, direction, animation, interactor, 0, true);
    return true;
}

// Sends the member to the entry of a tunnel, bridge or catwalk linked to the interactor. The
// passage becomes the new interactor of the walk, with standing as the animation at its end.
bool StaffAIController::GoToPassage(const GameObjectPtr& object, const GameObjectPtr& interactor)
{
    if (!object || !interactor)
    {
        return false;
    }
    KeyId kind = 0;
    // The order settles an interactor with several of these flags: the first match is the only
    // kind looked for.
    for (const KeyId candidate : {TUNNEL, BRIDGE, CATWALK})
    {
        if (interactor->TestBool(candidate))
        {
            kind = candidate;
            break;
        }
    }
    if (kind == 0)
    {
        return false;
    }
    const GameObjectPtr passage = StaffObjectById(FindLinkedObjectWithFlag(interactor, kind, 0));
    if (!passage)
    {
        return false;
    }
    PathPosition entry;
    float heading = 0.0f;
    // The entry search has to come first, as it fills in the place and heading that GoTo uses.
    if (!NavigationController::FindPassageEntry(object, entry, passage, heading) ||
        !NavigationController::GoTo(object, entry, heading, kAnimStand, passage, 0, true))
    {
        return false;
    }
    // Done only after the path was accepted, so a failed attempt does not change the member's
    // height.
    if (kind == BRIDGE)
    {
        // A bridge is entered at its deck, not at the ground below it.
        const Vec3f* deck = FindValue<VariableMap::Vec3>(*passage, TRANSLATION);
        const float* entrance = FindValue<VariableMap::Float>(*passage, ENTRANCEHEIGHT);
        if (Vec3f* translation = FindValue<VariableMap::Vec3>(*object, TRANSLATION); translation && deck)
        {
            // Only the height changes: a deck at 4 with an entrance height of 1.5 puts the member
            // at 5.5, and without an entrance height at 4.
            translation->z = deck->z + (entrance ? *entrance : 0.0f);
        }
    }
    return true;
}
