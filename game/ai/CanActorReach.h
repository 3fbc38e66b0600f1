#pragma once
// Whether an actor can get to an object to act there, within its own area of influence: door and
// pie-menu commands ask before they hand the actor a job.
#include "base/GameObject/VariableTypes.h"

class GameObjectPtr;

// Whether the actor can reach an interaction position for the animation at the target, searching
// only its area of influence (the collision system's search area is cleared again afterwards).
// False without actor or collision system; no target is reachable as the navigation says.
bool CanActorReach(const GameObjectPtr& actor, const GameObjectPtr& target, AnimCode animation);
