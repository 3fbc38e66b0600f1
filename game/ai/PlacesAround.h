#pragma once
// The places around a linked actor that the follow and escort decisions walk to: the interaction
// places on chosen sides of it, and the first of them a walk can be planned to.
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/VariableTypes.h"

#include <cstdint>
#include <span>
#include <vector>

struct PlacesAround
{
    std::vector<PathPosition> places;
    // The squared mesh distance of the farthest place from the centre; -1 when there is none.
    std::int64_t farthestSquared = -1;
};

// The collision system's interaction place for the actor on each of the sides, in their order.
PlacesAround FindPlacesAround(const GameObjectPtr& actor, const GameObjectPtr& linked,
                              std::span<const std::int32_t> sides, const PathPosition& centre);

// Sets the actor off to stand at the first place a walk can be planned to; false when none.
bool GoToFirstReachablePlace(const GameObjectPtr& actor, const std::vector<PathPosition>& places);
