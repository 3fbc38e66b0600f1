#pragma once
// How two obstacles of one query relate.
#include "platform/pathfinding/CollisionWorld.h"

namespace pathfinding
{
// Whether the corner p (between its corners prev and next of its own obstacle) lies inside the
// obstacle o, or on o's edge with its own obstacle on that edge's inner side: then no shortest
// path bends there.
bool CornerCovered(const Obstacle& o, Vec p, Vec prev, Vec next);
// Whether the two overlap or touch.
bool ObstaclesTouch(const Obstacle& a, const Obstacle& b);
} // namespace pathfinding
