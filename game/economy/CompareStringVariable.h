#pragma once
// A game object's string variable compared with a text, as the achievement checks and the
// quests' objectives compare them.
#include "base/GameObject/KeyId.h"

#include <cstdint>
#include <string>

class GameObject;

// The operators of the comparison: variable < text, <=, ==, >=, >.
enum StringComparison : std::int32_t
{
    kStringLess = 1,
    kStringLessOrEqual = 2,
    kStringEqual = 3,
    kStringGreaterOrEqual = 4,
    kStringGreater = 5,
};

// False when the object lacks the string variable or the operator is none of the five; otherwise
// the comparison in byte order (a text comes before every longer text it begins).
bool CompareStringVariable(const GameObject& object, KeyId key, std::int32_t comparison, const std::string& text);
