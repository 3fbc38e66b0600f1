#include "game/ai/KeeperAIController.h"

#include "base/GameObject/GameObject.h"

AnimCode KeeperAIController::CanSatisfyNeed(const GameObjectPtr&, const GameObjectPtr&, NeedCode, float& amount)
{
    // placeholder: b154d replaces this
    amount = 0.0f;
    return 0;
}

bool KeeperAIController::RateJobTarget(const GameObjectPtr&, const GameObjectPtr&, float, float& score)
{
    // placeholder: b154d replaces this
    score = 0.0f;
    return false;
}

void KeeperAIController::UpdateStatusMessages(const GameObjectPtr&, std::int32_t)
{
    // placeholder: b154d replaces this
}

bool KeeperAIController::ApplyWork(const GameObjectPtr&, const GameObjectPtr&)
{
    // placeholder: b154d replaces this
    return false;
}

void KeeperAIController::EquipItems(const GameObjectPtr&, AnimCode)
{
    // placeholder: b154d replaces this
}

bool KeeperAIController::FillFeederStep(const GameObjectPtr&, const GameObjectPtr&)
{
    // placeholder: b154d replaces this
    return false;
}

float KeeperAIController::FindBestFoodOffer(NeedCode, GameObjectPtr& producer)
{
    // placeholder: b154d replaces this
    producer = GameObjectPtr();
    return 0.0f;
}
