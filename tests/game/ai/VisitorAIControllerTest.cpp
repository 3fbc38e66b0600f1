// The visitor controller: its settings, the state dispatch (start, decide, walk, the structure
// states), the shared search settings its decisions use and give back, the return to the last way
// cell, the hurry of children, and the reactions to a blocked move and to a collision.
#include "ActorFixture.h"
#include "VisitorFixture.h"
#include "VisitorWaysFixture.h"

#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/ai/ActorControllerPredicates.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/ai/ObjectMeshPath.h"
#include "base/ai/PostedMessage.h"
#include "base/terrain/GroundGrid.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/MTRand.h"
#include "game/ai/NavigationController.h"
#include "game/ai/VisitorAIController.h"
#include "platform/pathfinding/PathInterfaces.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <string>

namespace
{
using VisitorNav = NavigationController;

// The hurry cases further down tell these three needs apart: a low satisfaction of the first two
// makes a child run, while the third leaves it walking even at 0.1.
constexpr NeedCode kVisitorTestToilet = 35;
constexpr NeedCode kVisitorTestRide = 39;
constexpr NeedCode kVisitorTestWater = 16;
// Points along one side of the test grid, so cell numbers run from 0 to 80.
constexpr std::int32_t kVisitorTestGridSide = 9;
constexpr float kVisitorTestPi = std::numbers::pi_v<float>;

// The decisions of other files stand in here: the need search answers as the test says and
// records the search settings it was called under.
class ProbeVisitorController : public VisitorAIController
{
public:
    // Copies the shared query settings out of the collision system during the call. The controller
    // puts them back before its update returns, so a test could not read them afterwards. The need
    // is written whether or not the search reports success.
    bool SeekNeedSatisfaction(const GameObjectPtr& object, NeedCode& need, bool cellsOnly) override
    {
        (void)object;
        (void)cellsOnly;
        ++seeks;
        seenBudget = COLLISIONSYSTEM()->QueryCallBack().budget;
        seenHalfSide = COLLISIONSYSTEM()->GetQueryHalfSide();
        seenCentreCell = COLLISIONSYSTEM()->GetQueryCentre().cell;
        need = foundNeed;
        return found;
    }
    bool IdleOrWander(const GameObjectPtr& object) override
    {
        (void)object;
        ++idles;
        idleHalfSide = COLLISIONSYSTEM()->GetQueryHalfSide();
        idleCentreCell = COLLISIONSYSTEM()->GetQueryCentre().cell;
        return false;
    }
    // Unless a test sets this, the search finds nothing and the decision goes on to IdleOrWander.
    bool found = false;
    NeedCode foundNeed = 0;
    int seeks = 0;
    int idles = 0;
    int seenBudget = 0;
    // The tests expect 300 and -1 in the half side and centre fields, so their zero start values
    // cannot pass for a recorded call.
    std::int32_t seenHalfSide = 0;
    std::int32_t seenCentreCell = 0;
    std::int32_t idleHalfSide = 0;
    std::int32_t idleCentreCell = 0;
};

// The fixture's controller is the probe above, so a test drives the real dispatch and then reads
// what the two overridden decisions saw. The counters are not reset between the visitors of one
// test: an expected count covers all the updates made so far.
class VisitorAIControllerTest : public ActorFixture<ProbeVisitorController>
{
protected:
    // A standing visitor on the ground with an area of influence of 300.
    GameObjectPtr Visitor(std::uint32_t id, std::int32_t state)
    {
        GameObjectPtr visitor = Actor(id, state);
        visitor->AddBool("visitor", true);
        // The shared half side is a whole number, so this radius appears as 300 in the query
        // settings the tests compare.
        visitor->AddFloat("influenceradius", 300.5f);
        // The visit time has to exist as an attribute before a test writes through
        // Int64At(VISITTIME).
        visitor->AddInt64("visittime", 0);
        *visitor->AnimCodeAt(TARGETANIM) = kAnimStand;
        *visitor->BoolAt(GRAVITYMODE) = true;
        return visitor;
    }
    bool Update(const GameObjectPtr& visitor, std::int32_t state)
    {
        // The state argument selects the handler, not the state stored in the visitor: the
        // dispatch test passes 22 and 6 for a visitor created in state 7. Callers that want a
        // consistent visitor must pass the state they created it with.
        return controller.OnStateMessage(visitor, ActorMessageKind::Update, nullptr, state);
    }
    // The fixture's terrain as a grid of 9 x 9 points, way only where asked.
    void LayGrid(std::initializer_list<std::int32_t> wayCells)
    {
        // The grid has to be set before the cell positions are made from it. The return tests
        // later compare a visitor's target with these positions.
        collision->SetGrid(kVisitorTestGridSide, 100);
        collision->MakeCellPositions();
        auto& surfaces = TERRAIN()->GetGroundGrid().Surfaces();
        // Clears the surface of all 81 cells before marking the listed ones, so no way is left
        // over from the fixture's terrain. With two cells listed, 79 are off the way.
        for (std::int32_t i = 0; i < kVisitorTestGridSide * kVisitorTestGridSide; ++i)
        {
            surfaces[i].currentSurface = 0;
        }
        for (const std::int32_t cell : wayCells)
        {
            surfaces[cell].currentSurface = 8;
        }
    }
    // Numbers the cells row by row: (3, 3) is 3 + 3 * 9 = 30 and (8, 8) is 80, the last one. There
    // is no range check, so column and row must both stay within 0 to 8.
    static std::int32_t GridCell(std::int32_t column, std::int32_t row) { return column + row * kVisitorTestGridSide; }
};

// Each case writes its own data, restarts the store and reads the settings into a controller. A
// missing key falls back to its default, and the turn angle is clamped to a right angle on either
// side: 120 becomes 90 and -200 becomes -90.
TEST_F(VisitorAIControllerTest, TheSettingsComeFromTheControllerObjectWithDefaultsAndTheTurnAngleIsKeptInBounds)
{
    struct Case
    {
        const char* name;
        const char* text;
        float useScale;
        float accepted;
        float turnAngle;
    };
    const Case cases[] = {
        {"no keys: the defaults", "", 1.0f, 0.0f, 0.0f},
        {"all three", "usescale = 2.5\nacceptedsatisfaction = 0.4\nrandomwayturnangle = 30\n", 2.5f, 0.4f, 30.0f},
        {"a turn angle beyond a right angle", "randomwayturnangle = 120\n", 1.0f, 0.0f, 90.0f},
        {"and below", "randomwayturnangle = -200\n", 1.0f, 0.0f, -90.0f},
    };
    for (const Case& c : cases)
    {
        // The types of the keys and the controller's own values must both be written before
        // StartStore, which loads them for the reads below.
        WriteData("datatypes.ini",
                  "interval = long\nusescale = float\nacceptedsatisfaction = float\nrandomwayturnangle = float\n");
        WriteData("controller/visitorai.ini", c.text);
        StartStore();
        // A new controller for each case keeps the earlier values out. The third case gives a turn
        // angle alone and expects a use scale of 1, although the case before it read 2.5.
        VisitorAIController visitors;
        // The name ties the controller to its settings object, controller/visitorai.ini, so it has
        // to be set before anything is read.
        visitors.SetName("visitorai");
        visitors.ReadBaseSettings();
        EXPECT_TRUE(visitors.ReadActorSettings()) << c.name;
        EXPECT_FLOAT_EQ(visitors.GetUseScale(), c.useScale) << c.name;
        EXPECT_FLOAT_EQ(visitors.GetAcceptedSatisfaction(), c.accepted) << c.name;
        EXPECT_FLOAT_EQ(visitors.GetRandomWayTurnAngle(), c.turnAngle) << c.name;
    }
    // Without a settings object the defaults hold.
    VisitorAIController bare;
    bare.SetName("nosuchcontroller");
    bare.ReadBaseSettings();
    // A missing settings object is no failure: the read still returns true, as it does for an
    // empty one.
    EXPECT_TRUE(bare.ReadActorSettings());
    EXPECT_FLOAT_EQ(bare.GetUseScale(), 1.0f);
    EXPECT_FLOAT_EQ(bare.GetRandomWayTurnAngle(), 0.0f);
}

// The return value carries the meaning here: true says the visitor's controller has dealt with the
// message, false hands it on to the global handler.
TEST_F(VisitorAIControllerTest, TheDispatchHandlesTheVisitorsStatesAndLeavesOthersToTheGlobalHandler)
{
    GameObjectPtr visitor = Visitor(1, 7);
    EXPECT_TRUE(Update(visitor, VisitorAIController::kStateBackToDecide));
    EXPECT_EQ(Target(visitor), 2);

    EXPECT_TRUE(Update(visitor, 22));
    // A dead visitor's body rots as every actor's does.
    GameObjectPtr body = Visitor(2, 18);
    body->AddFloat("decay", 0.0f);
    body->AddFloat("decayspeed", 1.0f);
    // The decay starts at 0 and its speed is positive, so one update must raise it. How far it
    // rises in one step is left open.
    EXPECT_TRUE(Update(body, 18));
    EXPECT_GT(*body->FloatAt(DECAY), 0.0f);
    // The animal's partner walk and any kind but the update are not the visitor's.
    EXPECT_FALSE(Update(visitor, 6));
    // State 2 is handled for an update, so a false here shows that the kind of message is tested
    // as well as the state.
    EXPECT_FALSE(controller.OnStateMessage(visitor, ActorMessageKind::EnterState, nullptr, 2));
    EXPECT_FALSE(controller.OnStateMessage(visitor, ActorMessageKind::LeaveState, nullptr, 0));
    // The global state consumes a posted message of type 3 only.
    PostedMessage consumed;
    consumed.code = 3;
    PostedMessage other;
    other.code = 2;
    EXPECT_TRUE(controller.OnStateMessage(visitor, ActorMessageKind::Posted, &consumed, 0));
    EXPECT_FALSE(controller.OnStateMessage(visitor, ActorMessageKind::Posted, &other, 0));
    // A posted message may arrive without its payload. It is then not consumed, and the code must
    // not be read through the null pointer.
    EXPECT_FALSE(controller.OnStateMessage(visitor, ActorMessageKind::Posted, nullptr, 0));
    // An empty object pointer is refused with false, in the dispatch and when attaching alike,
    // instead of being followed.
    EXPECT_FALSE(controller.OnStateMessage(GameObjectPtr(), ActorMessageKind::Update, nullptr, 2));
    EXPECT_FALSE(controller.AttachObject(GameObjectPtr()));
}

// State 1 is the start. The target animation decides whether the visitor may set off at all, and
// the indoor flag then chooses between deciding (2) and looking for the interactor (3).
TEST_F(VisitorAIControllerTest, AStartingVisitorSetsOffUnlessItHangs)
{
    struct Case
    {
        const char* name;
        AnimCode target;
        bool indoor;
        std::int32_t state;
        bool gravity;
    };
    const Case cases[] = {
        {"a hanging visitor stays and keeps its modes", 161, false, 1, false},
        {"a standing one decides, held on the ground", kAnimStand, false, 2, true},
        {"indoors it looks for its interactor", kAnimStand, true, 3, true},
    };
    std::uint32_t id = 1;
    for (const Case& c : cases)
    {
        // Gravity is switched off and the smoothing set to 0 before the update, so a visitor that
        // sets off has to change both. The hanging one must leave both as they are, which tells an
        // early return from one that comes after the modes were set.
        GameObjectPtr visitor = Visitor(id++, 1);
        *visitor->BoolAt(GRAVITYMODE) = false;
        *visitor->AnimCodeAt(TARGETANIM) = c.target;
        *visitor->BoolAt(INDOOR) = c.indoor;
        *visitor->UShortAt(SMOOTHMODE) = 0;
        EXPECT_TRUE(Update(visitor, 1)) << c.name;
        EXPECT_EQ(Target(visitor), c.state) << c.name;
        EXPECT_EQ(VisitorNav::GetGravityMode(visitor), c.gravity) << c.name;
        EXPECT_EQ(*visitor->UShortAt(SMOOTHMODE), c.gravity ? 2 : 0) << c.name;
    }
}

TEST_F(VisitorAIControllerTest, ADecisionSearchesUnderItsBudgetAndGivesTheSharedSettingsBack)
{
    // A budget of 17 plays the part of a setting that somebody else made. The probe must see the
    // decision's own budget during the search, and 17 must be back once the update returns.
    collision->QueryCallBack().budget = 17;
    GameObjectPtr visitor = Visitor(1, 2);
    EXPECT_TRUE(Update(visitor, 2));
    ASSERT_EQ(controller.seeks, 1);
    EXPECT_EQ(controller.seenBudget, VisitorAIController::kQueryBudget);
    EXPECT_EQ(controller.seenHalfSide, 300);
    // Each query is centred on its own start.
    EXPECT_EQ(controller.seenCentreCell, -1);
    EXPECT_EQ(collision->QueryCallBack().budget, 17);
    // No half side was set before the update, so giving it back means 0 again. A leftover 300
    // would confine later queries of other actors that share the collision system.
    EXPECT_EQ(collision->GetQueryHalfSide(), 0);

    // So does the walk.
    *visitor->LongAt(AISTATE) = 5;
    EXPECT_TRUE(Update(visitor, 5));
    EXPECT_EQ(collision->QueryCallBack().budget, 17);
    EXPECT_EQ(collision->GetQueryHalfSide(), 0);
}

TEST_F(VisitorAIControllerTest, ADecisionWaitsForAStandAndAMountedVisitorNeverSearchesItsNeeds)
{
    GameObjectPtr walker = Visitor(1, 2);
    *walker->AnimCodeAt(TARGETANIM) = 201;
    // The first update only asks for the standing animation. The search has to wait for a later
    // update, so the count stays at 0 although the visitor is in the deciding state.
    EXPECT_TRUE(Update(walker, 2));
    EXPECT_EQ(VisitorNav::GetTargetAnim(walker), kAnimStand);
    EXPECT_EQ(controller.seeks, 0);

    GameObjectPtr rider = Visitor(2, 2);
    *rider->AnimCodeAt(ANIMATION) = 349;
    // The rest of the case means something only if this animation counts as mounted, so the test
    // stops here if it does not.
    ASSERT_TRUE(VisitorNav::IsMountedAnimation(rider));
    // A search would now succeed, so the walk that follows cannot be put down to a search that
    // came back empty.
    controller.found = true;
    EXPECT_TRUE(Update(rider, 2));
    EXPECT_EQ(controller.seeks, 0);
    // Its mount is gone: it walks on from where it is.
    EXPECT_EQ(Target(rider), 5);

    // Off the ground no decision is taken at all.
    GameObjectPtr falling = Visitor(3, 2);
    *falling->BoolAt(GRAVITYMODE) = false;
    EXPECT_TRUE(Update(falling, 2));
    // The count runs over all three visitors, so 0 here also confirms the two before.
    EXPECT_EQ(controller.seeks, 0);
}

// Running needs three things together: an age below 18, one of the two urgent needs, and a
// satisfaction of that need of at most 0.75. The limits are tested from both sides: 0.75 runs and
// 0.76 walks, 17 runs and 18 walks. A missing age or a missing satisfaction means walking.
TEST_F(VisitorAIControllerTest, AChildRunsToARideOrAToiletItUrgentlyWantsAndEveryoneElseWalks)
{
    struct Case
    {
        const char* name;
        std::int32_t age; // -1: no DEFAULTAGE
        NeedCode need;
        float satisfaction;
        AnimCode walk;
    };
    const Case cases[] = {
        {"a child at ride satisfaction 0.75 runs", 12, kVisitorTestRide, 0.75f, kAnimRun},
        {"at 0.76 it walks", 12, kVisitorTestRide, 0.76f, kAnimWalk},
        {"to a toilet it runs too", 12, kVisitorTestToilet, 0.2f, kAnimRun},
        {"but not to water", 12, kVisitorTestWater, 0.1f, kAnimWalk},
        {"a seventeen-year-old is still a child", 17, kVisitorTestRide, 0.1f, kAnimRun},
        {"an adult walks", 18, kVisitorTestRide, 0.1f, kAnimWalk},
        {"so does a visitor of no age", -1, kVisitorTestRide, 0.1f, kAnimWalk},
    };
    // The search succeeds for all the cases; foundNeed, set in the loop, says which need it
    // reports.
    controller.found = true;
    std::uint32_t id = 1;
    for (const Case& c : cases)
    {
        GameObjectPtr visitor = Visitor(id++, 2);
        if (c.age >= 0)
        {
            visitor->AddLong("defaultage", c.age);
        }
        // The key is built from the need's code, so the satisfaction stored is the one belonging
        // to the need the search will report.
        visitor->AddFloat(NeedCodes::MakeKeyName("sat", c.need).c_str(), c.satisfaction);
        *visitor->BoolAt(WAYMODE) = true;
        controller.foundNeed = c.need;
        // The rule is asked directly and then again through a whole decision, so the two cannot
        // drift apart unnoticed.
        EXPECT_EQ(VisitorAIController::HurriesToNeed(visitor, c.need), c.walk == kAnimRun) << c.name;
        EXPECT_TRUE(Update(visitor, 2)) << c.name;
        EXPECT_EQ(VisitorNav::GetWalkAnim(visitor), c.walk) << c.name;
        EXPECT_EQ(Target(visitor), 5) << c.name;
        // Way mode was switched on before the update, so this shows that setting off towards a
        // need clears it.
        EXPECT_FALSE(VisitorNav::GetWayMode(visitor)) << c.name;
    }
    // A child without the need's satisfaction walks.
    GameObjectPtr unknown = Visitor(id++, 2);
    unknown->AddLong("defaultage", 8);
    EXPECT_FALSE(VisitorAIController::HurriesToNeed(unknown, kVisitorTestRide));
    EXPECT_FALSE(VisitorAIController::HurriesToNeed(GameObjectPtr(), kVisitorTestRide));
}

TEST_F(VisitorAIControllerTest, AVisitorOffTheWayReturnsToItsLastWayCellWhenItLiesWithinReach)
{
    // The last way cell is number 30. Its neighbour (4, 3), number 31, is way as well, which gives
    // the cases a place that is on the way without being the last way cell.
    const std::int32_t wayCell = GridCell(3, 3);
    LayGrid({wayCell, GridCell(4, 3)});
    struct Case
    {
        const char* name;
        std::int32_t cell;
        std::int32_t lastWayCell;
        float direction;
        bool wayMode;
        bool returns;
    };
    // Ordered comparisons with this value are false, so a check of the facing angle has to let it
    // through on purpose. An actor whose stored direction is not a number must still find its way
    // back.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The return needs a valid last way cell other than the one underfoot, within the area of
    // influence, and way mode must be off if the visitor stands on the way. From (1, 1) the cell
    // (3, 3) lies two columns and two rows off and is within reach, while (8, 8) lies seven off
    // each way and is not.
    const Case cases[] = {
        {"off the way it walks back", GridCell(1, 1), wayCell, 1.0f, false, true},
        {"a heading that is not a number faces anywhere", GridCell(1, 1), wayCell, nan, false, true},
        {"on the way without way mode too", GridCell(4, 3), wayCell, 1.0f, false, true},
        {"but not while it follows the way", GridCell(4, 3), wayCell, 1.0f, true, false},
        {"not to the cell it stands on", wayCell, wayCell, 1.0f, false, false},
        {"no last way cell", GridCell(1, 1), -1, 1.0f, false, false},
        {"a last way cell outside the grid", GridCell(1, 1), 1000000, 1.0f, false, false},
        {"nor one out of its reach", GridCell(1, 1), GridCell(8, 8), 1.0f, false, false},
    };
    std::uint32_t id = 1;
    for (const Case& c : cases)
    {
        // Made by hand and not through Visitor, because the reach is measured from a known place
        // at (100, 100). The attributes that Visitor would have set are therefore added here.
        GameObjectPtr visitor = MakeActor(id, 100.0f, 100.0f);
        visitor->controllerName = "actor";
        *visitor->LongAt(AISTATE) = 2;
        *visitor->LongAt(AISTATETARGET) = 2;
        visitor->AddFloat("influenceradius", 300.0f);
        *visitor->AnimCodeAt(TARGETANIM) = kAnimStand;
        *visitor->BoolAt(GRAVITYMODE) = true;
        *visitor->BoolAt(WAYMODE) = c.wayMode;
        *visitor->IntAt(CELL) = c.cell;
        visitor->AddInt("lastwaycell", c.lastWayCell);
        visitor->AddFloat("lastwaycelldirection", c.direction);
        EXPECT_TRUE(Update(visitor, 2)) << c.name;
        // Compares whether the walk was started, not the exact state: a case that does not return
        // may end in anything but 5.
        EXPECT_EQ(Target(visitor) == 5, c.returns) << c.name;
        if (c.returns)
        {
            EXPECT_EQ(*visitor->PositionAt(TARGETPOS), collision->GetCellMeshPosition(c.lastWayCell)) << c.name;
        }
        EXPECT_EQ(collision->GetQueryHalfSide(), 0) << c.name;
        // All the cases use the same place, so each visitor is removed before the next one is
        // made. The id is advanced here, after its last use.
        GAMEOBJECTMANAGER()->RemoveObject(id++);
    }
}

TEST_F(VisitorAIControllerTest, AFailedReturnToTheLastWayCellLeavesTheDecisionItsAreaOfInfluence)
{
    const std::int32_t wayCell = GridCell(3, 3);
    LayGrid({wayCell});
    // Something stands on the last way cell: the visitor cannot stand there.
    const PathPosition blocked = collision->GetCellMeshPosition(wayCell);
    MakeObstacle(40, static_cast<float>(blocked.x), static_cast<float>(blocked.y), 60.0f, 60.0f);
    GameObjectPtr visitor = Visitor(1, 2);
    *visitor->IntAt(CELL) = GridCell(1, 1);
    visitor->AddInt("lastwaycell", wayCell);
    visitor->AddFloat("lastwaycelldirection", 1.0f);
    // The cell has to be within reach; otherwise the return would be refused for its distance and
    // the obstacle would never be tried.
    ASSERT_TRUE(controller.IsCellInInfluence(visitor, blocked));

    EXPECT_TRUE(Update(visitor, 2));
    EXPECT_NE(Target(visitor), 5);
    // The wandering that follows searches the visitor's own area, not an unbounded one.
    ASSERT_EQ(controller.idles, 1);
    EXPECT_EQ(controller.idleHalfSide, 300);
    EXPECT_EQ(controller.idleCentreCell, -1);
    // There are two levels of giving back: the failed return hands the decision its 300 again, and
    // the decision in turn leaves 0 behind. Clearing to 0 at the inner level would satisfy this
    // line but not the 300 expected above.
    EXPECT_EQ(collision->GetQueryHalfSide(), 0);
}

TEST_F(VisitorAIControllerTest, AWatcherFollowsAMovedInteractorWhileAnyOtherTargetIsDropped)
{
    // The two visitors differ in their target animation alone: 414 is the one that keeps its
    // target and follows it, and 201 stands for the rest.
    for (const AnimCode animation : {AnimCode{414}, AnimCode{201}})
    {
        // Gives 464 and 251, so the two watched things have different ids although they share one
        // place.
        const std::uint32_t interactorId = 50 + static_cast<std::uint32_t>(animation);
        GameObjectPtr watched = MakeThing(interactorId, 400.0f, 300.0f, 0.0f, Vec3f(20.0f, 20.0f, 20.0f));
        GameObjectPtr visitor = Visitor(animation == 414 ? 1 : 2, 5);
        *visitor->ULongAt(INTERACTORID) = interactorId;
        *visitor->LongAt(INTERACTORDIFF) = 1;
        // Planned while the interactor stood elsewhere.
        *visitor->PositionAt(INTERACTORPOS) = At(100, 700);
        *visitor->AnimCodeAt(TARGETANIM) = animation;
        // The stored position must really be out of date, or neither branch below would be put to
        // the test.
        ASSERT_FALSE(VisitorNav::IsInteractorInPlace(visitor));
        EXPECT_TRUE(Update(visitor, 5));
        if (animation == 414)
        {
            EXPECT_EQ(Target(visitor), 5);
            EXPECT_EQ(*visitor->PositionAt(INTERACTORPOS), PositionOf(watched));
            const Vec3f from = *visitor->Vec3At(TRANSLATION);
            // The arguments are x before y, which measures the angle from the y axis; taking off a
            // quarter turn makes the x axis zero. A target straight along x gives pi/2 - pi/2 = 0,
            // and one straight along y gives 0 - pi/2 = -pi/2.
            const float expected = std::atan2(400.0f - from.x, 300.0f - from.y) - kVisitorTestPi / 2.0f;
            float difference = *visitor->FloatAt(TARGETDIR) - expected;
            // Brings the difference into -pi to pi, so headings a full turn apart count as equal:
            // 3 pi/2 against -pi/2 differs by 2 pi, which becomes 0.
            difference = std::remainder(difference, 2.0f * kVisitorTestPi);
            EXPECT_NEAR(difference, 0.0f, 1e-4f);
        }
        else
        {
            EXPECT_EQ(Target(visitor), 2);
            // The dropped target takes its animation with it: the visitor has to stand, because a
            // decision waits for the standing animation.
            EXPECT_EQ(VisitorNav::GetTargetAnim(visitor), kAnimStand);
        }
    }
}

TEST_F(VisitorAIControllerTest, ASeekingVisitorWithoutItsInteractorDecidesAnewAndKeepsItsSmoothing)
{
    struct Case
    {
        const char* name;
        bool interactor;
        bool building;
        std::int32_t state;
    };
    const Case cases[] = {
        {"its interactor is gone: it decides anew", false, false, 2},
        // A bare box offers no door to walk to.
        {"a building whose door it cannot reach leaves it seeking", true, true, 3},
        {"anything else leaves it seeking", true, false, 3},
    };
    std::uint32_t id = 1;
    for (const Case& c : cases)
    {
        // Taken before the id is advanced, so the first case, which makes no thing, has visitor 1
        // and the number 71.
        const std::uint32_t interactorId = 70 + id;
        GameObjectPtr visitor = Visitor(id++, 3);
        *visitor->UShortAt(SMOOTHMODE) = 2;
        *visitor->BoolAt(WAYMODE) = true;
        if (c.interactor)
        {
            // The position stored for the interactor is this thing's own, so it counts as unmoved
            // and the outcome depends on what it is, not on where it is.
            GameObjectPtr thing = MakeThing(interactorId, 400.0f, 300.0f, 0.0f, Vec3f(20.0f, 20.0f, 20.0f));
            // The flag is added even when it is false, so the last case tests its value and not
            // merely its presence.
            thing->AddBool("building", c.building);
            *visitor->ULongAt(INTERACTORID) = interactorId;
            *visitor->PositionAt(INTERACTORPOS) = PositionOf(thing);
        }
        EXPECT_TRUE(Update(visitor, 3)) << c.name;
        EXPECT_EQ(Target(visitor), c.state) << c.name;
        // The door is approached without smoothing; the smoothing comes back whatever happened.
        EXPECT_EQ(*visitor->UShortAt(SMOOTHMODE), 2) << c.name;
        EXPECT_TRUE(VisitorNav::GetWayMode(visitor)) << c.name;
    }
}

TEST_F(VisitorAIControllerTest, AVisitorDoneInsideAShopWalksToItsDoorWhileOneOutsideWalksToTheFront)
{
    // The shop's walls are one obstacle over its whole floor; its door stands in the east wall,
    // facing out. Indoors nothing of the park is in the way: the visitor plans its walk to the
    // door's inside place across the floor and is not put through the door from where it stands.
    GameObjectPtr shop = MakeObstacle(101, 200.0f, 150.0f, 100.0f, 100.0f);
    shop->AddBool("building", true);
    GameObjectPtr door = MakeThing(201, 300.0f, 150.0f, 0.0f, Vec3f(10.0f, 60.0f, 200.0f));
    door->AddBool("door", true);
    // The bundled door's tolerances: its place is searched for within 40.
    door->AddFloat("navigationpostolerance", 40.0f);
    door->AddFloat("interactionpostolerance", 30.0f);
    // The shop knows its door through this link. The visitor starts with the shop as its
    // interactor and must end up with the door in that role.
    Link(shop, door);
    struct Case
    {
        const char* name;
        std::uint32_t id;
        bool indoor;
    };
    const Case cases[] = {
        {"inside, on the shop's floor", 1, true},
        {"outside, west of the shop", 12, false},
    };
    for (const Case& c : cases)
    {
        GameObjectPtr visitor = Visitor(c.id, 3);
        // Writing through BoolAt needs the attribute to exist, so it is added when the fixture has
        // not done so.
        if (!visitor->HasBool(INDOOR))
        {
            visitor->AddBool("indoor", false);
        }
        *visitor->BoolAt(INDOOR) = c.indoor;
        *visitor->ULongAt(INTERACTORID) = shop->GetId();
        *visitor->PositionAt(INTERACTORPOS) = PositionOf(shop);
        // Kept for the comparison at the end, which catches a visitor that was moved to the door
        // instead of being given a path.
        const PathPosition start = PositionOf(visitor);
        PathPosition place;
        float heading = 0.0f;
        // The expected place comes from the navigation's own calculation, with the flag set for a
        // visitor outside. A failure has to stop the test, since the place is used in the checks
        // that follow.
        ASSERT_TRUE(VisitorNav::ComputeInteractionPlace(visitor, door, !c.indoor, place, heading)) << c.name;
        // The door stands at x = 300, so a place below that is inside the shop and one above it is
        // in front.
        EXPECT_EQ(place.x < 300, c.indoor) << c.name;

        EXPECT_TRUE(Update(visitor, 3)) << c.name;
        EXPECT_EQ(Target(visitor), 5) << c.name;
        EXPECT_EQ(*visitor->AnimCodeAt(TARGETANIM), 107) << c.name;
        EXPECT_EQ(*visitor->ULongAt(INTERACTORID), door->GetId()) << c.name;
        EXPECT_EQ(*visitor->PositionAt(TARGETPOS), place) << c.name;
        const iMeshPath* path = GetObjectMeshPath(*visitor);
        ASSERT_NE(path, nullptr) << c.name;
        // The end of the path is checked besides the target position, since a path could stop
        // short of the place while the target was still set correctly.
        EXPECT_EQ(path->pointAt(path->size() - 1), place) << c.name;
        // It sets off from where it stands, on its own side of the wall.
        EXPECT_EQ(PositionOf(visitor), start) << c.name;
        EXPECT_EQ(visitor->TestBool(INDOOR), c.indoor) << c.name;
    }
    // The message belongs to the fallback in which the visitor takes a door it cannot walk to.
    // Here both walks were planned, so it must not appear.
    for (const std::wstring& line : console)
    {
        EXPECT_EQ(line.find(L"can be reached"), std::wstring::npos);
    }
}

TEST_F(VisitorAIControllerTest, AVisitorDoneInsideABuildingGoesOutThroughItsDoorFromWhereItStands)
{
    // Nothing to buy or sit on, and the door cannot be reached: inside, the visitor takes the door
    // at once (before, it stood inside for ever), which is reported once; outside it keeps seeking.
    struct Case
    {
        const char* name;
        bool indoor;
        bool door;
        std::int32_t state;
        AnimCode animation;
    };
    // The first two rows are alike on purpose: both visitors leave, and the count after the loop
    // shows that the second does not repeat the report.
    const Case cases[] = {
        {"inside, with a door: out through it", true, true, 5, 107},
        {"a second one inside: out through it too", true, true, 5, 107},
        {"inside, without a door: nowhere to go", true, false, 3, kAnimStand},
        {"outside, with a door it cannot reach: seeking", false, true, 3, kAnimStand},
    };
    std::uint32_t id = 1;
    for (const Case& c : cases)
    {
        GameObjectPtr visitor = Visitor(id, 3);
        GameObjectPtr building = MakeThing(100 + id, 400.0f, 300.0f, 0.0f, Vec3f(200.0f, 200.0f, 100.0f));
        building->AddBool("building", true);
        // The door stands off the ground grid: no place in front of it, so no walk to it.
        GameObjectPtr door = MakeThing(200 + id, 50000.0f, 50000.0f, 0.0f, Vec3f(20.0f, 60.0f, 200.0f));
        door->AddBool("door", true);
        // The door object exists in each case, but a building without the link has no door as far
        // as the visitor is concerned.
        if (c.door)
        {
            Link(building, door);
        }
        if (!visitor->HasBool(INDOOR))
        {
            visitor->AddBool("indoor", false);
        }
        *visitor->BoolAt(INDOOR) = c.indoor;
        *visitor->ULongAt(INTERACTORID) = building->GetId();
        *visitor->PositionAt(INTERACTORPOS) = PositionOf(building);
        ++id;
        EXPECT_TRUE(Update(visitor, 3)) << c.name;
        EXPECT_EQ(Target(visitor), c.state) << c.name;
        EXPECT_EQ(*visitor->AnimCodeAt(TARGETANIM), c.animation) << c.name;
        // State 5 goes with a door taken as the new interactor. A visitor that stays in state 3
        // must keep its building, or it would have nothing left to seek.
        const std::uint32_t expected = c.state == 5 ? door->GetId() : building->GetId();
        EXPECT_EQ(*visitor->ULongAt(INTERACTORID), expected) << c.name;
    }
    // The console collects over the whole loop, so two visitors going out have to leave exactly
    // one such line between them.
    EXPECT_EQ(std::count_if(console.begin(), console.end(),
                            [](const std::wstring& line)
                            { return line.find(L"can be reached") != std::wstring::npos; }),
              1);
    EXPECT_TRUE(errors.empty());

    // Of several doors none of which can be reached it takes the nearest, not the first linked.
    GameObjectPtr visitor = Visitor(id, 3);
    // The id is 5 by now, so the hall is 105 and the doors are 205 and 305, clear of the objects
    // left standing from the loop.
    GameObjectPtr hall = MakeThing(100 + id, 400.0f, 300.0f, 0.0f, Vec3f(200.0f, 200.0f, 100.0f));
    hall->AddBool("building", true);
    GameObjectPtr farDoor = MakeThing(200 + id, 90000.0f, 90000.0f, 0.0f, Vec3f(20.0f, 60.0f, 200.0f));
    farDoor->AddBool("door", true);
    GameObjectPtr nearDoor = MakeThing(300 + id, 50000.0f, 50000.0f, 0.0f, Vec3f(20.0f, 60.0f, 200.0f));
    nearDoor->AddBool("door", true);
    // The far door is linked first, so taking the first door in the list would give the wrong one.
    Link(hall, farDoor);
    Link(hall, nearDoor);
    if (!visitor->HasBool(INDOOR))
    {
        visitor->AddBool("indoor", false);
    }
    *visitor->BoolAt(INDOOR) = true;
    *visitor->ULongAt(INTERACTORID) = hall->GetId();
    *visitor->PositionAt(INTERACTORPOS) = PositionOf(hall);
    EXPECT_TRUE(Update(visitor, 3));
    EXPECT_EQ(Target(visitor), 5);
    EXPECT_EQ(*visitor->ULongAt(INTERACTORID), nearDoor->GetId());
}

TEST_F(VisitorAIControllerTest, TheStructureStatesDropAMovedStructureAndMoveOnOnceThere)
{
    GameObjectPtr bridge = MakeThing(60, 400.0f, 300.0f, 0.0f, Vec3f(50.0f, 20.0f, 5.0f));
    // The comparisons with 10 below single out the reach state. They also keep the ids apart: 1
    // and 3 for the reach, 2 and 4 for the leave.
    for (const std::int32_t state :
         {VisitorAIController::kStateReachStructure, VisitorAIController::kStateLeaveStructure})
    {
        GameObjectPtr moved = Visitor(state == 10 ? 1 : 2, state);
        *moved->ULongAt(INTERACTORID) = 60;
        *moved->LongAt(INTERACTORDIFF) = 1;
        *moved->PositionAt(INTERACTORPOS) = At(100, 700);
        EXPECT_TRUE(Update(moved, state));
        EXPECT_EQ(Target(moved), 2) << state;

        // In place and at the target: the hold follows the reach, the search the leave.
        GameObjectPtr there = Visitor(state == 10 ? 3 : 4, state);
        *there->ULongAt(INTERACTORID) = 60;
        *there->PositionAt(INTERACTORPOS) = PositionOf(bridge);
        *there->LongAt(INTERACTORDIFF) = -1;
        // Moving on requires an unmoved structure and a reached target together. This makes sure
        // of the second before the update is judged.
        ASSERT_TRUE(VisitorNav::HasReachedTarget(there));
        EXPECT_TRUE(Update(there, state));
        EXPECT_EQ(Target(there), state == 10 ? 4 : 3) << state;
    }
}

TEST_F(VisitorAIControllerTest, ABlockedVisitorKeepsWalkingWithinItsTurnToleranceAndTurnsBeyondIt)
{
    struct Case
    {
        const char* name;
        float heading;
        float wanted;
        float tolerance; // below 0: no TURNTOLERANCE
        bool keepsWalking;
    };
    // The tolerance is in degrees and the headings are in radians: 10 degrees is about 0.175, so
    // 0.1 is within it and 0.2 is not. Between 0.05 and 2 pi - 0.05 the plain difference is about
    // 6.18, yet the real turn is 0.1, so the difference has to be taken around the circle.
    const Case cases[] = {
        {"0.1 radian within 10 degrees", 1.0f, 1.1f, 10.0f, true},
        {"to either side", 1.0f, 0.9f, 10.0f, true},
        {"across the zero heading", 0.05f, 2.0f * kVisitorTestPi - 0.05f, 10.0f, true},
        {"0.2 radian is beyond", 1.0f, 1.2f, 10.0f, false},
        {"without a tolerance it turns", 1.0f, 1.1f, -1.0f, false},
    };
    std::uint32_t id = 1;
    for (const Case& c : cases)
    {
        // Each case uses up two ids, one for the visitor and one for its blocker.
        GameObjectPtr visitor = Visitor(id++, 2);
        GameObjectPtr blocker = Visitor(id++, 5);
        visitor->Vec3At(ROTATION)->z = c.heading;
        if (c.tolerance >= 0.0f)
        {
            visitor->AddFloat("turntolerance", c.tolerance);
        }
        // The animation is handed in by reference. It starts at 0, so a 0 afterwards means the
        // reaction left it alone.
        std::int32_t animation = 0;
        controller.OnMoveBlocked(visitor, blocker, c.wanted, animation);
        EXPECT_EQ(Target(visitor), 2) << c.name;
        EXPECT_EQ(VisitorNav::GetTargetAnim(visitor), kAnimWalk) << c.name;
        if (c.keepsWalking)
        {
            EXPECT_EQ(animation, kAnimWalk) << c.name;
            // Within the tolerance the wanted heading is taken over at once and the walk goes on.
            // Beyond it the heading stays as it was and the turn is still to come.
            EXPECT_FLOAT_EQ(VisitorNav::GetHeading(visitor), c.wanted) << c.name;
        }
        else
        {
            EXPECT_EQ(animation, 0) << c.name;
            EXPECT_FLOAT_EQ(VisitorNav::GetHeading(visitor), c.heading) << c.name;
        }
    }
}

TEST_F(VisitorAIControllerTest, ABlockedVisitorWithoutAHeadingStepsAsideAndAWalkingOneDecidesAnew)
{
    // No heading wanted: it steps away from its own place.
    GameObjectPtr visitor = Visitor(1, 2);
    GameObjectPtr blocker = Visitor(2, 5);
    std::int32_t animation = 0;
    controller.OnMoveBlocked(visitor, blocker, -1.0f, animation);
    EXPECT_EQ(Target(visitor), 5);
    EXPECT_EQ(animation, 0);
    // Stepping aside must leave the shared half side as it was too, although it is reached from a
    // blocked move and not from a state update.
    EXPECT_EQ(collision->GetQueryHalfSide(), 0);

    // Blocked while it already faces the way it wants: turning would not help, it steps away.
    GameObjectPtr facing = Visitor(5, 2);
    facing->AddFloat("turntolerance", 10.0f);
    facing->Vec3At(ROTATION)->z = 1.0f;
    animation = 0;
    controller.OnMoveBlocked(facing, blocker, 1.0f, animation);
    EXPECT_EQ(Target(facing), 5);
    EXPECT_EQ(animation, 0);
    EXPECT_EQ(collision->GetQueryHalfSide(), 0);

    // A walking visitor stops and decides anew.
    GameObjectPtr walker = Visitor(3, 5);
    walker->AddFloat("turntolerance", 10.0f);
    controller.OnMoveBlocked(walker, blocker, 1.0f, animation);
    // The wanted heading and the tolerance equal those of the visitor before, so the different
    // outcome comes from the walking state alone.
    EXPECT_EQ(Target(walker), 2);
    EXPECT_EQ(animation, 109);

    // Without a blocker nothing happens.
    GameObjectPtr alone = Visitor(4, 5);
    // The walker's case left 109 here, which would hide whether this call changes anything.
    animation = 0;
    controller.OnMoveBlocked(alone, GameObjectPtr(), 1.0f, animation);
    EXPECT_EQ(Target(alone), 5);
    EXPECT_EQ(animation, 0);
}

// A collision counts only against a running target animation. The visitor then goes back to
// deciding (2) outdoors or to seeking its interactor (3) indoors, while a walking one carries on
// in state 5.
TEST_F(VisitorAIControllerTest, OnlyARunningVisitorThatCollidesDropsItsTarget)
{
    struct Case
    {
        AnimCode target;
        bool indoor;
        std::int32_t state;
    };
    const Case cases[] = {{kAnimRun, false, 2}, {kAnimRun, true, 3}, {kAnimWalk, false, 5}};
    std::uint32_t id = 1;
    for (const Case& c : cases)
    {
        GameObjectPtr visitor = Visitor(id++, 5);
        *visitor->AnimCodeAt(TARGETANIM) = c.target;
        *visitor->BoolAt(INDOOR) = c.indoor;
        std::int32_t animation = c.target;
        // The other object is empty here, so the reaction must not depend on what was run into.
        controller.OnCollidedWith(visitor, GameObjectPtr(), 0.0f, animation);
        EXPECT_EQ(Target(visitor), c.state) << c.target << ' ' << c.indoor;
    }
}

TEST_F(VisitorAIControllerTest, ANetworkClientsVisitorsCountTheirVisitButTakeNoDecision)
{
    for (const bool client : {false, true})
    {
        // The mode is set before the visitor is made and updated. The local run comes first and
        // shows what the client has to leave undone.
        application->SetAppModeFlags(client ? kAppModeClient : kAppModeLocal);
        GameObjectPtr visitor = Visitor(client ? 2 : 1, VisitorAIController::kStateBackToDecide);
        *visitor->Int64At(VISITTIME) = 100;
        controller.UpdateObject(visitor);
        // One update adds 8 to the visit time in both modes, so a client's visitors keep counting
        // even though their state stands still.
        EXPECT_EQ(*visitor->Int64At(VISITTIME), 108) << client;
        EXPECT_EQ(Target(visitor), client ? VisitorAIController::kStateBackToDecide : 2) << client;
        // On a client the state handler declines the message by returning false, where a local
        // game handles it.
        EXPECT_EQ(controller.OnStateMessage(visitor, ActorMessageKind::Update, nullptr, 0), !client) << client;
    }
}

// With the visitor's own needs and actions.
class VisitorAIStatesTest : public VisitorFixture
{
};

TEST_F(VisitorAIStatesTest, AVisitorWithADrinkInHandDrinksItBeforeItLooksForAnythingElse)
{
    GameObjectPtr visitor = Visitor(1, 2, {{37, 0.2f}});
    // The item's code 37 matches the need whose satisfaction was set to 0.2, and its decay of 0
    // makes it a fresh one.
    HeldItem(visitor, 40, 37, 0.0f);
    EXPECT_TRUE(controller.OnStateMessage(visitor, ActorMessageKind::Update, nullptr, 2));
    EXPECT_EQ(Target(visitor), 5);
    // Which animation is used is left open; it is enough that the visitor has something to do once
    // it gets there.
    EXPECT_NE(VisitorNav::GetTargetAnim(visitor), kAnimStand);
}

TEST_F(VisitorAIStatesTest, OnlyUsedRubbishInterruptsAnInteractionAndNothingInterruptsTheHoldingStates)
{
    struct Case
    {
        const char* name;
        std::int32_t state;
        float decay;
        bool indoor;
        std::int32_t after;
    };
    // Dropping needs a decay of 1, a place outdoors and a state that may be interrupted. The first
    // row meets all three, and each of the others changes one of them.
    const Case cases[] = {
        {"used rubbish in hand is dropped", 16, 1.0f, false, 5},
        {"a fresh item is kept", 16, 0.5f, false, 16},
        {"indoors nothing is dropped", 16, 1.0f, true, 16},
        {"a visitor on a structure is left alone", 4, 1.0f, false, 4},
        {"so is a dying one", 18, 1.0f, false, 18},
    };
    std::uint32_t id = 1;
    for (const Case& c : cases)
    {
        GameObjectPtr visitor = Visitor(id, c.state, {{51, 0.0f}});
        // The item's number is taken before the id is advanced, so visitors 1 to 5 hold items 41
        // to 45.
        HeldItem(visitor, 40 + id, 37, c.decay);
        *visitor->BoolAt(INDOOR) = c.indoor;
        ++id;
        // The message is sent for the global state 0, not for the state the visitor is in. The
        // check of what it holds has to look up the visitor's own state to leave 4 and 18 alone.
        EXPECT_TRUE(controller.OnStateMessage(visitor, ActorMessageKind::Update, nullptr, 0)) << c.name;
        EXPECT_EQ(Target(visitor), c.after) << c.name;
        EXPECT_EQ(collision->GetQueryHalfSide(), 0) << c.name;
    }
}
} // namespace

namespace
{
// With the visitor's own flight and ways, the controller registered as "visitorai".
class VisitorAIFlightStatesTest : public VisitorWaysFixture
{
};

TEST_F(VisitorAIFlightStatesTest, AFleeingVisitorRunsAlongAPathOrTurnsInPlaceWhenThereIsNone)
{
    struct Case
    {
        const char* name;
        float escapeDistance;
        bool noFlight;
        std::int32_t state;
    };
    // Both cases flee from the same lion at the same distance; they differ in whether a flight can
    // be planned. With a path the visitor goes to state 5, without one to state 16.
    const Case cases[] = {
        {"a path away: it runs along it", 50.0f, false, 5},
        // A run distance that cancels the escape distance leaves no flight to plan.
        {"no path away: it only turns to run", 50.0f, true, 16},
    };
    std::uint32_t id = 10;
    for (const Case& c : cases)
    {
        GameObjectPtr visitor = Visitor(id++, 400.5f, 400.5f);
        *visitor->LongAt(AISTATE) = 2;
        *visitor->LongAt(AISTATETARGET) = 2;
        visitor->AddFloat("influenceradius", 300.0f);
        visitor->AddFloat("escapedistance", c.escapeDistance);
        visitor->AddFloat("strength", 2.0f);
        // The ids come in pairs, 10 and 11, then 12 and 13. The lion is made elsewhere first and
        // then put 2 units beside the visitor.
        GameObjectPtr lion = Animal(id++, 100.0f, 100.0f, 3.0f);
        *lion->PositionAt(POSITION) = At(PositionOf(visitor).x + 2, PositionOf(visitor).y);
        Escape(visitor, {lion->GetId()}, {1.0f});
        if (c.noFlight)
        {
            // With an escape distance of 50 this is -25, half the distance with its sign turned.
            visitor->AddFloat("distancerun", -0.5f * c.escapeDistance);
        }
        // Seeded anew for each case, so the random draws do not depend on how many the case before
        // it used.
        MTRAND()->Seed(128);
        EXPECT_TRUE(visitors->OnStateMessage(visitor, ActorMessageKind::Update, nullptr, 2)) << c.name;
        EXPECT_EQ(StateMachine::GetAIStateTarget(visitor), c.state) << c.name;
        EXPECT_EQ(IsFollowingPath(visitor), c.state == 5) << c.name;
        // The running animation is set in both cases, so a visitor that only turns is already
        // prepared to run.
        EXPECT_EQ(VisitorNav::GetWalkAnim(visitor), kAnimRun) << c.name;
        // The next visitor is made at the same spot, so this one is taken out of the collision
        // system to keep it from standing in the way.
        collision->RemoveGameObject(visitor->GetId());
    }
}
} // namespace
