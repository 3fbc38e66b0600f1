// The mesh builder refuses triangles that name missing vertices and meshes past the 16-bit
// vertex indices, instead of writing a file whose indices point outside its arrays.
#include "tools/scenegen/MeshBuilder.h"

#include <gtest/gtest.h>

#include <stdexcept>

TEST(MeshBuilder, RefusesIndicesItCannotHold)
{
    MeshBuilder mesh;
    const NiPoint3 up(0.0f, 0.0f, 1.0f);
    for (int i = 0; i < 3; ++i)
    {
        mesh.AddVertex(NiPoint3(static_cast<float>(i), 0.0f, 0.0f), up, TexCoord());
    }
    EXPECT_THROW(mesh.AddTriangle(0, 1, 3), std::out_of_range);
    EXPECT_EQ(mesh.GetTriangleCount(), 0);

    MeshBuilder full;
    for (int i = 0; i < 0xFFFF; ++i)
    {
        full.AddVertex(NiPoint3(), up, TexCoord());
    }
    EXPECT_THROW(full.AddVertex(NiPoint3(), up, TexCoord()), std::length_error);
    EXPECT_EQ(full.GetVertexCount(), 0xFFFF);
}

TEST(MeshBuilder, BoxHasSixFacesWithTheirOwnCorners)
{
    MeshBuilder mesh;
    mesh.AddBox(NiPoint3(-1.0f, -2.0f, 0.0f), NiPoint3(1.0f, 2.0f, 3.0f), 0.5f);
    EXPECT_EQ(mesh.GetVertexCount(), 24);
    EXPECT_EQ(mesh.GetTriangleCount(), 12);
    NiTriShapePtr shape = mesh.Build("box");
    ASSERT_STREQ(shape->GetName(), "box");
    const NiGeometryData* data = shape->GetModelData();
    EXPECT_EQ(data->GetTextureSets(), 1);
    // Texture coordinates run over the face size times the scale: the 4 x 3 side spans 2 x 1.5.
    float maxU = 0.0f;
    float maxV = 0.0f;
    for (std::uint16_t v = 0; v < 4; ++v)
    {
        maxU = std::max(maxU, data->GetTextures()[v].u);
        maxV = std::max(maxV, data->GetTextures()[v].v);
    }
    EXPECT_FLOAT_EQ(maxU, 2.0f);
    EXPECT_FLOAT_EQ(maxV, 1.5f);
    // The model bound holds every corner.
    const BoundSphere& bound = data->GetBound();
    for (std::uint16_t v = 0; v < data->GetVertexCount(); ++v)
    {
        EXPECT_LE((data->GetVertices()[v] - bound.m_kCenter).Length(), bound.m_fRadius * 1.0001f);
    }
}
