// The mirror water's reflection pass: when it is due, what it needs, and what it leaves behind in
// the graphic system.
#include "DX9RendererFixture.h"
#include "TempFolder.h"
#include "utilities/CollectorScene.h"

#include "base/Application/GraphicConfig.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/data/DataImpl.h"
#include "base/data/DataStart.h"
#include "base/graphic/cameras/CameraSystemImpl.h"
#include "base/graphic/effects/MirrorWater.h"
#include "base/graphic/environment/ExteriorAreaImpl.h"
#include "base/graphic/environment/GroundViewer.h"
#include "base/graphic/environment/PlantSystem.h"
#include "base/graphic/focus/CFocusSystemImpl.h"
#include "base/graphic/lights/LightSystemImpl.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/utils/Singleton.h"
#include "engine/main/math/EngineMath.h"
#include "engine/main/scene/NiCamera.h"
#include "engine/main/textures/NiRenderedTexture.h"
#include "engine/renderer/targets/NiDX9ImplicitRenderTarget.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
// Drives the mirror water's update under a hand-made master camera and checks whether the
// reflection was drawn and what state was left in the mirror, the graphic system and the renderer.
// The systems are singletons, made on first request and deleted after each test so that no state
// crosses over. A test places the camera, sets plane, interval or flags directly on the mirror,
// then calls Drew, which runs one update and reports its result. StartStore comes before the
// mirror is made again when the settings themselves are tested. Without a renderer the setup stops
// early and the test bodies skip.
class MirrorWaterPassTest : public DX9RendererTest
{
protected:
    void SetUp() override
    {
        DX9RendererTest::SetUp();
        if (!m_spRenderer)
        {
            // Returning here doesn't stop the test body, and mirror and system stay null. That is
            // why each test checks m_spRenderer before touching them.
            return;
        }
        // Both limits are static in NiCamera and would outlast the test, so they are kept here and
        // put back in TearDown.
        m_minNear = NiCamera::GetMinNearPlaneDistance();
        m_maxRatio = NiCamera::GetMaxFarNearRatio();
        mirror = MIRRORWATER();
        ASSERT_TRUE(mirror->Initialize(64));
        system = GRAPHICSYSTEM();
    }
    void TearDown() override
    {
        // The singletons go before the base fixture is torn down, so the mirror lets go of its
        // render target first. This also runs when SetUp returned early.
        DeleteSingleton<MirrorWater>();
        DeleteSingleton<GraphicSystemImpl>();
        CameraSystemImpl::DeleteInstance();
        DeleteSingleton<GameObjectManager>();
        DeleteSingleton<CExteriorAreaImpl>();
        DeleteSingleton<GroundViewer>();
        DeleteSingleton<CFocusSystemImpl>();
        DeleteSingleton<PlantSystem>();
        DeleteSingleton<LightSystemImpl>();
        DeleteSingleton<DataImpl>();
        GameObjectHooks::Reset();
        DX9RendererTest::TearDown();
        NiRenderer::SetCurrent(nullptr);
        // Still 0 when SetUp found no renderer; the limits were never read then, and writing zeros
        // back would spoil them for later tests.
        if (m_minNear > 0.0f)
        {
            NiCamera::SetMinNearPlaneDistance(m_minNear);
            NiCamera::SetMaxFarNearRatio(m_maxRatio);
        }
    }

    // Makes object 7 with the properties of a camera, at the origin raised by height, and names it
    // master. The assertion leaves only this helper: if AddCamera fails, SetMaster is skipped and
    // the calling test goes on.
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
        // Cleared first, since a flag left over from an earlier drawing update would count as a
        // draw of this one.
        mirror->reflectionDrawn = false;
        mirror->Update(depth);
        return mirror->reflectionDrawn;
    }

    // The data store of a temporary folder; a "graphicsettings" object holding the text unless
    // the text is empty.
    void StartStore(const std::string& settings)
    {
        GameObjectHooks objects;
        AddDataStoreHooks(objects);
        GameObjectHooks::Install(objects);
        // Gives the two settings their types, bool and ulong, which the settings text itself
        // doesn't carry.
        m_folder.Write("init/datatypes.ini", "mirrorscissortest = bool\nmirrorupdateinterval = ulong\n");
        // The folder lasts for the whole test, so the previous case's settings would still be
        // there when the text is empty.
        std::filesystem::remove(m_folder.Path() / "init/graphicsettings.ini");
        if (!settings.empty())
        {
            m_folder.Write("init/graphicsettings.ini", settings);
        }
        // A fresh store is needed for each text; its folders are set before Init, which does the
        // loading.
        DeleteSingleton<DataImpl>();
        DataImpl* store = DATA();
        store->SetProgramFolder(m_folder.ProgramPath());
        store->AddObjectFolder(L"init");
        store->AddTypeFolder(L"init");
        ASSERT_TRUE(store->Init());
    }

    // Borrowed from the singleton. A test that deletes the mirror must fetch this pointer again
    // before using it.
    MirrorWater* mirror = nullptr;
    GraphicSystemImpl* system = nullptr;
    testsupport::TempFolder m_folder;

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
    // The first update draws and then each third one, so seven updates draw at 1, 4 and 7.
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
    // This is update 8, while the interval would next be due at 10. Only the differing reset count
    // can cause this draw, which then takes over the renderer's count.
    EXPECT_TRUE(Drew());
    EXPECT_EQ(mirror->lastResetCount, m_spRenderer->GetResetCount());
    // Update 9: the reset counts agree again and the interval isn't due, so nothing is drawn.
    EXPECT_FALSE(Drew());

    mirror->updateInterval = 1;
    EXPECT_TRUE(Drew());
    // Update 10 would have been due with an interval of 3 as well; this one, update 11, shows that
    // the new interval is in force.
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
    // Only the game object goes; the camera system isn't told, so the update meets a master camera
    // whose object can't be found.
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
    // Set to true so that the check after the pass can tell a restored value from one simply left
    // at false.
    system->SetReducedScene(true);
    // The depth is the plane's height less the camera's: 100 - 500 = -400.
    ASSERT_TRUE(Drew(-400.0f));
    EXPECT_FALSE(mirror->rendering);
    EXPECT_TRUE(system->reducedScene);
    // Unlike the reduced scene setting, the pass isn't put back: it still names the reflection
    // afterwards.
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
    // Without its texture the update must give up before it touches the counter, or the interval
    // would run on with nothing drawn.
    mirror->renderTarget = nullptr;
    EXPECT_FALSE(Drew());
    EXPECT_EQ(mirror->updateCounter, 0u);
    // With no current renderer Initialize reports failure, and the update after it again leaves
    // the counter at 0.
    NiRenderer::SetCurrent(nullptr);
    EXPECT_FALSE(mirror->Initialize(64));
    EXPECT_FALSE(Drew());
    EXPECT_EQ(mirror->updateCounter, 0u);
}

TEST_F(MirrorWaterPassTest, AnUnusableTextureSizeFallsBackTo256)
{
    if (!m_spRenderer)
    {
        GTEST_SKIP() << "no OpenGL 3.3 context";
    }
    // SetUp already used 64, so a size of 256 can only come from this second call, which succeeds
    // in spite of the size it was given.
    ASSERT_TRUE(mirror->Initialize(300));
    EXPECT_EQ(mirror->GetTextureSize(), 256u);
    ASSERT_NE(mirror->renderTarget, nullptr);
    EXPECT_EQ(mirror->renderTarget->GetWidth(), 256u);
}

TEST_F(MirrorWaterPassTest, TheSettingsKeepTheIntervalFrom1To5AndSwitchTheScissorTest)
{
    if (!m_spRenderer)
    {
        GTEST_SKIP() << "no OpenGL 3.3 context";
    }
    struct Case
    {
        const char* text;
        std::uint32_t interval;
        bool scissorOption;
    };
    // Intervals outside the range go to its nearer end: 0 becomes 1 and 9 becomes 5. A missing
    // interval counts as 1, and a missing scissor setting as on.
    const Case cases[] = {
        {"mirrorupdateinterval = 0\n", 1, true},
        {"mirrorupdateinterval = 3\n", 3, true},
        {"mirrorupdateinterval = 4\n", 4, true},
        {"mirrorupdateinterval = 9\n", 5, true},
        {"mirrorscissortest = 0\nmirrorupdateinterval = 2\n", 2, false},
        {"", 1, true}, // no settings object at all
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        StartStore(c.text);
        // The settings reach a newly made mirror, so the old one is dropped once the store is
        // ready.
        DeleteSingleton<MirrorWater>();
        mirror = MIRRORWATER();
        ASSERT_TRUE(mirror->Initialize(64));
        EXPECT_EQ(mirror->updateInterval, c.interval);
        EXPECT_EQ((mirror->flags & MirrorWater::kScissorOption) != 0, c.scissorOption);
    }
}

TEST_F(MirrorWaterPassTest, TheReflectionIsNarrowedToTheWaterOnScreen)
{
    if (!m_spRenderer)
    {
        GTEST_SKIP() << "no OpenGL 3.3 context";
    }
    // The camera 50 above the ground, the water at 5: the reflection camera 40 below the ground.
    // Pitched a quarter turn it looks straight at the ground; level it looks along +x with the
    // ground to one side.
    MakeMasterCamera(50.0f);
    GameObjectPtr view;
    ASSERT_TRUE(GAMEOBJECTMANAGER()->GetObject(7, view));
    mirror->SetWaterPlane(NiPoint3(0.0f, 0.0f, 1.0f), NiPoint3(0.0f, 0.0f, 5.0f));
    // The quarter turn of pitch whose reflection camera looks up at the ground.
    view->Vec3AtByName("rotation")->x = EngineMathConstants::HalfPi;
    view->Vec3AtByName("rotation")->y = EngineMathConstants::HalfPi;
    mirror->UpdateCamera(*CAMERASYSTEM()->GetMasterCamera(), *view);
    // The trial UpdateCamera shows which way a positive quarter turn points the reflection camera.
    // If its direction has z above 0 it looks up and the sign is kept, otherwise it is turned
    // round.
    const float up =
        mirror->GetCamera()->GetWorldDirection().z > 0.0f ? EngineMathConstants::HalfPi : -EngineMathConstants::HalfPi;
    // kScissorOption is left out of the mask because the loop sets it by hand for each case.
    const std::uint16_t observed = MirrorWater::kScissorSupported | MirrorWater::kWaterProjected |
                                   MirrorWater::kScissorNarrowed | MirrorWater::kNoWaterVisible;
    // The ground lies at height 0, so a water level of 5 covers it and -5 leaves it dry. In the
    // dry case nothing is drawn at all.
    const struct
    {
        const char* what;
        NiAVObject* ground;
        float waterLevel;
        float pitch;
        bool drawn;
        std::uint16_t flags; // of kWaterProjected, kScissorNarrowed and kNoWaterVisible
    } cases[] = {
        {"no ground geometry: the whole texture", nullptr, 5.0f, 0.0f, true, 0},
        {"ground over the whole view", MakeGroundTile(128, -64.0f, -64.0f), 5.0f, up, true,
         MirrorWater::kWaterProjected},
        {"ground to one side", MakeGroundTile(128, 10.0f, -64.0f), 5.0f, 0.0f, true,
         MirrorWater::kWaterProjected | MirrorWater::kScissorNarrowed},
        {"all ground above the water", MakeGroundTile(128, -64.0f, -64.0f), -5.0f, up, false,
         MirrorWater::kNoWaterVisible},
    };
    for (const auto& c : cases)
    {
        // Written whole, so that no result bit of the previous case survives into this one.
        mirror->flags = MirrorWater::kScissorSupported | MirrorWater::kScissorOption;
        mirror->groundGeometry = c.ground;
        if (c.ground)
        {
            // Brings the tile's world placement up to date before the update projects it.
            c.ground->UpdateTree(0.0f);
        }
        mirror->SetWaterPlane(NiPoint3(0.0f, 0.0f, 1.0f), NiPoint3(0.0f, 0.0f, c.waterLevel));
        view->Vec3AtByName("rotation")->x = EngineMathConstants::HalfPi;
        view->Vec3AtByName("rotation")->y = c.pitch;
        EXPECT_EQ(Drew(), c.drawn) << c.what;
        EXPECT_EQ(mirror->flags & observed, MirrorWater::kScissorSupported | c.flags) << c.what;
        if (c.flags & MirrorWater::kScissorNarrowed)
        {
            // The water lies on one side: the box reaches that edge and stops short of the other.
            EXPECT_TRUE((mirror->visibleMinimum[0] > 0.5f && mirror->visibleMaximum[0] == 1.0f) ||
                        (mirror->visibleMaximum[0] < 0.5f && mirror->visibleMinimum[0] == 0.0f))
                << mirror->visibleMinimum[0] << " " << mirror->visibleMaximum[0];
            // The box is in fractions of the texture, 0 to 1; only its horizontal extent is
            // narrowed, the vertical one stays full.
            EXPECT_FLOAT_EQ(mirror->visibleMinimum[1], 0.0f);
            EXPECT_FLOAT_EQ(mirror->visibleMaximum[1], 1.0f);
            const Frustum& clip = mirror->clipCamera->GetViewFrustum();
            EXPECT_LT(clip.m_fRight - clip.m_fLeft, 1.0f) << "the clip camera sees only the water's part";
        }
    }
}
} // namespace
