#pragma once
// The obstacles a search knows of, with a grid over their boxes so segment and point tests look
// only at the obstacles near them.
#include "platform/pathfinding/CollisionWorld.h"

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace pathfinding
{
class KnownObstacles
{
public:
    // False when the obstacle was known already.
    bool Add(const Obstacle& obstacle);
    bool Knows(const Obstacle& obstacle) const { return m_keys.count(obstacle.Key()) != 0; }
    std::size_t Size() const { return m_list.size(); }
    const Obstacle& operator[](std::size_t i) const { return m_list[i]; }
    const std::vector<Obstacle>& All() const { return m_list; }

    // Whether the segment a-b stays out of the inside of every known obstacle from index
    // `first` on.
    bool SegmentClear(Vec a, Vec b, std::size_t first = 0) const;
    // Whether the corner p (of obstacle `except`, between its corners prev and next) lies inside
    // another known obstacle, or on another's edge with its own obstacle on that edge's inner
    // side: then no shortest path bends there. Only obstacles from index `first` on are asked.
    bool Covers(Vec p, std::size_t except, Vec prev, Vec next, std::size_t first = 0) const;

private:
    static constexpr int kShift = 9;
    static std::int64_t Key(std::int64_t x, std::int64_t y) { return (x << 32) ^ (y & 0xffffffff); }
    template <class F> void ForCellsAlong(Vec a, Vec b, F&& f) const;

    std::vector<Obstacle> m_list;
    std::unordered_set<const void*> m_keys;
    std::unordered_map<std::int64_t, std::vector<std::uint32_t>> m_cells;
    std::vector<std::uint32_t> m_large;
    mutable std::vector<std::uint32_t> m_seen;
    mutable std::uint32_t m_stamp = 0;
};
} // namespace pathfinding
