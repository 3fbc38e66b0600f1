// The visitor's threats and flight, its rest when exhausted and its riots at fences, on the flat
// test mesh.
#include "VisitorWaysFixture.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/utils/MTRand.h"
#include "game/ai/CandidateLists.h"
#include "game/ai/NavigationController.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
using Nav = NavigationController;

// Calls the visitor controller's decisions one at a time: is this animal a threat, which threat to
// flee, rest now, riot at a fence. A test sets keys on the visitor and on the objects around it,
// makes one call, then reads the result and TARGETANIM, and where the place matters TARGETPOS or
// the position. A visitor starts with target animation 110, so 110 after a refused call means
// nothing was started. Visitors placed on the same spot in turn are taken out of the collision
// system between cases, so that one does not stand in the way of the next.
class VisitorFlightTest : public VisitorWaysFixture
{
protected:
    // A visitor at (400, 400) who flees within 5 and is of strength 2.
    GameObjectPtr Wary(std::uint32_t id = 10)
    {
        GameObjectPtr visitor = Visitor(id, 400.5f, 400.5f);
        // The tests lean on both values: offsets of (3, 4) lie exactly at distance 5, and an
        // animal of strength 3 outranks the visitor while one of strength 2 does not.
        visitor->AddFloat("escapedistance", 5.0f);
        visitor->AddFloat("strength", 2.0f);
        return visitor;
    }
    // Leaves the root to the caller and looks at x and y alone. The conversion to double comes
    // before the subtraction, so the arithmetic is done in floating point.
    static double DistanceSquared(const PathPosition& a, const PathPosition& b)
    {
        const double dx = static_cast<double>(a.x) - b.x;
        const double dy = static_cast<double>(a.y) - b.y;
        return dx * dx + dy * dy;
    }
};
} // namespace

TEST_F(VisitorFlightTest, OnlyHatchedLivingMeatEatersStrongerThanTheVisitorThreatenIt)
{
    GameObjectPtr visitor = Wary();
    struct Case
    {
        const char* what;
        float strength;
        bool eatsMeat;
        bool animal;
        std::int32_t stateTarget;
        std::int64_t age;
        bool threatens;
    };
    // The first row threatens; every later row changes a single property of it, so a false result
    // can be traced to that property. Strength must be strictly greater: 2.0 against 2.0 is no
    // threat. The egg has lifecount 0 against a durationhatch of 1.
    const Case cases[] = {
        {"stronger meat eater", 3.0f, true, true, 2, 100000, true},
        {"equal strength", 2.0f, true, true, 2, 100000, false},
        {"stronger without the meat need", 3.0f, false, true, 2, 100000, false},
        {"dying", 3.0f, true, true, 18, 100000, false},
        {"still an egg", 3.0f, true, true, 2, 0, false},
        {"no animal", 3.0f, true, false, 2, 100000, false},
    };
    std::uint32_t id = 20;
    for (const Case& c : cases)
    {
        GameObjectPtr animal = Animal(id++, 420.0f, 400.0f, c.strength, c.eatsMeat);
        *animal->BoolAt(ANIMAL) = c.animal;
        animal->AddLong("aistatetarget", c.stateTarget);
        animal->AddLong("durationhatch", 1);
        animal->AddInt64("lifecount", c.age);
        EXPECT_EQ(visitors->IsThreatenedBy(visitor, animal), c.threatens) << c.what;
    }
    // Unlike the animals of the loop, this one is not given aistatetarget, durationhatch or
    // lifecount here: absent keys must not count as dying or unhatched.
    GameObjectPtr lion = Animal(id++, 420.0f, 400.0f, 3.0f);
    EXPECT_TRUE(visitors->IsThreatenedBy(visitor, lion)) << "no hatching, no state: a grown, living animal";
    GameObjectPtr fearless = Visitor(id++, 300.0f, 300.0f);
    EXPECT_FALSE(visitors->IsThreatenedBy(fearless, lion)) << "without ESCAPEDISTANCE";
    EXPECT_FALSE(visitors->IsThreatenedBy(visitor, GameObjectPtr()));
    EXPECT_FALSE(visitors->IsThreatenedBy(GameObjectPtr(), lion));
}

TEST_F(VisitorFlightTest, TheEscapeTargetIsTheFirstRatedThreatWithinTheEscapeDistance)
{
    GameObjectPtr visitor = Wary();
    const PathPosition here = PositionOf(visitor);
    // Writes POSITION directly, in the units of the mesh, so that the distances to the visitor are
    // exact and the limit itself can be tested.
    const auto threatAt = [&](std::uint32_t id, std::int32_t dx, std::int32_t dy)
    {
        GameObjectPtr lion = Animal(id, 100.0f, 100.0f, 3.0f);
        *lion->PositionAt(POSITION) = At(here.x + dx, here.y + dy);
        return lion;
    };
    threatAt(20, 3, 4);  // exactly at the distance, but unrated
    threatAt(21, 3, 5);  // beyond it
    threatAt(22, -4, 3); // exactly at it
    threatAt(23, 1, 1);
    // Ids and ratings are parallel lists. 20 has rating 0; 21 is at 9 + 25 = 34, more than 5 * 5 =
    // 25; no object was made for 99; 22 is at 16 + 9 = 25 and is taken. 23 is nearer, at 2, but
    // comes later: the order of the list decides, not the distance.
    Escape(visitor, {20, 21, 99, 22, 23}, {0.0f, 1.0f, 1.0f, 1.0f, 1.0f});
    EXPECT_EQ(visitors->FindEscapeTarget(visitor), 22u);

    *visitor->BoolAt(INDOOR) = true;
    EXPECT_EQ(visitors->FindEscapeTarget(visitor), 0u) << "indoors";
    *visitor->BoolAt(INDOOR) = false;
    // Two ids but one rating: 21 is rated but too far, and 22, which was the target above, has no
    // rating and is not reached.
    Escape(visitor, {21, 22}, {1.0f});
    EXPECT_EQ(visitors->FindEscapeTarget(visitor), 0u) << "the lists are read as far as both go";
    EXPECT_EQ(visitors->FindEscapeTarget(GameObjectPtr()), 0u);
}

TEST_F(VisitorFlightTest, AFleeingVisitorRunsTwiceTheEscapeDistanceAndTheRunDistance)
{
    struct Case
    {
        const char* what;
        bool hasRun;
        double flight;
    };
    // Units of the mesh: an escape distance of 50 flees 100, with a run distance of 30 it flees
    // 110.
    const Case cases[] = {{"twice the escape distance", false, 100.0}, {"plus twice the run", true, 110.0}};
    // The 110 is what 50 + 2 * 30 gives. Adding twice the run to the 100 of the first case would
    // give 160.
    std::uint32_t id = 10;
    for (const Case& c : cases)
    {
        GameObjectPtr visitor = Visitor(id++, 400.5f, 400.5f);
        visitor->AddFloat("escapedistance", 50.0f);
        if (c.hasRun)
        {
            visitor->AddFloat("distancerun", 30.0f);
        }
        GameObjectPtr lion = Animal(id++, 100.0f, 100.0f, 3.0f);
        // The threat stands 20 to one side, well within the escape distance of 50. The flight is
        // measured from the threat, not from the visitor: fleeing straight away from it, the
        // visitor covers 80 of the 100, or 90 of the 110.
        const PathPosition from = At(PositionOf(visitor).x + 20, PositionOf(visitor).y);
        *lion->PositionAt(POSITION) = from;
        Escape(visitor, {lion->GetId()}, {1.0f});
        ASSERT_TRUE(visitors->FleeFromThreat(visitor)) << c.what;
        // 110 is also the target animation before the call, so it is the result and TARGETPOS that
        // show the flight was started.
        EXPECT_EQ(*visitor->AnimCodeAt(TARGETANIM), 110) << c.what;
        // The path away ends at the flight distance from the threat.
        EXPECT_NEAR(std::sqrt(DistanceSquared(*visitor->PositionAt(TARGETPOS), from)), c.flight, 0.5) << c.what;
        collision->RemoveGameObject(visitor->GetId());
    }
}

TEST_F(VisitorFlightTest, NoFlightWhileHurtOrRunningWithoutGravityOrIndoors)
{
    struct Case
    {
        const char* what;
        AnimCode targetAnim;
        bool gravity;
        bool indoor;
    };
    // Each row has one thing that forbids the flight, while the lion, 2 away and stronger, would
    // otherwise be reason enough to flee.
    const Case cases[] = {
        {"hurt", 118, true, false},
        {"already running", 121, true, false},
        {"no gravity", 110, false, false},
        {"indoors", 110, true, true},
    };
    // One lion serves all cases and is moved next to each new visitor; its id 5 stays clear of the
    // visitors' ids, which count up from 10.
    GameObjectPtr lion = Animal(5, 100.0f, 100.0f, 3.0f);
    std::uint32_t id = 10;
    for (const Case& c : cases)
    {
        GameObjectPtr visitor = Wary(id++);
        *lion->PositionAt(POSITION) = At(PositionOf(visitor).x + 2, PositionOf(visitor).y);
        Escape(visitor, {lion->GetId()}, {1.0f});
        *visitor->AnimCodeAt(TARGETANIM) = c.targetAnim;
        *visitor->BoolAt(GRAVITYMODE) = c.gravity;
        *visitor->BoolAt(INDOOR) = c.indoor;
        EXPECT_FALSE(visitors->FleeFromThreat(visitor)) << c.what;
        // A refused flight must leave the target animation as it was, so 118 and 121 have to
        // survive the call too.
        EXPECT_EQ(*visitor->AnimCodeAt(TARGETANIM), c.targetAnim) << c.what;
        collision->RemoveGameObject(visitor->GetId());
    }
}

// The search budget of zero lasts until the end of the test, so the boxed-in visitor gets no path
// either.
TEST_F(VisitorFlightTest, WithoutAPathAwayTheVisitorStepsAsideAndRunsUnlessBoxedIn)
{
    // Searches off: no path away is found.
    ListBudgetScope noSearch(*collision, 0);
    GameObjectPtr lion = Animal(5, 100.0f, 100.0f, 3.0f);

    GameObjectPtr visitor = Wary(10);
    const PathPosition before = PositionOf(visitor);
    *lion->PositionAt(POSITION) = At(before.x + 2, before.y);
    Escape(visitor, {lion->GetId()}, {1.0f});
    // A fixed seed makes random draws during the flight come out the same on every run.
    MTRAND()->Seed(128);
    ASSERT_TRUE(visitors->FleeFromThreat(visitor));
    // 121 tells this run aside from a flight along a found path, which leaves 110 as the target
    // animation.
    EXPECT_EQ(*visitor->AnimCodeAt(TARGETANIM), 121);
    // The visitor itself has moved, not just its target. The tolerance accepts 8.5 to 11.5.
    EXPECT_NEAR(std::sqrt(DistanceSquared(PositionOf(visitor), before)), 10.0, 1.5) << "one step of 10 aside";
    collision->RemoveGameObject(visitor->GetId());

    // Walls close on every side: both steps are blocked, nothing is started.
    GameObjectPtr boxed = Wary(11);
    const float x = 300.5f;
    const float y = 300.5f;
    // The visitor is moved before the walls go up, so they cannot hinder the move. The walls'
    // centres lie 16 away on each side, too close for a step of 10. No seed is set here: with both
    // steps blocked, the outcome does not hang on a draw.
    ASSERT_TRUE(collision->SetObjectTranslation(boxed, NiPoint3(x, y, 0.0f)));
    MakeObstacle(30, x, y - 16.0f, 40.0f, 3.0f);
    MakeObstacle(31, x, y + 16.0f, 40.0f, 3.0f);
    MakeObstacle(32, x - 16.0f, y, 3.0f, 40.0f);
    MakeObstacle(33, x + 16.0f, y, 3.0f, 40.0f);
    *lion->PositionAt(POSITION) = At(PositionOf(boxed).x + 2, PositionOf(boxed).y);
    Escape(boxed, {lion->GetId()}, {1.0f});
    const PathPosition stuck = PositionOf(boxed);
    EXPECT_FALSE(visitors->FleeFromThreat(boxed));
    EXPECT_EQ(*boxed->AnimCodeAt(TARGETANIM), 110);
    EXPECT_EQ(PositionOf(boxed), stuck);
}

TEST_F(VisitorFlightTest, AVisitorRestsAtRestSatisfactionOfATenthOrFifthAndNotAbove)
{
    const std::string rest = NeedCodes::MakeKeyName("sat", 10);
    struct Case
    {
        const char* what;
        bool hasRest;
        float satisfaction;
        bool rests;
    };
    // The limit of 0.2 is included. In the last row the key is not added and its 0.0 goes unused:
    // a missing satisfaction must not be taken for an exhausted 0.
    const Case cases[] = {
        {"0.2", true, 0.2f, true},
        {"0.1", true, 0.1f, true},
        {"0.21", true, 0.21f, false},
        {"no rest satisfaction", false, 0.0f, false},
    };
    std::uint32_t id = 10;
    for (const Case& c : cases)
    {
        GameObjectPtr visitor = Visitor(id++, 400.5f, 400.5f);
        if (c.hasRest)
        {
            visitor->AddFloat(rest.c_str(), c.satisfaction);
        }
        EXPECT_EQ(visitors->RestWhenExhausted(visitor), c.rests) << c.what;
        EXPECT_EQ(*visitor->AnimCodeAt(TARGETANIM), c.rests ? 202 : 110) << c.what;
        if (c.rests)
        {
            EXPECT_EQ(*visitor->PositionAt(TARGETPOS), PositionOf(visitor)) << "on the spot";
        }
        collision->RemoveGameObject(visitor->GetId());
    }

    // Already resting: nothing new is asked.
    GameObjectPtr resting = Visitor(id++, 200.5f, 200.5f);
    // A satisfaction of 0 would call for rest, but ANIMATION is 202 already. The result is still
    // true, while TARGETANIM keeps 110.
    resting->AddFloat(rest.c_str(), 0.0f);
    *resting->AnimCodeAt(ANIMATION) = 202;
    EXPECT_TRUE(visitors->RestWhenExhausted(resting));
    EXPECT_EQ(*resting->AnimCodeAt(TARGETANIM), 110);
    EXPECT_FALSE(visitors->RestWhenExhausted(GameObjectPtr()));
}

TEST_F(VisitorFlightTest, AnExhaustedVisitorWithNoRestingPlaceToReachIdlesOn)
{
    // A post where the visitor stands: it can neither lie down there nor find a path out.
    const std::string rest = NeedCodes::MakeKeyName("sat", 10);
    const std::string place = NeedCodes::MakeKeyName("prod", 10);
    struct Case
    {
        const char* what;
        bool hasPlace;
        bool placeOnMesh;
    };
    const Case cases[] = {
        {"a resting place it cannot reach", true, true},
        {"a resting place off the mesh", true, false},
        {"no resting place", false, false},
    };
    std::uint32_t id = 10;
    for (const Case& c : cases)
    {
        GameObjectPtr visitor = Visitor(id, 400.5f, 400.5f);
        // Placed after the visitor and on the same spot, with an id 100 above the visitor's so
        // that the two never clash.
        MakeObstacle(id + 100, 400.5f, 400.5f, 6.0f, 6.0f);
        visitor->AddFloat(rest.c_str(), 0.1f);
        if (c.hasPlace)
        {
            visitor->AddPosition(place.c_str(), c.placeOnMesh ? At(600, 600) : PathPosition{});
        }
        // Idling already: the idle goes on, no rest is asked for.
        *visitor->AnimCodeAt(TARGETANIM) = 441;
        // True here means that exhaustion has settled what the visitor does, not that it lies
        // down: it goes on idling with 441.
        EXPECT_TRUE(visitors->RestWhenExhausted(visitor)) << c.what;
        EXPECT_EQ(*visitor->AnimCodeAt(TARGETANIM), 441) << c.what;
        collision->RemoveGameObject(visitor->GetId());
        // The post goes as well as the visitor, since the next case puts both on the same spot
        // again.
        collision->RemoveGameObject(id + 100);
        ++id;
    }
}

// Decay lowers both hurdles in proportion. At 0.5 the jump needs 400 * 0.5 = 200 and the fight
// more than 5 * 0.5 = 2.5, so a strength of 2.6 will do. Whole, the fence stops a jump height of
// 399 and a strength of exactly 5. An expected 0 stands for no riot, and TARGETANIM then stays
// 110.
TEST_F(VisitorFlightTest, ARioterJumpsAFenceLowEnoughOrFightsOneWeakEnough)
{
    struct Case
    {
        const char* what;
        bool rioter;
        float satisfaction;
        float decay;
        float maxJump;
        float strength;
        bool stable;
        bool nearby;
        AnimCode expected;
    };
    // A fence 200 high of stability 5; jumping it whole takes 400.
    const Case cases[] = {
        {"satisfied enough at exactly 0.5", true, 0.5f, 0.0f, 1000.0f, 10.0f, true, true, 0},
        {"no rioter", false, 0.1f, 0.0f, 1000.0f, 10.0f, true, true, 0},
        {"decayed through: jumped with any jump height", true, 0.49f, 1.0f, 10.0f, 10.0f, true, true, 146},
        // The jump is tried first, but the navigation cannot jump without any height at all.
        {"decayed through, no jump height: fought", true, 0.49f, 1.0f, 0.0f, 10.0f, true, true, 117},
        {"half decayed: 200 is enough to jump", true, 0.49f, 0.5f, 200.0f, 0.0f, true, true, 146},
        {"whole and too high: fought", true, 0.49f, 0.0f, 399.0f, 5.5f, true, true, 117},
        {"half decayed and too high: fought above 2.5", true, 0.49f, 0.5f, 199.0f, 2.6f, true, true, 117},
        {"as strong as the fence: left alone", true, 0.49f, 0.0f, 399.0f, 5.0f, true, true, 0},
        {"no stability: no fence to riot at", true, 0.49f, 1.0f, 1000.0f, 10.0f, false, true, 0},
        {"out of the influence", true, 0.49f, 1.0f, 1000.0f, 10.0f, true, false, 0},
    };
    std::uint32_t id = 10;
    for (const Case& c : cases)
    {
        GameObjectPtr visitor = Visitor(id++, 300.5f, 400.5f);
        visitor->AddBool("rioter", c.rioter);
        visitor->AddFloat("satisfaction", c.satisfaction);
        visitor->AddFloat("maxjumpheight", c.maxJump);
        visitor->AddFloat("strength", c.strength);
        *visitor->FloatAt(INFLUENCERADIUS) = c.nearby ? 1000.0f : 50.0f;
        // The fence stands about 200 from the visitor, inside an influence of 1000 and outside one
        // of 50. Fences of earlier cases stay in the world, but the visitor's list names just the
        // one made here.
        GameObjectPtr fence = MakeThing(id++, 500.0f, 400.0f, 0.0f, Vec3f(10.0f, 100.0f, 200.0f));
        fence->AddBool("fence", true);
        fence->AddBool("interactorfront", true);
        fence->AddFloat("decay", c.decay);
        if (c.stable)
        {
            // Without stability the key is left out altogether rather than set to 0.
            fence->AddFloat("stability", 5.0f);
        }
        IdList(visitor, "listfence", {fence->GetId()}, {1.0f}, 0);
        EXPECT_EQ(visitors->RiotAtFence(visitor), c.expected != 0) << c.what;
        EXPECT_EQ(*visitor->AnimCodeAt(TARGETANIM), c.expected != 0 ? c.expected : 110) << c.what;
        collision->RemoveGameObject(visitor->GetId());
    }
}

TEST_F(VisitorFlightTest, AScanEndsAfterTheFirstEntryThatSearchedForAPath)
{
    GameObjectPtr visitor = Visitor(10, 600.5f, 200.5f);
    visitor->AddBool("rioter", true);
    visitor->AddFloat("satisfaction", 0.1f);
    // No jump height rules out the jump, and strength 10 beats stability 5, so a fence that can be
    // reached is fought.
    visitor->AddFloat("maxjumpheight", 0.0f);
    visitor->AddFloat("strength", 10.0f);
    const auto fenceAt = [&](std::uint32_t id, float x, float y)
    {
        GameObjectPtr fence = MakeThing(id, x, y, 0.0f, Vec3f(10.0f, 30.0f, 200.0f));
        fence->AddBool("fence", true);
        fence->AddBool("interactorfront", true);
        fence->AddFloat("stability", 5.0f);
        return fence;
    };
    // The first fence stands walled in: the search for a way to it runs and finds none.
    GameObjectPtr walledIn = fenceAt(20, 200.0f, 600.0f);
    MakeObstacle(30, 200.0f, 480.0f, 130.0f, 4.0f);
    MakeObstacle(31, 200.0f, 720.0f, 130.0f, 4.0f);
    MakeObstacle(32, 80.0f, 600.0f, 4.0f, 130.0f);
    MakeObstacle(33, 320.0f, 600.0f, 4.0f, 130.0f);
    GameObjectPtr open = fenceAt(21, 600.0f, 600.0f);

    // Shows first that the open fence can be reached and is fought. The failure below is then due
    // to the walled-in fence ahead of it in the list.
    IdList(visitor, "listfence", {open->GetId()}, {1.0f}, 0);
    ASSERT_TRUE(visitors->RiotAtFence(visitor)) << "the open fence alone is fought";
    *visitor->AnimCodeAt(TARGETANIM) = 110;

    // The cursor 5 lies past the two entries and goes back to 0, the walled-in fence. A remainder,
    // 5 % 2 = 1, would start at the open fence, which would be fought.
    IdList(visitor, "listfence", {walledIn->GetId(), open->GetId()}, {1.0f, 1.0f}, 5);
    // Cleared because the riot above may have set it; found true afterwards, it proves that this
    // scan did search for a path.
    collision->pathQueried = false;
    EXPECT_FALSE(visitors->RiotAtFence(visitor)) << "one path search per scan";
    EXPECT_TRUE(collision->pathQueried);
    EXPECT_EQ(*visitor->AnimCodeAt(TARGETANIM), 110);
    EXPECT_EQ(Cursor(visitor, "listfence"), 0u) << "a cursor past the end is wrapped";
}
