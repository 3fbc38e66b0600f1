#pragma once
// A coarse square grid over a mesh's bounds, shared by the cell layers of every obstacle set so
// that they line up.
#include "platform/pathfinding/Geometry.h"

namespace pathfinding
{
struct CellGrid
{
    Vec origin;
    std::int64_t cell = 1;
    std::int64_t width = 0;
    std::int64_t height = 0;

    // About kCellsPerSide cells along the longer side, never smaller than kMinCell units.
    static CellGrid Over(const Box& bounds);
    bool Valid() const { return width > 0 && height > 0; }
    std::int64_t Count() const { return width * height; }
    // The cell holding p, or -1 outside the grid.
    std::int64_t IndexOf(Vec p) const;
    friend bool operator==(const CellGrid&, const CellGrid&) = default;
};
} // namespace pathfinding
