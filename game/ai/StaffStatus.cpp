#include "base/GameObject/GameObject.h"
#include "game/ai/StaffAIController.h"

void StaffAIController::UpdateSatisfaction(const GameObjectPtr&)
{
    // placeholder: b154c replaces this
}

void StaffAIController::UpdateStatusMessages(const GameObjectPtr&, std::int32_t)
{
    // placeholder: b154c replaces this
}

bool StaffAIController::ReportStaffProblem(const GameObjectPtr&, std::string_view, const GameObjectPtr&, std::int32_t,
                                           std::int32_t&)
{
    // placeholder: b154c replaces this
    return false;
}

void StaffAIController::ClearStaffStatus(const GameObjectPtr&, std::int32_t)
{
    // placeholder: b154c replaces this
}

void StaffAIController::PostStaffHappy(const GameObjectPtr&, std::int32_t)
{
    // placeholder: b154c replaces this
}
