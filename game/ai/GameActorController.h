#pragma once
// The actor controller of the game: the framework's actor controller (state machine, influence
// area) with the behaviour that needs the game's services — need-driven decisions, the actions at
// interactors, fees, quest events and sounds. Registered as "actor"; every actor kind (animals,
// visitors, staff, boats, the avatar) derives from it.
#include "base/ai/ActorController.h"

class GameActorController : public ActorController
{
public:
    GameActorController() = default;
    ~GameActorController() override = default;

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
};
