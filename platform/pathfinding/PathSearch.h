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
    // Only a path that ends at the goal itself is of use to the caller (a point goal): once the
    // goal is known to be out of reach the search stops and answers nothing, instead of working
    // out the nearest place that can be reached.
    bool exact = false;
};

// The path's corner points from start to its end: the goal when reachable, otherwise the nearest
// reachable place found (also when the callback stopped the search). Just the start when the
// start itself is obstructed; empty when the start is off the mesh. An exact request answers the
// same path when it ends at the goal and an empty one otherwise.
std::vector<Vec> FindPath(const CollisionWorld& world, const SearchRequest& request);
} // namespace pathfinding
