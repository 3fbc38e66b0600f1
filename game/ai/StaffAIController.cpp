#include "game/ai/StaffAIController.h"

#include "base/GameObject/GameObject.h"

bool StaffAIController::AttachObject(const GameObjectPtr& object)
{
    // placeholder: b154a replaces this
    return GameActorController::AttachObject(object);
}

bool StaffAIController::DetachObject(const GameObjectPtr& object)
{
    return GameActorController::DetachObject(object);
}

void StaffAIController::UpdateObject(const GameObjectPtr& object)
{
    // placeholder: b154a replaces this
    GameActorController::UpdateObject(object);
}

bool StaffAIController::OnStateMessage(const GameObjectPtr& object, ActorMessageKind kind, PostedMessage* record,
                                       std::int32_t state)
{
    // placeholder: b154a replaces this
    return GameActorController::OnStateMessage(object, kind, record, state);
}

void StaffAIController::OnStartAction(const GameObjectPtr& object, const GameObjectPtr& interactor,
                                      std::int32_t& animation)
{
    // placeholder: b154a replaces this
    GameActorController::OnStartAction(object, interactor, animation);
}

bool StaffAIController::UpdateInteraction(const GameObjectPtr& object, const GameObjectPtr& interactor,
                                          AnimCode animation)
{
    // placeholder: b154a replaces this
    return GameActorController::UpdateInteraction(object, interactor, animation);
}

void StaffAIController::OnAnimationChanged(const GameObjectPtr& object, std::int32_t newAnimation,
                                           std::int32_t oldAnimation)
{
    GameActorController::OnAnimationChanged(object, newAnimation, oldAnimation);
}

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
    // placeholder: b154a replaces this
    return GameActorController::ApproachInteractor(object, interactor, animation);
}

bool StaffAIController::ApplyWork(const GameObjectPtr&, const GameObjectPtr&)
{
    return false;
}

bool StaffAIController::GoToWorkPlace(const GameObjectPtr&, const GameObjectPtr&)
{
    // placeholder: b154a replaces this
    return false;
}

bool StaffAIController::GoToPassage(const GameObjectPtr&, const GameObjectPtr&)
{
    // placeholder: b154a replaces this
    return false;
}

void StaffAIController::MakeAnimalWait(const GameObjectPtr&, const GameObjectPtr&)
{
    // placeholder: b154a replaces this
}

bool StaffAIController::ShouldHurryTo(const GameObjectPtr&)
{
    // placeholder: b154a replaces this
    return false;
}

void StaffAIController::SetOffToJob(const GameObjectPtr&, bool)
{
    // placeholder: b154a replaces this
}

bool StaffAIController::OnDecide(const GameObjectPtr&)
{
    // placeholder: b154a replaces this
    return false;
}

bool StaffAIController::OnSeekInteractor(const GameObjectPtr&)
{
    // placeholder: b154a replaces this
    return false;
}

bool StaffAIController::OnWalk(const GameObjectPtr&)
{
    // placeholder: b154a replaces this
    return false;
}
