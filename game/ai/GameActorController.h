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
    // None of these moves the actor: each writes a navigation request and answers whether one was
    // made (the caller then asks for the walk state, except where noted). An animation result of 0
    // means "cannot"; amounts and urgencies are written in every case. The collision system's
    // search area and path-query budget are as they were when each returns.

    // Walks to the map point (x, y), ending with the animation facing the direction (-1: any);
    // asks for the walk state itself on success and always chooses the (hurried) walk.
    bool GoToPoint(const GameObjectPtr& object, const float point[2], AnimCode animation, float direction) override;
    // The animation of the most urgent listed need the interactor serves (urgency 1 - SAT; the
    // earlier need wins a tie); urgency -1 and 0 when it serves none.
    AnimCode GetBestNeedForInteractor(const GameObjectPtr& object, const GameObjectPtr& interactor,
                                      float& urgency) override;
    // The need's animation with what the interactor offers of it (amount 0 when it is closed or a
    // building actor indoors); 0 unless it is active, offers the need for free and the actor has it.
    AnimCode CanSatisfyNeed(const GameObjectPtr& object, const GameObjectPtr& interactor, NeedCode need,
                            float& amount) override;
    // The first listed need the cell serves.
    AnimCode FindCellAction(const GameObjectPtr& object, const PathPosition& cell, float heading,
                            float& amount) override;
    // A need served without an object is served at any accepted cell, in full.
    AnimCode GetCellActionForNeed(const GameObjectPtr& object, const PathPosition& cell, float heading, NeedCode need,
                                  float& amount) override;
    // Goes to the interactor (a waiting animal is told to wait); asks for the walk state itself.
    bool ApproachInteractor(const GameObjectPtr& object, const GameObjectPtr& interactor, AnimCode animation) override;
    // Goes to satisfy the most pressing need that is due (need: the one chosen, or the last one
    // looked at); with cellsOnly only at the actor's own cell.
    bool SeekNeedSatisfaction(const GameObjectPtr& object, NeedCode& need, bool cellsOnly) override;
    // Lets an idle go on, wanders (environment animals) or starts an idle; false while something
    // else plays, on a network client and during a replay.
    bool IdleOrWander(const GameObjectPtr& object) override;
    // Keeps the actor beside its first linked object: back to its side when too far or when it
    // moves, else turned towards it.
    bool EvadeIntruder(const GameObjectPtr& object, AnimCode animation) override;
    // Walks into an indoor interactor with its interaction animation; true even when no path was
    // found (the interaction deals with it).
    bool EnterIndoorInteractor(const GameObjectPtr& object, const GameObjectPtr& interactor) override;
    // The walk animation and the fly and dive modes for the way ahead.
    void ChooseMovementAnimation(const GameObjectPtr& object, bool hurry) override;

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

    // --- Commands ---
    // The interaction the actor would start with the target when the editor sends it there (0:
    // none; value then 0). Actors only walk where they are sent; the player's avatar is the
    // controller that finds interactions.
    virtual std::int32_t GetCommandInteraction(const GameObjectPtr& object, const GameObjectPtr& target, float& value);

    // The location states in which keepers tend their animals: no care indicator there, and the
    // satisfied-need sounds play whether or not the actor is focused.
    static bool IsCareStateName(const std::string& name);

protected:
    // Also while the replay recorder plays.
    bool IsDrivenFromOutside() const override;
    // State 16's work: the running interaction is watched within the actor's area of influence.
    bool UpdateCurrentInteraction(const GameObjectPtr& object);
    // What the animal and visitor controllers' states answer before they look at the state: true
    // when the message is an update their states run on; otherwise false with the reply in answer
    // (nothing without the object or while driven from outside, a posted message in state 0 taken
    // only with code 3, other kinds not taken).
    bool IsOwnStateUpdate(const GameObjectPtr& object, ActorMessageKind kind, const PostedMessage* record,
                          std::int32_t state, bool& answer) const;
    // The first step of an action's start: an animation that cannot be played where the actor
    // stands (strict: with the body test) becomes standing, in water its water form; true then.
    bool StandUnlessPlayableHere(const GameObjectPtr& object, const GameObjectPtr& interactor, std::int32_t& animation,
                                 bool strict);
    // Where and facing which way an actor does its action inside the building: at the building's
    // centre (INTERACTINDOORCENTER) or where it stands; free (INTERACTINDOORREVERSE), to the left,
    // to the right or along the building's heading. Both objects must exist.
    static void IndoorTargetOf(const GameObjectPtr& object, const GameObjectPtr& building, PathPosition& place,
                               float& direction);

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
