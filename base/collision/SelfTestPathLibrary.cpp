#include "base/collision/SelfTestPathLibrary.h"

#include "platform/pathfinding/PathInterfaces.h"

#include <cmath>
#include <cstring>

namespace
{
const char kTestMesh[] =
    "<mesh><mesh3D><verts><vert x=\"-100\" y=\"100\" z=\"51\"/><vert x=\"100\" y=\"100\" z=\"51\"/>"
    "<vert x=\"-100\" y=\"-100\" z=\"51\"/><vert x=\"100\" y=\"-100\" z=\"45\"/></verts><tris>"
    "<tri surfaceType=\"1\" edge0StartVert=\"0\" edge1StartVert=\"1\" edge2StartVert=\"2\"/>"
    "<tri edge0StartVert=\"1\" edge1StartVert=\"3\" edge2StartVert=\"2\" edge2Connection=\"0\" "
    "edge0StartZ=\"50\" edge2StartZ=\"35\"/></tris></mesh3D></mesh>";

const char* const kMeshOptions[] = {"useIdentityMapping", "true", nullptr};
const char* const kShapeOptions[] = {"connectOverlappingShapeExpansions", "true", nullptr};

bool SameXY(const cPosition& a, const cPosition& b)
{
    return a.x == b.x && a.y == b.y;
}

bool SameXY(const cPosition& a, int x, int y)
{
    return a.x == x && a.y == y;
}

bool InRange(float v, float low, float high)
{
    return v >= low && v <= high;
}

// Everything the test made, released however it ends.
struct TestObjects
{
    iAgentShape* shape = nullptr;
    iMesh* mesh = nullptr;
    iAgent* agent = nullptr;
    iQueryContext* context = nullptr;
    iMeshPath* path = nullptr;
    iCollisionHit* hit = nullptr;

    ~TestObjects()
    {
        ReleasePath();
        ReleaseHit();
        if (context)
        {
            context->release();
        }
        if (agent)
        {
            agent->release();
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
};

class SelfTest
{
public:
    SelfTest(iPathLibrary* root, iErrorHandler* handler) : m_root(root), m_handler(handler) {}

    bool Run();

private:
    bool Fail(const char* message)
    {
        if (m_handler)
        {
            m_handler->Report("NonFatal", message, nullptr);
        }
        return false;
    }
    // A path of exactly the two points a and b, by index and in its point array.
    bool TwoPointPath(const iMeshPath* path, const cPosition& a, const cPosition& b)
    {
        if (path->size() != 2)
        {
            return Fail("size() incorrect.");
        }
        const cPosition* points = path->points();
        if (!SameXY(path->pointAt(0), a) || !SameXY(path->pointAt(1), b) || !points || !SameXY(points[0], a) ||
            !SameXY(points[1], b))
        {
            return Fail("path positions are incorrect.");
        }
        return true;
    }
    bool IsMeshEdgeHit(const iCollisionHit* hit)
    {
        std::int32_t line[4];
        hit->getCollidingLine(line);
        return line[0] == -90 && line[2] == -90 && line[1] > line[3];
    }

    iPathLibrary* m_root;
    iErrorHandler* m_handler;
    TestObjects m_objects;
};

bool SelfTest::Run()
{
    TestObjects& o = m_objects;
    // 1: the interface version.
    if (!m_root || m_root->majorVersion() != 5 || m_root->minorVersion() < 3)
    {
        return false;
    }
    // 2: a clean library and a square shape.
    m_root->attachErrorHandler(m_handler);
    m_root->releaseEverything();
    const std::int32_t square[8] = {-10, -10, -10, 10, 10, 10, 10, -10};
    o.shape = m_root->newShape(4, square);
    if (!o.shape)
    {
        return Fail("newShape() returned 0.");
    }
    // 3: the test mesh.
    o.mesh = m_root->loadMeshFromBuffer("xml", kTestMesh, std::uint32_t(std::strlen(kTestMesh)), kMeshOptions);
    if (!o.mesh)
    {
        return Fail("loadMeshFromBuffer() returned 0.");
    }
    iAgentShape* s = o.shape;
    iMesh* m = o.mesh;
    // 4, 5: the shape's outline.
    m_root->setSearchTuning(2, 2);
    if (s->size() != 4)
    {
        return Fail("shape->getVertices() does not agree.");
    }
    std::int32_t vx = 0;
    std::int32_t vy = 0;
    s->vertex(3, vx, vy);
    if (vx != 10 || vy != -10)
    {
        return Fail("shape->getVertex() does not agree.");
    }
    // 6-8: faces, connections and vertices.
    if (m->getNumberOf3DFaces() != 2)
    {
        return Fail("Bad result from cMesh::getNumberOf3DFaces().");
    }
    int connections = 0;
    for (int edge = 0; edge < 3; ++edge)
    {
        connections += m->get3DFaceConnection(0, edge) == 1 ? 1 : 0;
    }
    if (connections != 1)
    {
        return Fail("Bad result from cMesh::get3DFaceConnection().");
    }
    std::int32_t fx = 0;
    std::int32_t fy = 0;
    float fz = 0.0f;
    m->get3DFaceVertex(0, 1, fx, fy, fz);
    std::int32_t gx = 0;
    std::int32_t gy = 0;
    float gz = 0.0f;
    m->get3DFaceVertex(1, 2, gx, gy, gz);
    if (fx != 100 || fy != 100 || gx != -100 || gy != -100)
    {
        return Fail("Bad result from cMesh::get3DFaceVertex().");
    }
    // 9: shape preparation comes and goes.
    bool prepared = !m->shapeCanCollide(s) && !m->shapeCanPathfind(s);
    m->prepareCollision(s, nullptr);
    m->preparePaths(s, nullptr);
    prepared = prepared && m->shapeCanCollide(s) && m->shapeCanPathfind(s);
    m->releasePreparation(s);
    prepared = prepared && !m->shapeCanCollide(s) && !m->shapeCanPathfind(s);
    m->prepareCollision(s, kShapeOptions);
    m->preparePaths(s, nullptr);
    prepared = prepared && m->shapeCanCollide(s) && m->shapeCanPathfind(s);
    if (!prepared)
    {
        return Fail("preprocess helpers incorrect.");
    }
    // 10-15: positions, faces, heights and normals.
    const cPosition p1 = m->positionFor3DPoint(61, 60, 60);
    if (p1.x != 61 || p1.y != 60 || p1.cell == -1)
    {
        return Fail("Incorrect position from positionFor3DPoint().");
    }
    if (!(m->positionFor3DPointF(61.0f, 60.0f, 60.0f) == p1))
    {
        return Fail("positionFor3DPoint() does not agree with positionFor3DPointF() (coords=<60,60,60>).");
    }
    if (m->getSurfaceType(p1) != 0)
    {
        return Fail("getSurfaceType() is incorrect.");
    }
    if (m->get3DFaceAtPosition(p1) != 1)
    {
        return Fail("get3DFaceIndex() is incorrect.");
    }
    float nx = 0.0f;
    float ny = 0.0f;
    float nz = 0.0f;
    m->getGroundNormal(p1, nx, ny, nz);
    if (!InRange(nx, -0.05f, -0.049f) || !InRange(ny, -0.025f, -0.024f) || !InRange(nz, 0.998f, 0.999f))
    {
        return Fail("getGroundNormal() is incorrect.");
    }
    const cPosition p2 = m->positionFor3DPoint(-95, 0, 60);
    const cPosition p3 = m->positionFor3DPoint(-90, -90, 60);
    if (std::fabs(m->heightAtPosition(p2) - 51.0f) > 0.001f)
    {
        return Fail("heightAtPosition() is incorrect (horizontal face).");
    }
    if (m->getSurfaceType(p2) != 1)
    {
        return Fail("getSurfaceType() is incorrect.");
    }
    if (m->get3DFaceAtPosition(p2) != 0)
    {
        return Fail("get3DFaceIndex() is incorrect.");
    }
    if (m->getCellForEndOfLine(p1, p2.x, p2.y) != p2.cell)
    {
        return Fail("getCellForEndOfLine() is incorrect.");
    }
    // 16, 17: an agent and a context.
    o.agent = m->placeAgent(s, p1);
    if (!o.agent)
    {
        return Fail("placeAgent() returned 0.");
    }
    iAgent* a = o.agent;
    if (a->getUserData() != 0)
    {
        return Fail("Agent userdata is not initially 0.");
    }
    a->setUserData(1);
    if (a->getUserData() != 1)
    {
        return Fail("iAgent::getUserData() does not agree with value passed in to iAgent::setUserData().");
    }
    o.context = m->newContext();
    if (!o.context)
    {
        return Fail("newContext() returned 0.");
    }
    iQueryContext* c = o.context;
    c->prepareShapeCollision(s);
    c->prepareShapePaths(s);
    // 18-21: point and line collisions against the mesh edge.
    if (m->testPointCollision(s, c, p1) || !m->testPointCollision(s, c, p2))
    {
        return Fail("testPointCollision() is incorrect.");
    }
    if (!m->testLineCollision(s, c, p1, p2) || m->testLineCollision(s, c, p1, p3))
    {
        return Fail("testLineCollision() is incorrect.");
    }
    std::int32_t cell = -1;
    if (m->testLineCollision_XY(s, c, p1, p3.x, p3.y, cell))
    {
        return Fail("testLineCollision_XY() returnvalue is incorrect.");
    }
    if (cell != p3.cell)
    {
        return Fail("testLineCollision_XY() cell is incorrect.");
    }
    o.hit = m->firstCollision(s, c, p1, p2.x, p2.y, cell);
    if (!o.hit)
    {
        return Fail("firstCollision() returnvalue is incorrect.");
    }
    if (!IsMeshEdgeHit(o.hit))
    {
        return Fail("getCollidingLine() line coords are incorrect.");
    }
    o.ReleaseHit();
    // 22: closest unobstructed points.
    const cPosition free1 = m->findClosestUnobstructedPoint(s, c, p2, 10);
    const cPosition free2 = m->findClosestUnobstructedPoint(s, c, p2, 4);
    if (free1.cell == -1 || !SameXY(free1, -90, 0) || free2.cell != -1)
    {
        return Fail("iMesh::findClosestUnobstructedPoint() failed.");
    }
    const cPosition free3 = a->findClosestUnobstructedPoint(c, 10);
    if (free3.cell == -1 || !SameXY(free3, 61, 60))
    {
        return Fail("iAgent::findClosestUnobstructedPoint() failed.");
    }
    const cPosition free4 = m->findClosestUnobstructedPoint(s, nullptr, p2, 10);
    if (free4.cell == -1 || !SameXY(free4, -90, 0))
    {
        return Fail("iMesh::findClosestUnobstructedPoint() with null context failed.");
    }
    // 23, 24: paths of the mesh.
    o.path = m->findShortestPath(s, c, p1, p3, nullptr);
    if (!o.path)
    {
        return Fail("findShortestPath() returned 0.");
    }
    if (!TwoPointPath(o.path, p1, p3))
    {
        return false;
    }
    if (o.path->pathLength() != 212)
    {
        return Fail("path length is incorrect.");
    }
    o.ReleasePath();
    o.path = m->findPathAway(s, c, p1, p2, 170, nullptr);
    if (!o.path)
    {
        return Fail("mesh->findPathAway() returned 0.");
    }
    if (!TwoPointPath(o.path, p1, cPosition{75, 60, 0}))
    {
        return false;
    }
    o.ReleasePath();
    // 25-27: agents in the context.
    c->insertAgent(a);
    if (c->getNumberOfAgents() != 1)
    {
        return Fail("context->getNumberOfAgents() incorrect.");
    }
    if (c->getAgent(0) != a)
    {
        return Fail("context->getAgent() incorrect.");
    }
    o.hit = m->firstCollision(s, c, p3, p1.x, p1.y, cell);
    if (!o.hit || o.hit->getCollidingAgent() != a)
    {
        return Fail("getCollidingAgent() incorrect.");
    }
    o.ReleaseHit();
    iAgent* b = m->placeAgent(s, p1);
    if (!b)
    {
        return Fail("placeAgent() returned 0.");
    }
    c->insertAgent(b);
    const bool bothFound = c->getNumberOfAgents() == 2 && ((c->getAgent(0) == a && c->getAgent(1) == b) ||
                                                           (c->getAgent(0) == b && c->getAgent(1) == a));
    b->release();
    if (!bothFound)
    {
        return Fail("context->getNumberOfAgents() incorrect.");
    }
    if (c->getNumberOfAgents() != 1)
    {
        return Fail("context->getNumberOfAgents() incorrect.");
    }
    if (c->getAgent(0) != a)
    {
        return Fail("context->getAgent() incorrect.");
    }
    // 28-31: the agent's own queries (it never obstructs itself).
    if (a->testCollisionAt(c, p1) || !a->testCollisionAt(c, p2))
    {
        return Fail("agent->testCollisionAt() incorrect.");
    }
    if (a->testCollisionTo(c, p1) || !a->testCollisionTo(c, p2))
    {
        return Fail("agent->testCollisionTo() incorrect.");
    }
    if (a->testCollisionTo_XY(c, p3.x, p3.y, cell))
    {
        return Fail("agent->testCollisionTo_XY() returnvalue incorrect.");
    }
    if (cell != p3.cell)
    {
        return Fail("agent->testCollisionTo_XY() cell incorrect.");
    }
    o.hit = a->firstCollisionTo(c, p2.x, p2.y, cell);
    if (!o.hit || !IsMeshEdgeHit(o.hit))
    {
        return Fail("agent->firstCollisionTo() returnvalue incorrect.");
    }
    o.ReleaseHit();
    o.path = a->findPathAway(c, p2, 170, nullptr);
    if (!o.path)
    {
        return Fail("agent->findPathAway() returned 0.");
    }
    if (o.path->size() != 2)
    {
        return Fail("size() incorrect.");
    }
    if (!SameXY(o.path->pointAt(1), 75, 60))
    {
        return Fail("path positions are incorrect.");
    }
    o.ReleasePath();
    // 32-34: moving and following a path.
    a->moveTo(p3);
    if (!(a->getPosition() == p3))
    {
        return Fail("agent->moveTo() or agent->getPosition() failed.");
    }
    o.path = a->findShortestPathTo(c, p1, nullptr);
    if (!o.path)
    {
        return Fail("agent->findShortestPathTo() returned 0.");
    }
    if (!TwoPointPath(o.path, p3, p1))
    {
        return false;
    }
    o.hit = a->advanceAlongPath(o.path, 1000.0f, c);
    if (o.hit)
    {
        return Fail("agent->advanceAlongPath() returnvalue incorrect.");
    }
    if (o.path->size() != 1)
    {
        return Fail("agent->advanceAlongPath() effected path incorrect.");
    }
    o.ReleasePath();
    // 35-37: shape overlap, helpers, membership.
    if (!a->testCollisionAgainstShape(s, p1))
    {
        return Fail("agent->testCollisionAgainstShape() failed.");
    }
    if (a->meshOf() != m || a->shapeOf() != s)
    {
        return Fail("agent helper function failed.");
    }
    const bool included = c->includes(a);
    c->eraseAgent(a);
    if (!included || c->includes(a))
    {
        return Fail("context->includes() failed.");
    }
    // 38: the objects are released by TestObjects.
    return true;
}
} // namespace

bool SelfTestPathLibrary(iPathLibrary* root, iErrorHandler* handler)
{
    SelfTest test(root, handler);
    return test.Run();
}
