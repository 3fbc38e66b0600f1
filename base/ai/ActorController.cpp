/*
 * Runs the message-driven state machine that actors share and answers questions about their
 * influence areas. An update passes from UpdateObject through SendUpdateMessage into SendMessage,
 * which settles pending state changes, calls OnStateMessage for the current state and then settles
 * whatever the handler requested. The state lives in the object's own variables (AISTATE,
 * AISTATETARGET, AISTATECHANGE), so one controller can serve many objects. Handlers may make an
 * object disappear, which is why its presence is looked up again between steps. The decision hooks
 * have neutral defaults here, and derived controllers override them.
 */
#include "base/ai/ActorController.h"

#include "base/Application/BaseApplication.h"
#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/ai/AISystemImpl.h"

#include <algorithm>
#include <cstdlib>

namespace
{
// Actors without an area of influence (most visitors and staff) are asked for it on every
// decision: 0 without the variable, and no log line.
float FloatOrZero(const GameObjectPtr& object, KeyId key)
{
    const float* value = object ? FindValue<VariableMap::Float>(*object, key) : nullptr;
    return value ? *value : 0.0f;
}

// Looks the object up again by its id after a handler has run, since a handler may have removed it
// from the manager. The pointer must not be null, so callers test it first.
bool StillKnown(const GameObjectPtr& object)
{
    GameObjectPtr found;
    return GAMEOBJECTMANAGER()->GetObject(object->GetId(), found) && found;
}
} // namespace

ActorController::~ActorController() = default;

bool ActorController::ReadSettings()
{
    ReadActorSettings();
    return true;
}

void ActorController::Shutdown()
{
    OnShutdown();
}

bool ActorController::AttachObject(const GameObjectPtr& object)
{
    if (!object)
    {
        return false;
    }
    // The navigation and the need controller find the actor's own controller by this name.
    object->controllerName = GetName();
    // The indicator is set up before the enter message, so it gets its first refresh even if the
    // enter handler then changes the state.
    UpdateIndicator(object);
    // The enter message must follow the assignment of the name: code run by the enter handler can
    // then already find this controller through ActorControllerOf.
    return InitObjectState(object);
}

bool ActorController::DetachObject(const GameObjectPtr& object)
{
    if (!object)
    {
        return false;
    }
    // From here on ActorControllerOf answers null for the object, also while ReleaseObjectState
    // runs.
    object->controllerName.clear();
    return ReleaseObjectState(object);
}

void ActorController::UpdateObject(const GameObjectPtr& object)
{
    if (!object)
    {
        return;
    }
    // Refreshed ahead of the test below, so actors driven from outside keep their indicator
    // although they decide nothing here.
    UpdateIndicator(object);
    if (IsDrivenFromOutside())
    {
        return;
    }
    // Counting comes before the state machine: an action recorded during this update starts at 1
    // and is first counted on the next update.
    AdvanceWaypointCounter(object);
    UpdateStateMachine(object);
}

bool ActorController::IsDrivenFromOutside() const
{
    // The event system's replay is not one of these: it feeds the recorded input and ticks to a
    // game that runs as it did, so the actors must decide again to end where they ended.
    return HasAppModeFlag(kAppModeClient);
}

void ActorController::AdvanceWaypointCounter(const GameObjectPtr& object)
{
    GameObject& actor = *object;
    std::uint16_t* counter = FindValue<VariableMap::UShort>(actor, LASTWAYPOINTACTIONKEYRESET);
    if (!counter)
    {
        return;
    }
    // Starting from 1, 25 updates raise the counter to 26, and the next one lands here, clearing
    // the key and the counter together. At 0 neither branch applies, so an idle counter stays at
    // rest.
    if (*counter > 25)
    {
        if (std::int32_t* key = FindValue<VariableMap::Long>(actor, LASTWAYPOINTACTIONKEY))
        {
            *key = 0;
        }
        *counter = 0;
    }
    else if (*counter >= 1)
    {
        ++*counter;
    }
}

bool ActorController::OnStateMessage(const GameObjectPtr&, ActorMessageKind kind, PostedMessage* record,
                                     std::int32_t state)
{
    // Tested here as well as in UpdateObject, because enter, leave and posted messages reach this
    // handler without passing through UpdateObject.
    if (IsDrivenFromOutside())
    {
        return false;
    }
    switch (static_cast<ActorState>(state))
    {
    case ActorState::Global:
        // The global state consumes the posted type 3 and sees every update.
        if (kind == ActorMessageKind::Posted)
        {
            // A posted message without a record counts as unhandled, as does a record with any
            // other code.
            return record && record->code == 3;
        }
        return kind == ActorMessageKind::Update;
    case ActorState::Hold:
    case ActorState::Inactive:
        // Holding and parked actors: the update is theirs, and nothing happens.
        return kind == ActorMessageKind::Update;
    default:
        // Unhandled here means that SendMessage offers the message to the global state next.
        return false;
    }
}

bool ActorController::ReadActorSettings()
{
    return true;
}

void ActorController::OnShutdown() {}

void ActorController::ProcessStateChanges(const GameObjectPtr& object)
{
    if (!object)
    {
        return;
    }
    // The flag is cleared before the handlers run, so a change requested by a leave or enter
    // handler sets it again and gets another turn. Clearing it afterwards would lose that request.
    // The bound stops two states that keep requesting each other from looping forever.
    for (int turn = 0; turn < kMaxStateChanges && *object->BoolAt(AISTATECHANGE); ++turn)
    {
        *object->BoolAt(AISTATECHANGE) = false;
        OnStateMessage(object, ActorMessageKind::LeaveState, nullptr, *object->LongAt(AISTATE));
        if (!StillKnown(object))
        {
            return;
        }
        // The target is read only after the leave handler has run, so that handler can still
        // redirect the change. AISTATE is written before the enter message, so the enter handler
        // already sees the new state.
        const std::int32_t state = *object->LongAt(AISTATETARGET);
        *object->LongAt(AISTATE) = state;
        OnStateMessage(object, ActorMessageKind::EnterState, nullptr, state);
        if (!StillKnown(object))
        {
            return;
        }
    }
}

bool ActorController::SendMessage(const GameObjectPtr& object, ActorMessageKind kind, PostedMessage* record)
{
    if (!object)
    {
        return false;
    }
    // Changes still pending are settled first, so the message goes to the state the actor is
    // really in, and the record's target is compared with that state.
    ProcessStateChanges(object);
    const std::int32_t state = *object->LongAt(AISTATE);
    // A target of 0 or less fits whatever state is current. A record for state 7 is refused while
    // the actor is in state 4, and no handler sees it.
    if (record && record->targetState > 0 && record->targetState != state)
    {
        return false;
    }
    const bool handled = OnStateMessage(object, kind, record, state);
    if (!handled)
    {
        // The fallback passes the same kind and record to the global state. Its answer is ignored:
        // the result is true even if nobody handled the message.
        OnStateMessage(object, kind, record, 0);
    }
    else if (kind == ActorMessageKind::Update)
    {
        // The global state sees every update, whoever handled it.
        OnStateMessage(object, ActorMessageKind::Update, nullptr, 0);
    }
    // The handlers above may have removed the object, and its state variables are only touched
    // again if the manager still has it.
    if (StillKnown(object))
    {
        ProcessStateChanges(object);
    }
    return true;
}

bool ActorController::SendEnterMessage(const GameObjectPtr& object)
{
    // SendMessage's answer is dropped, so attaching succeeds whether or not a handler took the
    // enter message.
    SendMessage(object, ActorMessageKind::EnterState, nullptr);
    return true;
}

void ActorController::SendUpdateMessage(const GameObjectPtr& object)
{
    SendMessage(object, ActorMessageKind::Update, nullptr);
    // Due messages follow the object's own update, so they meet the state that update left behind.
    // The call names no object and is made even when the object was null.
    DeliverDueMessages();
}

bool ActorController::InitObjectState(const GameObjectPtr& object)
{
    // Both variables must exist before either is dereferenced; an actor lacking one keeps its
    // radius as it is. A radius of 12 with a maximum of 8 becomes 8.
    if (object && object->HasFloat(MAXINFLUENCERADIUS) && object->HasFloat(INFLUENCERADIUS))
    {
        float* radius = object->FloatAt(INFLUENCERADIUS);
        *radius = std::min(*radius, *object->FloatAt(MAXINFLUENCERADIUS));
    }
    return SendEnterMessage(object);
}

bool ActorController::ReleaseObjectState(const GameObjectPtr&)
{
    return true;
}

bool ActorController::HasInfluenceRadius(const GameObjectPtr& object)
{
    return object && object->HasFloat(INFLUENCERADIUS);
}

PathPosition ActorController::GetInfluencePosition(const GameObjectPtr& object)
{
    // Without an object or a POSITION the result is a default-constructed position, which callers
    // can't tell from a real one by a return flag.
    const PathPosition* position = object ? FindValue<VariableMap::Position>(*object, POSITION) : nullptr;
    return position ? *position : PathPosition{};
}

float ActorController::GetInfluenceRadius(const GameObjectPtr& object)
{
    return FloatOrZero(object, INFLUENCERADIUS);
}

void ActorController::SetInfluenceRadius(const GameObjectPtr& object, float radius)
{
    if (object)
    {
        *object->FloatAt(INFLUENCERADIUS) = radius;
    }
}

float ActorController::GetMaxInfluenceRadius(const GameObjectPtr& object)
{
    return FloatOrZero(object, MAXINFLUENCERADIUS);
}

bool ActorController::HasInfluenceRect(const GameObjectPtr& object)
{
    return object && object->HasFloat(INFLUENCERECTWIDTH) && object->HasFloat(INFLUENCERECTHEIGHT);
}

float ActorController::GetInfluenceRectWidth(const GameObjectPtr& object)
{
    return FloatOrZero(object, INFLUENCERECTWIDTH);
}

float ActorController::GetInfluenceRectHeight(const GameObjectPtr& object)
{
    return FloatOrZero(object, INFLUENCERECTHEIGHT);
}

void ActorController::SetInfluenceRectWidth(const GameObjectPtr& object, float width)
{
    if (object)
    {
        *object->FloatAt(INFLUENCERECTWIDTH) = width;
    }
}

void ActorController::SetInfluenceRectHeight(const GameObjectPtr& object, float height)
{
    if (object)
    {
        *object->FloatAt(INFLUENCERECTHEIGHT) = height;
    }
}

bool ActorController::IsObjectInInfluence(const GameObjectPtr& object, const GameObjectPtr& other)
{
    // The area belongs to the first object and only the position of the second is tested, so
    // swapping the arguments can change the answer.
    return object && other && IsCellInInfluence(object, *other->PositionAt(POSITION));
}

bool ActorController::IsCellInInfluence(const GameObjectPtr& object, const PathPosition& position)
{
    if (!object)
    {
        return false;
    }
    const PathPosition centre = GetInfluencePosition(object);
    const float radius = GetInfluenceRadius(object);
    // 64 bits: mesh coordinates far apart would overflow the squares in 32.
    const std::int64_t dx = static_cast<std::int64_t>(position.x) - centre.x;
    const std::int64_t dy = static_cast<std::int64_t>(position.y) - centre.y;
    // The larger of the two squared offsets is compared with the squared radius, which gives a
    // square and saves a root. With radius 5, an offset of (5, 5) yields 25 and is inside, though
    // a circle would exclude it; (6, 0) yields 36 and is outside. A missing radius reads as 0 and
    // leaves only offset (0, 0) inside.
    const std::int64_t distance = std::max(dx * dx, dy * dy);
    return radius * radius >= static_cast<float>(distance);
}

void ActorController::OnMoveBlocked(const GameObjectPtr&, const GameObjectPtr&, float, std::int32_t&) {}

void ActorController::OnCollidedWith(const GameObjectPtr&, const GameObjectPtr&, float, std::int32_t&) {}

bool ActorController::GoToPoint(const GameObjectPtr&, const float[2], AnimCode, float)
{
    return false;
}

void ActorController::OnStartAction(const GameObjectPtr&, const GameObjectPtr&, std::int32_t&) {}

bool ActorController::UpdateInteraction(const GameObjectPtr&, const GameObjectPtr&, AnimCode)
{
    return false;
}

void ActorController::OnAnimationChanged(const GameObjectPtr&, std::int32_t, std::int32_t) {}

void ActorController::ChooseIdleAnimation(const GameObjectPtr&, std::int32_t& animation)
{
    // Overwrites whatever the caller passed in, unlike the notification hooks above, which leave
    // the animation argument untouched.
    animation = kAnimStand;
}

bool ActorController::OnNeedSatisfied(const GameObjectPtr&, NeedCode)
{
    return false;
}

void ActorController::UpdateSkillProgress(const GameObjectPtr&, NeedCode, float) {}

void ActorController::OnNeedDecreased(const GameObjectPtr&, NeedCode, float) {}

AnimCode ActorController::GetBestNeedForInteractor(const GameObjectPtr&, const GameObjectPtr&, float& urgency)
{
    // This default and those below set their output argument as well as returning 0 or false, so a
    // caller never goes on with a stale value.
    urgency = 0.0f;
    return 0;
}

AnimCode ActorController::CanSatisfyNeed(const GameObjectPtr&, const GameObjectPtr&, NeedCode, float& amount)
{
    amount = 0.0f;
    return 0;
}

AnimCode ActorController::FindCellAction(const GameObjectPtr&, const PathPosition&, float, float& amount)
{
    amount = 0.0f;
    return 0;
}

AnimCode ActorController::GetCellActionForNeed(const GameObjectPtr&, const PathPosition&, float, NeedCode,
                                               float& amount)
{
    amount = 0.0f;
    return 0;
}

bool ActorController::RateJobTarget(const GameObjectPtr&, const GameObjectPtr&, float, float& score)
{
    score = 0.0f;
    return false;
}

bool ActorController::ApproachInteractor(const GameObjectPtr&, const GameObjectPtr&, AnimCode)
{
    return false;
}

bool ActorController::SeekNeedSatisfaction(const GameObjectPtr&, NeedCode&, bool)
{
    return false;
}

bool ActorController::IdleOrWander(const GameObjectPtr&)
{
    return false;
}

bool ActorController::EvadeIntruder(const GameObjectPtr&, AnimCode)
{
    return false;
}

bool ActorController::EnterIndoorInteractor(const GameObjectPtr&, const GameObjectPtr&)
{
    return false;
}

void ActorController::ChooseMovementAnimation(const GameObjectPtr&, bool) {}

void ActorController::UpdateStatusMessages(const GameObjectPtr&, std::int32_t) {}

void ActorController::FindJobTarget(GameObjectPtr& staff, const GameObjectPtr&, AnimCode)
{
    // Emptied explicitly, so a staff member left in the caller's pointer isn't mistaken for an
    // answer.
    staff = GameObjectPtr();
}

bool ActorController::IsThreatenedBy(const GameObjectPtr&, const GameObjectPtr&)
{
    return false;
}

bool ActorController::TryEnterRide(const GameObjectPtr&, const GameObjectPtr&, bool)
{
    return false;
}

void ActorController::OnWaypoint(const GameObjectPtr&, const GameObjectPtr&, AnimCode) {}

void ActorController::UpdateIndicator(const GameObjectPtr&) {}

namespace
{
// Lies outside the codes IsCareNeed accepts, so this result can only come from the disease test
// and never from the need list.
constexpr NeedCode kCareNeedCure = 500;

// The needs a keeper can see to: feeding and drinking (16-28, 30), grooming (200-205), sympathy.
bool IsCareNeed(NeedCode need)
{
    return (need >= 16 && need <= 28) || need == 30 || (need >= 200 && need <= 205) || need == 400;
}
} // namespace

float ActorController::GetMostUrgentCareNeed(const GameObjectPtr& object, NeedCode& need)
{
    // Stays 0 unless something is chosen. Callers have to look at it as well as at the returned
    // value, because 0.0 is returned both for a diseased actor and for one without a need list.
    need = 0;
    if (!object)
    {
        return 0.0f;
    }
    GameObject& actor = *object;
    if (const std::string* disease = FindValue<VariableMap::String>(actor, DISEASE); disease && !disease->empty())
    {
        need = kCareNeedCure;
        return 0.0f;
    }
    const auto* needs = FindValue<VariableMap::NeedCodeList>(actor, NEEDLIST);
    if (!needs)
    {
        return 0.0f;
    }
    // Starting at 1 with a strict comparison leaves out needs at 1 or above and keeps the first of
    // equals: satisfactions 0.6, 0.3, 0.3 choose the second need and return 0.3.
    float best = 1.0f;
    for (NeedCode code : *needs)
    {
        if (!IsCareNeed(code))
        {
            continue;
        }
        const float* value = FindValue<VariableMap::Float>(actor, NeedCodes::GetKey(NeedKey::Sat, code));
        if (value && *value < best)
        {
            best = *value;
            need = code;
        }
    }
    return best;
}

// This and the following overloads adapt the influence interface to the virtual methods above, so
// overrides in derived controllers take effect here too. The returned true says that the query was
// answered; the actual answer is in the result argument.
bool ActorController::HasInfluenceRadius(GameObject& object, bool& result)
{
    result = HasInfluenceRadius(GameObjectPtr(&object));
    return true;
}

bool ActorController::GetInfluencePosition(GameObject& object, PathPosition& result)
{
    result = GetInfluencePosition(GameObjectPtr(&object));
    return true;
}

bool ActorController::GetInfluenceRadius(GameObject& object, float& result)
{
    result = GetInfluenceRadius(GameObjectPtr(&object));
    return true;
}

// True is returned without looking at the value, and no clamp to MAXINFLUENCERADIUS happens here;
// that is done in InitObjectState.
bool ActorController::SetInfluenceRadius(GameObject& object, float value)
{
    SetInfluenceRadius(GameObjectPtr(&object), value);
    return true;
}

bool ActorController::GetMaxInfluenceRadius(GameObject& object, float& result)
{
    result = GetMaxInfluenceRadius(GameObjectPtr(&object));
    return true;
}

bool ActorController::HasInfluenceRect(GameObject& object, bool& result)
{
    result = HasInfluenceRect(GameObjectPtr(&object));
    return true;
}

bool ActorController::GetInfluenceRectWidth(GameObject& object, float& result)
{
    result = GetInfluenceRectWidth(GameObjectPtr(&object));
    return true;
}

bool ActorController::GetInfluenceRectHeight(GameObject& object, float& result)
{
    result = GetInfluenceRectHeight(GameObjectPtr(&object));
    return true;
}

bool ActorController::SetInfluenceRectWidth(GameObject& object, float value)
{
    SetInfluenceRectWidth(GameObjectPtr(&object), value);
    return true;
}

bool ActorController::SetInfluenceRectHeight(GameObject& object, float value)
{
    SetInfluenceRectHeight(GameObjectPtr(&object), value);
    return true;
}

bool ActorController::IsInInfluence(GameObject& object, const PathPosition& position, bool& result)
{
    result = IsCellInInfluence(GameObjectPtr(&object), position);
    return true;
}

ActorController* ActorControllerOf(const GameObject& object)
{
    if (object.controllerName.empty())
    {
        return nullptr;
    }
    // The name is resolved on each call and no pointer is kept in the object, so the answer
    // follows the controllers the AI system has at that moment.
    return AISYSTEM()->GetActorController(object.controllerName);
}
