#include "base/GameObject/GameObject.h"
#include "game/ai/StaffAIController.h"

void StaffAIController::FindJobTarget(GameObjectPtr& staff, const GameObjectPtr&, AnimCode)
{
    // placeholder: b154c replaces this
    staff = GameObjectPtr();
}

bool StaffAIController::IsJobCoveredByColleague(const GameObjectPtr&, std::uint32_t, StaffJobList)
{
    // placeholder: b154c replaces this
    return false;
}

float StaffAIController::JobListValue(const GameObjectPtr&, std::uint32_t, StaffJobList)
{
    // placeholder: b154c replaces this
    return 0.0f;
}
