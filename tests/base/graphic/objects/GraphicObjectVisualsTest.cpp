// The visuals beside a graphic's scene (wireframe, axes, bound box and sphere, outline fan), the
// shared shader texture, and which geometry the colour pick gives a colour of its own.
#include "DX9RendererFixture.h"
#include "GraphicObjectFixture.h"

#include "base/graphic/objects/GraphicObject.h"
#include "base/graphic/utilities/ColorPicker.h"
#include "engine/main/geometry/NiTriShapeData.h"
#include "engine/main/particles/NiLines.h"
#include "engine/main/particles/NiLinesData.h"
#include "engine/main/scene/NiAlphaProperty.h"
#include "engine/main/scene/NiFlagProperties.h"
#include "engine/main/scene/NiValueExtraData.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using GraphicObjectVisualsTest = GraphicObjectFixture;

// Looks only at the list of the node it is given, not at its children. Null entries are skipped
// before their type is asked for, and the comparison binds tighter than the conditional, so each
// match adds exactly one.
std::size_t CountProperties(const NiAVObject& node, std::int32_t type)
{
    std::size_t count = 0;
    for (const NiPointer<NiProperty>& property : node.GetProperties())
    {
        count += property && property->GetPropertyType() == type ? 1 : 0;
    }
    return count;
}

TEST_F(GraphicObjectVisualsTest, WireframeIsOnePropertyOfTheGraphicsOwnSwitchedOnceEachWay)
{
    NiPointer<SceneTestObject> thing = LoadedThing();
    ASSERT_TRUE(thing && thing->root);
    // The loaded scene may bring wireframe properties of its own, so the test compares with this
    // count rather than with zero.
    const std::size_t before = CountProperties(*thing->root, NiProperty::WIREFRAME);
    // Cleared so that the mark found below can only come from SetWireframe.
    thing->updateFlags = 0;
    thing->SetWireframe(true);
    // The repeated call must not attach a second property, or switching off once would leave one
    // behind on the root.
    thing->SetWireframe(true);
    EXPECT_EQ(CountProperties(*thing->root, NiProperty::WIREFRAME), before + 1);
    EXPECT_NE(thing->objectFlags & GraphicObject::kObjectWireframe, 0u);
    EXPECT_NE(thing->updateFlags & GraphicObject::kUpdatePropertyStates, 0u);
    ASSERT_TRUE(thing->wireframeProperty);
    EXPECT_TRUE(static_cast<NiWireframeProperty*>(thing->wireframeProperty.Get())->GetSwitch());

    thing->SetWireframe(false);
    // Switching off removes the object's own property and nothing else, so the count returns to
    // its starting value.
    EXPECT_EQ(CountProperties(*thing->root, NiProperty::WIREFRAME), before);
    EXPECT_EQ(thing->wireframeProperty, nullptr);
    // Off while off: nothing, not even the update mark.
    thing->updateFlags = 0;
    thing->SetWireframe(false);
    EXPECT_EQ(thing->updateFlags, 0u);

    // Without a scene only the switch is kept.
    NiPointer<SceneTestObject> empty = new SceneTestObject(L"model", L"thing");
    // The flag records the wish even though there is no root to attach a property to.
    empty->SetWireframe(true);
    EXPECT_NE(empty->objectFlags & GraphicObject::kObjectWireframe, 0u);
    EXPECT_EQ(empty->wireframeProperty, nullptr);
}

// The object here is never loaded: the axes are built and placed without a scene.
TEST_F(GraphicObjectVisualsTest, AxesAreFourteenColouredStrokesThatFollowTheObject)
{
    NiPointer<SceneTestObject> thing = new SceneTestObject(L"model", L"thing");
    thing->SetAxesVisible(true);
    ASSERT_TRUE(thing->axesVisual);
    auto* node = NiDynamicCast<NiNode>(thing->axesVisual.Get());
    ASSERT_TRUE(node);
    // The visual is a node whose first child holds the strokes.
    auto* lines = NiDynamicCast<NiLines>(node->GetAt(0));
    ASSERT_TRUE(lines);
    NiLinesData* data = lines->GetLinesData();
    // Fourteen strokes with two ends each; no vertex is shared.
    ASSERT_EQ(data->GetVertexCount(), 28u);
    const NiPoint3* vertices = data->GetVertices();
    const NiColorA* colours = data->GetColors();
    // Stroke k uses vertices 2k and 2k + 1, so index 1 is the end of stroke 0, index 11 the end of
    // stroke 5 and index 27 the end of stroke 13, the last one.
    EXPECT_EQ(vertices[1], NiPoint3(150.0f, 0.0f, 0.0f));
    EXPECT_EQ(colours[1], NiColorA(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(vertices[11], NiPoint3(0.0f, 150.0f, 0.0f));
    EXPECT_EQ(colours[11], NiColorA(0.0f, 1.0f, 0.0f, 1.0f));
    EXPECT_EQ(vertices[27], NiPoint3(30.0f, 0.0f, 105.0f));
    EXPECT_EQ(colours[27], NiColorA(0.0f, 1.0f, 1.0f, 1.0f));
    // The lines carry their own depth and vertex colour properties.
    EXPECT_EQ(CountProperties(*lines, NiProperty::ZBUFFER), 1u);
    EXPECT_EQ(CountProperties(*lines, NiProperty::VERTEX_COLOR), 1u);

    // Placed at the object, turned by its heading as the object's scene is (the engine's z
    // rotation of a quarter turn takes x to -y).
    thing->translation = NiPoint3(10.0f, 20.0f, 30.0f);
    thing->angles = NiPoint3(0.0f, 0.0f, 1.5707964f);
    // Must run before the world transform is read below, since setting translation and angles
    // alone does not move the visual.
    thing->UpdateVisualTransforms(0.0f);
    EXPECT_EQ(thing->axesVisual->GetTranslate(), NiPoint3(10.0f, 20.0f, 30.0f));
    Matrix3x3 sceneTurn;
    sceneTurn.ComposeFromAngles(thing->angles.z, 0.0f, 0.0f);
    // The tip (150, 0, 0) turns to about (0, -150, 0), and adding the object's place (10, 20, 30)
    // gives (10, -130, 30).
    const NiPoint3 expected = thing->translation + sceneTurn * NiPoint3(150.0f, 0.0f, 0.0f);
    const NiPoint3 tip = thing->axesVisual->GetWorldTransform().Apply(NiPoint3(150.0f, 0.0f, 0.0f));
    EXPECT_NEAR(tip.x, expected.x, 1e-3f);
    EXPECT_NEAR(tip.y, expected.y, 1e-3f);
    // The fixed number pins the direction of the turn. The comparisons above use the same kind of
    // matrix on both sides and would not notice if its sense were reversed.
    EXPECT_NEAR(tip.y, -130.0f, 1e-3f);

    NiAVObject* first = thing->axesVisual;
    // Switching on again keeps the existing node, unlike the collision outline, which is rebuilt.
    thing->SetAxesVisible(true);
    EXPECT_EQ(thing->axesVisual.Get(), first);
    thing->SetAxesVisible(false);
    EXPECT_EQ(thing->axesVisual, nullptr);
    EXPECT_EQ(thing->objectFlags & GraphicObject::kObjectAxes, 0u);
}

TEST_F(GraphicObjectVisualsTest, BoundVisualsStandOnTheGroundAroundTheObject)
{
    NiPointer<SceneTestObject> thing = new SceneTestObject(L"model", L"thing");
    // Chosen for a whole-numbered length: 30 * 30 + 40 * 40 = 2500, whose root is 50.
    thing->halfExtents = NiPoint3(30.0f, 40.0f, 0.0f);
    thing->CreateBoundVisuals();
    ASSERT_TRUE(thing->boxVisual && thing->sphereVisual);
    // The sphere's wire is drawn a little outside its radius: 50, the length of the extents.
    const float sphereRadius = thing->sphereVisual->GetWorldBound().m_fRadius;
    EXPECT_GT(sphereRadius, 49.0f);
    EXPECT_LT(sphereRadius, 55.0f);

    thing->objectFlags |= GraphicObject::kObjectBoundVisuals;
    // Changed after the visuals were built, to show that placing them reads the current extents:
    // with the old height of 0 they would stay at z 3.
    thing->halfExtents.z = 5.0f;
    thing->translation = NiPoint3(1.0f, 2.0f, 3.0f);
    thing->UpdateVisualTransforms(0.0f);
    // The centre is raised by the half height, 3 + 5 = 8, so the box's underside rests at the
    // object's own z. x and y are taken over unchanged.
    EXPECT_EQ(thing->boxVisual->GetTranslate(), NiPoint3(1.0f, 2.0f, 8.0f));
    EXPECT_EQ(thing->sphereVisual->GetTranslate(), NiPoint3(1.0f, 2.0f, 8.0f));
    thing->ReleaseBoundVisuals();
    EXPECT_EQ(thing->boxVisual, nullptr);
    EXPECT_EQ(thing->sphereVisual, nullptr);
}

// Needs no fixture, because FillCollisionLines is static and works on plain arrays that the caller
// must size to kCollisionLineVertices.
TEST(GraphicObjectCollisionLines, LongOutlinesAreCutAndTheLastVertexFillsTheRest)
{
    struct Case
    {
        std::size_t points;
        std::size_t segments;
    };
    // n points make n - 1 segments as long as they fit: 65 points give 64. One more point does not
    // simply lose its last segment; 66 points are cut to 62 segments, fewer than 65 points get.
    const Case cases[] = {{65, 64}, {66, 62}, {2, 1}, {3, 2}};
    const NiColorA white(1.0f, 1.0f, 1.0f, 1.0f);
    const NiColorA red(1.0f, 0.0f, 0.0f, 1.0f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.points);
        std::vector<NiPoint3> outline;
        for (std::size_t i = 0; i < c.points; ++i)
        {
            // x is the point's index, so segment k must run from x = k to x = k + 1.
            outline.emplace_back(static_cast<float>(i), 0.0f, 1.0f);
        }
        std::vector<NiPoint3> positions(GraphicObject::kCollisionLineVertices);
        std::vector<NiColorA> colours(GraphicObject::kCollisionLineVertices);
        GraphicObject::FillCollisionLines(positions.data(), colours.data(), outline);
        for (std::size_t segment = 0; segment < c.segments; ++segment)
        {
            // The outline is written as separate segments, so an inner point appears twice: as the
            // end of one segment and as the start of the next.
            EXPECT_EQ(positions[2 * segment].x, static_cast<float>(segment));
            EXPECT_EQ(positions[2 * segment + 1].x, static_cast<float>(segment + 1));
            // Colours alternate by segment, white for even ones and red for odd ones.
            EXPECT_EQ(colours[2 * segment], segment % 2 == 0 ? white : red);
        }
        // Index of the last vertex written for a real segment: 1 for two points, 123 for 66.
        const std::size_t last = 2 * c.segments - 1;
        // The buffer keeps its full vertex count whatever the outline's length. Repeating the last
        // vertex turns the unused segments into lines of no length, where leftover values would
        // draw stray strokes.
        for (std::size_t vertex = last; vertex < positions.size(); ++vertex)
        {
            EXPECT_EQ(positions[vertex], positions[last]) << vertex;
            EXPECT_EQ(colours[vertex], colours[last]) << vertex;
        }
    }
    // One point is no line: nothing is written.
    std::vector<NiPoint3> positions(GraphicObject::kCollisionLineVertices, NiPoint3(9.0f, 9.0f, 9.0f));
    std::vector<NiColorA> colours(GraphicObject::kCollisionLineVertices);
    // The 9s put in beforehand would be overwritten if a single point were treated as an outline
    // to fill with.
    GraphicObject::FillCollisionLines(positions.data(), colours.data(), {NiPoint3(1.0f, 1.0f, 1.0f)});
    EXPECT_EQ(positions[0], NiPoint3(9.0f, 9.0f, 9.0f));
}

TEST_F(GraphicObjectVisualsTest, TheCollisionOutlineIsMadeAnewAndSwitchingOffStillLetsGoOfTheShape)
{
    NiPointer<SceneTestObject> thing = new SceneTestObject(L"model", L"thing");
    // Only the address matters: the test watches whether collisionShape keeps it or lets it go.
    const int shape = 0;
    thing->SetCollisionVisible(true);
    ASSERT_TRUE(thing->collisionVisual);
    auto* lines = NiDynamicCast<NiLines>(NiDynamicCast<NiNode>(thing->collisionVisual.Get())->GetAt(0));
    ASSERT_TRUE(lines);
    EXPECT_EQ(lines->GetLinesData()->GetVertexCount(), GraphicObject::kCollisionLineVertices);
    // The positions are rewritten in place by UpdateCollisionVisual, so the data is marked as
    // changing between draws.
    EXPECT_EQ(lines->GetLinesData()->GetConsistency(), NiGeometryData::CONSISTENCY_PER_DRAW);
    // A new outline starts in opaque black; the white and red come with the first fill from
    // outline points.
    EXPECT_EQ(lines->GetLinesData()->GetColors()[5], NiColorA(0.0f, 0.0f, 0.0f, 1.0f));
    thing->collisionShape = &shape;
    // Without the collision system's hooks the shape has no outline points: all at the origin.
    lines->GetLinesData()->GetVertices()[3] = NiPoint3(5.0f, 5.0f, 5.0f);
    // The vertex was moved to 5 beforehand, so finding it at the origin proves that the update
    // rewrites the buffer and does not merely leave it as created.
    thing->UpdateCollisionVisual();
    EXPECT_EQ(lines->GetLinesData()->GetVertices()[3], NiPoint3(0.0f, 0.0f, 0.0f));

    // A counted pointer on purpose: it keeps the old node alive, so the new one cannot be given
    // the same address and be mistaken for it. From the next call on, lines belongs to this old
    // node.
    const NiAVObjectPtr first = thing->collisionVisual;
    thing->SetCollisionVisible(true);
    EXPECT_NE(thing->collisionVisual.Get(), first.Get());
    // Set again after the rebuild, so that the null found below is the work of switching off.
    thing->collisionShape = &shape;
    thing->SetCollisionVisible(false);
    EXPECT_EQ(thing->collisionShape, nullptr);
    EXPECT_EQ(thing->collisionVisual, nullptr);
    EXPECT_EQ(thing->objectFlags & GraphicObject::kObjectCollisionVisual, 0u);
}

TEST(GraphicObjectOutlineFan, ThreePointsMakeFourVerticesAndAClosedFanOfThree)
{
    NiAVObjectPtr fan;
    // Three outline points and one centre make the four vertices checked below.
    BuildOutlineFan(fan, {{10.0f, 0.0f}, {0.0f, 10.0f}, {-10.0f, 0.0f}});
    auto* node = NiDynamicCast<NiNode>(fan.Get());
    ASSERT_TRUE(node);
    auto* shape = NiDynamicCast<NiTriShape>(node->GetAt(0));
    ASSERT_TRUE(shape);
    auto* data = NiDynamicCast<NiTriShapeData>(shape->GetModelData());
    ASSERT_TRUE(data);
    ASSERT_EQ(data->GetVertexCount(), 4u);
    // Vertex 0 is the centre at the origin and outline point i becomes vertex i + 1 with z 0, so
    // the third point is found at index 3.
    EXPECT_EQ(data->GetVertices()[0], NiPoint3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(data->GetVertices()[3], NiPoint3(-10.0f, 0.0f, 0.0f));
    for (std::uint16_t i = 0; i < 4; ++i)
    {
        // White at low opacity at the centre and the rim alike.
        EXPECT_EQ(data->GetColors()[i], NiColorA(1.0f, 1.0f, 1.0f, 0.3f));
    }
    ASSERT_EQ(data->GetTriangleCount(), 3u);
    const std::uint16_t* list = data->GetTriList();
    // Each triangle is the centre, the next rim vertex and the current one: (0, 2, 1), then (0, 3,
    // 2). The last wraps round to vertex 1 as (0, 1, 3); without it the fan would stay open
    // between the last and the first point.
    EXPECT_EQ(std::vector<std::uint16_t>(list, list + 9), (std::vector<std::uint16_t>{0, 2, 1, 0, 3, 2, 0, 1, 3}));
    auto* alpha = static_cast<NiAlphaProperty*>(shape->FindPropertyOfType(NiProperty::ALPHA));
    ASSERT_TRUE(alpha);
    EXPECT_EQ(alpha->GetFlags(), 237u);

    // A new fan replaces the node; an empty outline leaves it.
    NiAVObject* first = fan;
    // Even a single point is enough to build a new node; only an empty outline is ignored.
    BuildOutlineFan(fan, {{1.0f, 1.0f}});
    EXPECT_NE(fan.Get(), first);
    NiAVObject* second = fan;
    BuildOutlineFan(fan, {});
    EXPECT_EQ(fan.Get(), second);
}

TEST_F(GraphicObjectVisualsTest, ASharedShaderTextureNeedsGeometry)
{
    NiPointer<SceneTestObject> thing = LoadedThing();
    ASSERT_TRUE(thing && !thing->geometries.empty());
    NiTexture* texture = thing->GetTexture(L"a", L"model");
    ASSERT_TRUE(texture);
    NiPointer<SceneTestObject> empty = new SceneTestObject(L"model", L"thing");
    // The object was never loaded and so has no geometries. The refusal must also leave the field
    // null, or the object would keep a texture that nothing draws.
    EXPECT_FALSE(empty->SetSharedShaderTexture(texture));
    EXPECT_EQ(empty->sharedShaderTexture, nullptr);

    EXPECT_TRUE(thing->SetSharedShaderTexture(texture));
    EXPECT_EQ(thing->sharedShaderTexture, texture);
}

// Uses the renderer's fixture rather than the graphic object's, because the pick pass draws and so
// needs a working device.
class GraphicObjectPickTest : public DX9RendererTest
{
};

TEST_F(GraphicObjectPickTest, GeometryNamedByAnIdTakesThePickersColoursAndDeeperGeometryTheDefault)
{
    // Without a graphics context the test is skipped, not failed.
    if (!m_spRenderer)
    {
        GTEST_SKIP() << "no OpenGL 3.3 context";
    }
    const NiColorA red(1.0f, 0.0f, 0.0f, 1.0f);
    NiNodePtr tagged = new NiNode;
    // The ID makes the quads attached directly to this node pickable. There are two of them, and
    // each takes a colour of its own.
    tagged->AddExtraDataNamed("ID", new NiIntegerExtraData(7));
    tagged->AttachChild(MakeColoredQuad(-1.0f, -1.0f, 0.0f, 1.0f, 5.0f, red));
    tagged->AttachChild(MakeColoredQuad(0.0f, -1.0f, 1.0f, 1.0f, 5.0f, red));
    NiNodePtr middle = new NiNode;
    // One level deeper and under a node without an ID, so this quad is drawn in the default colour
    // and takes none from the picker.
    middle->AttachChild(MakeColoredQuad(-1.0f, -1.0f, 1.0f, 1.0f, 6.0f, red));
    tagged->AttachChild(middle);
    // Culled by the application: not drawn, no colour.
    NiNodePtr hidden = new NiNode;
    // It has an ID of its own, so only the culling keeps its quad from taking a third colour.
    hidden->AddExtraDataNamed("ID", new NiIntegerExtraData(8));
    hidden->AttachChild(MakeColoredQuad(-1.0f, -1.0f, 1.0f, 1.0f, 5.0f, red));
    hidden->SetAppCulled(true);
    tagged->AttachChild(hidden);

    NiPointer<ColorPicker> picker = new ColorPicker(m_spRenderer, false);
    // Read before drawing so that the test measures the advance and does not depend on where the
    // picker starts.
    const std::uint32_t first = picker->GetNextColor();
    // The last argument is the default colour for geometry that gets none from the picker.
    GraphicObject::RenderPickTree(m_spRenderer, tagged, picker, NiColorA(0.5f, 0.5f, 0.5f, 1.0f));
    // Two colours handed out, four apart.
    EXPECT_EQ(picker->GetNextColor(), first + 2 * ColorPicker::kFirstColor);

    // Without a renderer nothing is drawn and no colour handed out.
    GraphicObject::RenderPickTree(nullptr, tagged, picker, NiColorA(0.5f, 0.5f, 0.5f, 1.0f));
    EXPECT_EQ(picker->GetNextColor(), first + 2 * ColorPicker::kFirstColor);
}
} // namespace
