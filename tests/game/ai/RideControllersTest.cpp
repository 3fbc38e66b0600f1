// The ride controllers around the rail rides: the mounted-vehicle home's states, clock and
// sequenced departures, a building's crowd sound, and ride sickness.
#include "NavigationFixture.h"

#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyRegistry.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ObjectLinks.h"
#include "base/GameObject/ObjectSubordinator.h"
#include "base/utils/MTRand.h"
#include "game/ai/AppAI.h"
#include "game/ai/MountedVehicleHomeController.h"
#include "game/ai/VisitorBuildingSoundController.h"
#include "game/ai/VisitorDiseaseController.h"
#include "game/objects/AppGameObject.h"
#include "game/objects/AppGameObjectActivationSystems.h"

#include <set>
#include <string>
#include <vector>

namespace ridecontrollers
{
// The real systems, but object sounds are handles the test hands out: one per (object, key).
class RideSoundLog : public EngineObjectSystems
{
public:
    // The key itself serves as the handle, so a test can tell from a recorded handle which
    // animation's sound was meant. Objects not entered in sounding get 0, which stands for no
    // sound.
    std::uint32_t FindObjectSound(std::uint32_t objectId, KeyId key) override
    {
        return sounding.contains(objectId) && key != 0 ? key : 0;
    }
    void PlaySoundAt(const GameObjectPtr& object, std::uint32_t handle, bool loop) override
    {
        plays.push_back({object->GetId(), handle, loop});
    }
    void StopSound(std::uint32_t handle) override { stops.push_back(handle); }
    struct Play
    {
        std::uint32_t object;
        std::uint32_t handle;
        bool loop;
    };
    // Empty at the start, so an object has sounds only after a test enters its id here.
    std::set<std::uint32_t> sounding;
    std::vector<Play> plays;
    std::vector<std::uint32_t> stops;
};

// Sets up rides as plain game objects and swaps the global object systems for the sound log while
// a test runs, so that sounds can be counted instead of heard.
class RideControllersTest : public NavigationFixture
{
protected:
    void SetUp() override
    {
        NavigationFixture::SetUp();
        // SetObjectSystems hands back the systems in use before, which are kept so that TearDown
        // can put them back.
        previous = AppGameObject::SetObjectSystems(&sounds);
    }
    void TearDown() override
    {
        // The log is a member and dies with the fixture, so the global pointer has to be put back
        // first or it would point to a destroyed object in the next test.
        AppGameObject::SetObjectSystems(previous);
        NavigationFixture::TearDown();
    }
    static KeyId SoundKey(AnimCode animation) { return AnimCodes::GetParameterKey(AnimParameterKey::Sound, animation); }
    static AnimCode Animation(const GameObjectPtr& object) { return *object->AnimCodeAt(ANIMATION); }
    // A ride home with n vehicles below it.
    GameObjectPtr Ride(std::uint32_t id, int vehicles, bool sequenced, bool open)
    {
        // The home takes the given id and its vehicles the ids right after it, so Ride(100, 4,
        // ...) uses 100 to 104. Rides in one test need ids far enough apart.
        GameObjectPtr home = MakeObject(id);
        home->AddAnimCode("animation", 110);
        home->AddFloat("time", 0.0f);
        home->AddFloat("maxtime", 40.0f);
        home->AddFloat("movetime", 0.0f);
        home->AddFloat("animtime", 0.0f);
        home->AddBool("sequenced", sequenced);
        home->AddBool("open", open);
        home->AddBool("started", false);
        home->AddULongList("childidlist", {});
        for (int i = 0; i < vehicles; ++i)
        {
            GameObjectPtr vehicle = MakeObject(id + 1 + static_cast<std::uint32_t>(i));
            vehicle->AddBool("vehicle", true);
            vehicle->AddAnimCode("animation", 110);
            // Two empty seats. A value above 0 marks a taken one, which is how the tests put a
            // rider in.
            vehicle->AddLongList("mountnodecountlist", {0, 0});
            vehicle->AddULong("parentid", id);
            // Parent and child name each other: the vehicle holds the home's id and the home lists
            // the vehicle's. Both are filled in here so that the ride is complete from either
            // side.
            home->ULongListAt(CHILDIDLIST)->push_back(vehicle->GetId());
        }
        return home;
    }
    std::vector<AnimCode> VehicleAnimations(const GameObjectPtr& home)
    {
        // The set keeps the ids in ascending order, so the animations come out in the order in
        // which Ride made the vehicles, and tests can compare them by position.
        std::set<std::uint32_t> vehicles;
        MountedVehicleHomeController::CollectVehicles(home, vehicles);
        std::vector<AnimCode> animations;
        for (const std::uint32_t id : vehicles)
        {
            animations.push_back(Animation(GAMEOBJECTMANAGER()->ObjectOrNull(id)));
        }
        return animations;
    }
    RideSoundLog sounds;
    AppObjectSystems* previous = nullptr;
    MountedVehicleHomeController rides;
};

// An open ride, or a closed one with riders left, goes on; a closed and empty one stays in the
// station and loses STARTED. Going on means laps (411), or driving out first (413) when the ride
// is sequenced.
TEST_F(RideControllersTest, RideStatesInTheStation)
{
    struct Case
    {
        const char* name;
        bool open;
        bool occupied;
        bool sequenced;
        float time;
        AnimCode expected;
        bool started;
    };
    // The ride waits in the station (198) with its waiting time over.
    const std::vector<Case> cases = {
        {"open, course over", true, false, false, 40.0f, 411, true},
        {"closed and empty, course over", false, false, false, 40.0f, 198, false},
        {"closed with riders, course over", false, true, false, 40.0f, 411, true},
        {"closed with riders, sequenced", false, true, true, 40.0f, 413, true},
        {"closed and empty, mid course", false, false, false, 10.0f, 198, false},
        {"open, mid course", true, false, false, 10.0f, 411, true},
    };
    std::uint32_t base = 100;
    for (const Case& c : cases)
    {
        // Two vehicles are needed for the sequenced case, because a ride with a single vehicle
        // turns 413 into 411. ANIMTIME and MOVETIME are both 0, so no waiting time is left.
        GameObjectPtr home = Ride(base, 2, c.sequenced, c.open);
        *home->AnimCodeAt(ANIMATION) = 198;
        *home->FloatAt(TIME) = c.time;
        *home->BoolAt(STARTED) = true;
        if (c.occupied)
        {
            *GAMEOBJECTMANAGER()->ObjectOrNull(base + 1)->LongListAt(MOUNTNODECOUNTLIST) = {0, 1};
        }
        // The controller decides from the keys set above, so they have to be in place before this
        // one update.
        rides.UpdateObject(home);
        EXPECT_EQ(Animation(home), c.expected) << c.name;
        EXPECT_EQ(*home->BoolAt(STARTED), c.started) << c.name;
        // The clock starts again from 0 only when the course of 40 is over. The cases at 10 are in
        // mid course, so no restart is expected of them.
        if (c.time >= 40.0f)
        {
            EXPECT_EQ(*home->FloatAt(TIME), 0.0f) << c.name;
        }
        base += 100;
    }
}

// The course time is split evenly among the vehicles: 40 for 4 vehicles gives each a share of 10.
// The shares set how long a state lasts and also whose turn it is.
TEST_F(RideControllersTest, SequencedRideSendsOneVehicleAtATime)
{
    GameObjectPtr home = Ride(100, 4, true, true);
    home->AddULong("maxnumlap", 2);
    *home->AnimCodeAt(ANIMATION) = 109;
    std::set<std::uint32_t> vehicles;
    MountedVehicleHomeController::CollectVehicles(home, vehicles);
    ASSERT_EQ(vehicles.size(), 4u);
    // Drive out: each state lasts MAXTIME / 4.
    *home->FloatAt(TIME) = 25.0f;
    MountedVehicleHomeController::SetHomeState(home, 413, vehicles);
    EXPECT_FLOAT_EQ(*home->FloatAt(ANIMTIME), 10.0f);
    // Laps last MAXNUMLAP times that.
    MountedVehicleHomeController::SetHomeState(home, 411, vehicles);
    // Two laps of 10 each make 20.
    EXPECT_FLOAT_EQ(*home->FloatAt(ANIMTIME), 20.0f);
    // Back in the station only the vehicle whose share of the clock it is shows 198 (25 / 10 = 2).
    MountedVehicleHomeController::SetHomeState(home, 198, vehicles);
    // 25 / 10 is rounded down to 2, counted from 0, so the third vehicle is the one shown in the
    // station while the others stand at 110.
    EXPECT_EQ(VehicleAnimations(home), (std::vector<AnimCode>{110, 110, 198, 110}));
    // Without a course length the first vehicle starts (no share of a clock to take).
    *home->FloatAt(MAXTIME) = 0.0f;
    // The home is already at 198, and setting the same state again changes nothing. It has to pass
    // through 411 before 198 can pick a vehicle anew.
    MountedVehicleHomeController::SetHomeState(home, 411, vehicles);
    MountedVehicleHomeController::SetHomeState(home, 198, vehicles);
    // With MAXTIME at 0 each share would be 0 and could not divide the clock, so the choice falls
    // back to the first vehicle.
    EXPECT_EQ(VehicleAnimations(home), (std::vector<AnimCode>{198, 110, 110, 110}));
    // A ride of one vehicle never drives out: 413 becomes 411.
    GameObjectPtr single = Ride(200, 1, true, true);
    std::set<std::uint32_t> one;
    MountedVehicleHomeController::CollectVehicles(single, one);
    MountedVehicleHomeController::SetHomeState(single, 413, one);
    EXPECT_EQ(Animation(single), 411);
}

// The advance is the current speed times dt, with the speed rising from rest, held at the full
// speed and falling again before ANIMTIME runs out.
TEST_F(RideControllersTest, RampsShortenToFitAndBrakingNeverStalls)
{
    const float dt = rides.GetUpdateTimeStep();
    GameObjectPtr home = Ride(100, 1, false, true);
    home->AddFloat("currentspeed", 0.0f);
    *home->FloatAt(ANIMTIME) = 10.0f;
    // Starting 8 and braking 6 do not fit into 10: each loses 2, so starting takes 6 seconds.
    *home->FloatAt(MOVETIME) = 0.0f;
    // The braking time comes first and the starting time second. They add up to 14, 4 more than
    // ANIMTIME allows, so each gives up 2. After one step from rest the speed is dt / 6, and the
    // advance is that times dt.
    const float first = rides.ComputeRideAdvance(home, 6.0f, 8.0f, 1.0f);
    EXPECT_NEAR(first, dt * dt / 6.0f, 1e-7f);
    // Cruising: never above the full speed.
    *home->FloatAt(CURRENTSPEED) = 5.0f;
    // The stored speed of 5 lies above the full speed of 1 and is cut to it, so the advance is
    // exactly dt.
    EXPECT_FLOAT_EQ(rides.ComputeRideAdvance(home, 6.0f, 8.0f, 1.0f), dt);
    // Braking from a crawl keeps at least 5 % of dt.
    *home->FloatAt(MOVETIME) = 9.0f;
    *home->FloatAt(CURRENTSPEED) = 0.0f;
    // Braking was shortened to 4, so it runs from 6 to 10 and MOVETIME 9 lies inside it. At speed
    // 0 the ride would otherwise stand still on its course, hence the smallest advance of 0.05 *
    // dt.
    EXPECT_FLOAT_EQ(rides.ComputeRideAdvance(home, 6.0f, 8.0f, 1.0f), dt * 0.05f);
    // Without CURRENTSPEED the advance is speed x dt.
    GameObjectPtr plain = Ride(200, 1, false, true);
    EXPECT_FLOAT_EQ(rides.ComputeRideAdvance(plain, 1.0f, 1.0f, 2.0f), 2.0f * dt);
    // A whole ride ends: laps for ANIMTIME, then the station.
    *home->AnimCodeAt(ANIMATION) = 198;
    *home->FloatAt(TIME) = 40.0f;
    *home->FloatAt(MOVETIME) = 10.0f;
    // MOVETIME has reached ANIMTIME, so the stay in the station is over, and as the ride is open
    // it starts its laps.
    rides.UpdateObject(home);
    ASSERT_EQ(Animation(home), 411);
    int updates = 0;
    // The limit keeps a ride that fails to end from hanging the test. The two checks after the
    // loop then show whether it came back to 198 before the limit.
    while (Animation(home) == 411 && updates < 100000)
    {
        rides.UpdateObject(home);
        ++updates;
    }
    EXPECT_EQ(Animation(home), 198);
    EXPECT_LT(updates, 100000);
}

TEST_F(RideControllersTest, VehicleSoundsFollowTheRideState)
{
    GameObjectPtr home = Ride(100, 1, false, true);
    // Just the vehicle is given sounds. The home gets handle 0 for each key, so the single play
    // counted below must come from the vehicle.
    sounds.sounding.insert(101);
    std::set<std::uint32_t> vehicles;
    MountedVehicleHomeController::CollectVehicles(home, vehicles);
    MountedVehicleHomeController::SetHomeState(home, 411, vehicles);
    ASSERT_EQ(sounds.plays.size(), 1u);
    EXPECT_EQ(sounds.plays[0].handle, SoundKey(411));
    // The same state again changes nothing.
    MountedVehicleHomeController::SetHomeState(home, 411, vehicles);
    // A state set again in each update must not start its sound from the beginning every time.
    EXPECT_EQ(sounds.plays.size(), 1u);
}

// The crowd grows in steps with the share of places taken: of 9 places, 3 give 440, 4 give 441 and
// 6 give 442. With no capacity there is nothing to divide by, so 2 visitors count as a full house
// and 0 as none.
TEST_F(RideControllersTest, CrowdAnimationByOccupancy)
{
    struct Case
    {
        std::int32_t visitors;
        std::int32_t capacity;
        AnimCode expected;
    };
    const std::vector<Case> cases = {{1, 9, 110}, {2, 9, 440}, {3, 9, 440}, {4, 9, 441}, {5, 9, 441},
                                     {6, 9, 442}, {9, 9, 442}, {0, 0, 110}, {2, 0, 442}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(VisitorBuildingSoundController::CrowdAnimation(c.visitors, c.capacity), c.expected)
            << c.visitors << " of " << c.capacity;
    }
}

TEST_F(RideControllersTest, BuildingSoundCountsRidersAndSwitchesOnce)
{
    GameObjectPtr building = MakeObject(100);
    building->AddBool("building", true);
    building->AddLong("interactorcount", 1);
    building->AddLong("maxinteractorcount", 9);
    building->AddAnimCode("animation", 110);
    building->AddULongList("linkedobjects", {});
    building->AddBoolList("linkeddirections", {});
    GameObjectPtr train = MakeObject(101);
    train->AddBool("vehicle", true);
    // Three of the four seats are above 0, and each counts once whatever its value. Adding the
    // values would give 4 riders instead of 3, and 5 instead of 4 for the whole building.
    train->AddLongList("mountnodecountlist", {1, 0, 2, 1});
    train->AddULongList("linkedobjects", {});
    train->AddBoolList("linkeddirections", {});
    // The train is counted because it is linked to the building; its riders are not part of
    // INTERACTORCOUNT.
    LinkObjectPtrs(train, building);
    sounds.sounding.insert(100);
    VisitorBuildingSoundController controller;
    // 1 inside and 3 taken seats: 4 of 9.
    EXPECT_EQ(BuildingOccupancy(building), 4);
    controller.UpdateObject(building);
    EXPECT_EQ(Animation(building), 441);
    ASSERT_EQ(sounds.plays.size(), 1u);
    controller.UpdateObject(building);
    // The occupancy has not changed, so the second update leaves the animation at 441 and does not
    // play its sound again.
    EXPECT_EQ(sounds.plays.size(), 1u);
    // An object without a building stands and keeps its sound.
    GameObjectPtr lonely = MakeObject(102);
    lonely->AddAnimCode("animation", 440);
    sounds.sounding.insert(102);
    controller.UpdateObject(lonely);
    EXPECT_EQ(Animation(lonely), 110);
    // Counted after the first update, because the change from 440 to 110 may play a sound of its
    // own. What matters is that the second update adds none.
    const std::size_t plays = sounds.plays.size();
    controller.UpdateObject(lonely);
    EXPECT_EQ(sounds.plays.size(), plays);
}

// Adds a small disease table and a ride with a guest book. A rider leads to the book in two steps:
// INTERACTORID names the car, and the car's HOMEID names the ride that keeps the book.
class RideSicknessTest : public RideControllersTest
{
protected:
    void SetUp() override
    {
        RideControllersTest::SetUp();
        // The data files have to be written before StartStore and the disease table loaded after
        // it, as the table is read from the store. The cure decides the kind: two diseases are
        // light and one is severe.
        WriteData("datatypes.ini", "controller = string_vector\ninterval = long\ndiseasecure = string\n");
        WriteData("disease/nausea.ini", "diseasecure = lightdisease\n");
        WriteData("disease/dizziness.ini", "diseasecure = lightdisease\n");
        WriteData("disease/collapse.ini", "diseasecure = severedisease\n");
        StartStore();
        APPAI()->LoadDiseaseTable();
        // A fixed seed makes the random choices the same in each run.
        MTRAND()->Seed(156);
        ride = MakeObject(500);
        ride->AddBool("blog", true);
        ride->AddULong("blogsize", 20);
        ride->AddStringList("blogtextlabellist", {});
        car = MakeObject(501);
        car->AddBool("vehicle", true);
        car->AddULong("homeid", 500);
    }
    GameObjectPtr Rider(std::uint32_t id, float felt, float chance)
    {
        GameObjectPtr visitor = MakeObject(id);
        visitor->AddStringList("diseaselist", {"nausea", "dizziness", "collapse"});
        visitor->AddString("disease", "");
        visitor->AddFloat("chancedisease", chance);
        // With a limit of 100, the felt acceleration reads directly as a percentage of what the
        // visitor can bear.
        visitor->AddFloat("maxacceleration", 100.0f);
        visitor->AddFloat("mountedacceleration", felt);
        visitor->AddULong("interactorid", 501);
        visitor->AddWString("objectname", L"Guest " + std::to_wstring(id));
        return visitor;
    }
    GameObjectPtr ride;
    GameObjectPtr car;
    VisitorDiseaseController sickness;
};

// At or below the limit nobody falls ill. Above it, up to and including 125 % of the limit, the
// disease is a light one, and beyond that a severe one. The pair 125 and 125.01 marks the border.
TEST_F(RideSicknessTest, KindFollowsTheExcessAndChance)
{
    struct Case
    {
        float felt;
        float chance;
        std::set<std::string> allowed;
    };
    const std::set<std::string> light = {"nausea", "dizziness"};
    const std::vector<Case> cases = {
        {100.0f, 1.0f, {""}}, {125.0f, 1.0f, light}, {125.01f, 1.0f, {"collapse"}},
        {300.0f, 0.0f, {""}}, {101.0f, 1.0f, light},
    };
    std::uint32_t id = 600;
    for (const Case& c : cases)
    {
        GameObjectPtr visitor = Rider(id++, c.felt, c.chance);
        // Repeating the update shows that a healthy result is no lucky draw, and that a visitor
        // who fell ill does not move on to a disease of the other kind.
        for (int i = 0; i < 20; ++i)
        {
            sickness.UpdateObject(visitor);
        }
        // Which of the two light diseases comes up is left to chance, so the test asks for one of
        // the allowed names. The empty name stands for a healthy visitor.
        EXPECT_TRUE(c.allowed.contains(*visitor->StringAt(DISEASE))) << c.felt << " " << c.chance;
    }
}

TEST_F(RideSicknessTest, EachDiseaseEntersTheGuestBookOnce)
{
    GameObjectPtr first = Rider(600, 200.0f, 1.0f);
    GameObjectPtr second = Rider(601, 200.0f, 1.0f);
    sickness.UpdateObject(first);
    sickness.UpdateObject(second);
    EXPECT_EQ(*first->StringAt(DISEASE), "collapse");
    EXPECT_EQ(*second->StringAt(DISEASE), "collapse");
    // Both visitors caught the same disease on the same ride, yet the book holds it once, so an
    // entry is made per disease and not per visitor.
    EXPECT_EQ(*ride->StringListAt(BLOGTEXTLABELLIST), std::vector<std::string>{"collapse"});
    // A severe disease stays, and a list without the kind leaves a visitor healthy.
    *first->FloatAt(MOUNTEDACCELERATION) = 110.0f;
    // 110 would call for a light disease, which must not replace the severe one the visitor
    // already has.
    sickness.UpdateObject(first);
    EXPECT_EQ(*first->StringAt(DISEASE), "collapse");
    GameObjectPtr immune = Rider(602, 200.0f, 1.0f);
    *immune->StringListAt(DISEASELIST) = {"nausea"};
    // An acceleration of 200 calls for a severe disease, but this visitor can catch just a light
    // one. No milder disease is given in its place.
    sickness.UpdateObject(immune);
    EXPECT_EQ(*immune->StringAt(DISEASE), "");
    // Off the ride nothing happens.
    GameObjectPtr walker = Rider(603, 200.0f, 1.0f);
    *walker->ULongAt(INTERACTORID) = 0;
    // The felt acceleration is still 200, but without a car in INTERACTORID it no longer counts.
    sickness.UpdateObject(walker);
    EXPECT_EQ(*walker->StringAt(DISEASE), "");
}
} // namespace ridecontrollers
