// Riding and seats: riders stay on until their train stands in the station (a closed one empties
// there), the rider's animation (sick before scared before cheering, passages, the ride or a
// serious face), a vehicle stepped into, a bench's place given back, used-up hand items, and the
// waiting visitor moving up over a run of free places.
#include "VisitorFixture.h"

#include "base/GameObject/GameObjectManager.h"
#include "game/ai/NavigationController.h"

#include <cstdint>
#include <string>
#include <vector>

namespace visitor_riding_test
{
using Nav = NavigationController;

constexpr NeedCode kDrink = 37;
constexpr NeedCode kRide = 39;
constexpr NeedCode kWatch = 40;
constexpr NeedCode kEntertainment = 405;
// kSit and kRiding are what a place gives the visitor to play; kInStation, kPassage and kOperate
// are set on the vehicle, and kRiding serves there too for a train on its way.
constexpr AnimCode kSit = 129;
constexpr AnimCode kInStation = 198;
constexpr AnimCode kPassage = 364;
constexpr AnimCode kOperate = 410;
constexpr AnimCode kRiding = 411;
constexpr AnimCode kSeatDrink = 236;
constexpr AnimCode kWatchGround = 354;

// Adds to the visitor fixture what the riding tests share: guests, objects with named places, and
// readers for the place counts and the visitor's node.
class VisitorRidingTest : public VisitorFixture
{
protected:
    GameObjectPtr Guest(std::uint32_t id, std::int32_t state, const std::vector<std::pair<NeedCode, float>>& needs)
    {
        GameObjectPtr visitor = Visitor(id, state, needs);
        visitor->AddVec3("movesit", Vec3f());
        visitor->AddVec3("moveride", Vec3f());
        // Starts outdoors, so a flag found set later comes from getting off inside a building.
        visitor->AddBool("indoor", false);
        return visitor;
    }
    GameObjectPtr Seated(std::uint32_t id, NeedCode need, const std::vector<std::int32_t>& counts,
                         const std::vector<std::string>& names, AnimCode mounted)
    {
        GameObjectPtr object = Offering(id, need, 1.0f);
        // Counts and names are parallel: entry i is one place, 0 when free and 1 when taken. A
        // test that seats a visitor gives the matching count itself.
        object->AddLongList("mountnodecountlist", counts);
        object->AddStringList("mountnodenamelist", names);
        object->AddULong("animmounted", static_cast<std::uint32_t>(mounted));
        return object;
    }
    static std::vector<std::int32_t> Counts(const GameObjectPtr& object)
    {
        return *object->LongListAt(MOUNTNODECOUNTLIST);
    }
    static std::string NodeOf(const GameObjectPtr& visitor)
    {
        // A visitor without the property gives an empty string instead of a failed read.
        return visitor->HasString(INTERACTORNODENAME) ? *visitor->StringAt(INTERACTORNODENAME) : std::string();
    }
};

// Puts a rider on an engine or its trailer and asks the controller once. Getting off takes two
// things: a reason, which is a filled need or a closed ride, and a train standing in the station.
TEST_F(VisitorRidingTest, RidersStayOnUntilTheirTrainStandsInTheStationAndAClosedOneEmptiesThere)
{
    struct Case
    {
        const char* name;
        // How well the need for riding is met: at 1 the rider has had enough, at 0.5 it wants
        // more.
        float ride;
        bool open;
        bool onTrailer;
        AnimCode engineAnimation;
        AnimCode trailerAnimation;
        bool getsOff;
    };
    // The engine's animation stands for the whole train. A rider on a trailer stays while the
    // engine rides, though the trailer shows kInStation, and leaves once the engine is in the
    // station, though the trailer shows kRiding.
    const std::vector<Case> cases = {
        {"had enough, riding", 1.0f, true, false, kRiding, kRiding, false},
        {"had enough, in the station", 1.0f, true, false, kInStation, kInStation, true},
        {"wants more, in the station", 0.5f, true, false, kInStation, kInStation, false},
        {"wants more, closed, riding", 0.5f, false, false, kRiding, kRiding, false},
        {"wants more, closed, in the station", 0.5f, false, false, kInStation, kInStation, true},
        {"on a trailer that stands while its engine rides", 1.0f, true, true, kRiding, kInStation, false},
        {"on a trailer whose engine stands in the station", 1.0f, true, true, kInStation, kRiding, true},
    };
    std::uint32_t id = 1;
    for (const Case& c : cases)
    {
        GameObjectPtr station = MakeObject(100 + id);
        station->AddBool("building", true);
        station->AddLong("interactorcount", 0);
        GameObjectPtr engine = Seated(200 + id, kRide, {0}, {"front"}, kRiding);
        engine->AddBool("vehicle", true);
        engine->AddAnimCode("animation", c.engineAnimation);
        engine->AddLong("interactorcount", 0);
        GameObjectPtr trailer = Seated(300 + id, kRide, {0}, {"back"}, kRiding);
        trailer->AddBool("vehicle", true);
        trailer->AddBool("trailer", true);
        trailer->AddAnimCode("animation", c.trailerAnimation);
        // Chains station, engine and trailer, so that from the trailer both the engine's state and
        // the station to get off into can be reached.
        Link(station, engine);
        Link(engine, trailer);
        GameObjectPtr car = c.onTrailer ? trailer : engine;
        car->AddBool("open", c.open);
        GameObjectPtr rider = Guest(id, 2, {{kRide, c.ride}});
        ++id;
        // Seats the rider on its node directly; the car's count is then set by hand to the
        // matching 1, which getting off must bring back to 0.
        Nav::PlayAnimationNow(rider, car, -1, c.onTrailer ? "back" : "front", kRiding);
        (*car->LongListAt(MOUNTNODECOUNTLIST))[0] = 1;

        // Starts as the opposite of what a staying rider expects, so the value has to come from
        // the call.
        bool keepDeciding = false;
        EXPECT_EQ(controller.UpdateMountedVisitor(rider, car, keepDeciding), !c.getsOff) << c.name;
        EXPECT_EQ(Counts(car)[0], c.getsOff ? 0 : 1) << c.name;
        EXPECT_EQ(rider->TestBool(INDOOR), c.getsOff) << c.name;
        // A rider who gets off is counted into the building, from 0 to 1, in the same step that
        // frees its place.
        EXPECT_EQ(*station->LongAt(INTERACTORCOUNT), c.getsOff ? 1 : 0) << c.name;
        if (!c.getsOff)
        {
            EXPECT_TRUE(keepDeciding) << c.name;
        }
    }
    // The mount gone: the visitor walks on.
    bool keepDeciding = true;
    // With no object to sit on the call returns false even though the need is unmet at 0.5.
    EXPECT_FALSE(controller.UpdateMountedVisitor(Guest(30, 2, {{kRide, 0.5f}}), GameObjectPtr(), keepDeciding));
}

// Checks where a rider ends up after getting off: its new interactor is the exit linked to the
// station, it has been moved from its seat, and the kind of exit decides the animation.
TEST_F(VisitorRidingTest, ARiderGetsOffThroughTheDoorOfABuildingStationOrTheGateOfAFencedOne)
{
    struct Case
    {
        const char* name;
        const char* kind;
        const char* exitFlag;
        float exitX;
        AnimCode exitAnimation;
    };
    const std::vector<Case> cases = {
        {"a station building: out through its door", "building", "door", 500.0f, 108},
        {"a fenced platform: out through its gate", "jamb", "fence", 400.0f, 100},
    };
    std::uint32_t id = 1;
    for (const Case& c : cases)
    {
        // Puts the two stations at 400 and 600, so the objects left from the first case do not
        // stand where the second one plays.
        const float y = 200.0f + 200.0f * static_cast<float>(id);
        GameObjectPtr station = MakeThing(100 + id, 600.0f, y, 0.0f, Vec3f(100.0f, 100.0f, 100.0f));
        station->AddBool(c.kind, true);
        GameObjectPtr exit = MakeThing(150 + id, c.exitX, y, 0.0f, Vec3f(10.0f, 100.0f, 100.0f));
        exit->AddBool(c.exitFlag, true);
        exit->AddBool("interactorfront", true);
        exit->AddBool("interactorback", true);
        Link(station, exit);
        GameObjectPtr car = Seated(200 + id, kRide, {1}, {"front"}, kRiding);
        car->AddBool("vehicle", true);
        car->AddAnimCode("animation", kInStation);
        // A station building is linked to its vehicles; a platform is found as the vehicle's parent.
        if (station->TestBool(BUILDING))
        {
            Link(car, station);
        }
        else
        {
            car->AddULong("parentid", station->GetId());
        }
        GameObjectPtr rider = Guest(id, 2, {{kRide, 1.0f}});
        ++id;
        Nav::PlayAnimationNow(rider, car, -1, "front", kRiding);
        // A copy of the position, since the last check needs the value from before the rider was
        // moved.
        const Vec3f before = *rider->Vec3At(TRANSLATION);

        bool keepDeciding = true;
        EXPECT_FALSE(controller.UpdateMountedVisitor(rider, car, keepDeciding)) << c.name;
        EXPECT_EQ(Counts(car)[0], 0) << c.name;
        EXPECT_EQ(Nav::GetTargetAnim(rider), c.exitAnimation) << c.name;
        GameObjectPtr interactor;
        Nav::GetInteractor(interactor, rider);
        EXPECT_EQ(interactor, exit) << c.name;
        EXPECT_NE(*rider->Vec3At(TRANSLATION), before) << c.name;
    }
}

// Gives one rider per case its own readings of acceleration and speed; the first rule that applies
// picks the animation. The rider that is both sick and shaken at 5.0 plays the same animation as
// one that is merely sick.
TEST_F(VisitorRidingTest, ARiderIsSickBeforeScaredBeforeCheeringAndOtherwiseRidesOrLooksSerious)
{
    struct Case
    {
        const char* name;
        // The animation the vehicle gives its riders. The same mood has another code on a kSit
        // place than on a kRiding one, such as 538 and 548 when sick.
        AnimCode mounted;
        bool sick;
        float acceleration;
        float velocity;
        AnimCode expected;
    };
    // The rider tolerates 10 (a fifth of that scares it) and cheers from 1 or a speed of 5.
    const std::vector<Case> cases = {
        {"sick on a ride", kRiding, true, 0.0f, 0.0f, 548},
        {"sick on a seat vehicle", kSit, true, 0.0f, 0.0f, 538},
        {"sick and shaken: sick", kRiding, true, 5.0f, 0.0f, 548},
        {"scared above a fifth of the limit", kRiding, false, 2.5f, 0.0f, 544},
        {"scared on a seat vehicle", kSit, false, 2.5f, 0.0f, 534},
        {"a fifth of the limit exactly cheers", kRiding, false, 2.0f, 0.0f, 377},
        {"cheering at speed", kRiding, false, 0.5f, 5.0f, 377},
        {"riding along", kRiding, false, 0.5f, 3.0f, kRiding},
        {"standing still on a ride", kRiding, false, 0.5f, 0.0f, 542},
        {"standing still on a seat vehicle", kSit, false, 0.5f, 0.0f, 532},
    };
    std::uint32_t id = 1;
    for (const Case& c : cases)
    {
        GameObjectPtr car = Seated(100 + id, kRide, {1}, {"front"}, c.mounted);
        car->AddBool("vehicle", true);
        car->AddAnimCode("animation", kRiding);
        GameObjectPtr rider = Guest(id, 2, {{kRide, 0.5f}});
        ++id;
        rider->AddString("disease", c.sick ? "nausea" : "");
        rider->AddFloat("mountedacceleration", c.acceleration);
        rider->AddFloat("mountedvelocity", c.velocity);
        // The limit for fear is 10 / 5 = 2: at 2.5 the rider is scared, at exactly 2.0 it is not,
        // and as 2.0 reaches MINACCELERATION it cheers. At 0.5 the speed decides: 5 cheers, 3
        // rides along and 0 looks serious.
        rider->AddFloat("maxacceleration", 10.0f);
        rider->AddFloat("minacceleration", 1.0f);
        rider->AddFloat("minvelocity", 5.0f);
        Nav::PlayAnimationNow(rider, car, -1, "front", c.mounted);
        bool keepDeciding = false;
        EXPECT_TRUE(controller.UpdateMountedVisitor(rider, car, keepDeciding)) << c.name;
        EXPECT_TRUE(keepDeciding) << c.name;
        EXPECT_EQ(Nav::GetTargetAnim(rider), c.expected) << c.name;
        // The mood changes the animation but must not cost the rider its place.
        EXPECT_EQ(NodeOf(rider), "front") << c.name;
    }

    // A passed decoration is applauded by a rider that looks for entertainment.
    GameObjectPtr decoration = MakeObject(50);
    decoration->AddBool("raildecoration", true);
    GameObjectPtr car = Seated(51, kRide, {1}, {"front"}, kRiding);
    car->AddBool("vehicle", true);
    // The passage is told by the car: its own animation is kPassage and its interactor is the
    // decoration. The rider itself brings just the need for entertainment.
    car->AddAnimCode("animation", kPassage);
    car->AddULong("interactorid", decoration->GetId());
    GameObjectPtr rider = Guest(40, 2, {{kRide, 0.5f}, {kEntertainment, 0.5f}});
    Nav::PlayAnimationNow(rider, car, -1, "front", kRiding);
    bool keepDeciding = false;
    EXPECT_TRUE(controller.UpdateMountedVisitor(rider, car, keepDeciding));
    EXPECT_EQ(Nav::GetTargetAnim(rider), 376);
}

// The seen objects and their ratings are parallel lists. An entry is watched when its object still
// exists, its rating is above 0 and it stands among the first five; otherwise the rider goes on
// riding and the cursor may start over.
TEST_F(VisitorRidingTest, ARiderWatchesWhatItSeesAmongTheFirstFiveAndStartsANewPassWhenItSawAll)
{
    // Shared by the cases as id 70. No object 99 is created here, so an entry 99 finds nothing,
    // whatever its rating.
    GameObjectPtr animal = MakeObject(70);
    struct Case
    {
        const char* name;
        std::vector<std::uint32_t> seen;
        std::vector<float> ratings;
        // Where the pass over the seen list stands. With nothing to watch it returns to 0 once it
        // has reached the length, as with 6 of 6 or 4 of 1, and stays when inside, as with 1 of 2.
        // When something is watched it stays too, as with 2 of 2 in the first case.
        std::uint32_t cursor;
        AnimCode expected;
        std::uint32_t cursorAfter;
    };
    // 99 left the park; the animal is 70.
    const std::vector<Case> cases = {
        {"an animal rated above 0", {99, 70}, {0.5f, 0.5f}, 2, 238, 2},
        {"rated 0: nothing to watch", {70}, {0.0f}, 0, kRiding, 0},
        {"only the sixth is rated: a pass over all of them ended",
         {99, 99, 99, 99, 99, 70},
         {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f},
         6,
         kRiding,
         0},
        {"the cursor past the end", {70}, {0.0f}, 4, kRiding, 0},
        {"a cursor inside the list stays", {99, 70}, {1.0f, 0.0f}, 1, kRiding, 1},
    };
    std::uint32_t id = 1;
    for (const Case& c : cases)
    {
        GameObjectPtr car = Seated(100 + id, kRide, {1}, {"front"}, kRiding);
        car->AddBool("vehicle", true);
        car->AddAnimCode("animation", kRiding);
        GameObjectPtr rider = Guest(id, 2, {{kRide, 0.5f}, {kWatch, 0.5f}});
        ++id;
        // Keeps the ride moving, so a rider with nothing to watch plays kRiding and not the
        // serious face of a standing ride.
        rider->AddFloat("mountedvelocity", 3.0f);
        // In the case with six entries the first five are 99 and find nothing. The animal is at
        // index 5, beyond those looked at, so it is not watched in spite of its rating of 1.
        rider->AddULongList("listwatchactor", c.seen);
        rider->AddFloatList("listwatchactorvalue", c.ratings);
        rider->AddULong("listwatchactorpos", c.cursor);
        Nav::PlayAnimationNow(rider, car, -1, "front", kRiding);
        bool keepDeciding = false;
        EXPECT_TRUE(controller.UpdateMountedVisitor(rider, car, keepDeciding)) << c.name;
        EXPECT_EQ(Nav::GetTargetAnim(rider), c.expected) << c.name;
        EXPECT_EQ(*rider->ULongAt(LISTWATCHACTORPOS), c.cursorAfter) << c.name;
    }
}

// Covers a vehicle without named places: the people inside are counted in INTERACTORCOUNT, and
// there is no place of the rider's own to free.
TEST_F(VisitorRidingTest, AVehicleSteppedIntoIsLeftWhenTheRideIsOverAndItsCountStaysAtLeast0)
{
    // From 1 the count falls to 0; from 0 it must stay there instead of going to -1.
    for (const std::int32_t inside : {1, 0})
    {
        GameObjectPtr boat = Offering(10 + static_cast<std::uint32_t>(inside), kRide, 1.0f);
        boat->AddBool("vehicle", true);
        boat->AddLong("interactorcount", inside);
        // Shows the boat as running. This has to hold while the rider stays and give way to
        // kAnimStand when it leaves.
        boat->AddAnimCode("animation", kOperate);
        GameObjectPtr rider = Guest(1 + static_cast<std::uint32_t>(inside), 2, {{kRide, 0.5f}});
        bool keepDeciding = false;
        // Still wanted: nothing changes.
        EXPECT_TRUE(controller.UpdateMountedVisitor(rider, boat, keepDeciding));
        EXPECT_EQ(*boat->LongAt(INTERACTORCOUNT), inside);
        EXPECT_EQ(*boat->AnimCodeAt(ANIMATION), kOperate);
        // Had enough: off, and the boat stops.
        *rider->FloatAt(NeedCodes::GetKey(NeedKey::Sat, kRide)) = 1.0f;
        // Leaving returns true here, unlike leaving a named place, where the call returns false.
        // The result alone therefore does not tell whether the rider is still aboard.
        EXPECT_TRUE(controller.UpdateMountedVisitor(rider, boat, keepDeciding));
        EXPECT_EQ(*boat->LongAt(INTERACTORCOUNT), 0) << inside;
        EXPECT_EQ(*boat->AnimCodeAt(ANIMATION), kAnimStand);
        EXPECT_EQ(Nav::GetTargetAnim(rider), kAnimStand);
    }
}

// Asks about the same sitter twice, first with the need half met and then with it filled, so the
// second part starts from the state the first one left.
TEST_F(VisitorRidingTest, ABenchSitterWatchesWhileItWantsToAndGivesItsPlaceBackWhenItStands)
{
    GameObjectPtr bench = Seated(10, kWatch, {1, 0}, {"left", "right"}, kSit);
    bench->AddULongList("waitlist", {});
    GameObjectPtr sitter = Guest(1, 2, {{kWatch, 0.5f}});
    Nav::PlayAnimationNow(sitter, bench, -1, "left", kSit);
    // Put on the waiting list by hand, so the empty list at the end shows that standing up took
    // the sitter off it.
    bench->ULongListAt(WAITLIST)->push_back(sitter->GetId());

    // Starts true because watching from the bench must turn it off, whereas a rider staying on a
    // train is given true.
    bool keepDeciding = true;
    EXPECT_TRUE(controller.UpdateMountedVisitor(sitter, bench, keepDeciding));
    EXPECT_FALSE(keepDeciding);
    EXPECT_EQ(Nav::GetTargetAnim(sitter), kWatchGround);

    *sitter->FloatAt(NeedCodes::GetKey(NeedKey::Sat, kWatch)) = 1.0f;
    keepDeciding = true;
    EXPECT_FALSE(controller.UpdateMountedVisitor(sitter, bench, keepDeciding));
    // The sitter's own place goes from 1 to 0; the right one was free and must not fall below 0.
    EXPECT_EQ(Counts(bench), (std::vector<std::int32_t>{0, 0}));
    EXPECT_TRUE(bench->ULongListAt(WAITLIST)->empty());
    EXPECT_EQ(Nav::GetTargetAnim(sitter), kAnimStand);
}

// Having an item is not enough to consume it: it must serve something that can be done at a seat.
// The keepsake therefore ends like empty hands, with the sitter watching.
TEST_F(VisitorRidingTest, ASitterConsumesWhatItHoldsAndOtherwiseWatchesFromItsSeat)
{
    struct Case
    {
        const char* name;
        // The need the item in hand serves; 0 stands for empty hands, and then no item is made.
        NeedCode held;
        AnimCode expected;
        bool keepDeciding;
    };
    const std::vector<Case> cases = {
        {"a drink in hand: drinks, and decides again", kDrink, kSeatDrink, true},
        {"a keepsake serves nothing at a seat: watches", 42, kWatchGround, false},
        {"empty hands: watches", 0, kWatchGround, false},
    };
    std::uint32_t id = 1;
    for (const Case& c : cases)
    {
        // A seat without named places, marked mountable and counted by INTERACTORCOUNT, which is
        // why the node name passed below is empty.
        GameObjectPtr seat = Offering(100 + id, kWatch, 1.0f);
        seat->AddBool("mountable", true);
        seat->AddLong("interactorcount", 1);
        seat->AddULong("animmounted", kSit);
        GameObjectPtr sitter = Guest(id, 2, {{kWatch, 0.5f}, {kDrink, 0.5f}});
        if (c.held != 0)
        {
            HeldItem(sitter, 200 + id, c.held, 0.0f);
        }
        ++id;
        Nav::PlayAnimationNow(sitter, seat, -1, "", kSit);
        // Starts as the opposite of the expected value, so a call that leaves it untouched fails
        // in each case.
        bool keepDeciding = !c.keepDeciding;
        EXPECT_TRUE(controller.UpdateMountedVisitor(sitter, seat, keepDeciding)) << c.name;
        EXPECT_EQ(keepDeciding, c.keepDeciding) << c.name;
        EXPECT_EQ(Nav::GetTargetAnim(sitter), c.expected) << c.name;
        // Drinking or watching does not change who sits there, so the count stays at 1.
        EXPECT_EQ(*seat->LongAt(INTERACTORCOUNT), 1) << c.name;
    }
}

// Tries the decay on both sides of the limit: at 0.99 the drink is consumed and stays in the
// inventory, at 1 it is removed and no longer offers anything to consume.
TEST_F(VisitorRidingTest, AHandItemUsedUpAtExactly1IsThrownOutBeforeItIsConsumed)
{
    struct Case
    {
        const char* name;
        float decay;
        bool consumed;
    };
    const std::vector<Case> cases = {{"a drink with a sip left", 0.99f, true}, {"an empty cup", 1.0f, false}};
    std::uint32_t id = 1;
    for (const Case& c : cases)
    {
        GameObjectPtr station = Seated(100 + id, kRide, {1}, {"wait0"}, kSit);
        station->AddBool("building", true);
        GameObjectPtr visitor = Guest(id, 3, {{kDrink, 0.5f}});
        GameObjectPtr cup = HeldItem(visitor, 200 + id, kDrink, c.decay);
        ++id;
        Nav::PlayAnimationNow(visitor, station, -1, "wait0", kSit);
        bool keepWaiting = true;
        EXPECT_TRUE(controller.UpdateSeatedVisitor(keepWaiting, visitor, station)) << c.name;
        // Drinking ends the waiting for this step. With the cup thrown out there is nothing to
        // drink, so the visitor keeps waiting in its sitting animation.
        EXPECT_EQ(keepWaiting, !c.consumed) << c.name;
        EXPECT_EQ(Nav::GetTargetAnim(visitor), c.consumed ? kSeatDrink : kSit) << c.name;
        // Asks the manager by id, because the pointer still held here says nothing about whether
        // the cup was removed.
        EXPECT_EQ(GAMEOBJECTMANAGER()->ObjectOrNull(cup->GetId()) != nullptr, c.consumed) << c.name;
        EXPECT_EQ(visitor->ULongListAt(INVENTORYLIST)->size(), c.consumed ? 1u : 0u) << c.name;
    }
}

// Places are ordered from p0 at the front. The visitor passes over the free places ahead of its
// own, stops at the first taken one and settles on the foremost free place it reached.
TEST_F(VisitorRidingTest, AWaitingVisitorMovesUpToTheFrontOfTheFreePlacesDirectlyAheadOfIt)
{
    struct Case
    {
        const char* name;
        std::vector<std::int32_t> counts;
        const char* own;
        std::vector<std::int32_t> countsAfter;
        const char* nodeAfter;
    };
    // From p3 with p0 to p2 free the run reaches p0; with p0 taken it ends at p1. From p2 with p1
    // taken there is no run at all, so the free p0 beyond it is not used and nobody is overtaken.
    const std::vector<Case> cases = {
        {"a run of three free places", {0, 0, 0, 1}, "p3", {1, 0, 0, 0}, "p0"},
        {"the run behind a taken place", {1, 0, 0, 1}, "p3", {1, 1, 0, 0}, "p1"},
        {"directly behind a taken place", {0, 1, 1, 0}, "p2", {0, 1, 1, 0}, "p2"},
        {"at the front already", {1, 0, 0, 0}, "p0", {1, 0, 0, 0}, "p0"},
    };
    std::uint32_t id = 1;
    for (const Case& c : cases)
    {
        GameObjectPtr station = Seated(100 + id, kRide, c.counts, {"p0", "p1", "p2", "p3"}, kSit);
        station->AddBool("building", true);
        GameObjectPtr visitor = Guest(id, 3, {{kRide, 0.5f}});
        ++id;
        Nav::PlayAnimationNow(visitor, station, -1, c.own, kSit);
        bool keepWaiting = true;
        EXPECT_TRUE(controller.UpdateSeatedVisitor(keepWaiting, visitor, station)) << c.name;
        EXPECT_TRUE(keepWaiting) << c.name;
        // The move frees the old place and takes the new one together: {0, 0, 0, 1} becomes {1, 0,
        // 0, 0} and the sum stays the same. A count left behind would block a place with nobody on
        // it.
        EXPECT_EQ(Counts(station), c.countsAfter) << c.name;
        EXPECT_EQ(NodeOf(visitor), c.nodeAfter) << c.name;
    }
    // A closed station lets its queue go: the visitor leaves the WAITLIST (no door here, so it
    // walks on from its place).
    GameObjectPtr station = Seated(120, kRide, {1}, {"p0"}, kSit);
    station->AddBool("building", true);
    // Set just for this station; the ones in the cases above carry no such flag and keep their
    // visitors waiting.
    station->AddBool("open", false);
    GameObjectPtr visitor = Guest(20, 3, {{kRide, 0.5f}});
    station->AddULongList("waitlist", {visitor->GetId()});
    Nav::PlayAnimationNow(visitor, station, -1, "p0", kSit);
    bool keepWaiting = true;
    EXPECT_FALSE(controller.UpdateSeatedVisitor(keepWaiting, visitor, station));
    EXPECT_TRUE(station->ULongListAt(WAITLIST)->empty());
    // Without a station there is nothing to wait at, so null gives false, as it does for a mounted
    // visitor whose mount is gone.
    EXPECT_FALSE(controller.UpdateSeatedVisitor(keepWaiting, visitor, GameObjectPtr()));
}
} // namespace visitor_riding_test
