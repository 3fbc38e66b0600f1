/*
 * Checks the mouse cursor from creation to drawing: position, hot spot, image, show count, viewer
 * strings and movement by mouse input. A cursor needs bounds before it accepts a position and an
 * image before it has a quad, so most tests start from a helper that sets these up in a fixed
 * order. The recording renderer can refuse textures on request, and its events show what a draw
 * produced. The last fixture pushes synthetic motion through the input system and hands the
 * resulting deltas to Move.
 */
#include "InputTestSupport.h"
#include "OverlayTestSupport.h"

#include "engine/main/input/NiInputMouse.h"
#include "engine/main/overlays/NiCursor.h"
#include "engine/main/overlays/NiScreenGeometry.h"
#include "engine/main/overlays/NiScreenSpaceCamera.h"
#include "engine/main/scene/NiAlphaProperty.h"
#include "engine/main/scene/NiCamera.h"
#include "engine/main/scene/NiNode.h"
#include "engine/main/scene/NiTexturingProperty.h"

#include <gtest/gtest.h>

namespace
{
class Cursor : public ::testing::Test
{
protected:
    Cursor() : m_pkRenderer(new RecordingRenderer(800, 600)), m_kCurrent(m_pkRenderer) {}

    // The hot spot goes in before the image because the quad's corners are laid out around it when
    // the first image is set; a later SetHotSpot does not move them. With image false the cursor
    // has bounds but no quad and no texture.
    NiCursorPtr MakeCursor(std::uint32_t hotX = 0, std::uint32_t hotY = 0, bool image = true)
    {
        NiCursorPtr cursor = new NiCursor(m_pkRenderer);
        cursor->SetBounds(0, 800, 0, 600);
        cursor->SetHotSpot(hotX, hotY);
        if (image)
        {
            EXPECT_TRUE(cursor->SetImage("cursor.tga"));
        }
        return cursor;
    }

    // Looks only at the direct children of the camera's scene. A cursor without a quad would match
    // any null slot in the child array, so use this after an image has been set.
    static std::uint32_t QuadsInScene(const NiCursor& cursor)
    {
        std::uint32_t count = 0;
        const NiNode* root = cursor.GetCamera()->GetScene();
        for (std::uint32_t i = 0; i < root->GetArrayCount(); ++i)
        {
            count += root->GetAt(i) == cursor.GetQuad() ? 1 : 0;
        }
        return count;
    }

    // Declared before m_kCurrent because members are initialised in order of declaration and
    // m_kCurrent is built from this pointer. m_kCurrent holds the counted reference that keeps the
    // renderer alive.
    RecordingRenderer* m_pkRenderer;
    CurrentRenderer m_kCurrent;
};

TEST_F(Cursor, StartsEmptyWithAScreenSpaceCameraOfItsRenderer)
{
    NiCursorPtr cursor = MakeCursor(0, 0, false);
    EXPECT_EQ(cursor->GetTypeRecord(), &NiCursor::ms_kTypeRecord);
    EXPECT_STREQ(NiCursor::ms_kTypeRecord.m_pcName, "NiCursor");
    EXPECT_EQ(NiCursor::ms_kTypeRecord.m_pkBaseRecord, nullptr);
    EXPECT_EQ(cursor->GetRenderer(), m_pkRenderer);
    ASSERT_NE(cursor->GetCamera(), nullptr);
    EXPECT_EQ(cursor->GetCamera()->GetRenderer(), m_pkRenderer);
    // The frustum follows the renderer's width of 800, with the right edge half a unit further
    // out.
    EXPECT_EQ(cursor->GetCamera()->GetViewFrustum().m_fRight, 800.5f);
    EXPECT_EQ(cursor->GetQuad(), nullptr);
    // There is no quad to place yet, so the update reports false.
    EXPECT_FALSE(cursor->UpdatePosition());
    EXPECT_EQ(cursor->GetX(), 0);
    EXPECT_EQ(cursor->GetShowCount(), 0);

    // Until the owner sets bounds no position is accepted.
    NiCursorPtr unbounded = new NiCursor(m_pkRenderer);
    // Moves in both directions are tried as well, since a refusal on one side alone could come
    // from standing at an edge.
    EXPECT_FALSE(unbounded->SetPosition(0, 10, 10));
    EXPECT_FALSE(unbounded->Move(0, 1, 1));
    EXPECT_FALSE(unbounded->Move(0, -1, -1));
}

TEST_F(Cursor, PositionsOutsideTheBoundsAreIgnoredNotClamped)
{
    NiCursorPtr cursor = MakeCursor();
    // One call and the state expected after it. m_iA and m_iB are the new x and y for SetPosition,
    // or the distances for Move. All steps run on the same cursor, so each starts where the one
    // before ended and their order matters.
    struct Step
    {
        bool m_bMove;
        std::int32_t m_iA;
        std::int32_t m_iB;
        bool m_bChanged;
        std::int32_t m_iX;
        std::int32_t m_iY;
    };
    // Each axis is judged alone, and the upper bounds themselves are outside. From (785, 0) a move
    // of (14, -1) gives x = 799, the last column, while y = -1 is refused and stays 0. The result
    // is true when at least one coordinate changed, so setting (799, 599) a second time gives
    // false.
    const Step steps[] = {
        {false, 800, 10, true, 0, 10},                                         // only y taken
        {false, 799, 599, true, 799, 599}, {false, 799, 599, false, 799, 599}, // nothing new
        {false, -1, 600, false, 799, 599}, {false, 795, 0, true, 795, 0},
        {true, 10, 0, false, 795, 0},                                    // would reach 805
        {true, -10, 0, true, 785, 0},      {true, 14, -1, true, 799, 0}, // x to the last column, y refused
        {true, 1, 599, true, 799, 599},                                  // x refused, y to the last row
        {true, 0, 0, false, 799, 599},     {true, -799, -599, true, 0, 0},
        {true, -1, 0, false, 0, 0},        {true, 2147483647, 2147483647, false, 0, 0}, // no wrap-around
    };
    for (const Step& step : steps)
    {
        const bool changed =
            step.m_bMove ? cursor->Move(0, step.m_iA, step.m_iB) : cursor->SetPosition(0, step.m_iA, step.m_iB);
        EXPECT_EQ(changed, step.m_bChanged) << step.m_iA << "," << step.m_iB;
        EXPECT_EQ(cursor->GetX(), step.m_iX) << step.m_iA << "," << step.m_iB;
        EXPECT_EQ(cursor->GetY(), step.m_iY) << step.m_iA << "," << step.m_iB;
        // Checked after refused steps too: the quad has to stay with the position that was kept,
        // at a constant depth of 0.5.
        EXPECT_EQ(cursor->GetQuad()->GetTranslate(),
                  NiPoint3(static_cast<float>(step.m_iX), static_cast<float>(step.m_iY), 0.5f));
    }
    // The test never updates the scene itself, so a correct world position shows that the cursor
    // does it when it moves.
    EXPECT_EQ(cursor->GetQuad()->GetWorldTranslate(), NiPoint3(0, 0, 0.5f)) << "the quad is updated";
}

TEST_F(Cursor, TheHotSpotFallsOnThePosition)
{
    NiCursorPtr cursor = MakeCursor(3, 5);
    NiScreenGeometryData* data = cursor->GetQuad()->GetScreenData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->GetPixelAccurate());
    ASSERT_EQ(data->GetActiveVertexCount(), 4);
    // The image is 64 by 48, yet the quad measures 32 by 32. Its corners start at the negated hot
    // spot, so x runs from -3 to -3 + 32 = 29 and y from -5 to -5 + 32 = 27. With the quad moved
    // to the cursor position, the point 3 across and 5 down in it falls exactly there.
    const NiPoint3 expected[4] = {{-3, -5, 0}, {-3, 27, 0}, {29, 27, 0}, {29, -5, 0}};
    // In the same order as the vertices: (-3, -5) gets (0, 0) and (29, 27) gets (1, 1), so the
    // whole image is spread over the quad.
    const TexCoord corners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(data->GetVertices()[i], expected[i]) << i;
        EXPECT_FALSE(data->GetTextures()[i].Differs(corners[i])) << i;
    }
    EXPECT_EQ(data->GetTriangleCount(), 2);

    // A later image keeps the quad, its size and its hot spot.
    NiScreenGeometry* quad = cursor->GetQuad();
    NiTexturingProperty* texturing = cursor->GetTexturingProperty();
    cursor->SetHotSpot(10, 10);
    // The renderer reads this when it creates the next texture, so the second image is 16 wide
    // while the quad's corners stay where they were.
    m_pkRenderer->m_uiImageWidth = 16;
    ASSERT_TRUE(cursor->SetImage("other.tga"));
    EXPECT_EQ(cursor->GetQuad(), quad);
    EXPECT_EQ(cursor->GetTexturingProperty(), texturing);
    EXPECT_EQ(data->GetVertices()[0], NiPoint3(-3, -5, 0));
    EXPECT_STREQ(cursor->GetTexture()->GetFileName(), "other.tga");
    EXPECT_EQ(cursor->GetImageWidth(), 16u);
}

TEST_F(Cursor, ImageSetsUpTextureAndPropertiesOrChangesNothing)
{
    NiCursorPtr cursor = MakeCursor(0, 0, false);
    // Makes MakeSourceTextureData return false, after which SetImage must leave no texture,
    // property or quad behind.
    m_pkRenderer->m_bRefuseTextures = true;
    EXPECT_FALSE(cursor->SetImage("cursor.tga"));
    EXPECT_EQ(cursor->GetTexture(), nullptr);
    EXPECT_EQ(cursor->GetTexturingProperty(), nullptr);
    EXPECT_EQ(cursor->GetQuad(), nullptr);

    m_pkRenderer->m_bRefuseTextures = false;
    ASSERT_TRUE(cursor->SetImage("cursor.tga"));
    const NiSourceTexture* texture = cursor->GetTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetPrefs(),
              (NiTexture::TexturePrefs{NiTexture::LPREF_32, NiTexture::MPREF_NO, NiTexture::APREF_ONE_BIT}));
    EXPECT_FALSE(texture->GetDirectLoad());
    EXPECT_EQ(cursor->GetImageWidth(), 64u);
    EXPECT_EQ(cursor->GetImageHeight(), 48u);
    const NiTexturingProperty* texturing = cursor->GetTexturingProperty();
    ASSERT_NE(texturing->GetBaseMap(), nullptr);
    EXPECT_EQ(texturing->GetBaseMap()->m_spTexture, texture);
    EXPECT_EQ(texturing->GetBaseMap()->m_eFilter, NiTexturingProperty::FILTER_NEAREST);
    EXPECT_EQ(texturing->GetApplyMode(), 0u);
    EXPECT_TRUE(cursor->GetAlphaProperty()->GetAlphaBlending());
    // The quad has to carry the very property objects the cursor hands out, because a later image
    // is put into them and the quad is kept.
    EXPECT_EQ(cursor->GetQuad()->FindPropertyOfType(NiProperty::TEXTURING), texturing);
    EXPECT_EQ(cursor->GetQuad()->FindPropertyOfType(NiProperty::ALPHA), cursor->GetAlphaProperty());

    // A refused second image leaves the first one in place.
    m_pkRenderer->m_bRefuseTextures = true;
    EXPECT_FALSE(cursor->SetImage("broken.tga"));
    // The same pointer, so the first texture was not dropped and loaded again.
    EXPECT_EQ(cursor->GetTexture(), texture);
}

TEST_F(Cursor, ShowCountsDecideWhetherTheQuadIsInTheSceneAndDrawn)
{
    NiCursorPtr cursor = MakeCursor();
    // The count starts at 0, and Show returns it after adding or taking away one. The quad is in
    // the scene while the count is above 0, so one hide after two shows leaves it visible.
    EXPECT_EQ(cursor->Show(true), 1);
    EXPECT_EQ(cursor->Show(true), 2);
    EXPECT_EQ(cursor->Show(false), 1);
    // One and not two: the second Show(true) must not attach the quad again.
    EXPECT_EQ(QuadsInScene(*cursor), 1u);
    EXPECT_EQ(cursor->GetQuad()->GetParent(), cursor->GetCamera()->GetScene());

    // Setting the image recorded a "create texture" event, which Kinds would otherwise list before
    // the frame.
    m_pkRenderer->m_kEvents.clear();
    cursor->Draw();
    EXPECT_EQ(m_pkRenderer->Kinds(), (std::vector<std::string>{"open", "triangles", "close"}));
    // Points into m_kEvents, so nothing may be recorded while it is in use: a growing vector can
    // move its elements.
    const RecordingRenderer::Event* draw = nullptr;
    for (const auto& event : m_pkRenderer->m_kEvents)
    {
        draw = event.m_kKind == "triangles" ? &event : draw;
    }
    ASSERT_NE(draw, nullptr);
    EXPECT_EQ(draw->m_pvObject, cursor->GetQuad());
    ASSERT_NE(draw->m_pkProperties, nullptr);
    // The test never refreshes property states, so finding the texture here shows that the cursor
    // sees to it.
    EXPECT_EQ(draw->m_pkProperties->GetProperty(NiProperty::TEXTURING), cursor->GetTexturingProperty());

    EXPECT_EQ(cursor->Show(false), 0);
    EXPECT_EQ(QuadsInScene(*cursor), 0u);
    // The count goes below 0, so each extra hide has to be matched: from -1 one show gives 0,
    // still hidden, and it takes another to reach 1.
    EXPECT_EQ(cursor->Show(false), -1);
    EXPECT_EQ(cursor->Show(true), 0);
    EXPECT_EQ(QuadsInScene(*cursor), 0u) << "a count of 0 stays hidden";
    m_pkRenderer->m_kEvents.clear();
    cursor->Draw();
    // A hidden cursor still opens and closes a frame; only the quad is missing from it.
    EXPECT_EQ(m_pkRenderer->Kinds(), (std::vector<std::string>{"open", "close"}));
}

TEST_F(Cursor, ViewerStringsNameFlagsHotSpotTextureAndQuad)
{
    NiCursorPtr cursor = MakeCursor(3, 5, false);
    cursor->SetFlags(0x42);
    EXPECT_EQ(cursor->GetFlags(), 0x42u);
    NiViewerStringsArray strings;
    cursor->AddViewerStrings(strings);
    // Without an image neither texture nor quad adds strings, so the list can be compared as a
    // whole.
    EXPECT_EQ(strings,
              (NiViewerStringsArray{MakeViewerHeaderString("NiCursor"), MakeUIntViewerString("m_uiFlags", 0x42),
                                    MakeUIntViewerString("m_uiHotSpotX", 3), MakeUIntViewerString("m_uiHotSpotY", 5)}));
    ASSERT_TRUE(cursor->SetImage("cursor.tga"));
    strings.clear();
    cursor->AddViewerStrings(strings);
    // The texture's header may stand anywhere in the list, but the quad's has to be the last
    // entry.
    EXPECT_NE(std::find(strings.begin(), strings.end(), MakeViewerHeaderString("NiSourceTexture")), strings.end());
    EXPECT_EQ(strings.back(), MakeViewerHeaderString("NiScreenGeometry"));
}

// The cursor follows relative mouse movement read from synthetic SDL events through the engine's
// input system, the way an owner feeds it each frame.
class CursorInput : public InputWindowFixture
{
protected:
    // The base fixture comes first here and last in TearDown, so the renderer exists only while
    // the base set-up is in place.
    void SetUp() override
    {
        InputWindowFixture::SetUp();
        m_spRenderer = new RecordingRenderer(800, 600);
        NiRenderer::SetCurrent(m_spRenderer);
    }
    void TearDown() override
    {
        // The renderer stops being current before the reference held here is dropped.
        NiRenderer::SetCurrent(nullptr);
        m_spRenderer = nullptr;
        InputWindowFixture::TearDown();
    }

    NiPointer<RecordingRenderer> m_spRenderer;
};

TEST_F(CursorInput, MouseMotionMovesTheCursorWithinItsBounds)
{
    NiDI8InputSystemPtr system = CreateSystem();
    ASSERT_TRUE(system);
    NiInputMouse* mouse = system->CreateMouseDevice();
    ASSERT_NE(mouse, nullptr);
    NiCursorPtr cursor = new NiCursor(m_spRenderer);
    cursor->SetBounds(0, 800, 0, 600);
    cursor->SetHotSpot(2, 2);
    ASSERT_TRUE(cursor->SetImage("cursor.tga"));
    ASSERT_TRUE(cursor->SetPosition(0, 400, 300));
    cursor->Show(true);

    // The motions pushed before one device update and the position expected after it. Positions
    // carry over from frame to frame.
    struct Frame
    {
        std::vector<std::pair<int, int>> m_kMotions;
        std::int32_t m_iX;
        std::int32_t m_iY;
    };
    // Motions of one frame are added up before they reach the cursor, which starts at (400, 300):
    // 400 + 30 - 10 = 420 and 300 - 20 + 5 = 285. The third frame lands on 420 + 379 = 799 and 285
    // + 314 = 599.
    const Frame frames[] = {
        {{{30, -20}, {-10, 5}}, 420, 285},
        {{{500, 0}}, 420, 285},   // would leave at the right: x kept
        {{{379, 314}}, 799, 599}, // onto the last pixel
        {{{1, 1}}, 799, 599},
        {{{-799, -700}}, 0, 599}, // y would leave at the top
        {{}, 0, 599},
    };
    for (const Frame& frame : frames)
    {
        for (const auto& [dx, dy] : frame.m_kMotions)
        {
            PushMotion(dx, dy);
        }
        // Deltas must cover one frame only. Were the 500 of the second frame still counted in the
        // third, 420 + 500 + 379 would be refused and x would stay at 420.
        ASSERT_EQ(system->UpdateDevices(), 0);
        std::int32_t dx = 0;
        std::int32_t dy = 0;
        ASSERT_TRUE(mouse->GetPositionDelta(0, dx));
        ASSERT_TRUE(mouse->GetPositionDelta(1, dy));
        // The result is ignored because a frame may well change nothing, and then Move returns
        // false.
        cursor->Move(0, dx, dy);
        EXPECT_EQ(cursor->GetX(), frame.m_iX);
        EXPECT_EQ(cursor->GetY(), frame.m_iY);
    }
    EXPECT_EQ(cursor->GetQuad()->GetTranslate(), NiPoint3(0, 599, 0.5f));
    m_spRenderer->m_kEvents.clear();
    cursor->Draw();
    EXPECT_EQ(m_spRenderer->Count("triangles"), 1u);
}
} // namespace
