/*
 * Marks the grid cells that a single expanded obstacle covers completely, for a given moving
 * shape. The constructor does all the work: each agent with a shape gets a polygon from the cache,
 * taken at the agent's position, and that polygon's box narrows down the cells to test. Marks only
 * accumulate, so a cell covered by two obstacles together but by neither alone stays unmarked.
 */
#include "platform/pathfinding/BlockedCells.h"

#include "platform/pathfinding/AgentImpl.h"
#include "platform/pathfinding/MinkowskiCache.h"
#include "platform/pathfinding/ShapeImpl.h"

#include <algorithm>

namespace pathfinding
{
namespace
{
// Rounds towards minus infinity, for positive b: FloorDiv(-1, 16) is -1, where plain division
// gives 0.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}
} // namespace

BlockedCells::BlockedCells(const CellGrid& grid, const std::vector<AgentImpl*>& agents, const ShapeImpl& moving,
                           MinkowskiCache& expansions)
    : m_grid(grid), m_blocked(std::size_t(std::max<std::int64_t>(0, grid.Count())), 0)
{
    const std::int64_t s = grid.cell;
    for (const AgentImpl* agent : agents)
    {
        if (!agent->Shape())
        {
            continue;
        }
        const Polygon& polygon = expansions.Get(*agent->Shape(), moving);
        const Vec offset = agent->Position();
        const Box box = polygon.box.Moved(offset);
        // A cell counts when the square one unit larger all round is inside or on the obstacle:
        // then the cell itself, its edges included, lies strictly inside.
        const std::int64_t x0 = std::max<std::int64_t>(0, FloorDiv(box.minX + 1 - grid.origin.x + s - 1, s));
        // With origin 0, s 16 and a box from 10 to 50, x0 is 1 and x1 is 2: the widened squares of
        // those cells span 15 to 49.
        const std::int64_t x1 = std::min(grid.width - 1, FloorDiv(box.maxX - 1 - grid.origin.x, s) - 1);
        const std::int64_t y0 = std::max<std::int64_t>(0, FloorDiv(box.minY + 1 - grid.origin.y + s - 1, s));
        const std::int64_t y1 = std::min(grid.height - 1, FloorDiv(box.maxY - 1 - grid.origin.y, s) - 1);
        for (std::int64_t y = y0; y <= y1; ++y)
        {
            for (std::int64_t x = x0; x <= x1; ++x)
            {
                const std::int64_t lx = grid.origin.x + x * s - 1;
                const std::int64_t ly = grid.origin.y + y * s - 1;
                const std::int64_t hx = lx + s + 2;
                const std::int64_t hy = ly + s + 2;
                // Four corners decide for the whole square only as long as the polygon is convex.
                if (InsideOrOn(polygon, offset, {lx, ly}) && InsideOrOn(polygon, offset, {lx, hy}) &&
                    InsideOrOn(polygon, offset, {hx, ly}) && InsideOrOn(polygon, offset, {hx, hy}))
                {
                    m_blocked[std::size_t(x + y * grid.width)] = 1;
                }
            }
        }
    }
}
} // namespace pathfinding
