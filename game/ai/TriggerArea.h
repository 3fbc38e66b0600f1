#pragma once
// The area in front of a door or an automatic gate in which an actor makes it open, shared by
// the door and the trigger animation controllers: a turned rectangle (the object's, or its
// linked door's, half size plus 50 on each side, or DOORRECTDIMENSION; moved by DOORRECTOFFSET
// turned with the heading) and a height band above its floor.
#include "base/GameObject/GameObjectPtr.h"
#include "engine/main/math/NiPoint3.h"
#include "game/ai/TORctMat.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

struct TriggerArea
{
    TORctMat rectangle;
    // The object's own TRANSLATION (the candidate box is centred there), the position the
    // rectangle is built on (the linked door's when there is one) and the rectangle's centre.
    NiPoint3 own;
    NiPoint3 base;
    NiPoint3 centre;
    // Half sizes in x and y, the height in z.
    NiPoint3 halfExtents;
    float heading = 0.0f;
};

namespace trigger
{
// The area of the object; false for a null object.
bool MakeArea(const GameObjectPtr& object, TriggerArea& area);
// The ids registered in the terrain cells of the box of three times the area's half extents
// around the object's own position, turned with its heading when `turned`. Adds to `ids`.
void CollectCandidates(const TriggerArea& area, bool turned, std::set<std::uint32_t>& ids);
// Whether the candidate opens the area: ACTIVE, its (x, y) inside the rectangle (edges
// included), its feet below floor + 2 x height and its top (z + 2 x DIMENSION.z) not below the
// floor, and one of the named bools true (`GameObject::GetBoolByName`, looked at last). A
// variable of another type than bool counts as false.
bool IsTriggeredBy(const TriggerArea& area, float floor, GameObject& candidate, const std::vector<std::string>& names);
// The first id of the set whose object triggers the area; 0 when none does.
std::uint32_t FindTrigger(const TriggerArea& area, float floor, const std::set<std::uint32_t>& ids,
                          const std::vector<std::string>& names);
} // namespace trigger
