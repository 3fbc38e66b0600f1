/*
 * Answers face, collision and path queries on a ground mesh and tracks the agents, contexts and
 * obstacle groups made on it. The shape-taking calls turn interface pointers into implementation
 * objects, refuse a dead mesh or a missing shape, and pass on to shared queries with no agent left
 * out. Those check the starting point, build a CollisionWorld for that one call and turn its
 * answer into a position, a hit or a path. Expanded boundaries are cached by shape id, beside the
 * flags that say what a shape is prepared for. Path queries need prepareCollision() first and
 * preparePaths() second.
 */
#include "platform/pathfinding/MeshImpl.h"

#include "platform/pathfinding/AgentImpl.h"
#include "platform/pathfinding/ClosestPoint.h"
#include "platform/pathfinding/CollisionHitImpl.h"
#include "platform/pathfinding/CollisionWorld.h"
#include "platform/pathfinding/ContextImpl.h"
#include "platform/pathfinding/LibraryImpl.h"
#include "platform/pathfinding/MeshPathImpl.h"
#include "platform/pathfinding/ObstacleGroupImpl.h"
#include "platform/pathfinding/PathCodec.h"
#include "platform/pathfinding/PathSearch.h"
#include "platform/pathfinding/ShapeImpl.h"

#include <algorithm>
#include <cmath>

namespace pathfinding
{
namespace
{
// Pulls a point strictly inside the coordinate limit, so a far target becomes a usable end point
// instead of a refusal. With L as the limit, an x of L + 5 becomes L - 1, and -L becomes 1 - L.
// Each axis is clamped alone, so the direction from the start can change.
Vec Clamped(std::int32_t x, std::int32_t y)
{
    const auto clamp = [](std::int64_t v)
    { return std::clamp<std::int64_t>(v, 1 - kCoordinateLimit, kCoordinateLimit - 1); };
    return {clamp(x), clamp(y)};
}

} // namespace

// Registers the mesh with the library as soon as it exists; the destructor undoes this, so the two
// calls must stay paired.
MeshImpl::MeshImpl(LibraryImpl* library, std::unique_ptr<MeshData> data, bool collideWithoutPreparation)
    : Handle(library), m_data(std::move(data)), m_collideWithoutPreparation(collideWithoutPreparation)
{
    library->AddMesh(this);
}

MeshImpl::~MeshImpl()
{
    // Reaches through the library pointer, so the library object has to outlive the mesh object.
    Library()->RemoveMesh(this);
}

void MeshImpl::release()
{
    ReleaseWith(
        [this]
        {
            // Everything made on the mesh dies with it; shapes get their users back first.
            LibraryImpl* library = Library();
            // Children are gathered here before any is killed. Killing straight from the sets
            // would break the loop if a child erased itself through ForgetChild(), since erasing
            // an element invalidates its iterator.
            std::vector<Handle*> children;
            for (AgentImpl* agent : m_agents)
            {
                // Agents need this extra step before Kill(); contexts and groups do not. It runs
                // for each agent before the first child of any kind is killed.
                agent->DieWithMesh();
                children.push_back(agent);
            }
            for (ContextImpl* context : m_contexts)
            {
                children.push_back(context);
            }
            for (ObstacleGroupImpl* group : m_groups)
            {
                children.push_back(group);
            }
            for (Handle* child : children)
            {
                // The mesh does not delete its children: it kills each one and then hands the
                // object over to the library.
                child->Kill();
                library->Retire(child);
            }
            m_agents.clear();
            m_contexts.clear();
            m_groups.clear();
        });
}

// Drops the mesh's own state and only forgets the child pointers; ending the children is the job
// of release(). From here on m_data is null, which is why queries test Alive() before they touch
// it.
void MeshImpl::Kill()
{
    m_agents.clear();
    m_contexts.clear();
    m_groups.clear();
    m_boundaries.clear();
    m_prepared.clear();
    m_data.reset();
}

int MeshImpl::getNumberOf3DFaces() const
{
    return Alive() ? m_data->FaceCount() : 0;
}

// A dead mesh or an index out of range gives -1, which is also the default connection of a Face,
// so the caller cannot tell a bad index from an unconnected edge.
int MeshImpl::get3DFaceConnection(int face, int edge) const
{
    if (!Alive() || face < 0 || face >= m_data->FaceCount() || edge < 0 || edge > 2)
    {
        return -1;
    }
    return m_data->FaceAt(face).connection[edge];
}

// The outputs are written on failure too, as zeros, so a caller never reads unset values.
void MeshImpl::get3DFaceVertex(int face, int corner, std::int32_t& x, std::int32_t& y, float& z) const
{
    if (!Alive() || face < 0 || face >= m_data->FaceCount() || corner < 0 || corner > 2)
    {
        x = y = 0;
        z = 0.0f;
        return;
    }
    const Face& f = m_data->FaceAt(face);
    x = std::int32_t(f.corner[corner].x);
    y = std::int32_t(f.corner[corner].y);
    z = f.z[corner];
}

// The coordinates come back unchanged even when no face is found; only a cell of -1 tells that the
// lookup failed.
cPosition MeshImpl::positionFor3DPoint(std::int32_t x, std::int32_t y, std::int32_t z) const
{
    cPosition result{x, y, -1};
    const Vec p{x, y};
    if (Alive() && InCoordinateRange(p))
    {
        result.cell = m_data->FaceBelow(p, double(z));
    }
    return result;
}

// The face is looked up at the rounded point, while z keeps its fraction. Halves round away from
// zero: 2.5 becomes 3 and -2.5 becomes -3.
cPosition MeshImpl::positionFor3DPointF(float x, float y, float z) const
{
    // Must come before the rounding, because converting a NaN, an infinity or a huge value to an
    // integer gives no defined result. Unlike the integer version, a refused point comes back as
    // 0, 0.
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z) || std::fabs(x) >= float(kCoordinateLimit) ||
        std::fabs(y) >= float(kCoordinateLimit))
    {
        return {0, 0, -1};
    }
    const auto rx = std::int32_t(std::lround(x));
    const auto ry = std::int32_t(std::lround(y));
    cPosition result{rx, ry, -1};
    if (Alive())
    {
        result.cell = m_data->FaceBelow({rx, ry}, double(z));
    }
    return result;
}

bool MeshImpl::checkPosition(const cPosition& position) const
{
    return Valid(position);
}

// Tests the face the position itself names rather than looking up the canonical one. The Alive()
// test has to come first, as m_data is null after Kill().
bool MeshImpl::Valid(const cPosition& position) const
{
    return Alive() && m_data->Contains(position.cell, {position.x, position.y});
}

int MeshImpl::get3DFaceAtPosition(const cPosition& position) const
{
    return Valid(position) ? position.cell : -1;
}

int MeshImpl::getSurfaceType(const cPosition& position) const
{
    return Valid(position) ? m_data->FaceAt(position.cell).surfaceType : 0;
}

float MeshImpl::heightAtPosition(const cPosition& position) const
{
    return Valid(position) ? float(m_data->HeightAt(position.cell, double(position.x), double(position.y))) : 0.0f;
}

// Starts from a normal pointing straight up, which is what the caller gets for an invalid
// position.
void MeshImpl::getGroundNormal(const cPosition& position, float& x, float& y, float& z) const
{
    x = 0.0f;
    y = 0.0f;
    z = 1.0f;
    if (Valid(position))
    {
        const Face& face = m_data->FaceAt(position.cell);
        x = float(face.normal[0]);
        y = float(face.normal[1]);
        z = float(face.normal[2]);
    }
}

// Gives the canonical face under the end point, or -1 when the start is invalid, the end is out of
// range or off the mesh, or the line crosses the outer boundary. Neither the shape's size nor
// obstacles play a part. Each call may walk the whole boundary, so its cost grows with the number
// of boundary segments.
int MeshImpl::getCellForEndOfLine(const cPosition& from, std::int32_t x, std::int32_t y) const
{
    if (!Valid(from))
    {
        return -1;
    }
    const Vec a{from.x, from.y};
    const Vec b{x, y};
    if (!InCoordinateRange(b))
    {
        return -1;
    }
    const int face = m_data->FaceOf(b);
    if (face < 0)
    {
        return -1;
    }
    // The line must not leave the mesh on its way.
    for (const Segment& s : m_data->Boundary())
    {
        if (SegmentsCrossProperly(a, b, s.a, s.b))
        {
            return -1;
        }
    }
    return face;
}

// Needs a live mesh, a live shape and a valid position. Preparation of the shape and overlap with
// obstacles are not checked here.
iAgent* MeshImpl::placeAgent(iAgentShape* shape, const cPosition& position)
{
    ShapeImpl* impl = AsShape(shape);
    if (!Alive() || !impl)
    {
        Library()->Report("NonFatal", "placeAgent(): no shape given.");
        return nullptr;
    }
    if (!Valid(position))
    {
        Library()->Report("NonFatal", "placeAgent(): the position is not on the mesh.");
        return nullptr;
    }
    auto* agent = new AgentImpl(Library(), this, impl, position);
    // Recorded so that release() can end the agent together with the mesh.
    m_agents.insert(agent);
    return agent;
}

iQueryContext* MeshImpl::newContext()
{
    if (!Alive())
    {
        return nullptr;
    }
    auto* context = new ContextImpl(Library(), this);
    m_contexts.insert(context);
    return context;
}

iObstacleGroup* MeshImpl::createObstacleGroup()
{
    if (!Alive())
    {
        return nullptr;
    }
    auto* group = new ObstacleGroupImpl(Library(), this);
    m_groups.insert(group);
    return group;
}

// Does the costly work up front: the expanded boundary is built now, so later queries find it in
// the cache. The options are ignored. Calling it again is harmless and leaves the paths flag as it
// was.
void MeshImpl::prepareCollision(iAgentShape* shape, PathOptions)
{
    ShapeImpl* impl = AsShape(shape);
    if (!Alive() || !impl)
    {
        return;
    }
    // Called only for its effect of filling the cache; the returned reference is not needed.
    BoundaryFor(*impl);
    // Creates the entry when there is none, with paths still false.
    m_prepared[impl->Id()].collision = true;
}

// Only sets a flag; nothing is computed here. The collision flag must already be set, even on a
// mesh that allows collision without preparation.
void MeshImpl::preparePaths(iAgentShape* shape, PathOptions)
{
    ShapeImpl* impl = AsShape(shape);
    if (!Alive() || !impl)
    {
        return;
    }
    auto it = m_prepared.find(impl->Id());
    if (it == m_prepared.end() || !it->second.collision)
    {
        Library()->Report("NonFatal", "preparePaths(): the shape has no collision preparation.");
        return;
    }
    it->second.paths = true;
}

// Drops both flags and the cached boundary, so references obtained from BoundaryFor() for this
// shape dangle afterwards. A later query that needs the boundary builds it again.
void MeshImpl::releasePreparation(iAgentShape* shape)
{
    ShapeImpl* impl = AsShape(shape);
    if (Alive() && impl)
    {
        m_prepared.erase(impl->Id());
        m_boundaries.erase(impl->Id());
    }
}

// Keeps the collision flag and the cached boundary, so preparePaths() can be called again without
// a new prepareCollision().
void MeshImpl::releasePathPreparation(iAgentShape* shape)
{
    ShapeImpl* impl = AsShape(shape);
    if (!Alive() || !impl)
    {
        return;
    }
    auto it = m_prepared.find(impl->Id());
    if (it != m_prepared.end())
    {
        it->second.paths = false;
    }
}

// Reports the stored flag alone. On a mesh that collides without preparation this can be false
// while CollisionReady() is true.
bool MeshImpl::shapeCanCollide(const iAgentShape* shape) const
{
    ShapeImpl* impl = AsShape(shape);
    if (!Alive() || !impl)
    {
        return false;
    }
    auto it = m_prepared.find(impl->Id());
    return it != m_prepared.end() && it->second.collision;
}

bool MeshImpl::shapeCanPathfind(const iAgentShape* shape) const
{
    ShapeImpl* impl = AsShape(shape);
    if (!Alive() || !impl)
    {
        return false;
    }
    auto it = m_prepared.find(impl->Id());
    return it != m_prepared.end() && it->second.paths;
}

bool MeshImpl::CollisionReady(const ShapeImpl& shape) const
{
    if (!Alive())
    {
        return false;
    }
    if (m_collideWithoutPreparation)
    {
        return true;
    }
    auto it = m_prepared.find(shape.Id());
    return it != m_prepared.end() && it->second.collision;
}

// Has no bypass: with m_collideWithoutPreparation set, an unprepared shape passes CollisionReady()
// but still fails here.
bool MeshImpl::PathReady(const ShapeImpl& shape) const
{
    if (!Alive())
    {
        return false;
    }
    auto it = m_prepared.find(shape.Id());
    return it != m_prepared.end() && it->second.paths;
}

// Needs a live mesh, since a cache miss reads m_data. The result holds one polygon per boundary
// segment, in the order of Boundary(). The reference survives later insertions, because an
// unordered_map does not move its elements, but not releasePreparation(), ForgetShape() or Kill().
const std::vector<Polygon>& MeshImpl::BoundaryFor(const ShapeImpl& shape) const
{
    auto it = m_boundaries.find(shape.Id());
    if (it != m_boundaries.end())
    {
        return it->second;
    }
    std::vector<Polygon> expanded;
    for (const Segment& s : m_data->Boundary())
    {
        // The segment goes in as a polygon of just two corners.
        expanded.push_back(ExpandByShape({s.a, s.b}, shape.Points()));
    }
    return m_boundaries.emplace(shape.Id(), std::move(expanded)).first->second;
}

// Fills only the mesh boundary's cache entry; the context is ignored.
void MeshImpl::WarmExpansions(const ShapeImpl& shape, const ContextImpl*) const
{
    if (Alive())
    {
        BoundaryFor(shape);
    }
}

// Clears what is stored under the shape's id here and in the obstacle groups. The agents are not
// touched.
void MeshImpl::ForgetShape(int shapeId)
{
    m_prepared.erase(shapeId);
    m_boundaries.erase(shapeId);
    for (ObstacleGroupImpl* group : m_groups)
    {
        group->ForgetShape(shapeId);
    }
}

cPosition MeshImpl::PositionOf(Vec p) const
{
    cPosition result{std::int32_t(p.x), std::int32_t(p.y), -1};
    if (Alive() && InCoordinateRange(p))
    {
        result.cell = m_data->FaceOf(p);
    }
    return result;
}

iMeshPath* MeshImpl::NewPath(std::vector<cPosition> points) const
{
    return new MeshPathImpl(Library(), std::move(points));
}

// An invalid position counts as a collision, and so does a dead mesh, because Valid() fails for
// it.
bool MeshImpl::PointCollides(const ShapeImpl& shape, const ContextImpl* context, const AgentImpl* self,
                             const cPosition& position) const
{
    if (!Valid(position))
    {
        return true;
    }
    // A valid position lies in its face, so it is on the mesh: only the obstacles are left to test.
    const Vec p{position.x, position.y};
    CollisionWorld world(*this, context, shape, self);
    return !(InCoordinateRange(p) && world.NothingCovers(p));
}

// The cell and the result are separate answers: the cell ignores shape and obstacles, so a blocked
// line can still report the face at its end. An invalid start counts as a collision.
bool MeshImpl::LineCollides(const ShapeImpl& shape, const ContextImpl* context, const AgentImpl* self,
                            const cPosition& from, std::int32_t x, std::int32_t y, std::int32_t& cell) const
{
    cell = getCellForEndOfLine(from, x, y);
    if (!Valid(from))
    {
        return true;
    }
    CollisionWorld world(*this, context, shape, self);
    // The cell above comes from the unclamped end. A target beyond the limit therefore gives a
    // cell of -1, while the collision test still runs, towards the clamped point.
    const Vec b = Clamped(x, y);
    if (!world.OnMesh(b))
    {
        return true;
    }
    return !world.SegmentFree({from.x, from.y}, b);
}

// Null means either that nothing was hit or that the start is invalid, so null alone does not
// prove the line free; LineCollides() returns true for such a start.
iCollisionHit* MeshImpl::FirstHit(const ShapeImpl& shape, const ContextImpl* context, const AgentImpl* self,
                                  const cPosition& from, std::int32_t x, std::int32_t y, std::int32_t& cell) const
{
    cell = getCellForEndOfLine(from, x, y);
    if (!Valid(from))
    {
        return nullptr;
    }
    CollisionWorld world(*this, context, shape, self);
    Hit hit;
    if (!world.FirstHit({from.x, from.y}, Clamped(x, y), hit))
    {
        return nullptr;
    }
    std::int32_t line[4];
    CollisionWorld::EdgeLine(hit.obstacle, hit.edge, line);
    auto* agent = const_cast<AgentImpl*>(hit.obstacle.agent);
    return new CollisionHitImpl(Library(), line, agent);
}

// The start only has to be within the coordinate range, not on the mesh, and its cell is not
// looked at. On failure the input coordinates come back with cell -1; on success the cell is the
// canonical face of the point found.
cPosition MeshImpl::ClosestFree(const ShapeImpl& shape, const ContextImpl* context, const AgentImpl* self,
                                const cPosition& position, std::int32_t maxDistance) const
{
    cPosition none{position.x, position.y, -1};
    if (!Alive() || !InCoordinateRange({position.x, position.y}))
    {
        return none;
    }
    CollisionWorld world(*this, context, shape, self);
    // Null means no area restriction, which covers both a missing context and a context without an
    // area.
    const Box* area = context && context->HasArea() ? &context->Area() : nullptr;
    Vec found;
    if (!NearestFreePoint(world, {position.x, position.y}, maxDistance, area, found))
    {
        return none;
    }
    return PositionOf(found);
}

// Only the start must be valid. The goal counts by its coordinates alone, clamped into range, and
// its cell is ignored. Null stands for a refused start, an unprepared shape or a search that found
// nothing; just the first two are reported.
iMeshPath* MeshImpl::ShortestPath(const ShapeImpl& shape, const ContextImpl* context, const AgentImpl* self,
                                  const cPosition& from, const cPosition& to, iQueryCallBack* callback,
                                  bool exact) const
{
    if (!Valid(from))
    {
        Library()->Report("NonFatal", "findShortestPath(): the start is not on the mesh.");
        return nullptr;
    }
    if (!PathReady(shape))
    {
        Library()->Report("NonFatal", "findShortestPath(): the shape is not prepared for paths.");
        return nullptr;
    }
    CollisionWorld world(*this, context, shape, self);
    SearchRequest request;
    request.start = {from.x, from.y};
    request.goal = Clamped(to.x, to.y);
    request.area = context && context->HasArea() ? &context->Area() : nullptr;
    request.callback = callback;
    request.weight = Library()->HeuristicWeight();
    request.exact = exact;
    return PathFromSearch(FindPath(world, request), from);
}

// The empty case must leave early, because front() needs an element. Later points get their
// canonical face, but the first keeps the caller's: on an edge shared by faces 3 and 7, a start
// given with face 7 stays 7, where PositionOf() would say 3.
iMeshPath* MeshImpl::PathFromSearch(const std::vector<Vec>& points, const cPosition& from) const
{
    if (points.empty())
    {
        return nullptr;
    }
    std::vector<cPosition> positions;
    for (const Vec& p : points)
    {
        positions.push_back(PositionOf(p));
    }
    // The search works on clamped points; the path starts exactly where the caller stands.
    positions.front() = from;
    return NewPath(std::move(positions));
}

// Uses the same search as ShortestPath(), but the goal field holds the point to get away from. A
// negative distance is refused with the same report as an invalid start.
iMeshPath* MeshImpl::PathAway(const ShapeImpl& shape, const ContextImpl* context, const AgentImpl* self,
                              const cPosition& from, const cPosition& awayFrom, std::int32_t distance,
                              iQueryCallBack* callback) const
{
    if (!Valid(from) || distance < 0)
    {
        Library()->Report("NonFatal", "findPathAway(): the start is not on the mesh.");
        return nullptr;
    }
    if (!PathReady(shape))
    {
        Library()->Report("NonFatal", "findPathAway(): the shape is not prepared for paths.");
        return nullptr;
    }
    CollisionWorld world(*this, context, shape, self);
    SearchRequest request;
    request.start = {from.x, from.y};
    request.goal = Clamped(awayFrom.x, awayFrom.y);
    request.away = true;
    // Caps the distance at the coordinate limit; smaller values pass unchanged.
    request.distance = std::min<std::int64_t>(distance, kCoordinateLimit);
    request.area = context && context->HasArea() ? &context->Area() : nullptr;
    request.callback = callback;
    request.weight = Library()->HeuristicWeight();
    return PathFromSearch(FindPath(world, request), from);
}

// Without a live mesh and shape the answer is true, so a caller that moves only on false stays
// put.
bool MeshImpl::testPointCollision(iAgentShape* shape, iQueryContext* context, const cPosition& position) const
{
    ShapeImpl* impl = AsShape(shape);
    if (!Alive() || !impl)
    {
        return true;
    }
    return PointCollides(*impl, AsContext(context), nullptr, position);
}

bool MeshImpl::testLineCollision(iAgentShape* shape, iQueryContext* context, const cPosition& from,
                                 const cPosition& to) const
{
    std::int32_t cell = -1;
    // The end cell is dropped, and the cell in `to` is not used.
    return testLineCollision_XY(shape, context, from, to.x, to.y, cell);
}

bool MeshImpl::testLineCollision_XY(iAgentShape* shape, iQueryContext* context, const cPosition& from, std::int32_t x,
                                    std::int32_t y, std::int32_t& cell) const
{
    ShapeImpl* impl = AsShape(shape);
    if (!Alive() || !impl)
    {
        // Set on the early exit as well, so the caller's variable is defined whatever the result.
        cell = -1;
        return true;
    }
    return LineCollides(*impl, AsContext(context), nullptr, from, x, y, cell);
}

iCollisionHit* MeshImpl::firstCollision(iAgentShape* shape, iQueryContext* context, const cPosition& from,
                                        std::int32_t x, std::int32_t y, std::int32_t& cell) const
{
    ShapeImpl* impl = AsShape(shape);
    if (!Alive() || !impl)
    {
        cell = -1;
        return nullptr;
    }
    return FirstHit(*impl, AsContext(context), nullptr, from, x, y, cell);
}

cPosition MeshImpl::findClosestUnobstructedPoint(iAgentShape* shape, iQueryContext* context, const cPosition& position,
                                                 std::int32_t maxDistance) const
{
    ShapeImpl* impl = AsShape(shape);
    if (!Alive() || !impl)
    {
        return {position.x, position.y, -1};
    }
    return ClosestFree(*impl, AsContext(context), nullptr, position, maxDistance);
}

// Leaves `exact` at its default of false.
iMeshPath* MeshImpl::findShortestPath(iAgentShape* shape, iQueryContext* context, const cPosition& from,
                                      const cPosition& to, iQueryCallBack* callback) const
{
    ShapeImpl* impl = AsShape(shape);
    if (!Alive() || !impl)
    {
        return nullptr;
    }
    return ShortestPath(*impl, AsContext(context), nullptr, from, to, callback);
}

iMeshPath* MeshImpl::findPathAway(iAgentShape* shape, iQueryContext* context, const cPosition& from,
                                  const cPosition& awayFrom, std::int32_t distance, iQueryCallBack* callback) const
{
    ShapeImpl* impl = AsShape(shape);
    if (!Alive() || !impl)
    {
        return nullptr;
    }
    return PathAway(*impl, AsContext(context), nullptr, from, awayFrom, distance, callback);
}

// Does nothing, and reports nothing, when the mesh is dead or the path or stream is missing. The
// path is encoded in full first and then appended in one call.
void MeshImpl::writePath(const iMeshPath* path, iOutputStream* stream) const
{
    MeshPathImpl* impl = AsPath(path);
    if (!Alive() || !impl || !stream)
    {
        return;
    }
    const std::string bytes = EncodePath(impl->Points());
    stream->Append(bytes.data(), static_cast<unsigned long>(bytes.size()));
}

// All or nothing: one point that is not valid on this mesh rejects the whole path. Points carry
// face numbers, so a path saved on a mesh with other faces can fail here.
iMeshPath* MeshImpl::readPath(const char* data, std::uint32_t size) const
{
    if (!Alive())
    {
        return nullptr;
    }
    std::vector<cPosition> points;
    if (!DecodePath(data, size, points))
    {
        Library()->Report("NonFatal", "readPath(): the path data is malformed.");
        return nullptr;
    }
    for (const cPosition& p : points)
    {
        if (!Valid(p))
        {
            Library()->Report("NonFatal", "readPath(): the path leaves the mesh.");
            return nullptr;
        }
    }
    return NewPath(std::move(points));
}

// The static_cast does no check at run time, so any iMesh passed in must really be a MeshImpl.
// Null and dead meshes both come back as null, which leaves callers a single test.
MeshImpl* AsMesh(const iMesh* mesh)
{
    auto* impl = const_cast<MeshImpl*>(static_cast<const MeshImpl*>(mesh));
    return impl && impl->Alive() ? impl : nullptr;
}
} // namespace pathfinding
