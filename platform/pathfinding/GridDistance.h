#pragma once
// Lower bounds of free path lengths to one goal, from grid distances over the blocked cells of
// obstacle sets: a free path of length L steps through unblocked cells, from one cell to one of
// its eight neighbours at least every cell side of length, so L > (steps - 1) * side. The grid
// is searched backwards from the goal toward the start and resumed whenever a cell is asked for
// that is not settled yet.
#include "platform/pathfinding/BlockedCells.h"

#include <vector>

namespace pathfinding
{
class GridDistance
{
public:
    // Every layer uses `grid`.
    GridDistance(const CellGrid& grid, std::vector<const BlockedCells*> layers, Vec goal, Vec start);

    // False when the goal's cell is blocked or off the grid; then nothing is bounded.
    bool Usable() const { return m_usable; }
    // A lower bound of any free path from p to the goal (0 where nothing is known); infinity
    // when no free path can reach it.
    double LowerBound(Vec p);

private:
    void Start(Vec goal, Vec start);
    std::int64_t Estimate(std::int64_t x, std::int64_t y) const;
    void Push(std::int64_t index, std::int64_t x, std::int64_t y, std::int32_t steps);
    // Settles cells until `index` is settled or nothing is left.
    void SettleUntil(std::int64_t index);

    CellGrid m_grid;
    std::vector<const BlockedCells*> m_layers;
    // The cells blocked in any layer: the single layer's own, or merged here.
    const std::uint8_t* m_blocked = nullptr;
    std::vector<std::uint8_t> m_merged;
    std::int64_t m_startX = 0;
    std::int64_t m_startY = 0;
    bool m_usable = false;
    std::vector<std::int32_t> m_steps;
    std::vector<std::uint8_t> m_settled;
    // Open cells by estimated total steps.
    std::vector<std::vector<std::int32_t>> m_buckets;
    std::size_t m_lowest = 0;
    std::size_t m_open = 0;
};
} // namespace pathfinding
