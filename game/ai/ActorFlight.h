#pragma once
// What the animals' and the visitors' flight share: the escape-distance test and the side step an
// actor with no path away takes before it runs off.
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/KeyId.h"

class GameObject;

// The squared distance between the two POSITIONs (in cells) is at most ESCAPEDISTANCE squared;
// false when either position or the distance is missing.
bool IsWithinEscapeDistance(GameObject& actor, GameObject& threat);

// A step of 10 along the actor's heading turned by a random angle in [-pi/2, pi/2], else the
// opposite way; the first that is not blocked moves the actor and turns it that way to run (121).
// False when both are blocked.
bool StepAsideAndRun(const GameObjectPtr& actor);

// The key of a flight setting only data names (no fixed id, e.g. "distancerun"): 0 while nothing
// has registered it, which no object then carries.
KeyId FindFlightKey(const char* name);
