#pragma once
// The skills of a staff member: the entries of its SKILLPROGRESSLIST (progress 0 to 1 each).
#include "base/GameObject/GameObjectPtr.h"

#include <cstdint>
#include <string_view>

std::int32_t CountSkills(const GameObjectPtr& staff);
// Skills whose progress is exactly 1.0.
std::int32_t CountCompletedSkills(const GameObjectPtr& staff);
// A skill of that name (exact) is learned (progress 1.0 or more) and switched on; false while the
// three skill lists differ in length.
bool HasActiveSkill(const GameObjectPtr& staff, std::string_view name);
