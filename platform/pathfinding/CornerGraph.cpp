#include "platform/pathfinding/CornerGraph.h"

#include "platform/pathfinding/AgentSet.h"
#include "platform/pathfinding/MeshImpl.h"
#include "platform/pathfinding/MinkowskiCache.h"
#include "platform/pathfinding/ObstacleRelations.h"
#include "platform/pathfinding/ShapeImpl.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pathfinding
{
namespace
{
// A corner looks afresh rather than mend its sight once this many corners came since it was last
// brought up to date, or this many changes.
constexpr std::size_t kMaxNewerRuns = 2048;
constexpr std::size_t kMaxChangesToMend = 4096;
// The graph starts over when one batch changes more members than this (or a quarter of them),
// or when dead corners outnumber the live ones by this many.
constexpr std::size_t kMaxChangedMembers = 64;
constexpr std::size_t kMaxDeadCorners = 4096;

// About 64 cells along the longer side of the mesh, at least 32 units wide.
int CellShiftFor(const Box& bounds)
{
    const std::int64_t side = std::max(bounds.maxX - bounds.minX, bounds.maxY - bounds.minY) + 1;
    int shift = 5;
    while (shift < 24 && (std::int64_t(1) << shift) * 64 < side)
    {
        ++shift;
    }
    return shift;
}

void EraseOne(std::vector<std::uint32_t>& list, std::uint32_t value)
{
    const auto it = std::find(list.begin(), list.end(), value);
    if (it != list.end())
    {
        *it = list.back();
        list.pop_back();
    }
}

// A line from the corner in direction d (the other way round too) cuts into its own obstacle:
// no shortest path takes it.
bool CutsOwn(Vec d, const GraphCorner& corner)
{
    const std::int64_t a = Cross(d, corner.prev - corner.p);
    const std::int64_t b = Cross(d, corner.next - corner.p);
    return (a > 0 && b < 0) || (a < 0 && b > 0);
}

// A squared distance as a float no smaller than it (kept per sector of a corner's sight).
float RoundedUp(std::int64_t far2)
{
    if (far2 == std::numeric_limits<std::int64_t>::max())
    {
        return std::numeric_limits<float>::infinity();
    }
    const auto f = float(far2);
    return double(f) < double(far2) ? std::nextafter(f, std::numeric_limits<float>::infinity()) : f;
}

template <class T> void Release(std::vector<T>& list)
{
    std::vector<T>().swap(list);
}
} // namespace

CornerGraph::CornerGraph(const MeshImpl& mesh, const ShapeImpl& moving) : m_mesh(mesh), m_moving(moving) {}

void CornerGraph::Reset(const AgentSet& members, MinkowskiCache& expansions)
{
    ++m_resets;
    m_calmQueries = 0;
    m_warmed = 0;
    m_obstacles.clear();
    m_blocking.clear();
    m_byAgent.clear();
    m_liveObstacles = 0;
    m_corners.clear();
    m_live.clear();
    m_liveCorners = 0;
    m_sights.clear();
    m_changes.clear();
    m_created.clear();
    m_runs.clear();
    const Box& bounds = m_mesh.Data().Bounds();
    const int shift = CellShiftFor(bounds);
    m_obstacleCells = CellLists(bounds, shift);
    m_cornerCells = CellLists(bounds, shift);
    m_cellCorners.assign(std::size_t(m_cornerCells.Width() * m_cornerCells.Height()), {});
    for (const Polygon& polygon : m_mesh.BoundaryFor(m_moving))
    {
        AddObstacle(&polygon, {0, 0}, nullptr, 0);
    }
    for (const AgentImpl* agent : members.Members())
    {
        if (agent->Shape())
        {
            AddObstacle(&expansions.Get(*agent->Shape(), m_moving), agent->Position(), agent, agent->Shape()->Id());
        }
    }
    // Corners only once every obstacle is in: one cover test each.
    for (std::uint32_t o = 0; o < m_obstacles.size(); ++o)
    {
        const GraphObstacle& obstacle = m_obstacles[o];
        const auto& points = obstacle.polygon->points;
        const std::size_t n = points.size();
        for (std::uint32_t j = 0; j < n; ++j)
        {
            if (obstacle.onMesh[j] && !Covered(points[j] + obstacle.offset, points[(j + n - 1) % n] + obstacle.offset,
                                               points[(j + 1) % n] + obstacle.offset, o))
            {
                MakeCorner(o, j);
            }
        }
    }
    m_changes.clear();
    m_version = members.Version();
    m_made = true;
}

void CornerGraph::Follow(const AgentSet& members, MinkowskiCache& expansions)
{
    if (!m_made || m_version < members.ChangesKeptAfter())
    {
        Reset(members, expansions);
        return;
    }
    if (members.Version() == m_version)
    {
        ++m_calmQueries;
        return;
    }
    m_calmQueries = 0;
    std::vector<const AgentImpl*> changed;
    const auto& log = members.Changes();
    for (auto it = log.rbegin(); it != log.rend() && it->version > m_version; ++it)
    {
        changed.push_back(it->agent);
    }
    std::sort(changed.begin(), changed.end());
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    if (changed.size() > std::max(kMaxChangedMembers, m_liveObstacles / 4))
    {
        Reset(members, expansions);
        return;
    }
    // Everything that went, first: the shapes of obstacles that went may be gone, and every
    // later test reads the live obstacles only.
    std::vector<Box> gone;
    std::vector<const AgentImpl*> came;
    for (const AgentImpl* agent : changed)
    {
        // The set knows its members without reading them; only a member is read (an agent that
        // went may be gone, and another may have come at its address).
        const bool member = members.Includes(agent) && agent->Shape();
        const int shape = member ? agent->Shape()->Id() : 0;
        const Vec offset = member ? agent->Position() : Vec{};
        const auto it = m_byAgent.find(agent);
        if (it != m_byAgent.end())
        {
            const GraphObstacle& held = m_obstacles[it->second];
            if (member && held.shape == shape && held.offset == offset)
            {
                continue;
            }
            gone.push_back(held.box);
            RemoveObstacle(it->second);
        }
        if (member)
        {
            came.push_back(agent);
        }
    }
    for (const Box& box : gone)
    {
        Uncover(box);
    }
    for (const AgentImpl* agent : came)
    {
        const std::uint32_t o =
            AddObstacle(&expansions.Get(*agent->Shape(), m_moving), agent->Position(), agent, agent->Shape()->Id());
        CoverBy(o);
        const GraphObstacle& obstacle = m_obstacles[o];
        const auto& points = obstacle.polygon->points;
        const std::size_t n = points.size();
        for (std::uint32_t j = 0; j < n; ++j)
        {
            if (obstacle.onMesh[j] && !Covered(points[j] + obstacle.offset, points[(j + n - 1) % n] + obstacle.offset,
                                               points[(j + 1) % n] + obstacle.offset, o))
            {
                MakeCorner(o, j);
            }
        }
        m_changes.push_back({false, o, obstacle.box});
    }
    m_version = members.Version();
    if (m_corners.size() > 2 * m_liveCorners + kMaxDeadCorners)
    {
        Reset(members, expansions);
    }
}

std::uint32_t CornerGraph::AddObstacle(const Polygon* polygon, Vec offset, const AgentImpl* agent, int shape)
{
    const auto o = std::uint32_t(m_obstacles.size());
    GraphObstacle& obstacle = m_obstacles.emplace_back();
    m_blocking.emplace_back();
    obstacle.polygon = polygon;
    obstacle.offset = offset;
    obstacle.box = polygon->box.Moved(offset);
    obstacle.agent = agent;
    obstacle.shape = shape;
    const std::size_t n = polygon->points.size();
    obstacle.onMesh.resize(n);
    obstacle.corners.assign(n, kNoCorner);
    for (std::size_t j = 0; j < n; ++j)
    {
        const Vec p = polygon->points[j] + offset;
        obstacle.onMesh[j] = InCoordinateRange(p) && m_mesh.Data().FaceOf(p) >= 0;
    }
    m_obstacleCells.Insert(o, obstacle.box);
    if (agent)
    {
        m_byAgent[agent] = o;
    }
    ++m_liveObstacles;
    return o;
}

void CornerGraph::RemoveObstacle(std::uint32_t o)
{
    GraphObstacle& obstacle = m_obstacles[o];
    for (const std::uint32_t corner : obstacle.corners)
    {
        if (corner != kNoCorner)
        {
            KillCorner(corner);
        }
    }
    m_obstacleCells.Remove(o, obstacle.box);
    if (obstacle.agent)
    {
        m_byAgent.erase(obstacle.agent);
    }
    obstacle.alive = false;
    obstacle.polygon = nullptr;
    Release(obstacle.onMesh);
    Release(obstacle.corners);
    --m_liveObstacles;
    m_changes.push_back({true, o, obstacle.box});
    for (const std::uint32_t c : m_blocking[o])
    {
        Sight& sight = m_sights[c];
        if (m_live[c] && sight.built && std::binary_search(sight.blockers.begin(), sight.blockers.end(), o) &&
            std::find(sight.gone.begin(), sight.gone.end(), o) == sight.gone.end())
        {
            sight.gone.push_back(o);
        }
    }
    Release(m_blocking[o]);
}

void CornerGraph::Uncover(const Box& box)
{
    std::vector<std::uint32_t> near;
    ForObstaclesNear(box, [&](std::uint32_t o) { near.push_back(o); });
    for (const std::uint32_t o : near)
    {
        const GraphObstacle& obstacle = m_obstacles[o];
        const auto& points = obstacle.polygon->points;
        const std::size_t n = points.size();
        for (std::uint32_t j = 0; j < n; ++j)
        {
            const Vec p = points[j] + obstacle.offset;
            if (obstacle.corners[j] == kNoCorner && obstacle.onMesh[j] && box.Contains(p) &&
                !Covered(p, points[(j + n - 1) % n] + obstacle.offset, points[(j + 1) % n] + obstacle.offset, o))
            {
                MakeCorner(o, j);
            }
        }
    }
}

void CornerGraph::CoverBy(std::uint32_t o)
{
    const Obstacle cover = m_obstacles[o].AsObstacle();
    std::vector<std::uint32_t> covered;
    ForCornersIn(cover.box,
                 [&](std::uint32_t c)
                 {
                     const GraphCorner& corner = m_corners[c];
                     if (corner.obstacle != o && CornerCovered(cover, corner.p, corner.prev, corner.next))
                     {
                         covered.push_back(c);
                     }
                 });
    for (const std::uint32_t c : covered)
    {
        KillCorner(c);
    }
}

void CornerGraph::MakeCorner(std::uint32_t o, std::uint32_t vertex)
{
    GraphObstacle& obstacle = m_obstacles[o];
    const auto& points = obstacle.polygon->points;
    const std::size_t n = points.size();
    const auto c = std::uint32_t(m_corners.size());
    GraphCorner& corner = m_corners.emplace_back();
    corner.p = points[vertex] + obstacle.offset;
    corner.prev = points[(vertex + n - 1) % n] + obstacle.offset;
    corner.next = points[(vertex + 1) % n] + obstacle.offset;
    corner.obstacle = o;
    corner.vertex = vertex;
    m_live.push_back(1);
    Sight& sight = m_sights.emplace_back();
    sight.reach.fill(std::numeric_limits<float>::infinity());
    sight.quarterReach.fill(std::numeric_limits<float>::infinity());
    sight.seenBox = {corner.p.x, corner.p.y, corner.p.x, corner.p.y};
    ++m_liveCorners;
    obstacle.corners[vertex] = c;
    if (m_runs.empty() || m_runs.back().obstacle != o)
    {
        m_runs.push_back({m_created.size(), o, {corner.p.x, corner.p.y, corner.p.x, corner.p.y}});
    }
    else
    {
        m_runs.back().box.Take(corner.p);
    }
    m_cellCorners[CellOf(corner.p)].push_back(
        {std::int32_t(corner.p.x), std::int32_t(corner.p.y), std::int32_t(corner.prev.x - corner.p.x),
         std::int32_t(corner.prev.y - corner.p.y), std::int32_t(corner.next.x - corner.p.x),
         std::int32_t(corner.next.y - corner.p.y), c});
    m_created.push_back(c);
}

void CornerGraph::KillCorner(std::uint32_t c)
{
    const GraphCorner& corner = m_corners[c];
    m_live[c] = 0;
    --m_liveCorners;
    std::vector<CellCorner>& cell = m_cellCorners[CellOf(corner.p)];
    const auto it = std::find_if(cell.begin(), cell.end(), [c](const CellCorner& k) { return k.id == c; });
    if (it != cell.end())
    {
        *it = cell.back();
        cell.pop_back();
    }
    m_obstacles[corner.obstacle].corners[corner.vertex] = kNoCorner;
    Sight& sight = m_sights[c];
    for (const std::uint32_t n : sight.seen)
    {
        EraseOne(m_sights[n].seen, c);
    }
    Release(sight.seen);
    Release(sight.blockers);
    Release(sight.gone);
    sight.built = false;
}

void CornerGraph::Link(std::uint32_t a, std::uint32_t b)
{
    Sight& sightA = m_sights[a];
    if (std::find(sightA.seen.begin(), sightA.seen.end(), b) == sightA.seen.end())
    {
        sightA.seen.push_back(b);
        sightA.seenBox.Take(m_corners[b].p);
    }
    Sight& sightB = m_sights[b];
    if (std::find(sightB.seen.begin(), sightB.seen.end(), a) == sightB.seen.end())
    {
        sightB.seen.push_back(a);
        sightB.seenBox.Take(m_corners[a].p);
    }
}

void CornerGraph::Unlink(std::uint32_t a, std::uint32_t b)
{
    EraseOne(m_sights[a].seen, b);
    EraseOne(m_sights[b].seen, a);
}

void CornerGraph::AddBlocker(std::uint32_t corner, std::uint32_t obstacle)
{
    std::vector<std::uint32_t>& blockers = m_sights[corner].blockers;
    const auto it = std::lower_bound(blockers.begin(), blockers.end(), obstacle);
    if (it == blockers.end() || *it != obstacle)
    {
        blockers.insert(it, obstacle);
        m_blocking[obstacle].push_back(corner);
    }
}

void CornerGraph::Look(std::uint32_t c)
{
    // A whole look costs about a hundred expansions, a look behind one obstacle a fifth of that.
    constexpr std::uint64_t kLookEffort = 100 * kEffortPerExpansion;
    m_effort += kLookEffort;
    Sight& sight = m_sights[c];
    m_held.assign(sight.seen.begin(), sight.seen.end());
    for (const std::uint32_t n : sight.seen)
    {
        EraseOne(m_sights[n].seen, c);
    }
    sight.seen.clear();
    sight.seenBox = {m_corners[c].p.x, m_corners[c].p.y, m_corners[c].p.x, m_corners[c].p.y};
    m_sweep.Start(*this, m_corners[c].p, c);
    m_sweep.Finish();
    for (const std::uint32_t n : m_sweep.Seen())
    {
        Link(c, n);
    }
    m_oldBlockers.swap(sight.blockers);
    sight.blockers.assign(m_sweep.Blockers().begin(), m_sweep.Blockers().end());
    std::sort(sight.blockers.begin(), sight.blockers.end());
    sight.gone.clear();
    // The index lists the corner already under the live blockers it had: a corner that looks
    // again and again would otherwise fill it with repeats until the graph starts over.
    for (const std::uint32_t b : sight.blockers)
    {
        if (!std::binary_search(m_oldBlockers.begin(), m_oldBlockers.end(), b))
        {
            m_blocking[b].push_back(c);
        }
    }
    for (int k = 0; k < SightSweep::kSectors; ++k)
    {
        sight.reach[std::size_t(k)] = RoundedUp(m_sweep.SectorReach(k));
    }
    UpdateQuarterReach(sight);
    sight.built = true;
    sight.validAt = m_changes.size();
    sight.knownCorners = m_created.size();
    NoteLostLines(c);
}

void CornerGraph::NoteLostLines(std::uint32_t c)
{
    // A line another corner held to this one and this look no longer finds was cut at that end
    // without a test of its own: that end notes what stands in the way, to look behind it when
    // it goes (else the line would stay lost there after the obstacle went).
    const Sight& sight = m_sights[c];
    m_nowSeen.assign(sight.seen.begin(), sight.seen.end());
    std::sort(m_nowSeen.begin(), m_nowSeen.end());
    const Vec p = m_corners[c].p;
    for (const std::uint32_t n : m_held)
    {
        if (n == c || !m_live[n] || std::binary_search(m_nowSeen.begin(), m_nowSeen.end(), n))
        {
            continue;
        }
        const std::uint32_t blocker = BlockerAmong(sight.blockers, m_sights[n].blockers, p, m_corners[n].p);
        if (blocker != kNoObstacle)
        {
            AddBlocker(n, blocker);
        }
    }
}

void CornerGraph::LookBehind(std::uint32_t c, const Box& gone)
{
    constexpr std::uint64_t kLookBehindEffort = 20 * kEffortPerExpansion;
    m_effort += kLookBehindEffort;
    m_sweep.Start(*this, m_corners[c].p, c, &gone);
    // What stands where the obstacle went (often the same member, moved a little) hides most of
    // what it hid.
    ForObstaclesNear(gone, [&](std::uint32_t o) { m_sweep.Seed(o); });
    m_sweep.Finish();
    for (const std::uint32_t n : m_sweep.Seen())
    {
        Link(c, n);
    }
    for (const std::uint32_t b : m_sweep.Blockers())
    {
        AddBlocker(c, b);
    }
}

void CornerGraph::LookBehindGone(std::uint32_t c)
{
    Sight& sight = m_sights[c];
    const Vec p = m_corners[c].p;
    // What they hid is in sight again, or behind other obstacles. The look behind one takes in
    // the corners made since where it stood (often the same member, moved a little): it decides
    // them as a line test each would, blockers noted, so they need no test.
    for (std::size_t i = 0; i < sight.gone.size(); ++i)
    {
        const std::uint32_t o = sight.gone[i];
        const auto it = std::lower_bound(sight.blockers.begin(), sight.blockers.end(), o);
        if (it != sight.blockers.end() && *it == o)
        {
            sight.blockers.erase(it);
        }
        Box box = m_obstacles[o].box;
        for (auto run = FirstNewRun(sight.knownCorners); run != m_runs.end(); ++run)
        {
            if (run->box.Overlaps(m_obstacles[o].box))
            {
                box = box.United(run->box);
            }
        }
        m_lookedBehind.push_back(box);
        int first = 0;
        int last = SightSweep::kSectors - 1;
        if (!SightSweep::SectorsOf(p, box, first, last))
        {
            first = 0;
            last = SightSweep::kSectors - 1;
        }
        for (int k = first; k <= last; ++k)
        {
            sight.reach[std::size_t(k % SightSweep::kSectors)] = std::numeric_limits<float>::infinity();
        }
        UpdateQuarterReach(sight);
        LookBehind(c, box);
    }
    sight.gone.clear();
}

const std::vector<std::uint32_t>& CornerGraph::Neighbours(std::uint32_t c)
{
    Sight& sight = m_sights[c];
    // Most corners a search expands are up to date: no change and no corner came since.
    if (sight.built && sight.validAt == m_changes.size() && sight.knownCorners == m_created.size())
    {
        return sight.seen;
    }
    if (!sight.built || NewerRuns(sight.knownCorners) > kMaxNewerRuns ||
        m_changes.size() - sight.validAt > kMaxChangesToMend)
    {
        Look(c);
        return sight.seen;
    }
    const Vec p = m_corners[c].p;
    m_lookedBehind.clear();
    LookBehindGone(c);
    for (std::size_t k = sight.validAt; k < m_changes.size(); ++k)
    {
        const Change& change = m_changes[k];
        if (change.erased)
        {
            continue;
        }
        // An obstacle that came (and is still there) cuts the lines crossing it; one clear of
        // every line's box cuts none.
        if (!change.box.Overlaps(sight.seenBox) || !m_obstacles[change.obstacle].alive)
        {
            continue;
        }
        const GraphObstacle& obstacle = m_obstacles[change.obstacle];
        for (std::size_t i = 0; i < sight.seen.size();)
        {
            const std::uint32_t n = sight.seen[i];
            const Vec q = m_corners[n].p;
            if (m_live[n] && Box::Around(p, q).Overlaps(obstacle.box) &&
                SegmentEnters(*obstacle.polygon, obstacle.offset, p, q))
            {
                // Both ends note the member: the far end loses the line here without a test of
                // its own, and must look behind the member when it goes to get the line back.
                Unlink(c, n);
                AddBlocker(c, change.obstacle);
                AddBlocker(n, change.obstacle);
                continue;
            }
            ++i;
        }
    }
    sight.validAt = m_changes.size();
    LookAtNewer(c);
    return sight.seen;
}

std::vector<CornerGraph::CornerRun>::const_iterator CornerGraph::FirstNewRun(std::size_t knownCorners) const
{
    auto run = std::upper_bound(m_runs.begin(), m_runs.end(), knownCorners,
                                [](std::size_t k, const CornerRun& r) { return k < r.first; });
    return run == m_runs.begin() ? run : run - 1;
}

std::size_t CornerGraph::NewerRuns(std::size_t knownCorners) const
{
    const auto it = std::upper_bound(m_runs.begin(), m_runs.end(), knownCorners,
                                     [](std::size_t k, const CornerRun& run) { return k < run.first; });
    return std::size_t(m_runs.end() - it) + 1;
}

void CornerGraph::LookAtNewer(std::uint32_t c)
{
    Sight& sight = m_sights[c];
    const GraphCorner& corner = m_corners[c];
    const Vec p = corner.p;
    for (auto run = FirstNewRun(sight.knownCorners); run != m_runs.end() && sight.knownCorners < m_created.size();
         ++run)
    {
        const std::size_t end = run + 1 == m_runs.end() ? m_created.size() : (run + 1)->first;
        if (end <= sight.knownCorners || Hides(sight, p, run->box) ||
            std::any_of(m_lookedBehind.begin(), m_lookedBehind.end(),
                        [&](const Box& box) { return box.Holds(run->box); }))
        {
            continue;
        }
        for (std::size_t k = std::max(run->first, sight.knownCorners); k < end; ++k)
        {
            // Each line tested on its own; the obstacle in its way is noted as a blocker, so that
            // the line is looked at again when that obstacle goes.
            const std::uint32_t n = m_created[k];
            if (n == c || !m_live[n])
            {
                continue;
            }
            const GraphCorner& other = m_corners[n];
            const Vec d = other.p - p;
            if (CutsOwn(d, corner) || CutsOwn(d, other) || Hides(sight, d))
            {
                continue;
            }
            ++m_effort;
            // The obstacles that hid something from either end have most likely hidden this too.
            const std::uint32_t blocker = BlockerAmong(sight.blockers, m_sights[n].blockers, p, other.p);
            if (blocker == kNoObstacle)
            {
                Link(c, n);
            }
            else
            {
                AddBlocker(c, blocker);
            }
        }
    }
    sight.knownCorners = m_created.size();
}

bool CornerGraph::Hides(const Sight& sight, Vec from, const Box& box) const
{
    const double nx = double(std::clamp(from.x, box.minX, box.maxX) - from.x);
    const double ny = double(std::clamp(from.y, box.minY, box.maxY) - from.y);
    const double near2 = nx * nx + ny * ny;
    // Which quarters the box reaches into (closed: a box touching an axis counts on both sides).
    float far = 0.0f;
    const bool right = box.maxX >= from.x;
    const bool left = box.minX <= from.x;
    const bool up = box.maxY >= from.y;
    const bool down = box.minY <= from.y;
    far = right && up ? std::max(far, sight.quarterReach[0]) : far;
    far = left && up ? std::max(far, sight.quarterReach[1]) : far;
    far = left && down ? std::max(far, sight.quarterReach[2]) : far;
    far = right && down ? std::max(far, sight.quarterReach[3]) : far;
    if (near2 > double(far))
    {
        return true;
    }
    int first = 0;
    int last = 0;
    if (!SightSweep::SectorsOf(from, box, first, last))
    {
        return false;
    }
    for (int k = first; k <= last; ++k)
    {
        if (!(near2 > double(sight.reach[std::size_t(k % SightSweep::kSectors)])))
        {
            return false;
        }
    }
    return true;
}

bool CornerGraph::Hides(const Sight& sight, Vec d) const
{
    if (d == Vec{})
    {
        return false;
    }
    const double d2 = double(d.x) * double(d.x) + double(d.y) * double(d.y);
    float far = 0.0f;
    far = d.x >= 0 && d.y >= 0 ? std::max(far, sight.quarterReach[0]) : far;
    far = d.x <= 0 && d.y >= 0 ? std::max(far, sight.quarterReach[1]) : far;
    far = d.x <= 0 && d.y <= 0 ? std::max(far, sight.quarterReach[2]) : far;
    far = d.x >= 0 && d.y <= 0 ? std::max(far, sight.quarterReach[3]) : far;
    if (d2 > double(far))
    {
        return true;
    }
    int first = 0;
    int last = 0;
    SightSweep::SectorsOf(d, first, last);
    for (int k = first; k <= last; ++k)
    {
        if (!(d2 > double(sight.reach[std::size_t(k % SightSweep::kSectors)])))
        {
            return false;
        }
    }
    return true;
}

void CornerGraph::UpdateQuarterReach(Sight& sight)
{
    // A quarter holds kSectors / 4 sectors; the one on each side is taken too, for directions
    // on the axes and the rounding of their angles.
    constexpr int kPerQuarter = SightSweep::kSectors / 4;
    for (int q = 0; q < 4; ++q)
    {
        float far = 0.0f;
        for (int k = q * kPerQuarter - 1; k <= (q + 1) * kPerQuarter; ++k)
        {
            far = std::max(far, sight.reach[std::size_t((k + SightSweep::kSectors) % SightSweep::kSectors)]);
        }
        sight.quarterReach[std::size_t(q)] = far;
    }
}

std::uint32_t CornerGraph::BlockerAmong(const std::vector<std::uint32_t>& likely,
                                        const std::vector<std::uint32_t>& alsoLikely, Vec a, Vec b) const
{
    // Those few are tried before the cells along the line are walked.
    const Box box = Box::Around(a, b);
    for (const std::vector<std::uint32_t>* list : {&likely, &alsoLikely})
    {
        for (const std::uint32_t o : *list)
        {
            const GraphObstacle& obstacle = m_obstacles[o];
            if (obstacle.alive && obstacle.box.Overlaps(box) && SegmentEnters(*obstacle.polygon, obstacle.offset, a, b))
            {
                return o;
            }
        }
    }
    return Blocker(a, b);
}

std::uint32_t CornerGraph::Blocker(Vec a, Vec b) const
{
    if (++m_testStamp == 0)
    {
        std::fill(m_tested.begin(), m_tested.end(), 0);
        m_testStamp = 1;
    }
    m_tested.resize(m_obstacles.size(), 0);
    const Box box = Box::Around(a, b);
    const auto enters = [&](std::uint32_t o)
    {
        if (m_tested[o] == m_testStamp)
        {
            return false;
        }
        m_tested[o] = m_testStamp;
        const GraphObstacle& obstacle = m_obstacles[o];
        return obstacle.box.Overlaps(box) && SegmentEnters(*obstacle.polygon, obstacle.offset, a, b);
    };
    for (const std::uint32_t o : m_obstacleCells.Large())
    {
        if (enters(o))
        {
            return o;
        }
    }
    std::uint32_t found = kNoObstacle;
    m_obstacleCells.ForCellsAlong(a, b,
                                  [&](const std::vector<std::uint32_t>& ids)
                                  {
                                      for (const std::uint32_t o : ids)
                                      {
                                          if (enters(o))
                                          {
                                              found = o;
                                              return false;
                                          }
                                      }
                                      return true;
                                  });
    return found;
}

std::size_t CornerGraph::CellOf(Vec p) const
{
    return std::size_t(m_cornerCells.Column(p.x) + m_cornerCells.Row(p.y) * m_cornerCells.Width());
}

std::unique_ptr<SightSweep> CornerGraph::TakeSweep()
{
    if (m_sweeps.empty())
    {
        return std::make_unique<SightSweep>();
    }
    std::unique_ptr<SightSweep> sweep = std::move(m_sweeps.back());
    m_sweeps.pop_back();
    return sweep;
}

void CornerGraph::ReturnSweep(std::unique_ptr<SightSweep> sweep)
{
    // A search seldom walks more sights than this at once.
    constexpr std::size_t kKeptSweeps = 64;
    if (sweep && m_sweeps.size() < kKeptSweeps)
    {
        m_sweeps.push_back(std::move(sweep));
    }
}

const LandmarkTable* CornerGraph::Landmarks(bool build)
{
    // A few quiet queries before the distances are worked out again.
    constexpr std::uint32_t kCalmBeforeBuild = 4;
    const std::array<std::uint64_t, 3> now{m_resets, m_changes.size(), m_created.size()};
    if (!m_landmarks.Empty() && m_landmarksAt == now)
    {
        return &m_landmarks;
    }
    if (!build || m_calmQueries < kCalmBeforeBuild || m_liveCorners == 0)
    {
        return nullptr;
    }
    // The distances need every sight. Those no search has asked for yet are worked out a share
    // per query (about 128 whole looks' worth): on a graph few searches have walked, doing them
    // all at once would hold one search up for a look at every corner (a third of a second on
    // a big map).
    constexpr std::uint64_t kWarmEffort = 128 * 100 * kEffortPerExpansion;
    const std::uint64_t until = m_effort + kWarmEffort;
    for (; m_warmed < m_corners.size() && m_effort < until; ++m_warmed)
    {
        if (m_live[m_warmed])
        {
            Neighbours(std::uint32_t(m_warmed));
        }
    }
    if (m_warmed < m_corners.size())
    {
        return nullptr;
    }
    m_warmed = 0;
    m_landmarks.Build(*this);
    // Building brought every sight up to date; that changed nothing of the graph itself.
    m_landmarksAt = {m_resets, m_changes.size(), m_created.size()};
    return &m_landmarks;
}

const Box& CornerGraph::Bounds() const
{
    return m_mesh.Data().Bounds();
}

std::uint32_t CornerGraph::NewStamp()
{
    if (++m_markStamp == 0)
    {
        std::fill(m_marks.begin(), m_marks.end(), SearchMark{});
        m_markStamp = 1;
    }
    return m_markStamp;
}

bool CornerGraph::Covered(Vec p, Vec prev, Vec next, std::uint32_t except) const
{
    bool covered = false;
    ForObstaclesNear(
        {p.x, p.y, p.x, p.y}, [&](std::uint32_t o)
        { covered = covered || (o != except && CornerCovered(m_obstacles[o].AsObstacle(), p, prev, next)); });
    return covered;
}
} // namespace pathfinding
