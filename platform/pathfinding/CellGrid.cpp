/*
 * Lays a square grid over a box and maps points to row-by-row cell indices, the order BlockedCells
 * uses for its bytes.
 */
#include "platform/pathfinding/CellGrid.h"

#include <algorithm>

namespace pathfinding
{
namespace
{
constexpr std::int64_t kCellsPerSide = 128;
constexpr std::int64_t kMinCell = 16;

std::int64_t FloorDiv(std::int64_t a, std::int64_t b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}
} // namespace

CellGrid CellGrid::Over(const Box& bounds)
{
    CellGrid grid;
    if (bounds.maxX < bounds.minX || bounds.maxY < bounds.minY)
    {
        // The grid keeps zero width and height here, so IndexOf answers -1 for every point.
        return grid;
    }
    const std::int64_t side = std::max(bounds.maxX - bounds.minX, bounds.maxY - bounds.minY);
    grid.origin = {bounds.minX, bounds.minY};
    grid.cell = std::max(kMinCell, (side + kCellsPerSide - 1) / kCellsPerSide);
    // The extra column holds the far edge: a width of 2048 with cells of 16 gives 129 columns.
    grid.width = (bounds.maxX - bounds.minX) / grid.cell + 1;
    grid.height = (bounds.maxY - bounds.minY) / grid.cell + 1;
    return grid;
}

std::int64_t CellGrid::IndexOf(Vec p) const
{
    const std::int64_t x = FloorDiv(p.x - origin.x, cell);
    const std::int64_t y = FloorDiv(p.y - origin.y, cell);
    if (x < 0 || y < 0 || x >= width || y >= height)
    {
        return -1;
    }
    return x + y * width;
}
} // namespace pathfinding
