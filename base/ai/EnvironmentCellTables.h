#pragma once
// The per-grid-point tables of the environment cells: an obstacle agent and a heading for the
// frontier, rockside, waterside and wayside types (1 to 4), the flow heading and the depth of
// water (type 5), and one bit each for mud (6) and lawn (7). Index = column + row x N.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class iAgent;

struct EnvironmentCellTables
{
    static constexpr std::int32_t kObstacleTypes = 4;
    static constexpr std::int32_t kHeadingTypes = 5;

    std::array<std::vector<iAgent*>, kObstacleTypes> agents;
    std::array<std::vector<float>, kHeadingTypes> headings;
    std::vector<float> depths;
    std::vector<bool> mud;
    std::vector<bool> lawn;

    // Every entry empty (no agent, heading and depth 0, bits clear) for `count` grid points.
    void Reset(std::size_t count);
    // Drops every entry and its storage; agents must be released before.
    void Clear();
    std::size_t MemoryBytes() const;
};
