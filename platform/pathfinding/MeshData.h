#pragma once
// The ground mesh's triangles: adjacency, heights, the merged outer boundary and the lookup of
// the one canonical face of a point (the lowest-numbered face whose closed triangle holds it).
#include "platform/pathfinding/Geometry.h"

#include <memory>
#include <string>
#include <vector>

namespace pathfinding
{
struct RawFace
{
    int vertex[3] = {0, 0, 0};
    float cornerZ[3] = {0.0f, 0.0f, 0.0f};
    bool hasCornerZ[3] = {false, false, false};
    int surfaceType = 0;
    // -2: not given (derived from shared edges).
    int connection[3] = {-2, -2, -2};
};

struct Face
{
    Vec corner[3];
    float z[3] = {0.0f, 0.0f, 0.0f};
    int connection[3] = {-1, -1, -1};
    int surfaceType = 0;
    int orientation = -1; // -1 clockwise, +1 counter-clockwise
    Box box;
    double normal[3] = {0.0, 0.0, 1.0};
};

struct Segment
{
    Vec a;
    Vec b;
};

class MeshData
{
public:
    // Null with `error` set when the faces do not form a usable mesh.
    static std::unique_ptr<MeshData> Build(const std::vector<Vec>& vertices, const std::vector<float>& vertexZ,
                                           const std::vector<RawFace>& faces, std::string& error);

    int FaceCount() const { return int(m_faces.size()); }
    const Face& FaceAt(int index) const { return m_faces[std::size_t(index)]; }
    // The canonical face of p, or -1 off the mesh.
    int FaceOf(Vec p) const;
    // The canonical face among those whose ground at p is not above z.
    int FaceBelow(Vec p, double z) const;
    bool Contains(int face, Vec p) const;
    double HeightAt(int face, double x, double y) const;
    const std::vector<Segment>& Boundary() const { return m_boundary; }
    const Box& Bounds() const { return m_bounds; }

private:
    void BuildBuckets();
    void BuildBoundary();
    const std::vector<int>* BucketOf(Vec p) const;

    std::vector<Face> m_faces;
    std::vector<Segment> m_boundary;
    Box m_bounds;
    std::int64_t m_bucketSize = 1;
    std::int64_t m_bucketsX = 0;
    std::int64_t m_bucketsY = 0;
    std::vector<std::vector<int>> m_buckets;
};
} // namespace pathfinding
