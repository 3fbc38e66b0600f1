// The depth map: its size before creation, its format choice, and the depth range and matrices of
// its own pass.
#include "DX9RendererFixture.h"

#include "base/graphic/environment/ExteriorAreaImpl.h"
#include "base/graphic/environment/GroundViewer.h"
#include "base/graphic/focus/CFocusSystemImpl.h"
#include "base/graphic/system/DepthMapImpl.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/utils/Singleton.h"
#include "engine/main/scene/NiCamera.h"
#include "engine/renderer/textures/NiDX9TextureData.h"
#include "platform/d3d9/D3D9Hooks.h"

#include <gtest/gtest.h>

namespace
{
// Runs the depth map on the renderer of the base fixture. Tear-down lifts the simulated target
// faults, then deletes the singletons while the renderer still exists, and clears the current
// renderer last.
class DepthMapTest : public DX9RendererTest
{
protected:
    void TearDown() override
    {
        d3d9::SetTargetFaults(d3d9::TargetFaults{});
        DeleteSingleton<GraphicSystemImpl>();
        DeleteSingleton<CExteriorAreaImpl>();
        DeleteSingleton<GroundViewer>();
        DeleteSingleton<CFocusSystemImpl>();
        DeleteSingleton<DepthMapImpl>();
        DX9RendererTest::TearDown();
        NiRenderer::SetCurrent(nullptr);
    }

    // Reads the format from the Direct3D texture itself. A missing texture, renderer data or
    // surface description gives D3DFMT_UNKNOWN, which the format test also expects when creation
    // fails.
    static D3DFORMAT FormatOf(NiTexture* texture)
    {
        auto* data = texture ? dynamic_cast<NiDX9TextureData*>(texture->GetRendererData()) : nullptr;
        IDirect3DBaseTexture9* base = data ? data->Direct3DTexture() : nullptr;
        D3DSURFACE_DESC desc{};
        // The type is checked before the cast, because only a plain 2D texture has this level
        // description.
        if (!base || base->GetType() != D3DRTYPE_TEXTURE ||
            FAILED(static_cast<IDirect3DTexture9*>(base)->GetLevelDesc(0, &desc)))
        {
            return D3DFMT_UNKNOWN;
        }
        return desc.Format;
    }
};

TEST_F(DepthMapTest, WithoutASizeNothingIsMade)
{
    DepthMapImpl* map = DepthMap();
    // Not even the renderer's formats are asked for.
    NiRenderer::SetCurrent(nullptr);
    EXPECT_FALSE(map->Create());
    EXPECT_EQ(map->GetFormatIndex(), -1);
    // With the renderer back the call still fails, so the missing size is the reason.
    NiRenderer::SetCurrent(m_spRenderer);
    EXPECT_FALSE(map->Create());
    EXPECT_FALSE(map->Exists());
    EXPECT_EQ(map->GetTexture(), nullptr);
}

TEST_F(DepthMapTest, TheFirstFloatFormatTheDeviceTakesWins)
{
    struct Case
    {
        std::vector<D3DFORMAT> refused;
        std::int32_t index;
        D3DFORMAT format;
    };
    const Case cases[] = {
        {{}, 0, D3DFMT_G32R32F},
        {{D3DFMT_G32R32F}, 1, D3DFMT_G16R16F},
        {{D3DFMT_G32R32F, D3DFMT_G16R16F}, -1, D3DFMT_UNKNOWN},
    };
    // The same map goes through all cases, so the last one also shows that the format and texture
    // of the case before do not linger after a failure.
    for (const Case& c : cases)
    {
        d3d9::TargetFaults faults;
        faults.refusedTargetFormats = c.refused;
        // The refusals must be in place before Resize, which tries the formats.
        d3d9::SetTargetFaults(faults);
        DepthMapImpl* map = DepthMap();
        EXPECT_EQ(map->Resize(64, 48), c.index >= 0);
        EXPECT_EQ(map->GetFormatIndex(), c.index);
        EXPECT_EQ(FormatOf(map->GetTexture()), c.format);
        // The size stays for a later Create.
        EXPECT_EQ(map->GetWidth(), 64u);
    }
}

TEST_F(DepthMapTest, ThePassKeepsItsRangeAwayFromTheEyeAndItsMatricesInvert)
{
    DepthMapImpl* map = DepthMap();
    ASSERT_TRUE(map->Resize(64, 48));
    EXTERIORAREA();
    GROUNDVIEWER();
    FOCUSSYSTEM();
    GRAPHICSYSTEM();
    // The camera's near end of 0.1 and far end of 100 both break the rules of the pass, at least 1
    // for the near end and 1000 of depth, so both must be changed for the drawing.
    NiPointer<NiCamera> camera = MakeCameraAlongZ(Frustum(-1.0f, 1.0f, 1.0f, -1.0f, 0.1f, 100.0f, false));
    camera->SetRenderer(m_spRenderer);
    ASSERT_TRUE(map->Draw(camera, nullptr));

    // Direct3D's perspective: [2][2] = f / (f - n), [3][2] = -n f / (f - n).
    const float depthScale = map->projection[2][2];
    // Dividing the two entries cancels f / (f - n) and leaves n. The far end follows from the
    // scale: with n = 1 and f = 1001 the scale is 1.001, and 1 * 1.001 / 0.001 gives 1001.
    const float nearDistance = -map->projection[3][2] / depthScale;
    const float farDistance = nearDistance * depthScale / (depthScale - 1.0f);
    EXPECT_GE(nearDistance, 1.0f - 1e-4f);
    // The slack of 0.5 covers the digits lost when 1 is subtracted from a scale close to 1.
    EXPECT_GE(farDistance, nearDistance + 1000.0f - 0.5f);
    // The camera has its own range back.
    EXPECT_EQ(camera->GetViewFrustum().m_fNear, 0.1f);
    EXPECT_EQ(camera->GetViewFrustum().m_fFar, 100.0f);

    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
            {
                // Multiplies the stored inverse by the matrix it belongs to; the product must be
                // the identity.
                sum += map->inverseViewProjection[row][k] * map->viewProjection[k][column];
            }
            EXPECT_NEAR(sum, row == column ? 1.0f : 0.0f, 1e-3f) << row << "," << column;
        }
    }
}

TEST_F(DepthMapTest, ThePassDrawsTheRangeTheSceneSawWithinTheCamerasOwn)
{
    DepthMapImpl* map = DepthMap();
    ASSERT_TRUE(map->Resize(64, 48));
    EXTERIORAREA();
    GROUNDVIEWER();
    FOCUSSYSTEM();
    GraphicSystemImpl* system = GRAPHICSYSTEM();
    struct Case
    {
        const char* name;
        float cameraNear, cameraFar, sceneNear, sceneFar;
        float drawnNear, drawnFar;
    };
    // The ground viewer has no tiles yet, so its range adds nothing.
    const Case cases[] = {
        {"the scene's range", 0.1f, 100000.0f, 50.0f, 5000.0f, 50.0f, 5000.0f},
        {"the camera's far end cuts it", 0.1f, 3000.0f, 50.0f, 5000.0f, 50.0f, 3000.0f},
        {"the camera's near end holds", 200.0f, 100000.0f, 50.0f, 5000.0f, 200.0f, 5000.0f},
        {"never nearer than 1, never shallower than 1000", 0.1f, 100000.0f, 0.5f, 600.0f, 1.0f, 1001.0f},
    };
    // The drawn range is the overlap of the scene's range and the camera's, then widened where
    // needed. In the last case 0.5 is raised to 1, and since 600 is less than 1000 beyond that,
    // the far end becomes 1001.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // These fields stand for what the scene pass has seen, and have to be set before Draw
        // reads them.
        system->sceneNear = c.sceneNear;
        system->sceneFar = c.sceneFar;
        NiPointer<NiCamera> camera =
            MakeCameraAlongZ(Frustum(-1.0f, 1.0f, 1.0f, -1.0f, c.cameraNear, c.cameraFar, false));
        camera->SetRenderer(m_spRenderer);
        ASSERT_TRUE(map->Draw(camera, nullptr));
        const float depthScale = map->projection[2][2];
        const float nearDistance = -map->projection[3][2] / depthScale;
        const float farDistance = nearDistance * depthScale / (depthScale - 1.0f);
        EXPECT_NEAR(nearDistance, c.drawnNear, c.drawnNear * 1e-3f);
        // The far end is recovered through a small difference, so it gets twice the relative
        // tolerance of the near end.
        EXPECT_NEAR(farDistance, c.drawnFar, c.drawnFar * 2e-3f);
    }
}

TEST_F(DepthMapTest, AResetKeepsTheTextureAndGivesItANewSurface)
{
    DepthMapImpl* map = DepthMap();
    ASSERT_TRUE(map->Resize(64, 48));
    NiTexture* texture = map->GetTexture();
    // True announces the loss and false the return of the device. Between the two the map has no
    // target and refuses a pass.
    EXPECT_TRUE(map->OnDeviceLost(true));
    EXPECT_FALSE(map->HasTarget());
    EXPECT_FALSE(map->Begin(m_spRenderer)) << "no pass while the device is lost";
    EXPECT_TRUE(map->OnDeviceLost(false));
    // The texture object survives the reset, so pointers to it held elsewhere remain good; only
    // its surface is made anew.
    EXPECT_EQ(map->GetTexture(), texture);
    EXPECT_EQ(FormatOf(texture), D3DFMT_G32R32F);
    EXPECT_TRUE(map->Begin(m_spRenderer));
}
} // namespace
