// Boarding: the mount node a visitor takes (behind the occupied ones, only named nodes, damaged
// counts), what makes it take one (a wanted need, an offer of 0 when asked without one, shelter),
// single seats, vehicles waiting in their station (the queue over the seats of coupled cars,
// vanished visitors in the queue, closed vehicles, released places never below 0) and the vehicle
// stepped into, whose room is asked before the fee.
#include "LogLines.h"
#include "TempFolder.h"
#include "VisitorFixture.h"

#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/ObjectSubordinator.h"
#include "base/ai/AIWeatherSystemImpl.h"
#include "game/ai/NavigationController.h"

#include <cstdint>
#include <string>
#include <vector>

namespace visitor_boarding_test
{
using Nav = NavigationController;

// A need code here, while the action tests use the same name for the animation 406. The separate
// namespaces keep them apart.
constexpr NeedCode kToilet = 35;
constexpr NeedCode kRide = 39;
constexpr NeedCode kWatch = 40;
constexpr AnimCode kSit = 129;
constexpr AnimCode kRiding = 411;
// The engine must be playing this animation for visitors to board; with kRiding the train takes
// nobody.
constexpr AnimCode kInStation = 198;
constexpr AnimCode kEnterSeat = 484;
constexpr AnimCode kOperate = 410;

// Builds places whose mount nodes are described by two lists that belong together by index: the
// count says whether a node is taken, the name is what a seated visitor stores. The small readers
// below let the tables compare a visitor's node and a place's counts directly.
class VisitorBoardingTest : public VisitorFixture
{
protected:
    // The weather system is shared and outlives a test, so the rain of the shelter test must be
    // taken back here or it would drive visitors into seats in later tests.
    void TearDown() override
    {
        AIWEATHERSYSTEM()->m_Weather = 0.0f;
        VisitorFixture::TearDown();
    }

    // An object offering the need with mount nodes of these counts and names, seating with
    // ANIMMOUNTED.
    GameObjectPtr Seated(std::uint32_t id, NeedCode need, float offer, const std::vector<std::int32_t>& counts,
                         const std::vector<std::string>& names, AnimCode mounted = kSit)
    {
        GameObjectPtr object = Offering(id, need, offer);
        // The lengths of the two lists are not checked here, which lets tests build damaged
        // objects with more counts than names.
        object->AddLongList("mountnodecountlist", counts);
        object->AddStringList("mountnodenamelist", names);
        object->AddULong("animmounted", static_cast<std::uint32_t>(mounted));
        return object;
    }
    // A visitor whose type sits and rides (the movement data of both seats).
    GameObjectPtr Guest(std::uint32_t id, std::int32_t state, NeedCode need, float satisfaction)
    {
        GameObjectPtr visitor = Visitor(id, state, {{need, satisfaction}});
        visitor->AddVec3("movesit", Vec3f());
        visitor->AddVec3("moveride", Vec3f());
        return visitor;
    }
    static std::string NodeOf(const GameObjectPtr& visitor)
    {
        // A visitor without a stored node yields the empty string, which is what the tables expect
        // when no seat was taken.
        return visitor->HasString(INTERACTORNODENAME) ? *visitor->StringAt(INTERACTORNODENAME) : std::string();
    }
    static std::vector<std::int32_t> Counts(const GameObjectPtr& object)
    {
        // Returns a copy, so a result does not change with later boardings. The object must carry
        // the list.
        return *object->LongListAt(MOUNTNODECOUNTLIST);
    }
    static std::int32_t Count(const GameObjectPtr& object) { return *object->LongAt(INTERACTORCOUNT); }
};

// The search begins behind the last taken node, not at the first free one: {0, 1, 0} leads to
// index 2, although 0 is free. With {1, 1, 0, 0} and two names, index 2 is free but nameless, so
// the visitor is refused and the counts stay as they were.
TEST_F(VisitorBoardingTest, AVisitorTakesTheFirstFreeNamedNodeBehindTheOccupiedOnes)
{
    struct Case
    {
        const char* name;
        std::vector<std::int32_t> counts;
        std::size_t names;
        bool seated;
        std::vector<std::int32_t> countsAfter;
        const char* node;
    };
    const std::vector<Case> cases = {
        {"all free: the front node", {0, 0, 0}, 3, true, {1, 0, 0}, "n0"},
        {"behind the taken ones", {1, 1, 0, 0}, 4, true, {1, 1, 1, 0}, "n2"},
        {"a gap is not filled", {0, 1, 0}, 3, true, {0, 1, 1}, "n2"},
        {"all taken", {1, 1}, 2, false, {1, 1}, ""},
        {"more counts than names: no nameless node", {1, 1, 0, 0}, 2, false, {1, 1, 0, 0}, ""},
        {"more counts than names: the front one has a name", {0, 0, 0}, 1, true, {1, 0, 0}, "n0"},
        {"counts below 0 from a damaged save count as free", {-2, -1}, 2, true, {1, -1}, "n0"},
    };
    std::uint32_t id = 1;
    for (const Case& c : cases)
    {
        GameObjectPtr visitor = Guest(id, 3, kWatch, 0.5f);
        std::vector<std::string> names;
        for (std::size_t i = 0; i < c.names; ++i)
        {
            names.push_back("n" + std::to_string(i));
        }
        GameObjectPtr show = Seated(100 + id, kWatch, 1.0f, c.counts, names);
        // Starts empty, so a size of 1 afterwards shows that taking the seat also put the visitor
        // into the queue.
        show->AddULongList("waitlist", {});
        ++id;
        EXPECT_EQ(controller.TryEnterRide(visitor, show, true), c.seated) << c.name;
        // The count of a taken node becomes 1 whatever it was before: {-2, -1} turns into {1, -1}.
        // Adding one would leave -1, and the seat would still count as free.
        EXPECT_EQ(Counts(show), c.countsAfter) << c.name;
        EXPECT_EQ(NodeOf(visitor), c.node) << c.name;
        EXPECT_EQ(show->ULongListAt(WAITLIST)->size(), c.seated ? 1u : 0u) << c.name;
        if (c.seated)
        {
            EXPECT_EQ(*visitor->AnimCodeAt(TARGETANIM), kSit) << c.name;
        }
    }
}

TEST_F(VisitorBoardingTest, MoreMountNodeCountsThanNamesAreLoggedAndOnlyNamedNodesAreTaken)
{
    // This folder hides the fixture's member of the same name. It is declared before the log and
    // therefore destroyed after it, so the log's directory outlasts the log.
    testsupport::TempFolder folder;
    const LogLines log(folder.ProgramPath() + L"\\log\\");
    GameObjectPtr visitor = Guest(1, 3, kWatch, 0.5f);
    GameObjectPtr show = Seated(101, kWatch, 1.0f, {1, 0, 0}, {"n0"});
    // Node 0 is taken, so the next candidate is index 1, which has no name. The visitor is refused
    // although two counts are 0, and the mismatch is logged once.
    EXPECT_FALSE(controller.TryEnterRide(visitor, show, true));
    EXPECT_EQ(log.Errors(L"Object 101 has 3 mount node counts and 1 names"), 1);
    // Lists of one length are no damage.
    GameObjectPtr sound = Seated(102, kWatch, 1.0f, {1, 0}, {"n0", "n1"});
    EXPECT_TRUE(controller.TryEnterRide(visitor, sound, true));
    EXPECT_EQ(log.Errors(L"Object 102 has"), 0);
}

// The third argument of TryEnterRide() decides about an offer of 0: with true the visitor refuses
// it, with false, as through a door, it sits down. A satisfaction of 0.95 is too high for a dry
// day, but bad weather overrides that.
TEST_F(VisitorBoardingTest, AVisitorSitsDownForANeedItWantsOrForShelter)
{
    struct Case
    {
        const char* name;
        NeedCode need;
        float satisfaction;
        float offer;
        bool needsPositiveOffer;
        float weather;
        bool seated;
    };
    const std::vector<Case> cases = {
        {"a wanted show", kWatch, 0.5f, 1.0f, true, 0.0f, true},
        {"a wanted toilet block", kToilet, 0.5f, 1.0f, true, 0.0f, true},
        {"a show it has seen enough of", kWatch, 0.95f, 1.0f, true, 0.0f, false},
        {"an offer of 0 when a positive one is asked for", kWatch, 0.5f, 0.0f, true, 0.0f, false},
        {"an offer of 0 through the door", kWatch, 0.5f, 0.0f, false, 0.0f, true},
        {"a satisfied visitor in the rain seeks shelter", kWatch, 0.95f, 1.0f, true, 0.95f, true},
    };
    std::uint32_t id = 1;
    for (const Case& c : cases)
    {
        // Set in each round, because the shared weather system would otherwise keep the value of
        // the row before.
        AIWEATHERSYSTEM()->m_Weather = c.weather;
        GameObjectPtr visitor = Guest(id, 3, c.need, c.satisfaction);
        // The weather of 0.95 in the last row exceeds this limit of 0.5, so the visitor that was
        // turned away at satisfaction 0.95 now takes a seat.
        visitor->AddFloat("maxweather", 0.5f);
        GameObjectPtr place = Seated(100 + id, c.need, c.offer, {0, 0}, {"a", "b"});
        place->AddBool("building", true);
        ++id;
        EXPECT_EQ(controller.TryEnterRide(visitor, place, c.needsPositiveOffer), c.seated) << c.name;
        EXPECT_EQ(Counts(place)[0], c.seated ? 1 : 0) << c.name;
    }
    // Nothing to sit on: no mount node counts.
    GameObjectPtr visitor = Guest(20, 3, kWatch, 0.5f);
    // The weather is still 0.95 from the last row, and the visitor wants the show at 0.5. Without
    // the list of counts there is still no seat.
    EXPECT_FALSE(controller.TryEnterRide(visitor, Offering(120, kWatch, 1.0f), true));
}

// The seats here are objects of their own, attached to the stand as children, each holding one
// visitor through its INTERACTORCOUNT. UseInteractorOnArrival() gets the stand and has to find a
// free child.
TEST_F(VisitorBoardingTest, OnArrivalAVisitorTakesAFreeSingleSeatOrNothingAtAPassage)
{
    GameObjectPtr visitor = Guest(1, 3, kWatch, 0.5f);
    GameObjectPtr stand = Offering(10, kWatch, 1.0f);
    stand->AddULongList("childidlist", {});
    std::vector<GameObjectPtr> seats;
    for (std::uint32_t id : {11u, 12u})
    {
        GameObjectPtr seat = Offering(id, kWatch, 1.0f);
        seat->AddBool("mountable", true);
        seat->AddLong("interactorcount", id == 11 ? 1 : 0);
        seat->AddLong("interactorcountthismonth", 0);
        seat->AddULong("animmounted", kSit);
        seat->AddString("parentnodename", "seat");
        seat->AddULong("parentid", 0);
        // The seat gets its parent attributes before it is attached. A failed attachment ends the
        // test, since the stand would then have no seat to offer.
        ASSERT_TRUE(OBJECTSUBORDINATOR()->Attach(stand->GetId(), id));
        seats.push_back(seat);
    }
    EXPECT_TRUE(controller.UseInteractorOnArrival(visitor, stand));
    EXPECT_EQ(Count(seats[0]), 1);
    // Seat 11 was taken and stays at 1; seat 12 goes from 0 to 1. The occupied seat is passed
    // over, not shared.
    EXPECT_EQ(Count(seats[1]), 1);
    // The month's count is raised only for a seat bought at.
    EXPECT_EQ(*seats[1]->LongAt(INTERACTORCOUNTTHISMONTH), 0);
    EXPECT_EQ(*visitor->AnimCodeAt(TARGETANIM), kSit);
    GameObjectPtr interactor;
    Nav::GetInteractor(interactor, visitor);
    // The visitor's interactor is now the seat itself, no longer the stand it walked to.
    EXPECT_EQ(interactor, seats[1]);

    // Every seat taken: the next visitor does not walk in.
    GameObjectPtr late = Guest(2, 3, kWatch, 0.5f);
    EXPECT_FALSE(controller.UseInteractorOnArrival(late, stand));

    // A bridge or tunnel is no place to stay.
    for (const char* flag : {"bridge", "tunnel", "catwalk"})
    {
        GameObjectPtr passage = Offering(20, kWatch, 1.0f);
        passage->AddBool(flag, true);
        EXPECT_FALSE(controller.UseInteractorOnArrival(late, passage)) << flag;
        // The three passages use the id 20 in turn, so each one is removed before the next is
        // created.
        GAMEOBJECTMANAGER()->RemoveObject(20);
    }
    EXPECT_FALSE(controller.UseInteractorOnArrival(late, GameObjectPtr()));
}

// A ride station with two waiting places, its engine standing in the station with one seat taken
// and a coupled trailer of two free seats.
class VisitorTrainTest : public VisitorBoardingTest
{
protected:
    // The order matters: Waiting() places its visitors at the station, so the station must exist
    // first. Its counts {1, 1} and the total of 2 are entered by hand to match the two visitors.
    // The queue is left to the tests, which add their own WAITLIST.
    void SetUp() override
    {
        VisitorBoardingTest::SetUp();
        station = Seated(50, kRide, 1.0f, {1, 1}, {"wait0", "wait1"});
        station->AddBool("building", true);
        station->AddString("kind", "coaster");
        station->AddLong("interactorcount", 2);
        engine = Seated(60, kRide, 1.0f, {1}, {"front"}, kRiding);
        engine->AddBool("vehicle", true);
        engine->AddAnimCode("animation", kInStation);
        trailer = Seated(61, kRide, 1.0f, {0, 0}, {"back0", "back1"}, kRiding);
        trailer->AddBool("vehicle", true);
        trailer->AddBool("trailer", true);
        // The chain runs from station to engine to trailer. Boarding has to follow both links,
        // because the sole engine seat is taken and the free ones are in the trailer.
        Link(station, engine);
        Link(engine, trailer);
        first = Waiting(1, "wait0");
        second = Waiting(2, "wait1");
    }
    GameObjectPtr Waiting(std::uint32_t id, const char* node)
    {
        // Puts a visitor straight onto a waiting place, indoors and with an empty list of used
        // rides, so that boarding can be seen in each of these values.
        GameObjectPtr visitor = Guest(id, 3, kRide, 0.2f);
        visitor->AddStringList("usedridelist", {});
        visitor->AddBool("indoor", true);
        Nav::PlayAnimationNow(visitor, station, -1, node, kSit);
        return visitor;
    }

public:
    // Public because a test takes pointers to these members by the name VisitorTrainTest. From the
    // class derived by TEST_F, that form would not compile for protected members.
    GameObjectPtr station, engine, trailer, first, second;
};

// A visitor's place in the queue picks its seat among the free ones, counted over the whole train.
// With 99 skipped, the second visitor has index 1; the free seats are back0 and back1, so it gets
// back1. Were 99 counted, its index would be 2 and no seat would be left for it.
TEST_F(VisitorTrainTest, TheSecondInLineTakesTheSecondFreeSeatOfTheTrainAndVanishedVisitorsHoldNoPlace)
{
    // Visitor 99 left the park in this step; its id is still at the front of the queue.
    station->AddULongList("waitlist", {99, first->GetId(), second->GetId()});
    // The visitor must hold wait1 beforehand, or the station count released below would be another
    // one.
    ASSERT_EQ(NodeOf(second), "wait1");

    EXPECT_TRUE(VisitorAIController::BoardWaitingVehicle(second, station));
    EXPECT_EQ(NodeOf(second), "back1");
    EXPECT_EQ(Counts(trailer), (std::vector<std::int32_t>{0, 1}));
    // Boarding gives back the waiting place wait1, index 1, while the first visitor keeps wait0.
    EXPECT_EQ(Counts(station), (std::vector<std::int32_t>{1, 0}));
    // The boarded visitor leaves the queue, and the vanished 99 is cleared out with it.
    EXPECT_EQ(*station->ULongListAt(WAITLIST), (std::vector<std::uint32_t>{first->GetId()}));
    EXPECT_EQ(Count(station), 1);
    EXPECT_FALSE(second->TestBool(INDOOR));
    // The ride is remembered by the station's KIND; engine and trailer have none in this setup.
    EXPECT_EQ(*second->StringListAt(USEDRIDELIST), (std::vector<std::string>{"coaster"}));

    // The first in line takes the first free seat; the count of the station never drops below 0.
    *station->LongAt(INTERACTORCOUNT) = 0;
    // The total was forced to 0 while a visitor is still waiting, so releasing its place would
    // give -1. The count has to stop at 0, and the boarding still succeeds.
    EXPECT_TRUE(VisitorAIController::BoardWaitingVehicle(first, station));
    EXPECT_EQ(NodeOf(first), "back0");
    EXPECT_EQ(Counts(trailer), (std::vector<std::int32_t>{1, 1}));
    EXPECT_EQ(Counts(station), (std::vector<std::int32_t>{0, 0}));
    EXPECT_EQ(Count(station), 0);
    EXPECT_TRUE(station->ULongListAt(WAITLIST)->empty());

    // The train is full now.
    GameObjectPtr third = Waiting(3, "wait0");
    station->ULongListAt(WAITLIST)->push_back(third->GetId());
    // The seats front, back0 and back1 are now taken. A refusal leaves the visitor on its waiting
    // place.
    EXPECT_FALSE(VisitorAIController::BoardWaitingVehicle(third, station));
    EXPECT_EQ(NodeOf(third), "wait0");
}

// The free seats are in the trailer, yet closing the engine alone keeps everyone out: the engine
// speaks for the whole train. The first row uses the same setup with an open engine, which shows
// that the flag's value makes the difference and not its presence.
TEST_F(VisitorTrainTest, NobodyBoardsAClosedOrMovingTrainOrAtAClosedStation)
{
    struct Case
    {
        const char* name;
        const char* flag;
        bool value;
        // A pointer to a member, not to an object, because SetUp() replaces the objects in each
        // round. It is resolved on the current fixture when the flag is added.
        GameObjectPtr VisitorTrainTest::*object;
        bool boards;
    };
    const std::vector<Case> cases = {
        {"an open vehicle", "open", true, &VisitorTrainTest::engine, true},
        {"a closed vehicle", "open", false, &VisitorTrainTest::engine, false},
        {"a closed station", "open", false, &VisitorTrainTest::station, false},
    };
    for (const Case& c : cases)
    {
        // Boarding changes seats, counts and queue, so each row gets a newly built train and takes
        // it down again.
        SetUp();
        station->AddULongList("waitlist", {first->GetId(), second->GetId()});
        (this->*c.object)->AddBool(c.flag, c.value);
        EXPECT_EQ(VisitorAIController::BoardWaitingVehicle(first, station), c.boards) << c.name;
        EXPECT_EQ(NodeOf(first), c.boards ? "back0" : "wait0") << c.name;
        TearDown();
    }
    // Builds the train once more after the last TearDown() of the loop; the framework's own
    // TearDown() clears it at the end.
    SetUp();
    // A vehicle out on the track (not 198) takes nobody.
    *engine->AnimCodeAt(ANIMATION) = kRiding;
    station->AddULongList("waitlist", {first->GetId()});
    EXPECT_FALSE(VisitorAIController::BoardWaitingVehicle(first, station));
}

// The boat has no mount nodes; its room is the limit MAXINTERACTORCOUNT against INTERACTORCOUNT.
// With 1 of 2 inside, the visitor gets in, the count becomes 2 and the purse goes from 20 to 15.
// At 2 the boat is full, and the row with 3 shows that a count beyond the limit is refused as
// well.
TEST_F(VisitorBoardingTest, AVisitorStepsIntoAVehicleWithRoomAndPaysNothingForAFullOne)
{
    struct Case
    {
        const char* name;
        std::int32_t inside;
        bool mounts;
    };
    const std::vector<Case> cases = {{"room for one more", 1, true}, {"full", 2, false}, {"overfull", 3, false}};
    std::uint32_t id = 1;
    for (const Case& c : cases)
    {
        GameObjectPtr visitor = Guest(id, 5, kRide, 0.5f);
        visitor->AddStringList("usedridelist", {});
        visitor->AddLong("money", 20);
        visitor->AddFloat("satisfaction", 1.0f);
        GameObjectPtr boat = Offering(100 + id, kRide, 1.0f);
        ++id;
        // A fee the visitor accepts: only the room check keeps it in its pocket.
        boat->AddLong("fee", 5);
        boat->AddLong("maxfee", 1000);
        boat->AddBool("vehicle", true);
        boat->AddBool("ride", true);
        boat->AddString("kind", "boat");
        boat->AddLong("maxinteractorcount", 2);
        boat->AddLong("interactorcount", c.inside);
        boat->AddLong("interactorcountthismonth", 0);
        boat->AddAnimCode("animation", kAnimStand);
        std::int32_t animation = kEnterSeat;
        controller.OnStartAction(visitor, boat, animation);
        // A refusal reaches the caller through the animation, rewritten to kAnimStand, and must
        // leave no trace in the counts, the boat's animation, the list of used rides or the purse.
        EXPECT_EQ(animation, c.mounts ? kEnterSeat : kAnimStand) << c.name;
        EXPECT_EQ(Count(boat), c.mounts ? c.inside + 1 : c.inside) << c.name;
        EXPECT_EQ(*boat->LongAt(INTERACTORCOUNTTHISMONTH), c.mounts ? 1 : 0) << c.name;
        // The boat starts running with the visitor that steps in; it stood still before.
        EXPECT_EQ(*boat->AnimCodeAt(ANIMATION), c.mounts ? kOperate : kAnimStand) << c.name;
        EXPECT_EQ(visitor->StringListAt(USEDRIDELIST)->size(), c.mounts ? 1u : 0u) << c.name;
        EXPECT_EQ(*visitor->LongAt(MONEY), c.mounts ? 15 : 20) << c.name;
    }
}

// The visitor acts on the door, but the fee, the seats and the count belong to the hall linked to
// it. The free seat has to be found before the fee of 10 is taken: with {1, 0} the purse goes from
// 100 to 90 and row1 is filled, with {1, 1} the purse and the lists stay as they are.
TEST_F(VisitorBoardingTest, AtTheDoorOfAShowHallAVisitorPaysOnlyWhenASeatIsFree)
{
    struct Case
    {
        const char* name;
        std::vector<std::int32_t> counts;
        bool entered;
        std::int32_t money;
        std::vector<std::int32_t> countsAfter;
    };
    const std::vector<Case> cases = {
        {"a free seat: pays and sits", {1, 0}, true, 90, {1, 1}},
        {"every seat taken: pays nothing", {1, 1}, false, 100, {1, 1}},
    };
    std::uint32_t id = 1;
    for (const Case& c : cases)
    {
        GameObjectPtr hall = Offering(id + 100, kWatch, 1.0f, 600.0f, 400.0f);
        *hall->Vec3At(DIMENSION) = Vec3f(100.0f, 100.0f, 100.0f);
        hall->AddBool("building", true);
        hall->AddLong("fee", 10);
        hall->AddLong("maxfee", 1000);
        // Starts at 0 in both rows, even where the seats are taken, so a 1 afterwards comes from
        // this visitor alone.
        hall->AddLong("interactorcount", 0);
        hall->AddLongList("mountnodecountlist", c.counts);
        hall->AddStringList("mountnodenamelist", {"row0", "row1"});
        hall->AddULong("animmounted", kSit);
        GameObjectPtr door = MakeThing(id + 200, 500.0f, 400.0f, 0.0f, Vec3f(10.0f, 200.0f, 200.0f));
        door->AddBool("door", true);
        door->AddBool("interactorfront", true);
        door->AddBool("interactorback", true);
        // The link leads from the door to the hall, the direction in which the owning building is
        // looked up.
        Link(door, hall);
        GameObjectPtr visitor = Guest(id, 5, kWatch, 0.5f);
        visitor->AddLong("money", 100);
        visitor->AddFloat("satisfaction", 1.0f);
        ++id;
        std::int32_t animation = 107;
        controller.OnStartAction(visitor, door, animation);
        EXPECT_EQ(visitor->TestBool(INDOOR), c.entered) << c.name;
        EXPECT_EQ(*visitor->LongAt(MONEY), c.money) << c.name;
        EXPECT_EQ(Counts(hall), c.countsAfter) << c.name;
        EXPECT_EQ(Count(hall), c.entered ? 1 : 0) << c.name;
    }
}

// FindOwningBuilding() returns the object itself if it is a building, else a building it links to,
// else the building behind a linked fence. A null object or one without links gives null, so
// callers have to check the result.
TEST_F(VisitorBoardingTest, TheOwningBuildingIsTheObjectALinkedBuildingOrTheBuildingOfALinkedFence)
{
    GameObjectPtr hall = MakeObject(1);
    hall->AddBool("building", true);
    GameObjectPtr door = MakeObject(2);
    Link(door, hall);
    GameObjectPtr fence = MakeObject(3);
    fence->AddBool("fence", true);
    GameObjectPtr fencedHall = MakeObject(4);
    fencedHall->AddBool("building", true);
    Link(fence, fencedHall);
    GameObjectPtr gate = MakeObject(5);
    Link(gate, fence);
    GameObjectPtr alone = MakeObject(6);

    EXPECT_EQ(VisitorAIController::FindOwningBuilding(hall), hall);
    EXPECT_EQ(VisitorAIController::FindOwningBuilding(door), hall);
    // The search goes one step further through a fence: gate to fence to fencedHall. The fence
    // itself is not returned, since it lacks the building flag.
    EXPECT_EQ(VisitorAIController::FindOwningBuilding(gate), fencedHall);
    EXPECT_EQ(VisitorAIController::FindOwningBuilding(alone), GameObjectPtr());
    EXPECT_EQ(VisitorAIController::FindOwningBuilding(GameObjectPtr()), GameObjectPtr());
}
} // namespace visitor_boarding_test
