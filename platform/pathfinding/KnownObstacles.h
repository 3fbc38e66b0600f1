#pragma once
// The obstacles a search knows of, with a grid over their boxes so segment and point tests look
// only at the obstacles near them.
#include "platform/pathfinding/CollisionWorld.h"
#include "platform/pathfinding/PointerSet.h"

#include <cstdint>
#include <vector>

namespace pathfinding
{
class KnownObstacles
{
public:
    // Cells cover `area` (obstacles reaching beyond it are filed in its border cells).
    explicit KnownObstacles(const Box& area);

    // False when the obstacle was known already.
    bool Add(const Obstacle& obstacle);
    bool Knows(const Obstacle& obstacle) const { return m_keys.Contains(obstacle.Key()); }
    bool Knows(const AgentImpl* agent) const { return m_keys.Contains(agent); }
    std::size_t Size() const { return m_list.size(); }
    const Obstacle& operator[](std::size_t i) const { return m_list[i]; }
    const std::vector<Obstacle>& All() const { return m_list; }

    // Whether the segment a-b stays out of the inside of every known obstacle from index
    // `first` on.
    bool SegmentClear(Vec a, Vec b, std::size_t first = 0) const { return FirstEntered(a, b, first) < 0; }
    // An obstacle (from index `first` on) the segment a-b enters, found walking from a; -1 when
    // it enters none.
    std::int64_t FirstEntered(Vec a, Vec b, std::size_t first = 0) const;
    // Whether the corner p (of obstacle `except`, between its corners prev and next) lies inside
    // another known obstacle, or on another's edge with its own obstacle on that edge's inner
    // side: then no shortest path bends there. Only obstacles from index `first` on are asked.
    bool Covers(Vec p, std::size_t except, Vec prev, Vec next, std::size_t first = 0) const;

private:
    // The first entry of the cell's list; -1 when it holds none.
    std::int32_t Head(std::int64_t x, std::int64_t y) const;
    // Calls f(head) for the cells along a-b until f returns false; false then.
    template <class F> bool ForCellsAlong(Vec a, Vec b, F&& f) const;

    std::vector<Obstacle> m_list;
    PointerSet m_keys;
    int m_shift = 9;
    std::int64_t m_originX = 0;
    std::int64_t m_originY = 0;
    std::int64_t m_width = 1;
    std::int64_t m_height = 1;
    // Per cell a list threaded through m_entries (no allocation per cell), newest obstacle first.
    struct Entry
    {
        std::uint32_t obstacle;
        std::int32_t next;
    };
    std::vector<std::int32_t> m_heads;
    std::vector<Entry> m_entries;
    std::vector<std::uint32_t> m_large;
    mutable std::vector<std::uint32_t> m_seen;
    mutable std::uint32_t m_stamp = 0;
};
} // namespace pathfinding
