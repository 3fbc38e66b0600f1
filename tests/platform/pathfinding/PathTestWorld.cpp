/*
 * Builds the small meshes and shapes the path tests use and implements Oracle, their reference for
 * free points, free segments and shortest distances. The oracle grows the walls and obstacles by
 * the moving shape once, in its constructor, after which the mover can be treated as a point.
 * Segment checks build on point checks, and the distance search builds on both. It is slow but
 * simple, and it does not call the library's searches.
 */
#include "PathTestWorld.h"

#include "platform/pathfinding/PathFindingModule.h"

#include <cmath>
#include <limits>
#include <queue>

namespace pathtest
{
using namespace pathfinding;

// Tests create objects through one call and clear them through another, so they count on getting
// the same library back.
iPathLibrary* Root()
{
    return PathFindingEntryPoint(nullptr);
}

// Two triangles share the diagonal from (0, 0) to (size, size): face 0 is the half where y is
// greater, face 1 the half where x is greater. The size 49600 gives the base mesh text used in the
// mesh tests.
std::string SquareMeshXml(int size)
{
    const std::string s = std::to_string(size);
    return "<mesh><mesh3D><verts><vert x=\"0\" y=\"" + s + "\"/><vert x=\"" + s + "\" y=\"" + s +
           "\"/><vert x=\"0\" y=\"0\"/><vert x=\"" + s +
           "\" y=\"0\"/></verts><tris><tri edge0StartVert=\"0\" edge1StartVert=\"1\" edge2StartVert=\"2\"/>"
           "<tri edge0StartVert=\"1\" edge1StartVert=\"3\" edge2StartVert=\"2\" edge2Connection=\"0\"/>"
           "</tris></mesh3D></mesh>";
}

iMesh* SquareMesh(int size)
{
    const std::string text = SquareMeshXml(size);
    const char* const options[] = {"allowCollisionWithoutPreprocess", "true", nullptr};
    return Root()->loadMeshFromBuffer("xml", text.data(), std::uint32_t(text.size()), options);
}

iAgentShape* SquareShape(int h)
{
    const std::int32_t outline[8] = {-h, -h, -h, h, h, h, h, -h};
    return Root()->newShape(4, outline);
}

iAgentShape* OctagonShape(int r)
{
    // Corners are cut so that r = 9 gives q = 4. For r = 2 the division gives 0, which would fold
    // the octagon into a diamond with doubled corners, hence the minimum of 1.
    const int q = std::max(1, r * 4 / 9);
    const std::int32_t outline[16] = {q, r, r, q, r, -q, q, -r, -q, -r, -r, -q, -r, q, -q, r};
    return Root()->newShape(8, outline);
}

std::vector<Vec> ShapePoints(const iAgentShape* shape)
{
    std::vector<Vec> points;
    for (int i = 0; i < shape->size(); ++i)
    {
        std::int32_t x = 0;
        std::int32_t y = 0;
        shape->vertex(i, x, y);
        points.push_back({x, y});
    }
    return points;
}

Oracle::Oracle(int meshSize, const std::vector<Vec>& moving, const std::vector<PlacedObstacle>& obstacles)
    : Oracle({{0, 0}, {0, meshSize}, {meshSize, meshSize}, {meshSize, 0}}, moving, obstacles)
{
}

// Uses the convex hull of the outline, so it describes convex meshes. Each border edge becomes a
// two-point obstacle grown by the moving shape, which keeps the mover off the walls.
Oracle::Oracle(const std::vector<Vec>& meshOutline, const std::vector<Vec>& moving,
               const std::vector<PlacedObstacle>& obstacles)
    : m_mesh(ConvexHull(meshOutline))
{
    const std::vector<Vec>& corners = m_mesh.points;
    for (std::size_t i = 0; i < corners.size(); ++i)
    {
        m_polygons.push_back(ExpandByShape({corners[i], corners[(i + 1) % corners.size()]}, moving));
        m_offsets.push_back({0, 0});
    }
    for (const PlacedObstacle& o : obstacles)
    {
        // Outlines are grown around their own origin and the position is kept apart, so m_polygons
        // and m_offsets must stay the same length and in the same order.
        m_polygons.push_back(ExpandByShape(o.outline, moving));
        m_offsets.push_back(o.position);
    }
}

// The mesh border counts as inside and an obstacle's border as outside, so a mover may touch
// obstacles and slide along them.
bool Oracle::PointFree(Vec p) const
{
    if (!InsideOrOn(m_mesh, {0, 0}, p))
    {
        return false;
    }
    for (std::size_t i = 0; i < m_polygons.size(); ++i)
    {
        if (StrictlyInside(m_polygons[i], m_offsets[i], p))
        {
            return false;
        }
    }
    return true;
}

// The mesh needs no test of its own for the segment: it is convex, so two end points inside it
// keep everything between them inside.
bool Oracle::SegmentFree(Vec a, Vec b) const
{
    if (!PointFree(a) || !PointFree(b))
    {
        return false;
    }
    for (std::size_t i = 0; i < m_polygons.size(); ++i)
    {
        if (SegmentEnters(m_polygons[i], m_offsets[i], a, b))
        {
            return false;
        }
    }
    return true;
}

// Dijkstra's algorithm over the two ends and the free corners of the grown obstacles, since a
// shortest way around polygons bends just at their corners. Returns -1 when b cannot be reached,
// which includes a start or target that is not free.
double Oracle::ShortestDistance(Vec a, Vec b) const
{
    std::vector<Vec> nodes{a, b};
    for (std::size_t i = 0; i < m_polygons.size(); ++i)
    {
        for (const Vec& v : m_polygons[i].points)
        {
            const Vec p = v + m_offsets[i];
            if (PointFree(p))
            {
                nodes.push_back(p);
            }
        }
    }
    const std::size_t n = nodes.size();
    std::vector<double> dist(n, std::numeric_limits<double>::infinity());
    std::vector<char> done(n, 0);
    dist[0] = 0.0;
    for (;;)
    {
        std::size_t u = n;
        for (std::size_t i = 0; i < n; ++i)
        {
            if (!done[i] && (u == n || dist[i] < dist[u]))
            {
                u = i;
            }
        }
        if (u == n || std::isinf(dist[u]))
        {
            return -1.0;
        }
        // Node 1 is the target. Its distance is final once it is the nearest unfinished node.
        if (u == 1)
        {
            return dist[1];
        }
        done[u] = 1;
        for (std::size_t v = 0; v < n; ++v)
        {
            // Links are tested when a node is finished and not stored beforehand, so the costly
            // segment checks stop as soon as the target is settled.
            if (!done[v] && SegmentFree(nodes[u], nodes[v]))
            {
                dist[v] = std::min(dist[v], dist[u] + Length(nodes[v] - nodes[u]));
            }
        }
    }
}

// Adds up the segments without rounding, unlike the whole number from pathLength(). A path of one
// point gives 0.
double PathLength(const iMeshPath* path)
{
    double total = 0.0;
    for (int i = 1; i < path->size(); ++i)
    {
        const cPosition a = path->pointAt(i - 1);
        const cPosition b = path->pointAt(i);
        total += std::hypot(double(b.x - a.x), double(b.y - a.y));
    }
    return total;
}
} // namespace pathtest
