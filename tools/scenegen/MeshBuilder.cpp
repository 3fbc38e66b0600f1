/*
 * Collects vertices and triangles in growing lists and copies them into engine shapes. Boxes are
 * made of quads, and quads of single vertices and triangles, so the limits checked at the lowest
 * level hold for the larger pieces too. Vertices have to be added before the triangles that name
 * them. Building leaves the lists as they are, so callers can still read the positions afterwards,
 * as the skinning code does.
 */
#include "tools/scenegen/MeshBuilder.h"

#include <algorithm>
#include <stdexcept>

// The three lists grow together, so one index serves position, normal and texture coordinate. At
// most 65535 vertices are accepted, the last at index 65534, which lets the count itself fit into
// 16 bits when a shape is built.
std::uint16_t MeshBuilder::AddVertex(const NiPoint3& position, const NiPoint3& normal, const TexCoord& uv)
{
    // The engine's vertex indices are 16-bit; a generator that outgrows them is a programming error.
    if (m_kPositions.size() >= 0xFFFF)
    {
        throw std::length_error("mesh has too many vertices");
    }
    m_kPositions.push_back(position);
    m_kNormals.push_back(normal);
    m_kUVs.push_back(uv);
    return static_cast<std::uint16_t>(m_kPositions.size() - 1);
}

void MeshBuilder::AddTriangle(std::uint16_t a, std::uint16_t b, std::uint16_t c)
{
    // Testing the largest index covers all three, and it happens before the list changes.
    if (std::max({a, b, c}) >= m_kPositions.size())
    {
        throw std::out_of_range("triangle names a vertex that does not exist");
    }
    m_kTriangles.insert(m_kTriangles.end(), {a, b, c});
}

// Corners go counter-clockwise as seen from the front and should lie in one plane, since the
// normal comes from the first three alone. The four vertices get consecutive indices, and the
// first is returned.
std::uint16_t MeshBuilder::AddQuad(const NiPoint3 (&corners)[4], const TexCoord (&uvs)[4])
{
    // For a face in the xy plane with edges 2 and 3 long, (2,0,0) x (2,3,0) gives (0,0,6), which
    // becomes (0,0,1).
    NiPoint3 normal = (corners[1] - corners[0]).Cross(corners[2] - corners[0]);
    Point3Unitize(normal);
    const std::uint16_t first = AddVertex(corners[0], normal, uvs[0]);
    for (int i = 1; i < 4; ++i)
    {
        AddVertex(corners[i], normal, uvs[i]);
    }
    AddTriangle(first, static_cast<std::uint16_t>(first + 1), static_cast<std::uint16_t>(first + 2));
    AddTriangle(first, static_cast<std::uint16_t>(first + 2), static_cast<std::uint16_t>(first + 3));
    return first;
}

// Expects (quads + 1) squared vertices from `first` on, stored row by row. With first 0 and quads
// 2, the cell at row 1, column 0 has a = 3, b = 4, c = 7 and d = 6, giving the triangles 3 4 7 and
// 3 7 6.
void MeshBuilder::AddGridTriangles(std::uint16_t first, int quads)
{
    for (int row = 0; row < quads; ++row)
    {
        for (int column = 0; column < quads; ++column)
        {
            const auto a = static_cast<std::uint16_t>(first + row * (quads + 1) + column);
            const auto b = static_cast<std::uint16_t>(a + 1);
            const auto c = static_cast<std::uint16_t>(a + quads + 2);
            const auto d = static_cast<std::uint16_t>(a + quads + 1);
            AddTriangle(a, b, c);
            AddTriangle(a, c, d);
        }
    }
}

// Adds 24 vertices, four for each face, because faces meeting at an edge need different normals.
// `lo` must be the smaller corner on each axis, or the winding no longer fits. uvScale is texture
// repeats per unit: 160 units at 0.01 give 1.6 repeats.
void MeshBuilder::AddBox(const NiPoint3& lo, const NiPoint3& hi, float uvScale)
{
    const float sx = (hi.x - lo.x) * uvScale;
    const float sy = (hi.y - lo.y) * uvScale;
    const float sz = (hi.z - lo.z) * uvScale;
    // Each face: corners counter-clockwise seen from outside, texture v running down the face.
    const NiPoint3 faces[6][4] = {
        {{hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {hi.x, lo.y, hi.z}}, // +x
        {{lo.x, hi.y, lo.z}, {lo.x, lo.y, lo.z}, {lo.x, lo.y, hi.z}, {lo.x, hi.y, hi.z}}, // -x
        {{hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z}, {lo.x, hi.y, hi.z}, {hi.x, hi.y, hi.z}}, // +y
        {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z}}, // -y
        {{lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}}, // +z
        {{lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, lo.y, lo.z}, {lo.x, lo.y, lo.z}}, // -z
    };
    // Both tables follow the order of the faces: the x faces span y, the rest span x, and top and
    // bottom use y as their height.
    const float widths[6] = {sy, sy, sx, sx, sx, sx};
    const float heights[6] = {sz, sz, sz, sz, sy, sy};
    for (int f = 0; f < 6; ++f)
    {
        const TexCoord uvs[4] = {{0.0f, heights[f]}, {widths[f], heights[f]}, {widths[f], 0.0f}, {0.0f, 0.0f}};
        AddQuad(faces[f], uvs);
    }
}

// The shape is handed the new arrays, so nothing is freed here.
NiTriShape* MeshBuilder::Build(const char* name) const
{
    const auto vertices = static_cast<std::uint16_t>(m_kPositions.size());
    auto* positions = new NiPoint3[vertices];
    auto* normals = new NiPoint3[vertices];
    auto* uvs = new TexCoord[vertices];
    std::copy(m_kPositions.begin(), m_kPositions.end(), positions);
    std::copy(m_kNormals.begin(), m_kNormals.end(), normals);
    std::copy(m_kUVs.begin(), m_kUVs.end(), uvs);
    auto* triangles = new std::uint16_t[m_kTriangles.size()];
    std::copy(m_kTriangles.begin(), m_kTriangles.end(), triangles);
    auto* shape = new NiTriShape(vertices, positions, normals, nullptr, uvs, 1, 0, GetTriangleCount(), triangles);
    shape->SetName(name);
    return shape;
}

// Sums a tangent and a binormal per vertex over the triangles that use it, then straightens them
// against the normal.
NiTriShape* MeshBuilder::BuildWithTangents(const char* name) const
{
    const std::size_t count = m_kPositions.size();
    std::vector<NiPoint3> tangents(count, NiPoint3(0.0f, 0.0f, 0.0f));
    std::vector<NiPoint3> binormals(count, NiPoint3(0.0f, 0.0f, 0.0f));
    for (std::size_t t = 0; t + 2 < m_kTriangles.size(); t += 3)
    {
        const std::uint16_t i0 = m_kTriangles[t];
        const std::uint16_t i1 = m_kTriangles[t + 1];
        const std::uint16_t i2 = m_kTriangles[t + 2];
        const NiPoint3 e1 = m_kPositions[i1] - m_kPositions[i0];
        const NiPoint3 e2 = m_kPositions[i2] - m_kPositions[i0];
        const float du1 = m_kUVs[i1].u - m_kUVs[i0].u;
        const float dv1 = m_kUVs[i1].v - m_kUVs[i0].v;
        const float du2 = m_kUVs[i2].u - m_kUVs[i0].u;
        const float dv2 = m_kUVs[i2].v - m_kUVs[i0].v;
        // Solves e1 = du1 * T + dv1 * B and e2 = du2 * T + dv2 * B for T and B. On the top of a
        // unit box at scale 1, the first triangle has det = -1, T = (1,0,0) and B = (0,-1,0), as v
        // runs down the face.
        const float det = du1 * dv2 - du2 * dv1;
        // The texture coordinates lie on one line and give no direction, and dividing by det would
        // fail.
        if (det == 0.0f)
        {
            continue;
        }
        const float r = 1.0f / det;
        const NiPoint3 tangent = (e1 * dv2 - e2 * dv1) * r;
        const NiPoint3 binormal = (e2 * du1 - e1 * du2) * r;
        for (std::uint16_t i : {i0, i1, i2})
        {
            tangents[i] = tangents[i] + tangent;
            binormals[i] = binormals[i] + binormal;
        }
    }
    auto* positions = new NiPoint3[count];
    // One array holds three runs of `count` vectors: normals, then binormals, then tangents.
    auto* normals = new NiPoint3[count * 3];
    auto* uvs = new TexCoord[count];
    for (std::size_t i = 0; i < count; ++i)
    {
        positions[i] = m_kPositions[i];
        uvs[i] = m_kUVs[i];
        const NiPoint3& normal = m_kNormals[i];
        // Kept at right angles to the normal, so the shaders' tangent frame stays orthonormal.
        NiPoint3 tangent = tangents[i] - normal * (normal * tangents[i]);
        Point3Unitize(tangent);
        // Needs the tangent at unit length already, or the projection would take away the wrong
        // amount. Starting from the summed binormal instead of a cross product keeps its side
        // where the texture is mirrored.
        NiPoint3 binormal = binormals[i] - normal * (normal * binormals[i]) - tangent * (tangent * binormals[i]);
        Point3Unitize(binormal);
        normals[i] = normal;
        normals[count + i] = binormal;
        normals[2 * count + i] = tangent;
    }
    auto* triangles = new std::uint16_t[m_kTriangles.size()];
    std::copy(m_kTriangles.begin(), m_kTriangles.end(), triangles);
    // Method 1 of the normal, binormal and tangent sets (the top four bits of the data flags).
    auto* shape = new NiTriShape(static_cast<std::uint16_t>(count), positions, normals, nullptr, uvs, 1, 0x1000,
                                 GetTriangleCount(), triangles);
    shape->SetName(name);
    return shape;
}
