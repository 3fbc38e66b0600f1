// The shadow map's pass through the graphic system: the master camera fitted to the depth range
// the last scene update saw and given its own back, the light camera's range widened around the
// fit, the light view x projection kept, and the frames the pass skips.
#include "DX9RendererFixture.h"

#include "base/Application/GraphicConfig.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/graphic/cameras/CameraSystemImpl.h"
#include "base/graphic/effects/ShadowMapping.h"
#include "base/graphic/environment/ExteriorAreaImpl.h"
#include "base/graphic/environment/GroundViewer.h"
#include "base/graphic/environment/PlantSystem.h"
#include "base/graphic/focus/CFocusSystemImpl.h"
#include "base/graphic/lights/LightSystemImpl.h"
#include "base/graphic/objects/GraphicObject.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/utils/Singleton.h"
#include "engine/main/scene/NiCamera.h"
#include "engine/main/scene/NiNode.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class ShadowCaster : public GraphicObject
{
public:
    ShadowCaster() : GraphicObject(L"test", L"caster") {}
    bool LoadFromEntry(GraphicDataEntry*, const std::wstring&) override { return false; }
};

class ShadowMappingPassTest : public DX9RendererTest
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
        m_detail = GRAPHICCONFIG()->shadowDetail;
        map = SHADOWMAPPING();
        ASSERT_TRUE(map->Initialize(64));
        map->active = true;
        LIGHTSYSTEM()->masterKind = kMasterLightDirectional;
        LIGHTSYSTEM()->masterDirection = NiPoint3(0.0f, 0.0f, -1.0f);
        system = GRAPHICSYSTEM();
        MakeMasterCamera();
    }
    void TearDown() override
    {
        if (m_spRenderer)
        {
            GRAPHICCONFIG()->shadowDetail = m_detail;
        }
        DeleteSingleton<ShadowMapping>();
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

    // The master camera 500 above the ground, near 10 and far 4000.
    static void MakeMasterCamera()
    {
        GameObjectPtr object;
        GAMEOBJECTMANAGER()->CreateObject(object, L"view", L"camera", 7);
        object->AddBool("camera", true);
        object->AddVec3("translation", NiPoint3(0.0f, 0.0f, 500.0f));
        object->AddVec3("rotation", NiPoint3());
        object->AddVec3("offset", NiPoint3());
        object->AddVec3("heading", NiPoint3());
        object->AddFloat("nearplane", 10.0f);
        object->AddFloat("farplane", 4000.0f);
        object->AddFloat("zoom", 1.0f);
        ASSERT_TRUE(CAMERASYSTEM()->AddCamera(object));
        CAMERASYSTEM()->SetMaster(7);
        CAMERASYSTEM()->UpdateAll();
    }

    // Whether this update fitted the light camera (it is put back at a mark before the call).
    bool Fitted()
    {
        const NiPoint3 mark(7.0f, 8.0f, 9.0f);
        map->lightCamera->SetTranslate(mark);
        map->lightCamera->UpdateTree(0.0f);
        map->Update();
        return map->lightCamera->GetWorldLocation() != mark;
    }

    ShadowMapping* map = nullptr;
    GraphicSystemImpl* system = nullptr;

private:
    float m_minNear = 0.0f;
    float m_maxRatio = 0.0f;
    std::uint32_t m_detail = 0;
};

TEST_F(ShadowMappingPassTest, TheMasterIsFittedToTheSeenRangeAndTheLightRangeWidenedAroundTheFit)
{
    if (!m_spRenderer)
    {
        GTEST_SKIP() << "no OpenGL 3.3 context";
    }
    GRAPHICCONFIG()->shadowDetail = 2;
    NiCamera* master = CAMERASYSTEM()->GetMasterCamera();
    ASSERT_TRUE(master);
    const Frustum own = master->GetViewFrustum();
    ASSERT_FLOAT_EQ(own.m_fFar, 4000.0f);
    // The last scene update saw 20 to 2500: the fit covers that, not the camera's 10 to 4000 (whose
    // shadow distance would end at 10 + 3000).
    system->sceneNear = 20.0f;
    system->sceneFar = 2500.0f;
    Frustum seen = own;
    seen.m_fNear = 20.0f;
    seen.m_fFar = 2500.0f;
    ApplyFrustumToCamera(seen, *master);
    map->FitLightCamera(master, GameObjectPtr());
    const Frustum fit = map->lightCamera->GetViewFrustum();
    ApplyFrustumToCamera(own, *master);

    map->Update();
    EXPECT_EQ(master->GetViewFrustum().m_fNear, own.m_fNear);
    EXPECT_EQ(master->GetViewFrustum().m_fFar, own.m_fFar);
    const Frustum light = map->lightCamera->GetViewFrustum();
    EXPECT_TRUE(light.m_bOrtho);
    EXPECT_NEAR(light.m_fFar, fit.m_fFar + 300.0f, 0.01f);
    EXPECT_NEAR(light.m_fNear, NiCamera::GetMinNearPlaneDistance(), 1e-4f);
    EXPECT_NEAR(light.m_fRight - light.m_fLeft, fit.m_fRight - fit.m_fLeft, 0.01f);
    EXPECT_FALSE(system->IsShadowPass());
    EXPECT_EQ(system->pass, RenderPass::ShadowMap);

    // The kept view x projection (row vectors) takes the middle of the light camera's depth range
    // to the middle of the map, its right edge to x = 1 and its top edge to y = 1.
    const NiCamera& camera = *map->lightCamera;
    const NiPoint3 middle =
        camera.GetWorldLocation() + camera.GetWorldDirection() * ((light.m_fNear + light.m_fFar) * 0.5f);
    const auto project = [&](const NiPoint3& p)
    {
        const float in[4] = {p.x, p.y, p.z, 1.0f};
        std::vector<float> out(4, 0.0f);
        for (int column = 0; column < 4; ++column)
        {
            for (int k = 0; k < 4; ++k)
            {
                out[column] += in[k] * map->lightViewProjection[k][column];
            }
        }
        return out;
    };
    const std::vector<float> centre = project(middle);
    EXPECT_NEAR(centre[0] / centre[3], (light.m_fRight + light.m_fLeft) / (light.m_fLeft - light.m_fRight), 1e-3f);
    EXPECT_NEAR(centre[2] / centre[3], 0.5f, 1e-3f);
    const std::vector<float> edge = project(middle + camera.GetWorldRightVector() * light.m_fRight);
    EXPECT_NEAR(edge[0] / edge[3], 1.0f, 1e-3f);
    // Direct3D's way up (the platform's flip stays below the matrices the shaders get).
    const std::vector<float> top = project(middle + camera.GetWorldUpVector() * light.m_fTop);
    EXPECT_NEAR(top[1] / top[3], 1.0f, 1e-3f);
}

TEST_F(ShadowMappingPassTest, TheLowestDetailDrawsEveryIntervalthFrame)
{
    if (!m_spRenderer)
    {
        GTEST_SKIP() << "no OpenGL 3.3 context";
    }
    GRAPHICCONFIG()->shadowDetail = 0;
    map->maxUpdateInterval = 3;
    std::vector<int> fitted;
    for (int frame = 1; frame <= 7; ++frame)
    {
        if (Fitted())
        {
            fitted.push_back(frame);
        }
    }
    EXPECT_EQ(fitted, (std::vector<int>{3, 6}));
    EXPECT_EQ(map->updateInterval, 3u);

    // Off, nothing at all.
    GRAPHICCONFIG()->shadowDetail = 2;
    map->active = false;
    EXPECT_FALSE(Fitted());
    map->active = true;
    EXPECT_TRUE(Fitted());
}
TEST_F(ShadowMappingPassTest, TheLightCameraIsFittedToTheCastersItDraws)
{
    if (!m_spRenderer)
    {
        GTEST_SKIP() << "no OpenGL 3.3 context";
    }
    GRAPHICCONFIG()->shadowDetail = 2;
    NiCamera* master = CAMERASYSTEM()->GetMasterCamera();
    ASSERT_TRUE(master);
    // One small caster where the master looks, well inside the fitted light volume.
    GameObjectPtr object;
    GAMEOBJECTMANAGER()->CreateObject(object, L"caster", L"test", 40);
    object->AddBool("graphic", true);
    object->AddBool("shadow", true);
    object->hideDistance = 100000.0f;
    object->boundingCentre = master->GetWorldLocation() + master->GetWorldDirection() * 400.0f;
    object->boundingRadius = 5.0f;
    NiPointer<ShadowCaster> graphic = new ShadowCaster;
    graphic->objectId = 40;
    graphic->shadowDistance = 100000.0f;
    graphic->root = new NiNode;
    system->objects[40] = GraphicSystemImpl::RegisteredGraphic{graphic.Get(), object};

    map->Update();
    ASSERT_NE(graphic->passBits & RenderPass::ShadowMap, 0) << "the caster is drawn in the pass";
    const NiCamera& light = *map->lightCamera;
    const float depth = (object->boundingCentre - light.GetWorldLocation()) * light.GetWorldDirection();
    // Fitted to the caster's far side, then widened by 300.
    EXPECT_NEAR(light.GetViewFrustum().m_fFar, depth + 5.0f + 300.0f, 0.05f);
}
} // namespace
