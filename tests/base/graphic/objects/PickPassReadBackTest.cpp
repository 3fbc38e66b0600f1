// The pick pass through the park's own picking effect on a headless renderer: each geometry under
// an object's "ID" node is drawn in the colour the picker handed out for it and read back as that
// geometry; geometry below an untagged node takes the default colour and is read back as nothing.
#include "BundledShadersFixture.h"

#include "base/graphic/objects/GraphicObject.h"
#include "base/graphic/shaders/ShaderSystem.h"
#include "base/graphic/utilities/ColorPicker.h"
#include "engine/main/geometry/NiTriShapeData.h"
#include "engine/main/scene/NiCamera.h"
#include "engine/main/scene/NiValueExtraData.h"

#include <utility>

namespace
{
// The park's effects cull counter-clockwise faces, as the park's models are wound clockwise seen
// from the front; the fixture's quad faces the camera the other way round.
NiTriShape* MakeFrontFacingQuad(float left, float bottom, float right, float top, float depth)
{
    NiTriShape* quad = MakeColoredQuad(left, bottom, right, top, depth, NiColorA(1.0f, 1.0f, 1.0f, 1.0f));
    std::uint16_t* triangles = static_cast<NiTriShapeData*>(quad->GetModelData())->GetTriList();
    std::swap(triangles[1], triangles[2]);
    std::swap(triangles[4], triangles[5]);
    return quad;
}

class PickPassReadBackTest : public BundledShadersTest
{
};

TEST_F(PickPassReadBackTest, TaggedGeometriesReadBackAsThemselvesAndDeeperGeometryAsNothing)
{
    if (!m_spRenderer)
    {
        GTEST_SKIP() << "no OpenGL 3.3 context";
    }
    ASSERT_TRUE(LoadBundledShaders());
    NiShader* pickShader = SHADERSYSTEM()->PeekShader(SHADER_UnskinnedPicking_NoTex);
    ASSERT_NE(pickShader, nullptr);

    // 64 x 48 screen; at depth 10 the view spans x +-10, y +-7.5, and world -x is the right.
    NiPointer<NiCamera> camera = MakeCameraAlongZ(Frustum(-1.0f, 1.0f, 0.75f, -0.75f, 1.0f, 100.0f, false));
    camera->SetRenderer(m_spRenderer);
    NiNodePtr tagged = new NiNode;
    tagged->AddExtraDataNamed("ID", new NiIntegerExtraData(7));
    NiPointer<NiTriShape> left = MakeFrontFacingQuad(0.0f, -7.5f, 10.0f, 7.5f, 10.0f);
    NiPointer<NiTriShape> right = MakeFrontFacingQuad(-10.0f, -7.5f, 0.0f, 0.0f, 10.0f);
    tagged->AttachChild(left);
    tagged->AttachChild(right);
    // Behind both, filling the screen: below an untagged node, so it takes the default colour.
    NiNodePtr middle = new NiNode;
    NiPointer<NiTriShape> deeper = MakeFrontFacingQuad(-20.0f, -15.0f, 20.0f, 15.0f, 20.0f);
    middle->AttachChild(deeper);
    tagged->AttachChild(middle);
    for (NiTriShape* shape :
         {static_cast<NiTriShape*>(left), static_cast<NiTriShape*>(right), static_cast<NiTriShape*>(deeper)})
    {
        shape->SetShader(pickShader);
    }
    tagged->UpdateTree(0.0f);
    tagged->RefreshPropertyStates();

    ColorPickerPtr picker = new ColorPicker(m_spRenderer, false);
    ASSERT_TRUE(picker->CanPick());
    struct Case
    {
        std::uint32_t x, y;
        NiAVObject* expected;
    };
    const Case cases[] = {
        {8, 24, left},   // left half
        {40, 40, right}, // bottom right quarter
        {40, 8, nullptr} // top right: only the deeper geometry, in the default colour
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        ASSERT_TRUE(picker->BeginPick(camera, c.x, c.y));
        const std::uint32_t first = picker->GetNextColor();
        GraphicObject::RenderPickTree(m_spRenderer, tagged, picker, NiColorA(0.0f, 0.0f, 0.0f, 1.0f));
        // The two tagged geometries took colours four apart; the deeper one took none.
        EXPECT_EQ(picker->GetNextColor(), first + 2 * ColorPicker::kFirstColor);
        NiPoint3 point;
        EXPECT_EQ(picker->EndPick(point), c.expected);
    }
}
} // namespace
