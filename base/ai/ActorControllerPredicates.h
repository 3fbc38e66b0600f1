#pragma once
// Questions the actor kinds ask about one actor: whether the weather is worse than it bears,
// whether a listed door leads into a roofed building, whether it follows a path.
#include "base/GameObject/GameObjectPtr.h"

// The actor's MAXWEATHER w (lowered by 0.1 indoors) is above 0.2 and the AI weather's current
// value is above w. False without MAXWEATHER.
bool IsWeatherTooBad(const GameObjectPtr& actor);
// One of the doors of LISTDOOR with a rating above 0 leads (first linked BUILDING) into a building
// with ROOFING; for an ANIMAL, vendors do not count. A rating list shorter than the door list
// leaves the unrated doors out.
bool HasRoofedBuildingDoor(const GameObjectPtr& actor);
// The actor holds a mesh path of more than one point.
bool IsFollowingPath(const GameObjectPtr& actor);
