#pragma once
// A small world for the library's tests: the library root, a square mesh, shapes, and an
// independent brute-force oracle built only from the geometry primitives.
#include "platform/pathfinding/Geometry.h"
#include "platform/pathfinding/PathInterfaces.h"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace pathtest
{
using pathfinding::Vec;

iPathLibrary* Root();

// A flat square [0, size] x [0, size] in two triangles.
std::string SquareMeshXml(int size);
iMesh* SquareMesh(int size);
// A square shape of half side h (clockwise).
iAgentShape* SquareShape(int h);
// A regular-ish octagon of "radius" r.
iAgentShape* OctagonShape(int r);
std::vector<Vec> ShapePoints(const iAgentShape* shape);

struct PlacedObstacle
{
    std::vector<Vec> outline; // relative to position
    Vec position;
};

// Brute force: every obstacle and the mesh outline expanded by the moving shape, no spatial
// structures; distances by a visibility graph over every corner.
class Oracle
{
public:
    // The mesh is the square [0, meshSize] x [0, meshSize].
    Oracle(int meshSize, const std::vector<Vec>& moving, const std::vector<PlacedObstacle>& obstacles);
    // The mesh is the convex polygon with these corners.
    Oracle(const std::vector<Vec>& meshOutline, const std::vector<Vec>& moving,
           const std::vector<PlacedObstacle>& obstacles);
    bool PointFree(Vec p) const;
    bool SegmentFree(Vec a, Vec b) const;
    // The shortest free distance from a to b; negative when b cannot be reached.
    double ShortestDistance(Vec a, Vec b) const;

private:
    std::vector<pathfinding::Polygon> m_polygons;
    std::vector<Vec> m_offsets;
    pathfinding::Polygon m_mesh;
};

double PathLength(const iMeshPath* path);
} // namespace pathtest
