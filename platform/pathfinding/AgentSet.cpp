/*
 * Keeps a group of agents in matching forms: a dense member list, an index from agent to slot, a
 * hash of square cells 256 units wide, and a separate list for agents whose box covers too many
 * cells. Insert, Erase and Moved update these together and log each change under a new version, so
 * that readers can catch up. CellsAlong collects the filled cells near a segment for line queries.
 * Moved must follow a change of an agent's box, because its cells are found again from that box.
 */
#include "platform/pathfinding/AgentSet.h"

#include <algorithm>

namespace pathfinding
{
namespace
{
// The change log keeps between half this many and this many entries.
constexpr std::size_t kMaxChanges = 8192;

void RemoveOne(std::vector<AgentImpl*>& list, const AgentImpl* agent)
{
    auto it = std::find(list.begin(), list.end(), agent);
    if (it != list.end())
    {
        *it = list.back();
        list.pop_back();
    }
}
} // namespace

// out receives pointers into m_cells, so the set must not change while the caller uses them.
void AgentSet::CellsAlong(Vec a, Vec b, const Box& grow, std::vector<const std::vector<AgentImpl*>*>& out) const
{
    // Samples half a cell apart; each covers the segment within a quarter cell of it.
    constexpr std::int64_t kStep = (std::int64_t(1) << kCellShift) / 2;
    // kStep is 128 here, so the reach is 64 plus one; the extra unit makes up for samples being
    // cut to whole units.
    constexpr std::int64_t kReach = kStep / 2 + 1;
    // The + 1 keeps steps above zero when a equals b, and the samples no more than kStep apart:
    // 300 units give 300 / 128 + 1 = 3 steps of 100.
    const std::int64_t steps = std::max(std::abs(b.x - a.x), std::abs(b.y - a.y)) / kStep + 1;
    std::vector<std::int64_t>& keys = m_keys;
    keys.clear();
    // A line across the whole mesh (a move aimed far off it) passes millions of cells: when the
    // walk would look at more cells than are filled, every filled cell is taken instead, in the
    // same key order, and the caller's bounds test drops the far ones.
    const double perSample = double(((grow.maxX - grow.minX + 2 * kReach) >> kCellShift) + 2) *
                             double(((grow.maxY - grow.minY + 2 * kReach) >> kCellShift) + 2);
    if (double(steps + 1) * perSample > double(m_cells.size()))
    {
        for (const auto& [key, agents] : m_cells)
        {
            keys.push_back(key);
        }
        std::sort(keys.begin(), keys.end());
        for (const std::int64_t key : keys)
        {
            out.push_back(&m_cells.find(key)->second);
        }
        return;
    }
    // The samples move one way along each axis, so a cell met again was met by the sample just
    // before: only the cells new to each sample are kept.
    std::int64_t lastX0 = 1;
    // A low bound above the high one is an empty range, so the first sample's cells all count as
    // new.
    std::int64_t lastX1 = 0;
    std::int64_t lastY0 = 1;
    std::int64_t lastY1 = 0;
    for (std::int64_t s = 0; s <= steps; ++s)
    {
        const double t = double(s) / double(steps);
        const auto x = std::int64_t(double(a.x) + t * double(b.x - a.x));
        const auto y = std::int64_t(double(a.y) + t * double(b.y - a.y));
        const std::int64_t x0 = (x + grow.minX - kReach) >> kCellShift;
        const std::int64_t x1 = (x + grow.maxX + kReach) >> kCellShift;
        const std::int64_t y0 = (y + grow.minY - kReach) >> kCellShift;
        const std::int64_t y1 = (y + grow.maxY + kReach) >> kCellShift;
        for (std::int64_t cy = y0; cy <= y1; ++cy)
        {
            const bool rowMet = cy >= lastY0 && cy <= lastY1;
            for (std::int64_t cx = x0; cx <= x1; ++cx)
            {
                if (!(rowMet && cx >= lastX0 && cx <= lastX1))
                {
                    keys.push_back(Key(cx, cy));
                }
            }
        }
        lastX0 = x0;
        lastX1 = x1;
        lastY0 = y0;
        lastY1 = y1;
    }
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    for (const std::int64_t key : keys)
    {
        const auto it = m_cells.find(key);
        if (it != m_cells.end())
        {
            out.push_back(&it->second);
        }
    }
}

// A box from 0 to 2047 both ways covers 8 * 8 = 64 cells and is filed in them, while one from 0 to
// 2048 covers 9 * 9 = 81 and goes to m_large.
bool AgentSet::IsLarge(const Box& box)
{
    const std::int64_t w = (box.maxX >> kCellShift) - (box.minX >> kCellShift) + 1;
    const std::int64_t h = (box.maxY >> kCellShift) - (box.minY >> kCellShift) + 1;
    return w * h > kMaxCells;
}

void AgentSet::AddToCells(AgentImpl* agent, const Box& box)
{
    if (IsLarge(box))
    {
        m_large.push_back(agent);
        return;
    }
    for (std::int64_t y = box.minY >> kCellShift; y <= box.maxY >> kCellShift; ++y)
    {
        for (std::int64_t x = box.minX >> kCellShift; x <= box.maxX >> kCellShift; ++x)
        {
            m_cells[Key(x, y)].push_back(agent);
        }
    }
}

// box must be the one the agent was filed under, or entries stay behind. Emptied cells are erased
// so that m_cells.size() counts filled cells, which the queries weigh their own work against.
void AgentSet::RemoveFromCells(AgentImpl* agent, const Box& box)
{
    if (IsLarge(box))
    {
        RemoveOne(m_large, agent);
        return;
    }
    for (std::int64_t y = box.minY >> kCellShift; y <= box.maxY >> kCellShift; ++y)
    {
        for (std::int64_t x = box.minX >> kCellShift; x <= box.maxX >> kCellShift; ++x)
        {
            auto it = m_cells.find(Key(x, y));
            if (it != m_cells.end())
            {
                RemoveOne(it->second, agent);
                if (it->second.empty())
                {
                    m_cells.erase(it);
                }
            }
        }
    }
}

void AgentSet::Changed(const AgentImpl* agent)
{
    ++m_version;
    if (m_changes.size() >= kMaxChanges)
    {
        m_changes.erase(m_changes.begin(), m_changes.begin() + std::ptrdiff_t(kMaxChanges / 2));
        // With versions 1 to 8192 logged, the next change drops 1 to 4096 and sets this to 4096; a
        // reader last in step before that cannot catch up from the log.
        m_changesKeptAfter = m_changes.front().version - 1;
    }
    m_changes.push_back({m_version, agent});
}

bool AgentSet::Insert(AgentImpl* agent)
{
    if (!agent || Includes(agent))
    {
        return false;
    }
    Changed(agent);
    m_index.emplace(agent, m_members.size());
    m_members.push_back(agent);
    AddToCells(agent, agent->Bounds());
    agent->Sets().push_back(this);
    return true;
}

bool AgentSet::Erase(AgentImpl* agent)
{
    auto it = m_index.find(agent);
    if (it == m_index.end())
    {
        return false;
    }
    Changed(agent);
    const std::size_t slot = it->second;
    m_index.erase(it);
    // The last member moves into the freed slot, so slots are not stable: erasing B from A, B, C,
    // D leaves A, D, C.
    if (slot + 1 != m_members.size())
    {
        m_members[slot] = m_members.back();
        m_index[m_members[slot]] = slot;
    }
    m_members.pop_back();
    RemoveFromCells(agent, agent->Bounds());
    auto& sets = agent->Sets();
    sets.erase(std::remove(sets.begin(), sets.end(), this), sets.end());
    return true;
}

AgentImpl* AgentSet::At(int index) const
{
    if (index < 0 || index >= int(m_members.size()))
    {
        return nullptr;
    }
    return m_members[std::size_t(index)];
}

void AgentSet::Moved(AgentImpl* agent, const Box& oldBox)
{
    Changed(agent);
    const Box& newBox = agent->Bounds();
    const bool sameCells = !IsLarge(oldBox) && !IsLarge(newBox) &&
                           (oldBox.minX >> kCellShift) == (newBox.minX >> kCellShift) &&
                           (oldBox.maxX >> kCellShift) == (newBox.maxX >> kCellShift) &&
                           (oldBox.minY >> kCellShift) == (newBox.minY >> kCellShift) &&
                           (oldBox.maxY >> kCellShift) == (newBox.maxY >> kCellShift);
    // Nothing to refile when the cells are the same or the agent stays in m_large; the change is
    // logged above all the same, because the agent did move.
    if (sameCells || (IsLarge(oldBox) && IsLarge(newBox)))
    {
        return;
    }
    RemoveFromCells(agent, oldBox);
    AddToCells(agent, newBox);
}

void AgentSet::EraseAll()
{
    while (!m_members.empty())
    {
        // Taking the last member avoids the slot swap, and each call removes one, so the loop
        // ends.
        Erase(m_members.back());
    }
}

void AgentSet::Forget()
{
    ++m_version;
    m_changes.clear();
    // Tells readers holding an older version that the emptied log does not mean nothing changed.
    m_changesKeptAfter = m_version;
    m_members.clear();
    m_index.clear();
    m_cells.clear();
    m_large.clear();
}
} // namespace pathfinding
