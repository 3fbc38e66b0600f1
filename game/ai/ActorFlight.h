#pragma once
// What the animals' and the visitors' flight share: the escape-distance test and the side step an
// actor with no path away takes before it runs off.
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/KeyId.h"

#include <cstdint>

class ActorController;
class GameObject;

// The squared distance between the two POSITIONs (in cells) is at most ESCAPEDISTANCE squared;
// false when either position or the distance is missing.
bool IsWithinEscapeDistance(GameObject& actor, GameObject& threat);

// The id of the first entry of the actor's LISTESCAPE, read as far as LISTESCAPEVALUE goes, that
// is rated above 0, still exists, threatens the actor (the controller's IsThreatenedBy) and stands
// within its escape distance; 0 when none.
std::uint32_t FindListedThreat(ActorController& controller, const GameObjectPtr& actor);

// The flight from the first listed threat in range (the list scan of VisitorListScan.h: at most
// one path search): a path away to escape distance + twice the run distance (the float of the
// key, else the escape distance once more) from the threat, else StepAsideAndRun. True when a
// flight started.
bool RunFromListedThreat(ActorController& controller, const GameObjectPtr& actor, KeyId runKey);

// A step of 10 along the actor's heading turned by a random angle in [-pi/2, pi/2], else the
// opposite way; the first that is not blocked moves the actor and turns it that way to run (121).
// False when both are blocked.
bool StepAsideAndRun(const GameObjectPtr& actor);

// The key of a flight setting only data names (no fixed id, e.g. "distancerun"): 0 while nothing
// has registered it, which no object then carries.
KeyId FindFlightKey(const char* name);
