#pragma once
// The skills of a staff member: three parallel lists, SKILLLIST (names), SKILLPROGRESSLIST
// (progress 0 to 1 each) and SKILLACTIVELIST (switched on).
#include "base/GameObject/GameObjectPtr.h"

#include <cstdint>
#include <string_view>

std::int32_t CountSkills(const GameObjectPtr& staff);
// Skills whose progress is exactly 1.0.
std::int32_t CountCompletedSkills(const GameObjectPtr& staff);
// Some entry of the name (exact, case-sensitive) is learned (progress 1.0 or more) and switched
// on. Lists of unequal length (a damaged save, until attach resizes them) answer false.
bool HasActiveSkill(const GameObjectPtr& staff, std::string_view skill);
