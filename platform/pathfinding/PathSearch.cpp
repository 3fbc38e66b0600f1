#include "platform/pathfinding/PathSearch.h"

#include "platform/pathfinding/ClosestPoint.h"
#include "platform/pathfinding/GroupLayout.h"
#include "platform/pathfinding/KnownObstacles.h"
#include "platform/pathfinding/LineMemo.h"
#include "platform/pathfinding/MeshImpl.h"
#include "platform/pathfinding/ObstacleRelations.h"
#include "platform/pathfinding/PathCallbacks.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>

namespace pathfinding
{
namespace
{
constexpr int kMaxRounds = 200;
constexpr std::size_t kMaxFlood = 4000;
constexpr std::size_t kObstaclesPerUnit = 4;
constexpr std::int64_t kFloodReach = 4000;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

struct Node
{
    Vec p;
    int obstacle = -1; // index into the known obstacles; -1 for the start and the goal
    Vec prev;
    Vec next;
};

// A line through the node that would cut into its own obstacle cannot be part of a shortest path.
bool TangentAt(const Node& node, Vec other)
{
    if (node.obstacle < 0)
    {
        return true;
    }
    const Vec d = other - node.p;
    const std::int64_t s1 = Cross(d, node.prev - node.p);
    const std::int64_t s2 = Cross(d, node.next - node.p);
    return !((s1 > 0 && s2 < 0) || (s1 < 0 && s2 > 0));
}

bool Opposite(std::int64_t a, std::int64_t b)
{
    return (a > 0 && b < 0) || (a < 0 && b > 0);
}

class Search
{
public:
    Search(const CollisionWorld& world, const SearchRequest& request)
        : m_world(world), m_request(request), m_known(world.Mesh().Data().Bounds())
    {
        if (request.callback)
        {
            m_frequency = std::max(1, request.callback->GetFrequency());
        }
    }

    std::vector<Vec> Run()
    {
        const Vec start = m_request.start;
        if (!m_world.OnMesh(start))
        {
            return {};
        }
        if (!m_world.PointFree(start))
        {
            return {start};
        }
        m_goal = m_request.goal;
        m_goalUsable = false;
        if (!m_request.away)
        {
            PrepareGoal();
        }
        for (int round = 0; round < kMaxRounds; ++round)
        {
            // The first round only tries the straight line (and whatever the goal lies in).
            const std::size_t before = m_nodes.size();
            BuildNodes();
            if (round == 0 || m_request.away)
            {
                Restart();
            }
            else
            {
                Repair(before);
            }
            const bool found = AStar();
            if (m_stopped)
            {
                return Finish(Truncate(Points(Chain(m_bestIndex))), false);
            }
            std::vector<Vec> points = found ? Points(Chain(m_goalIndex)) : Partial();
            if (AddObstaclesOn(points))
            {
                if (m_stopped)
                {
                    return Finish(Truncate(points), false);
                }
                continue;
            }
            return points;
        }
        return Finish(Truncate(Points(Chain(m_bestIndex))), false);
    }

private:
    bool InArea(Vec p) const { return !m_request.area || m_request.area->Contains(p); }
    bool Outside(Vec p) const
    {
        const Vec d = p - m_request.goal;
        return std::max(std::abs(d.x), std::abs(d.y)) >= m_request.distance;
    }
    double Heuristic(Vec p) const
    {
        if (m_request.away)
        {
            const Vec d = p - m_request.goal;
            return double(std::max<std::int64_t>(0, m_request.distance - std::max(std::abs(d.x), std::abs(d.y))));
        }
        return Length(m_goal - p);
    }

    // The A* estimate of the node: the straight line (times the weight). Every path through the
    // known obstacles is at least that long, however few of them are known; estimates from
    // obstacles not known yet could exceed the shortest way among the known ones and hide it.
    double Estimate(std::size_t node)
    {
        if (m_h[node] < 0.0)
        {
            m_h[node] = Heuristic(m_nodes[node].p) * m_request.weight;
        }
        return m_h[node];
    }

    // Adds the obstacle and, once the search has run into it, everything that touches it
    // (transitively, up to a bound): walls of overlapping obstacles join in one round.
    void AddKnown(const Obstacle& o, bool withNeighbours)
    {
        const GroupFacts* own = m_world.FactsOf(o.agent);
        if (!Know(o, own) || !withNeighbours)
        {
            return;
        }
        // Each obstacle with its group facts (null when it has none).
        std::vector<std::pair<Obstacle, const GroupFacts*>> queue{{o, own}};
        std::vector<Obstacle> near;
        const Box reach{o.box.minX - kFloodReach, o.box.minY - kFloodReach, o.box.maxX + kFloodReach,
                        o.box.maxY + kFloodReach};
        const auto take = [&](const Obstacle& n, const GroupFacts* facts)
        {
            if (reach.Overlaps(n.box) && Know(n, facts))
            {
                queue.emplace_back(n, facts);
                return !(queue.size() % kObstaclesPerUnit == 0 && Work(1));
            }
            return true;
        };
        for (std::size_t i = 0; i < queue.size() && m_known.Size() < kMaxFlood; ++i)
        {
            // A member of an obstacle group has its touching members at hand.
            if (const GroupFacts* facts = queue[i].second)
            {
                for (const int slot : facts->touching)
                {
                    const GroupFacts* other = m_world.MemberFacts(*facts, slot);
                    if (other && !take(other->obstacle, other))
                    {
                        return;
                    }
                }
                continue;
            }
            near.clear();
            m_world.Gather(queue[i].first.box, near);
            for (const Obstacle& n : near)
            {
                if (!m_known.Knows(n) && ObstaclesTouch(queue[i].first, n) && !take(n, m_world.FactsOf(n.agent)))
                {
                    return;
                }
            }
        }
    }

    // Adds the obstacle to the known ones with its group facts; false when it was known.
    bool Know(const Obstacle& o, const GroupFacts* facts)
    {
        if (!m_known.Add(o))
        {
            return false;
        }
        m_knownFacts.push_back(facts);
        return true;
    }

    // A goal inside an obstacle is replaced by the nearest free point around it; its obstacles
    // are known from the start.
    void PrepareGoal()
    {
        if (InArea(m_goal) && m_world.PointFree(m_goal))
        {
            m_goalUsable = true;
            return;
        }
        std::vector<Obstacle> holding;
        m_world.Gather({m_goal.x, m_goal.y, m_goal.x, m_goal.y}, holding);
        std::int64_t reach = 64;
        for (const Obstacle& o : holding)
        {
            if (InsideOrOn(*o.polygon, o.offset, m_goal))
            {
                AddKnown(o, false);
                reach = std::max(reach, (o.box.maxX - o.box.minX) + (o.box.maxY - o.box.minY) + 2);
            }
        }
        Vec free;
        if (InCoordinateRange(m_goal) &&
            NearestFreePoint(m_world, m_goal, std::min<std::int64_t>(reach, 4096), m_request.area, free))
        {
            m_goal = free;
            m_goalUsable = true;
        }
    }

    // The corners of the known obstacles where a path may bend. Nodes keep their index for the
    // whole search: each round only the new obstacles' corners are added, and older corners the
    // new obstacles cover are marked dead (they are no longer bent around, but paths already
    // found through them stay free).
    void BuildNodes()
    {
        if (m_nodes.empty())
        {
            m_nodes.push_back({m_request.start, -1, {}, {}});
            if (!m_request.away && m_goalUsable)
            {
                m_nodes.push_back({m_goal, -1, {}, {}});
            }
            m_dead.assign(m_nodes.size(), 0);
        }
        const std::size_t first = m_cornersUpTo;
        if (first > 0)
        {
            for (const std::uint32_t v : m_live)
            {
                const Node& c = m_nodes[v];
                if (c.obstacle >= 0 && m_known.Covers(c.p, std::size_t(c.obstacle), c.prev, c.next, first))
                {
                    m_dead[v] = 1;
                }
            }
        }
        for (std::size_t i = first; i < m_known.Size(); ++i)
        {
            const Obstacle& o = m_known[i];
            const auto& pts = o.polygon->points;
            const std::size_t n = pts.size();
            // A corner a known member of the same group covers needs no further look.
            const GroupFacts* facts = m_knownFacts[i];
            for (std::size_t j = 0; j < n; ++j)
            {
                if (facts && (!facts->onMesh[j] || (facts->coveredBy[j] && m_known.Knows(facts->coveredBy[j]))))
                {
                    continue;
                }
                const Vec p = pts[j] + o.offset;
                const Vec prev = pts[(j + n - 1) % n] + o.offset;
                const Vec next = pts[(j + 1) % n] + o.offset;
                if (InArea(p) && !m_known.Covers(p, i, prev, next) && (facts || m_world.OnMesh(p)))
                {
                    m_nodes.push_back({p, int(i), prev, next});
                    m_dead.push_back(0);
                }
            }
        }
        m_cornersUpTo = m_known.Size();
        m_live.clear();
        for (std::size_t v = 0; v < m_nodes.size(); ++v)
        {
            if (!m_dead[v])
            {
                m_live.push_back(std::uint32_t(v));
            }
        }
        for (std::size_t v = m_soa.size(); v < m_nodes.size(); ++v)
        {
            const Node& node = m_nodes[v];
            const Vec a = node.obstacle >= 0 ? node.prev - node.p : Vec{};
            const Vec b = node.obstacle >= 0 ? node.next - node.p : Vec{};
            m_soa.push_back({node.p.x, node.p.y, a.x, a.y, b.x, b.y});
        }
    }

    // Obstacles are only ever added, so a blocked line stays blocked and a clear one need only be
    // checked against the obstacles learnt since.
    bool Visible(Vec a, Vec b) const
    {
        std::int32_t& clearUpTo = m_lines.At(a, b);
        if (clearUpTo == -1)
        {
            return false;
        }
        const auto known = std::int32_t(m_known.Size());
        if (clearUpTo == LineMemo::kUnknown || clearUpTo < known)
        {
            const std::size_t first = clearUpTo == LineMemo::kUnknown ? 0 : std::size_t(clearUpTo);
            clearUpTo = m_known.SegmentClear(a, b, first) ? known : -1;
        }
        return clearUpTo != -1;
    }

    void Restart()
    {
        const std::size_t n = m_nodes.size();
        m_goalIndex = !m_request.away && m_goalUsable ? 1 : -1;
        m_g.assign(n + 1, kInfinity);
        m_parent.assign(n + 1, -1);
        m_exitPoint.assign(n + 1, Vec{});
        m_closed.assign(n + 1, 0);
        m_goalPruned.assign(n + 1, 0);
        m_h.assign(n + 1, -1.0);
        m_open = {};
        // A search past its first round asks about several lines per node.
        m_lines.Reserve(8 * n);
        m_g[0] = 0.0;
        m_open.push({Estimate(0), 0});
        m_bestIndex = 0;
        m_bestH = kInfinity;
    }

    // Carries the last round's search over to the grown obstacle set instead of starting again.
    // Obstacles were only added, so no way got shorter: a node whose way from the start is still
    // clear keeps its cost, and a closed one stays final. Nodes whose way is now blocked, and the
    // new corners, get their best way from the closed nodes; closed nodes that skipped a
    // neighbour because it could not beat the old goal cost are opened again, as the goal may now
    // cost more.
    void Repair(std::size_t before)
    {
        const std::size_t n = m_nodes.size();
        m_g.resize(n + 1);
        m_parent.resize(n + 1);
        m_exitPoint.resize(n + 1);
        m_closed.resize(n + 1);
        m_goalPruned.resize(n + 1);
        m_h.resize(n + 1);
        for (std::size_t v = before; v <= n; ++v)
        {
            m_g[v] = kInfinity;
            m_parent[v] = -1;
            m_closed[v] = 0;
            m_goalPruned[v] = 0;
            m_h[v] = -1.0;
        }
        // 1: the way from the start is clear; 2: it is not; 3: the node was never reached (no
        // closed node's way to it was left untried for a reason that could have changed).
        std::vector<char>& state = m_state;
        state.assign(n, 0);
        state[0] = 1;
        std::vector<std::size_t> chain;
        for (std::size_t v = 1; v < before; ++v)
        {
            std::size_t w = v;
            chain.clear();
            while (state[w] == 0 && m_parent[w] >= 0)
            {
                chain.push_back(w);
                w = std::size_t(m_parent[w]);
            }
            char result = state[w] == 0 ? 3 : state[w];
            for (auto it = chain.rbegin(); it != chain.rend(); ++it)
            {
                const std::size_t x = *it;
                if (result == 1 && !Visible(m_nodes[std::size_t(m_parent[x])].p, m_nodes[x].p))
                {
                    result = 2;
                }
                state[x] = result;
            }
            if (chain.empty())
            {
                state[w] = result;
            }
        }
        std::vector<std::uint32_t>& targets = m_targets;
        targets.clear();
        for (const std::uint32_t v : m_live)
        {
            if (v >= before || state[v] == 2)
            {
                targets.push_back(v);
            }
        }
        for (std::size_t v = 1; v < before; ++v)
        {
            if (state[v] == 2)
            {
                m_g[v] = kInfinity;
                m_parent[v] = -1;
                m_closed[v] = 0;
            }
        }
        m_bestIndex = 0;
        m_bestH = kInfinity;
        for (const std::uint32_t u : m_live)
        {
            if (u >= before || state[u] != 1 || !m_closed[u])
            {
                continue;
            }
            if (m_goalPruned[u])
            {
                m_closed[u] = 0;
                m_open.push({m_g[u] + Estimate(u), int(u)});
                continue;
            }
            NoteBest(u);
            Relax(u, targets.data(), targets.size());
        }
        // A goal whose way stayed clear is taken again (the path found then had missed nothing).
        if (m_goalIndex >= 0 && m_closed[std::size_t(m_goalIndex)])
        {
            m_closed[std::size_t(m_goalIndex)] = 0;
            m_open.push({m_g[std::size_t(m_goalIndex)], m_goalIndex});
        }
    }

    void NoteBest(std::size_t u)
    {
        const double h = Heuristic(m_nodes[u].p);
        if (h < m_bestH || (h == m_bestH && m_g[u] < m_g[std::size_t(m_bestIndex)]))
        {
            m_bestH = h;
            m_bestIndex = int(u);
        }
    }

    // Tries the ways from the closed node u to the nodes listed.
    void Relax(std::size_t su, const std::uint32_t* targets, std::size_t count)
    {
        const Node& from = m_nodes[su];
        const Vec up = from.p;
        // A shortest path only bends at a corner around that corner's own obstacle: the turn
        // must go toward the side the obstacle lies on.
        std::int64_t obstacleSide = 0;
        const Vec incoming = m_parent[su] >= 0 ? up - m_nodes[std::size_t(m_parent[su])].p : Vec{};
        if (from.obstacle >= 0 && !(incoming == Vec{}))
        {
            const std::int64_t a = Cross(incoming, from.prev - up);
            const std::int64_t b = Cross(incoming, from.next - up);
            obstacleSide = (a > 0 || b > 0) ? 1 : ((a < 0 || b < 0) ? -1 : 0);
        }
        const Vec ua = from.obstacle >= 0 ? from.prev - up : Vec{};
        const Vec ub = from.obstacle >= 0 ? from.next - up : Vec{};
        const double gu = m_g[su];
        const double goalCost = m_goalIndex >= 0 ? m_g[std::size_t(m_goalIndex)] : kInfinity;
        const Corner* corners = m_soa.data();
        std::vector<char>& closed = m_closed;
        for (std::size_t k = 0; k < count; ++k)
        {
            const std::size_t v = targets[k];
            // The straight line is a consistent estimate: a closed node's cost is final.
            if (closed[v])
            {
                continue;
            }
            const Corner& c = corners[v];
            const std::int64_t dx = c.x - up.x;
            const std::int64_t dy = c.y - up.y;
            if ((dx * incoming.y - dy * incoming.x) * obstacleSide > 0)
            {
                continue;
            }
            // Both ends tangent: the line may not cut into the obstacle of either corner.
            if (Opposite(dx * ua.y - dy * ua.x, dx * ub.y - dy * ub.x) ||
                Opposite(dx * c.ay - dy * c.ax, dx * c.by - dy * c.bx))
            {
                continue;
            }
            const double cost = gu + std::sqrt(double(dx) * double(dx) + double(dy) * double(dy));
            if (cost >= m_g[v])
            {
                continue;
            }
            // Nor is a node worth a line test when no way through it can beat the goal's.
            if (goalCost < kInfinity && cost + Estimate(v) >= goalCost)
            {
                m_goalPruned[su] = 1;
                continue;
            }
            if (!Visible(up, {c.x, c.y}))
            {
                continue;
            }
            m_g[v] = cost;
            m_parent[v] = int(su);
            closed[v] = 0;
            m_open.push({cost + Estimate(v), int(v)});
        }
    }

    // A* over the corners. An edge is tested for visibility only once it would improve its end
    // node: testing when a node is taken from the queue instead means, for every blocked edge,
    // searching the closed nodes for another parent, which costs far more visibility tests.
    bool AStar()
    {
        const std::size_t n = m_nodes.size();
        // The away search ends at a virtual node reached through an exit point.
        const int exitNode = m_request.away ? int(n) : -1;
        std::vector<char>& closed = m_closed;
        m_stopped = false;
        while (!m_open.empty())
        {
            const auto [f, u] = m_open.top();
            m_open.pop();
            const std::size_t su = std::size_t(u);
            if (closed[su] || (u != exitNode && m_dead[su]))
            {
                continue;
            }
            if (u != exitNode && f != m_g[su] + Estimate(su))
            {
                continue; // superseded
            }
            closed[su] = 1;
            if (u == exitNode)
            {
                m_goalIndex = exitNode;
                return true;
            }
            const Vec up = m_nodes[su].p;
            NoteBest(su);
            if (u == m_goalIndex)
            {
                return true;
            }
            if (m_request.away && Outside(up))
            {
                m_goalIndex = u;
                return true;
            }
            if (Work(1))
            {
                return false;
            }
            const Node& from = m_nodes[su];
            if (m_request.away)
            {
                const Vec c = m_request.goal;
                const std::int64_t d = m_request.distance;
                const Vec exits[4] = {{c.x + d, up.y}, {c.x - d, up.y}, {up.x, c.y + d}, {up.x, c.y - d}};
                for (const Vec& e : exits)
                {
                    const double cost = m_g[su] + Length(e - up);
                    if (cost < m_g[std::size_t(exitNode)] && InArea(e) && m_world.OnMesh(e) && TangentAt(from, e) &&
                        Visible(up, e))
                    {
                        m_g[std::size_t(exitNode)] = cost;
                        m_parent[std::size_t(exitNode)] = u;
                        m_exitPoint[std::size_t(exitNode)] = e;
                        m_open.push({cost, exitNode});
                    }
                }
            }
            m_goalPruned[su] = 0;
            Relax(su, m_live.data(), m_live.size());
        }
        return false;
    }

    std::vector<int> Chain(int end) const
    {
        std::vector<int> chain;
        for (int i = end; i >= 0; i = m_parent[std::size_t(i)])
        {
            chain.push_back(i);
        }
        std::reverse(chain.begin(), chain.end());
        return chain;
    }

    std::vector<Vec> Points(const std::vector<int>& chain) const
    {
        std::vector<Vec> points;
        for (int i : chain)
        {
            const Vec p = i == int(m_nodes.size()) ? m_exitPoint[std::size_t(i)] : m_nodes[std::size_t(i)].p;
            if (points.empty() || !(points.back() == p))
            {
                points.push_back(p);
            }
        }
        return points;
    }

    // Adds the obstacles the path runs into; true when any was new.
    // Counts units of work (node expansions, obstacles taken in (kObstaclesPerUnit to a unit)
    // and each new round) and asks the callback every `frequency` units; true once it said stop.
    bool Work(long long units)
    {
        if (!m_request.callback)
        {
            return false;
        }
        for (long long i = 0; i < units && !m_stopped; ++i)
        {
            if (++m_work % m_frequency == 0 && m_request.callback->ShouldStop())
            {
                m_stopped = true;
            }
        }
        return m_stopped;
    }

    bool AddObstaclesOn(const std::vector<Vec>& points)
    {
        bool added = false;
        std::vector<Obstacle> hits;
        for (std::size_t i = 1; i < points.size(); ++i)
        {
            // A line found free once stays free: the world does not change during a search.
            std::int32_t& free = m_freeLines.At(points[i - 1], points[i]);
            if (free == 1)
            {
                continue;
            }
            hits.clear();
            m_world.AllHits(points[i - 1], points[i], hits);
            free = hits.empty() ? 1 : 0;
            for (const Obstacle& o : hits)
            {
                if (!m_known.Knows(o))
                {
                    AddKnown(o, true);
                    added = true;
                }
            }
        }
        if (added && !m_stopped)
        {
            Work(1);
        }
        return added;
    }

    // Cuts the path at its first obstruction.
    std::vector<Vec> Truncate(const std::vector<Vec>& points) const
    {
        std::vector<Vec> result;
        if (points.empty())
        {
            return result;
        }
        result.push_back(points[0]);
        for (std::size_t i = 1; i < points.size(); ++i)
        {
            if (m_world.SegmentFree(points[i - 1], points[i]))
            {
                result.push_back(points[i]);
                continue;
            }
            const Vec last = LastFreePointAlong(m_world, points[i - 1], points[i], m_request.area);
            if (!(last == result.back()))
            {
                result.push_back(last);
            }
            break;
        }
        return result;
    }

    // The goal cannot be reached: the nearest place that can. Besides stepping on from the node
    // nearest the goal, the feet of the goal on the known obstacles' edges are tried, reached
    // straight from any node the search got to.
    std::vector<Vec> Partial() const
    {
        std::vector<Vec> best = Finish(Points(Chain(m_bestIndex)), true);
        if (m_request.away || best.empty())
        {
            return best;
        }
        const Vec goal = m_goal;
        std::int64_t bestDistance = Dot(best.back() - goal, best.back() - goal);
        std::vector<std::pair<std::int64_t, Vec>> feet;
        for (const Obstacle& o : m_known.All())
        {
            const auto& pts = o.polygon->points;
            for (std::size_t i = 0; i < pts.size(); ++i)
            {
                const Vec a = pts[i] + o.offset;
                const Vec d = pts[(i + 1) % pts.size()] + o.offset - a;
                const double len2 = double(Dot(d, d));
                const double t = std::clamp(double(Dot(goal - a, d)) / len2, 0.0, 1.0);
                const double fx = double(a.x) + t * double(d.x);
                const double fy = double(a.y) + t * double(d.y);
                for (int k = 0; k < 4; ++k)
                {
                    const Vec q{std::int64_t(k & 1 ? std::ceil(fx) : std::floor(fx)),
                                std::int64_t(k & 2 ? std::ceil(fy) : std::floor(fy))};
                    const std::int64_t distance = Dot(q - goal, q - goal);
                    if (distance < bestDistance)
                    {
                        feet.emplace_back(distance, q);
                    }
                }
            }
        }
        std::sort(feet.begin(), feet.end(),
                  [](const auto& l, const auto& r)
                  {
                      return l.first < r.first ||
                             (l.first == r.first &&
                              (l.second.x < r.second.x || (l.second.x == r.second.x && l.second.y < r.second.y)));
                  });
        feet.erase(std::unique(feet.begin(), feet.end()), feet.end());
        constexpr std::size_t kMaxFeet = 256;
        for (std::size_t f = 0; f < feet.size() && f < kMaxFeet; ++f)
        {
            const Vec q = feet[f].second;
            if (!InArea(q) || !m_world.PointFree(q))
            {
                continue;
            }
            int via = -1;
            double viaCost = kInfinity;
            for (std::size_t u = 0; u < m_nodes.size(); ++u)
            {
                const double cost = m_g[u] + Length(q - m_nodes[u].p);
                if (m_closed[u] && cost < viaCost && Visible(m_nodes[u].p, q) && m_world.SegmentFree(m_nodes[u].p, q))
                {
                    via = int(u);
                    viaCost = cost;
                }
            }
            if (via >= 0)
            {
                std::vector<Vec> points = Points(Chain(via));
                if (!(points.back() == q))
                {
                    points.push_back(q);
                }
                return points;
            }
        }
        return best;
    }

    // A partial path: step on from its end straight toward the goal as far as is free.
    std::vector<Vec> Finish(std::vector<Vec> points, bool extend) const
    {
        if (points.empty())
        {
            return {m_request.start};
        }
        if (!extend)
        {
            return points;
        }
        const Vec end = points.back();
        Vec target = m_goal;
        if (m_request.away)
        {
            // The nearest exit from the end.
            const Vec c = m_request.goal;
            const std::int64_t d = m_request.distance;
            const Vec exits[4] = {{c.x + d, end.y}, {c.x - d, end.y}, {end.x, c.y + d}, {end.x, c.y - d}};
            target = exits[0];
            for (const Vec& e : exits)
            {
                if (Dot(e - end, e - end) < Dot(target - end, target - end))
                {
                    target = e;
                }
            }
        }
        if (!InCoordinateRange(target))
        {
            return points;
        }
        const Vec last = LastFreePointAlong(m_world, end, target, m_request.area);
        if (!(last == end) && Heuristic(last) < Heuristic(end))
        {
            points.push_back(last);
        }
        return points;
    }

    const CollisionWorld& m_world;
    const SearchRequest& m_request;
    Vec m_goal;
    bool m_goalUsable = false;
    KnownObstacles m_known;
    // The group facts of each known obstacle (null for one outside the context's groups).
    std::vector<const GroupFacts*> m_knownFacts;
    // Lines tested so far: -1 when blocked, otherwise the count of obstacles they were clear of.
    mutable LineMemo m_lines;
    // Path lines checked against the whole world: 1 when free.
    LineMemo m_freeLines;
    std::size_t m_cornersUpTo = 0;
    std::vector<Node> m_nodes;
    std::vector<char> m_dead;
    std::vector<std::uint32_t> m_live;
    std::vector<char> m_state;
    std::vector<std::uint32_t> m_targets;
    // The nodes laid out for the neighbour scan: position and the two edge directions.
    struct Corner
    {
        std::int64_t x, y, ax, ay, bx, by;
    };
    std::vector<Corner> m_soa;
    std::vector<double> m_g;
    std::vector<int> m_parent;
    std::vector<Vec> m_exitPoint;
    std::vector<char> m_closed;
    // Closed nodes that left a neighbour out because it could not beat the goal cost of then.
    std::vector<char> m_goalPruned;
    using Entry = std::pair<double, int>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> m_open;
    double m_bestH = kInfinity;
    std::vector<double> m_h;
    int m_goalIndex = -1;
    int m_bestIndex = 0;
    bool m_stopped = false;
    int m_frequency = 1;
    long long m_work = 0;
};
} // namespace

std::vector<Vec> FindPath(const CollisionWorld& world, const SearchRequest& request)
{
    Search search(world, request);
    return search.Run();
}
} // namespace pathfinding
