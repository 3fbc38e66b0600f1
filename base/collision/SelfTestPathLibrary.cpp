/*
 * Runs a fixed table of checks against the path-finding library, in table order, up to the first
 * that fails. One run object carries state from check to check: the shape and mesh come first,
 * then three positions, the agent and the context, and later checks query these. A path or hit
 * made by one check may be examined by the following ones before it is released, so a row cannot
 * be moved or dropped without tracing what it leaves behind. The run's destructor releases what is
 * still held at the end.
 */
#include "base/collision/SelfTestPathLibrary.h"

#include "platform/pathfinding/PathInterfaces.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

namespace
{
// The square spans -100 to 100 on both axes and is cut along the diagonal y = x. Face 0 lies where
// y > x, flat at height 51 with surface type 1; face 1 lies where y < x and names no surface type.
// The edge start heights replace those of the shared vertices for face 1, whose corners sit at 50,
// 45 and 35. The positions, height and normal expected below follow from these numbers and change
// with them.
const char kTestMesh[] =
    "<mesh><mesh3D><verts><vert x=\"-100\" y=\"100\" z=\"51\"/><vert x=\"100\" y=\"100\" z=\"51\"/>"
    "<vert x=\"-100\" y=\"-100\" z=\"51\"/><vert x=\"100\" y=\"-100\" z=\"45\"/></verts><tris>"
    "<tri surfaceType=\"1\" edge0StartVert=\"0\" edge1StartVert=\"1\" edge2StartVert=\"2\"/>"
    "<tri edge0StartVert=\"1\" edge1StartVert=\"3\" edge2StartVert=\"2\" edge2Connection=\"0\" "
    "edge0StartZ=\"50\" edge2StartZ=\"35\"/></tris></mesh3D></mesh>";

// Names and values alternate, and the null marks the end of the list.
const char* const kMeshOptions[] = {"useIdentityMapping", "true", nullptr};
const char* const kShapeOptions[] = {"connectOverlappingShapeExpansions", "true", nullptr};

// Leaves the cell out, so positions can match on coordinates alone.
bool SameXY(const cPosition& a, const cPosition& b)
{
    return a.x == b.x && a.y == b.y;
}

bool SameXY(const cPosition& a, int x, int y)
{
    return a.x == x && a.y == y;
}

// Both limits count as inside; a NaN compares false and falls outside.
bool InRange(float v, float low, float high)
{
    return v >= low && v <= high;
}

// Everything the checks made and found, released however the test ends.
struct SelfTestRun
{
    // Root and handler belong to the caller, and the destructor leaves them alone.
    iPathLibrary* root = nullptr;
    iErrorHandler* handler = nullptr;
    iAgentShape* shape = nullptr;
    iMesh* mesh = nullptr;
    iAgent* agent = nullptr;
    iAgent* second = nullptr;
    iQueryContext* context = nullptr;
    // One path and one hit are held at a time. A check must release the old one before storing
    // another, or the destructor can no longer reach it.
    iMeshPath* path = nullptr;
    iCollisionHit* hit = nullptr;
    // p1 (61, 60) is a free spot on face 1, p2 (-95, 0) is on face 0 but too near the mesh side
    // for the shape, and p3 (-90, -90) is the corner the shape can just reach.
    cPosition p1{};
    cPosition p2{};
    cPosition p3{};
    // Carries the end cell from an _XY query to the check right after it, so such pairs must stay
    // together.
    std::int32_t cell = -1;

    SelfTestRun(iPathLibrary* library, iErrorHandler* errorHandler) : root(library), handler(errorHandler) {}
    // A copy would release the same objects a second time.
    SelfTestRun(const SelfTestRun&) = delete;
    SelfTestRun& operator=(const SelfTestRun&) = delete;
    ~SelfTestRun()
    {
        // Results, context and agents go before the mesh they came from, and the shape goes last
        // because the agents and the mesh's preparation use it.
        ReleasePath();
        ReleaseHit();
        if (context)
        {
            context->release();
        }
        for (iAgent* placed : {second, agent})
        {
            if (placed)
            {
                placed->release();
            }
        }
        if (mesh)
        {
            mesh->release();
        }
        if (shape)
        {
            shape->release();
        }
    }
    void ReleasePath()
    {
        if (path)
        {
            path->release();
            // Cleared so that neither a later call nor the destructor releases the same path
            // again.
            path = nullptr;
        }
    }
    void ReleaseHit()
    {
        if (hit)
        {
            hit->release();
            hit = nullptr;
        }
    }
    // A path of exactly two points: the size, then both points by index and in the point array.
    bool HasTwoPoints() const { return path->size() == 2; }
    // Call this only after HasTwoPoints has passed, since it reads index 1 both ways. A null point
    // array fails the check before it is read, and cells are not compared.
    bool RunsBetween(const cPosition& a, const cPosition& b) const
    {
        const cPosition* points = path->points();
        return SameXY(path->pointAt(0), a) && SameXY(path->pointAt(1), b) && points && SameXY(points[0], a) &&
               SameXY(points[1], b);
    }
    // Needs a hit. The shape reaches 10 units from its centre, so beside the mesh side at x = -100
    // the centre stops at x = -90. Both ends of the line must have that x, and the line must run
    // towards smaller y.
    bool HitsTheMeshEdge() const
    {
        std::int32_t line[4];
        hit->getCollidingLine(line);
        return line[0] == -90 && line[2] == -90 && line[1] > line[3];
    }
};

// One check of the test: what it does and examines, and the text handed to the error handler
// when it fails (none: the test fails silently).
struct Check
{
    const char* failure;
    // A plain function pointer, so the lambdas below capture nothing and pass their results on
    // through the run.
    bool (*passes)(SelfTestRun& run);
};

// The checks in the order they run; each builds on what the ones before made.
const Check kChecks[] = {
    // The interface version.
    {nullptr, [](SelfTestRun& r) { return r.root && r.root->majorVersion() == 5 && r.root->minorVersion() >= 3; }},
    // A clean library, a square shape and the test mesh.
    {"newShape() returned 0.",
     [](SelfTestRun& r)
     {
         r.root->attachErrorHandler(r.handler);
         r.root->releaseEverything();
         // Four x, y pairs, clockwise with y pointing up. The vertex check below expects the last
         // pair, (10, -10), at index 3.
         const std::int32_t square[8] = {-10, -10, -10, 10, 10, 10, 10, -10};
         r.shape = r.root->newShape(4, square);
         return r.shape != nullptr;
     }},
    {"loadMeshFromBuffer() returned 0.",
     [](SelfTestRun& r)
     {
         r.mesh = r.root->loadMeshFromBuffer("xml", kTestMesh, std::uint32_t(std::strlen(kTestMesh)), kMeshOptions);
         return r.mesh != nullptr;
     }},
    // The shape's outline.
    {"shape->getVertices() does not agree.",
     [](SelfTestRun& r)
     {
         r.root->setSearchTuning(2, 2);
         return r.shape->size() == 4;
     }},
    {"shape->getVertex() does not agree.",
     [](SelfTestRun& r)
     {
         std::int32_t x = 0;
         std::int32_t y = 0;
         r.shape->vertex(3, x, y);
         return x == 10 && y == -10;
     }},
    // Faces, connections and vertices.
    {"Bad result from cMesh::getNumberOf3DFaces().", [](SelfTestRun& r) { return r.mesh->getNumberOf3DFaces() == 2; }},
    {"Bad result from cMesh::get3DFaceConnection().",
     [](SelfTestRun& r)
     {
         // Only the diagonal of face 0 borders face 1; its other two edges are outer sides, so
         // exactly one may connect.
         int connections = 0;
         for (int edge = 0; edge < 3; ++edge)
         {
             connections += r.mesh->get3DFaceConnection(0, edge) == 1 ? 1 : 0;
         }
         return connections == 1;
     }},
    {"Bad result from cMesh::get3DFaceVertex().",
     [](SelfTestRun& r)
     {
         std::int32_t fx = 0;
         std::int32_t fy = 0;
         float fz = 0.0f;
         // Corner 1 of face 0 is vertex 1 at (100, 100), and corner 2 of face 1 is vertex 2 at
         // (-100, -100). The heights are fetched but not compared.
         r.mesh->get3DFaceVertex(0, 1, fx, fy, fz);
         std::int32_t gx = 0;
         std::int32_t gy = 0;
         float gz = 0.0f;
         r.mesh->get3DFaceVertex(1, 2, gx, gy, gz);
         return fx == 100 && fy == 100 && gx == -100 && gy == -100;
     }},
    // Shape preparation comes and goes.
    {"preprocess helpers incorrect.",
     [](SelfTestRun& r)
     {
         iMesh* m = r.mesh;
         iAgentShape* s = r.shape;
         // The flag joins three stages with &&: nothing prepared, both prepared, both released. A
         // stage that fails cannot be hidden by a later one.
         bool prepared = !m->shapeCanCollide(s) && !m->shapeCanPathfind(s);
         m->prepareCollision(s, nullptr);
         m->preparePaths(s, nullptr);
         prepared = prepared && m->shapeCanCollide(s) && m->shapeCanPathfind(s);
         m->releasePreparation(s);
         prepared = prepared && !m->shapeCanCollide(s) && !m->shapeCanPathfind(s);
         // Prepared again and left so, because the collision and path queries further down use
         // this shape.
         m->prepareCollision(s, kShapeOptions);
         m->preparePaths(s, nullptr);
         return prepared && m->shapeCanCollide(s) && m->shapeCanPathfind(s);
     }},
    // Positions, faces, heights and normals.
    {"Incorrect position from positionFor3DPoint().",
     [](SelfTestRun& r)
     {
         // An x of 61 against a y of 60 puts the point just off the diagonal, on face 1; at (60,
         // 60) it would lie on the border of both faces.
         r.p1 = r.mesh->positionFor3DPoint(61, 60, 60);
         return r.p1.x == 61 && r.p1.y == 60 && r.p1.cell != -1;
     }},
    {"positionFor3DPoint() does not agree with positionFor3DPointF() (coords=<60,60,60>).",
     [](SelfTestRun& r) { return r.mesh->positionFor3DPointF(61.0f, 60.0f, 60.0f) == r.p1; }},
    {"getSurfaceType() is incorrect.", [](SelfTestRun& r) { return r.mesh->getSurfaceType(r.p1) == 0; }},
    {"get3DFaceIndex() is incorrect.", [](SelfTestRun& r) { return r.mesh->get3DFaceAtPosition(r.p1) == 1; }},
    {"getGroundNormal() is incorrect.",
     [](SelfTestRun& r)
     {
         float nx = 0.0f;
         float ny = 0.0f;
         float nz = 0.0f;
         r.mesh->getGroundNormal(r.p1, nx, ny, nz);
         // Face 1 rises 10 over 200 units of x and 5 over 200 of y, slopes of 0.05 and 0.025. The
         // vector (-0.05, -0.025, 1) divided by its length, about 1.00156, gives roughly (-0.0499,
         // -0.02496, 0.9984), inside all three ranges.
         return InRange(nx, -0.05f, -0.049f) && InRange(ny, -0.025f, -0.024f) && InRange(nz, 0.998f, 0.999f);
     }},
    {"heightAtPosition() is incorrect (horizontal face).",
     [](SelfTestRun& r)
     {
         // p2 has y > x, so it lies on flat face 0 at height 51. p3 is only stored here, for the
         // line and path checks.
         r.p2 = r.mesh->positionFor3DPoint(-95, 0, 60);
         r.p3 = r.mesh->positionFor3DPoint(-90, -90, 60);
         return !(std::fabs(r.mesh->heightAtPosition(r.p2) - 51.0f) > 0.001f);
     }},
    {"getSurfaceType() is incorrect.", [](SelfTestRun& r) { return r.mesh->getSurfaceType(r.p2) == 1; }},
    {"get3DFaceIndex() is incorrect.", [](SelfTestRun& r) { return r.mesh->get3DFaceAtPosition(r.p2) == 0; }},
    {"getCellForEndOfLine() is incorrect.",
     [](SelfTestRun& r) { return r.mesh->getCellForEndOfLine(r.p1, r.p2.x, r.p2.y) == r.p2.cell; }},
    // An agent and a context.
    {"placeAgent() returned 0.",
     [](SelfTestRun& r)
     {
         r.agent = r.mesh->placeAgent(r.shape, r.p1);
         return r.agent != nullptr;
     }},
    {"Agent userdata is not initially 0.", [](SelfTestRun& r) { return r.agent->getUserData() == 0; }},
    {"iAgent::getUserData() does not agree with value passed in to iAgent::setUserData().",
     [](SelfTestRun& r)
     {
         r.agent->setUserData(1);
         return r.agent->getUserData() == 1;
     }},
    {"newContext() returned 0.",
     [](SelfTestRun& r)
     {
         r.context = r.mesh->newContext();
         return r.context != nullptr;
     }},
    // Point and line collisions against the mesh edge.
    {"testPointCollision() is incorrect.",
     [](SelfTestRun& r)
     {
         r.context->prepareShapeCollision(r.shape);
         r.context->prepareShapePaths(r.shape);
         // At p2 the shape would reach x = -105, past the mesh side at -100; at p1 it has room all
         // round.
         return !r.mesh->testPointCollision(r.shape, r.context, r.p1) &&
                r.mesh->testPointCollision(r.shape, r.context, r.p2);
     }},
    {"testLineCollision() is incorrect.",
     [](SelfTestRun& r)
     {
         // p2 lies beyond the limit of x = -90 and p3 exactly on it, so touching the limit must
         // not count as a collision.
         return r.mesh->testLineCollision(r.shape, r.context, r.p1, r.p2) &&
                !r.mesh->testLineCollision(r.shape, r.context, r.p1, r.p3);
     }},
    {"testLineCollision_XY() returnvalue is incorrect.",
     [](SelfTestRun& r)
     {
         // Reset so that the next check cannot pass on a value left from before.
         r.cell = -1;
         return !r.mesh->testLineCollision_XY(r.shape, r.context, r.p1, r.p3.x, r.p3.y, r.cell);
     }},
    {"testLineCollision_XY() cell is incorrect.", [](SelfTestRun& r) { return r.cell == r.p3.cell; }},
    {"firstCollision() returnvalue is incorrect.",
     [](SelfTestRun& r)
     {
         r.hit = r.mesh->firstCollision(r.shape, r.context, r.p1, r.p2.x, r.p2.y, r.cell);
         return r.hit != nullptr;
     }},
    {"getCollidingLine() line coords are incorrect.",
     [](SelfTestRun& r)
     {
         const bool edge = r.HitsTheMeshEdge();
         if (edge)
         {
             r.ReleaseHit();
         }
         return edge;
     }},
    // Closest unobstructed points.
    {"iMesh::findClosestUnobstructedPoint() failed.",
     [](SelfTestRun& r)
     {
         // p2 is 5 units from the nearest free x, -90. A range of 10 therefore finds (-90, 0),
         // while a range of 4 finds nothing and gives cell -1.
         const cPosition within10 = r.mesh->findClosestUnobstructedPoint(r.shape, r.context, r.p2, 10);
         const cPosition within4 = r.mesh->findClosestUnobstructedPoint(r.shape, r.context, r.p2, 4);
         return within10.cell != -1 && SameXY(within10, -90, 0) && within4.cell == -1;
     }},
    {"iAgent::findClosestUnobstructedPoint() failed.",
     [](SelfTestRun& r)
     {
         // The agent already stands on free ground, so the closest point must be its own.
         const cPosition free = r.agent->findClosestUnobstructedPoint(r.context, 10);
         return free.cell != -1 && SameXY(free, 61, 60);
     }},
    {"iMesh::findClosestUnobstructedPoint() with null context failed.",
     [](SelfTestRun& r)
     {
         // No agent is in the context yet, so doing without it must give the same point as above.
         const cPosition free = r.mesh->findClosestUnobstructedPoint(r.shape, nullptr, r.p2, 10);
         return free.cell != -1 && SameXY(free, -90, 0);
     }},
    // Paths of the mesh.
    {"findShortestPath() returned 0.",
     [](SelfTestRun& r)
     {
         r.path = r.mesh->findShortestPath(r.shape, r.context, r.p1, r.p3, nullptr);
         return r.path != nullptr;
     }},
    {"size() incorrect.", [](SelfTestRun& r) { return r.HasTwoPoints(); }},
    {"path positions are incorrect.", [](SelfTestRun& r) { return r.RunsBetween(r.p1, r.p3); }},
    {"path length is incorrect.",
     [](SelfTestRun& r)
     {
         // The path covers 151 by 150 units, about 212.84 in length, and the whole part is
         // expected.
         const bool length = r.path->pathLength() == 212;
         if (length)
         {
             r.ReleasePath();
         }
         return length;
     }},
    {"mesh->findPathAway() returned 0.",
     [](SelfTestRun& r)
     {
         r.path = r.mesh->findPathAway(r.shape, r.context, r.p1, r.p2, 170, nullptr);
         return r.path != nullptr;
     }},
    {"size() incorrect.", [](SelfTestRun& r) { return r.HasTwoPoints(); }},
    {"path positions are incorrect.",
     [](SelfTestRun& r)
     {
         // p2's x of -95 plus the 170 asked for gives 75, with y still 60. The cell of 0 is a
         // filler that RunsBetween ignores.
         const bool runs = r.RunsBetween(r.p1, cPosition{75, 60, 0});
         if (runs)
         {
             r.ReleasePath();
         }
         return runs;
     }},
    // Agents in the context.
    {"context->getNumberOfAgents() incorrect.",
     [](SelfTestRun& r)
     {
         r.context->insertAgent(r.agent);
         return r.context->getNumberOfAgents() == 1;
     }},
    {"context->getAgent() incorrect.", [](SelfTestRun& r) { return r.context->getAgent(0) == r.agent; }},
    {"getCollidingAgent() incorrect.",
     [](SelfTestRun& r)
     {
         // The line now ends at p1, where the inserted agent stands, so the hit must name that
         // agent. The null test is needed here because no row of its own checks the hit first.
         r.hit = r.mesh->firstCollision(r.shape, r.context, r.p3, r.p1.x, r.p1.y, r.cell);
         const bool agent = r.hit && r.hit->getCollidingAgent() == r.agent;
         if (agent)
         {
             r.ReleaseHit();
         }
         return agent;
     }},
    {"placeAgent() returned 0.",
     [](SelfTestRun& r)
     {
         r.second = r.mesh->placeAgent(r.shape, r.p1);
         return r.second != nullptr;
     }},
    // A released agent leaves the context it was in.
    {"context->getNumberOfAgents() incorrect.",
     [](SelfTestRun& r)
     {
         iQueryContext* c = r.context;
         iAgent* a = r.agent;
         iAgent* b = r.second;
         c->insertAgent(b);
         // Either order of the two agents is accepted.
         const bool bothFound = c->getNumberOfAgents() == 2 && ((c->getAgent(0) == a && c->getAgent(1) == b) ||
                                                                (c->getAgent(0) == b && c->getAgent(1) == a));
         // Released while still in the context, since the next two checks expect only the first
         // agent to remain. Clearing the pointer keeps the destructor from releasing it again.
         b->release();
         r.second = nullptr;
         return bothFound;
     }},
    {"context->getNumberOfAgents() incorrect.", [](SelfTestRun& r) { return r.context->getNumberOfAgents() == 1; }},
    {"context->getAgent() incorrect.", [](SelfTestRun& r) { return r.context->getAgent(0) == r.agent; }},
    // The agent's own queries (it never obstructs itself).
    {"agent->testCollisionAt() incorrect.", [](SelfTestRun& r)
     { return !r.agent->testCollisionAt(r.context, r.p1) && r.agent->testCollisionAt(r.context, r.p2); }},
    {"agent->testCollisionTo() incorrect.", [](SelfTestRun& r)
     { return !r.agent->testCollisionTo(r.context, r.p1) && r.agent->testCollisionTo(r.context, r.p2); }},
    {"agent->testCollisionTo_XY() returnvalue incorrect.",
     [](SelfTestRun& r) { return !r.agent->testCollisionTo_XY(r.context, r.p3.x, r.p3.y, r.cell); }},
    {"agent->testCollisionTo_XY() cell incorrect.", [](SelfTestRun& r) { return r.cell == r.p3.cell; }},
    {"agent->firstCollisionTo() returnvalue incorrect.",
     [](SelfTestRun& r)
     {
         // The agent starts from p1, so it must meet the same edge as the mesh query did.
         r.hit = r.agent->firstCollisionTo(r.context, r.p2.x, r.p2.y, r.cell);
         const bool edge = r.hit && r.HitsTheMeshEdge();
         if (edge)
         {
             r.ReleaseHit();
         }
         return edge;
     }},
    {"agent->findPathAway() returned 0.",
     [](SelfTestRun& r)
     {
         r.path = r.agent->findPathAway(r.context, r.p2, 170, nullptr);
         return r.path != nullptr;
     }},
    {"size() incorrect.", [](SelfTestRun& r) { return r.HasTwoPoints(); }},
    {"path positions are incorrect.",
     [](SelfTestRun& r)
     {
         const bool away = SameXY(r.path->pointAt(1), 75, 60);
         if (away)
         {
             r.ReleasePath();
         }
         return away;
     }},
    // Moving and following a path.
    {"agent->moveTo() or agent->getPosition() failed.",
     [](SelfTestRun& r)
     {
         // From here the agent stands at p3, where the next path has to start.
         r.agent->moveTo(r.p3);
         return r.agent->getPosition() == r.p3;
     }},
    {"agent->findShortestPathTo() returned 0.",
     [](SelfTestRun& r)
     {
         r.path = r.agent->findShortestPathTo(r.context, r.p1, nullptr);
         return r.path != nullptr;
     }},
    {"size() incorrect.", [](SelfTestRun& r) { return r.HasTwoPoints(); }},
    {"path positions are incorrect.", [](SelfTestRun& r) { return r.RunsBetween(r.p3, r.p1); }},
    {"agent->advanceAlongPath() returnvalue incorrect.",
     [](SelfTestRun& r)
     {
         // A distance of 1000 exceeds the path's 212 or so, so the agent should reach p1 without a
         // hit and leave a single point in the path. The overlap check below relies on it standing
         // there.
         r.hit = r.agent->advanceAlongPath(r.path, 1000.0f, r.context);
         return r.hit == nullptr;
     }},
    {"agent->advanceAlongPath() effected path incorrect.",
     [](SelfTestRun& r)
     {
         const bool advanced = r.path->size() == 1;
         if (advanced)
         {
             r.ReleasePath();
         }
         return advanced;
     }},
    // Shape overlap, helpers, membership.
    {"agent->testCollisionAgainstShape() failed.",
     [](SelfTestRun& r) { return r.agent->testCollisionAgainstShape(r.shape, r.p1); }},
    {"agent helper function failed.",
     [](SelfTestRun& r) { return r.agent->meshOf() == r.mesh && r.agent->shapeOf() == r.shape; }},
    {"context->includes() failed.",
     [](SelfTestRun& r)
     {
         // Saved before the erase, which changes the answer.
         const bool included = r.context->includes(r.agent);
         r.context->eraseAgent(r.agent);
         return included && !r.context->includes(r.agent);
     }},
};
} // namespace

bool SelfTestPathLibrary(iPathLibrary* root, iErrorHandler* handler)
{
    // Its destructor runs on both ways out of the function.
    SelfTestRun run(root, handler);
    for (const Check& check : kChecks)
    {
        // Later rows use earlier pointers without testing them, so going on after a failure could
        // read through null. A null root, or a version such as 5.2 or 6.0, already ends at the
        // first row.
        if (!check.passes(run))
        {
            if (check.failure && handler)
            {
                handler->Report("NonFatal", check.failure, nullptr);
            }
            return false;
        }
    }
    return true;
}
