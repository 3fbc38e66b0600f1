#pragma once
// Which staff member could do an action at a target, asked of the staff controllers in the order
// keeper, gardener, veterinary, cleaner; the first answer wins.
#include "base/GameObject/GameObjectPtr.h"

#include <cstdint>

// Empty when no staff controller answers. Until the staff controllers answer for their actions
// themselves, a controller answers with its first attached staff member.
void FindStaffForAction(GameObjectPtr& out, const GameObjectPtr& target, std::int32_t action);
