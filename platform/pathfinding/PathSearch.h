#pragma once
// Shortest paths for one moving shape: A* over the corners of the expanded obstacles that are
// visible from each other. The largest obstacle group of the context is known whole, from the
// visibility graph it keeps for the shape; every other obstacle joins the search only once a
// candidate path runs into it, and the search then goes on from the last round's costs.
#include "platform/pathfinding/CollisionWorld.h"

#include <vector>

class iQueryCallBack;

namespace pathfinding
{
struct SearchRequest
{
    Vec start;
    // A point goal, or (away) any place outside the square of half side `distance` around it.
    Vec goal;
    bool away = false;
    std::int64_t distance = 0;
    const Box* area = nullptr;
    iQueryCallBack* callback = nullptr;
    double weight = 1.0;
};

// The path's corner points from start to its end: the goal when reachable, otherwise the nearest
// reachable place found (also when the callback stopped the search). Just the start when the
// start itself is obstructed; empty when the start is off the mesh.
std::vector<Vec> FindPath(const CollisionWorld& world, const SearchRequest& request);
} // namespace pathfinding
