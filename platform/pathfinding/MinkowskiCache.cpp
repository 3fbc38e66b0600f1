/*
 * Computes the expanded polygon for an obstacle and a moving shape on first request and hands out
 * the stored one afterwards. Polygons sit under the obstacle's id; a reverse index from moving id
 * to obstacle ids lets Forget find a shape's entries in either role without scanning everything.
 */
#include "platform/pathfinding/MinkowskiCache.h"

#include "platform/pathfinding/ShapeImpl.h"

namespace pathfinding
{
// The reference survives later insertions, as unordered_map does not relocate its elements, but
// not Clear or Forget of either shape.
const Polygon& MinkowskiCache::Get(const ShapeImpl& obstacle, const ShapeImpl& moving)
{
    auto& inner = m_byObstacle[obstacle.Id()];
    auto it = inner.find(moving.Id());
    if (it != inner.end())
    {
        return it->second;
    }
    m_byMoving[moving.Id()].insert(obstacle.Id());
    return inner.emplace(moving.Id(), ExpandByShape(obstacle.Points(), moving.Points())).first->second;
}

void MinkowskiCache::Forget(int shapeId)
{
    auto asObstacle = m_byObstacle.find(shapeId);
    if (asObstacle != m_byObstacle.end())
    {
        for (const auto& [movingId, polygon] : asObstacle->second)
        {
            auto set = m_byMoving.find(movingId);
            if (set != m_byMoving.end())
            {
                set->second.erase(shapeId);
            }
        }
        m_byObstacle.erase(asObstacle);
    }
    auto asMoving = m_byMoving.find(shapeId);
    if (asMoving != m_byMoving.end())
    {
        for (int obstacleId : asMoving->second)
        {
            auto inner = m_byObstacle.find(obstacleId);
            if (inner != m_byObstacle.end())
            {
                inner->second.erase(shapeId);
            }
        }
        m_byMoving.erase(asMoving);
    }
}

void MinkowskiCache::Clear()
{
    m_byObstacle.clear();
    m_byMoving.clear();
}

std::size_t MinkowskiCache::Size() const
{
    std::size_t count = 0;
    for (const auto& entry : m_byObstacle)
    {
        // Inner maps can be left empty, so the outer size would not give the number of pairs.
        count += entry.second.size();
    }
    return count;
}
} // namespace pathfinding
