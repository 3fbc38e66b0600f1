// The visitor's settings, its update and its states.
#include "game/ai/VisitorAIController.h"

#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/GameObject/ObjectLinks.h"
#include "base/ai/ActorControllerPredicates.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/ai/PostedMessage.h"
#include "base/ai/StateMachine.h"
#include "base/data/Config.h"
#include "base/utils/GeometryHelpers.h"
#include "base/utils/LogFormat.h"
#include "game/ai/InfluenceSearchScope.h"
#include "game/ai/NavigationController.h"
#include "game/ai/VisitorActionLog.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
// StartVisitor requests this animation together with state 2. It is one of those
// IsVisitorReadyToDecide accepts, so a deciding update need not first bring the visitor to a
// stand.
constexpr AnimCode kArrivingAnimation = 110;
constexpr std::int32_t kArrivingState = 2;

constexpr AnimCode kVisitorHang = 161;
constexpr AnimCode kVisitorGoDoor = 107;
constexpr NeedCode kVisitorHurryToilet = 35;
constexpr NeedCode kVisitorHurryRide = 39;
constexpr std::int32_t kVisitorAdultAge = 18;
constexpr float kVisitorHurryBelow = 0.75f;

// The target animations after which a visitor may take a new decision: standing, idling, walking
// or turning.
bool IsVisitorReadyToDecide(AnimCode animation)
{
    switch (animation)
    {
    case 110:
    case 130:
    case 440:
    case 441:
    case 442:
    case 114:
    case 111:
    case 112:
        return true;
    default:
        return false;
    }
}

// Watching (applause, cheer, shot, watch) follows an interactor that moves.
bool IsVisitorWatchAnimation(AnimCode animation)
{
    return animation == 401 || animation == 402 || animation == 403 || animation == 414;
}

GameObjectPtr VisitorInteractorOf(const GameObjectPtr& object)
{
    GameObjectPtr interactor;
    NavigationController::GetInteractor(interactor, object);
    return interactor;
}

// The object INTERACTORID names, when it still exists.
GameObjectPtr VisitorNamedInteractor(const GameObjectPtr& object)
{
    const std::uint32_t* id = FindValue<VariableMap::ULong>(*object, INTERACTORID);
    return id ? GAMEOBJECTMANAGER()->ObjectOrNull(*id) : GameObjectPtr();
}

// The area of a decision: the influence radius around the start of each query.
PathPosition VisitorQueryStartCentre()
{
    return PathPosition{};
}

// The visitor may act on its own: no animation runs to its end, it is neither in a path nor in a
// mounted animation, and it is outdoors.
bool IsVisitorFreeToAct(const GameObjectPtr& object)
{
    return !NavigationController::IsAnimationRunning(object) && !NavigationController::IsPathAnimation(object) &&
           !NavigationController::IsMountedAnimation(object) && !object->TestBool(INDOOR);
}

// Writes a different value with its changed flag, so that peers and the recorder learn of it; a
// missing variable stays missing.
template <VariableMap M> void WriteVisitorVariable(GameObject& object, KeyId key, const VariableValue<M>& value)
{
    VariableValue<M>* stored = FindValue<M>(object, key);
    if (stored && !(*stored == value))
    {
        *stored = value;
        object.SetChanged<M>(key);
    }
}

void RequestVisitorDecideOrSeek(const GameObjectPtr& object)
{
    // Indoors the visitor goes on with its interactor in state 3, outdoors it decides afresh in
    // state 2. State 3 falls back to 2 by itself when there is no interactor.
    StateMachine::SetAIStateTarget(object, object->TestBool(INDOOR) ? 3 : 2);
}

// A setting that is not a number would poison every comparison made with it: the default stays.
float FiniteOr(float value, float fallback)
{
    return std::isfinite(value) ? value : fallback;
}
} // namespace

bool VisitorAIController::ReadActorSettings()
{
    m_useScale = FiniteOr(Config::GetFloat("usescale", Settings(), nullptr, 1.0f), 1.0f);
    m_acceptedSatisfaction = FiniteOr(Config::GetFloat("acceptedsatisfaction", Settings(), nullptr, 0.0f), 0.0f);
    // The finite check has to come before the clamp, since std::clamp hands a NaN back unchanged.
    // An infinite setting therefore becomes 0, not the largest angle.
    m_randomWayTurnAngle = std::clamp(FiniteOr(Config::GetFloat("randomwayturnangle", Settings(), nullptr, 0.0f), 0.0f),
                                      -kMaxRandomWayTurnAngle, kMaxRandomWayTurnAngle);
    return true;
}

bool VisitorAIController::AttachObject(const GameObjectPtr& object)
{
    if (!object || !GameActorController::AttachObject(object))
    {
        return false;
    }
    ReportUnusableStayData(object);
    return true;
}

void VisitorAIController::UpdateObject(const GameObjectPtr& object)
{
    if (!object)
    {
        return;
    }
    // Satisfaction, weather items, hand layer and VISITTIME are settled before the base class
    // update, which so works on this update's values.
    UpdateSatisfaction(object);
    UpdateWeatherItems(object);
    UpdateHandLayerAnimation(object);
    if (std::int64_t* visitTime = FindValue<VariableMap::Int64>(*object, VISITTIME))
    {
        *visitTime += GetUpdateInterval();
    }
    GameActorController::UpdateObject(object);
}

void VisitorAIController::StartVisitor(const GameObjectPtr& visitor)
{
    if (!visitor)
    {
        return;
    }
    NavigationController::StoreTargetAnim(visitor, kArrivingAnimation);
    NavigationController::SetGravityMode(visitor, true);
    StateMachine::SetAIStateTarget(visitor, kArrivingState);
}

// Only needs 35 and 39 can make a visitor hurry, and only below age 18: at age 10 a satisfaction
// of 0.75 still hurries, 0.76 does not. A missing age or satisfaction means no hurry.
bool VisitorAIController::HurriesToNeed(const GameObjectPtr& visitor, NeedCode need)
{
    if (!visitor || (need != kVisitorHurryRide && need != kVisitorHurryToilet))
    {
        return false;
    }
    const std::int32_t* age = FindValue<VariableMap::Long>(*visitor, DEFAULTAGE);
    if (!age || *age >= kVisitorAdultAge)
    {
        return false;
    }
    const float* satisfaction = FindValue<VariableMap::Float>(*visitor, NeedCodes::GetKey(NeedKey::Sat, need));
    return satisfaction && *satisfaction <= kVisitorHurryBelow;
}

// IsOwnStateUpdate filters first: whatever it does not accept is answered with the value it left
// in `answer`. The rest is dispatched by state, and a state without a case is answered false.
bool VisitorAIController::OnStateMessage(const GameObjectPtr& object, ActorMessageKind kind, PostedMessage* record,
                                         std::int32_t state)
{
    bool answer = false;
    if (!IsOwnStateUpdate(object, kind, record, state, answer))
    {
        return answer;
    }
    switch (state)
    {
    // State 0 does not tell what the visitor is doing: OnGlobalUpdate reads that from AISTATE and
    // may override it by requesting state 5.
    case 0:
        return OnGlobalUpdate(object);
    case 1:
        // As long as the target animation is 161 the visitor stays in this state; once it is
        // another, gravity and smooth mode 2 are set before the first decision, because
        // OnDecideUpdate does nothing without gravity mode.
        if (NavigationController::GetTargetAnim(object) != kVisitorHang)
        {
            NavigationController::SetGravityMode(object, true);
            NavigationController::SetSmoothMode(object, 2);
            RequestVisitorDecideOrSeek(object);
        }
        return true;
    case 2:
        return OnDecideUpdate(object);
    case 3:
        return OnSeekInteractorUpdate(object);
    case 4:
        return OnHoldUpdate(object);
    case 5:
        return OnWalkUpdate(object);
    case kStateBackToDecide:
        SetAIStateTarget(object, 2);
        return true;
    case kStateReachStructure:
        return OnReachStructureUpdate(object);
    case kStateLeaveStructure:
        return OnLeaveStructureUpdate(object);
    case 16:
        return OnInteractUpdate(object);
    case 18:
        // The body decays as every actor's does.
        return GameActorController::OnStateMessage(object, kind, record, state);
    case 22:
        return true;
    default:
        return false;
    }
}

// Handles what may interrupt the current state, in order of urgency: flight, then rest, then
// dropping rubbish. A success requests state 5, where OnWalkUpdate carries the planned movement
// on.
bool VisitorAIController::OnGlobalUpdate(const GameObjectPtr& object)
{
    UpdateStatusMessages(object, 0);
    InfluenceSearchScope scope(*this, object);
    const std::int32_t* current = FindValue<VariableMap::Long>(*object, AISTATE);
    const std::int32_t state = current ? *current : 0;
    // Holding at, reaching or leaving a structure and the decay in state 18 must run undisturbed,
    // so neither flight nor rest is looked at here.
    if (state == 4 || state == kStateReachStructure || state == kStateLeaveStructure || state == 18)
    {
        return true;
    }
    if (!NavigationController::GetGravityMode(object) || !IsVisitorFreeToAct(object))
    {
        return true;
    }
    // Flight is tried before the blending test, so a threat acts even in the middle of a blend,
    // while rest and rubbish wait until the blend is over.
    if (FleeFromThreat(object))
    {
        ChooseMovementAnimation(object, true);
        NavigationController::SetWayMode(object, false);
        SetAIStateTarget(object, 5);
        return true;
    }
    if (NavigationController::IsBlending(object))
    {
        return true;
    }
    // An interacting visitor is interrupted only to drop its rubbish; anyone else rests first.
    if ((state != 16 && RestWhenExhausted(object)) || DropUsedGarbage(object))
    {
        ChooseMovementAnimation(object, false);
        SetAIStateTarget(object, 5);
    }
    return true;
}

bool VisitorAIController::OnDecideUpdate(const GameObjectPtr& object)
{
    InfluenceSearchScope scope(GetInfluenceRadius(object), VisitorQueryStartCentre(), kQueryBudget);
    if (!NavigationController::GetGravityMode(object))
    {
        return true;
    }
    // Leaving the park outranks the rest of the decision, and is tested before the mounted and
    // standing checks so that neither of them can hold it back.
    if (WriteGuestBookAndLeave(object))
    {
        LeavePark(object);
        return true;
    }
    if (NavigationController::IsMountedAnimation(object))
    {
        bool keepDeciding = true;
        // There are three outcomes: true with keepDeciding still set stays in state 2, true with
        // it cleared goes to the interaction in 16, and false goes to 5.
        if (UpdateMountedVisitor(object, VisitorInteractorOf(object), keepDeciding))
        {
            SetAIStateTarget(object, keepDeciding ? 2 : 16);
        }
        else
        {
            SetAIStateTarget(object, 5);
        }
        return true;
    }
    if (!IsVisitorReadyToDecide(NavigationController::GetTargetAnim(object)))
    {
        // The visitor first comes to a stand; it decides on a later update.
        NavigationController::PlayAnimation(object, GameObjectPtr(), 0, std::string(), kAnimStand);
        return true;
    }
    DecideWhileStanding(object);
    return true;
}

// A ladder of choices in which the first success ends the decision: flight, a carried item, a
// need, a riot at a fence, and last the way network. The order is the priority, so moving a step
// changes what visitors prefer. When nothing succeeds the state is left alone and a later update
// decides again.
void VisitorAIController::DecideWhileStanding(const GameObjectPtr& object)
{
    if (FleeFromThreat(object))
    {
        ChooseMovementAnimation(object, true);
        // A visitor that could only turn on the spot turns in the interaction state.
        SetAIStateTarget(object, IsFollowingPath(object) ? 5 : 16);
        return;
    }
    if (UseCarriedItem(object))
    {
        SetAIStateTarget(object, 5);
        return;
    }
    NeedCode need = 0;
    if (SeekNeedSatisfaction(object, need, false))
    {
        // Clearing way mode marks that the walk leaves the ways; a later decision on a way cell
        // sees the cleared mode and tries the last way cell before following the way.
        NavigationController::SetWayMode(object, false);
        ChooseMovementAnimation(object, HurriesToNeed(object, need));
        SetAIStateTarget(object, 5);
        return;
    }
    if (RiotAtFence(object))
    {
        ChooseMovementAnimation(object, true);
        NavigationController::SetWayMode(object, false);
        SetAIStateTarget(object, 5);
        return;
    }
    const std::int32_t* cell = FindValue<VariableMap::Int>(*object, CELL);
    const bool onWay = cell && COLLISIONSYSTEM()->IsWayCell(*cell);
    if (!onWay)
    {
        // ReturnToLastWayCell requests state 5 itself when it has planned a walk, so this branch
        // only returns; the two fallbacks below leave that to the caller.
        if (ReturnToLastWayCell(object))
        {
            return;
        }
        if (ReturnToWayside(object) || IdleOrWander(object))
        {
            ChooseMovementAnimation(object, false);
            NavigationController::SetWayMode(object, false);
            SetAIStateTarget(object, 5);
        }
        return;
    }
    // On a way but not in way mode, the visitor first tries to get back to the cell it left. If it
    // stands on that cell already the call returns false and way following takes over, which sets
    // the mode again.
    if (!NavigationController::GetWayMode(object) && ReturnToLastWayCell(object))
    {
        return;
    }
    if (StepOutOfACrowd(object))
    {
        return;
    }
    if (FollowWay(object))
    {
        ChooseMovementAnimation(object, false);
        NavigationController::SetWayMode(object, true);
        // FollowWay may succeed without leaving a path to walk. State 5 would then have nothing to
        // follow, so the visitor stays in state 2 and decides again.
        if (IsFollowingPath(object))
        {
            SetAIStateTarget(object, 5);
        }
    }
}

// Plans a walk to the cell in LASTWAYCELL and requests state 5 on success. It returns false, with
// no state requested, when there is no such cell, the visitor is already on it, it lies outside
// the influence or no path is found, so callers can try their next choice.
bool VisitorAIController::ReturnToLastWayCell(const GameObjectPtr& object)
{
    const std::int32_t* lastWayCell = FindValue<VariableMap::Int>(*object, LASTWAYCELL);
    if (!lastWayCell || *lastWayCell < 0)
    {
        return false;
    }
    const std::int32_t* cell = FindValue<VariableMap::Int>(*object, CELL);
    if (cell && *cell == *lastWayCell)
    {
        return false;
    }
    // A cell outside the grid has no mesh position (cell -1): there is nowhere to return to.
    const PathPosition place = COLLISIONSYSTEM()->GetCellMeshPosition(*lastWayCell);
    if (place.cell < 0 || !IsCellInInfluence(object, place))
    {
        return false;
    }
    // A missing or non-finite heading becomes -1, the same value CheckTargetSpot uses when
    // TARGETDIR is missing.
    const float* heading = FindValue<VariableMap::Float>(*object, LASTWAYCELLDIRECTION);
    const float direction = heading && std::isfinite(*heading) ? *heading : -1.0f;
    // The decision's own area is widened for this walk only and given back afterwards, not
    // cleared: the way-side return, wandering and way following that may come next search within
    // the influence too.
    CollisionSystemImpl& collision = *COLLISIONSYSTEM();
    const float radius = GetInfluenceRadius(object);
    // With an influence radius of 500 this one walk may search up to 1000. The IsCellInInfluence
    // test above has already run under the bounds set by the decision.
    collision.SetQueryBounds(2.0f * radius, VisitorQueryStartCentre());
    const bool planned = NavigationController::GoTo(object, place, direction, kAnimStand, GameObjectPtr(), 0, true);
    if (planned)
    {
        SetAIStateTarget(object, 5);
        if (visitor_log::On())
        {
            visitor_log::Line(object, "returns to the ways at way cell " + std::to_string(*lastWayCell));
        }
    }
    // Reached whether or not a path was found; a return placed before this line would leave the
    // doubled bound in force for the searches that follow.
    collision.SetQueryBounds(radius, VisitorQueryStartCentre());
    return planned;
}

// Works through what can be done with the interactor: board or stay seated when mounted, use or
// enter it on arrival, else walk to a door if it is a building. When nothing applies the state
// stays 3 and the next update tries again.
bool VisitorAIController::OnSeekInteractorUpdate(const GameObjectPtr& object)
{
    InfluenceSearchScope scope(*this, object);
    const GameObjectPtr interactor = VisitorInteractorOf(object);
    if (!interactor)
    {
        SetAIStateTarget(object, 2);
        return true;
    }
    if (NavigationController::IsMountedAnimation(object))
    {
        bool keepWaiting = true;
        // Boarding is tried first and hands the visitor to the mounted branch of OnDecideUpdate.
        // Otherwise UpdateSeatedVisitor chooses: keepWaiting still set remains in 3, cleared goes
        // to 16, and a false answer goes to 5.
        if (BoardWaitingVehicle(object, interactor))
        {
            SetAIStateTarget(object, 2);
        }
        else if (UpdateSeatedVisitor(keepWaiting, object, interactor))
        {
            SetAIStateTarget(object, keepWaiting ? 3 : 16);
        }
        else
        {
            SetAIStateTarget(object, 5);
        }
        return true;
    }
    if (UseInteractorOnArrival(object, interactor) || EnterWayStructure(object, interactor))
    {
        SetAIStateTarget(object, 5);
        return true;
    }
    if (interactor->TestBool(BUILDING))
    {
        // Smooth mode 0 holds only while the way to the door is planned or the door animation is
        // started; the call at the end of the block sets 2 again on each path through it.
        NavigationController::SetSmoothMode(object, 0);
        if (NavigationController::GoToInteractor(object, interactor, kVisitorGoDoor))
        {
            ChooseMovementAnimation(object, false);
            NavigationController::SetWayMode(object, false);
            SetAIStateTarget(object, 5);
        }
        else if (object->TestBool(INDOOR))
        {
            LeaveBuildingAtDoor(object, interactor);
        }
        NavigationController::SetSmoothMode(object, 2);
    }
    return true;
}

namespace
{
// The building's door whose place is nearest to the visitor (planar distance of TRANSLATION);
// of equally near doors the first linked one. Null when the building has no door left.
GameObjectPtr NearestDoorOf(const GameObjectPtr& visitor, const GameObjectPtr& building)
{
    std::vector<std::uint32_t> ids;
    CollectLinkedObjectsWithFlag(building, DOOR, ids);
    const Vec3f* from = FindValue<VariableMap::Vec3>(*visitor, TRANSLATION);
    GameObjectPtr nearest;
    float nearestDistance = 0.0f;
    for (const std::uint32_t id : ids)
    {
        GameObjectPtr door = GAMEOBJECTMANAGER()->ObjectOrNull(id);
        // A link can outlive its object or name one that is no longer a door, so both are checked
        // before the door is measured.
        if (!door || !door->TestBool(DOOR))
        {
            continue;
        }
        const Vec3f* to = FindValue<VariableMap::Vec3>(*door, TRANSLATION);
        // The squared distance is enough for comparing: a door 3 and 4 units away counts as 25, no
        // square root needed. If either TRANSLATION is missing the distance is 0, which makes that
        // door rank as nearest.
        const float distance =
            from && to ? (to->x - from->x) * (to->x - from->x) + (to->y - from->y) * (to->y - from->y) : 0.0f;
        // The strict comparison keeps the earlier door on a tie; the null test lets the first
        // usable door in whatever its distance.
        if (!nearest || distance < nearestDistance)
        {
            nearest = door;
            nearestDistance = distance;
        }
    }
    return nearest;
}
} // namespace

void VisitorAIController::LeaveBuildingAtDoor(const GameObjectPtr& object, const GameObjectPtr& building)
{
    // A visitor done inside walks out to a door; only when none of the building's doors can be
    // reached (a door moved off the ground, a floor cut off) does it go through a door from where
    // it stands, as it would on reaching it: kept inside, it would stand there for ever. Of the
    // doors it takes the nearest, as the walk would have taken the one with the shortest path.
    const GameObjectPtr door = NearestDoorOf(object, building);
    // Without a usable door no state is requested, so the visitor stays in state 3 and the search
    // is repeated on a later update.
    if (!door)
    {
        return;
    }
    // The flag belongs to the controller, not to the building: after the first report this
    // controller logs no further case, though the visitor still leaves.
    if (!m_reportedUnreachableDoors)
    {
        m_reportedUnreachableDoors = true;
        LogConsoleFormat(LOGSOURCE(), L"visitor #: no door of building # can be reached, it leaves by door #",
                         object->GetId(), building->GetId(), door->GetId());
    }
    NavigationController::PlayAnimation(object, door, 0, std::string(), kVisitorGoDoor);
    SetAIStateTarget(object, 5);
}

// The visitor holds in state 4 until LeaveByStairs succeeds. If the named structure no longer
// exists, or the stairs cannot be taken yet, nothing changes and the next update asks again.
bool VisitorAIController::OnHoldUpdate(const GameObjectPtr& object)
{
    InfluenceSearchScope scope(*this, object);
    const GameObjectPtr structure = VisitorNamedInteractor(object);
    if (structure && LeaveByStairs(object, structure))
    {
        SetAIStateTarget(object, kStateLeaveStructure);
    }
    return true;
}

// Supervises a walk and handles at most one event per update, in this order: an intruder to evade,
// an interactor that has moved or gone, a stall, arrival, and finally a check that the target spot
// is still usable.
bool VisitorAIController::OnWalkUpdate(const GameObjectPtr& object)
{
    InfluenceSearchScope scope(*this, object, kQueryBudget);
    // Dropping the target before returning to state 2 keeps the next decision from inheriting a
    // goal that has failed.
    const auto giveUp = [&]
    {
        NavigationController::ResetTarget(object);
        ChooseMovementAnimation(object, false);
        SetAIStateTarget(object, 2);
    };
    if (EvadeIntruder(object, kAnimStand))
    {
        ChooseMovementAnimation(object, true);
        return true;
    }
    if (!NavigationController::IsInteractorInPlace(object))
    {
        const GameObjectPtr interactor = VisitorInteractorOf(object);
        if (interactor && IsVisitorWatchAnimation(NavigationController::GetTargetAnim(object)))
        {
            // The visitor keeps watching from where it is and turns after what it watches.
            const Vec3f* own = FindValue<VariableMap::Vec3>(*object, TRANSLATION);
            const Vec3f* other = FindValue<VariableMap::Vec3>(*interactor, TRANSLATION);
            if (own && other)
            {
                // Both writes go through WriteVisitorVariable, so an interactor that has not moved
                // since the last update raises no changed flag.
                WriteVisitorVariable<VariableMap::Float>(
                    *object, TARGETDIR,
                    HeadingAngle(NiPoint3(other->x, other->y, other->z), NiPoint3(own->x, own->y, own->z)));
            }
            if (const PathPosition* position = FindValue<VariableMap::Position>(*interactor, POSITION))
            {
                WriteVisitorVariable<VariableMap::Position>(*object, INTERACTORPOS, *position);
            }
        }
        else
        {
            giveUp();
        }
        return true;
    }
    if (NavigationController::IsStalledBeforeTarget(object))
    {
        // A stall first gets a new path to the same target; the walk is abandoned only when that
        // fails too.
        if (!NavigationController::RepathToTarget(object))
        {
            giveUp();
        }
        return true;
    }
    if (NavigationController::HasReachedTarget(object))
    {
        ChooseMovementAnimation(object, false);
        RequestVisitorDecideOrSeek(object);
        return true;
    }
    // The spot is checked only for a visitor that could replan now. The search for an escape
    // target stands last, so short-circuiting spares it for visitors that fail the cheaper tests,
    // and a fleeing visitor is not diverted.
    if (NavigationController::GetGravityMode(object) && IsVisitorFreeToAct(object) &&
        !NavigationController::IsBlending(object) && FindEscapeTarget(object) == 0)
    {
        CheckTargetSpot(object);
    }
    return true;
}

// Checks during the walk that the target animation can still be played at the target, so that a
// spot taken meanwhile is noticed before arrival. The two branches differ: with an interactor a
// failure can end the walk, without one it only leads to another need being sought.
void VisitorAIController::CheckTargetSpot(const GameObjectPtr& object)
{
    const PathPosition* target = FindValue<VariableMap::Position>(*object, TARGETPOS);
    const float* targetDir = FindValue<VariableMap::Float>(*object, TARGETDIR);
    const PathPosition spot = target ? *target : PathPosition{};
    const float direction = targetDir ? *targetDir : -1.0f;
    const AnimCode animation = NavigationController::GetTargetAnim(object);
    const GameObjectPtr interactor = VisitorInteractorOf(object);
    if (interactor)
    {
        const std::string* shape = FindValue<VariableMap::String>(*object, COLLISIONTYPE);
        // Only the \"visitor\" collision type follows the visitorCollision setting; other types,
        // and a missing COLLISIONTYPE, are tested strictly.
        const bool strict = shape && *shape == "visitor" ? NavigationController::GetSettings().visitorCollision : true;
        // GoToInteractor runs only when the old spot fails and looks for a new one at the same
        // interactor; the target is given up only when both fail.
        if (!NavigationController::CanPlayAnimationAt(object, spot, interactor, animation, strict, direction) &&
            !NavigationController::GoToInteractor(object, interactor, animation))
        {
            NavigationController::ResetTarget(object);
            ChooseMovementAnimation(object, false);
            SetAIStateTarget(object, 2);
        }
        return;
    }
    NeedCode need = 0;
    // No state is requested here: a need that is found replaces the target and the visitor walks
    // on in the same state, and if none is found it keeps its old target.
    if (!NavigationController::CanPlayAnimationAt(object, spot, GameObjectPtr(), animation, true, direction) &&
        SeekNeedSatisfaction(object, need, false))
    {
        NavigationController::SetWayMode(object, false);
        ChooseMovementAnimation(object, HurriesToNeed(object, need));
    }
}

// Waits for arrival at a structure. A structure that moved or vanished sends the visitor back to
// state 2, checked before arrival so that it does not enter something that is no longer in place.
bool VisitorAIController::OnReachStructureUpdate(const GameObjectPtr& object)
{
    InfluenceSearchScope scope(*this, object);
    if (!NavigationController::IsInteractorInPlace(object))
    {
        NavigationController::ResetTarget(object);
        SetAIStateTarget(object, 2);
        return true;
    }
    if (!NavigationController::HasReachedTarget(object))
    {
        return true;
    }
    if (const GameObjectPtr structure = VisitorNamedInteractor(object))
    {
        // EnterWayStructure is called for bridges alone. A bridge that is entered continues as a
        // walk in state 5; other structures, and a bridge that cannot be entered, lead to holding
        // in state 4.
        const bool onto = structure->TestBool(BRIDGE) && EnterWayStructure(object, structure);
        SetAIStateTarget(object, onto ? 5 : 4);
    }
    return true;
}

// Counterpart of OnHoldUpdate, which sends the visitor here once LeaveByStairs succeeds. On
// arrival state 3 takes up the interactor again; if that is no longer in place the target is
// dropped and state 2 decides anew.
bool VisitorAIController::OnLeaveStructureUpdate(const GameObjectPtr& object)
{
    if (!NavigationController::IsInteractorInPlace(object))
    {
        NavigationController::ResetTarget(object);
        SetAIStateTarget(object, 2);
    }
    else if (NavigationController::HasReachedTarget(object))
    {
        SetAIStateTarget(object, 3);
    }
    return true;
}

bool VisitorAIController::OnInteractUpdate(const GameObjectPtr& object)
{
    InfluenceSearchScope scope(*this, object);
    const AnimCode* animation = FindValue<VariableMap::AnimCode>(*object, ANIMATION);
    // This method requests no state itself, so the end of an interaction is left to
    // UpdateInteraction. It must cope with a null interactor and with animation 0, which stands
    // for a missing ANIMATION.
    UpdateInteraction(object, VisitorInteractorOf(object), animation ? *animation : 0);
    return true;
}
