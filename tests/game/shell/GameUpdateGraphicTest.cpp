// The game's share of a frame's graphics: when the reflection and the shadow map are due, and
// what a frame does with and without an active graphic system and a master camera.
#include "base/Application/GraphicConfig.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/audio/AudioSystem.h"
#include "base/graphic/cameras/CameraSystemImpl.h"
#include "base/graphic/effects/MirrorWater.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/terrain/TerrainImpl.h"
#include "base/time/AITime.h"
#include "base/utils/Singleton.h"
#include "engine/main/scene/NiCamera.h"
#include "game/shell/Game.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
// Short names for the feature bits, so that the tables below can join them, as in kEffects |
// kVolumeLight.
constexpr std::uint32_t kWater = GraphicFeatureBit::Water;
constexpr std::uint32_t kShadow = GraphicFeatureBit::Shadow;
constexpr std::uint32_t kEffects = GraphicFeatureBit::Shader2Effects;
constexpr std::uint32_t kVolumeLight = GraphicFeatureBit::VolumeLight;

// Takes the supported and the enabled features apart, since the two conditions under test read
// different sets: the reflection asks what is supported, the shadow pass what is enabled.
GraphicConfig ConfigWith(std::uint32_t supported, std::uint32_t enabled)
{
    GraphicConfig config;
    config.supportedFeatures = supported;
    config.enabledFeatures = enabled;
    return config;
}

TEST(GameFrameConditions, TheReflectionNeedsWaterTheLocalGameAndAllThreeMirrorSwitches)
{
    struct Case
    {
        const char* name;
        std::uint32_t supported;
        bool locationService;
        bool switchedOn, enabled, active;
        bool due;
    };
    // The first row meets every condition and each later row breaks exactly one of them, so the
    // name of a failing row points at the condition that was missed.
    const Case cases[] = {
        {"all there", kWater, false, true, true, true, true},
        {"water only enabled, not supported", 0, false, true, true, true, false},
        {"location service", kWater, true, true, true, true, false},
        {"not switched on", kWater, false, false, true, true, false},
        {"not enabled", kWater, false, true, false, true, false},
        {"not active", kWater, false, true, true, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MirrorWater mirror;
        mirror.switchedOn = c.switchedOn;
        mirror.enabled = c.enabled;
        mirror.active = c.active;
        // The switch the reflection asks for is the device's, whatever the player enabled.
        EXPECT_EQ(IsReflectionDue(ConfigWith(c.supported, kWater), mirror, c.locationService), c.due);
    }
}

TEST(GameFrameConditions, TheShadowPassServesShadowsAndTheVolumeLightOutsideTheReducedScene)
{
    struct Case
    {
        const char* name;
        std::uint32_t enabled;
        bool reducedScene;
        bool mapActive;
        bool locationService;
        bool due;
    };
    // The volume light counts only with both of its bits: kEffects | kVolumeLight is due, either
    // bit alone is not. The reduced scene takes away the volume light's claim but not that of the
    // shadows. An inactive map or the location service rules the pass out even when enabled
    // features ask for it.
    const Case cases[] = {
        {"shadows", kShadow, false, true, false, true},
        {"shadows in the reduced scene", kShadow, true, true, false, true},
        {"volume light with the effects", kEffects | kVolumeLight, false, true, false, true},
        {"volume light in the reduced scene", kEffects | kVolumeLight, true, true, false, false},
        {"volume light without the effects", kVolumeLight, false, true, false, false},
        {"effects without the volume light", kEffects, false, true, false, false},
        {"nothing asks for it", 0, false, true, false, false},
        {"the map is not active", kShadow, false, false, false, false},
        {"location service", kShadow | kEffects | kVolumeLight, false, true, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Every feature is supported here, so the enabled bits alone decide.
        EXPECT_EQ(IsShadowPassDue(ConfigWith(0xFFFFFFFFu, c.enabled), c.reducedScene, c.mapActive, c.locationService),
                  c.due);
    }
}

class GameFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The last argument 0 keeps a driver already chosen in the environment. The variable has
        // to be set before the graphic system is first asked for below.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        // The near plane and ratio limits are static in NiCamera and outlive a test, so they are
        // saved here and put back in TearDown.
        m_minNear = NiCamera::GetMinNearPlaneDistance();
        m_maxRatio = NiCamera::GetMaxFarNearRatio();
        system = GRAPHICSYSTEM();
        // A graphic that is asked for and never made before the frame begins.
        GameObjectPtr queued;
        // This object leaves one addition in the queue. The tests read the queue to see whether a
        // frame began its lists: 1 means untouched, 0 means processed.
        GAMEOBJECTMANAGER()->CreateObject(queued, L"queued", L"nothing", 40);
        queued->AddBool("graphic", true);
        system->AddObject(queued);
        // A pass an earlier step left behind.
        system->SetPass(RenderPass::ShadowMap);
    }
    void TearDown() override
    {
        // Nothing was made for Shutdown to take down.
        system->initialized = false;
        // Destroys the graphic system that the member system points to, so the initialized flag
        // has to be cleared before this call.
        DestroySingletons();
        NiCamera::SetMinNearPlaneDistance(m_minNear);
        NiCamera::SetMaxFarNearRatio(m_maxRatio);
    }

    // The master camera at (100, 200, 300), looking along x.
    static void MakeMasterCamera()
    {
        GameObjectPtr object;
        GAMEOBJECTMANAGER()->CreateObject(object, L"view", L"camera", 7);
        object->AddBool("camera", true);
        object->AddVec3("translation", NiPoint3(100.0f, 200.0f, 300.0f));
        object->AddVec3("rotation", NiPoint3());
        object->AddVec3("offset", NiPoint3());
        object->AddVec3("heading", NiPoint3());
        object->AddFloat("nearplane", 10.0f);
        object->AddFloat("farplane", 40000.0f);
        object->AddFloat("zoom", 1.0f);
        // A failed ASSERT returns from this helper only; the calling test goes on without a master
        // camera.
        ASSERT_TRUE(CAMERASYSTEM()->AddCamera(object));
        // The master is chosen by object id, the 7 given to CreateObject above.
        CAMERASYSTEM()->SetMaster(7);
    }

    // Borrowed from the singleton in SetUp and valid until DestroySingletons.
    GraphicSystemImpl* system = nullptr;

private:
    float m_minNear = 0.0f;
    float m_maxRatio = 0.0f;
};

TEST_F(GameFrameTest, AnInactiveGraphicSystemIsLeftAlone)
{
    // With a camera present, the missing initialization is the only reason for the frame to do
    // nothing.
    MakeMasterCamera();
    Game game;
    game.Update();
    EXPECT_EQ(system->frameCount, 0u);
    EXPECT_EQ(system->GetQueuedAdditionCount(), 1u);
    EXPECT_EQ(system->pass, RenderPass::ShadowMap);
}

TEST_F(GameFrameTest, WithoutAMasterCameraOnlyTheFrameIsCounted)
{
    system->initialized = true;
    // A marker value: a frame that worked out the depth would overwrite it.
    system->cameraWaterDepth = 12.0f;
    Game game;
    game.Update();
    game.Update();
    EXPECT_EQ(system->frameCount, 2u);
    EXPECT_EQ(system->GetQueuedAdditionCount(), 1u);
    EXPECT_EQ(system->pass, RenderPass::ShadowMap);
    EXPECT_EQ(system->cameraWaterDepth, 12.0f);
}

TEST_F(GameFrameTest, AFrameBeginsTheListsAndUpdatesTheNormalPassAtTheGameTime)
{
    system->initialized = true;
    MakeMasterCamera();
    TerrainImpl* terrain = TERRAIN();
    terrain->m_WaterLevel = 50.0f;
    // A count above zero gives a game time above zero. Otherwise the time check below could pass
    // on a value that was not updated; the ASSERT_GT guards this.
    AITIME()->m_Count = 20;
    // Called only so that the audio system exists before the first frame hands it the depth.
    AUDIOSYSTEM();
    const float gameTime = static_cast<float>(AITIME()->GameSeconds());
    ASSERT_GT(gameTime, 0.0f);
    struct Case
    {
        const char* name;
        bool water;
        float depth;
    };
    // The depth under the water surface: the level (0 without water) less the camera's height.
    const Case cases[] = {{"water at 50", true, 50.0f - 300.0f}, {"no water", false, -300.0f}};
    Game game;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        terrain->m_WaterEnabled = c.water;
        // The first round leaves the pass at Normal, so it is set back for the second round to
        // prove the change again.
        system->SetPass(RenderPass::ShadowMap);
        game.Update();
        EXPECT_EQ(system->GetQueuedAdditionCount(), 0u);
        EXPECT_EQ(system->pass, RenderPass::Normal);
        EXPECT_FLOAT_EQ(system->cameraWaterDepth, c.depth);
        EXPECT_FLOAT_EQ(AUDIOSYSTEM()->cameraUnderwater, c.depth);
        EXPECT_FLOAT_EQ(system->time, gameTime);
    }
    // One Game ran both cases, with one frame counted for each.
    EXPECT_EQ(system->frameCount, 2u);
}
} // namespace
