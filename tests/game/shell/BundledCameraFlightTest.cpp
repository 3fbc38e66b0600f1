// The bundled park's own master camera under the direct camera controller, with the game's
// navigation, collision and build services behind it: keys, the screen edges and the wheel walk
// and fly it over the free-play park, it takes off and touches down, and its mode, locks, pitch,
// offset and place come back from a saved game while a new park's camera starts as its type says.
#include "BundledLevel.h"
#include "LogLines.h"
#include "MinimalApplication.h"
#include "TempFolder.h"

#include "base/Application/EventData.h"
#include "base/Application/EventSystem.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/ai/AIHooks.h"
#include "base/ai/CollisionStartSteps.h"
#include "base/graphic/cameras/CameraSystemImpl.h"
#include "base/graphic/objects/GraphicHooks.h"
#include "base/graphic/system/DirectCameraControllerImpl.h"
#include "base/utils/FolderFileIndex.h"
#include "game/ai/AppAI.h"
#include "game/ai/AppAIHooks.h"
#include "game/ai/NavigationController.h"
#include "game/build/BuildHooks.h"
#include "game/location/LocationHooks.h"
#include "game/objects/AppGameObject.h"
#include "game/objects/AppGameObjectHooks.h"
#include "game/services/LoadSaveImpl.h"
#include "game/services/ServicesHooks.h"
#include "platform/win32/PathResolver.h"
#include "tools/levelterrain/FreePlayTerrain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>

namespace
{
// Virtual keys and the wheel's notch.
constexpr std::int32_t kKeyW = 87;
constexpr std::int32_t kKeyUp = 38;
constexpr std::int32_t kNotch = 120;

class BundledCameraFlight : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(BuildFreePlayLevelText(testsupport::BundledDataPath(), FreePlayLayout{}, levelText, error))
            << error;
        log.emplace(folder.ProgramPath() + L"\\log\\");
        AppGameObjectHooks layer;
        AddAppAIObjectLayerHooks(layer);
        ASSERT_TRUE(testsupport::StartBundledPark(index, layer));
        application.emplace();
        ASSERT_TRUE(StartCollisionSystem(*application));
        ASSERT_TRUE(APPAI()->Initialize());
        ASSERT_TRUE(testsupport::LoadLevelText(levelText));

        // The game's services of the camera, as the program fills them.
        GraphicHooks graphics;
        AddCollisionGraphicHooks(graphics);
        AddNavigationCameraHooks(graphics);
        AddBuildSystemCameraHooks(graphics);
        GraphicHooks::Install(graphics);
        ServicesHooks services;
        AddAppTerrainServicesHooks(services);
        ServicesHooks::Install(services);

        // Full screen, so that the screen's edges move the camera; the mouse rests in the middle.
        application->GetConfig().fullscreen = true;
        application->SetClientSize(800, 600);
        MouseTo(400, 300);
        controller = DIRECTCAMERACONTROLLER();
        ASSERT_TRUE(controller->Initialize());
        // Lines count from here: the start-up of the test's own park is not the camera's.
        log->Clear();
    }
    void TearDown() override
    {
        if (controller)
        {
            controller->UnregisterEventHandler();
        }
        GraphicHooks::Reset();
        ServicesHooks::Reset();
        GAMEOBJECTMANAGER()->Clear();
        application.reset();
        testsupport::StopBundledPark();
        log.reset();
    }

    static GameObjectPtr Camera() { return GAMEOBJECTMANAGER()->ObjectOrNull(CAMERASYSTEM()->m_masterId); }
    static Vec3f At() { return *Camera()->Vec3At(TRANSLATION); }
    static bool Walking() { return Camera()->TestBool(GRAVITYMODE); }

    // Events as the window delivers them, each frame one timer tick of the game.
    void Push(std::int32_t type, std::int32_t key, std::int32_t value = 0)
    {
        EventData event;
        event.type = type;
        event.key = key;
        event.value = value;
        EVENTSYSTEM()->PushEvent(event);
    }
    void MouseTo(std::int32_t x, std::int32_t y)
    {
        Push(evtMouseMove, 0,
             static_cast<std::int32_t>((static_cast<std::uint32_t>(y) << 16) | static_cast<std::uint16_t>(x)));
        Frame();
    }
    void Frame()
    {
        EventSystem* events = EVENTSYSTEM();
        m_time += events->GetTickInterval();
        events->Update(m_time);
    }
    // Frames until the condition holds, at most the count; the frames it took, or -1.
    int FramesUntil(const std::function<bool()>& done, int most)
    {
        for (int frame = 1; frame <= most; ++frame)
        {
            Frame();
            if (done())
            {
                return frame;
            }
        }
        return -1;
    }
    // The key held down for the frames, then let go.
    void Hold(std::int32_t key, int frames)
    {
        Push(evtKeyPress, key);
        for (int frame = 0; frame < frames; ++frame)
        {
            Frame();
        }
        Push(evtKeyRelease, key);
        Frame();
    }
    static float Across(const Vec3f& from, const Vec3f& to) { return std::hypot(to.x - from.x, to.y - from.y); }

    testsupport::TempFolder folder;
    std::optional<LogLines> log;
    FolderFileIndex index{win32::ToProgramPath(testsupport::BundledDataPath().string())};
    std::optional<MinimalApplication> application;
    std::string levelText;
    DirectCameraControllerImpl* controller = nullptr;

private:
    float m_time = 0.0f;
};

TEST_F(BundledCameraFlight, KeysEdgesAndTheWheelWalkAndFlyTheParksCamera)
{
    ASSERT_TRUE(Camera());
    ASSERT_TRUE(Camera()->TestBool(ACTOR));
    // A new park's camera flies, with none of the locks on.
    EXPECT_FALSE(Walking());
    for (const KeyId lock : {LOCKZOOM, LOCKMOVE, LOCKTAKEOFF, LOCKTOUCHDOWN, LOCKDIRECTION})
    {
        ASSERT_TRUE(Camera()->HasBool(lock)) << lock;
        EXPECT_FALSE(Camera()->TestBool(lock)) << lock;
    }
    // Settling over the ground: the floor and ceiling are worked out and the camera kept within.
    for (int frame = 0; frame < 10; ++frame)
    {
        Frame();
    }
    const float floor = *Camera()->FloatAt(MINHEIGHT);
    EXPECT_GT(*Camera()->FloatAt(MAXHEIGHT), floor);

    // Flying forward with W, and with the arrow key.
    for (const std::int32_t key : {kKeyW, kKeyUp})
    {
        SCOPED_TRACE(key);
        const Vec3f before = At();
        Hold(key, 20);
        EXPECT_GT(Across(before, At()), 100.0f);
    }
    // The mouse at the top edge flies forward too, and stops when it leaves the edge.
    {
        const Vec3f before = At();
        MouseTo(400, 0);
        for (int frame = 0; frame < 20; ++frame)
        {
            Frame();
        }
        MouseTo(400, 300);
        EXPECT_GT(Across(before, At()), 100.0f);
        Frame();
        const Vec3f stopped = At();
        for (int frame = 0; frame < 5; ++frame)
        {
            Frame();
        }
        EXPECT_LT(Across(stopped, At()), 1.0f) << "the camera drifts on without input";
    }
    // Wheeling out climbs.
    {
        const float before = At().z;
        Push(evtMouseWheel, 0, -kNotch);
        for (int frame = 0; frame < 10; ++frame)
        {
            Frame();
        }
        EXPECT_GT(At().z, before + 50.0f);
    }
    // Wheeling in sinks to the floor and touches down.
    const int toTouchDown = FramesUntil(
        [this]
        {
            if (!Walking())
            {
                Push(evtMouseWheel, 0, kNotch);
            }
            return Walking();
        },
        2000);
    ASSERT_GT(toTouchDown, 0) << "never touched down; height " << At().z << ", floor " << floor;
    // Walking: W walks along the ground.
    {
        for (int frame = 0; frame < 10; ++frame)
        {
            Frame();
        }
        const Vec3f before = At();
        Hold(kKeyW, 20);
        EXPECT_GT(Across(before, At()), 50.0f);
        EXPECT_TRUE(Walking());
    }
    // Wheeling out all the way takes off again and climbs.
    const float walkingHeight = At().z;
    const int toTakeOff = FramesUntil(
        [this]
        {
            if (Walking())
            {
                Push(evtMouseWheel, 0, -kNotch);
            }
            return !Walking();
        },
        2000);
    ASSERT_GT(toTakeOff, 0);
    // The ceiling is lifted at the next update; then the wheel climbs.
    Frame();
    Push(evtMouseWheel, 0, -kNotch);
    for (int frame = 0; frame < 20; ++frame)
    {
        Frame();
    }
    EXPECT_GT(At().z, walkingHeight + 50.0f);
    for (const KeyId key : {TRANSLATION, OFFSET, ROTATION})
    {
        const Vec3f value = *Camera()->Vec3At(key);
        EXPECT_TRUE(std::isfinite(value.x) && std::isfinite(value.y) && std::isfinite(value.z)) << key;
    }
    EXPECT_EQ(log->Errors(L""), 0);
    EXPECT_EQ(log->Debug(L""), 0) << log->DebugText();
}

// A camera flying on its floor with no move of its own, as a new park's overview rests, has no
// descent to touch down from: a notch towards walking still brings it down.
TEST_F(BundledCameraFlight, ANotchInBringsACameraFlyingOnItsFloorDownToWalk)
{
    ASSERT_FALSE(Walking());
    for (int frame = 0; frame < 10; ++frame)
    {
        Frame();
    }
    const float floor = *Camera()->FloatAt(MINHEIGHT);
    NavigationController::SetTranslation(Camera(), Vec3f(At().x, At().y, floor));
    for (int frame = 0; frame < 5; ++frame)
    {
        Frame();
    }
    ASSERT_FALSE(Walking()) << "resting on the floor is no touch-down";
    ASSERT_FLOAT_EQ(At().z, *Camera()->FloatAt(MINHEIGHT));

    Push(evtMouseWheel, 0, kNotch);
    const int toTouchDown = FramesUntil([] { return Walking(); }, 5);
    EXPECT_GT(toTouchDown, 0) << "still flying at " << At().z << " over the floor " << floor;
    EXPECT_GE(At().z, *Camera()->FloatAt(MINHEIGHT) - 0.01f) << "it does not sink below its floor";
}

TEST_F(BundledCameraFlight, ASavedParkKeepsTheCamerasModeLocksAndViewAndANewCameraStartsFromItsType)
{
    const std::uint32_t id = Camera()->GetId();
    controller->SetFlyMode(false);
    controller->SetLockZoom(true);
    *Camera()->BoolAt(LOCKTOUCHDOWN) = true;
    *Camera()->BoolAt(LOCKDIRECTION) = true;
    *Camera()->FloatAt(PITCH) = -0.25f;
    *Camera()->Vec3At(OFFSET) = Vec3f(-640.0f, 0.0f, 210.0f);
    const Vec3f place(3100.0f, 2900.0f, 45.0f);
    *Camera()->Vec3At(TRANSLATION) = place;

    LoadSaveImpl* files = LOADSAVE();
    files->compress = false;
    ASSERT_TRUE(files->SaveToFile(L"park.sav", folder.ProgramPath(), false));
    // Another view before the load, which the load throws away.
    controller->SetFlyMode(true);
    controller->SetLockZoom(false);
    *Camera()->FloatAt(PITCH) = 0.0f;
    log->Clear();
    ASSERT_TRUE(files->LoadLocation(folder.ProgramPath(), L"park.sav"));
    EXPECT_EQ(log->Debug(L"at game object master!"), 0) << "the camera's type gives a variable the schema makes";

    const GameObjectPtr loaded = Camera();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetId(), id);
    EXPECT_TRUE(loaded->TestBool(GRAVITYMODE)) << "a park saved walking loads walking";
    EXPECT_TRUE(loaded->TestBool(LOCKZOOM));
    EXPECT_TRUE(loaded->TestBool(LOCKTOUCHDOWN));
    EXPECT_TRUE(loaded->TestBool(LOCKDIRECTION));
    EXPECT_FALSE(loaded->TestBool(LOCKMOVE));
    EXPECT_FALSE(loaded->TestBool(LOCKTAKEOFF));
    EXPECT_FLOAT_EQ(*loaded->FloatAt(PITCH), -0.25f);
    EXPECT_EQ(*loaded->Vec3At(OFFSET), Vec3f(-640.0f, 0.0f, 210.0f));
    EXPECT_EQ(*loaded->Vec3At(TRANSLATION), place);

    // A camera made anew starts as its type says: flying, no lock on (the variable schema alone
    // would lock the touch-down).
    GameObjectPtr fresh;
    AppGameObject::CreateObject(fresh, L"master", L"camera", NiPoint3(1000.0f, 1000.0f, 0.0f), -1.0f, false, 0, 0, 0);
    ASSERT_TRUE(fresh);
    EXPECT_FALSE(fresh->TestBool(GRAVITYMODE));
    for (const KeyId lock : {LOCKZOOM, LOCKMOVE, LOCKTAKEOFF, LOCKTOUCHDOWN, LOCKDIRECTION})
    {
        ASSERT_TRUE(fresh->HasBool(lock)) << lock;
        EXPECT_FALSE(fresh->TestBool(lock)) << lock;
    }
}
} // namespace
