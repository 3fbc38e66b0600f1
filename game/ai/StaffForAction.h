#pragma once
// Which staff member could do an action at a target, asked of the staff controllers in the order
// keeper, gardener, veterinary, cleaner; the first answer wins.
#include "base/GameObject/GameObjectPtr.h"

#include <cstdint>

// Empty when no staff controller answers: a controller names its best-rated member for the action
// whose work area holds the target and who can reach it (StaffAIController::FindJobTarget).
void FindStaffForAction(GameObjectPtr& out, const GameObjectPtr& target, std::int32_t action);
