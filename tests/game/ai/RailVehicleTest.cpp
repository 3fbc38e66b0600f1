// The rail vehicle: its speeds and states, braking into a station, recharging, keeping its distance
// to the train ahead, broken tracks, and a whole ride round a loop from the station and back.
#include "RailTrackFixture.h"

#include "base/Application/EventSystem.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyRegistry.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/GameObject/ObjectLinks.h"
#include "game/ai/NavigationController.h"
#include "game/ai/RailAIController.h"
#include "game/ai/RailHomeController.h"
#include "game/ai/RailTrack.h"

#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace railvehicle
{
using Track = std::vector<GameObjectPtr>;

// The tests call UpdateObject by hand, so one call is one time step of GetUpdateTimeStep(). What a
// vehicle does is set up and read back through the keys of its game object, with the short readers
// below used throughout.
class RailVehicleTest : public RailTrackFixture
{
protected:
    // The speed along the track is the x part of MOVETRANSLATION, so tests set a speed by writing
    // Vec3f(200, 0, 0). The key is read without a check and has to exist on the vehicle.
    static float Speed(const GameObjectPtr& vehicle) { return vehicle->Vec3At(MOVETRANSLATION)->x; }
    // As the tests use it, 0 is standing, 1 speeding up, 2 cruising and 3 braking into a station.
    static std::int32_t State(const GameObjectPtr& vehicle) { return *vehicle->LongAt(MOVESTATE); }
    static AnimCode Target(const GameObjectPtr& vehicle) { return *vehicle->AnimCodeAt(TARGETANIM); }
    // Another vehicle, held and active, standing on the piece (it holds it).
    GameObjectPtr Blocker(std::uint32_t id, const GameObjectPtr& piece)
    {
        GameObjectPtr blocker = Vehicle(id, piece, *piece->Vec3At(TRANSLATION), 10.0f, 4, 0.0f);
        // The blocker has to go through the controller before the vehicle under test looks ahead,
        // so this update belongs to the setup and must not be dropped.
        rail.UpdateObject(blocker);
        return blocker;
    }
    RailAIController rail;
};

// A scale s acts on the cruising speed once and on both rates squared: with 0.5, 300 becomes 150,
// 25 becomes 6.25 and -100 becomes -25. A deceleration key replaces just the braking rate, and 80
// and -80 both give -80.
TEST_F(RailVehicleTest, SpeedsScaleAndDecelerationActsWhateverItsSign)
{
    const float dt = rail.GetUpdateTimeStep();
    // With a step of zero no speed would change, and the expected differences below would shrink
    // to nothing and prove nothing.
    ASSERT_GT(dt, 0.0f);
    struct Case
    {
        const char* name;
        // An empty optional means the key is not added at all, so the case runs on the
        // controller's default rather than on a stored zero.
        std::optional<float> scale;
        std::optional<float> deceleration;
        float cruise;
        float acceleration;
        float braking;
    };
    const std::vector<Case> cases = {
        {"defaults", {}, {}, 300.0f, 25.0f, -100.0f},
        {"half speed", 0.5f, {}, 150.0f, 6.25f, -25.0f},
        {"deceleration 80", {}, 80.0f, 300.0f, 25.0f, -80.0f},
        {"deceleration -80", {}, -80.0f, 300.0f, 25.0f, -80.0f},
    };
    // Objects of earlier cases stay alive, so each case takes its own block of 100 ids: 40 pieces
    // from base on, the vehicles at base + 50 and base + 51, and the blocker at base + 60.
    std::uint32_t base = 100;
    for (const Case& c : cases)
    {
        const Track line = Line(base, 40, 100.0f);
        const auto make = [&](std::uint32_t id, std::size_t piece, float speed)
        {
            GameObjectPtr vehicle = Vehicle(id, line[piece], *line[piece]->Vec3At(TRANSLATION), 20.0f, 1, speed);
            if (c.scale)
            {
                vehicle->AddFloat("scaleminspeed", *c.scale);
            }
            if (c.deceleration)
            {
                vehicle->AddFloat("deceleration", *c.deceleration);
            }
            return vehicle;
        };
        // Starting from rest on a free track.
        GameObjectPtr starting = make(base + 50, 0, 0.0f);
        rail.UpdateObject(starting);
        EXPECT_NEAR(Speed(starting), c.acceleration * dt, 1e-4f) << c.name;
        EXPECT_EQ(State(starting), 1) << c.name;
        EXPECT_EQ(*starting->AnimCodeAt(ANIMATION), 114) << c.name;
        // Piece 0 is 100 long with its centre at 50, so an x above 50 shows that the vehicle
        // already moves in the same update in which it gains its first speed.
        EXPECT_GT(starting->Vec3At(TRANSLATION)->x, 50.0f) << c.name;
        // Reaching the cruising speed.
        *starting->Vec3At(MOVETRANSLATION) = Vec3f(c.cruise - 0.01f, 0.0f, 0.0f);
        // The speed was put 0.01 below cruising, less than one step of acceleration adds. The
        // result must be cut to exactly the cruising speed, and reaching it is what turns state 1
        // into 2.
        rail.UpdateObject(starting);
        EXPECT_FLOAT_EQ(Speed(starting), c.cruise) << c.name;
        EXPECT_EQ(State(starting), 2) << c.name;
        // Blocked by a train a few pieces ahead: four times the deceleration.
        Blocker(base + 60, line[30]);
        // Piece 25 has its centre at 2550 and the blocker on piece 30 stands at 3050, so the
        // vehicle starts 500 behind it, near enough to have to brake in its first update.
        GameObjectPtr blocked = make(base + 51, 25, 200.0f);
        rail.UpdateObject(blocked);
        // The factor 4 applies to the rate after scaling or replacing: the default loses 400 * dt,
        // half speed 100 * dt, and a deceleration of 80 loses 320 * dt.
        EXPECT_NEAR(Speed(blocked), 200.0f + 4.0f * c.braking * dt, 1e-3f) << c.name;
        base += 100;
    }
}

TEST_F(RailVehicleTest, BrakingCreepsInAndStopsWhereTheNextStepWouldReach)
{
    const float dt = rail.GetUpdateTimeStep();
    const Track line = Line(10, 5, 1000.0f);
    GameObjectPtr station = Station(90, line[2], 300.0f);
    // Stop point: 2500 + 300 - (20 + 60) = 2720.
    GameObjectPtr vehicle = Vehicle(60, line[2], Vec3f(2100.0f, 0, 0), 20.0f, 3, 51.0f);
    // The link is how the vehicle knows which station to brake into. The last vehicle of this test
    // has none and leaves state 3.
    LinkObjectPtrs(vehicle, station);
    rail.UpdateObject(vehicle);
    // A full step of braking would take 51 below 50, but braking has a floor of 50, so the vehicle
    // keeps creeping towards the stop point instead of standing still short of it.
    EXPECT_FLOAT_EQ(Speed(vehicle), 50.0f);
    EXPECT_EQ(State(vehicle), 3);
    *vehicle->Vec3At(MOVETRANSLATION) = Vec3f(200.0f, 0, 0);
    rail.UpdateObject(vehicle);
    EXPECT_FLOAT_EQ(Speed(vehicle), 200.0f - 100.0f * dt);

    // Just short of the point the vehicle still moves; at one step from it, it stops there.
    const Track other = Line(20, 5, 1000.0f);
    GameObjectPtr otherStation = Station(91, other[2], 300.0f);
    // It starts one creeping step plus 0.5 before the point at 2720. The first update covers 50 *
    // dt and leaves 0.5, and as the next step would cover more than that, the second update stops
    // it.
    GameObjectPtr near = Vehicle(61, other[2], Vec3f(2720.0f - 50.0f * dt - 0.5f, 0, 0), 20.0f, 3, 50.0f);
    LinkObjectPtrs(near, otherStation);
    rail.UpdateObject(near);
    EXPECT_EQ(State(near), 3);
    EXPECT_FLOAT_EQ(Speed(near), 50.0f);
    rail.UpdateObject(near);
    EXPECT_EQ(State(near), 0);
    EXPECT_EQ(Speed(near), 0.0f);
    EXPECT_EQ(Target(near), 110);

    // A train that came in too fast and went past the point stops at once instead of creeping on.
    const Track third = Line(30, 5, 1000.0f);
    GameObjectPtr thirdStation = Station(92, third[2], 300.0f);
    // At 2800 it is 80 beyond the stop point of 2720. The distance left must therefore count with
    // its sign: taken as a plain length, 80 would look like track still to cover.
    GameObjectPtr fast = Vehicle(63, third[2], Vec3f(2800.0f, 0, 0), 20.0f, 3, 120.0f);
    LinkObjectPtrs(fast, thirdStation);
    rail.UpdateObject(fast);
    EXPECT_EQ(State(fast), 0);
    EXPECT_EQ(Speed(fast), 0.0f);

    // Without its station link the vehicle speeds up again.
    GameObjectPtr lost = Vehicle(62, line[0], Vec3f(500.0f, 0, 0), 20.0f, 3, 60.0f);
    rail.UpdateObject(lost);
    EXPECT_EQ(State(lost), 1);
}

// Charging starts at the need's threshold but ends at 1.0, not as soon as the value climbs above
// the threshold. This gap keeps a train from leaving half charged.
TEST_F(RailVehicleTest, RechargesUntilFullThenDeparts)
{
    const NeedCode energy = 31;
    // The key's name is put together from the need's name at run time, so the value is looked up
    // through the key registry below instead of through a fixed key constant.
    const std::string key = "need" + NeedCodes::GetName(energy);
    const float threshold = NeedCodes::GetThreshold(energy);
    const Track loop = Loop(10, 16, 1500.0f);
    GameObjectPtr station = Station(90, loop[0]);
    GameObjectPtr vehicle = Vehicle(60, loop[0], *loop[0]->Vec3At(TRANSLATION), 20.0f, 0, 0.0f);
    LinkObjectPtrs(vehicle, station);
    // The value starts at the threshold itself, which must already count as needing a charge. The
    // lower limit of 0 keeps a negative threshold from giving a negative charge.
    vehicle->AddFloat(key.c_str(), std::max(threshold, 0.0f));
    rail.UpdateObject(vehicle);
    EXPECT_EQ(Target(vehicle), 198);
    EXPECT_EQ(State(vehicle), 0);
    *vehicle->FloatAt(KEYREGISTRY()->GetKeyId(key)) = 0.99f;
    rail.UpdateObject(vehicle);
    EXPECT_EQ(Target(vehicle), 198);
    EXPECT_EQ(State(vehicle), 0);
    *vehicle->FloatAt(KEYREGISTRY()->GetKeyId(key)) = 1.0f;
    rail.UpdateObject(vehicle);
    EXPECT_EQ(Target(vehicle), 114);
    EXPECT_EQ(State(vehicle), 1);
    // Departure sets the target and state in one update, but a single step from rest is too short
    // to carry the front axle off the station's piece.
    EXPECT_EQ(*vehicle->ULongAt(FRONTINTERACTOR), loop[0]->GetId());
}

TEST_F(RailVehicleTest, FollowerStaysOffThePieceTheLeaderHolds)
{
    const Track line = Line(10, 60, 100.0f);
    Blocker(70, line[40]);
    GameObjectPtr follower = Vehicle(60, line[2], *line[2]->Vec3At(TRANSLATION), 20.0f, 2, 300.0f);
    // A train held up by another stays in state 2 with speed 0, so both together mean that it has
    // come to rest. The first updates are skipped, and the limit of 3000 ends the loop if it never
    // stops, in which case the speed check below fails.
    for (int i = 0; i < 3000 && !(State(follower) == 2 && Speed(follower) == 0.0f && i > 10); ++i)
    {
        rail.UpdateObject(follower);
        // This is checked after each update and not just at the end, because entering the held
        // piece for a moment would already break the rule.
        ASSERT_NE(*follower->ULongAt(FRONTINTERACTOR), line[40]->GetId()) << i;
    }
    EXPECT_EQ(Speed(follower), 0.0f);
    // The follower's front stands at least MINDISTANCE less one piece short of the held piece.
    const float gap = line[40]->Vec3At(BACKTRANSLATION)->x - follower->Vec3At(FRONTTRANSLATION)->x;
    // The limit of 900 is 1000 less one piece of 100. The held piece begins at 4000, so the
    // follower's front may stand at 3100 at most.
    EXPECT_GE(gap, 900.0f);
    EXPECT_EQ(*line[40]->ULongAt(RAILVEHICLEID), 70u);
    // Once the leader is gone the track ahead is free again.
    *GAMEOBJECTMANAGER()->ObjectOrNull(70)->BoolAt(ACTIVE) = false;
    // The question also changes the track: finding that the holder is no longer active, it clears
    // the piece's RAILVEHICLEID. The check for 0 below depends on this call having run first.
    EXPECT_TRUE(RailAIController::IsTrackAheadFree(follower, true));
    EXPECT_EQ(*line[40]->ULongAt(RAILVEHICLEID), 0u);
}

TEST_F(RailVehicleTest, PassingTrainSetsOffTriggersWithinReach)
{
    const Track line = Line(10, 40, 100.0f);
    // Open triggers beside the track within reach, one out of reach, one closed.
    const auto trigger = [&](std::uint32_t id, const GameObjectPtr& piece, float reach, std::optional<bool> open)
    {
        GameObjectPtr object = MakeObject(id);
        object->AddVec3("translation", *piece->Vec3At(TRANSLATION) + Vec3f(0.0f, 100.0f, 0.0f));
        object->AddFloat("triggerdistance", reach);
        object->AddBool("started", false);
        // Without an OPEN key a trigger counts as open. The near trigger leaves the key out and
        // still goes off, while the one with OPEN set to false does not.
        if (open)
        {
            object->AddBool("open", *open);
        }
        Linkable(object);
        LinkObjectPtrs(object, piece);
        return object;
    };
    GameObjectPtr near = trigger(80, line[6], 500.0f, std::nullopt);
    // The train's centre is at 450. Piece 6 is at 650, so with the 100 sideways the near trigger
    // is about 224 away and within 500. Piece 12 is at 1250, 800 ahead and out of reach.
    GameObjectPtr far = trigger(81, line[12], 500.0f, true);
    // Its reach of 5000 covers the train easily, so being closed is the one reason left for it not
    // to start.
    GameObjectPtr closed = trigger(82, line[6], 5000.0f, false);
    GameObjectPtr train = Vehicle(60, line[4], *line[4]->Vec3At(TRANSLATION), 20.0f, 2, 300.0f);
    rail.UpdateObject(train);
    EXPECT_TRUE(near->TestBool(STARTED));
    EXPECT_FALSE(far->TestBool(STARTED));
    EXPECT_FALSE(closed->TestBool(STARTED));
    // Passing it plays 364 for three seconds, then runs on.
    EXPECT_EQ(Target(train), 364);
    EXPECT_EQ(*train->ULongAt(INTERACTORID), 80u);
    *near->BoolAt(STARTED) = false;
    *near->FloatAt(TRIGGERDISTANCE) = 0.0f;
    *train->FloatAt(MOVETIME) = 3.0f;
    // The trigger was reset and its reach set to 0 first, since otherwise it could go off again in
    // this update and the target would be 364 once more. MOVETIME at 3 is what ends the pause.
    rail.UpdateObject(train);
    EXPECT_EQ(Target(train), 114);
}

// The speed is smoothed: each update keeps three quarters of the old value and adds a quarter of
// the new reading. The acceleration is the rise of that smoothed speed from one update to the
// next.
TEST_F(RailVehicleTest, RideFiguresFollowTheMoves)
{
    const float tick = EVENTSYSTEM()->GetTickInterval();
    GameObjectPtr car = MakeObject(60);
    car->AddFloat("mountedvelocity", 0.0f);
    car->AddFloat("mountedacceleration", 0.0f);
    car->AddFloat("maxmountedvelocity", 0.0f);
    car->AddFloat("maxmountedacceleration", 0.0f);
    // A move of 6 units (in x, y and z together) in one tick: a quarter of 6 x 0.01 / tick.
    NavigationController::UpdateMountedVelocity(car, Vec3f(0, 0, 0), Vec3f(1, -2, 3));
    // The move is the sum of the absolute parts, 1 + 2 + 3 = 6, not the straight length of about
    // 3.74. With an old speed of 0, just the quarter of the new reading remains.
    const float first = 0.25f * 0.06f / tick;
    EXPECT_FLOAT_EQ(*car->FloatAt(MOUNTEDVELOCITY), first);
    EXPECT_FLOAT_EQ(*car->FloatAt(MOUNTEDACCELERATION), first);
    // Standing still: the speed decays, the acceleration is never negative, the peaks stay.
    NavigationController::UpdateMountedVelocity(car, Vec3f(1, -2, 3), Vec3f(1, -2, 3));
    EXPECT_FLOAT_EQ(*car->FloatAt(MOUNTEDVELOCITY), 0.75f * first);
    // The speed fell from first to 0.75 * first, a change of -0.25 * first, which is cut to 0.
    EXPECT_EQ(*car->FloatAt(MOUNTEDACCELERATION), 0.0f);
    EXPECT_FLOAT_EQ(*car->FloatAt(MAXMOUNTEDVELOCITY), first);
    // A speed below 0.001 is 0; and the reset clears everything.
    *car->FloatAt(MOUNTEDVELOCITY) = 0.001f;
    NavigationController::UpdateMountedVelocity(car, Vec3f(0, 0, 0), Vec3f(0, 0, 0));
    // The old 0.001 first decays to 0.00075 and then falls under the limit, so a standing car
    // reaches an exact 0 instead of shrinking for ever.
    EXPECT_EQ(*car->FloatAt(MOUNTEDVELOCITY), 0.0f);
    car->AddVec3("mountedvelocitytranslation", Vec3f(5, 5, 5));
    RailAIController::ResetRideStatistics(car);
    EXPECT_EQ(*car->FloatAt(MAXMOUNTEDVELOCITY), 0.0f);
    EXPECT_EQ(*car->Vec3At(MOUNTEDVELOCITYTRANSLATION), Vec3f(0, 0, 0));
}

TEST_F(RailVehicleTest, VehiclesOffTheTrackStopWithoutHarm)
{
    const Track line = Line(10, 3, 100.0f);
    // No piece under the axles, a piece that went away, and the end of the track ahead.
    GameObjectPtr nowhere = Vehicle(60, line[0], Vec3f(50, 0, 0), 10.0f, 2, 100.0f);
    *nowhere->ULongAt(FRONTINTERACTOR) = 0;
    *nowhere->ULongAt(BACKINTERACTOR) = 0;
    // No object has the id 999, so the front axle names a piece that cannot be found while the
    // back axle's piece is left as it was.
    GameObjectPtr gone = Vehicle(61, line[0], Vec3f(50, 0, 0), 10.0f, 2, 100.0f);
    *gone->ULongAt(FRONTINTERACTOR) = 999;
    GameObjectPtr atEnd = Vehicle(62, line[2], Vec3f(285, 0, 0), 10.0f, 2, 300.0f);
    for (const GameObjectPtr& vehicle : {nowhere, gone, atEnd})
    {
        const Vec3f before = *vehicle->Vec3At(TRANSLATION);
        // One step is short, so many are run: a vehicle that crept on a little in each update
        // would pass 300, the end of the three pieces, well before the loop is over.
        for (int i = 0; i < 200; ++i)
        {
            rail.UpdateObject(vehicle);
        }
        EXPECT_LE(vehicle->Vec3At(TRANSLATION)->x, 300.0f) << vehicle->GetId();
        EXPECT_LE(Speed(vehicle), 300.0f);
        EXPECT_TRUE(std::isfinite(vehicle->Vec3At(TRANSLATION)->x));
        (void)before;
    }
    EXPECT_EQ(Target(nowhere), 110);
    EXPECT_EQ(Speed(nowhere), 0.0f);
    // With no piece to start the search from, the answer is that the track is not free, so a
    // vehicle that has lost its track stays where it is.
    EXPECT_FALSE(RailAIController::IsTrackAheadFree(nowhere, true));
}

TEST_F(RailVehicleTest, TrainLeavesItsStationRunsTheLoopAndBrakesBackIn)
{
    const Track loop = Loop(10, 16, 1000.0f);
    GameObjectPtr station = Station(90, loop[0], 200.0f);
    // The train is built by hand because it must begin inactive, off the track and in the
    // station's inventory. Putting it on the track is the home controller's part of this test.
    GameObjectPtr train = MakeObject(60);
    train->AddBool("vehicle", true);
    train->AddBool("open", true);
    train->AddBool("active", false);
    train->AddVec3("translation", *station->Vec3At(TRANSLATION));
    train->AddVec3("rotation", Vec3f(0, 0, 0));
    train->AddVec3("dimension", Vec3f(50, 20, 20));
    train->AddVec3("standspace", Vec3f(100, 0, 0));
    train->AddLong("movestate", 0);
    train->AddVec3("movetranslation", Vec3f(0, 0, 0));
    train->AddFloat("movetime", 0.0f);
    train->AddAnimCode("animation", 110);
    train->AddAnimCode("targetanim", 110);
    train->AddFloat("mountedvelocity", 0.0f);
    train->AddFloat("mountedacceleration", 0.0f);
    train->AddFloat("maxmountedvelocity", 0.0f);
    train->AddFloat("maxmountedacceleration", 0.0f);
    Linkable(train);
    station->ULongListAt(INVENTORYLIST)->push_back(60);
    RailHomeController home;
    // The home goes first and activates the train it finds in its inventory. The rail update after
    // it then works on an active train, and the link and the hold on the station's piece are
    // checked after both.
    home.UpdateObject(station);
    ASSERT_TRUE(train->TestBool(ACTIVE));
    rail.UpdateObject(train);
    EXPECT_EQ(RailHomeController::GetStationLink(train), 90u);
    EXPECT_EQ(*loop[0]->ULongAt(RAILVEHICLEID), 60u);

    std::set<std::int32_t> states;
    std::set<std::uint32_t> pieces;
    int updates = 0;
    for (; updates < 20000; ++updates)
    {
        rail.UpdateObject(train);
        states.insert(State(train));
        pieces.insert(*train->ULongAt(FRONTINTERACTOR));
        // The train may still stand in state 0 during the first updates, so a stop counts as the
        // end of the ride only after more than ten of them.
        if (updates > 10 && State(train) == 0)
        {
            break;
        }
    }
    // The sets must match exactly: a state left out or an extra one, such as the 4 given to
    // Blocker, fails here. In the same way, 16 pieces means that the front axle touched the whole
    // loop.
    EXPECT_EQ(states, (std::set<std::int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(pieces.size(), 16u);
    EXPECT_EQ(RailHomeController::GetStationLink(train), 90u);
    EXPECT_GT(*train->FloatAt(MAXMOUNTEDVELOCITY), 0.0f);
    Vec3f stop;
    float heading = 0.0f;
    ASSERT_TRUE(RailHomeController::GetStopPoint(station, train, stop, heading));
    // A train stops when its next step would reach the point, so it may stand up to a step short
    // of it. The tolerance of 5 leaves room for that.
    EXPECT_LT(railtrack::FlatDistance(*train->Vec3At(TRANSLATION), stop), 5.0f);

    // Closed and empty, it is taken off the track at the next station update.
    *station->BoolAt(OPEN) = false;
    // Taking the train off has to undo everything that putting it on did: the active flag, the
    // station link and the hold on the piece. A hold left behind would keep the piece occupied.
    home.UpdateObject(station);
    EXPECT_FALSE(train->TestBool(ACTIVE));
    EXPECT_EQ(RailHomeController::GetStationLink(train), 0u);
    EXPECT_EQ(*loop[0]->ULongAt(RAILVEHICLEID), 0u);
}
} // namespace railvehicle
