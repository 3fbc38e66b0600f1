#pragma once
// The nearest free whole-unit point to a position.
#include "platform/pathfinding/CollisionWorld.h"

namespace pathfinding
{
// The nearest point q with |q - p| <= maxDistance that is free and inside `area` (when given);
// ties go to the lower y, then the lower x. False when there is none.
bool NearestFreePoint(const CollisionWorld& world, Vec p, std::int64_t maxDistance, const Box* area, Vec& out);

// The last free point on the way from a toward b (b itself when the way is free), reached by a
// free straight move from a; a when no step can be made.
Vec LastFreePointAlong(const CollisionWorld& world, Vec a, Vec b, const Box* area);
} // namespace pathfinding
