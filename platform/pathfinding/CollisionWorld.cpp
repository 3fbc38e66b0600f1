/*
 * Answers whether a point or straight segment is free for one moving shape by testing it against
 * polygons already expanded by that shape, so the mover itself counts as a point. The obstacles
 * come from the mesh boundary, whose polygons have offset zero and no agent, and from the
 * context's agents, whose cached expansions are shifted by each agent's position. Boxes are
 * compared before the exact geometry tests. Group layouts and the graph are looked up on first use
 * and then kept, so one object serves one query and does not notice later changes to the list of
 * groups.
 */
#include "platform/pathfinding/CollisionWorld.h"

#include "platform/pathfinding/AgentImpl.h"
#include "platform/pathfinding/ContextImpl.h"
#include "platform/pathfinding/CornerGraph.h"
#include "platform/pathfinding/GroupLayout.h"
#include "platform/pathfinding/LibraryImpl.h"
#include "platform/pathfinding/MeshImpl.h"
#include "platform/pathfinding/ObstacleGroupImpl.h"
#include "platform/pathfinding/ShapeImpl.h"

#include <algorithm>

namespace pathfinding
{
// Mesh and moving shape are held by reference, context and self by pointer, so they must outlive
// this object. A null context leaves the mesh boundary as the only obstacle.
CollisionWorld::CollisionWorld(const MeshImpl& mesh, const ContextImpl* context, const ShapeImpl& moving,
                               const AgentImpl* self)
    : m_mesh(mesh), m_context(context), m_moving(moving), m_self(self)
{
}

void CollisionWorld::Gather(const Box& region, std::vector<Obstacle>& out) const
{
    for (const Polygon& polygon : m_mesh.BoundaryFor(m_moving))
    {
        if (polygon.box.Overlaps(region))
        {
            out.push_back({&polygon, {0, 0}, polygon.box, nullptr});
        }
    }
    // A new stamp opens a new round of visits, so agents met by an earlier gather are considered
    // again.
    GatherAgents(region, m_mesh.Library()->NextStamp(), out);
}

void CollisionWorld::GatherAlong(Vec a, Vec b, std::vector<Obstacle>& out) const
{
    const Box whole = Box::Around(a, b);
    constexpr std::int64_t kStep = 128;
    // A segment whose box measures at most 512 units on both sides is gathered by its box. From
    // (0, 0) to (500, 300) goes this way; from (0, 0) to (600, 0) walks the cells along the line
    // instead.
    if (whole.maxX - whole.minX <= 4 * kStep && whole.maxY - whole.minY <= 4 * kStep)
    {
        Gather(whole, out);
        return;
    }
    for (const Polygon& polygon : m_mesh.BoundaryFor(m_moving))
    {
        if (polygon.box.Overlaps(whole))
        {
            out.push_back({&polygon, {0, 0}, polygon.box, nullptr});
        }
    }
    // One stamp keeps each agent to one visit over all the sets.
    if (!m_context)
    {
        return;
    }
    const std::uint64_t stamp = m_mesh.Library()->NextStamp();
    MinkowskiCache& cache = m_mesh.Library()->Expansions();
    const auto visit = [&](AgentImpl* agent)
    {
        if (agent == m_self || !agent->Shape())
        {
            return;
        }
        const Polygon& polygon = cache.Get(*agent->Shape(), m_moving);
        const Vec offset = agent->Position();
        const Box box = polygon.box.Moved(offset);
        if (box.Overlaps(whole))
        {
            out.push_back({&polygon, offset, box, agent});
        }
    };
    m_context->Direct().ForEachAlong(a, b, m_moving.Bounds(), stamp, visit);
    for (const ObstacleGroupImpl* group : m_context->Groups())
    {
        group->Agents().ForEachAlong(a, b, m_moving.Bounds(), stamp, visit);
    }
}

void CollisionWorld::GatherAgents(const Box& region, std::uint64_t stamp, std::vector<Obstacle>& out) const
{
    if (!m_context)
    {
        return;
    }
    // An agent's expansion overlaps the region only when its own box overlaps the region grown by
    // the moving shape.
    const Box& m = m_moving.Bounds();
    // With a moving shape spanning -5 to 8 in x and a region from 100 to 120, the search spans 95
    // to 128: the shape standing at 120 reaches 128, so an agent starting there can still matter.
    const Box search{region.minX + m.minX, region.minY + m.minY, region.maxX + m.maxX, region.maxY + m.maxY};
    MinkowskiCache& cache = m_mesh.Library()->Expansions();
    const auto visit = [&](AgentImpl* agent)
    {
        if (agent == m_self || !agent->Shape())
        {
            return;
        }
        const Polygon& polygon = cache.Get(*agent->Shape(), m_moving);
        const Vec offset = agent->Position();
        const Box box = polygon.box.Moved(offset);
        if (box.Overlaps(region))
        {
            out.push_back({&polygon, offset, box, agent});
        }
        else
        {
            // Not near this sample; a later sample of the same walk may still need it.
            agent->visitStamp = 0;
        }
    };
    m_context->Direct().ForEachNear(search, stamp, visit);
    for (const ObstacleGroupImpl* group : m_context->Groups())
    {
        group->Agents().ForEachNear(search, stamp, visit);
    }
}

CellGrid CollisionWorld::Grid() const
{
    return CellGrid::Over(m_mesh.Data().Bounds());
}

const std::vector<std::pair<const ObstacleGroupImpl*, GroupLayout*>>& CollisionWorld::Layouts() const
{
    if (!m_layoutsReady)
    {
        // A flag of its own marks the lookup as done, because an empty list is a valid result and
        // must not trigger another lookup.
        m_layoutsReady = true;
        const CellGrid grid = Grid();
        // The conditional yields a copy of the pointer list, which lives until the loop ends;
        // without a context the list is empty.
        for (const ObstacleGroupImpl* group : m_context ? m_context->Groups() : std::vector<ObstacleGroupImpl*>{})
        {
            const bool holdsSelf = m_self && group->Agents().Includes(m_self);
            // The entry is stored even with a null layout, so that FactsOf and MemberFacts still
            // recognise the group and answer null for it.
            m_layouts.emplace_back(group, holdsSelf || !grid.Valid() ? nullptr : &group->LayoutFor(m_moving, grid));
        }
    }
    return m_layouts;
}

const GroupFacts* CollisionWorld::FactsOf(const AgentImpl* agent) const
{
    if (!agent || !agent->Shape())
    {
        return nullptr;
    }
    // The first group holding the agent decides, even if its layout is null; a later group holding
    // the same agent is not asked.
    for (const auto& [group, layout] : Layouts())
    {
        const int slot = group->Agents().SlotOf(agent);
        if (slot >= 0)
        {
            return layout ? &layout->FactsOf(slot, group->Agents(), m_moving, m_mesh.Library()->Expansions(),
                                             m_mesh.Data(), m_mesh.Library()->NextStamp())
                          : nullptr;
        }
    }
    return nullptr;
}

const GroupFacts* CollisionWorld::MemberFacts(const GroupFacts& facts, int slot) const
{
    for (const auto& [group, layout] : Layouts())
    {
        // The group is recognised by the address of its agent set, so facts.members must point at
        // the set of a group still attached to this context.
        if (&group->Agents() == facts.members)
        {
            return layout && slot >= 0
                       ? &layout->FactsOf(slot, group->Agents(), m_moving, m_mesh.Library()->Expansions(),
                                          m_mesh.Data(), m_mesh.Library()->NextStamp())
                       : nullptr;
        }
    }
    return nullptr;
}

int CollisionWorld::FaceOf(Vec p) const
{
    // A point outside the coordinate range counts as off the mesh, and the mesh data is never
    // asked about it.
    return InCoordinateRange(p) ? m_mesh.Data().FaceOf(p) : -1;
}

bool CollisionWorld::PointFree(Vec p) const
{
    return OnMesh(p) && NothingCovers(p);
}

bool CollisionWorld::NothingCovers(Vec p) const
{
    // The obstacles Gather would list for the point, each tested as it is met: a point test
    // (every stand-still test of every actor) gathers no list and stops at the first cover.
    const Box at{p.x, p.y, p.x, p.y};
    for (const Polygon& polygon : m_mesh.BoundaryFor(m_moving))
    {
        // A point exactly on an expanded edge is not strictly inside, so it stays free.
        if (polygon.box.Overlaps(at) && StrictlyInside(polygon, {0, 0}, p))
        {
            return false;
        }
    }
    if (!m_context)
    {
        return true;
    }
    const Box& m = m_moving.Bounds();
    const Box search{p.x + m.minX, p.y + m.minY, p.x + m.maxX, p.y + m.maxY};
    MinkowskiCache& cache = m_mesh.Library()->Expansions();
    const std::uint64_t stamp = m_mesh.Library()->NextStamp();
    bool covered = false;
    const auto visit = [&](AgentImpl* agent)
    {
        // The visitor has no way to end the walk, so after the first cover the remaining agents
        // fall through here untested. This also lets the plain assignment below stand: it is
        // reached only while covered is false.
        if (covered || agent == m_self || !agent->Shape())
        {
            return;
        }
        const Polygon& polygon = cache.Get(*agent->Shape(), m_moving);
        const Vec offset = agent->Position();
        covered = polygon.box.Moved(offset).Overlaps(at) && StrictlyInside(polygon, offset, p);
    };
    m_context->Direct().ForEachNear(search, stamp, visit);
    for (const ObstacleGroupImpl* group : m_context->Groups())
    {
        if (covered)
        {
            break;
        }
        group->Agents().ForEachNear(search, stamp, visit);
    }
    return !covered;
}

bool CollisionWorld::SegmentFree(Vec a, Vec b) const
{
    // Only the two ends are looked up on the mesh. Whatever lies between them is judged by the
    // obstacles alone, the boundary polygons included.
    if (!OnMesh(a) || !OnMesh(b))
    {
        return false;
    }
    std::vector<Obstacle> near;
    GatherAlong(a, b, near);
    for (const Obstacle& o : near)
    {
        if (SegmentEnters(*o.polygon, o.offset, a, b))
        {
            return false;
        }
    }
    return true;
}

// Unlike SegmentFree, this does not ask whether the ends lie on the mesh. When nothing is entered,
// hit keeps whatever the caller had in it.
bool CollisionWorld::FirstHit(Vec a, Vec b, Hit& hit) const
{
    std::vector<Obstacle> near;
    GatherAlong(a, b, near);
    bool found = false;
    for (const Obstacle& o : near)
    {
        Fraction at;
        int edge = 0;
        // An entry replaces the kept one only if it comes earlier along the segment: with entries
        // at 3/4, 1/4 and 1/2 in that order, the second replaces the first and the third is
        // dropped.
        if (SegmentEnters(*o.polygon, o.offset, a, b, at, edge) && (!found || Less(at, hit.at)))
        {
            hit = {o, at, edge};
            found = true;
        }
    }
    return found;
}

// Hits are appended in the order gathered, not by distance along the segment, and out is not
// cleared first.
void CollisionWorld::AllHits(Vec a, Vec b, std::vector<Obstacle>& out) const
{
    std::vector<Obstacle> near;
    GatherAlong(a, b, near);
    for (const Obstacle& o : near)
    {
        if (SegmentEnters(*o.polygon, o.offset, a, b))
        {
            out.push_back(o);
        }
    }
}

void CollisionWorld::AllHitsBeyondGraph(Vec a, Vec b, std::vector<Obstacle>& out) const
{
    // This call also settles m_graphGroup, which the loop over the groups compares against, so it
    // has to come first. With a graph the mesh boundary is left out, since the graph holds it.
    if (!Graph())
    {
        AllHits(a, b, out);
        return;
    }
    if (!m_context)
    {
        return;
    }
    const Box whole = Box::Around(a, b);
    const std::uint64_t stamp = m_mesh.Library()->NextStamp();
    MinkowskiCache& cache = m_mesh.Library()->Expansions();
    const auto visit = [&](AgentImpl* agent)
    {
        if (agent == m_self || !agent->Shape())
        {
            return;
        }
        const Polygon& polygon = cache.Get(*agent->Shape(), m_moving);
        const Vec offset = agent->Position();
        const Box box = polygon.box.Moved(offset);
        if (box.Overlaps(whole) && SegmentEnters(polygon, offset, a, b))
        {
            out.push_back({&polygon, offset, box, agent});
        }
    };
    m_context->Direct().ForEachAlong(a, b, m_moving.Bounds(), stamp, visit);
    for (const ObstacleGroupImpl* group : m_context->Groups())
    {
        if (group != m_graphGroup)
        {
            group->Agents().ForEachAlong(a, b, m_moving.Bounds(), stamp, visit);
        }
    }
}

CornerGraph* CollisionWorld::Graph() const
{
    if (!m_graphReady)
    {
        m_graphReady = true;
        int most = 0;
        for (const ObstacleGroupImpl* group : m_context ? m_context->Groups() : std::vector<ObstacleGroupImpl*>{})
        {
            // Only a strictly larger group takes over, so ties go to the one attached first and an
            // empty group is never chosen. With counts 3, 7 and 7 the second group wins, unless it
            // holds the moving agent.
            if (group->Agents().Count() > most && !(m_self && group->Agents().Includes(m_self)))
            {
                most = group->Agents().Count();
                m_graphGroup = group;
            }
        }
        m_graph = m_graphGroup ? &m_graphGroup->GraphFor(m_moving) : nullptr;
    }
    return m_graph;
}

bool CollisionWorld::InGraph(const Obstacle& obstacle) const
{
    if (!Graph())
    {
        return false;
    }
    // An obstacle without an agent is mesh boundary, which is part of the graph. m_graph can be
    // read directly because Graph() has just settled it.
    return obstacle.agent ? m_graph->Holds(obstacle.agent) : true;
}

void CollisionWorld::EdgeLine(const Obstacle& obstacle, int edge, std::int32_t line[4])
{
    const auto& points = obstacle.polygon->points;
    const std::size_t n = points.size();
    const Vec a = points[std::size_t(edge) % n] + obstacle.offset;
    // The index wraps so that the last edge closes the polygon: with four points, edge 3 runs from
    // point 3 back to point 0. The edge must not be negative and the polygon must have points.
    const Vec b = points[(std::size_t(edge) + 1) % n] + obstacle.offset;
    // Expanded corners are 64-bit and can lie outside the coordinate range, so they are limited
    // before narrowing to 32 bits.
    const auto clamp = [](std::int64_t v)
    { return std::int32_t(std::clamp<std::int64_t>(v, -kCoordinateLimit * 2, kCoordinateLimit * 2)); };
    line[0] = clamp(a.x);
    line[1] = clamp(a.y);
    line[2] = clamp(b.x);
    line[3] = clamp(b.y);
}
} // namespace pathfinding
