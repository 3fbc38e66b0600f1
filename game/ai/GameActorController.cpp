/*
 * Drives an actor through its states: each update message does the work of the current state and
 * asks for the next one with SetAIStateTarget. Decide picks a goal and hands over to Walk, which
 * on arrival leads back to Decide or, indoors, to SeekInteractor; an interactor entered there
 * leads to Interact. A state that requests nothing is simply run again at the next update. Other
 * states and message kinds go to the base ActorController, while blocked moves, idling and the
 * care indicator have their own handlers.
 */
#include "game/ai/GameActorController.h"

#include "base/Application/Application.h"
#include "base/Application/BaseApplication.h"
#include "base/Application/LocationState.h"
#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/LinkedObjects.h"
#include "base/GameObject/NeedCodes.h"
#include "base/Network/RecordSystem.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/time/CDateImpl.h"
#include "game/ai/InfluenceSearchScope.h"
#include "game/ai/NavigationController.h"
#include "game/economy/UserManager.h"
#include "game/objects/AppGameObject.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr NeedCode kNeedCure = 500;

// The water stand and the codes 440 to 442 count as standing too, so Decide does not replace them
// with kAnimStand before looking for a goal.
bool IsStandingAnimation(AnimCode animation)
{
    return animation == kAnimStand || animation == kAnimWaterStand || (animation >= 440 && animation <= 442);
}

void RequestDecideOrSeek(const GameObjectPtr& object)
{
    // An indoor actor looks up its interactor again (3), an outdoor one decides afresh (2).
    StateMachine::SetAIStateTarget(object, object->TestBool(INDOOR) ? 3 : 2);
}

std::wstring Widen(const std::string& text)
{
    // Copies char by char without decoding, so it suits ASCII names only.
    return std::wstring(text.begin(), text.end());
}
} // namespace

bool GameActorController::IsCareStateName(const std::string& name)
{
    return name == "stabling" || name == "medicroom" || name == "training";
}

bool GameActorController::IsDrivenFromOutside() const
{
    return ActorController::IsDrivenFromOutside() || RECORDSYSTEM()->IsReplayActive();
}

bool GameActorController::UpdateCurrentInteraction(const GameObjectPtr& object)
{
    // Must stay a named local: the scope lasts until the return and so covers both the lookup and
    // UpdateInteraction.
    InfluenceSearchScope area(*this, object);
    GameObjectPtr interactor;
    NavigationController::GetInteractor(interactor, object);
    const AnimCode* animation = FindValue<VariableMap::AnimCode>(*object, ANIMATION);
    UpdateInteraction(object, interactor, animation ? *animation : 0);
    return true;
}

bool GameActorController::IsOwnStateUpdate(const GameObjectPtr& object, ActorMessageKind kind,
                                           const PostedMessage* record, std::int32_t state, bool& answer) const
{
    answer = false;
    if (!object || IsDrivenFromOutside())
    {
        return false;
    }
    if (state == 0 && kind == ActorMessageKind::Posted)
    {
        answer = record && record->code == 3;
        return false;
    }
    return kind == ActorMessageKind::Update;
}

bool GameActorController::OnStateMessage(const GameObjectPtr& object, ActorMessageKind kind, PostedMessage* record,
                                         std::int32_t state)
{
    if (!object || IsDrivenFromOutside())
    {
        return false;
    }
    // From here on the switch sees updates only; its default case hands the remaining states to
    // the base class.
    if (kind != ActorMessageKind::Update)
    {
        return ActorController::OnStateMessage(object, kind, record, state);
    }
    switch (static_cast<ActorState>(state))
    {
    case ActorState::Start:
        NavigationController::SetSmoothMode(object, 2);
        SetAIStateTarget(object, 2);
        return true;
    case ActorState::Decide:
    {
        InfluenceSearchScope area(*this, object);
        // Without GRAVITYMODE the actor stays in Decide and makes no choice yet.
        if (!object->TestBool(GRAVITYMODE))
        {
            return true;
        }
        // The linked object comes before the actor's own needs and before the standing test, so
        // this move may start from any animation.
        if (EvadeIntruder(object, kAnimStand))
        {
            ChooseMovementAnimation(object, false);
            SetAIStateTarget(object, 5);
            return true;
        }
        if (!IsStandingAnimation(NavigationController::GetTargetAnim(object)))
        {
            // A walking actor first comes to a stand; it decides on a later update.
            NavigationController::PlayAnimation(object, GameObjectPtr(), 0, std::string(), kAnimStand);
            return true;
        }
        NeedCode need = 0;
        // The short circuit matters: IdleOrWander runs only when no need produced a request, so it
        // cannot overwrite one. If both fail, the actor remains in Decide.
        if (SeekNeedSatisfaction(object, need, false) || IdleOrWander(object))
        {
            ChooseMovementAnimation(object, false);
            SetAIStateTarget(object, 5);
        }
        return true;
    }
    case ActorState::SeekInteractor:
    {
        InfluenceSearchScope area(*this, object);
        const std::uint32_t* id = FindValue<VariableMap::ULong>(*object, INTERACTORID);
        const GameObjectPtr interactor = id ? GAMEOBJECTMANAGER()->ObjectOrNull(*id) : GameObjectPtr();
        // A missing INTERACTORID and an id whose object is gone end alike, with a new decision.
        if (!interactor)
        {
            SetAIStateTarget(object, 2);
        }
        else if (EnterIndoorInteractor(object, interactor))
        {
            // Goes straight to Interact without passing through Walk.
            SetAIStateTarget(object, 16);
        }
        else
        {
            // Mode 0 applies only to this path request. Mode 2, set in Start, is restored below
            // whether or not a path was found, so nothing may return in between. Without a path
            // the state stays and the request is repeated.
            NavigationController::SetSmoothMode(object, 0);
            if (NavigationController::GoToInteractor(object, interactor, 107))
            {
                ChooseMovementAnimation(object, false);
                SetAIStateTarget(object, 5);
            }
            NavigationController::SetSmoothMode(object, 2);
        }
        return true;
    }
    case ActorState::Walk:
    {
        InfluenceSearchScope area(*this, object);
        // An actor with a linked object skips the interactor, stall and arrival checks below; it
        // leaves Walk once EvadeIntruder makes no further request.
        if (GetLinkedObjectId(object, 0) != 0)
        {
            if (!EvadeIntruder(object, kAnimStand))
            {
                SetAIStateTarget(object, 2);
            }
        }
        else if (!NavigationController::IsInteractorInPlace(object))
        {
            // The target is dropped before the new decision, so that the old one does not linger
            // into it.
            NavigationController::ResetTarget(object);
            SetAIStateTarget(object, 2);
        }
        else if (NavigationController::IsStalledBeforeTarget(object))
        {
            // A stalled actor first tries a new path to the same target; only when that fails does
            // it give the target up.
            if (!NavigationController::RepathToTarget(object))
            {
                NavigationController::ResetTarget(object);
                SetAIStateTarget(object, 2);
            }
        }
        else if (NavigationController::HasReachedTarget(object))
        {
            RequestDecideOrSeek(object);
        }
        return true;
    }
    case ActorState::Interact:
        return UpdateCurrentInteraction(object);
    case ActorState::Dead:
        UpdateDeadBody(object);
        return true;
    default:
        return ActorController::OnStateMessage(object, kind, record, state);
    }
}

void GameActorController::UpdateDeadBody(const GameObjectPtr& object)
{
    GameObject& body = *object;
    float* decay = FindValue<VariableMap::Float>(body, DECAY);
    const float* speed = FindValue<VariableMap::Float>(body, DECAYSPEED);
    if (!decay || !speed)
    {
        return;
    }
    const float* maxDecay = FindValue<VariableMap::Float>(body, MAXDECAY);
    const float maximum = maxDecay ? *maxDecay : 1.0f;
    // A body that does not rot (speed 0) or that a damaged value would make younger stays.
    if (!(maximum > *decay) || !(*speed > 0.0f))
    {
        return;
    }
    // Converted to double so that the division keeps its fraction. With an update interval of 100,
    // 1000 ticks per day and a speed of 0.5, one update adds 0.05.
    const double ticksPerDay = static_cast<double>(GLOBALDATE()->TicksPerDay());
    *decay += static_cast<float>(static_cast<double>(GetUpdateInterval()) / ticksPerDay * *speed);
    if (*decay >= maximum)
    {
        *decay = maximum;
        // Nothing of the body may be touched after this: the dispatcher sees it gone.
        AppGameObject::DestroyObject(body.GetId(), false, false, true);
    }
}

void GameActorController::OnMoveBlocked(const GameObjectPtr& object, const GameObjectPtr&, float,
                                        std::int32_t& animation)
{
    // Written even without an object; only the target move needs one.
    animation = 109;
    if (object)
    {
        NavigationController::SetTargetMove(object, Vec3f(), Vec3f(), kAnimStand);
    }
}

void GameActorController::ChooseIdleAnimation(const GameObjectPtr& object, std::int32_t& animation)
{
    animation = kAnimStand;
    // Stores the animation only when it differs from the current target.
    if (object && NavigationController::GetTargetAnim(object) != kAnimStand)
    {
        NavigationController::StoreTargetAnim(object, kAnimStand);
    }
}

void GameActorController::UpdateIndicator(const GameObjectPtr& object)
{
    if (!object || HasAppModeFlag(kAppModeLocationService))
    {
        return;
    }
    Application* application = GetApplication();
    if (!application || !IsLocationStateName(application->GetCurrentStateName()))
    {
        return;
    }
    std::wstring* text = FindValue<VariableMap::WString>(*object, INDICATIONOBJECTVISUALISATION);
    if (!text)
    {
        return;
    }
    const std::string shown(text->begin(), text->end());
    // A result of 0 marks a text that is not taken for a need's name. Such a text is never cleared
    // below, and a need's name replaces it only if it is empty.
    const NeedCode current = NeedCodes::GetCode(shown);
    // The text is edited through a pointer into the object, so each edit must be followed by
    // SetWStringChanged.
    const auto clear = [&]
    {
        text->clear();
        object->SetWStringChanged(INDICATIONOBJECTVISUALISATION);
    };
    if (IsCareStateName(application->GetCurrentStateName()))
    {
        if (current != 0)
        {
            clear();
        }
        return;
    }
    const AnimCode* animation = FindValue<VariableMap::AnimCode>(*object, ANIMATION);
    const NeedCode served = animation ? NeedCodes::GetNeedOfAnimation(*animation) : 0;
    // Keeps the word while the matching care animation runs, even once the value has climbed past
    // 0.5.
    if (served != 0 && served == current)
    {
        return; // being cared for
    }
    NeedCode need = 0;
    const float value = GetMostUrgentCareNeed(object, need);
    // A value of 0.49 shows the need and 0.5 no longer does; cure is shown at any value.
    if (need != 0 && (value < 0.5f || need == kNeedCure))
    {
        // For an actor the player does not own this returns before the text is touched, so a word
        // already there stays.
        if (HasAppModeFlag(kAppModeLocal) && need != kNeedCure &&
            !USERMANAGER()->OwnsActor(USERMANAGER()->GetAvatarId(), object->GetId()))
        {
            return;
        }
        if (text->empty() || current != 0)
        {
            const std::wstring name = Widen(NeedCodes::GetName(need));
            // Comparing first avoids flagging a change at every update while the same need
            // persists.
            if (*text != name)
            {
                *text = name;
                object->SetWStringChanged(INDICATIONOBJECTVISUALISATION);
            }
        }
    }
    else if (current != 0)
    {
        clear();
    }
}
