/*
 * Works out, for one agent of a set at a time, how its expanded outline sits among the other
 * members: which of them it touches, which corners they cover and which corners lie on the mesh.
 * Results are computed on first request and kept per slot.
 */
#include "platform/pathfinding/GroupLayout.h"

#include "platform/pathfinding/AgentSet.h"
#include "platform/pathfinding/MeshData.h"
#include "platform/pathfinding/MinkowskiCache.h"
#include "platform/pathfinding/ObstacleRelations.h"
#include "platform/pathfinding/ShapeImpl.h"

namespace pathfinding
{
namespace
{
Obstacle ObstacleOf(const AgentImpl& agent, const ShapeImpl& moving, MinkowskiCache& expansions)
{
    const Polygon& polygon = expansions.Get(*agent.Shape(), moving);
    const Vec offset = agent.Position();
    // Keeps a pointer to the cached polygon, which must stay valid as long as the facts are used.
    return {&polygon, offset, polygon.box.Moved(offset), &agent};
}
} // namespace

GroupLayout::GroupLayout(const CellGrid& grid, const AgentSet& agents)
    : m_grid(grid), m_facts(std::size_t(agents.Count()))
{
}

const GroupFacts& GroupLayout::FactsOf(int slot, const AgentSet& agents, const ShapeImpl& moving,
                                       MinkowskiCache& expansions, const MeshData& mesh, std::uint64_t stamp)
{
    std::unique_ptr<GroupFacts>& known = m_facts[std::size_t(slot)];
    // Returned whatever the other arguments are, so one layout fits one moving shape and one
    // arrangement of agents.
    if (known)
    {
        return *known;
    }
    known = std::make_unique<GroupFacts>();
    GroupFacts& facts = *known;
    const AgentImpl& agent = *agents.At(slot);
    facts.obstacle = ObstacleOf(agent, moving, expansions);
    facts.members = &agents;
    const Obstacle& o = facts.obstacle;
    const auto& pts = o.polygon->points;
    facts.coveredBy.assign(pts.size(), nullptr);
    facts.onMesh.assign(pts.size(), 0);
    for (std::size_t j = 0; j < pts.size(); ++j)
    {
        const Vec p = pts[j] + o.offset;
        // Expansion can push a corner out of range, so the range is tested before the mesh is
        // asked.
        facts.onMesh[j] = InCoordinateRange(p) && mesh.FaceOf(p) >= 0;
    }
    // Members whose expansion may reach this one's box: their own boxes overlap it grown by the
    // moving shape.
    const Box& m = moving.Bounds();
    // With an expanded box from 10 to 20 and a moving shape from -2 to 2, the search covers 8 to
    // 22: a member starting at 22 expands down to 20 and just touches.
    const Box search{o.box.minX + m.minX, o.box.minY + m.minY, o.box.maxX + m.maxX, o.box.maxY + m.maxY};
    agents.ForEachNear(
        search, stamp,
        [&](AgentImpl* other)
        {
            if (other == &agent || !other->Shape())
            {
                return;
            }
            const Obstacle n = ObstacleOf(*other, moving, expansions);
            // The cheap box test spares most of the exact ones.
            if (!n.box.Overlaps(o.box) || !ObstaclesTouch(o, n))
            {
                return;
            }
            facts.touching.push_back(agents.SlotOf(other));
            for (std::size_t j = 0; j < pts.size(); ++j)
            {
                const std::size_t k = pts.size();
                // The first covering member found is kept. Adding k - 1 wraps to the previous
                // corner without going below zero: j = 0 of 4 gives 3.
                if (!facts.coveredBy[j] &&
                    CornerCovered(n, pts[j] + o.offset, pts[(j + k - 1) % k] + o.offset, pts[(j + 1) % k] + o.offset))
                {
                    facts.coveredBy[j] = other;
                }
            }
        });
    return facts;
}
} // namespace pathfinding
