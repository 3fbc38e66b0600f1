#pragma once
// Expanded obstacles per pair of shapes (obstacle shape, moving shape), made once and kept until
// either shape goes away.
#include "platform/pathfinding/Geometry.h"

#include <unordered_map>
#include <unordered_set>

namespace pathfinding
{
class ShapeImpl;

class MinkowskiCache
{
public:
    const Polygon& Get(const ShapeImpl& obstacle, const ShapeImpl& moving);
    void Forget(int shapeId);
    void Clear();
    std::size_t Size() const;

private:
    std::unordered_map<int, std::unordered_map<int, Polygon>> m_byObstacle;
    std::unordered_map<int, std::unordered_set<int>> m_byMoving;
};
} // namespace pathfinding
