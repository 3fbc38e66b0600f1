#pragma once
// The index map of a grid of width x height points: converts between column/row pairs, linear
// row-major indices (column + row x width) and normalised positions (0 at the first point,
// 1 at the last). The cell of point (c, r) has it as its lower corner, so in cell mode the last
// row and column own no cell. The terrain's maps never wrap.
#include <cstdint>
#include <vector>

class IAPGrid2D
{
public:
    IAPGrid2D() = default;
    // A square n x n map, not wrapping.
    explicit IAPGrid2D(std::int32_t n);
    IAPGrid2D(const IAPGrid2D&) = default;
    IAPGrid2D& operator=(const IAPGrid2D&) = default;
    virtual ~IAPGrid2D() = default;

    // Sets width x height (negative sizes count as 0; a count beyond 2^31 - 1 makes the map
    // empty) and clears wrap.
    void Set(std::int32_t columns, std::int32_t rows);

    // x + y x width inside the grid (cells: inside the cells, one row and column fewer); else -1.
    std::int32_t IndexOf(std::int32_t x, std::int32_t y, bool cells) const;
    // Grid coordinates of a normalised position: floorMode takes floor, else the nearest point
    // (halves upward). Not clamped to the grid; a coordinate that is not a number, or that lies
    // beyond +-2^30, comes out as +-2^30, so callers' bounds tests reject it.
    void ToGridCoords(std::int32_t& column, std::int32_t& row, float x, float y, bool floorMode) const;
    // The index of the cell (cells) or of the nearest grid point that holds the normalised
    // position, or -1 outside the map (also for a position that is not a number). -1 is no array
    // index: callers test for it before they address anything with the result.
    std::int32_t GetIndexAt(float x, float y, bool cells) const;
    // One of the eight neighbours of (x, y); -1 outside (unless wrap). Directions: 0 (x+1, y),
    // 1 (x, y+1), 2 (x-1, y), 3 (x, y-1), 4 (x+1, y+1), 5 (x-1, y+1), 6 (x-1, y-1), 7 (x+1, y-1).
    std::int32_t NeighbourIndex(std::int32_t direction, std::int32_t x, std::int32_t y) const;
    // Replaces out by the valid neighbours of the point in direction order; returns their number.
    std::int32_t GetNeighbours(std::vector<std::int32_t>& out, std::int32_t index) const;

    std::int32_t m_Width = 0;
    std::int32_t m_Height = 0;
    float m_ScaleX = 0.0f;    // width - 1: normalised position to grid coordinate
    float m_ScaleY = 0.0f;    // height - 1
    float m_InvScaleX = 0.0f; // 1 / (width - 1): grid coordinate to normalised position
    float m_InvScaleY = 0.0f; // 1 / (height - 1)
    float m_HalfStepX = 0.0f; // 1 / (2 x width)
    float m_HalfStepY = 0.0f; // 1 / (2 x height)
    std::int32_t m_Count = 0; // width x height
    bool m_Wrap = false;
};

// floor(value) as an integer, clamped to +-2^30; not a number gives -2^30.
std::int32_t FloorToGridInt(float value);
