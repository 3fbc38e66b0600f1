#pragma once
// The tests the counting objectives put each game object to.
#include "base/GameObject/GameObjectPtr.h"

// Its bool ACTIVE exists and is true.
bool IsActiveObject(const GameObjectPtr& object);
// A dead actor on its way out (its AI state target is the decay state).
bool IsDecayingObject(const GameObjectPtr& object);
