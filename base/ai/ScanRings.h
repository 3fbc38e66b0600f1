#pragma once
// The rings of cells the scan controllers walk: ring r around a cell is the 8r positions of the
// square of half side r cells around the cell's mesh position, walked from its lower left corner
// along +x, +y, -x, -y; ring 0 is the cell itself. Positions become cells through the cell
// partition (-1 off the terrain).
#include "base/ai/CollisionSystemImpl.h"
#include "base/terrain/CCellPartitionSystemImpl.h"
#include "platform/pathfinding/PathPosition.h"

#include <cstdint>

template <class Visit> void ForRingPositions(std::int32_t centreCell, std::int32_t ring, Visit visit)
{
    CollisionSystemImpl* system = COLLISIONSYSTEM();
    const cPosition centre = system->GetCellMeshPosition(centreCell);
    const std::int64_t size = system->GetCellSize();
    if (ring == 0)
    {
        visit(std::int64_t{centre.x}, std::int64_t{centre.y});
        return;
    }
    std::int64_t x = centre.x - ring * size;
    std::int64_t y = centre.y - ring * size;
    constexpr std::int32_t kSides[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    for (const auto& side : kSides)
    {
        for (std::int32_t step = 0; step < 2 * ring; ++step)
        {
            visit(x, y);
            x += side[0] * size;
            y += side[1] * size;
        }
    }
}

inline std::int32_t ScanCellAt(std::int64_t x, std::int64_t y)
{
    return CELLPARTITIONSYSTEM()->GetCellIndex(static_cast<float>(x), static_cast<float>(y));
}

// Whether (x, y) lies outside the square of half side `radius` cells around the old centre.
inline bool IsNewGround(const cPosition& oldCentre, std::int64_t x, std::int64_t y, std::int32_t radius)
{
    const std::int64_t size = COLLISIONSYSTEM()->GetCellSize();
    const std::int64_t dx = x - oldCentre.x;
    const std::int64_t dy = y - oldCentre.y;
    const std::int64_t reach = static_cast<std::int64_t>(radius) * radius * size * size;
    return (dx * dx > dy * dy ? dx * dx : dy * dy) > reach;
}
