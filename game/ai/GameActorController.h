#pragma once
// The actor controller of the game: the framework's actor controller (state machine, influence
// area) with the behaviour that needs the game's services — need-driven decisions, the actions at
// interactors, fees, quest events and sounds. Registered as "actor"; every actor kind (animals,
// visitors, staff, boats, the avatar) derives from it.
#include "base/ai/ActorController.h"

#include <string>

class GameActorController : public ActorController
{
public:
    GameActorController() = default;
    ~GameActorController() override = default;

    // --- States and care indicator ---

    // The states an actor passes through: start (1), decide (2), go to the interactor (3), walk
    // (5), interact (16) and the dead body (18); the rest as the framework answers them. The
    // decisions of states 2, 3 and 5 confine their cell and path searches to the actor's area of
    // influence.
    bool OnStateMessage(const GameObjectPtr& object, ActorMessageKind kind, PostedMessage* record,
                        std::int32_t state) override;
    // Stop, then stand still on the spot.
    void OnMoveBlocked(const GameObjectPtr& object, const GameObjectPtr& blocker, float value,
                       std::int32_t& animation) override;
    // Stand, and make it the target animation.
    void ChooseIdleAnimation(const GameObjectPtr& object, std::int32_t& animation) override;
    // INDICATIONOBJECTVISUALISATION names the need the actor wants cared for (below half
    // satisfied, or cure while it is ill); in a location state only, never on the location
    // service. In local play only the player's own actors show their needs (cure shows always).
    void UpdateIndicator(const GameObjectPtr& object) override;

    // --- Need-driven decisions ---

    // --- Actions at interactors ---

    // What follows the start of an action: passages, doors (with fees and visitor counts),
    // swimming, way points, waiting, running and talking; an animation that does not fit the
    // actor's place becomes standing. Nothing for a network client's or a replay's actors, nor
    // for a parked actor (target state 22).
    void OnStartAction(const GameObjectPtr& object, const GameObjectPtr& interactor, std::int32_t& animation) override;
    // Watches an interaction (state 16): it ends when the interactor moved, the actor was told to
    // stand, a wait lasted 20 s, a fight or talk its time, or a swim left the water.
    bool UpdateInteraction(const GameObjectPtr& object, const GameObjectPtr& interactor, AnimCode animation) override;
    // The animations' sounds (a looping one stops with its animation) and indication visuals.
    void OnAnimationChanged(const GameObjectPtr& object, std::int32_t newAnimation, std::int32_t oldAnimation) override;
    // The feedback of a satisfied need: its sound (where the player watches the actor) and its
    // indication visual. Always false: the rises go on.
    bool OnNeedSatisfied(const GameObjectPtr& object, NeedCode need) override;
    // The skill the running animation trains advances; a skill that completes is announced once
    // ("skillupgrade") and marked learned. A rising need shows its indication visual.
    void UpdateSkillProgress(const GameObjectPtr& object, NeedCode need, float amount) override;

    // The location states in which keepers tend their animals: no care indicator there, and the
    // satisfied-need sounds play whether or not the actor is focused.
    static bool IsCareStateName(const std::string& name);

protected:
    // Also while the replay recorder plays.
    bool IsDrivenFromOutside() const override;

private:
    // The action starts of OnStartAction (ActorActions.cpp). Those that answer a bool answer
    // false when the action ends there (the actor decides anew).
    bool LeavePassage(const GameObjectPtr& object, const GameObjectPtr& piece);
    void GoIndoor(const GameObjectPtr& object, const GameObjectPtr& interactor);
    bool PassDoor(const GameObjectPtr& object, const GameObjectPtr& door, std::int32_t& animation);
    bool LeaveThroughDoor(const GameObjectPtr& object, const GameObjectPtr& door, std::int32_t& animation);
    bool EnterThroughDoor(const GameObjectPtr& object, const GameObjectPtr& door, std::int32_t& animation);
    void GoOutdoor(const GameObjectPtr& object, const GameObjectPtr& interactor);
    void StartSwim(const GameObjectPtr& object, const GameObjectPtr& interactor, std::int32_t& animation);
    // The body decays by DECAYSPEED per game day; it goes once it reaches its maximum.
    void UpdateDeadBody(const GameObjectPtr& object);
};
