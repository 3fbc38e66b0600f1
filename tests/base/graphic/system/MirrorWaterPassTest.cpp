// The mirror water's reflection pass: when it is due, what it needs, and what it leaves behind in
// the graphic system.
#include "DX9RendererFixture.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/graphic/cameras/CameraSystemImpl.h"
#include "base/graphic/effects/MirrorWater.h"
#include "base/graphic/environment/ExteriorAreaImpl.h"
#include "base/graphic/environment/GroundViewer.h"
#include "base/graphic/environment/PlantSystem.h"
#include "base/graphic/focus/CFocusSystemImpl.h"
#include "base/graphic/lights/LightSystemImpl.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/utils/Singleton.h"
#include "engine/main/scene/NiCamera.h"
#include "engine/main/textures/NiRenderedTexture.h"
#include "engine/renderer/targets/NiDX9ImplicitRenderTarget.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class MirrorWaterPassTest : public DX9RendererTest
{
protected:
    void SetUp() override
    {
        DX9RendererTest::SetUp();
        if (!m_spRenderer)
        {
            return;
        }
        m_minNear = NiCamera::GetMinNearPlaneDistance();
        m_maxRatio = NiCamera::GetMaxFarNearRatio();
        mirror = MIRRORWATER();
        ASSERT_TRUE(mirror->Initialize(64));
        system = GRAPHICSYSTEM();
    }
    void TearDown() override
    {
        DeleteSingleton<MirrorWater>();
        DeleteSingleton<GraphicSystemImpl>();
        CameraSystemImpl::DeleteInstance();
        DeleteSingleton<GameObjectManager>();
        DeleteSingleton<CExteriorAreaImpl>();
        DeleteSingleton<GroundViewer>();
        DeleteSingleton<CFocusSystemImpl>();
        DeleteSingleton<PlantSystem>();
        DeleteSingleton<LightSystemImpl>();
        DX9RendererTest::TearDown();
        NiRenderer::SetCurrent(nullptr);
        if (m_minNear > 0.0f)
        {
            NiCamera::SetMinNearPlaneDistance(m_minNear);
            NiCamera::SetMaxFarNearRatio(m_maxRatio);
        }
    }

    static void MakeMasterCamera(float height)
    {
        GameObjectPtr object;
        GAMEOBJECTMANAGER()->CreateObject(object, L"view", L"camera", 7);
        object->AddBool("camera", true);
        object->AddVec3("translation", NiPoint3(0.0f, 0.0f, height));
        object->AddVec3("rotation", NiPoint3());
        object->AddVec3("offset", NiPoint3());
        object->AddVec3("heading", NiPoint3());
        object->AddFloat("nearplane", 10.0f);
        object->AddFloat("farplane", 4000.0f);
        object->AddFloat("zoom", 1.0f);
        ASSERT_TRUE(CAMERASYSTEM()->AddCamera(object));
        CAMERASYSTEM()->SetMaster(7);
    }

    // Whether this update drew the reflection.
    bool Drew(float depth = 0.0f)
    {
        mirror->reflectionDrawn = false;
        mirror->Update(depth);
        return mirror->reflectionDrawn;
    }

    MirrorWater* mirror = nullptr;
    GraphicSystemImpl* system = nullptr;

private:
    float m_minNear = 0.0f;
    float m_maxRatio = 0.0f;
};

TEST_F(MirrorWaterPassTest, EveryIntervalthUpdateDrawsAndAResetDrawsAtOnce)
{
    if (!m_spRenderer)
    {
        GTEST_SKIP() << "no OpenGL 3.3 context";
    }
    MakeMasterCamera(500.0f);
    mirror->updateInterval = 3;
    std::vector<int> drawn;
    for (int update = 1; update <= 7; ++update)
    {
        if (Drew())
        {
            drawn.push_back(update);
        }
    }
    EXPECT_EQ(drawn, (std::vector<int>{1, 4, 7}));
    // A reset since the last draw: the texture lost its contents, so the next update draws
    // whatever the counter says, and the count is kept.
    mirror->lastResetCount = m_spRenderer->GetResetCount() + 1;
    EXPECT_TRUE(Drew());
    EXPECT_EQ(mirror->lastResetCount, m_spRenderer->GetResetCount());
    EXPECT_FALSE(Drew());

    mirror->updateInterval = 1;
    EXPECT_TRUE(Drew());
    EXPECT_TRUE(Drew());
}

TEST_F(MirrorWaterPassTest, WithoutAMasterCameraOrItsObjectNothingIsDrawn)
{
    if (!m_spRenderer)
    {
        GTEST_SKIP() << "no OpenGL 3.3 context";
    }
    EXPECT_FALSE(Drew());
    MakeMasterCamera(500.0f);
    GAMEOBJECTMANAGER()->RemoveObject(7);
    EXPECT_FALSE(Drew());
}

TEST_F(MirrorWaterPassTest, ThePassDrawsTheReflectionAndGivesTheSceneItsSettingsBack)
{
    if (!m_spRenderer)
    {
        GTEST_SKIP() << "no OpenGL 3.3 context";
    }
    MakeMasterCamera(500.0f);
    mirror->SetWaterPlane(NiPoint3(0.0f, 0.0f, 1.0f), NiPoint3(0.0f, 0.0f, 100.0f));
    system->SetReducedScene(true);
    ASSERT_TRUE(Drew(-400.0f));
    EXPECT_FALSE(mirror->rendering);
    EXPECT_TRUE(system->reducedScene);
    EXPECT_EQ(system->pass, RenderPass::WaterReflection);
    EXPECT_FLOAT_EQ(system->cameraWaterDepth, -400.0f);
    // The camera mirrored in the plane at 100: 400 above it, so 300 below.
    EXPECT_NEAR(mirror->camera->GetWorldLocation().z, -300.0f, 1e-3f);
    EXPECT_TRUE(mirror->cameraAbove);
    // The back buffer is the target again, outside any frame.
    EXPECT_EQ(m_spRenderer->GetCurrentRenderTarget(),
              static_cast<NiDX9RenderTarget*>(m_spRenderer->GetDefaultRenderTarget()));
    EXPECT_FALSE(m_spRenderer->IsFrameOpen());
}

TEST_F(MirrorWaterPassTest, WithoutATextureOrRendererNothingIsCounted)
{
    if (!m_spRenderer)
    {
        GTEST_SKIP() << "no OpenGL 3.3 context";
    }
    MakeMasterCamera(500.0f);
    mirror->updateInterval = 2;
    mirror->renderTarget = nullptr;
    EXPECT_FALSE(Drew());
    EXPECT_EQ(mirror->updateCounter, 0u);
    NiRenderer::SetCurrent(nullptr);
    EXPECT_FALSE(mirror->Initialize(64));
    EXPECT_FALSE(Drew());
    EXPECT_EQ(mirror->updateCounter, 0u);
}
} // namespace
