#pragma once
// What the searches of one moving shape know about one obstacle group: every member expanded by
// the shape, with the mesh boundary, in cells; the corners where shortest paths may bend (those
// no other obstacle covers); and for each corner the corners it sees with a line that touches
// both corners' obstacles without cutting into them (a visibility graph). A corner's sight is
// worked out when a search first expands it. Changes of the group (members inserted, erased,
// moved) are taken in before each search and mend only what they touch: a corner brings its
// sight up to date when next expanded, looking again only past obstacles that went away,
// dropping lines that new ones cross, and testing the lines to corners made since.
#include "platform/pathfinding/CellLists.h"
#include "platform/pathfinding/CollisionWorld.h"
#include "platform/pathfinding/LandmarkTable.h"
#include "platform/pathfinding/SightSweep.h"

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace pathfinding
{
class AgentSet;
class MeshImpl;
class MinkowskiCache;
class ShapeImpl;

struct GraphObstacle
{
    // Read only while the obstacle is alive: the shape of an obstacle that went may be gone.
    const Polygon* polygon = nullptr;
    Vec offset;
    Box box;
    const AgentImpl* agent = nullptr; // null for the mesh boundary
    int shape = 0;                    // the agent's shape id
    bool alive = true;
    // Per vertex: whether it lies on the mesh, and the corner standing there (kNoCorner while
    // another obstacle covers it).
    std::vector<char> onMesh;
    std::vector<std::uint32_t> corners;

    Obstacle AsObstacle() const { return {polygon, offset, box, agent}; }
};

// A live corner as the cells keep it, compact and in place, for the walks that look at many.
struct CellCorner
{
    std::int32_t x;
    std::int32_t y;
    // prev - p and next - p
    std::int32_t prevX;
    std::int32_t prevY;
    std::int32_t nextX;
    std::int32_t nextY;
    std::uint32_t id;
};

struct GraphCorner
{
    Vec p;
    Vec prev;
    Vec next;
    std::uint32_t obstacle = 0;
    std::uint32_t vertex = 0;
};

// A search's marks on a node, kept from one search to the next so that a search need not clear
// them: a mark counts only while it carries the stamp of the search (or of its round).
struct SearchMark
{
    double g = 0.0;
    std::int32_t parent = -1;
    std::uint32_t round = 0;
    std::uint32_t search = 0;
    bool closed = false;
    // The node left out a neighbour that could not beat the goal cost of then.
    bool pruned = false;
    bool dead = false;
    bool goalSeen = false;
};

class CornerGraph
{
public:
    static constexpr std::uint32_t kNoCorner = UINT32_MAX;
    static constexpr std::uint32_t kNoObstacle = UINT32_MAX;

    CornerGraph(const MeshImpl& mesh, const ShapeImpl& moving);
    CornerGraph(const CornerGraph&) = delete;
    CornerGraph& operator=(const CornerGraph&) = delete;

    // Takes in the group's changes since the last call (the first call takes every member).
    void Follow(const AgentSet& members, MinkowskiCache& expansions);

    // Corner ids run from 0 to CornerCount() - 1; a corner that was covered or went with its
    // obstacle stays dead (a corner that comes back gets a new id).
    std::size_t CornerCount() const { return m_corners.size(); }
    const GraphCorner& Corner(std::uint32_t corner) const { return m_corners[corner]; }
    bool Live(std::uint32_t corner) const { return m_live[corner] != 0; }
    const GraphObstacle& ObstacleAt(std::uint32_t obstacle) const { return m_obstacles[obstacle]; }
    // Whether the agent is one of the group's members the graph holds.
    bool Holds(const AgentImpl* agent) const { return m_byAgent.count(agent) != 0; }

    // The live corners the corner sees (it may list dead ones too: callers skip them). Worked
    // out or brought up to date here.
    const std::vector<std::uint32_t>& Neighbours(std::uint32_t corner);

    // The first obstacle the segment a-b enters, walking from a; kNoObstacle when it enters none.
    std::uint32_t Blocker(Vec a, Vec b) const;
    bool SegmentClear(Vec a, Vec b) const { return Blocker(a, b) == kNoObstacle; }
    // The same, trying the obstacles of the two lists first: then any obstacle the segment enters.
    std::uint32_t BlockerAmong(const std::vector<std::uint32_t>& likely, const std::vector<std::uint32_t>& alsoLikely,
                               Vec a, Vec b) const;
    // Whether an obstacle other than `except` covers the corner p (between prev and next).
    bool Covered(Vec p, Vec prev, Vec next, std::uint32_t except = kNoObstacle) const;
    // Calls f(obstacle) for each live obstacle whose box overlaps the box.
    template <class F> void ForObstaclesNear(const Box& box, F&& f) const;
    // Calls f(corner) for the live corners inside the box.
    template <class F> void ForCornersIn(const Box& box, F&& f) const;

    // The landmark distances over the graph as it stands; null while they are not in step with
    // it. They are worked out again (a look for every corner and a walk over the whole graph)
    // only with `build` and once the group has stayed unchanged for a few queries: a group that
    // keeps changing would pay for them and never use them.
    const LandmarkTable* Landmarks(bool build);
    const Box& Bounds() const;

    // The grid of the corners (its cells hold nothing: see CornersAt).
    const CellLists& CornerCells() const { return m_cornerCells; }
    const std::vector<CellCorner>& CornersAt(std::int64_t column, std::int64_t row) const
    {
        return m_cellCorners[std::size_t(column + row * m_cornerCells.Width())];
    }

    // What mending and working out sights has cost so far, in expansions of a search (roughly):
    // a search with a budget counts it as work.
    std::uint64_t Effort() const { return m_effort / kEffortPerExpansion; }

    // One mark per corner for the searches over the graph, and a stamp never handed out before.
    std::vector<SearchMark>& Marks()
    {
        m_marks.resize(m_corners.size());
        return m_marks;
    }
    std::uint32_t NewStamp();
    // Walks kept for the searches over the graph, so that each need not set one up from nothing.
    std::unique_ptr<SightSweep> TakeSweep();
    void ReturnSweep(std::unique_ptr<SightSweep> sweep);

private:
    struct Sight
    {
        std::vector<std::uint32_t> seen;
        // The obstacles found in the way of its looks (sorted): when one goes, it looks again.
        std::vector<std::uint32_t> blockers;
        // Blockers that went since it was last brought up to date: it looks behind each.
        std::vector<std::uint32_t> gone;
        // Per sector of directions, a squared distance (rounded up) beyond which its blockers
        // hide everything; corners made later beyond it need no test.
        std::array<float, SightSweep::kSectors> reach;
        // The largest of them per quarter turn (counterclockwise from +x, with the sectors next
        // to it): what lies in the quarter farther than this is hidden.
        std::array<float, 4> quarterReach{};
        // Around the corner and every corner it sees (never shrinks): an obstacle outside it
        // cuts none of its lines.
        Box seenBox;
        // m_changes.size() and m_created.size() when last brought up to date.
        std::size_t validAt = 0;
        std::size_t knownCorners = 0;
        bool built = false;
    };
    // Corners made together (of one obstacle), from m_created[first] on, and a box around them.
    struct CornerRun
    {
        std::size_t first;
        std::uint32_t obstacle;
        Box box;
    };

    void Reset(const AgentSet& members, MinkowskiCache& expansions);
    std::uint32_t AddObstacle(const Polygon* polygon, Vec offset, const AgentImpl* agent, int shape);
    void RemoveObstacle(std::uint32_t obstacle);
    // Corners of the obstacles near the box that no obstacle covers any more come back.
    void Uncover(const Box& box);
    // Corners of the obstacles near the obstacle that it covers die.
    void CoverBy(std::uint32_t obstacle);
    void MakeCorner(std::uint32_t obstacle, std::uint32_t vertex);
    void KillCorner(std::uint32_t corner);
    // Works the corner's sight out afresh.
    void Look(std::uint32_t corner);
    // After a look of the corner: the corners that held a line to it that it no longer sees note
    // the obstacle in the way.
    void NoteLostLines(std::uint32_t corner);
    // Looks behind the corner's blockers that went (adding the boxes looked behind to
    // m_lookedBehind).
    void LookBehindGone(std::uint32_t corner);
    // Looks again in the directions where an obstacle that went away stood.
    void LookBehind(std::uint32_t corner, const Box& gone);
    // Tests the lines to the corners made since the corner was last brought up to date.
    void LookAtNewer(std::uint32_t corner);
    // The run holding m_created[knownCorners] (or the last run).
    std::vector<CornerRun>::const_iterator FirstNewRun(std::size_t knownCorners) const;
    // How many runs of corners were made from m_created[knownCorners] on.
    std::size_t NewerRuns(std::size_t knownCorners) const;
    // Whether the corner's blockers hide everything of the box (the point d off the corner).
    bool Hides(const Sight& sight, Vec from, const Box& box) const;
    bool Hides(const Sight& sight, Vec d) const;
    static void UpdateQuarterReach(Sight& sight);
    void Link(std::uint32_t a, std::uint32_t b);
    void Unlink(std::uint32_t a, std::uint32_t b);
    void AddBlocker(std::uint32_t corner, std::uint32_t obstacle);
    std::size_t CellOf(Vec p) const;

    const MeshImpl& m_mesh;
    const ShapeImpl& m_moving;
    std::uint64_t m_version = 0;
    bool m_made = false;
    std::vector<GraphObstacle> m_obstacles;
    std::unordered_map<const AgentImpl*, std::uint32_t> m_byAgent;
    std::size_t m_liveObstacles = 0;
    // Per obstacle, the corners that noted it as a blocker (some may have looked afresh since):
    // when it goes, only they look behind it.
    std::vector<std::vector<std::uint32_t>> m_blocking;
    CellLists m_obstacleCells;
    std::vector<GraphCorner> m_corners;
    std::vector<char> m_live;
    std::size_t m_liveCorners = 0;
    std::vector<Sight> m_sights;
    CellLists m_cornerCells;
    std::vector<std::vector<CellCorner>> m_cellCorners;
    // Obstacles inserted (false) and erased (true), in order.
    struct Change
    {
        bool erased;
        std::uint32_t obstacle;
        // The obstacle's box, at hand for the sights that mend over many changes.
        Box box;
    };
    std::vector<Change> m_changes;
    std::vector<std::uint32_t> m_created;
    std::vector<CornerRun> m_runs;
    SightSweep m_sweep;
    // The corners the corner looking held lines to before, and what it sees now (sorted).
    std::vector<std::uint32_t> m_held;
    std::vector<std::uint32_t> m_nowSeen;
    // The blockers of the corner looking, before the look (sorted).
    std::vector<std::uint32_t> m_oldBlockers;
    // The boxes the corner being mended has just looked behind, in every direction they cover.
    std::vector<Box> m_lookedBehind;
    mutable std::vector<std::uint32_t> m_seen;
    mutable std::uint32_t m_stamp = 0;
    mutable std::vector<std::uint32_t> m_tested;
    mutable std::uint32_t m_testStamp = 0;
    std::vector<SearchMark> m_marks;
    std::uint32_t m_markStamp = 0;
    std::vector<std::unique_ptr<SightSweep>> m_sweeps;
    LandmarkTable m_landmarks;
    // What the graph looked like when the landmark distances were worked out: its starts over,
    // changes and corners made.
    std::uint64_t m_resets = 0;
    std::array<std::uint64_t, 3> m_landmarksAt{};
    // Queries in a row that found no change of the group.
    std::uint32_t m_calmQueries = 0;
    // The corners before this one have had their sights brought up to date for the landmarks.
    std::size_t m_warmed = 0;
    // Costs in eighths of an expansion: a line tested alone costs one.
    static constexpr std::uint64_t kEffortPerExpansion = 8;
    std::uint64_t m_effort = 0;
};

template <class F> void CornerGraph::ForObstaclesNear(const Box& box, F&& f) const
{
    if (++m_stamp == 0)
    {
        std::fill(m_seen.begin(), m_seen.end(), 0);
        m_stamp = 1;
    }
    m_seen.resize(m_obstacles.size(), 0);
    const auto visit = [&](std::uint32_t o)
    {
        if (m_seen[o] != m_stamp && m_obstacles[o].alive && m_obstacles[o].box.Overlaps(box))
        {
            m_seen[o] = m_stamp;
            f(o);
        }
    };
    for (const std::uint32_t o : m_obstacleCells.Large())
    {
        visit(o);
    }
    for (std::int64_t row = m_obstacleCells.Row(box.minY); row <= m_obstacleCells.Row(box.maxY); ++row)
    {
        for (std::int64_t column = m_obstacleCells.Column(box.minX); column <= m_obstacleCells.Column(box.maxX);
             ++column)
        {
            for (const std::uint32_t o : m_obstacleCells.At(column, row))
            {
                visit(o);
            }
        }
    }
}

template <class F> void CornerGraph::ForCornersIn(const Box& box, F&& f) const
{
    if (m_cornerCells.Width() == 0)
    {
        return;
    }
    for (std::int64_t row = m_cornerCells.Row(box.minY); row <= m_cornerCells.Row(box.maxY); ++row)
    {
        for (std::int64_t column = m_cornerCells.Column(box.minX); column <= m_cornerCells.Column(box.maxX); ++column)
        {
            for (const CellCorner& c : CornersAt(column, row))
            {
                if (box.Contains({c.x, c.y}))
                {
                    f(c.id);
                }
            }
        }
    }
}
} // namespace pathfinding
