#pragma once
// What one search learnt about straight lines between two points, in an open-addressing table:
// searches ask about the same lines over and over, and a node-based map costs more than the
// answer it saves.
#include "platform/pathfinding/Geometry.h"

#include <cstdint>
#include <vector>

namespace pathfinding
{
class LineMemo
{
public:
    static constexpr std::int32_t kUnknown = INT32_MIN;

    // The value kept for the line a-b (either way round); kUnknown for a line not seen before,
    // which the caller then sets.
    std::int32_t& At(Vec a, Vec b);
    // Makes room for about `lines` lines at once, sparing the table its step-by-step growth.
    void Reserve(std::size_t lines);

private:
    struct Slot
    {
        std::uint64_t a = 0;
        std::uint64_t b = 0;
        std::int32_t value = kUnknown;
    };
    void Grow(std::size_t slots);

    std::vector<Slot> m_slots;
    std::size_t m_used = 0;
};
} // namespace pathfinding
