#pragma once
// The verbs that controllers, doors and pie-menu commands apply to game objects through the
// actors' AI controllers and the collision system: hand an action to an actor's controller,
// collect the objects in an area in front of an object, and find what blocks the way around it.
// Without a controller (empty or unknown AI-controller name) nothing is called and the answer is
// false, 0 or none.
#include "base/GameObject/GameObjectPtr.h"

#include <cstdint>
#include <set>
#include <string>

class NiPoint3;

// The actor's controller walks it to the point.
bool ActorGoToPoint(const GameObjectPtr& actor, const NiPoint3& point);
// The need the actor would satisfy at the interactor (0: none); amount is 0 unless the
// controller names one.
std::int32_t ActorBestNeedForInteractor(const GameObjectPtr& actor, const GameObjectPtr& interactor, float& amount);
// The actor approaches the target to act there with the action code.
bool StartActorAction(const GameObjectPtr& actor, const GameObjectPtr& target, std::int32_t action);
// The controller withdraws and reposts the object's status messages. Always true.
bool UpdateObjectStatusMessages(const GameObjectPtr& object, std::int32_t value);

// The staff member to do the job value at the target: the first one the staff controllers
// "keeperai", "gardenerai", "veterinaryai" and "cleanerai", asked in that order, name; none when
// none does.
GameObjectPtr FindStaffForTarget(const GameObjectPtr& target, std::int32_t jobValue);

// The ids of the objects registered in the terrain cells under a rectangle of the size, centred
// on the object's TRANSLATION plus the offset and turned by its heading; actors and obstacles as
// asked. False when the object is missing or no cell lies under the rectangle.
bool CollectObjectsInArea(const GameObjectPtr& object, float sizeX, float sizeY, const NiPoint3& offset,
                          std::set<std::uint32_t>& out, bool actors, bool obstacles);

// The heading of probe i around a heading: the heading, then 10 degrees to one side and to the
// other, 20 degrees, and so on.
float BlockingProbeAngle(float heading, std::uint32_t probe);
// The first object met on the straight way from the object to a point at the radius, probing
// the directions of BlockingProbeAngle in order (probes: how many), with the obstacle shape of
// half the object's collision size, the flag and the collision type (empty: the object's
// COLLISIONTYPE). Points off the path mesh are skipped. None for no object, a radius not above
// 0, or nothing in the way.
GameObjectPtr FindBlockingObjectAround(const GameObjectPtr& object, std::uint16_t probes, bool flag,
                                       const std::string& collisionType, float radius);
