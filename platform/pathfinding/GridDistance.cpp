/*
 * Counts grid steps outward from the goal over unblocked cells and turns them into lower bounds on
 * path length. The constructor settles which blocked cells apply and queues the goal; LowerBound
 * then runs the search just far enough for the cell asked about. Step counts, settled marks and
 * queued cells persist between calls, so later questions continue where earlier ones stopped.
 */
#include "platform/pathfinding/GridDistance.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace pathfinding
{
GridDistance::GridDistance(const CellGrid& grid, std::vector<const BlockedCells*> layers, Vec goal, Vec start)
    : m_grid(grid), m_layers(std::move(layers))
{
    if (!grid.Valid())
    {
        return;
    }
    if (m_layers.size() == 1)
    {
        // Borrowed, not copied: a single layer's cells must stay alive and in place as long as
        // this object is used.
        m_blocked = m_layers.front()->Data();
    }
    else
    {
        m_merged.assign(std::size_t(grid.Count()), 0);
        for (const BlockedCells* layer : m_layers)
        {
            const std::uint8_t* cells = layer->Data();
            for (std::size_t i = 0; i < m_merged.size(); ++i)
            {
                m_merged[i] |= cells[i];
            }
        }
        m_blocked = m_merged.data();
    }
    Start(goal, start);
}

void GridDistance::Start(Vec goal, Vec start)
{
    const CellGrid& grid = m_grid;
    const std::int64_t goalIndex = grid.IndexOf(goal);
    // With no usable goal cell the object stays unusable, and LowerBound gives 0 instead of
    // infinity.
    if (goalIndex < 0 || m_blocked[goalIndex])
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
        // The start merely steers the search, so the goal's cell can stand in for one off the
        // grid.
        m_startX = goalIndex % grid.width;
        m_startY = goalIndex / grid.width;
    }
    m_usable = true;
    // The maximum marks a cell not reached yet, so any first arrival counts as an improvement.
    m_steps.assign(std::size_t(grid.Count()), std::numeric_limits<std::int32_t>::max());
    m_settled.assign(std::size_t(grid.Count()), 0);
    Push(goalIndex, goalIndex % grid.width, goalIndex / grid.width, 0);
}

std::int64_t GridDistance::Estimate(std::int64_t x, std::int64_t y) const
{
    // A diagonal move covers both axes in one step, so offsets 3 and 4 need at least 4. The
    // estimate changes by at most 1 between neighbours, which makes a cell's step count final once
    // it is settled.
    return std::max(std::abs(x - m_startX), std::abs(y - m_startY));
}

void GridDistance::Push(std::int64_t index, std::int64_t x, std::int64_t y, std::int32_t steps)
{
    m_steps[std::size_t(index)] = steps;
    const auto f = std::size_t(steps + Estimate(x, y));
    if (f >= m_buckets.size())
    {
        m_buckets.resize(f + 1);
    }
    // An older entry of the same cell stays queued; SettleUntil discards it when it comes up.
    m_buckets[f].push_back(std::int32_t(index));
    m_lowest = std::min(m_lowest, f);
    ++m_open;
}

void GridDistance::SettleUntil(std::int64_t target)
{
    const std::int64_t width = m_grid.width;
    const std::int64_t height = m_grid.height;
    std::int32_t* steps = m_steps.data();
    std::uint8_t* settled = m_settled.data();
    const std::uint8_t* blocked = m_blocked;
    while (!settled[target] && m_open > 0)
    {
        // Cannot run past the last bucket: m_open counts the queued entries, stale ones included,
        // and none lies below m_lowest.
        while (m_buckets[m_lowest].empty())
        {
            ++m_lowest;
        }
        // The newest entry first: among equal estimates it lies furthest from the goal.
        const std::int64_t index = m_buckets[m_lowest].back();
        m_buckets[m_lowest].pop_back();
        --m_open;
        if (settled[index])
        {
            continue;
        }
        const std::int64_t x = index % width;
        const std::int64_t y = index / width;
        if (std::size_t(steps[index] + Estimate(x, y)) != m_lowest)
        {
            continue; // reached more cheaply since
        }
        // Neighbours are queued before the loop looks at the target again, so a stopped search can
        // resume without losing any.
        settled[index] = 1;
        const std::int32_t next = steps[index] + 1;
        for (std::int64_t dy = -1; dy <= 1; ++dy)
        {
            const std::int64_t ny = y + dy;
            if (ny < 0 || ny >= height)
            {
                continue;
            }
            for (std::int64_t dx = -1; dx <= 1; ++dx)
            {
                const std::int64_t nx = x + dx;
                if ((dx == 0 && dy == 0) || nx < 0 || nx >= width)
                {
                    continue;
                }
                const std::int64_t n = nx + ny * width;
                if (next < steps[n] && !settled[n] && !blocked[n])
                {
                    Push(n, nx, ny, next);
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
    // The search ran dry without reaching this cell: it is blocked or cut off from the goal.
    if (!m_settled[std::size_t(index)])
    {
        return std::numeric_limits<double>::infinity();
    }
    // Five steps with a cell side of 32 give 128; zero or one step gives 0, as the two points may
    // be arbitrarily close.
    return double(std::max<std::int32_t>(0, m_steps[std::size_t(index)] - 1)) * double(m_grid.cell);
}
} // namespace pathfinding
