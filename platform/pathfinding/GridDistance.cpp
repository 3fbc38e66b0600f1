#include "platform/pathfinding/GridDistance.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace pathfinding
{
GridDistance::GridDistance(const CellGrid& grid, std::vector<const BlockedCells*> layers, Vec goal, Vec start)
    : m_grid(grid), m_layers(std::move(layers))
{
    const std::int64_t goalIndex = grid.IndexOf(goal);
    if (!grid.Valid() || goalIndex < 0 || Blocked(goalIndex))
    {
        return;
    }
    const std::int64_t startIndex = grid.IndexOf(start);
    if (startIndex >= 0)
    {
        m_startX = startIndex % grid.width;
        m_startY = startIndex / grid.width;
    }
    else
    {
        m_startX = goalIndex % grid.width;
        m_startY = goalIndex / grid.width;
    }
    m_usable = true;
    m_steps.assign(std::size_t(grid.Count()), std::numeric_limits<std::int32_t>::max());
    m_settled.assign(std::size_t(grid.Count()), 0);
    Push(goalIndex, 0);
}

bool GridDistance::Blocked(std::int64_t index) const
{
    for (const BlockedCells* layer : m_layers)
    {
        if (layer->Blocked(index))
        {
            return true;
        }
    }
    return false;
}

std::int64_t GridDistance::Estimate(std::int64_t index) const
{
    const std::int64_t x = index % m_grid.width;
    const std::int64_t y = index / m_grid.width;
    return std::max(std::abs(x - m_startX), std::abs(y - m_startY));
}

void GridDistance::Push(std::int64_t index, std::int32_t steps)
{
    m_steps[std::size_t(index)] = steps;
    const auto f = std::size_t(steps + Estimate(index));
    if (f >= m_buckets.size())
    {
        m_buckets.resize(f + 1);
    }
    m_buckets[f].push_back(index);
    m_lowest = std::min(m_lowest, f);
    ++m_open;
}

void GridDistance::SettleUntil(std::int64_t target)
{
    while (!m_settled[std::size_t(target)] && m_open > 0)
    {
        while (m_buckets[m_lowest].empty())
        {
            ++m_lowest;
        }
        // The newest entry first: among equal estimates it lies furthest from the goal.
        const std::int64_t index = m_buckets[m_lowest].back();
        m_buckets[m_lowest].pop_back();
        --m_open;
        if (m_settled[std::size_t(index)] || std::size_t(m_steps[std::size_t(index)] + Estimate(index)) != m_lowest)
        {
            continue; // reached more cheaply since
        }
        m_settled[std::size_t(index)] = 1;
        const std::int64_t x = index % m_grid.width;
        const std::int64_t y = index / m_grid.width;
        const std::int32_t next = m_steps[std::size_t(index)] + 1;
        for (std::int64_t dy = -1; dy <= 1; ++dy)
        {
            for (std::int64_t dx = -1; dx <= 1; ++dx)
            {
                const std::int64_t nx = x + dx;
                const std::int64_t ny = y + dy;
                if ((dx == 0 && dy == 0) || nx < 0 || ny < 0 || nx >= m_grid.width || ny >= m_grid.height)
                {
                    continue;
                }
                const std::int64_t n = nx + ny * m_grid.width;
                if (next < m_steps[std::size_t(n)] && !m_settled[std::size_t(n)] && !Blocked(n))
                {
                    Push(n, next);
                }
            }
        }
    }
}

double GridDistance::LowerBound(Vec p)
{
    const std::int64_t index = m_usable ? m_grid.IndexOf(p) : -1;
    if (index < 0)
    {
        return 0.0;
    }
    SettleUntil(index);
    if (!m_settled[std::size_t(index)])
    {
        return std::numeric_limits<double>::infinity();
    }
    return double(std::max<std::int32_t>(0, m_steps[std::size_t(index)] - 1)) * double(m_grid.cell);
}
} // namespace pathfinding
