/*
 * Implements an agent as a front over its mesh: queries pass the agent's shape, its position and
 * the agent itself to the mesh or to a CollisionWorld, and give a fixed answer once the agent is
 * no longer alive. After construction, position and box change only in moveTo, which then tells
 * each set holding the agent. Advancing along a path sweeps the stretch first and moves the agent
 * only if nothing was hit. The shape's user count is raised on construction and lowered by release
 * or DieWithMesh.
 */
#include "platform/pathfinding/AgentImpl.h"

#include "platform/pathfinding/AgentSet.h"
#include "platform/pathfinding/CollisionHitImpl.h"
#include "platform/pathfinding/CollisionWorld.h"
#include "platform/pathfinding/ContextImpl.h"
#include "platform/pathfinding/CurvedPath.h"
#include "platform/pathfinding/LibraryImpl.h"
#include "platform/pathfinding/MeshImpl.h"
#include "platform/pathfinding/MeshPathImpl.h"
#include "platform/pathfinding/ShapeImpl.h"

#include <cmath>

namespace pathfinding
{
AgentImpl::AgentImpl(LibraryImpl* library, MeshImpl* mesh, ShapeImpl* shape, const cPosition& position)
    : Handle(library), m_mesh(mesh), m_shape(shape), m_position(position)
{
    m_shape->AddUser();
    UpdateBox();
}

void AgentImpl::UpdateBox()
{
    m_box = m_shape->Bounds().Moved(Position());
}

void AgentImpl::release()
{
    ReleaseWith(
        [this]
        {
            // Erase takes the set out of m_sets, so the loop runs over a copy. m_box must still be
            // the box the sets filed the agent under, since they find its cells by it.
            const std::vector<AgentSet*> sets = m_sets;
            for (AgentSet* set : sets)
            {
                set->Erase(this);
            }
            m_mesh->ForgetChild(this);
            ShapeImpl* shape = m_shape;
            m_shape = nullptr;
            shape->DropUser();
        });
}

void AgentImpl::DieWithMesh()
{
    // m_shape is null once the shape has been given back, so a second call does not lower its user
    // count again.
    if (m_shape)
    {
        ShapeImpl* shape = m_shape;
        m_shape = nullptr;
        shape->DropUser();
    }
}

// Only forgets the pointers: the sets are not told and the shape's user count is not lowered, so a
// caller that needs either must do it first.
void AgentImpl::Kill()
{
    m_sets.clear();
    m_mesh = nullptr;
    m_shape = nullptr;
}

iMesh* AgentImpl::meshOf() const
{
    return Alive() ? m_mesh : nullptr;
}

iAgentShape* AgentImpl::shapeOf() const
{
    return Alive() ? m_shape : nullptr;
}

void AgentImpl::moveTo(const cPosition& position)
{
    if (!Alive())
    {
        return;
    }
    if (!m_mesh->Valid(position))
    {
        Library()->Report("NonFatal", "iAgent::moveTo(): the position is not on the mesh.");
        return;
    }
    // The sets still have the agent filed under the old box, so it is saved before UpdateBox
    // overwrites it and handed to them to find those cells.
    const Box old = m_box;
    m_position = position;
    UpdateBox();
    for (AgentSet* set : m_sets)
    {
        set->Moved(this, old);
    }
}

cPosition AgentImpl::getPosition() const
{
    return Alive() ? m_position : cPosition{};
}

void AgentImpl::setUserData(std::int32_t value)
{
    m_userData = value;
}

std::int32_t AgentImpl::getUserData() const
{
    return Alive() ? m_userData : 0;
}

bool AgentImpl::collisionReady() const
{
    return Alive() && m_mesh->CollisionReady(*m_shape);
}

bool AgentImpl::pathReady() const
{
    return Alive() && m_mesh->PathReady(*m_shape);
}

bool AgentImpl::testCollisionAt(iQueryContext* context, const cPosition& position) const
{
    // A dead agent counts as colliding, here and in testCollisionTo_XY, so callers see it as
    // blocked.
    return !Alive() || m_mesh->PointCollides(*m_shape, AsContext(context), this, position);
}

bool AgentImpl::testCollisionTo(iQueryContext* context, const cPosition& position) const
{
    std::int32_t cell = -1;
    return testCollisionTo_XY(context, position.x, position.y, cell);
}

bool AgentImpl::testCollisionTo_XY(iQueryContext* context, std::int32_t x, std::int32_t y, std::int32_t& cell) const
{
    if (!Alive())
    {
        cell = -1;
        return true;
    }
    return m_mesh->LineCollides(*m_shape, AsContext(context), this, m_position, x, y, cell);
}

iCollisionHit* AgentImpl::firstCollisionTo(iQueryContext* context, std::int32_t x, std::int32_t y,
                                           std::int32_t& cell) const
{
    if (!Alive())
    {
        cell = -1;
        return nullptr;
    }
    return m_mesh->FirstHit(*m_shape, AsContext(context), this, m_position, x, y, cell);
}

bool AgentImpl::testCollisionAgainstShape(iAgentShape* shape, const cPosition& position) const
{
    ShapeImpl* other = AsShape(shape);
    if (!Alive() || !other || !m_mesh->Valid(position))
    {
        return false;
    }
    // Two shapes are reduced to one polygon and a point: the polygon made from both is placed at
    // position, and this agent's own position is tested against it.
    const Polygon& expanded = Library()->Expansions().Get(*other, *m_shape);
    return StrictlyInside(expanded, {position.x, position.y}, Position());
}

void AgentImpl::overlappingAgents(iQueryContext* context, iAgent** agents, std::int32_t& count) const
{
    count = 0;
    ContextImpl* impl = AsContext(context);
    if (!Alive() || !impl || !agents)
    {
        return;
    }
    CollisionWorld world(*m_mesh, impl, *m_shape, this);
    std::vector<Obstacle> near;
    const Vec p = Position();
    world.Gather({p.x, p.y, p.x, p.y}, near);
    for (const Obstacle& o : near)
    {
        // Obstacles without an agent are skipped. Agents beyond kMaxOverlappingAgents are left out
        // without notice, and the caller's array needs room for that many.
        if (o.agent && count < kMaxOverlappingAgents && StrictlyInside(*o.polygon, o.offset, p))
        {
            agents[count++] = const_cast<AgentImpl*>(o.agent);
        }
    }
}

cPosition AgentImpl::findClosestUnobstructedPoint(iQueryContext* context, std::int32_t maxDistance) const
{
    if (!Alive())
    {
        return {};
    }
    return m_mesh->ClosestFree(*m_shape, AsContext(context), this, m_position, maxDistance);
}

iMeshPath* AgentImpl::findShortestPathTo(iQueryContext* context, const cPosition& target,
                                         iQueryCallBack* callback) const
{
    if (!Alive())
    {
        return nullptr;
    }
    return m_mesh->ShortestPath(*m_shape, AsContext(context), this, m_position, target, callback);
}

iMeshPath* AgentImpl::findShortestPathEndingAt(iQueryContext* context, const cPosition& target,
                                               iQueryCallBack* callback) const
{
    if (!Alive())
    {
        return nullptr;
    }
    return m_mesh->ShortestPath(*m_shape, AsContext(context), this, m_position, target, callback, true);
}

iMeshPath* AgentImpl::findPathAway(iQueryContext* context, const cPosition& awayFrom, std::int32_t distance,
                                   iQueryCallBack* callback) const
{
    if (!Alive())
    {
        return nullptr;
    }
    return m_mesh->PathAway(*m_shape, AsContext(context), this, m_position, awayFrom, distance, callback);
}

iCollisionHit* AgentImpl::advanceAlongPath(iMeshPath* path, float distance, iQueryContext* context)
{
    float fx = 0.0f;
    float fy = 0.0f;
    return advanceAlongPathPrecise(path, distance, context, fx, fy);
}

iCollisionHit* AgentImpl::advanceAlongPathPrecise(iMeshPath* path, float distance, iQueryContext* context,
                                                  float& fractionX, float& fractionY)
{
    fractionX = 0.0f;
    fractionY = 0.0f;
    MeshPathImpl* impl = AsPath(path);
    if (!Alive() || !impl || impl->Points().empty() || !std::isfinite(distance) || distance <= 0.0f)
    {
        return nullptr;
    }
    const std::vector<cPosition>& route = impl->Points();
    // Walk from where the agent stands along the rest of the route.
    double px = m_position.x;
    double py = m_position.y;
    double remaining = distance;
    // Index of the first route point not yet reached. Point 0 is taken as already behind the agent
    // and is not measured.
    std::size_t next = 1;
    // Every step of every walker comes here: the corners passed go into one buffer per thread
    // rather than a new vector each time.
    thread_local std::vector<Vec> walked;
    walked.assign(1, Position());
    while (next < route.size())
    {
        const double dx = double(route[next].x) - px;
        const double dy = double(route[next].y) - py;
        const double length = std::sqrt(dx * dx + dy * dy);
        // The >= also consumes legs of zero length, so the division below never sees length 0.
        // From (0,0) with points (3,4) and (3,10) left and distance 7, the first leg uses 5 and
        // the remaining 2 end at (3,6).
        if (remaining >= length)
        {
            px = route[next].x;
            py = route[next].y;
            remaining -= length;
            walked.push_back({route[next].x, route[next].y});
            ++next;
            continue;
        }
        px += dx / length * remaining;
        py += dy / length * remaining;
        break;
    }
    // Positions are whole units. floor rather than a plain cast keeps the fraction from going
    // negative: -0.25 becomes -1 with 0.75 left over, where a cast would give 0 and -0.25.
    const double fx = std::floor(px);
    const double fy = std::floor(py);
    const Vec end{std::int64_t(fx), std::int64_t(fy)};
    if (!(walked.back() == end))
    {
        walked.push_back(end);
    }
    CollisionWorld world(*m_mesh, AsContext(context), *m_shape, this);
    // The sweep ends at the rounded point, the one the agent would really take. On a hit neither
    // the agent nor the path has changed, and both fractions are still 0.
    for (std::size_t i = 1; i < walked.size(); ++i)
    {
        Hit hit;
        if (world.FirstHit(walked[i - 1], walked[i], hit))
        {
            std::int32_t line[4];
            CollisionWorld::EdgeLine(hit.obstacle, hit.edge, line);
            return new CollisionHitImpl(Library(), line, const_cast<AgentImpl*>(hit.obstacle.agent));
        }
    }
    const cPosition now = m_mesh->PositionOf(end);
    // Null is also the result of a completed move, so a caller can tell this case only by the
    // agent not having moved.
    if (now.cell < 0)
    {
        return nullptr;
    }
    // next equals the route's size when the whole route was walked. route refers to the points
    // inside impl, so finish with it before this call.
    impl->DropPassed(next, now);
    moveTo(now);
    // The agent keeps only whole units: walking 2.5 from (0,0) along x leaves it at (2,0) with
    // fractionX 0.5, and the next call starts from (2,0).
    fractionX = float(px - fx);
    fractionY = float(py - fy);
    return nullptr;
}

iMeshPath* AgentImpl::curvedPath(const iMeshPath* path, iQueryContext* context, std::int32_t startVectorX,
                                 std::int32_t startVectorY, std::int32_t endVectorX, std::int32_t endVectorY,
                                 std::int32_t sectionLength, float turnRatio1, float turnRatio2) const
{
    MeshPathImpl* impl = AsPath(path);
    if (!Alive() || !impl)
    {
        return nullptr;
    }
    std::vector<Vec> points;
    for (const cPosition& p : impl->Points())
    {
        points.push_back({p.x, p.y});
    }
    CollisionWorld world(*m_mesh, AsContext(context), *m_shape, this);
    std::vector<Vec> curve;
    if (!CurvePath(world, points, {startVectorX, startVectorY}, {endVectorX, endVectorY}, sectionLength, turnRatio1,
                   turnRatio2, curve))
    {
        return m_mesh->NewPath(impl->Points());
    }
    std::vector<cPosition> positions;
    for (const Vec& p : curve)
    {
        positions.push_back(m_mesh->PositionOf(p));
    }
    // PositionOf is given only x and y, whereas the original end points carry their own cell, so
    // they are put back. This relies on CurvePath giving at least one point when it returns true.
    positions.front() = impl->Points().front();
    positions.back() = impl->Points().back();
    return m_mesh->NewPath(std::move(positions));
}

AgentImpl* AsAgent(const iAgent* agent)
{
    // The cast assumes that the iAgent handed in is an AgentImpl. Null and dead agents both give
    // null, so callers need one test.
    auto* impl = const_cast<AgentImpl*>(static_cast<const AgentImpl*>(agent));
    return impl && impl->Alive() ? impl : nullptr;
}
} // namespace pathfinding
