/*
 * Checks the triangle meshes that make collision volumes visible: how many vertices and triangles
 * they have, where the vertices lie and which scene properties come with them.
 * CreateBoundingVolumeWireframe is tested through the node it returns, while the box, capsule and
 * half-space builders are called directly and their vertices compared with hand-computed
 * positions. Expected sizes include a margin of 1.05 for spheres and capsules but none for boxes.
 * Unions come back as nested nodes, and input that cannot be drawn gives null or is left out.
 */
#include "VolumeTestSupport.h"

#include "engine/collision/BoundingVolumeWireframe.h"
#include "engine/collision/NiBoxBV.h"
#include "engine/collision/NiCapsuleBV.h"
#include "engine/collision/NiCollisionData.h"
#include "engine/collision/NiHalfSpaceBV.h"
#include "engine/collision/NiSphereBV.h"
#include "engine/collision/NiUnionBV.h"
#include "engine/main/geometry/NiTriShape.h"
#include "engine/main/math/NiColor.h"
#include "engine/main/scene/NiFlagProperties.h"
#include "engine/main/scene/NiMaterialProperty.h"
#include "engine/main/scene/NiNode.h"
#include "engine/main/scene/NiVertexColorProperty.h"

#include <gtest/gtest.h>

#include <cmath>

using WireframeTest = VolumeTest;

namespace wireframe_test
{
NiTriShape* ShapeAt(const NiNode& node, std::uint32_t index)
{
    // The cast gives null for a child of another class, so a test can assert on the result.
    return NiDynamicCast<NiTriShape>(node.GetAt(index));
}

// Every triangle names a vertex of the shape.
bool IndicesInRange(const NiTriShape& shape)
{
    const auto* data = static_cast<const NiTriShapeData*>(shape.GetModelData());
    // Three indices are read per triangle, so 80 triangles check 240 entries. An index equal to
    // the vertex count is already out of range.
    for (std::uint32_t i = 0; i < 3u * data->GetTriangleCount(); ++i)
    {
        if (data->GetTriList()[i] >= data->GetVertexCount())
        {
            return false;
        }
    }
    return true;
}
} // namespace wireframe_test

using namespace wireframe_test;

TEST_F(WireframeTest, ASphereVolumeDrawsAnIcosahedronWithItsProperties)
{
    const NiSphereBV sphere(2.0f, NiPoint3(1, 2, 3));
    NiPointer<NiNode> node = CreateBoundingVolumeWireframe(&sphere, NiColor(0, 1, 0), 1.0f, nullptr);
    ASSERT_TRUE(node);
    ASSERT_EQ(node->GetChildCount(), 1u);
    NiTriShape* shape = ShapeAt(*node, 0);
    ASSERT_TRUE(shape);
    const NiGeometryData* data = shape->GetModelData();
    // This has to stop the test on failure, as the loop below reads vertices 0 to 71 by fixed
    // index.
    ASSERT_EQ(data->GetVertexCount(), 72u);
    EXPECT_EQ(static_cast<const NiTriShapeData*>(data)->GetTriangleCount(), 80u);
    EXPECT_TRUE(IndicesInRange(*shape));
    for (std::uint16_t i = 0; i < 72; ++i)
    {
        // 2.1 is the radius 2 times the size factor 1 times the margin 1.05, measured from the
        // volume's own centre.
        EXPECT_NEAR((data->GetVertices()[i] - sphere.GetCenter()).Length(), 2.1f, 1e-5f) << i;
    }

    auto* collision = NiDynamicCast<NiCollisionData>(node->GetCollisionObject());
    ASSERT_TRUE(collision);
    EXPECT_EQ(collision->GetCollisionMode(), NiCollisionData::NOTEST);
    EXPECT_EQ(collision->GetPropagationMode(), NiCollisionData::PROPAGATE_NEVER);
    EXPECT_EQ(node->GetProperties().size(), 3u);
    auto* wireframe = NiDynamicCast<NiWireframeProperty>(node->FindPropertyOfType(NiProperty::WIREFRAME));
    auto* vertexColor = NiDynamicCast<NiVertexColorProperty>(node->FindPropertyOfType(NiProperty::VERTEX_COLOR));
    auto* material = NiDynamicCast<NiMaterialProperty>(node->FindPropertyOfType(NiProperty::MATERIAL));
    ASSERT_TRUE(wireframe && vertexColor && material);
    EXPECT_TRUE(wireframe->GetSwitch());
    // Vertex colours are ignored and lighting uses emittance alone, so the colour passed in, (0,
    // 1, 0), has to turn up in the material's emittance.
    EXPECT_EQ(vertexColor->GetSourceMode(), NiVertexColorProperty::SOURCE_IGNORE);
    EXPECT_EQ(vertexColor->GetLightingMode(), NiVertexColorProperty::LIGHTING_E);
    EXPECT_EQ(material->GetEmittance().g, 1.0f);
    EXPECT_EQ(material->GetEmittance().r, 0.0f);
    EXPECT_EQ(material->GetRevisionID(), 2u);
}

TEST_F(WireframeTest, ShapesOfEveryKind)
{
    // A box: its eight corners, scaled by the size factor.
    const NiBoxBV box(NiPoint3(1, 2, 3), NiPoint3(10, 0, 0), NiPoint3(1, 0, 0), NiPoint3(0, 1, 0), NiPoint3(0, 0, 1));
    NiPointer<NiTriShape> boxShape = MakeBoxWireframe(box, 2.0f);
    ASSERT_EQ(boxShape->GetModelData()->GetVertexCount(), 8u);
    // Twice the extents (1, 2, 3) around the centre (10, 0, 0): 10 + 2, 0 - 4, 0 - 6.
    EXPECT_EQ(boxShape->GetModelData()->GetVertices()[0], NiPoint3(12, -4, -6));
    EXPECT_EQ(boxShape->GetModelData()->GetVertices()[5], NiPoint3(12, 4, 6));
    EXPECT_TRUE(IndicesInRange(*boxShape));

    // A capsule: three rings of sixteen and two poles; the poles lie r e beyond the drawn ends.
    const NiCapsuleBV capsule(NiPoint3(0, 0, 0), NiPoint3(0, 0, 1), 2.0f, 0.5f);
    NiPointer<NiTriShape> capsuleShape = MakeCapsuleWireframe(capsule, 1.0f);
    const auto* capsuleData = static_cast<const NiTriShapeData*>(capsuleShape->GetModelData());
    // 66 is 4 x 16 + 2, and 128 is three bands of 32 triangles between rings plus two caps of 16.
    ASSERT_EQ(capsuleData->GetVertexCount(), 66u);
    EXPECT_EQ(capsuleData->GetTriangleCount(), 128u);
    EXPECT_TRUE(IndicesInRange(*capsuleShape));
    const GeomSegment& segment = capsule.GetSegment();
    const float e = 1.05f;
    // The margin stretches the radius as well as the segment: 0.5 x 1.05 = 0.525.
    const float f = 0.5f * e;
    NiPoint3 u = segment.m_kDirection;
    // Point3Unitize works in place, so it gets a copy; the end point below needs the direction at
    // its full length.
    Point3Unitize(u);
    const NiPoint3 end = segment.m_kOrigin + e * segment.m_kDirection;
    EXPECT_NEAR((capsuleData->GetVertices()[65] - (end + f * u)).Length(), 0.0f, 1e-5f);
    // The middle rings keep the radius f around the axis.
    for (int i = 16; i < 48; ++i)
    {
        const NiPoint3 p = capsuleData->GetVertices()[i];
        EXPECT_NEAR(std::sqrt(p.x * p.x + p.y * p.y), f, 1e-5f) << i;
    }

    // A capsule without direction draws a sphere of radius r (1.05 k)^2.
    const NiCapsuleBV point(NiPoint3(1, 1, 1), NiPoint3(0, 0, 1), 0.5f, 0.5f);
    ASSERT_EQ(point.GetSegment().m_kDirection, NiPoint3::ZERO);
    NiPointer<NiTriShape> round = MakeCapsuleWireframe(point, 2.0f);
    ASSERT_EQ(round->GetModelData()->GetVertexCount(), 72u);
    // The factor 2 x 1.05 = 2.1 enters twice here, giving 0.5 x 2.1 x 2.1 = 2.205.
    EXPECT_NEAR((round->GetModelData()->GetVertices()[0] - point.GetSegment().m_kOrigin).Length(), 0.5f * 2.1f * 2.1f,
                1e-5f);

    // A half-space: a square of the reference's world radius in the plane and a post above it.
    NiPointer<NiNode> reference = new NiNode;
    BoundSphere bound;
    bound.Set(NiPoint3::ZERO, 4.0f);
    // The bound must be in place before the builder runs, because the square takes its size from
    // it.
    reference->SetWorldBound(bound);
    const NiHalfSpaceBV halfSpace(NiPoint3(0, 2, 0), NiPoint3(0, 1, 0));
    NiPointer<NiTriShape> plane = MakeHalfSpaceWireframe(halfSpace, 1.0f, reference);
    const auto* planeData = static_cast<const NiTriShapeData*>(plane->GetModelData());
    ASSERT_EQ(planeData->GetVertexCount(), 12u);
    EXPECT_EQ(planeData->GetTriangleCount(), 6u);
    EXPECT_TRUE(IndicesInRange(*plane));
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(planeData->GetVertices()[i].y, 2.0f, 1e-6f);
        // With a half side of 4, a corner lies sqrt(16 + 16), about 5.66, from the plane's point.
        EXPECT_NEAR((planeData->GetVertices()[i] - NiPoint3(0, 2, 0)).Length(), 4.0f * std::sqrt(2.0f), 1e-4f);
    }
    EXPECT_NEAR(planeData->GetVertices()[8].y, 4.0f, 1e-6f);
}

TEST_F(WireframeTest, UnionsAndKindsWithoutADrawing)
{
    NiUnionBV inner;
    inner.AddBoundingVolume(new NiBoxBV);
    inner.AddBoundingVolume(
        new NiBoxBV(NiPoint3(1, 1, 1), NiPoint3(3, 0, 0), NiPoint3(1, 0, 0), NiPoint3(0, 1, 0), NiPoint3(0, 0, 1)));
    NiUnionBV outer;
    outer.AddBoundingVolume(new NiSphereBV(1.0f, NiPoint3::ZERO));
    // The inner union is a local object, so a heap clone goes into the outer one, like its other
    // members made with new.
    outer.AddBoundingVolume(inner.Clone());
    // With no reference node passed below, there is no world radius to size this one's square.
    outer.AddBoundingVolume(new NiHalfSpaceBV);
    NiPointer<NiNode> node = CreateBoundingVolumeWireframe(&outer, NiColor(1, 1, 0), 1.0f, nullptr);
    ASSERT_TRUE(node);
    // The sphere's shape and the inner union's node; the half-space draws nothing.
    ASSERT_EQ(node->GetChildCount(), 2u);
    NiTriShape* sphere = ShapeAt(*node, 0);
    ASSERT_TRUE(sphere);
    EXPECT_EQ(sphere->GetModelData()->GetVertexCount(), 72u);
    auto* child = NiDynamicCast<NiNode>(node->GetAt(1));
    ASSERT_TRUE(child);
    ASSERT_EQ(child->GetChildCount(), 2u);
    EXPECT_EQ(ShapeAt(*child, 0)->GetModelData()->GetVertexCount(), 8u);
    EXPECT_EQ(ShapeAt(*child, 1)->GetModelData()->GetVertexCount(), 8u);

    // No volume, or a kind with no drawing: nothing.
    EXPECT_EQ(CreateBoundingVolumeWireframe(nullptr, NiColor(1, 1, 0), 1.0f, nullptr), nullptr);
    // A volume that says it is of the legacy kind (files turn that kind into spheres on load).
    class LegacyVolume : public NiSphereBV
    {
    public:
        // The object is still a NiSphereBV to C++, so the null result below shows that the drawing
        // is chosen by GetType() and not by the class.
        std::int32_t GetType() const override { return LEGACY_BV; }
    };
    const LegacyVolume legacy;
    EXPECT_EQ(CreateBoundingVolumeWireframe(&legacy, NiColor(1, 1, 0), 1.0f, nullptr), nullptr);
}
