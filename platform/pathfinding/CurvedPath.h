#pragma once
// Smooths a path into short sections: it keeps both ends, leaves along the start vector and
// arrives along the end vector (when given), and bends through the inner corners with cubic
// Hermite pieces. Each turn ratio scales the tangent at its end of the curve.
#include "platform/pathfinding/CollisionWorld.h"

#include <vector>

namespace pathfinding
{
// False (and out untouched) when no free curve could be made.
bool CurvePath(const CollisionWorld& world, const std::vector<Vec>& path, Vec startVector, Vec endVector,
               std::int64_t sectionLength, double turnRatio1, double turnRatio2, std::vector<Vec>& out);
} // namespace pathfinding
