#include "platform/pathfinding/PathSearch.h"

#include "platform/pathfinding/ClosestPoint.h"
#include "platform/pathfinding/CornerGraph.h"
#include "platform/pathfinding/GroupLayout.h"
#include "platform/pathfinding/KnownObstacles.h"
#include "platform/pathfinding/LandmarkTable.h"
#include "platform/pathfinding/LineMemo.h"
#include "platform/pathfinding/MeshImpl.h"
#include "platform/pathfinding/ObstacleRelations.h"
#include "platform/pathfinding/PathCallbacks.h"
#include "platform/pathfinding/SightSweep.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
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
// A place the goal cannot be reached from is looked for among this many feet of the goal on the
// obstacles near it, each reached from the search's own nodes or the graph corners this near it.
constexpr std::size_t kMaxFeet = 256;
constexpr std::int64_t kViaReach = 1024;
// The goal is asked about this many corners line by line before its sight is walked.
constexpr int kGoalLinesAlone = 48;
// A search that has closed this many nodes is long enough to pay for the goal's whole sight and
// goes on with landmark estimates.
constexpr std::size_t kLandmarksAfter = 32;
// How much further than it must a sight is walked at once: a share of the way, within bounds.
constexpr double kSightStepShare = 1.0 / 32.0;
constexpr double kSightStepLeast = 32.0;
constexpr double kSightStepMost = 256.0;

// A node of the search that is not a graph corner: the start, the goal (or, for a search away,
// the exit), and the corners of the obstacles the search learnt.
struct OwnNode
{
    Vec p;
    int obstacle = -1; // index into the known obstacles; -1 for the start and the goal
    Vec prev;
    Vec next;
};

bool Opposite(std::int64_t a, std::int64_t b)
{
    return (a > 0 && b < 0) || (a < 0 && b > 0);
}

// A line from a corner (between prev and next) in direction d that cuts into the corner's own
// obstacle cannot be part of a shortest path.
bool CutsInto(Vec d, Vec p, Vec prev, Vec next)
{
    return Opposite(Cross(d, prev - p), Cross(d, next - p));
}

// An open entry: the node with its estimate f, and how it was offered: `link` is the parent for
// a way already checked (whose cost the node's mark holds), and -(parent + 2) for a line still
// to be tested when the entry comes up. An entry whose f no longer follows from the marks is void.
struct Entry
{
    double f;
    std::int32_t node;
    std::int32_t link;
    bool operator>(const Entry& o) const { return f > o.f; }
};

// A shortest path search over the corners of the obstacles. The obstacle group with a graph is
// known whole from the start: its corners, and the lines between them, come from the graph; what
// the start, the goal and the corners the search adds see of it is walked only as far as the cost
// bound needs. Every other obstacle (agents placed in the context directly, other groups, and
// everything when there is no graph) joins only once a candidate path runs into it; the search
// then goes on from the costs it had (Repair).
class Search
{
public:
    Search(const Search&) = delete;
    Search& operator=(const Search&) = delete;
    ~Search()
    {
        if (!m_graph)
        {
            return;
        }
        for (std::unique_ptr<Sight>& sight : m_sights)
        {
            m_graph->ReturnSweep(std::move(sight->sweep));
        }
        m_graph->ReturnSweep(std::move(m_goalSweep));
    }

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
            // A goal that is obstructed or outside the area would be moved to the nearest free
            // point, where the path would end instead.
            if (m_request.exact && !(InArea(m_goal) && m_world.PointFree(m_goal)))
            {
                return {};
            }
            PrepareGoal();
            // Most trips are a straight line.
            if (m_goalUsable && m_world.SegmentFree(start, m_goal))
            {
                return start == m_goal ? std::vector<Vec>{start} : std::vector<Vec>{start, m_goal};
            }
        }
        m_graph = m_world.Graph();
        if (m_graph)
        {
            m_base = int(m_graph->CornerCount());
            m_marks = &m_graph->Marks();
            m_search = m_graph->NewStamp();
        }
        m_own.push_back({start, -1, {}, {}});
        m_own.push_back({m_goal, -1, {}, {}});
        m_ownDead.assign(2, 0);
        m_ownSight.assign(2, -1);
        m_lines.Reserve(64);
        AddCorners();
        Restart();
        for (int round = 0; round < kMaxRounds; ++round)
        {
            const bool found = AStar();
            if (m_stopped)
            {
                return Finish(Truncate(Points(Chain(m_bestIndex))), false);
            }
            if (!found && m_request.exact)
            {
                // Every round searches the world with only a part of its obstacles known: a goal
                // this round cannot reach, no later round (knowing more) reaches either.
                return {};
            }
            std::vector<Vec> points = found ? Points(Chain(m_goalIndex)) : Partial();
            const std::size_t knownBefore = m_known.Size();
            const std::size_t ownBefore = m_own.size();
            if (AddObstaclesOn(points))
            {
                if (m_stopped)
                {
                    return Finish(Truncate(points), false);
                }
                AddCorners();
                Repair(knownBefore, ownBefore);
                continue;
            }
            return points;
        }
        return Finish(Truncate(Points(Chain(m_bestIndex))), false);
    }

private:
    // What the start and each own corner expanded see of the graph, walked as far as needed;
    // each own node's index there (-1 while it has none).
    struct Sight
    {
        int node;
        // The way the node was reached when it began to look: it looks only where a shortest
        // path coming that way may go on.
        Vec incoming;
        std::int64_t side = 0;
        std::unique_ptr<SightSweep> sweep;
        std::size_t offered = 0;
    };

    int StartNode() const { return m_base; }
    int GoalNode() const { return m_base + 1; }
    bool IsBase(int v) const { return v < m_base; }

    SearchMark& Mark(int v)
    {
        SearchMark& mark = IsBase(v) ? (*m_marks)[std::size_t(v)] : m_ownMarks[std::size_t(v - m_base)];
        if (mark.round != m_round)
        {
            m_touched.push_back(v);
            mark.round = m_round;
            mark.g = kInfinity;
            mark.parent = -1;
            mark.closed = false;
            mark.pruned = false;
        }
        if (mark.search != m_search)
        {
            mark.search = m_search;
            mark.dead = false;
            mark.goalSeen = false;
        }
        return mark;
    }
    Vec At(int v) const
    {
        if (IsBase(v))
        {
            return m_graph->Corner(std::uint32_t(v)).p;
        }
        if (m_request.away && v == GoalNode())
        {
            return m_exitPoint;
        }
        return m_own[std::size_t(v - m_base)].p;
    }
    // The corner's neighbours on its own obstacle (none for the start and the goal).
    bool EdgesAt(int v, Vec& prev, Vec& next) const
    {
        if (IsBase(v))
        {
            const GraphCorner& c = m_graph->Corner(std::uint32_t(v));
            prev = c.prev;
            next = c.next;
            return true;
        }
        const OwnNode& node = m_own[std::size_t(v - m_base)];
        prev = node.prev;
        next = node.next;
        return node.obstacle >= 0;
    }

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
    // The A* estimate: the straight line (times the weight). Every path through the known
    // obstacles is at least that long, however few of them are known. With landmarks, a graph
    // corner's estimate is also at least what the landmarks prove of the graph's obstacles
    // alone; obstacles beyond the graph only make ways longer.
    double Estimate(int v) const
    {
        const double line = Heuristic(At(v)) * m_request.weight;
        if (!m_landmarks || !IsBase(v))
        {
            return line;
        }
        return std::max(line, m_landmarks->Bound(std::uint32_t(v), m_goalLandmarks));
    }

    // Adds the obstacle and, once the search has run into it, everything that touches it
    // (transitively, up to a bound): walls of overlapping obstacles join in one round. The
    // graph's obstacles are known from the start and never join.
    void AddKnown(const Obstacle& o, bool withNeighbours)
    {
        if (m_world.InGraph(o))
        {
            return;
        }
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
                if (!m_known.Knows(n) && !m_world.InGraph(n) && ObstaclesTouch(queue[i].first, n) &&
                    !take(n, m_world.FactsOf(n.agent)))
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

    // The corners of the obstacles learnt since the last round become nodes. A corner another
    // obstacle covers is no place to bend: older corners the new obstacles cover die (paths
    // already found through them stay free), graph corners among them too.
    void AddCorners()
    {
        const std::size_t first = m_cornersUpTo;
        if (first == m_known.Size())
        {
            return;
        }
        for (std::size_t v = 2; v < m_own.size(); ++v)
        {
            const OwnNode& c = m_own[v];
            if (!m_ownDead[v] && m_known.Covers(c.p, std::size_t(c.obstacle), c.prev, c.next, first))
            {
                m_ownDead[v] = 1;
            }
        }
        for (std::size_t i = first; i < m_known.Size(); ++i)
        {
            const Obstacle& o = m_known[i];
            if (m_graph)
            {
                m_graph->ForCornersIn(o.box,
                                      [&](std::uint32_t c)
                                      {
                                          const GraphCorner& corner = m_graph->Corner(c);
                                          if (CornerCovered(o, corner.p, corner.prev, corner.next))
                                          {
                                              Mark(int(c)).dead = true;
                                          }
                                      });
            }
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
                if (InArea(p) && !m_known.Covers(p, i, prev, next) && (facts || m_world.OnMesh(p)) &&
                    !(m_graph && m_graph->Covered(p, prev, next)))
                {
                    m_own.push_back({p, int(i), prev, next});
                    m_ownDead.push_back(0);
                    m_ownSight.push_back(-1);
                }
            }
        }
        m_cornersUpTo = m_known.Size();
    }

    // Whether the line a-b is free of the learnt obstacles, and (with `graph`) of the graph's.
    // Lines found so far are remembered: obstacles are only ever learnt, so a blocked line stays
    // blocked and a clear one need only be checked against the obstacles learnt since.
    bool Clear(Vec a, Vec b, bool graph)
    {
        if (!graph || !m_graph)
        {
            if (m_known.Size() == 0)
            {
                return true;
            }
            if (!graph)
            {
                return m_known.SegmentClear(a, b);
            }
        }
        std::int32_t& clearUpTo = m_lines.At(a, b);
        if (clearUpTo == -1)
        {
            return false;
        }
        if (clearUpTo == LineMemo::kUnknown)
        {
            if (m_graph && !m_graph->SegmentClear(a, b))
            {
                clearUpTo = -1;
                return false;
            }
            clearUpTo = 0;
        }
        const auto known = std::int32_t(m_known.Size());
        if (clearUpTo < known)
        {
            clearUpTo = m_known.SegmentClear(a, b, std::size_t(clearUpTo)) ? known : -1;
        }
        return clearUpTo != -1;
    }

    // Carries the round's search over to the obstacles just learnt instead of starting again.
    // Obstacles were only added, so no way got shorter: a node whose way from the start is still
    // clear keeps its cost, and a closed one stays final. Nodes whose way is now blocked, and the
    // new corners, are offered again from every closed node; closed nodes that left a neighbour
    // out because it could not beat the goal cost of then are opened again, as the goal may now
    // cost more.
    void Repair(std::size_t knownBefore, std::size_t ownBefore)
    {
        m_ownMarks.resize(m_own.size());
        const int total = m_base + int(m_own.size());
        const auto crossesNew = [&](Vec a, Vec b)
        {
            const Box box = Box::Around(a, b);
            for (std::size_t i = knownBefore; i < m_known.Size(); ++i)
            {
                const Obstacle& o = m_known[i];
                if (o.box.Overlaps(box) && SegmentEnters(*o.polygon, o.offset, a, b))
                {
                    return true;
                }
            }
            return false;
        };
        // 1: the way from the start is clear; 2: it is not; 3: the node was not reached; 4: a
        // closed node already carried over.
        std::vector<char>& state = m_state;
        state.assign(std::size_t(total), 0);
        std::vector<int> chain;
        // Only nodes the search has touched can have been reached; the new corners have not.
        const std::vector<int> touched = m_touched;
        for (const int v : touched)
        {
            if (state[std::size_t(v)] != 0)
            {
                continue;
            }
            if (Mark(v).g == kInfinity)
            {
                state[std::size_t(v)] = 3;
                continue;
            }
            chain.clear();
            int w = v;
            while (w >= 0 && state[std::size_t(w)] == 0)
            {
                chain.push_back(w);
                w = Mark(w).parent;
            }
            char result = w < 0 ? 1 : state[std::size_t(w)];
            for (auto it = chain.rbegin(); it != chain.rend(); ++it)
            {
                const int parent = Mark(*it).parent;
                if (result == 1 && parent >= 0 && crossesNew(At(parent), At(*it)))
                {
                    result = 2;
                }
                state[std::size_t(*it)] = result;
            }
        }
        std::vector<char>& target = m_target;
        target.assign(std::size_t(total), 0);
        std::vector<int> ownTargets;
        std::vector<int> candidates = touched;
        for (int v = m_base + int(ownBefore); v < total; ++v)
        {
            candidates.push_back(v);
        }
        for (const int v : candidates)
        {
            const bool fresh = v >= m_base + int(ownBefore);
            if (state[std::size_t(v)] == 2 || fresh)
            {
                SearchMark& mark = Mark(v);
                mark.g = kInfinity;
                mark.parent = -1;
                mark.closed = false;
                target[std::size_t(v)] = 1;
                if (!IsBase(v) && v >= m_base + 2)
                {
                    ownTargets.push_back(v);
                }
            }
        }
        const bool goalAgain = target[std::size_t(GoalNode())] != 0;
        if (goalAgain)
        {
            m_goalG = kInfinity;
        }
        m_goalIndex = -1;
        m_bestIndex = StartNode();
        m_bestH = kInfinity;
        std::vector<int> closed;
        closed.swap(m_closedList);
        for (const int u : closed)
        {
            SearchMark& mark = Mark(u);
            if (state[std::size_t(u)] != 1 || !mark.closed || u == GoalNode())
            {
                continue;
            }
            if (goalAgain && mark.pruned)
            {
                mark.closed = false;
                mark.pruned = false;
                Push({mark.g + Estimate(u), u, mark.parent});
                continue;
            }
            // With landmarks a node opened again is in the list once per closing: it is carried
            // over (and its neighbours offered) once.
            state[std::size_t(u)] = 4;
            m_closedList.push_back(u);
            NoteBest(u);
            if (IsBase(u) ? mark.dead : m_ownDead[std::size_t(u - m_base)] != 0)
            {
                continue;
            }
            const From from = Expanding(u);
            const auto offer = [&](std::uint32_t n, bool seen)
            {
                if (target[n])
                {
                    TryCorner(from, n, seen);
                }
            };
            if (IsBase(u))
            {
                for (const std::uint32_t n : m_graph->Neighbours(std::uint32_t(u)))
                {
                    offer(n, true);
                }
            }
            else if (const int k = m_ownSight[std::size_t(u - m_base)]; k >= 0)
            {
                const Sight& sight = *m_sights[std::size_t(k)];
                for (std::size_t i = 0; i < sight.offered; ++i)
                {
                    offer(sight.sweep->Seen()[i], true);
                }
            }
            for (const int t : ownTargets)
            {
                TryOwn(from, t);
            }
            if (goalAgain)
            {
                if (m_request.away)
                {
                    OfferExits(from);
                }
                else if (IsBase(u))
                {
                    if (m_goalUsable && GoalSees(std::uint32_t(u)))
                    {
                        TryGoal(from, true);
                    }
                }
                else
                {
                    TryGoal(from, false);
                }
            }
        }
        // A goal whose way stayed clear is taken again (the path found then had missed nothing).
        SearchMark& goal = Mark(GoalNode());
        if (!goalAgain && goal.closed)
        {
            goal.closed = false;
            Push({goal.g, GoalNode(), goal.parent});
        }
    }

    void Restart()
    {
        m_round = m_graph ? m_graph->NewStamp() : m_round + 1;
        m_ownMarks.resize(m_own.size());
        m_open = {};
        m_closedList.clear();
        m_touched.clear();
        m_goalG = kInfinity;
        m_goalIndex = -1;
        m_bestIndex = StartNode();
        m_bestH = kInfinity;
        SearchMark& start = Mark(StartNode());
        start.g = 0.0;
        Push({Estimate(StartNode()), StartNode(), -1});
    }

    void Push(const Entry& e) { m_open.push(e); }

    // The cost of the best way to the goal (or an exit) offered so far.
    double GoalCost() const { return m_goalG; }

    // Offers node v the way through u at `cost`; with `check`, the line is tested only if the
    // entry comes up.
    void Offer(int u, int v, double cost, bool check) { Offer(u, v, cost, Estimate(v), check); }
    void Offer(int u, int v, double cost, double estimate, bool check)
    {
        SearchMark& mark = Mark(v);
        if ((mark.closed && !m_landmarks) || mark.dead || cost >= mark.g)
        {
            return;
        }
        const double f = cost + estimate;
        // No way through v can beat the goal's.
        if (f >= GoalCost())
        {
            Mark(u).pruned = true;
            return;
        }
        if (!check)
        {
            mark.g = cost;
            mark.parent = u;
            mark.closed = false;
            if (v == GoalNode())
            {
                m_goalG = cost;
            }
        }
        Push({f, v, check ? -(u + 2) : u});
    }

    // A node being expanded, with what decides which lines a shortest path may take on from it.
    struct From
    {
        int node;
        Vec p;
        double g;
        Vec incoming;
        std::int64_t side = 0;
        bool edges = false;
        Vec prev;
        Vec next;
    };
    From Expanding(int u)
    {
        From from;
        from.node = u;
        from.p = At(u);
        from.g = Mark(u).g;
        const int parent = Mark(u).parent;
        from.incoming = parent >= 0 ? from.p - At(parent) : Vec{};
        from.edges = EdgesAt(u, from.prev, from.next);
        // A shortest path only bends at a corner around that corner's own obstacle: the turn
        // must go toward the side the obstacle lies on.
        if (from.edges && !(from.incoming == Vec{}))
        {
            const std::int64_t a = Cross(from.incoming, from.prev - from.p);
            const std::int64_t b = Cross(from.incoming, from.next - from.p);
            from.side = (a > 0 || b > 0) ? 1 : ((a < 0 || b < 0) ? -1 : 0);
        }
        return from;
    }
    // A shortest path coming in along `incoming` bends here only toward the obstacle's side.
    bool Takes(const From& from, Vec to) const
    {
        const Vec d = to - from.p;
        return !(from.side != 0 && Cross(d, from.incoming) * from.side > 0);
    }

    // Tries the line from u to the own node v (tested when it comes up).
    void TryOwn(const From& from, int v)
    {
        const OwnNode& node = m_own[std::size_t(v - m_base)];
        if (v == from.node || m_ownDead[std::size_t(v - m_base)] || !InArea(node.p))
        {
            return;
        }
        const Vec d = node.p - from.p;
        if (!Takes(from, node.p) || (from.edges && CutsInto(d, from.p, from.prev, from.next)) ||
            (node.obstacle >= 0 && CutsInto(d, node.p, node.prev, node.next)))
        {
            return;
        }
        Offer(from.node, v, from.g + Length(d), true);
    }

    // Tries the line from u to the graph corner v; `seen`: the graph knows v in u's sight.
    void TryCorner(const From& from, std::uint32_t v, bool seen)
    {
        if (int(v) == from.node || !m_graph->Live(v))
        {
            return;
        }
        SearchMark& mark = Mark(int(v));
        if ((mark.closed && !m_landmarks) || mark.dead)
        {
            return;
        }
        const GraphCorner& c = m_graph->Corner(v);
        const Vec d = c.p - from.p;
        if (!InArea(c.p) || !Takes(from, c.p) ||
            (!seen && ((from.edges && CutsInto(d, from.p, from.prev, from.next)) || CutsInto(d, c.p, c.prev, c.next))))
        {
            return;
        }
        const double cost = from.g + Length(d);
        if (cost >= mark.g)
        {
            return;
        }
        const double estimate = Estimate(int(v));
        if (cost + estimate >= GoalCost())
        {
            Mark(from.node).pruned = true;
            return;
        }
        // The graph saw the line free of its obstacles; the learnt ones remain.
        if (seen && !Clear(from.p, c.p, false))
        {
            return;
        }
        Offer(from.node, int(v), cost, estimate, !seen);
    }

    void TryGoal(const From& from, bool seen)
    {
        if (!m_goalUsable || m_request.away)
        {
            return;
        }
        const Vec d = m_goal - from.p;
        if (!seen && from.edges && CutsInto(d, from.p, from.prev, from.next))
        {
            return;
        }
        if (!Takes(from, m_goal))
        {
            return;
        }
        const double cost = from.g + Length(d);
        if (seen && (cost >= m_goalG || !Clear(from.p, m_goal, false)))
        {
            return;
        }
        Offer(from.node, GoalNode(), cost, !seen);
    }

    // Whether the goal sees the corner. The goal's sight is walked as far as the search needs:
    // a corner it expands lies within the ellipse of start and goal its cost bounds.
    bool GoalSees(std::uint32_t corner)
    {
        const GraphCorner& c = m_graph->Corner(corner);
        const Vec p = c.p;
        // A short search asks about a few corners only: a line each is cheaper than a walk.
        if (!m_goalSweep && m_goalLines < kGoalLinesAlone)
        {
            ++m_goalLines;
            return !CutsInto(m_goal - p, p, c.prev, c.next) && m_graph->SegmentClear(p, m_goal);
        }
        if (!m_goalSweep)
        {
            m_goalSweep = m_graph->TakeSweep();
            m_goalSweep->Start(*m_graph, m_goal, CornerGraph::kNoCorner);
            m_goalSweep->SetFocus({m_request.start, 0.0, m_request.weight, 1.0});
        }
        const double bound = m_request.weight * Length(p - m_goal) + Length(p - m_request.start);
        if (m_goalSweep->NextBound() <= bound)
        {
            m_goalSweep->Advance(bound);
            const auto& seen = m_goalSweep->Seen();
            for (; m_goalMarked < seen.size(); ++m_goalMarked)
            {
                Mark(int(seen[m_goalMarked])).goalSeen = true;
            }
        }
        return Mark(int(corner)).goalSeen;
    }

    // Switches the estimates to landmark bounds when the graph has them for the goal: only for
    // a search for the shortest way to a point without a budget (a budgeted search keeps the
    // order of work it always had).
    bool UseLandmarks()
    {
        if (!m_graph || m_request.callback || m_request.away || m_request.weight != 1.0 || !m_goalUsable)
        {
            return false;
        }
        const LandmarkTable* table = m_graph->Landmarks(true);
        if (!table)
        {
            return false;
        }
        // The goal's whole sight: what it sees decides its landmark distances, and the search
        // needs it anyway when it goes that far.
        if (!m_goalSweep)
        {
            m_goalSweep = m_graph->TakeSweep();
            m_goalSweep->Start(*m_graph, m_goal, CornerGraph::kNoCorner);
        }
        m_goalSweep->Finish();
        const auto& seen = m_goalSweep->Seen();
        for (; m_goalMarked < seen.size(); ++m_goalMarked)
        {
            Mark(int(seen[m_goalMarked])).goalSeen = true;
        }
        if (!table->DistancesTo(m_goal, *m_graph, seen, m_goalLandmarks))
        {
            return false;
        }
        // The nodes closed so far took their costs under straight-line estimates, which never
        // close a node too early: they stay. The open entries still current are offered again
        // under the new estimates; those already void are dropped, as they would be when
        // taken.
        std::vector<Entry> open;
        open.reserve(m_open.size());
        const auto cost = [&](const Entry& e)
        {
            if (e.link <= -2)
            {
                const int parent = -e.link - 2;
                return Mark(parent).g + Length(At(e.node) - At(parent));
            }
            return Mark(e.node).g;
        };
        for (; !m_open.empty(); m_open.pop())
        {
            const Entry& e = m_open.top();
            if (e.f == cost(e) + Estimate(e.node))
            {
                open.push_back(e);
            }
        }
        m_landmarks = table;
        for (Entry& e : open)
        {
            e.f = cost(e) + Estimate(e.node);
            Push(e);
        }
        return true;
    }

    void ExpandCorner(const From& from)
    {
        const auto v = std::uint32_t(from.node);
        const std::uint64_t effort = m_graph->Effort();
        const std::vector<std::uint32_t>& neighbours = m_graph->Neighbours(v);
        // Mending the graph after changes of the group is work of this search too.
        if (Work((long long)(m_graph->Effort() - effort)))
        {
            return;
        }
        for (const std::uint32_t n : neighbours)
        {
            TryCorner(from, n, true);
        }
        if (m_goalUsable && !m_request.away && GoalSees(v))
        {
            TryGoal(from, true);
        }
    }

    // The sights of the start and the own corners expanded are walked only as far as the search
    // needs: corners not looked at yet cannot beat the best open entry.
    void WalkSights()
    {
        const double top = m_open.empty() ? kInfinity : m_open.top().f;
        for (const std::unique_ptr<Sight>& sight : m_sights)
        {
            SearchMark& mark = Mark(sight->node);
            if (!mark.closed || sight->sweep->NextBound() > top)
            {
                continue;
            }
            // A little beyond the top: walking in steps too small costs more than it saves.
            sight->sweep->Advance(top + std::clamp(top * kSightStepShare, kSightStepLeast, kSightStepMost));
            const From from = Expanding(sight->node);
            const auto& seen = sight->sweep->Seen();
            for (; sight->offered < seen.size(); ++sight->offered)
            {
                TryCorner(from, seen[sight->offered], true);
            }
        }
    }

    void StartSight(Sight& sight, const From& from)
    {
        sight.incoming = from.incoming;
        sight.side = from.side;
        sight.offered = 0;
        if (from.edges)
        {
            sight.sweep->StartAtCorner(*m_graph, from.p, from.prev, from.next);
            sight.sweep->KeepTurn(from.incoming, int(from.side));
        }
        else
        {
            sight.sweep->Start(*m_graph, from.p, CornerGraph::kNoCorner);
        }
    }

    void ExpandOwn(const From& from)
    {
        const int u = from.node;
        if (m_graph)
        {
            int& k = m_ownSight[std::size_t(u - m_base)];
            const SightSweep::Focus focus{m_goal, from.g, 1.0, m_request.away ? 0.0 : m_request.weight};
            if (k >= 0 && (m_sights[std::size_t(k)]->side != from.side ||
                           Cross(m_sights[std::size_t(k)]->incoming, from.incoming) != 0 ||
                           Dot(m_sights[std::size_t(k)]->incoming, from.incoming) < 0))
            {
                // Reached another way: it looks afresh.
                Sight& sight = *m_sights[std::size_t(k)];
                StartSight(sight, from);
                sight.sweep->SetFocus(focus);
            }
            else if (k < 0)
            {
                k = int(m_sights.size());
                auto sight = std::make_unique<Sight>();
                sight->node = u;
                sight->sweep = m_graph->TakeSweep();
                StartSight(*sight, from);
                sight->sweep->SetFocus(focus);
                m_sights.push_back(std::move(sight));
            }
            else
            {
                // Every round (and a node reached again at another cost) goes over what it saw.
                Sight& sight = *m_sights[std::size_t(k)];
                sight.sweep->SetBase(from.g);
                for (std::size_t i = 0; i < sight.offered; ++i)
                {
                    TryCorner(from, sight.sweep->Seen()[i], true);
                }
            }
        }
        TryGoal(from, false);
    }

    // A* over the corners. Lines between graph corners are known free of the graph's obstacles
    // and tested against the learnt ones before their end is offered; any other line is tested
    // only if its entry comes up, as most never do.
    bool AStar()
    {
        m_stopped = false;
        for (;;)
        {
            if (!m_landmarksTried && m_closedList.size() >= kLandmarksAfter)
            {
                m_landmarksTried = true;
                UseLandmarks();
            }
            WalkSights();
            if (m_open.empty())
            {
                return false;
            }
            const Entry e = m_open.top();
            m_open.pop();
            SearchMark& mark = Mark(e.node);
            // With landmarks the estimate is a lower bound but may drop by more than a line's
            // length between a graph corner and an own node: a node closed too early is opened
            // again when a cheaper way to it comes up.
            if (mark.dead || (mark.closed && (!m_landmarks || e.link > -2)))
            {
                continue;
            }
            const Vec at = At(e.node);
            if (e.link <= -2)
            {
                const int parent = -e.link - 2;
                const SearchMark& from = Mark(parent);
                const Vec p = At(parent);
                const double g = from.g + Length(at - p);
                if (!from.closed || g >= mark.g || e.f != g + Estimate(e.node) || !Clear(p, at, true))
                {
                    continue;
                }
                mark.g = g;
                mark.parent = parent;
                mark.closed = false;
                if (e.node == GoalNode())
                {
                    m_goalG = g;
                }
            }
            else if (e.f != mark.g + Estimate(e.node))
            {
                continue; // superseded
            }
            mark.closed = true;
            m_closedList.push_back(e.node);
            const int u = e.node;
            const Vec up = At(u);
            m_reached = m_reached.maxX < m_reached.minX
                            ? Box{up.x, up.y, up.x, up.y}
                            : Box{std::min(m_reached.minX, up.x), std::min(m_reached.minY, up.y),
                                  std::max(m_reached.maxX, up.x), std::max(m_reached.maxY, up.y)};
            if (m_request.away && u == GoalNode())
            {
                m_goalIndex = u;
                return true;
            }
            NoteBest(u);
            if (!m_request.away && u == GoalNode())
            {
                m_goalIndex = u;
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
            const From from = Expanding(u);
            if (m_request.away)
            {
                OfferExits(from);
            }
            if (IsBase(u))
            {
                ExpandCorner(from);
                if (m_stopped)
                {
                    return false;
                }
            }
            else if (!m_ownDead[std::size_t(u - m_base)])
            {
                ExpandOwn(from);
            }
            for (int v = m_base + 2; v < m_base + int(m_own.size()); ++v)
            {
                TryOwn(from, v);
            }
        }
    }

    // The search away ends at an exit: the nearest points outside the square in line with the
    // node.
    void OfferExits(const From& from)
    {
        const Vec up = from.p;
        const Vec c = m_request.goal;
        const std::int64_t d = m_request.distance;
        const Vec exits[4] = {{c.x + d, up.y}, {c.x - d, up.y}, {up.x, c.y + d}, {up.x, c.y - d}};
        SearchMark& exit = Mark(GoalNode());
        for (const Vec& e : exits)
        {
            const double cost = from.g + Length(e - up);
            if (cost < exit.g && InArea(e) && m_world.OnMesh(e) &&
                !(from.edges && CutsInto(e - up, up, from.prev, from.next)) && Clear(up, e, true))
            {
                m_goalG = cost;
                exit.g = cost;
                exit.parent = from.node;
                m_exitPoint = e;
                Push({cost, GoalNode(), from.node});
            }
        }
    }

    void NoteBest(int u)
    {
        const double h = Heuristic(At(u));
        if (h < m_bestH || (h == m_bestH && Mark(u).g < Mark(m_bestIndex).g))
        {
            m_bestH = h;
            m_bestIndex = u;
        }
    }

    std::vector<int> Chain(int end)
    {
        std::vector<int> chain;
        for (int i = end; i >= 0; i = Mark(i).parent)
        {
            chain.push_back(i);
        }
        std::reverse(chain.begin(), chain.end());
        return chain;
    }

    std::vector<Vec> Points(const std::vector<int>& chain) const
    {
        std::vector<Vec> points;
        for (const int i : chain)
        {
            const Vec p = At(i);
            if (points.empty() || !(points.back() == p))
            {
                points.push_back(p);
            }
        }
        return points;
    }

    // Counts units of work (node expansions, obstacles taken in (kObstaclesPerUnit to a unit),
    // each new round, and the graph's mending in the expansions it costs) and asks the callback
    // every `frequency` units; true once it said stop.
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

    // Adds the obstacles the path runs into; true when any was new.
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
            m_world.AllHitsBeyondGraph(points[i - 1], points[i], hits);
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

    // The obstacles the search learnt, and the graph's within `reach` of the goal near the
    // nodes the search got to.
    std::vector<Obstacle> ObstaclesNearGoal(double reach) const
    {
        std::vector<Obstacle> near = m_known.All();
        if (m_graph && reach > 0.0 && m_reached.maxX >= m_reached.minX)
        {
            const auto r = std::int64_t(std::ceil(std::min(reach, double(kCoordinateLimit))));
            const Box around{
                std::max(m_goal.x - r, m_reached.minX - kViaReach), std::max(m_goal.y - r, m_reached.minY - kViaReach),
                std::min(m_goal.x + r, m_reached.maxX + kViaReach), std::min(m_goal.y + r, m_reached.maxY + kViaReach)};
            if (around.maxX >= around.minX && around.maxY >= around.minY)
            {
                m_graph->ForObstaclesNear(around, [&](std::uint32_t o)
                                          { near.push_back(m_graph->ObstacleAt(o).AsObstacle()); });
            }
        }
        return near;
    }

    // The cheapest way the search found to q, straight from one of its own nodes or from a graph
    // corner near q it got to; -1 when there is none.
    int ViaTo(Vec q)
    {
        std::vector<std::pair<double, int>> vias;
        const auto consider = [&](int u)
        {
            SearchMark& mark = Mark(u);
            if (mark.closed)
            {
                vias.emplace_back(mark.g + Length(q - At(u)), u);
            }
        };
        for (int v = m_base; v < m_base + int(m_own.size()); ++v)
        {
            consider(v);
        }
        if (m_graph)
        {
            const std::int64_t r = kViaReach;
            m_graph->ForCornersIn({q.x - r, q.y - r, q.x + r, q.y + r}, [&](std::uint32_t c) { consider(int(c)); });
        }
        std::sort(vias.begin(), vias.end());
        for (const auto& [cost, u] : vias)
        {
            if (Clear(At(u), q, true) && m_world.SegmentFree(At(u), q))
            {
                return u;
            }
        }
        return -1;
    }

    // The goal cannot be reached: the nearest place that can. Besides stepping on from the node
    // nearest the goal, the feet of the goal on the edges of the obstacles the search got to are
    // tried, reached straight from any node the search got to.
    std::vector<Vec> Partial()
    {
        std::vector<Vec> best = Finish(Points(Chain(m_bestIndex)), true);
        if (m_request.away || best.empty())
        {
            return best;
        }
        const Vec goal = m_goal;
        std::int64_t bestDistance = Dot(best.back() - goal, best.back() - goal);
        std::vector<std::pair<std::int64_t, Vec>> feet;
        for (const Obstacle& o : ObstaclesNearGoal(std::sqrt(double(bestDistance))))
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
        for (std::size_t f = 0; f < feet.size() && f < kMaxFeet; ++f)
        {
            const Vec q = feet[f].second;
            if (!InArea(q) || !m_world.PointFree(q))
            {
                continue;
            }
            const int via = ViaTo(q);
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
    CornerGraph* m_graph = nullptr;
    // Node ids: the graph's corners first, then the own nodes.
    int m_base = 0;
    std::vector<SearchMark>* m_marks = nullptr;
    std::uint32_t m_search = 0;
    std::uint32_t m_round = 0;
    Vec m_goal;
    bool m_goalUsable = false;
    Vec m_exitPoint;
    // Around every node the search closed.
    Box m_reached;
    KnownObstacles m_known;
    // The group facts of each known obstacle (null for one outside the context's groups).
    std::vector<const GroupFacts*> m_knownFacts;
    std::size_t m_cornersUpTo = 0;
    std::vector<OwnNode> m_own;
    std::vector<char> m_ownDead;
    std::vector<SearchMark> m_ownMarks;
    std::vector<char> m_state;
    std::vector<char> m_target;
    // The nodes closed, in order, and the nodes whose marks this round has touched.
    std::vector<int> m_closedList;
    std::vector<int> m_touched;
    double m_goalG = kInfinity;
    // Path lines checked against the whole world: 1 when free.
    LineMemo m_freeLines;
    std::vector<std::unique_ptr<Sight>> m_sights;
    std::vector<int> m_ownSight;
    std::unique_ptr<SightSweep> m_goalSweep;
    std::size_t m_goalMarked = 0;
    int m_goalLines = 0;
    // Lines tested so far: -1 when blocked, otherwise the count of obstacles they were clear of.
    LineMemo m_lines;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> m_open;
    // The landmark distances in use (null: straight-line estimates only) and the goal's.
    const LandmarkTable* m_landmarks = nullptr;
    LandmarkTable::Goal m_goalLandmarks{};
    bool m_landmarksTried = false;
    double m_bestH = kInfinity;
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
    std::vector<Vec> points = search.Run();
    if (request.exact && !request.away && !points.empty() && !(points.back() == request.goal))
    {
        points.clear();
    }
    return points;
}
} // namespace pathfinding
