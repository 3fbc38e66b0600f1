#pragma once
// The cells of a coarse grid that lie wholly inside one expanded obstacle of a set of agents,
// for one moving shape. No free point lies in such a cell, so any free path steps through
// unblocked cells only, and grid distances bound path lengths from below.
#include "platform/pathfinding/CellGrid.h"

#include <cstdint>
#include <vector>

namespace pathfinding
{
class AgentImpl;
class MinkowskiCache;
class ShapeImpl;

class BlockedCells
{
public:
    BlockedCells() = default;
    BlockedCells(const CellGrid& grid, const std::vector<AgentImpl*>& agents, const ShapeImpl& moving,
                 MinkowskiCache& expansions);

    const CellGrid& Grid() const { return m_grid; }
    bool Blocked(std::int64_t index) const { return m_blocked[std::size_t(index)] != 0; }
    // One byte per cell of the grid, nonzero where blocked.
    const std::uint8_t* Data() const { return m_blocked.data(); }

private:
    CellGrid m_grid;
    std::vector<std::uint8_t> m_blocked;
};
} // namespace pathfinding
