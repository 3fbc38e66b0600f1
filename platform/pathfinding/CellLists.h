#pragma once
// A square grid of cells over an area, each cell holding the ids of the items whose box reaches
// it; items may come and go. Boxes beyond the area fold onto its border cells, and an item that
// would fill many cells is kept once in a list of large ones instead.
#include "platform/pathfinding/Geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace pathfinding
{
class CellLists
{
public:
    CellLists() = default;
    // Cells of 2^shift units over `area`.
    CellLists(const Box& area, int shift);

    void Insert(std::uint32_t id, const Box& box);
    void Remove(std::uint32_t id, const Box& box);

    int Shift() const { return m_shift; }
    std::int64_t Width() const { return m_width; }
    std::int64_t Height() const { return m_height; }
    // The cell column and row of a coordinate, clamped to the grid.
    std::int64_t Column(std::int64_t x) const;
    std::int64_t Row(std::int64_t y) const;
    // The ids filed in the cell (column, row); both inside the grid.
    const std::vector<std::uint32_t>& At(std::int64_t column, std::int64_t row) const
    {
        return m_cells[std::size_t(column + row * m_width)];
    }
    // The whole-unit box the cell covers (border cells also hold what lies beyond the area).
    Box CellBox(std::int64_t column, std::int64_t row) const;
    const std::vector<std::uint32_t>& Large() const { return m_large; }

    // Calls f(ids) for the cells the segment a-b passes through, from a's end on, until f
    // returns false; false then. Where the segment passes a cell corner both side cells are
    // visited too, so rounding cannot skip one.
    template <class F> bool ForCellsAlong(Vec a, Vec b, F&& f) const;

private:
    bool IsLarge(const Box& box) const;

    int m_shift = 9;
    std::int64_t m_originX = 0;
    std::int64_t m_originY = 0;
    std::int64_t m_width = 0;
    std::int64_t m_height = 0;
    std::vector<std::vector<std::uint32_t>> m_cells;
    std::vector<std::uint32_t> m_large;
};

template <class F> bool CellLists::ForCellsAlong(Vec a, Vec b, F&& f) const
{
    if (m_cells.empty())
    {
        return true;
    }
    const auto visit = [&](std::int64_t x, std::int64_t y)
    {
        const std::int64_t column = std::clamp<std::int64_t>(x - m_originX, 0, m_width - 1);
        const std::int64_t row = std::clamp<std::int64_t>(y - m_originY, 0, m_height - 1);
        const std::vector<std::uint32_t>& ids = m_cells[std::size_t(column + row * m_width)];
        return ids.empty() || f(ids);
    };
    std::int64_t cx = a.x >> m_shift;
    std::int64_t cy = a.y >> m_shift;
    const std::int64_t ex = b.x >> m_shift;
    const std::int64_t ey = b.y >> m_shift;
    const double dx = double(b.x - a.x);
    const double dy = double(b.y - a.y);
    const double cell = double(std::int64_t(1) << m_shift);
    const int stepX = dx > 0 ? 1 : (dx < 0 ? -1 : 0);
    const int stepY = dy > 0 ? 1 : (dy < 0 ? -1 : 0);
    constexpr double kFar = 1e300;
    double tMaxX = stepX == 0 ? kFar : ((double((cx + (stepX > 0)) << m_shift) - double(a.x)) / dx);
    double tMaxY = stepY == 0 ? kFar : ((double((cy + (stepY > 0)) << m_shift) - double(a.y)) / dy);
    const double tDeltaX = stepX == 0 ? kFar : cell / std::fabs(dx);
    const double tDeltaY = stepY == 0 ? kFar : cell / std::fabs(dy);
    if (!visit(cx, cy))
    {
        return false;
    }
    const std::int64_t limit = std::abs(ex - cx) + std::abs(ey - cy) + 2;
    for (std::int64_t n = 0; n < limit && (cx != ex || cy != ey); ++n)
    {
        if (std::fabs(tMaxX - tMaxY) < 1e-9)
        {
            if (!visit(cx + stepX, cy) || !visit(cx, cy + stepY))
            {
                return false;
            }
            cx += stepX;
            cy += stepY;
            tMaxX += tDeltaX;
            tMaxY += tDeltaY;
        }
        else if (tMaxX < tMaxY)
        {
            cx += stepX;
            tMaxX += tDeltaX;
        }
        else
        {
            cy += stepY;
            tMaxY += tDeltaY;
        }
        if (!visit(cx, cy))
        {
            return false;
        }
    }
    return (cx == ex && cy == ey) || visit(ex, ey);
}
} // namespace pathfinding
