#pragma once
// A set of agents (a context's direct agents, an obstacle group) with a spatial hash of the
// boxes they cover, so queries visit only the agents near them.
#include "platform/pathfinding/AgentImpl.h"
#include "platform/pathfinding/Geometry.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace pathfinding
{
class AgentSet
{
public:
    AgentSet() = default;
    AgentSet(const AgentSet&) = delete;
    AgentSet& operator=(const AgentSet&) = delete;

    // Both keep the agent's own list of sets in step.
    bool Insert(AgentImpl* agent);
    bool Erase(AgentImpl* agent);
    bool Includes(const AgentImpl* agent) const { return m_index.count(agent) != 0; }
    // The member's index in Members(), or -1.
    int SlotOf(const AgentImpl* agent) const
    {
        auto it = m_index.find(agent);
        return it == m_index.end() ? -1 : int(it->second);
    }
    int Count() const { return int(m_members.size()); }
    AgentImpl* At(int index) const;
    const std::vector<AgentImpl*>& Members() const { return m_members; }
    // Changes whenever a member comes, goes or moves.
    std::uint64_t Version() const { return m_version; }
    // The members that came, went or moved, each with the version its change made; only the
    // latest changes are kept. The pointers are keys only: an agent that went may be gone.
    struct Change
    {
        std::uint64_t version;
        const AgentImpl* agent;
    };
    const std::vector<Change>& Changes() const { return m_changes; }
    // Every change after this version is in Changes().
    std::uint64_t ChangesKeptAfter() const { return m_changesKeptAfter; }
    // Called by the agent when it moved from oldBox.
    void Moved(AgentImpl* agent, const Box& oldBox);
    // Erases every member (keeping the agents' lists in step).
    void EraseAll();
    // Forgets every member without touching the agents (they die with the set).
    void Forget();

    // Calls f(agent) once for each member whose box may overlap `box`; agents already carrying
    // `stamp` are skipped, so one stamp visits an agent once over several sets.
    template <class F> void ForEachNear(const Box& box, std::uint64_t stamp, F&& f) const
    {
        const auto visit = [&](AgentImpl* agent)
        {
            if (agent->visitStamp != stamp && agent->Bounds().Overlaps(box))
            {
                agent->visitStamp = stamp;
                f(agent);
            }
        };
        for (AgentImpl* agent : m_large)
        {
            visit(agent);
        }
        const std::int64_t x0 = box.minX >> kCellShift;
        const std::int64_t x1 = box.maxX >> kCellShift;
        const std::int64_t y0 = box.minY >> kCellShift;
        const std::int64_t y1 = box.maxY >> kCellShift;
        if ((x1 - x0 + 1) * (y1 - y0 + 1) > std::int64_t(m_cells.size()))
        {
            for (AgentImpl* agent : m_members)
            {
                visit(agent);
            }
            return;
        }
        for (std::int64_t y = y0; y <= y1; ++y)
        {
            for (std::int64_t x = x0; x <= x1; ++x)
            {
                auto it = m_cells.find(Key(x, y));
                if (it != m_cells.end())
                {
                    for (AgentImpl* agent : it->second)
                    {
                        visit(agent);
                    }
                }
            }
        }
    }

    // Calls f(agent) once for each member whose box may overlap the segment a-b swept by `grow`
    // (a box around the origin), visiting only the cells along the segment.
    template <class F> void ForEachAlong(Vec a, Vec b, const Box& grow, std::uint64_t stamp, F&& f) const
    {
        const Box whole{std::min(a.x, b.x) + grow.minX, std::min(a.y, b.y) + grow.minY, std::max(a.x, b.x) + grow.maxX,
                        std::max(a.y, b.y) + grow.maxY};
        const auto visit = [&](AgentImpl* agent)
        {
            if (agent->visitStamp != stamp && agent->Bounds().Overlaps(whole))
            {
                agent->visitStamp = stamp;
                f(agent);
            }
        };
        for (AgentImpl* agent : m_large)
        {
            visit(agent);
        }
        std::vector<const std::vector<AgentImpl*>*> cells;
        CellsAlong(a, b, grow, cells);
        for (const std::vector<AgentImpl*>* cell : cells)
        {
            for (AgentImpl* agent : *cell)
            {
                visit(agent);
            }
        }
    }

private:
    // The filled cells that the segment a-b swept by `grow` passes, each once.
    void CellsAlong(Vec a, Vec b, const Box& grow, std::vector<const std::vector<AgentImpl*>*>& out) const;

    static constexpr int kCellShift = 8;
    static constexpr std::int64_t kMaxCells = 64;
    static std::int64_t Key(std::int64_t x, std::int64_t y) { return (x << 32) ^ (y & 0xffffffff); }
    static bool IsLarge(const Box& box);
    void AddToCells(AgentImpl* agent, const Box& box);
    void RemoveFromCells(AgentImpl* agent, const Box& box);
    void Changed(const AgentImpl* agent);

    std::vector<AgentImpl*> m_members;
    std::unordered_map<const AgentImpl*, std::size_t> m_index;
    std::unordered_map<std::int64_t, std::vector<AgentImpl*>> m_cells;
    // Room for the cells a line query gathers, kept between queries.
    mutable std::vector<std::int64_t> m_keys;
    std::vector<AgentImpl*> m_large;
    std::uint64_t m_version = 0;
    std::vector<Change> m_changes;
    std::uint64_t m_changesKeptAfter = 0;
};
} // namespace pathfinding
