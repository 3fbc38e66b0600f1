// The direct camera controller over navigation and collision services that record what they are
// asked: its listener registration and settings, the wheel, the pending zoom with take-off and
// touch-down, the locks in and out of the edit mode, the key and edge motion, rotation with the
// page keys, the ground drag, following and the take-over of another object's camera variables,
// and damaged variables that must not spread.
#include "EngineTestSupport.h"
#include "FixtureTerrain.h"
#include "TempFolder.h"
#include "base/Application/EventData.h"
#include "base/Application/EventSystem.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/data/DataImpl.h"
#include "base/data/DataStart.h"
#include "base/graphic/cameras/CameraSystemImpl.h"
#include "base/graphic/environment/EnvironmentPicker.h"
#include "base/graphic/environment/ExteriorAreaImpl.h"
#include "base/graphic/objects/GraphicHooks.h"
#include "base/graphic/system/DirectCameraControllerImpl.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/utils/Singleton.h"
#include "engine/main/scene/NiCamera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <string>
#include <vector>

namespace
{
constexpr std::uint32_t kCameraObjectId = 7;
constexpr float kPi = std::numbers::pi_v<float>;

// One call of the setTargetMove hook, in the order received: what the controller asked of the
// navigation, not where the camera went.
struct RecordedMove
{
    NiPoint3 translation;
    NiPoint3 rotation;
    std::int32_t animation;
};

// What the fake navigation and collision services were asked and what they answer.
struct CameraServices
{
    std::vector<RecordedMove> moves;
    // The motion of each animation as a single vector. It is a rotation for the two turn
    // animations and a translation for the others.
    std::map<std::int32_t, NiPoint3> motions;
    // What the navigation reports as the move in progress. Requests do not change it; a test
    // copies a request here when it should take effect.
    NiPoint3 currentMove{0.0f, 0.0f, 0.0f};
    float standHeight = 0.0f;
    float swimHeight = 0.0f;
    // Comes back as the second output of the stand height hook; a large value makes the controller
    // refuse side steps.
    float secondTilt = 0.0f;
    bool buildIdle = true;
    int moveSteps = 0;
};
// Global because the hook functions capture nothing. Set-up and tear-down both reset it, so no
// request is carried from one test to the next.
CameraServices g_services;

// Decides whether a motion vector belongs to the rotation or the translation.
bool IsTurn(std::int32_t animation)
{
    return animation == DirectCameraControllerImpl::kAnimTurnLeft ||
           animation == DirectCameraControllerImpl::kAnimTurnRight;
}

void InstallCameraServices()
{
    GraphicHooks hooks;
    hooks.setTargetMove = [](const GameObjectPtr&, const NiPoint3& t, const NiPoint3& r, std::int32_t a) {
        g_services.moves.push_back({t, r, a});
    };
    // Adds to or subtracts from what the caller already has, so several held keys can build up one
    // request. An animation without an entry leaves both vectors alone.
    hooks.accumulateAnimationMotion = [](const GameObjectPtr&, std::int32_t a, NiPoint3& t, NiPoint3& r, bool sub)
    {
        const auto found = g_services.motions.find(a);
        if (found != g_services.motions.end())
        {
            NiPoint3& target = IsTurn(a) ? r : t;
            target = sub ? target - found->second : target + found->second;
        }
    };
    // Overwrites instead of accumulating: both outputs start at zero, and an unknown animation
    // leaves them so.
    hooks.getAnimationMotion = [](const GameObjectPtr&, std::int32_t a, NiPoint3& t, NiPoint3& r)
    {
        t = NiPoint3(0.0f, 0.0f, 0.0f);
        r = NiPoint3(0.0f, 0.0f, 0.0f);
        const auto found = g_services.motions.find(a);
        if (found != g_services.motions.end())
        {
            (IsTurn(a) ? r : t) = found->second;
        }
    };
    hooks.getCurrentMove = [](const GameObjectPtr&, NiPoint3& t, NiPoint3& r)
    {
        t = g_services.currentMove;
        r = NiPoint3(0.0f, 0.0f, 0.0f);
    };
    hooks.updateMove = [](const GameObjectPtr&) { ++g_services.moveSteps; };
    hooks.standHeight = [](const GameObjectPtr&, float& first, float& second)
    {
        first = 0.0f;
        second = g_services.secondTilt;
        return g_services.standHeight;
    };
    hooks.swimHeight = [](const GameObjectPtr&, float&, float&) { return g_services.swimHeight; };
    hooks.buildSystemIdle = [] { return g_services.buildIdle; };
    GraphicHooks::Install(hooks);
}

// Gives the controller a camera object, a flat terrain and recording services. Tests change the
// object's variables directly, then call the controller or push events through the event system,
// and read the result from the variables or from g_services.
class DirectCameraControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_services = CameraServices{};
        // Every motion has its own direction or size, so a recorded request tells which animations
        // went into it: 10 forward is walking, 20 is flying.
        g_services.motions = {
            {DirectCameraControllerImpl::kAnimWalk, NiPoint3(10.0f, 0.0f, 0.0f)},
            {DirectCameraControllerImpl::kAnimWalkBack, NiPoint3(-5.0f, 0.0f, 0.0f)},
            {DirectCameraControllerImpl::kAnimSideWalkLeft, NiPoint3(0.0f, 4.0f, 0.0f)},
            {DirectCameraControllerImpl::kAnimSideWalkRight, NiPoint3(0.0f, -4.0f, 0.0f)},
            {DirectCameraControllerImpl::kAnimTurnLeft, NiPoint3(0.0f, 0.0f, 0.25f)},
            {DirectCameraControllerImpl::kAnimTurnRight, NiPoint3(0.0f, 0.0f, -0.25f)},
            {DirectCameraControllerImpl::kAnimFly, NiPoint3(20.0f, 0.0f, 0.0f)},
            {DirectCameraControllerImpl::kAnimFlyBack, NiPoint3(-20.0f, 0.0f, 0.0f)},
            {DirectCameraControllerImpl::kAnimSideFlyLeft, NiPoint3(0.0f, 20.0f, 0.0f)},
            {DirectCameraControllerImpl::kAnimSideFlyRight, NiPoint3(0.0f, -20.0f, 0.0f)},
            {DirectCameraControllerImpl::kAnimFlyUp, NiPoint3(0.0f, 0.0f, 30.0f)},
            {DirectCameraControllerImpl::kAnimFlyDown, NiPoint3(0.0f, 0.0f, -30.0f)},
        };
        InstallCameraServices();
        ASSERT_NE(testsupport::MakeFixtureTerrain(4, 10, 100.0f), nullptr);
        controller = DIRECTCAMERACONTROLLER();
        // With a speed of 1 a wheel delta of 120 becomes a pending zoom of 120, and an attenuation
        // of 20 takes 20 off the pending zoom at each update.
        controller->zoomSpeed = 1.0f;
        controller->zoomAttenuation = 20.0f;
        controller->flySpeed = 1.0f;
        controller->turnSpeed = 0.01f;
        controller->turnSpeedKey = 0.05f;
        controller->pitchSpeed = 0.01f;
        camera = MakeCameraObject();
        // The controller works on the master camera's object, which it finds by this id.
        CAMERASYSTEM()->SetMaster(kCameraObjectId);
        m_time = 0.0f;
    }
    void TearDown() override
    {
        DeleteSingleton<DirectCameraControllerImpl>();
        CameraSystemImpl::DeleteInstance();
        DeleteSingleton<GraphicSystemImpl>();
        DeleteSingleton<CExteriorAreaImpl>();
        DeleteSingleton<EnvironmentPicker>();
        DeleteSingleton<EventSystem>();
        DeleteSingleton<GameObjectManager>();
        DeleteSingleton<DataImpl>();
        // The hooks stay installed until the singletons that may call them are gone.
        GameObjectHooks::Reset();
        GraphicHooks::Reset();
        testsupport::DropFixtureTerrain();
        renderer = nullptr;
        g_services = CameraServices{};
    }

    // The park's camera in walk mode, third person half-way out, looking down its default pitch.
    static GameObjectPtr MakeCameraObject()
    {
        GameObjectPtr object;
        GAMEOBJECTMANAGER()->CreateObject(object, L"master", L"camera", kCameraObjectId);
        object->AddBool("camera", true);
        // Gravity mode is walking; with the flag off the camera flies.
        object->AddBool("gravitymode", true);
        // Everything that could hold back a movement starts off, so a test turns on just the lock
        // or mode it is about.
        for (const char* lock : {"lockzoom", "lockmove", "locktakeoff", "locktouchdown", "lockdirection", "chasemode",
                                 "directmode", "rotatemode", "lookatmode", "divemode", "slidemode"})
        {
            object->AddBool(lock, false);
        }
        object->AddVec3("translation", NiPoint3(2000.0f, 2000.0f, 0.0f));
        object->AddVec3("rotation", NiPoint3(0.0f, 0.0f, 0.0f));
        // The distance is the negative x of the offset. 800 lies between the minimum of 300, which
        // is first person, and the maximum of 1500, where the camera takes off.
        object->AddVec3("offset", NiPoint3(-800.0f, 0.0f, 0.0f));
        object->AddVec3("heading", NiPoint3(0.0f, 0.0f, 0.0f));
        object->AddVec3("rotatecenter", NiPoint3(0.0f, 0.0f, 0.0f));
        object->AddLong("rotateposx", 0);
        object->AddFloat("rotatestart", 0.0f);
        object->AddFloat("pitch", -0.5f);
        object->AddFloat("minpitch", -1.2f);
        object->AddFloat("maxpitch", 0.5f);
        // In degrees, unlike pitch, minpitch and maxpitch, which are in radians: -45 becomes -kPi
        // / 4 in the pitch.
        object->AddFloat("defaultpitch", -45.0f);
        object->AddFloat("mindistance", 300.0f);
        object->AddFloat("maxdistance", 1500.0f);
        // Both height limits are overwritten by the controller's update, so zero is just a start
        // value.
        object->AddFloat("minheight", 0.0f);
        object->AddFloat("maxheight", 0.0f);
        object->AddFloat("liftheight", 0.0f);
        object->AddFloat("viewheight", 150.0f);
        object->AddFloat("defaultdirection", 0.0f);
        object->AddFloat("twistangle", 0.0f);
        object->AddFloat("margin", 20.0f);
        // Has to be above zero for a timer step to request a move; the key test sets it to zero to
        // show that no request follows.
        object->AddFloat("movetime", 1.0f);
        object->AddFloat("zoom", 2.0f);
        // The zoom factor is blended between these two values, from 1 at the minimum distance to 3
        // at the maximum.
        object->AddFloat("zoomegoview", 1.0f);
        object->AddFloat("zoomgodview", 3.0f);
        object->AddFloat("nearplane", 10.0f);
        object->AddFloat("farplane", 40000.0f);
        object->AddFloat("lodscale", 1.0f);
        object->AddULong("interactorid", 0u);
        object->AddString("interactornodename", "");
        object->AddLong("interactordiff", 0);
        object->AddULong("lookatid", 0u);
        object->AddString("lookatnode", "");
        return object;
    }

    // The camera object made anew, every variable sound again.
    GameObjectPtr MakeCameraObjectAgain()
    {
        // The fixture's reference is let go and the object removed before a new one is created
        // under the same id. The caller has to store the result in camera again.
        camera = GameObjectPtr();
        GAMEOBJECTMANAGER()->RemoveObject(kCameraObjectId);
        return MakeCameraObject();
    }

    // An object of the park at the place.
    static GameObjectPtr MakeThing(std::uint32_t id, const NiPoint3& at, float heading = 0.0f)
    {
        GameObjectPtr object;
        GAMEOBJECTMANAGER()->CreateObject(object, L"thing", L"deco", id);
        object->AddVec3("translation", at);
        object->AddVec3("rotation", NiPoint3(0.0f, 0.0f, heading));
        return object;
    }

    // Keys go down and up through the event system, as the window delivers them.
    void Key(std::int32_t key, bool down)
    {
        EventData event;
        event.type = down ? evtKeyPress : evtKeyRelease;
        event.key = key;
        EVENTSYSTEM()->PushEvent(event);
        Pump();
    }
    // Packs the position into one value with y in the upper and x in the lower 16 bits: (320, 240)
    // becomes 240 * 65536 + 320 = 15728960. The narrowing of x keeps a negative x from running
    // into y.
    void MouseTo(std::int32_t x, std::int32_t y)
    {
        EventData event;
        event.type = evtMouseMove;
        event.value = static_cast<std::int32_t>((static_cast<std::uint32_t>(y) << 16) | static_cast<std::uint16_t>(x));
        EVENTSYSTEM()->PushEvent(event);
        Pump();
    }
    // Delivers the pushed events. The time moves on by a millisecond with each call, so no two
    // updates see the same moment.
    void Pump()
    {
        m_time += 0.001f;
        EVENTSYSTEM()->Update(m_time);
    }
    // For calling EventHandler directly. The event system then knows nothing of the key, so tests
    // that need a key held during a timer step use Key instead.
    static EventData Event(std::int32_t type, std::int32_t key, std::int32_t value = 0)
    {
        EventData event;
        event.type = type;
        event.key = key;
        event.value = value;
        return event;
    }

    // These helpers dereference the variable's address, so the key must be one that
    // MakeCameraObject adds.
    float Float(KeyId key) { return *camera->FloatAt(key); }
    NiPoint3 Point(KeyId key) { return *camera->Vec3At(key); }
    bool Flag(KeyId key) { return camera->TestBool(key); }
    void SetFlag(KeyId key, bool on) { *camera->BoolAt(key) = on; }

    DirectCameraControllerImpl* controller = nullptr;
    GameObjectPtr camera;
    NiPointer<TestRenderer> renderer;
    testsupport::TempFolder folder;

private:
    float m_time = 0.0f;
};

TEST_F(DirectCameraControllerTest, InitializeReadsTheSettingsAndRegistersOneListenerPerEntry)
{
    // The data store hooks are installed before the store is first used and before any folder is
    // read.
    GameObjectHooks objects;
    AddDataStoreHooks(objects);
    GameObjectHooks::Install(objects);
    // The first file gives the variables their types and the second their values. The names differ
    // in case between the two, yet must meet. flyspeed has a type but no value here, which makes
    // it the missing key checked below.
    folder.Write("init/datatypes.ini", "screenmargin = float\nturnspeed = float\nflyspeed = float\n"
                                       "maxcameraheight = float\n");
    folder.Write("init/directcameracontroller.ini", "ScreenMargin = 5\nturnspeed = 0.02\nMaxCameraHeight = 3000\n");
    DataImpl* store = DATA();
    store->SetProgramFolder(folder.ProgramPath());
    store->AddObjectFolder(L"init");
    store->AddTypeFolder(L"init");
    ASSERT_TRUE(store->Init());

    // The controller from set-up has speeds set by hand, so a new one is needed to see defaults.
    // The fixture's controller pointer is no longer valid after this, and the test uses fresh
    // instead.
    DeleteSingleton<DirectCameraControllerImpl>();
    DirectCameraControllerImpl* fresh = DIRECTCAMERACONTROLLER();
    EXPECT_TRUE(fresh->Initialize());
    EXPECT_FLOAT_EQ(fresh->screenMargin, 5.0f);
    EXPECT_FLOAT_EQ(fresh->turnSpeed, 0.02f);
    EXPECT_FLOAT_EQ(fresh->maxCameraHeight, 3000.0f);
    EXPECT_FLOAT_EQ(fresh->flySpeed, 0.0f) << "a key the object lacks keeps its default";
    EXPECT_FLOAT_EQ(fresh->zoomSpeed, 0.0f);

    // The expected counts hold one listener for every pairing of event type and key that the
    // controller registers, so a new key changes these numbers.
    EventSystem* events = EVENTSYSTEM();
    const std::pair<std::int32_t, std::size_t> counts[] = {
        {evtTimer, 1},    {evtMouseWheel, 1}, {evtDirectMouseMoveX, 1}, {evtDirectMouseMoveY, 1},
        {evtKeyPress, 5}, {evtKeyRepeat, 4},  {evtKeyRelease, 5},
    };
    for (const auto& [type, count] : counts)
    {
        EXPECT_EQ(events->GetListenerCount(type), count) << "event type " << type;
    }
    // The listener hears the page keys and the middle button through the event system.
    for (const std::int32_t key : {33, 34, 257})
    {
        SCOPED_TRACE(key);
        Key(key, true);
        EXPECT_TRUE(Flag(ROTATEMODE));
        Key(key, false);
        EXPECT_FALSE(Flag(ROTATEMODE));
    }
    // A second start replaces the registration rather than doubling it.
    EXPECT_TRUE(fresh->Initialize());
    // Lets the event system run once before counting, so that replaced listeners have been cleared
    // out.
    Pump();
    EXPECT_EQ(events->GetListenerCount(evtKeyPress), 5u);

    fresh->UnregisterEventHandler();
    Pump();
    for (const auto& [type, count] : counts)
    {
        EXPECT_EQ(events->GetListenerCount(type), 0u) << "event type " << type;
    }
}

TEST_F(DirectCameraControllerTest, TheListenerNeverConsumesAndTheWheelZoomsBySign)
{
    struct Case
    {
        std::int32_t delta;
        float pending;
    };
    for (const Case& c : {Case{0, 0.0f}, Case{-120, -120.0f}, Case{120, 120.0f}})
    {
        SCOPED_TRACE(c.delta);
        // A new controller for each delta, because the pending zoom would otherwise add up from
        // case to case.
        DeleteSingleton<DirectCameraControllerImpl>();
        controller = DIRECTCAMERACONTROLLER();
        // The default speed of 0 would turn every wheel movement into nothing.
        controller->zoomSpeed = 1.0f;
        EXPECT_FALSE(controller->EventHandler(Event(evtMouseWheel, 0, c.delta)));
        EXPECT_FLOAT_EQ(controller->GetPendingZoom(), c.pending);
    }
    // Every kind of event the listener takes answers false.
    for (const EventData& event :
         {Event(evtTimer, 0), Event(evtDirectMouseMoveX, 0, 5), Event(evtDirectMouseMoveY, 0, 5),
          Event(evtKeyPress, kKeyMouseLeft), Event(evtKeyPress, kKeyMouseMiddle), Event(evtKeyRepeat, 34),
          Event(evtKeyRelease, 34), Event(evtKeyRelease, kKeyMouseLeft)})
    {
        // False lets other listeners have the event as well, whether or not the controller acted
        // on it.
        EXPECT_FALSE(controller->EventHandler(event)) << event.type << "/" << event.key;
    }
}

TEST_F(DirectCameraControllerTest, ThePendingZoomAppliesInFullAndDecaysByTheAttenuation)
{
    // The whole pending amount is applied at an update, and what is left shrinks by a fixed 20
    // afterwards. So 100 moves the camera from 800 to 700 and leaves 80, which moves it to 620 and
    // leaves 60.
    controller->ZoomIn(100.0f);
    controller->UpdateCamera();
    EXPECT_FLOAT_EQ(Point(OFFSET).x, -700.0f);
    EXPECT_FLOAT_EQ(controller->GetPendingZoom(), 80.0f);
    controller->UpdateCamera();
    EXPECT_FLOAT_EQ(Point(OFFSET).x, -620.0f);
    EXPECT_FLOAT_EQ(controller->GetPendingZoom(), 60.0f);
    // Three of these five updates still move the camera, by 60, 40 and 20; the last two find
    // nothing pending and must change nothing.
    for (int i = 0; i < 5; ++i)
    {
        controller->UpdateCamera();
    }
    EXPECT_FLOAT_EQ(controller->GetPendingZoom(), 0.0f);
    EXPECT_FLOAT_EQ(Point(OFFSET).x, -500.0f) << "80 + 60 + 40 + 20 after the first 100";
    // Between the distances the pitch follows the distance, and the eye sits on its line.
    const float pitch = -45.0f * kPi / 180.0f * (500.0f - 300.0f) / 1200.0f;
    // At distance 500 the camera is 200 of 1200 along its range, so the pitch is a sixth of -45
    // degrees, -7.5 degrees or about -0.131.
    EXPECT_NEAR(Float(PITCH), pitch, 1e-5f);
    // The eye rises above the view height of 150 by tan(7.5 degrees) * 200, about 26.3, which
    // gives 176.3.
    EXPECT_NEAR(Point(OFFSET).z, std::tan(pitch) * (-500.0f + 300.0f) + 150.0f, 1e-3f);
    EXPECT_NEAR(Point(HEADING).y, pitch, 1e-5f);
    EXPECT_NEAR(Float(ZOOM), 1.0f + 2.0f * 200.0f / 1200.0f, 1e-5f) << "the zoom blends from ego to god view";
    // One navigation step for each of the seven updates so far, including those without a zoom.
    EXPECT_EQ(g_services.moveSteps, 7);

    // Zooming in past the minimum distance stops at eye level.
    controller->ZoomIn(1000.0f);
    // 1000 is far more than the 200 left to the minimum. The distance stops at 300 and the rest is
    // dropped, so it cannot hold the camera there against a later zoom out.
    controller->UpdateCamera();
    EXPECT_FLOAT_EQ(Point(OFFSET).x, -300.0f);
    EXPECT_FLOAT_EQ(Float(PITCH), 0.0f);
    EXPECT_FLOAT_EQ(controller->GetPendingZoom(), 0.0f);
    EXPECT_FLOAT_EQ(Float(ZOOM), 1.0f);
}

TEST_F(DirectCameraControllerTest, ZoomingOutToTheMaximumTakesOffUnlessHeld)
{
    struct Case
    {
        const char* name;
        bool lockTakeOff;
        bool editMode;
        bool takesOff;
    };
    const Case cases[] = {
        {"free", false, false, true},
        {"take-off locked", true, false, false},
        {"locked but edited", true, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Set again for each case, because a camera that took off in the one before is still
        // flying.
        SetFlag(GRAVITYMODE, true);
        SetFlag(LOCKTAKEOFF, c.lockTakeOff);
        *camera->Vec3At(OFFSET) = NiPoint3(-1400.0f, 0.0f, 0.0f);
        controller->SetCameraEditMode(c.editMode);
        g_services.moves.clear();
        // Zoom counts outwards, the opposite of ZoomIn. From 1400 this would reach 1700, so the
        // camera is held at 1500, and reaching that limit is what triggers the take-off.
        controller->Zoom(300.0f);
        controller->UpdateCamera();
        EXPECT_FLOAT_EQ(Point(OFFSET).x, -1500.0f);
        EXPECT_EQ(controller->IsFlyMode(), c.takesOff);
        // The 200 beyond the limit are not kept, whether or not the camera took off.
        EXPECT_FLOAT_EQ(controller->GetPendingZoom(), 0.0f);
        if (c.takesOff)
        {
            // The stop in the air, then the rest of the zoom as a climb (nothing was left).
            ASSERT_EQ(g_services.moves.size(), 2u);
            EXPECT_EQ(g_services.moves[0].animation, DirectCameraControllerImpl::kAnimFlyStand);
            EXPECT_EQ(g_services.moves[1].animation, DirectCameraControllerImpl::kAnimFlyStand);
        }
        else
        {
            // A camera held on the ground gets no request at all, just the default pitch that
            // belongs to the full distance.
            EXPECT_TRUE(g_services.moves.empty());
            EXPECT_NEAR(Float(PITCH), -kPi / 4.0f, 1e-6f);
        }
    }
    controller->SetCameraEditMode(false);
    // In the air the update keeps the overview: default pitch, full distance, blend at god view.
    SetFlag(GRAVITYMODE, false);
    *camera->Vec3At(TRANSLATION) = NiPoint3(2000.0f, 2000.0f, 900.0f);
    controller->UpdateCamera();
    EXPECT_NEAR(Float(PITCH), -kPi / 4.0f, 1e-6f);
    EXPECT_FLOAT_EQ(Point(OFFSET).x, -1500.0f);
    EXPECT_FLOAT_EQ(Float(ZOOM), 3.0f);
    // In flight the upper limit comes from the controller's own setting and replaces the object's
    // start value.
    EXPECT_FLOAT_EQ(Float(MAXHEIGHT), controller->maxCameraHeight);
}

// Touch-down: a camera sinking below its floor comes down to walk, and so does one flying on its
// floor with no move of its own (a new park's overview) when the wheel turns away; a locked
// touch-down keeps both in the air, the one on the floor without sinking into it, unless the
// camera is being edited.
TEST_F(DirectCameraControllerTest, TheFloorTouchesDownUnlessLocked)
{
    struct Case
    {
        const char* name;
        float height;
        float descent;
        bool wheel;
        bool locked;
        bool edited;
    };
    const Case cases[] = {
        {"sinking below the floor", 40.0f, -30.0f, false, false, false},
        {"sinking, touch-down locked", 40.0f, -30.0f, false, true, false},
        {"sinking, locked but edited", 40.0f, -30.0f, false, true, true},
        {"on the floor, the wheel turned away", 50.0f, 0.0f, true, false, false},
        {"on the floor, touch-down locked", 50.0f, 0.0f, true, true, false},
        {"on the floor, locked but edited", 50.0f, 0.0f, true, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Edit mode overrides the lock, so the camera stays in the air only when locked and not
        // edited.
        const bool held = c.locked && !c.edited;
        SetFlag(GRAVITYMODE, false);
        SetFlag(LOCKTOUCHDOWN, c.locked);
        g_services.standHeight = 50.0f;
        *camera->Vec3At(TRANSLATION) = NiPoint3(2000.0f, 2000.0f, c.height);
        g_services.currentMove = NiPoint3(0.0f, 0.0f, c.descent);
        // The pending zoom left by the previous touch-down must not reach this case. The new
        // controller needs its speeds set again.
        DeleteSingleton<DirectCameraControllerImpl>();
        controller = DIRECTCAMERACONTROLLER();
        controller->zoomSpeed = 1.0f;
        controller->flySpeed = 1.0f;
        controller->SetCameraEditMode(c.edited);
        float descent = c.descent;
        if (c.wheel)
        {
            // Resting on the floor without a downward move must not count as touching down, so the
            // camera still flies after this update.
            controller->UpdateCamera();
            ASSERT_TRUE(controller->IsFlyMode()) << "resting on the floor is no touch-down";
            g_services.moves.clear();
            controller->EventHandler(Event(evtMouseWheel, 0, 120));
            ASSERT_EQ(g_services.moves.size(), 1u);
            EXPECT_EQ(g_services.moves[0].animation, DirectCameraControllerImpl::kAnimFlyStand);
            descent = g_services.moves[0].translation.z;
            // The fly-down motion of -30 is multiplied by the wheel delta of 120, giving -3600. A
            // held camera gets a request with no descent instead of none at all.
            EXPECT_FLOAT_EQ(descent, held ? 0.0f : -30.0f * 120.0f) << "no sinking into the floor when held";
            // The navigation carries the asked move out at the next update.
            g_services.currentMove = g_services.moves[0].translation;
        }
        g_services.moves.clear();
        controller->UpdateCamera();
        EXPECT_FLOAT_EQ(Float(MINHEIGHT), 50.0f) << "the floor is the stand height in dive mode";
        // The update sees a downward move at or below the floor and switches to walking, unless
        // the camera is held.
        EXPECT_EQ(controller->IsFlyMode(), held);
        if (!held)
        {
            ASSERT_EQ(g_services.moves.size(), 1u);
            EXPECT_EQ(g_services.moves[0].animation, DirectCameraControllerImpl::kAnimStand);
            // The speed of the descent is carried over as an inward zoom with the sign turned: a
            // descent of -30 leaves 30 pending, and the wheel's -3600 leaves 3600.
            EXPECT_FLOAT_EQ(controller->GetPendingZoom(), -descent) << "the descent goes on as a zoom in";
        }
    }
    controller->SetCameraEditMode(false);
}

TEST_F(DirectCameraControllerTest, TheFlySpeedUpGrowsWithTheHeightAboveTheFloor)
{
    struct Case
    {
        float height;
        float factor;
    };
    SetFlag(GRAVITYMODE, false);
    // The update switches dive mode on, after which the floor is the stand height.
    g_services.swimHeight = 100.0f;
    // Stand and swim height are equal, so the floor is 100 whichever of them the controller uses.
    g_services.standHeight = 100.0f;
    // The heights are 1000, 0, -50 and 500 above the floor. The factor is 1 on or under it, 6 at
    // 500 and 8 at 1000, so the fly motion of 20 becomes 20, 120 or 160.
    for (const Case& c : {Case{1100.0f, 8.0f}, Case{100.0f, 1.0f}, Case{50.0f, 1.0f}, Case{600.0f, 6.0f}})
    {
        SCOPED_TRACE(c.height);
        *camera->Vec3At(TRANSLATION) = NiPoint3(2000.0f, 2000.0f, c.height);
        g_services.moves.clear();
        // The key goes through the event system because the timer step looks at the keys held at
        // that moment. It is released before the next case.
        Key('W', true);
        controller->TimerStep();
        Key('W', false);
        ASSERT_FALSE(g_services.moves.empty());
        EXPECT_EQ(g_services.moves[0].animation, DirectCameraControllerImpl::kAnimFlyStand);
        EXPECT_NEAR(g_services.moves[0].translation.x, 20.0f * c.factor, 1e-3f);
    }
}

TEST_F(DirectCameraControllerTest, KeysAskForTheMotionOfTheirAnimations)
{
    struct Case
    {
        const char* name;
        bool gravity;
        float offsetX;
        std::vector<std::int32_t> keys;
        NiPoint3 translation;
        NiPoint3 rotation;
    };
    // Keys 16 and 37 are shift and the left arrow. An offset of -300 is the minimum distance and
    // so first person, where the arrow turns; farther out it steps aside. With shift a
    // first-person arrow steps aside too, and the step of 4 is doubled to 8.
    const Case cases[] = {
        {"first person forward", true, -300.0f, {'W'}, NiPoint3(10.0f, 0.0f, 0.0f), NiPoint3()},
        {"first person turns with the arrow", true, -300.0f, {37}, NiPoint3(), NiPoint3(0.0f, 0.0f, 0.25f)},
        {"first person steps aside with shift", true, -300.0f, {16, 37}, NiPoint3(0.0f, 8.0f, 0.0f), NiPoint3()},
        {"third person steps aside with the arrow", true, -800.0f, {37}, NiPoint3(0.0f, 4.0f, 0.0f), NiPoint3()},
        {"third person back and right", true, -800.0f, {'S', 'D'}, NiPoint3(-5.0f, -4.0f, 0.0f), NiPoint3()},
        {"shift doubles", true, -800.0f, {16, 'W'}, NiPoint3(20.0f, 0.0f, 0.0f), NiPoint3()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetFlag(GRAVITYMODE, c.gravity);
        *camera->Vec3At(OFFSET) = NiPoint3(c.offsetX, 0.0f, 0.0f);
        g_services.moves.clear();
        // All keys of a case are down before the single timer step, so their motions end up in one
        // request: back by 5 and right by 4 give (-5, -4, 0).
        for (const std::int32_t key : c.keys)
        {
            Key(key, true);
        }
        controller->TimerStep();
        for (const std::int32_t key : c.keys)
        {
            Key(key, false);
        }
        ASSERT_FALSE(g_services.moves.empty());
        const RecordedMove& move = g_services.moves.front();
        // The requested animation is the standing one in every case; the motion is in the vectors.
        EXPECT_EQ(move.animation, DirectCameraControllerImpl::kAnimStand);
        EXPECT_EQ(move.translation, c.translation);
        EXPECT_EQ(move.rotation, c.rotation);
    }

    // A slope too steep across the way refuses the side step; one tick after the last move
    // request no new one is made.
    g_services.secondTilt = 0.8f;
    g_services.moves.clear();
    Key('A', true);
    controller->TimerStep();
    ASSERT_FALSE(g_services.moves.empty());
    // The request is still made, but its translation is empty: the slope removes the step, not the
    // call.
    EXPECT_EQ(g_services.moves.front().translation, NiPoint3());
    *camera->FloatAt(MOVETIME) = 0.0f;
    g_services.moves.clear();
    controller->TimerStep();
    Key('A', false);
    EXPECT_TRUE(g_services.moves.empty());
}

TEST_F(DirectCameraControllerTest, ScreenEdgesMoveOnlyInFullScreen)
{
    // Without an application running full-screen the mouse at the top edge asks for nothing.
    MouseTo(400, 0);
    *camera->Vec3At(OFFSET) = NiPoint3(-800.0f, 0.0f, 0.0f);
    controller->TimerStep();
    ASSERT_FALSE(g_services.moves.empty());
    // A request does come, as in any timer step with time left, but the edge adds no motion to it.
    EXPECT_EQ(g_services.moves.front().translation, NiPoint3());
}

TEST_F(DirectCameraControllerTest, LocksAndSwitches)
{
    // With LOCKMOVE the middle button and the page keys do not rotate, even in edit mode; the
    // other locks give way to the edit mode.
    SetFlag(LOCKMOVE, true);
    SetFlag(LOCKZOOM, true);
    for (const bool edit : {false, true})
    {
        SCOPED_TRACE(edit);
        controller->SetCameraEditMode(edit);
        // The press is refused, so rotate mode stays off in both rounds of the loop.
        controller->EventHandler(Event(evtKeyPress, 34));
        EXPECT_FALSE(Flag(ROTATEMODE));
        // Switched on by hand to reach the repeat handling, which must respect the lock by itself
        // and not rely on the refused press.
        SetFlag(ROTATEMODE, true);
        controller->EventHandler(Event(evtKeyRepeat, 34));
        EXPECT_FLOAT_EQ(Point(ROTATION).z, 0.0f);
        SetFlag(ROTATEMODE, false);
        controller->EventHandler(Event(evtMouseWheel, 0, 120));
        // The same wheel movement is dropped by LOCKZOOM in normal use and accepted while editing,
        // whereas LOCKMOVE held in both rounds.
        EXPECT_FLOAT_EQ(controller->GetPendingZoom(), edit ? 120.0f : 0.0f);
    }
    controller->SetCameraEditMode(false);
    SetFlag(LOCKMOVE, false);
    SetFlag(LOCKZOOM, false);

    // With neither switch on, nothing changes.
    DeleteSingleton<DirectCameraControllerImpl>();
    // The old controller still has 120 pending from the edit round, which would hide whether the
    // disabled one takes input.
    controller = DIRECTCAMERACONTROLLER();
    controller->zoomSpeed = 1.0f;
    controller->SetEnabled(false);
    const NiPoint3 offset = Point(OFFSET);
    controller->EventHandler(Event(evtMouseWheel, 0, 120));
    controller->EventHandler(Event(evtKeyPress, 34));
    controller->UpdateCamera();
    EXPECT_FLOAT_EQ(controller->GetPendingZoom(), 0.0f);
    EXPECT_FALSE(Flag(ROTATEMODE));
    EXPECT_EQ(Point(OFFSET), offset);
    // A disabled update does not even step the navigation.
    EXPECT_EQ(g_services.moveSteps, 0);
    controller->SetCameraEditMode(true);
    controller->EventHandler(Event(evtMouseWheel, 0, 120));
    EXPECT_FLOAT_EQ(controller->GetPendingZoom(), 120.0f) << "the edit mode alone lets input through";
}

TEST_F(DirectCameraControllerTest, PageDownTurnsToAQuarterTurnAndKeepsIt)
{
    for (const bool gravity : {true, false})
    {
        SCOPED_TRACE(gravity);
        SetFlag(GRAVITYMODE, gravity);
        *camera->Vec3At(ROTATION) = NiPoint3(0.0f, 0.0f, 0.3f);
        controller->EventHandler(Event(evtKeyPress, 34));
        EXPECT_TRUE(Flag(ROTATEMODE));
        // The first repeat reaches the quarter turn, and further repeats while the key is held
        // must not go on to the next one.
        for (int repeat = 0; repeat < 3; ++repeat)
        {
            controller->EventHandler(Event(evtKeyRepeat, 34));
            EXPECT_NEAR(Point(ROTATION).z, kPi / 2.0f, 1e-5f);
        }
        controller->EventHandler(Event(evtKeyRelease, 34));
        EXPECT_FALSE(Flag(ROTATEMODE));
    }
}

TEST_F(DirectCameraControllerTest, FlyRotationTurnsTheCameraAboutTheCentreItLooksAt)
{
    SetFlag(GRAVITYMODE, false);
    const GameObjectPtr thing = MakeThing(40, NiPoint3(2000.0f, 2000.0f, 0.0f));
    *camera->ULongAt(LOOKATID) = 40;
    *camera->Vec3At(TRANSLATION) = NiPoint3(1000.0f, 2000.0f, 500.0f);
    // Taken before the turn, since the rotation centre is expected at this height above the object
    // looked at.
    const float heightAbove = controller->GetCameraHeight();
    // Starting the rotation fixes the centre; Rotate then moves the camera around it.
    controller->BeginRotate();
    controller->Rotate(kPi / 2.0f);
    controller->EndRotate();
    const NiPoint3 centre = Point(ROTATECENTER);
    EXPECT_FLOAT_EQ(centre.x, 2000.0f);
    EXPECT_FLOAT_EQ(centre.z, heightAbove);
    const NiPoint3 placed = Point(TRANSLATION);
    // The camera starts 1000 to the side of the centre, and a turn must keep that distance. Only
    // the distance is checked, so the sense of the turn does not matter here.
    EXPECT_NEAR(std::hypot(placed.x - 2000.0f, placed.y - 2000.0f), 1000.0f, 1e-2f);
    EXPECT_NEAR(placed.z, 500.0f, 1e-3f) << "the turn is about the vertical axis";
    // The heading turns by the same angle as the position, so the camera keeps facing the centre.
    EXPECT_NEAR(Point(ROTATION).z, kPi / 2.0f, 1e-5f);
}

TEST_F(DirectCameraControllerTest, ADragKeepsTheGrabbedGroundPointUnderTheMouse)
{
    // Turning a screen point into a ray needs a screen size, which this renderer supplies.
    renderer = new TestRenderer(640, 480);
    SetFlag(GRAVITYMODE, false);
    *camera->Vec3At(TRANSLATION) = NiPoint3(2000.0f, 2000.0f, 1000.0f);
    *camera->Vec3At(HEADING) = NiPoint3(0.0f, -0.8f, 0.0f);
    *camera->FloatAt(PITCH) = -0.8f;
    *camera->FloatAt(MAXHEIGHT) = 100000.0f;
    CameraSystemImpl* cameras = CAMERASYSTEM();
    // The camera system makes the engine camera from the object, and both the test and the drag
    // need its view.
    ASSERT_TRUE(cameras->AddCamera(camera));
    cameras->SetMaster(kCameraObjectId);
    NiCamera* view = cameras->GetMasterCamera();
    ASSERT_NE(view, nullptr);
    // Follows the ray of a screen point down to height 0. From a height of 1000 with a direction z
    // of -0.5 the factor is 2000. A ray that is level or rising gives no point.
    const auto groundUnder = [&](std::int32_t x, std::int32_t y, bool& ok)
    {
        NiPoint3 origin;
        NiPoint3 direction;
        ok = view->ScreenPointToRay(x, y, origin, direction) && direction.z < 0.0f;
        return ok ? origin + direction * (-origin.z / direction.z) : NiPoint3();
    };

    // The mouse has to be at the grab position before the button goes down.
    MouseTo(320, 240);
    bool ok = false;
    const NiPoint3 grabbed = groundUnder(320, 240, ok);
    ASSERT_TRUE(ok);
    GraphicSystemImpl* graphics = GRAPHICSYSTEM();
    // No frame is drawn here to find the ground under the mouse, so its result is put in by hand.
    // The drag takes its fixed point from there.
    graphics->mouseOnGround = true;
    graphics->mouseWorldPosition = grabbed;
    controller->EventHandler(Event(evtKeyPress, kKeyMouseLeft));
    ASSERT_TRUE(controller->IsDragging());
    EXPECT_EQ(controller->GetDragPoint(), grabbed);

    MouseTo(420, 300);
    controller->UpdateDrag();
    // The drag changes the object's translation; the engine camera has to follow before the ground
    // point is measured again.
    cameras->UpdateCamera(camera);
    // Another screen position must now show the same ground point, which proves that the camera
    // moved by the right amount.
    const NiPoint3 now = groundUnder(420, 300, ok);
    ASSERT_TRUE(ok);
    EXPECT_NEAR(now.x, grabbed.x, 0.5f);
    EXPECT_NEAR(now.y, grabbed.y, 0.5f);

    // A ray that does not come down to the grabbed height leaves the camera where it is.
    *camera->Vec3At(HEADING) = NiPoint3(0.0f, 0.3f, 0.0f);
    cameras->UpdateCamera(camera);
    const NiPoint3 before = Point(TRANSLATION);
    MouseTo(320, 100);
    controller->UpdateDrag();
    EXPECT_EQ(Point(TRANSLATION), before);

    controller->EventHandler(Event(evtKeyRelease, kKeyMouseLeft));
    EXPECT_FALSE(controller->IsDragging());

    // No drag while the build system holds something, in chase mode, or looking nearly level.
    struct Case
    {
        const char* name;
        bool idle;
        bool chase;
        float pitch;
    };
    for (const Case& c :
         {Case{"building", false, false, -0.8f}, Case{"chasing", true, true, -0.8f}, Case{"level", true, false, -0.1f}})
    {
        SCOPED_TRACE(c.name);
        g_services.buildIdle = c.idle;
        SetFlag(CHASEMODE, c.chase);
        *camera->FloatAt(PITCH) = c.pitch;
        // Each case breaks a single condition and leaves the others as they were in the drag that
        // worked. The mouse is still marked as being on the ground.
        controller->EventHandler(Event(evtKeyPress, kKeyMouseLeft));
        EXPECT_FALSE(controller->IsDragging());
    }
}

TEST_F(DirectCameraControllerTest, GravityAndFlyModeWithoutACameraObject)
{
    EXPECT_TRUE(controller->GetGravityMode());
    EXPECT_FALSE(controller->IsFlyMode());
    controller->SetFlyMode(true);
    EXPECT_FALSE(controller->GetGravityMode());
    // Id 0 leaves the controller without a camera object. Gravity then reads as off and fly mode
    // as on, so callers get an answer without having to check for a camera.
    CAMERASYSTEM()->SetMaster(0);
    EXPECT_FALSE(controller->GetGravityMode());
    EXPECT_TRUE(controller->IsFlyMode());
    EXPECT_EQ(controller->GetInteractorId(), 0u);
    EXPECT_EQ(controller->GetLookAtId(), 0u);
    // The fallback height used when there is no object to measure from.
    EXPECT_FLOAT_EQ(controller->GetCameraHeight(), 10000.0f);
    bool hit = true;
    EXPECT_EQ(controller->GetViewGroundPoint(hit), NiPoint3(0.0f, 0.0f, 0.0f));
    EXPECT_FALSE(hit);
    // These calls would write to the camera object if there were one. Without it they must return
    // quietly and request no move.
    controller->SetInteractor(5, "saddle");
    controller->UpdateCamera();
    controller->TimerStep();
    EXPECT_TRUE(g_services.moves.empty());
}

TEST_F(DirectCameraControllerTest, TheViewGroundPointIsWhereTheLineOfSightMeetsTheGround)
{
    // Without a ground mesh the environment picker answers with the level's base plane.
    *camera->Vec3At(TRANSLATION) = NiPoint3(2000.0f, 2000.0f, 1000.0f);
    *camera->Vec3At(OFFSET) = NiPoint3(-500.0f, 0.0f, 200.0f);
    *camera->Vec3At(HEADING) = NiPoint3(0.0f, -0.6f, 0.0f);
    // The eye and direction come from the same object variables, so the expected point needs no
    // engine camera.
    const NiPoint3 eye = CameraSystemImpl::GetEyePosition(camera);
    const NiPoint3 direction = CameraSystemImpl::GetViewDirection(camera);
    ASSERT_LT(direction.z, 0.0f);
    bool hit = false;
    const NiPoint3 ground = controller->GetViewGroundPoint(hit);
    EXPECT_TRUE(hit);
    // The line of sight meets height 0 after -eye.z / direction.z units, the factor being positive
    // because the direction points down.
    const NiPoint3 expected = eye + direction * (-eye.z / direction.z);
    EXPECT_NEAR(ground.x, expected.x, 1e-2f);
    EXPECT_NEAR(ground.y, expected.y, 1e-2f);
    EXPECT_NEAR(ground.z, 0.0f, 1e-3f);

    // Looking up there is none, and a fly rotation keeps its last centre.
    *camera->Vec3At(HEADING) = NiPoint3(0.0f, 0.4f, 0.0f);
    controller->GetViewGroundPoint(hit);
    EXPECT_FALSE(hit);
    SetFlag(GRAVITYMODE, false);
    *camera->Vec3At(ROTATECENTER) = NiPoint3(1.0f, 2.0f, 3.0f);
    // No object is being looked at, so the centre would come from the view ground point. As there
    // is none, the old centre stays instead of jumping to the origin.
    controller->UpdateRotateCenter();
    EXPECT_EQ(Point(ROTATECENTER), NiPoint3(1.0f, 2.0f, 3.0f));
}

TEST_F(DirectCameraControllerTest, TheReducedSceneFollowsFlyModeAfterEachUpdate)
{
    GraphicSystemImpl* graphics = GRAPHICSYSTEM();
    // Flying, walking and flying again covers the change in both directions, not just the first
    // setting.
    for (const bool fly : {true, false, true})
    {
        SetFlag(GRAVITYMODE, !fly);
        *camera->Vec3At(TRANSLATION) = NiPoint3(2000.0f, 2000.0f, 500.0f);
        controller->UpdateCamera();
        EXPECT_EQ(graphics->reducedScene, fly);
    }
}

TEST_F(DirectCameraControllerTest, SetCameraParametersMovesLooksAndTakesOver)
{
    // Carries some of the camera's variables but not the default direction, so the take-over can
    // be checked for copied and for missing ones.
    const GameObjectPtr thing = MakeThing(50, NiPoint3(1500.0f, 1200.0f, 0.0f));
    thing->AddBool("lockdirection", true);
    thing->AddFloat("mindistance", 100.0f);
    thing->AddFloat("maxdistance", 600.0f);
    thing->AddVec3("offset", NiPoint3(-100.0f, 0.0f, 50.0f));
    thing->AddFloat("twistangle", 30.0f);

    // With false only the position is taken; the lock and the distances of the camera stay.
    controller->SetCameraParameters(50, "", false);
    EXPECT_EQ(Point(TRANSLATION), NiPoint3(1500.0f, 1200.0f, 0.0f)) << "a walking camera stands on it";
    EXPECT_FALSE(Flag(LOCKDIRECTION));
    EXPECT_FLOAT_EQ(Float(MINDISTANCE), 300.0f);

    *camera->Vec3At(TRANSLATION) = NiPoint3(2000.0f, 2000.0f, 0.0f);
    // With true the variables the object has are copied over those of the camera.
    controller->SetCameraParameters(50, "", true);
    EXPECT_TRUE(Flag(LOCKDIRECTION));
    EXPECT_FLOAT_EQ(Float(MINDISTANCE), 100.0f);
    EXPECT_FLOAT_EQ(Float(MAXDISTANCE), 600.0f);
    EXPECT_EQ(Point(OFFSET), NiPoint3(-100.0f, 0.0f, 50.0f));
    EXPECT_FLOAT_EQ(Float(TWISTANGLE), 30.0f);
    EXPECT_FLOAT_EQ(Float(DEFAULTDIRECTION), 0.0f) << "what the object lacks stays";

    // The current interactor is left alone.
    controller->SetInteractor(50, "");
    *camera->Vec3At(TRANSLATION) = NiPoint3(2000.0f, 2000.0f, 0.0f);
    controller->SetCameraParameters(50, "", true);
    // The object is already being followed, so the same call neither moves the camera nor takes
    // anything over.
    EXPECT_EQ(Point(TRANSLATION), NiPoint3(2000.0f, 2000.0f, 0.0f));
}

TEST_F(DirectCameraControllerTest, ChasingFollowsTheInteractorAndAVanishedOneIsCleared)
{
    const GameObjectPtr walker = MakeThing(60, NiPoint3(1000.0f, 1500.0f, 20.0f), 1.0f);
    SetFlag(CHASEMODE, true);
    controller->SetInteractor(60, "");
    // Choosing an interactor resets this variable to -1, whatever it held before.
    EXPECT_EQ(*camera->LongAt(INTERACTORDIFF), -1);
    controller->UpdateCamera();
    EXPECT_NEAR(Point(TRANSLATION).x, 1000.0f, 1e-3f);
    EXPECT_NEAR(Point(TRANSLATION).y, 1500.0f, 1e-3f);
    EXPECT_NEAR(Point(ROTATION).z, 1.0f, 1e-5f) << "the heading follows the walker's";
    // The chase point is the walker's height of 20 plus the view height of 150, and it also
    // becomes the lowest height for the camera.
    EXPECT_NEAR(Float(MINHEIGHT), 20.0f + 150.0f, 1e-3f) << "the floor is the chase point";

    // A damaged twist angle leaves the heading as it was instead of turning it to north.
    *camera->FloatAt(TWISTANGLE) = std::nanf("");
    // A heading different from both 0 and the walker's 1 shows whether the update left it alone.
    camera->Vec3At(ROTATION)->z = 0.3f;
    controller->UpdateCamera();
    EXPECT_FLOAT_EQ(Point(ROTATION).z, 0.3f);
    *camera->FloatAt(TWISTANGLE) = 0.0f;

    // The test still holds walker, so the object itself lives on. The controller has to notice
    // that the manager no longer knows the id.
    GAMEOBJECTMANAGER()->RemoveObject(60);
    controller->UpdateCamera();
    EXPECT_EQ(controller->GetInteractorId(), 0u);
    EXPECT_EQ(controller->GetInteractorNode(), "");

    // No interactor at all: a node name left behind goes too.
    controller->SetInteractor(0, "saddle");
    // Id 0 with a node name is an incomplete pair, and the update clears the name as well.
    controller->UpdateCamera();
    EXPECT_EQ(controller->GetInteractorNode(), "");
}

TEST_F(DirectCameraControllerTest, DamagedVariablesDoNotSpread)
{
    const float nan = std::nanf("");
    const float inf = INFINITY;
    struct Case
    {
        const char* name;
        KeyId key;
        float value;
    };
    const Case cases[] = {
        {"pitch", PITCH, nan},
        {"default pitch", DEFAULTPITCH, inf},
        {"minimum distance", MINDISTANCE, nan},
        {"view height", VIEWHEIGHT, inf},
        {"lift height", LIFTHEIGHT, nan},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new camera object for each case, so the damage of one variable is not mixed with that
        // of the one before.
        camera = MakeCameraObjectAgain();
        *camera->FloatAt(c.key) = c.value;
        // The calls from here take the damaged value through the zoom, the walking update, the
        // mouse pitch, the flying update and the rotation, since each of them computes new
        // variables from old ones.
        controller->ZoomIn(50.0f);
        controller->UpdateCamera();
        controller->EventHandler(Event(evtDirectMouseMoveY, 0, 5));
        SetFlag(GRAVITYMODE, false);
        controller->UpdateCamera();
        controller->EventHandler(Event(evtKeyPress, 34));
        controller->EventHandler(Event(evtKeyRepeat, 34));
        // The damaged variable itself is left out; these are the ones computed from it, where a
        // bad value would be carried into later frames.
        for (const KeyId key : {TRANSLATION, ROTATION, OFFSET, HEADING, ROTATECENTER})
        {
            const NiPoint3 point = Point(key);
            EXPECT_TRUE(std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z)) << key;
        }
        for (const KeyId key : {MINHEIGHT, MAXHEIGHT, ZOOM})
        {
            EXPECT_TRUE(std::isfinite(Float(key))) << key;
        }
        for (const RecordedMove& move : g_services.moves)
        {
            // One component that is infinite or not a number makes the whole sum so, which lets a
            // single check cover all three.
            EXPECT_TRUE(std::isfinite(move.translation.x + move.translation.y + move.translation.z));
        }
    }
    // A heading that is not a number is never turned further.
    camera = MakeCameraObjectAgain();
    // The rotation must not try to repair the heading or use it to place the camera, so the
    // heading stays as it is and the translation stays finite.
    camera->Vec3At(ROTATION)->z = nan;
    controller->EventHandler(Event(evtKeyPress, 34));
    controller->EventHandler(Event(evtKeyRepeat, 34));
    EXPECT_TRUE(std::isnan(Point(ROTATION).z)) << "left as it was, not spread";
    EXPECT_TRUE(std::isfinite(Point(TRANSLATION).x));
}
} // namespace
