#pragma once
// Collects the vertices and triangles of one generated mesh and turns them into an engine
// triangle shape. Faces are given counter-clockwise as seen from the side they face.
#include "engine/main/geometry/NiTriShape.h"
#include "engine/main/math/NiColor.h"
#include "engine/main/math/NiPoint3.h"

#include <cstdint>
#include <vector>

class MeshBuilder
{
public:
    // Returns the new vertex's index.
    std::uint16_t AddVertex(const NiPoint3& position, const NiPoint3& normal, const TexCoord& uv);
    void AddTriangle(std::uint16_t a, std::uint16_t b, std::uint16_t c);
    // Four corners in counter-clockwise order with their texture coordinates; the normal follows
    // from the winding. Returns the first of its four vertices.
    std::uint16_t AddQuad(const NiPoint3 (&corners)[4], const TexCoord (&uvs)[4]);
    // The triangles of a grid of quads x quads cells whose (quads + 1)^2 vertices were added row
    // by row from `first`, each row running along +x and the rows along +y (facing +z).
    void AddGridTriangles(std::uint16_t first, int quads);
    // An axis-aligned box from its lower to its upper corner, all six faces, texture
    // coordinates scaled by the face size in world units times `uvScale`.
    void AddBox(const NiPoint3& lower, const NiPoint3& upper, float uvScale);

    std::uint16_t GetVertexCount() const { return static_cast<std::uint16_t>(m_kPositions.size()); }
    std::uint16_t GetTriangleCount() const { return static_cast<std::uint16_t>(m_kTriangles.size() / 3); }
    const std::vector<NiPoint3>& GetPositions() const { return m_kPositions; }

    // A named shape with positions, normals and one texture set; the model bound is computed.
    NiTriShape* Build(const char* name) const;
    // The same with binormals and tangents beside the normals (the normal-mapping shaders' sets),
    // each vertex's averaged from the texture directions of its triangles.
    NiTriShape* BuildWithTangents(const char* name) const;

private:
    std::vector<NiPoint3> m_kPositions;
    std::vector<NiPoint3> m_kNormals;
    std::vector<TexCoord> m_kUVs;
    std::vector<std::uint16_t> m_kTriangles;
};
