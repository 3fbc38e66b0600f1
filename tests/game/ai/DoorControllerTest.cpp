// Doors and automatic gates: who opens them (the trigger area, the kinds, the height band, the
// network game), how their animations move with one sound per movement, and the doors an actor's
// own path query may walk through.
#include "ActorFixture.h"

#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyRegistry.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/ai/AISystemImpl.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/terrain/CCellPartitionSystemImpl.h"
#include "base/time/AITime.h"
#include "game/ai/DoorAnimController.h"
#include "game/ai/DoorController.h"
#include "game/ai/GameActorController.h"
#include "game/ai/NavigationController.h"
#include "game/ai/TriggerAnimController.h"
#include "game/objects/AppGameObject.h"
#include "game/objects/AppGameObjectActivationSystems.h"

#include <algorithm>
#include <functional>
#include <map>
#include <numbers>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
constexpr std::uint32_t kDoorSound = 7;

// The real systems, but the operate sounds are a handle the test hands out and counts.
class DoorSoundLog : public EngineObjectSystems
{
public:
    std::uint32_t FindObjectSound(std::uint32_t objectId, KeyId key) override
    {
        return key == AnimCodes::GetParameterKey(AnimParameterKey::Sound, 410) && sounding.contains(objectId)
                   ? kDoorSound
                   : 0;
    }
    void PlaySoundAt(const GameObjectPtr& object, std::uint32_t handle, bool loop) override
    {
        plays.push_back({object->GetId(), handle, loop});
    }

    struct Play
    {
        std::uint32_t object;
        std::uint32_t handle;
        bool loop;
    };
    std::set<std::uint32_t> sounding;
    std::vector<Play> plays;
};

void SetDoorTestBool(GameObject& object, const char* name, bool value)
{
    object.EmplaceVariable<VariableMap::Bool>(KEYREGISTRY()->GetKeyId(name)).first->value = value;
}

void LinkDoorTest(GameObject& object, const std::vector<std::uint32_t>& ids)
{
    object.EmplaceVariable<VariableMap::ULongList>(LINKEDOBJECTS).first->value = ids;
}

class DoorControllerTest : public ActorFixture<GameActorController>
{
protected:
    void SetUp() override
    {
        ActorFixture::SetUp();
        AppGameObject::SetObjectSystems(&sounds);
        doors.SetName("door");
        animations.SetName("dooranim");
        // The cell partition finds actors through the manager's index, as in a run.
        GAMEOBJECTMANAGER()->AddIndexFlag(ACTOR);
    }
    void TearDown() override
    {
        AppGameObject::SetObjectSystems(nullptr);
        ActorFixture::TearDown();
    }

    // A door registered as an obstacle at (x, y) with half size 20 x 60 and height 100 that
    // opens for visitors, its animation one second long.
    GameObjectPtr Door(std::uint32_t id, float x, float y, float heading = 0.0f)
    {
        GameObjectPtr door = MakeObstacle(id, x, y, 20.0f, 60.0f);
        *door->Vec3At(DIMENSION) = Vec3f(20.0f, 60.0f, 100.0f);
        door->Vec3At(ROTATION)->z = heading;
        door->AddStringList("openfor", {"visitor"});
        door->AddFloat("maxtime", 1.0f);
        AppGameObject::RegisterVariables(door.Get());
        doors.AddGameObject(id);
        animations.AddGameObject(id);
        return door;
    }
    // An active visitor standing at (x, y, z).
    GameObjectPtr Visitor(std::uint32_t id, float x, float y, float z = 0.0f)
    {
        GameObjectPtr actor = MakeActor(id, x, y);
        // Entered again so that the manager's actor index holds it.
        collision->UnregisterObject(actor);
        GAMEOBJECTMANAGER()->RemoveObject(id);
        GAMEOBJECTMANAGER()->AddObject(actor);
        EXPECT_TRUE(collision->AddGameObject(actor));
        SetDoorTestBool(*actor, "visitor", true);
        SetDoorTestBool(*actor, "active", true);
        // Path queries are confined to the area of influence.
        actor->EmplaceVariable<VariableMap::Float>(INFLUENCERADIUS).first->value = 1000.0f;
        MoveTo(actor, x, y, z);
        return actor;
    }
    static void MoveTo(const GameObjectPtr& actor, float x, float y, float z = 0.0f)
    {
        CELLPARTITIONSYSTEM()->SetObjectTranslation(NiPoint3(x, y, z), actor);
        *actor->Vec3At(TRANSLATION) = Vec3f(x, y, z);
    }
    static bool Opens(const GameObjectPtr& door) { return door->TestBool(DODOOROPENANIM); }
    static float Time(const GameObjectPtr& door) { return *door->FloatAt(TIME); }

    DoorController doors;
    DoorAnimController animations;
    DoorSoundLog sounds;
};

TEST_F(DoorControllerTest, WhoStandsWhereOpensTheDoor)
{
    GameObjectPtr door = Door(30, 400.0f, 400.0f);
    GameObjectPtr actor = Visitor(10, 400.0f, 300.0f);
    // The area reaches 50 beyond the door's half size (70 x 110) and twice its height up.
    struct Case
    {
        const char* name;
        std::function<void()> arrange;
        bool open;
    };
    const Case cases[] = {
        {"a visitor in front", [] {}, true},
        {"a closed door", [&] { SetDoorTestBool(*door, "open", false); }, false},
        {"a closed door, network client",
         [&]
         {
             SetDoorTestBool(*door, "open", false);
             application->SetAppModeFlags(kAppModeClient);
         },
         false},
        {"no kind it opens for", [&] { *door->StringListAt(OPENFOR) = {}; }, false},
        {"no kind, network client",
         [&]
         {
             *door->StringListAt(OPENFOR) = {};
             application->SetAppModeFlags(kAppModeClient);
         },
         true},
        {"no kind, location service",
         [&]
         {
             *door->StringListAt(OPENFOR) = {};
             application->SetAppModeFlags(kAppModeLocationService);
         },
         true},
        {"not a visitor", [&] { SetDoorTestBool(*actor, "visitor", false); }, false},
        {"the second kind",
         [&] {
             *door->StringListAt(OPENFOR) = {"staff", "visitor"};
         },
         true},
        {"a kind that is no bool",
         [&] {
             *door->StringListAt(OPENFOR) = {"cell", "translation"};
         },
         false},
        {"inactive", [&] { SetDoorTestBool(*actor, "active", false); }, false},
        {"on the edge", [&] { MoveTo(actor, 470.0f, 290.0f); }, true},
        {"just past the edge", [&] { MoveTo(actor, 470.5f, 290.0f); }, false},
        {"the far corner", [&] { MoveTo(actor, 330.0f, 510.0f); }, true},
        {"flying just below twice the height", [&] { MoveTo(actor, 400.0f, 300.0f, 199.0f); }, true},
        {"flying at twice the height", [&] { MoveTo(actor, 400.0f, 300.0f, 200.0f); }, false},
        {"its head at the floor", [&] { MoveTo(actor, 400.0f, 300.0f, -80.0f); }, true},
        {"below the floor", [&] { MoveTo(actor, 400.0f, 300.0f, -80.5f); }, false},
        {"gone", [&] { collision->UnregisterObject(actor); }, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.arrange();
        doors.UpdateObject(door);
        EXPECT_EQ(Opens(door), c.open);
        EXPECT_TRUE(door->TestBool(DODOORANIMFOROBJECT));
        EXPECT_FALSE(door->TestBool(DODOORANIMFORLINKEDOBJECT));
        // Back to the visitor in front of the open door.
        SetDoorTestBool(*door, "open", true);
        *door->StringListAt(OPENFOR) = {"visitor"};
        application->SetAppModeFlags(kAppModeLocal);
        SetDoorTestBool(*actor, "visitor", true);
        SetDoorTestBool(*actor, "active", true);
        if (!actor->placed)
        {
            collision->AddGameObject(actor);
        }
        MoveTo(actor, 400.0f, 300.0f);
    }
}

TEST_F(DoorControllerTest, AnExplicitAreaIsMovedAndTurnedWithTheDoor)
{
    struct Case
    {
        const char* name;
        float heading;
        Vec3f at;
        bool open;
    };
    // 30 x 20 around a centre 50 to the door's right in its own frame.
    const Case cases[] = {
        {"the centre", 0.0f, Vec3f(450.0f, 400.0f, 0.0f), true},
        {"inside along the half width", 0.0f, Vec3f(478.0f, 400.0f, 0.0f), true},
        {"past the half height", 0.0f, Vec3f(450.0f, 425.0f, 0.0f), false},
        {"the door itself", 0.0f, Vec3f(400.0f, 400.0f, 0.0f), false},
        // A quarter turn takes the door's right to the world's -y.
        {"turned: the centre", std::numbers::pi_v<float> / 2.0f, Vec3f(400.0f, 350.0f, 0.0f), true},
        {"turned: inside along the half width", std::numbers::pi_v<float> / 2.0f, Vec3f(400.0f, 322.0f, 0.0f), true},
        {"turned: past the half height", std::numbers::pi_v<float> / 2.0f, Vec3f(425.0f, 350.0f, 0.0f), false},
        {"turned: above the area", std::numbers::pi_v<float> / 2.0f, Vec3f(400.0f, 350.0f, 20.0f), false},
    };
    GameObjectPtr actor = Visitor(10, 200.0f, 200.0f);
    std::uint32_t id = 30;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObjectPtr door = Door(id, 400.0f, 400.0f, c.heading);
        door->AddVec3("doorrectdimension", Vec3f(30.0f, 20.0f, 10.0f));
        door->AddVec3("doorrectoffset", Vec3f(50.0f, 0.0f, 0.0f));
        MoveTo(actor, c.at.x, c.at.y, c.at.z);
        doors.UpdateObject(door);
        EXPECT_EQ(Opens(door), c.open);
        doors.RemoveGameObject(id);
        collision->UnregisterObject(door);
        GAMEOBJECTMANAGER()->RemoveObject(id++);
    }
}

TEST_F(DoorControllerTest, OnlyTimedAnimationsAreDriven)
{
    GameObjectPtr door = Door(30, 400.0f, 400.0f);
    Visitor(10, 400.0f, 300.0f);
    GameObjectPtr building = MakeThing(40, 400.0f, 600.0f, 0.0f, Vec3f(100.0f, 100.0f, 100.0f));
    building->AddBool("building", true);
    building->AddFloat("maxtime", 2.0f);
    LinkDoorTest(*door, {99, 40});

    doors.UpdateObject(door);
    EXPECT_TRUE(door->TestBool(DODOORANIMFOROBJECT));
    EXPECT_TRUE(door->TestBool(DODOORANIMFORLINKEDOBJECT)) << "the id of no object is passed over";
    EXPECT_TRUE(Opens(door));

    // A door that plays on its own, whose building plays too, leaves the open flag as it was.
    door->AddBool("play", true);
    building->AddBool("play", true);
    doors.UpdateObject(door);
    EXPECT_FALSE(door->TestBool(DODOORANIMFOROBJECT));
    EXPECT_FALSE(door->TestBool(DODOORANIMFORLINKEDOBJECT));
    EXPECT_TRUE(Opens(door));

    *building->BoolAt(PLAY) = false;
    doors.UpdateObject(door);
    EXPECT_TRUE(door->TestBool(DODOORANIMFORLINKEDOBJECT));
}

TEST_F(DoorControllerTest, ADoorOpensAndClosesInItsTimeWithOneSoundEach)
{
    GameObjectPtr door = Door(30, 400.0f, 400.0f);
    sounds.sounding.insert(30);
    animations.SetUpdateInterval(5);
    SetDoorTestBool(*door, "dodooranimforobject", true);
    SetDoorTestBool(*door, "dodooropenanim", true);
    ASSERT_LT(Time(door), 0.0f) << "a new object's animation has not started";
    for (int update = 1; update <= 10; ++update)
    {
        animations.UpdateObject(door);
        EXPECT_EQ(Time(door) >= 1.0f, update == 10) << update;
    }
    EXPECT_EQ(Time(door), 1.0f);
    ASSERT_EQ(sounds.plays.size(), 1u);
    EXPECT_EQ(sounds.plays[0].object, 30u);
    EXPECT_EQ(sounds.plays[0].handle, kDoorSound);
    EXPECT_FALSE(sounds.plays[0].loop);
    animations.UpdateObject(door);
    EXPECT_EQ(sounds.plays.size(), 1u) << "standing open is silent";

    SetDoorTestBool(*door, "dodooropenanim", false);
    for (int update = 1; update <= 11; ++update)
    {
        animations.UpdateObject(door);
    }
    EXPECT_EQ(Time(door), 0.0f);
    EXPECT_EQ(sounds.plays.size(), 2u) << "one sound as it starts closing";

    // Neither animation chosen: nothing moves.
    SetDoorTestBool(*door, "dodooranimforobject", false);
    SetDoorTestBool(*door, "dodooropenanim", true);
    animations.UpdateObject(door);
    EXPECT_EQ(Time(door), 0.0f);
}

TEST_F(DoorControllerTest, ATriggeredDoorRunsThroughAndRewinds)
{
    GameObjectPtr door = Door(30, 400.0f, 400.0f);
    sounds.sounding.insert(30);
    door->AddBool("dooranimistriggered", true);
    animations.SetUpdateInterval(5);
    SetDoorTestBool(*door, "dodooranimforobject", true);
    SetDoorTestBool(*door, "dodooropenanim", true);
    animations.UpdateObject(door);
    EXPECT_FLOAT_EQ(Time(door), 0.1f);
    SetDoorTestBool(*door, "dodooropenanim", false);
    std::vector<float> times;
    for (int update = 0; update < 10; ++update)
    {
        animations.UpdateObject(door);
        times.push_back(Time(door));
    }
    EXPECT_FLOAT_EQ(times[7], 0.9f);
    EXPECT_EQ(times[8], 0.0f) << "back to the start on the update that reached the end";
    EXPECT_EQ(times[9], 0.0f) << "and resting there without a trigger";
    EXPECT_EQ(sounds.plays.size(), 1u);

    // Held open, it stays at the end.
    SetDoorTestBool(*door, "dodooropenanim", true);
    for (int update = 0; update < 12; ++update)
    {
        animations.UpdateObject(door);
    }
    EXPECT_EQ(Time(door), 1.0f);
    EXPECT_EQ(sounds.plays.size(), 2u);
}

TEST_F(DoorControllerTest, TheBuildingsAnimationFollowsItsDoor)
{
    GameObjectPtr door = Door(30, 400.0f, 400.0f);
    GameObjectPtr building = MakeThing(40, 400.0f, 600.0f, 0.0f, Vec3f(100.0f, 100.0f, 100.0f));
    building->AddBool("building", true);
    building->AddFloat("maxtime", 0.2f);
    building->AddFloat("time", 0.0f);
    LinkDoorTest(*door, {40});
    sounds.sounding = {30, 40};
    animations.SetUpdateInterval(5);
    SetDoorTestBool(*door, "dodooranimforlinkedobject", true);
    SetDoorTestBool(*door, "dodooropenanim", true);
    animations.UpdateObject(door);
    animations.UpdateObject(door);
    EXPECT_FLOAT_EQ(Time(building), 0.2f);
    EXPECT_LT(Time(door), 0.0f) << "the door's own animation was not chosen";
    ASSERT_EQ(sounds.plays.size(), 1u);
    EXPECT_EQ(sounds.plays[0].object, 40u);

    // The building gone: the update ends without it.
    *door->ULongListAt(LINKEDOBJECTS) = {41};
    animations.UpdateObject(door);
    EXPECT_EQ(sounds.plays.size(), 1u);
}

TEST_F(DoorControllerTest, ADoorIsOutOfTheWayOnlyForItsOwnKindsAndOnlyDuringTheQuery)
{
    // A wall across the ground with the gate in it, from y 300 to 420.
    MakeObstacle(50, 400.0f, 150.0f, 10.0f, 150.0f);
    MakeObstacle(51, 400.0f, 610.0f, 10.0f, 190.0f);
    GameObjectPtr gate = Door(30, 400.0f, 360.0f);
    AISYSTEM()->RegisterController("door", new DoorController, 0);
    auto* registered = static_cast<DoorController*>(AISYSTEM()->GetController("door"));
    registered->AddGameObject(30);
    const float beyond[2] = {600.0f, 360.0f};

    GameObjectPtr visitor = Visitor(10, 200.0f, 360.0f);
    ASSERT_TRUE(controller.GoToPoint(visitor, beyond, 129, -1.0f));
    EXPECT_LT(NavigationController::GetPathLength(visitor), 450.0f) << "straight through the gate";
    EXPECT_TRUE(gate->placed) << "back in the way of everybody else";

    GameObjectPtr keeper = Visitor(11, 200.0f, 500.0f);
    SetDoorTestBool(*keeper, "visitor", false);
    SetDoorTestBool(*keeper, "staff", true);
    EXPECT_FALSE(controller.GoToPoint(keeper, beyond, 129, -1.0f));
    EXPECT_TRUE(gate->placed);

    // A gate that was out before (being moved) stays out; one whose query fails is put back.
    collision->UnregisterObject(gate);
    ASSERT_TRUE(controller.GoToPoint(visitor, beyond, 129, -1.0f));
    EXPECT_FALSE(gate->placed);
    ASSERT_TRUE(collision->AddGameObject(gate));
    const float walledIn[2] = {400.0f, 150.0f};
    EXPECT_FALSE(controller.GoToPoint(visitor, walledIn, 129, -1.0f));
    EXPECT_TRUE(gate->placed);

    // However the query ends.
    EXPECT_THROW(
        {
            const DoorObstacleScope scope(registered, visitor);
            EXPECT_FALSE(gate->placed);
            throw std::runtime_error("query failed");
        },
        std::runtime_error);
    EXPECT_TRUE(gate->placed);
}

TEST_F(DoorControllerTest, TheObstacleWalkTakesOutAndPutsBackOnlyTheActorsOwnDoors)
{
    GameObjectPtr gate = Door(30, 400.0f, 400.0f);
    GameObjectPtr staffDoor = Door(31, 600.0f, 400.0f);
    *staffDoor->StringListAt(OPENFOR) = {"staff"};
    doors.AddGameObject(99); // the id of no object
    GameObjectPtr visitor = Visitor(10, 200.0f, 200.0f);

    std::vector<std::uint32_t> removed;
    doors.RemoveDoorObstaclesFor(visitor, &removed);
    EXPECT_EQ(removed, std::vector<std::uint32_t>{30});
    EXPECT_FALSE(gate->placed);
    EXPECT_TRUE(staffDoor->placed) << "not a door that opens for visitors";
    doors.RestoreDoorObstaclesFor(visitor);
    EXPECT_TRUE(gate->placed);
    EXPECT_TRUE(staffDoor->placed);

    // Out before the walk: the list of what was taken out leaves it there, the plain walk does not.
    collision->UnregisterObject(gate);
    removed.clear();
    doors.RemoveDoorObstaclesFor(visitor, &removed);
    EXPECT_TRUE(removed.empty());
    doors.RestoreDoorObstaclesFor(visitor, &removed);
    EXPECT_FALSE(gate->placed);
    doors.RestoreDoorObstaclesFor(visitor);
    EXPECT_TRUE(gate->placed);
}

TEST_F(DoorControllerTest, AnAutomaticDoorOpensAsAVisitorComesAndClosesBehindIt)
{
    // A wall across the ground with an automatic door in it, from y 300 to 420; the door watches
    // 80 to either side of itself.
    MakeObstacle(50, 400.0f, 150.0f, 10.0f, 150.0f);
    MakeObstacle(51, 400.0f, 610.0f, 10.0f, 190.0f);
    GameObjectPtr door = Door(30, 400.0f, 360.0f);
    door->AddVec3("doorrectdimension", Vec3f(80.0f, 60.0f, 100.0f));
    *door->FloatAt(MAXTIME) = 0.3f;
    sounds.sounding.insert(30);
    for (const char* name : {"door", "dooranim"})
    {
        AIController* made = std::string(name) == "door" ? static_cast<AIController*>(new DoorController)
                                                         : static_cast<AIController*>(new DoorAnimController);
        AISYSTEM()->RegisterController(name, made, 0);
        made->SetUpdateInterval(5);
        made->AddGameObject(30);
    }

    GameObjectPtr visitor = Visitor(10, 150.0f, 360.0f);
    const float beyond[2] = {650.0f, 360.0f};
    ASSERT_TRUE(controller.GoToPoint(visitor, beyond, 129, -1.0f));
    ASSERT_LT(NavigationController::GetPathLength(visitor), 550.0f) << "straight through the door";
    ASSERT_TRUE(door->placed);

    // Three a tick along the way; the door opens in 0.3 seconds, 15 ticks.
    float openedAt = -1.0f;
    float shutAt = -1.0f;
    for (int tick = 0; tick < 200; ++tick)
    {
        const float x = std::min(650.0f, 150.0f + 3.0f * static_cast<float>(tick));
        MoveTo(visitor, x, 360.0f);
        ++AITIME()->m_Count;
        AISYSTEM()->UpdateControllers();
        if (openedAt < 0.0f && Time(door) == 0.3f)
        {
            openedAt = x;
        }
        if (openedAt >= 0.0f && shutAt < 0.0f && Time(door) == 0.0f)
        {
            shutAt = x;
        }
    }
    // The door starts opening as the visitor steps into the area (x 320) and is wide open before
    // it reaches the door (x 380); it starts closing once the visitor has left the area (x 480).
    EXPECT_GT(openedAt, 320.0f);
    EXPECT_LT(openedAt, 380.0f);
    EXPECT_GT(shutAt, 480.0f);
    ASSERT_EQ(sounds.plays.size(), 2u) << "one sound as it opens, one as it closes";
    EXPECT_EQ(Time(door), 0.0f);
    EXPECT_TRUE(door->placed);
}

TEST_F(DoorControllerTest, AnAutomaticGateOperatesWhileAnActorStandsBeforeIt)
{
    TriggerAnimController trigger;
    GameObjectPtr gate = Door(30, 400.0f, 400.0f);
    SetDoorTestBool(*gate, "graphic", true);
    // What an animated object has.
    gate->EmplaceVariable<VariableMap::AnimCode>(TARGETANIM).first->value = 110;
    GameObjectPtr actor = Visitor(10, 400.0f, 300.0f);
    const auto target = [&] { return NavigationController::GetTargetAnim(gate); };
    trigger.UpdateObject(gate);
    EXPECT_EQ(target(), 410);
    EXPECT_FALSE(gate->IsKeyMarked(TARGETANIM));

    *gate->AnimCodeAt(ANIMATION) = 410;
    MoveTo(actor, 400.0f, 300.0f, 300.0f);
    trigger.UpdateObject(gate);
    EXPECT_EQ(target(), 110) << "an actor on the floor above";

    // Standing already, it is left alone; closed or without a graphic, nothing happens.
    *gate->AnimCodeAt(ANIMATION) = 110;
    NavigationController::StoreTargetAnim(gate, 120);
    trigger.UpdateObject(gate);
    EXPECT_EQ(target(), 120);
    MoveTo(actor, 400.0f, 300.0f);
    SetDoorTestBool(*gate, "open", false);
    trigger.UpdateObject(gate);
    EXPECT_EQ(target(), 120);
    SetDoorTestBool(*gate, "open", true);
    SetDoorTestBool(*gate, "graphic", false);
    trigger.UpdateObject(gate);
    EXPECT_EQ(target(), 120);

    // A linked door places the area: 50 beyond its half size of 10, edges included.
    SetDoorTestBool(*gate, "graphic", true);
    GameObjectPtr linked = MakeThing(31, 350.0f, 300.0f, 0.0f, Vec3f(10.0f, 10.0f, 100.0f));
    linked->AddBool("door", true);
    LinkDoorTest(*gate, {31});
    MoveTo(actor, 410.0f, 300.0f);
    trigger.UpdateObject(gate);
    EXPECT_EQ(target(), 410);
    *gate->AnimCodeAt(ANIMATION) = 410;
    MoveTo(actor, 411.0f, 300.0f);
    trigger.UpdateObject(gate);
    EXPECT_EQ(target(), 110);
}

TEST_F(DoorControllerTest, TheHeightBandOfADoorRisesWithItsAreaWhileAGatesStaysOnItsFloor)
{
    // The area lifted 300 above the door: a door's band starts at the lifted centre, an automatic
    // gate's at its own floor (the area's height is 100 either way).
    GameObjectPtr door = Door(30, 400.0f, 400.0f);
    door->AddVec3("doorrectoffset", Vec3f(0.0f, 0.0f, 300.0f));
    SetDoorTestBool(*door, "graphic", true);
    door->EmplaceVariable<VariableMap::AnimCode>(TARGETANIM).first->value = 110;
    *door->AnimCodeAt(ANIMATION) = 120;
    TriggerAnimController trigger;
    GameObjectPtr actor = Visitor(10, 400.0f, 300.0f);
    struct Case
    {
        float z;
        bool doorOpens;
        bool gateOperates;
    };
    // The actor is 80 tall: at 0 its head stays below the lifted band, at 250 its feet are above
    // the gate's band of twice the height.
    const Case cases[] = {{0.0f, false, true}, {250.0f, true, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "standing at z " << c.z);
        MoveTo(actor, 400.0f, 300.0f, c.z);
        doors.UpdateObject(door);
        EXPECT_EQ(Opens(door), c.doorOpens);
        trigger.UpdateObject(door);
        EXPECT_EQ(NavigationController::GetTargetAnim(door), c.gateOperates ? 410 : 110);
    }
}
} // namespace
