#pragma once
// The operating sound of a vehicle or ride follows its animation: the looping sound of the old
// animation stops and the sound of the new one plays. Rides, rail vehicles, coasters and aircraft
// share it.
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/VariableTypes.h"

// Nothing when old and new are the same.
void SwitchAnimationSound(AnimCode oldAnimation, const GameObjectPtr& object, AnimCode newAnimation);
