#include "base/GameObject/GameObject.h"
#include "game/ai/StaffAIController.h"

void StaffAIController::EquipItems(const GameObjectPtr&, AnimCode) {}

void StaffAIController::EquipStaffTools(const GameObjectPtr&, std::string_view, std::string_view, std::string_view)
{
    // placeholder: b154c replaces this
}
