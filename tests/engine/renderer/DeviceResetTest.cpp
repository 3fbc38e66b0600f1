// Device loss, reset and recreation of the Direct3D renderer, driven through the layer's loss
// hook on its headless device.
#include "EngineTestSupport.h"

#include "engine/main/geometry/NiTriShape.h"
#include "engine/main/geometry/NiTriShapeData.h"
#include "engine/main/images/NiPixelData.h"
#include "engine/main/scene/NiPropertyState.h"
#include "engine/main/scene/NiStencilProperty.h"
#include "engine/main/scene/NiVertexColorProperty.h"
#include "engine/main/textures/NiRenderedCubeMap.h"
#include "engine/main/textures/NiRenderedTexture.h"
#include "engine/renderer/NiDX9Renderer.h"
#include "engine/renderer/targets/NiDX9ImplicitRenderTarget.h"
#include "engine/renderer/textures/NiDX9TextureData.h"
#include "platform/d3d9/D3D9Hooks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// What the notifications saw, in order.
struct Journal
{
    std::vector<std::string> calls;
    // Makes FirstLost answer false, which ends the round before SecondLost is told.
    bool refuseLost = false;
    // Makes OnReset answer false to the call before a reset only; the call after it still gets
    // true.
    bool refuseBefore = false;
};

// The data pointer is the test's own Journal, handed over at registration, so the journal has to
// live as long as the notification is registered.
bool FirstLost(void* data)
{
    auto* journal = static_cast<Journal*>(data);
    journal->calls.push_back("lost 1");
    return !journal->refuseLost;
}

bool SecondLost(void* data)
{
    static_cast<Journal*>(data)->calls.push_back("lost 2");
    return true;
}

bool OnReset(bool before, void* data)
{
    auto* journal = static_cast<Journal*>(data);
    journal->calls.push_back(before ? "before" : "after");
    return !(before && journal->refuseBefore);
}

class DeviceResetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The last argument, 0, keeps a video driver that the environment has already chosen.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        const char* reason = "";
        // GTEST_SKIP leaves SetUp with the renderer still null, which is why TearDown checks the
        // pointer before using it.
        if (!d3d9::CanCreateDevice(&reason))
        {
            GTEST_SKIP() << "no OpenGL 3.3 core context in this environment: " << reason;
        }
        RegisterD3D9Module();
        m_spRenderer = NiDX9Renderer::CreateRenderer(64, 48, 0, nullptr, nullptr, 0, 0, 0, D3DFMT_UNKNOWN, 1, 1,
                                                     NiDX9Renderer::FRAMEBUFFER_MODE_LOCKABLE, 1, 0);
        ASSERT_NE(m_spRenderer, nullptr) << NiRenderer::GetLastErrorText();
    }
    void TearDown() override
    {
        if (m_spRenderer)
        {
            // m_spProperties is declared after the renderer and therefore destroyed before it, so
            // the renderer has to let go of the state first.
            m_spRenderer->SetCurrentPropertyState(nullptr);
        }
    }

    // A white square in the middle on black, drawn through the default shader.
    void DrawScene(NiTriShape* shape)
    {
        m_spRenderer->StoreBackgroundColor(NiColor(0.0f, 0.0f, 0.0f));
        ASSERT_TRUE(m_spRenderer->ClearTargetRegion(nullptr, NiRenderer::CLEAR_BACKBUFFER | NiRenderer::CLEAR_ZBUFFER));
        const Frustum frustum(-1.0f, 1.0f, 1.0f, -1.0f, 1.0f, 100.0f, false);
        m_spRenderer->LoadCameraSetup({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f},
                                      frustum, ViewportRect{}, nullptr);
        m_spRenderer->OpenFrame();
        // OpenFrame reports nothing itself: on a lost device it leaves the frame closed, and this
        // is where that shows.
        ASSERT_TRUE(m_spRenderer->IsFrameOpen());
        m_spRenderer->DrawTriShape(shape);
        m_spRenderer->CloseFrame();
    }

    // The shape comes back without an owner; the caller has to put it into an NiPointer. The
    // arrays are handed over to the geometry data and are not freed here.
    static NiTriShape* MakeShape()
    {
        const NiColorA white(1, 1, 1, 1);
        // At depth 10, corners at 2 project to 2 / 10 = 0.2 of the half width and height, so about
        // 13 of 64 columns and 10 of 48 rows turn white. The rest stays black, so a capture shows
        // both the clear and the draw.
        auto* positions = new NiPoint3[4]{{-2, 2, 10}, {2, 2, 10}, {-2, -2, 10}, {2, -2, 10}};
        auto* colors = new NiColorA[4]{white, white, white, white};
        auto* triangles = new std::uint16_t[6]{0, 1, 2, 2, 1, 3};
        auto* shape = new NiTriShape(new NiTriShapeData(4, positions, nullptr, colors, nullptr, 0, 0, 2, triangles));
        shape->UpdateTree(0.0f);
        return shape;
    }

    // The vertex colours serve as the emissive colour, so the shape is visible without any light,
    // and both faces are drawn, so the winding of the triangles does not matter.
    void UseVertexColours()
    {
        m_spProperties = new NiPropertyState;
        auto* vertexColors = new NiVertexColorProperty;
        vertexColors->SetSourceMode(NiVertexColorProperty::SOURCE_EMISSIVE);
        vertexColors->SetLightingMode(NiVertexColorProperty::LIGHTING_E);
        m_spProperties->SetProperty(vertexColors);
        auto* stencil = new NiStencilProperty;
        stencil->SetDrawMode(NiStencilProperty::DRAW_BOTH);
        m_spProperties->SetProperty(stencil);
        m_spRenderer->SetCurrentPropertyState(m_spProperties);
    }

    // Returns the bytes of the whole target as a string, so that two captures compare in one step.
    // A failed capture gives an empty string; the caller has to rule that out, or two failures
    // would count as equal pictures.
    std::string Capture()
    {
        NiPointer<NiPixelData> pixels = m_spRenderer->CaptureTargetPixels(nullptr);
        return pixels ? std::string(reinterpret_cast<const char*>(pixels->GetPixels(0)), pixels->GetSizeInBytes(0))
                      : std::string();
    }

    NiDX9RendererPtr m_spRenderer;
    NiPointer<NiPropertyState> m_spProperties;
};

TEST_F(DeviceResetTest, LossIsToldOnceAndAResetFollowsWhenTheDeviceAllowsIt)
{
    Journal journal;
    m_spRenderer->AddLostNotification(FirstLost, &journal);
    m_spRenderer->AddLostNotification(SecondLost, &journal);
    // The same function with the same data a second time: it is not listed again, so "lost 2"
    // appears once below and only one removal succeeds.
    m_spRenderer->AddLostNotification(SecondLost, &journal);
    m_spRenderer->AddResetNotification(OnReset, &journal);

    // The device answers twice that it is lost before it allows a reset. OpenFrame uses up the
    // first answer and PresentFrame the second, so the OpenFrame after them is the one that
    // resets.
    d3d9::ForceDeviceLoss(m_spRenderer->GetD3DDevice(), 2);
    m_spRenderer->OpenFrame();
    EXPECT_FALSE(m_spRenderer->IsFrameOpen());
    EXPECT_FALSE(m_spRenderer->PresentFrame());
    EXPECT_TRUE(m_spRenderer->IsDeviceLost());
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"lost 1", "lost 2"})) << "once for two lost answers";

    // Now Direct3D allows the reset: the next frame operation runs it.
    m_spRenderer->OpenFrame();
    EXPECT_TRUE(m_spRenderer->IsFrameOpen());
    m_spRenderer->CloseFrame();
    EXPECT_FALSE(m_spRenderer->IsDeviceLost());
    EXPECT_EQ(m_spRenderer->GetResetCount(), 1u);
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"lost 1", "lost 2", "before", "after"}));
    EXPECT_EQ(m_spRenderer->GetCurrentRenderTarget(),
              static_cast<NiDX9RenderTarget*>(m_spRenderer->GetDefaultRenderTarget()));
    EXPECT_EQ(m_spRenderer->CurrentTargetWidth(), 64u);

    // A refusing lost notification stops those after it.
    journal.calls.clear();
    journal.refuseLost = true;
    // One lost answer, used up by the clear below, so the next test of the device already reaches
    // the reset.
    d3d9::ForceDeviceLoss(m_spRenderer->GetD3DDevice(), 1);
    EXPECT_FALSE(m_spRenderer->ClearTargetRegion(nullptr, NiRenderer::CLEAR_BACKBUFFER));
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"lost 1"}));

    // A refusing notification before the reset keeps the device lost; once it agrees the reset
    // goes through.
    journal.calls.clear();
    journal.refuseBefore = true;
    // Leaves a single "before" in the journal: the refusal comes ahead of the reset, so the count
    // stays at 1 and no "after" follows. The agreed attempt later adds "before" and "after".
    EXPECT_FALSE(m_spRenderer->TestDeviceReady());
    EXPECT_TRUE(m_spRenderer->IsDeviceLost());
    EXPECT_EQ(m_spRenderer->GetResetCount(), 1u);
    journal.refuseBefore = false;
    EXPECT_TRUE(m_spRenderer->TestDeviceReady());
    EXPECT_EQ(m_spRenderer->GetResetCount(), 2u);
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"before", "before", "after"}));

    // The journal is a local variable while the renderer lives on until the fixture is destroyed,
    // so every notification that points to it is removed before the test ends.
    EXPECT_TRUE(m_spRenderer->RemoveLostNotification(SecondLost, &journal));
    EXPECT_FALSE(m_spRenderer->RemoveLostNotification(SecondLost, &journal)) << "listed once";
    EXPECT_TRUE(m_spRenderer->RemoveResetNotification(OnReset, &journal));
    EXPECT_TRUE(m_spRenderer->RemoveLostNotification(FirstLost, &journal));
}

TEST_F(DeviceResetTest, AfterAResetRenderedTexturesHaveNewDataAndTheSceneDrawsTheSame)
{
    UseVertexColours();
    NiPointer<NiTriShape> shape = MakeShape();
    DrawScene(shape);
    const std::string before = Capture();
    ASSERT_FALSE(before.empty());

    NiPointer<NiRenderedTexture> texture = NiRenderedTexture::CreateForRenderer(32, 32, m_spRenderer);
    NiPointer<NiRenderedCubeMap> cube = NiRenderedCubeMap::CreateForRenderer(16, m_spRenderer);
    ASSERT_NE(texture, nullptr);
    ASSERT_NE(cube, nullptr);
    // The texture stays bound through the loss on purpose: the renderer has to let go of its
    // surfaces by itself before the device can be reset.
    ASSERT_TRUE(m_spRenderer->BindDrawTarget(texture)) << "bound while the device goes";

    d3d9::ForceDeviceLoss(m_spRenderer->GetD3DDevice(), 1);
    // The single lost answer is spent on this call, so the next one performs the reset.
    EXPECT_FALSE(m_spRenderer->TestDeviceReady());
    ASSERT_TRUE(m_spRenderer->TestDeviceReady()) << "the reset must not be refused by objects left behind";
    EXPECT_EQ(m_spRenderer->GetResetCount(), 1u);
    ASSERT_NE(texture->GetRendererData(), nullptr);
    ASSERT_NE(cube->GetRendererData(), nullptr);
    // Made anew over the reset device. Their addresses may repeat the old ones (the old data are
    // freed first), so the Direct3D textures are checked, not the pointers.
    EXPECT_TRUE(static_cast<const NiDX9TextureData*>(texture->GetRendererData())->HasDirect3DTexture());
    EXPECT_TRUE(static_cast<const NiDX9TextureData*>(cube->GetRendererData())->HasDirect3DTexture());
    // Still one of each: the renewed data replace the old entries and are not listed beside them.
    EXPECT_EQ(m_spRenderer->GetRenderedTextureCount(), 1u);
    EXPECT_EQ(m_spRenderer->GetRenderedCubeMapCount(), 1u);
    EXPECT_TRUE(m_spRenderer->BindDrawTarget(texture));
    EXPECT_TRUE(m_spRenderer->BindDrawTarget(nullptr));

    DrawScene(shape);
    EXPECT_EQ(Capture(), before) << "the same pixels after the reset";

    // A rendered texture released while the device is lost goes with the next successful reset.
    d3d9::ForceDeviceLoss(m_spRenderer->GetD3DDevice(), 1);
    EXPECT_FALSE(m_spRenderer->TestDeviceReady());
    // Gives up the only reference the test holds. The count must then fall to 0, which shows that
    // the reset does not bring a released texture back.
    texture = nullptr;
    EXPECT_TRUE(m_spRenderer->TestDeviceReady());
    EXPECT_EQ(m_spRenderer->GetRenderedTextureCount(), 0u);
}

TEST_F(DeviceResetTest, RecreateChangesTheSizeOrRefusesWithoutTouchingTheDevice)
{
    // A copy, not a reference: the comparison below needs the values from before the refused call,
    // and it covers every byte of the structure.
    const D3DPRESENT_PARAMETERS previous = m_spRenderer->GetPresentParameters();
    // 1000 x 700 full screen is not among the adapter's modes.
    EXPECT_EQ(
        m_spRenderer->Recreate(1000, 700, NiDX9Renderer::USE_FULLSCREEN, nullptr, 0, D3DFMT_UNKNOWN, 1, 1, 1, 1, 0),
        0u);
    EXPECT_STREQ(NiRenderer::GetLastErrorText(), "Creation failed: Could not match desired fullscreen mode");
    EXPECT_EQ(std::memcmp(&m_spRenderer->GetPresentParameters(), &previous, sizeof(previous)), 0);
    EXPECT_EQ(m_spRenderer->GetResetCount(), 0u);

    // Without the full-screen flag the size need not match a display mode. The new size is applied
    // by resetting the device, hence the reset count of 1, and the answer is 2 where the refusal
    // gave 0.
    EXPECT_EQ(m_spRenderer->Recreate(32, 16, 0, nullptr, 0, D3DFMT_UNKNOWN, 1, 1, 1, 1, 0), 2u);
    EXPECT_EQ(m_spRenderer->GetResetCount(), 1u);
    // The new size has to reach each place that keeps one: the current target, the default
    // target's present parameters and the stored creation parameters.
    EXPECT_EQ(m_spRenderer->CurrentTargetWidth(), 32u);
    EXPECT_EQ(m_spRenderer->CurrentTargetHeight(), 16u);
    EXPECT_EQ(m_spRenderer->GetDefaultRenderTarget()->GetPresentParameters().BackBufferWidth, 32u);
    EXPECT_EQ(m_spRenderer->GetCreationParameters().m_uiWidth, 32u);
    m_spRenderer->StoreBackgroundColor(NiColor(1.0f, 0.0f, 0.0f));
    // Clearing and reading back shows that the device still works at its new size and that the
    // captured picture is 32 pixels wide, not 64.
    EXPECT_TRUE(m_spRenderer->ClearTargetRegion(nullptr, NiRenderer::CLEAR_BACKBUFFER));
    NiPointer<NiPixelData> pixels = m_spRenderer->CaptureTargetPixels(nullptr);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels->GetWidth(), 32u);
}
} // namespace
