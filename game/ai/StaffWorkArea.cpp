#include "game/ai/StaffWorkArea.h"

#include "base/GameObject/GameObject.h"
#include "game/ai/StaffAIController.h"

bool StaffAIController::HasInfluenceRadius(const GameObjectPtr& object)
{
    // placeholder: b154a replaces this
    return GameActorController::HasInfluenceRadius(object);
}

PathPosition StaffAIController::GetInfluencePosition(const GameObjectPtr& object)
{
    // placeholder: b154a replaces this
    return GameActorController::GetInfluencePosition(object);
}

float StaffAIController::GetInfluenceRadius(const GameObjectPtr& object)
{
    // placeholder: b154a replaces this
    return GameActorController::GetInfluenceRadius(object);
}

void StaffAIController::SetInfluenceRadius(const GameObjectPtr& object, float radius)
{
    // placeholder: b154a replaces this
    GameActorController::SetInfluenceRadius(object, radius);
}

float StaffAIController::GetMaxInfluenceRadius(const GameObjectPtr& object)
{
    // placeholder: b154a replaces this
    return GameActorController::GetMaxInfluenceRadius(object);
}

bool StaffAIController::HasInfluenceRect(const GameObjectPtr& object)
{
    // placeholder: b154a replaces this
    return GameActorController::HasInfluenceRect(object);
}

float StaffAIController::GetInfluenceRectWidth(const GameObjectPtr& object)
{
    // placeholder: b154a replaces this
    return GameActorController::GetInfluenceRectWidth(object);
}

float StaffAIController::GetInfluenceRectHeight(const GameObjectPtr& object)
{
    // placeholder: b154a replaces this
    return GameActorController::GetInfluenceRectHeight(object);
}

void StaffAIController::SetInfluenceRectWidth(const GameObjectPtr& object, float width)
{
    // placeholder: b154a replaces this
    GameActorController::SetInfluenceRectWidth(object, width);
}

void StaffAIController::SetInfluenceRectHeight(const GameObjectPtr& object, float height)
{
    // placeholder: b154a replaces this
    GameActorController::SetInfluenceRectHeight(object, height);
}

bool StaffAIController::IsCellInInfluence(const GameObjectPtr& object, const PathPosition& position)
{
    // placeholder: b154a replaces this
    return GameActorController::IsCellInInfluence(object, position);
}

bool StaffAIController::ReturnToWorkArea(const GameObjectPtr&)
{
    // placeholder: b154a replaces this
    return false;
}

void CreateEmitterTargetObject(const GameObjectPtr&)
{
    // placeholder: b154a replaces this
}

void PlaceLinkedObject(const GameObjectPtr&)
{
    // placeholder: b154a replaces this
}

void DestroyStaffWorkArea(std::uint32_t)
{
    // placeholder: b154a replaces this
}
