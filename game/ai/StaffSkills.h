#pragma once
// The skills of a staff member: the entries of its SKILLPROGRESSLIST (progress 0 to 1 each).
#include "base/GameObject/GameObjectPtr.h"

#include <cstdint>

std::int32_t CountSkills(const GameObjectPtr& staff);
// Skills whose progress is exactly 1.0.
std::int32_t CountCompletedSkills(const GameObjectPtr& staff);
