#pragma once
// What an object read from a game document needs before it rejoins the game: the corrections
// older file versions need, lists brought to the length of the lists they run beside, the cell
// it is recounted into, and its registration with the systems when it is active.
#include "base/GameObject/GameObjectPtr.h"

#include <cstdint>

// Applies the fix-ups in their order; an object marked NOSAVE is removed again (false then).
bool ApplyObjectFixUps(const GameObjectPtr& object, std::int32_t fileVersion);
