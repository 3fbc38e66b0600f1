// The GUI's screen-space camera (polygons into the first free slot, lists compacted and drawn
// every frame) and the GUI device holder (viewports, depth, the texture factory of the pool).
#include "GuiRendererFixture.h"

#include "base/guidx/GuiDxDevice.h"
#include "base/guidx/GuiGraphicSystem.h"
#include "base/gui/drawing/GuiTextureManager.h"
#include "base/utils/Singleton.h"
#include "engine/main/scene/NiScreenPolygon.h"

namespace
{
class GuiGraphicSystemTest : public GuiRendererTest
{
protected:
    void TearDown() override
    {
        // The texture pool may still hold textures made through the device, so the singletons go
        // while the base fixture's renderer exists.
        DestroySingletons();
        GuiRendererTest::TearDown();
    }

    // A polygon over the normalised rectangle of the screen (y up), in one colour.
    static NiScreenPolygon* Polygon(float left, float bottom, float right, float top, const NiColorA& colour)
    {
        // The corners go round the rectangle from the bottom left: bottom right, top right, top
        // left.
        const NiPoint3 corners[4] = {
            {left, bottom, 0.5f}, {right, bottom, 0.5f}, {right, top, 0.5f}, {left, top, 0.5f}};
        const NiColorA colours[4] = {colour, colour, colour, colour};
        auto* polygon = new NiScreenPolygon(4, corners, nullptr, colours);
        polygon->SetPropertyState(MakeVertexColorState());
        return polygon;
    }
};
} // namespace

TEST_F(GuiGraphicSystemTest, PolygonsFillTheFirstFreeSlotAndDrawEveryFrame)
{
    GuiGraphicSystem system;
    system.Render(); // not initialised: nothing
    EXPECT_EQ(system.GetCamera(), nullptr);
    ASSERT_TRUE(system.Initialize());
    NiScreenSpaceCamera* camera = system.GetCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->GetRenderer(), m_spRenderer);
    // The 64-pixel width of the target plus half a pixel.
    EXPECT_FLOAT_EQ(camera->GetViewFrustum().m_fRight, 64.5f) << "the frustum of the target";

    NiPointer<NiScreenPolygon> red = Polygon(0.0f, 0.0f, 0.25f, 0.25f, NiColorA(1, 0, 0, 1));
    NiPointer<NiScreenPolygon> green = Polygon(0.25f, 0.0f, 0.5f, 0.25f, NiColorA(0, 1, 0, 1));
    NiPointer<NiScreenPolygon> blue = Polygon(0.75f, 0.75f, 1.0f, 1.0f, NiColorA(0, 0, 1, 1));
    system.AddScreenPolygon(red);
    system.AddScreenPolygon(green);
    system.AddScreenPolygon(nullptr);
    EXPECT_EQ(camera->GetScreenPolygonCount(), 2u);
    // Removal leaves an empty slot that the count still includes. Blue has to take it; appended
    // behind green, it would make the count 3.
    camera->RemoveScreenPolygon(red);
    // With the flags cleared, the positions bit checked below can only have been set by
    // AddScreenPolygon.
    blue->SetRevisionFlags(0);
    system.AddScreenPolygon(blue);
    EXPECT_EQ(camera->GetScreenPolygonCount(), 2u) << "into the slot the red one left";
    EXPECT_EQ(blue->GetRevisionFlags() & NiScreenPolygon::REVISION_POSITIONS, NiScreenPolygon::REVISION_POSITIONS);

    camera->RemoveScreenPolygon(green);
    // On a black background each lit pixel must come from a polygon.
    m_spRenderer->StoreBackgroundColor(NiColor(0, 0, 0));
    ASSERT_TRUE(m_spRenderer->ClearTargetRegion(nullptr, NiRenderer::CLEAR_BACKBUFFER | NiRenderer::CLEAR_ZBUFFER));
    m_spRenderer->OpenFrame();
    system.Render();
    m_spRenderer->CloseFrame();
    EXPECT_EQ(camera->GetScreenPolygonCount(), 1u) << "the empty slot is gone";
    const std::vector<std::uint32_t> screen = ReadBackBuffer();
    ASSERT_FALSE(screen.empty());
    // Blue spans 0.75 to 1 both ways with y up, which is columns 48 to 63 and rows 0 to 11 from
    // the top, so (56, 5) lies inside. The mask drops the top byte, which has no meaning in an
    // X8R8G8B8 target.
    EXPECT_EQ(At(screen, 56, 5) & 0xFFFFFFu, 0x0000FFu) << "the blue polygon";
    // Red would have covered columns 0 to 15 and green 16 to 31, both within the 40 tested.
    EXPECT_EQ(Lit(screen, 0, 0, 40, kHeight), 0) << "neither removed one";

    system.Release();
    EXPECT_EQ(system.GetCamera(), nullptr);
    // After Release the system must accept Render without a camera, just as it did before
    // Initialize.
    system.Render();
}

TEST_F(GuiGraphicSystemTest, TheDeviceHolderSetsViewportsAndDepthAndMakesPoolTextures)
{
    GuiDXDevice holder;
    holder.SetViewport(1, 2, 3, 4); // no device: nothing
    holder.DisableDepth();
    holder.SetDevice(Device());
    // SetDevice records the viewport the device has at that moment, and RestoreViewport below
    // returns to it.
    EXPECT_EQ(holder.GetSavedViewport().Width, 64u);

    // The rectangle runs from x = -4 to 16. Cutting at 0 moves X to 0 and shortens the width from
    // 20 to 16, while y and height stay as given.
    holder.SetViewport(-4, 10, 20, 8);
    D3DVIEWPORT9 viewport{};
    Device()->GetViewport(&viewport);
    EXPECT_EQ(viewport.X, 0u) << "the part left of the screen is cut off";
    EXPECT_EQ(viewport.Width, 16u);
    EXPECT_EQ(viewport.Y, 10u);
    EXPECT_EQ(viewport.Height, 8u);
    holder.RestoreViewport();
    Device()->GetViewport(&viewport);
    EXPECT_EQ(viewport.Width, 64u);
    EXPECT_EQ(viewport.Height, 48u);

    DWORD depth = 0;
    holder.DisableDepth();
    Device()->GetRenderState(D3DRS_ZWRITEENABLE, &depth);
    EXPECT_EQ(depth, 0u);
    holder.EnableDepth();
    Device()->GetRenderState(D3DRS_ZWRITEENABLE, &depth);
    EXPECT_EQ(depth, 1u);

    gui::GuiTextureManager* pool = gui::GUITEXTUREMANAGER();
    pool->SetFactory(&holder.GetTextureFactory());
    gui::GuiTexture* colour = pool->CreateColorTexture(4, {1.0f, 0.5f, 0.0f, 1.0f});
    ASSERT_NE(colour, nullptr);
    // The key packs alpha, red, green and blue as bytes. The channel 0.5 gives 127.5, which is
    // truncated to 0x7F; rounding up would give 0x80 and another key.
    EXPECT_TRUE(colour->AcceptsKey(GuiTextureDX::ColorKey(4, 0xFFFF7F00u)));
    EXPECT_EQ(colour->GetWidth(), 4u);
    EXPECT_NE(pool->CreateTexture(), nullptr);
    EXPECT_EQ(pool->LoadTexture(L"Z:\\no\\such\\picture.png"), nullptr);
}

TEST_F(GuiGraphicSystemTest, ADestroyedDeviceHolderLeavesThePool)
{
    gui::GuiTextureManager* pool = gui::GUITEXTUREMANAGER();
    {
        // The inner scope destroys the holder while the pool and the global device pointer still
        // refer to it, so its destructor has to clear both.
        GuiDXDevice holder;
        holder.SetDevice(Device());
        pool->SetFactory(&holder.GetTextureFactory());
        gui::SetGuiDevice(&holder);
    }
    EXPECT_EQ(pool->GetFactory(), nullptr);
    EXPECT_EQ(gui::GetGuiDevice(), nullptr);
    EXPECT_EQ(pool->CreateColorTexture(4, gui::kGuiWhite), nullptr) << "refused, not a call into freed memory";
}
