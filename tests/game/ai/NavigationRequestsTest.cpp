// The navigation requests on the flat test mesh: what each writes, what a refused one leaves,
// the setters' guards, and the animation motion and blend times the requests start.
#include "NavigationFixture.h"

#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/Network/RecordSystem.h"
#include "base/ai/AISystemImpl.h"
#include "base/ai/ActorController.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/ai/ObjectMeshPath.h"
#include "base/graphic/data/PathInterpolator.h"
#include "game/ai/NavigationController.h"
#include "platform/pathfinding/PathInterfaces.h"

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <tuple>
#include <vector>

namespace
{
// Checks the navigation requests by calling them on fixture actors and reading back the variables
// and the mesh path they leave behind. A request stores its target on the actor and, where there
// is a way to go, hangs a path on it; the tests look at both and never step the actor along.
// Snapshot captures that state before a call, so that a refused request can be shown to have
// changed nothing. Small cases share one table and one fixture, which is why the objects are
// cleared between them, while longer scenarios have tests of their own.
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

using Nav = NavigationController;

// Every navigation variable and the path, for before-and-after comparisons.
struct Snapshot
{
    PathPosition targetPos;
    float targetDir = 0.0f;
    AnimCode targetAnim = 0;
    AnimCode walkAnim = 0;
    float curveRadius = 0.0f;
    std::uint32_t interactorId = 0;
    PathPosition interactorPos;
    float interactorDir = 0.0f;
    std::int32_t interactorDiff = 0;
    std::string nodeName;
    Vec3f moveTranslation;
    Vec3f moveRotation;
    PathPosition position;
    Vec3f translation;
    Vec3f rotation;
    bool gravity = false;
    bool way = false;
    std::uint16_t smooth = 0;
    // Compared by address, so a dropped path shows up, and so does another path object to the same
    // goal.
    const iMeshPath* path = nullptr;
    // Filled from navigationChanged, so a refused request that only touched this mark would be
    // caught as well.
    std::uint8_t newPath = 0;

    // Each lookup is dereferenced unchecked, so the object has to carry all of these variables, as
    // the actors from MakeActor do. Apart from the path pointer the values are copies and stay as
    // they were when the actor changes later.
    static Snapshot Of(const GameObjectPtr& o)
    {
        Snapshot s;
        s.targetPos = *o->PositionAt(TARGETPOS);
        s.targetDir = *o->FloatAt(TARGETDIR);
        s.targetAnim = *o->AnimCodeAt(TARGETANIM);
        s.walkAnim = *o->AnimCodeAt(WALKANIM);
        s.curveRadius = *o->FloatAt(CURVERADIUS);
        s.interactorId = *o->ULongAt(INTERACTORID);
        s.interactorPos = *o->PositionAt(INTERACTORPOS);
        s.interactorDir = *o->FloatAt(INTERACTORDIR);
        s.interactorDiff = *o->LongAt(INTERACTORDIFF);
        s.nodeName = *o->StringAt(INTERACTORNODENAME);
        s.moveTranslation = *o->Vec3At(TARGETMOVETRANSLATION);
        s.moveRotation = *o->Vec3At(TARGETMOVEROTATION);
        s.position = *o->PositionAt(POSITION);
        s.translation = *o->Vec3At(TRANSLATION);
        s.rotation = *o->Vec3At(ROTATION);
        s.gravity = *o->BoolAt(GRAVITYMODE);
        s.way = *o->BoolAt(WAYMODE);
        s.smooth = *o->UShortAt(SMOOTHMODE);
        s.path = GetObjectMeshPath(*o);
        s.newPath = o->navigationChanged;
        return s;
    }

    // Compares member by member and without a tolerance, which suits a check that nothing was
    // touched. A NaN in one of the plain float fields would make a snapshot unequal even to
    // itself.
    bool operator==(const Snapshot&) const = default;
};

class NavigationRequestsTest : public NavigationFixture
{
};

// Records what the navigation tells the actor's controller.
class RecordingController : public ActorController
{
public:
    // Keeps the calls in their order, each as the pair (new, old): starting 349 from 110 is stored
    // as (349, 110).
    void OnAnimationChanged(const GameObjectPtr&, std::int32_t newAnimation, std::int32_t oldAnimation) override
    {
        changes.emplace_back(newAnimation, oldAnimation);
    }
    std::vector<std::pair<std::int32_t, std::int32_t>> changes;
};
} // namespace

TEST_F(NavigationRequestsTest, EdgeCasesOfTheRequests)
{
    struct Case
    {
        const char* name;
        // Takes the fixture as an argument because the lambdas of the table capture nothing and
        // need its helpers. A failed ASSERT inside returns from the lambda only, so the cases
        // after it still run.
        std::function<void(NavigationRequestsTest&)> run;
    };
    const std::vector<Case> cases = {
        {"GoTo to the own place writes the target, plans nothing and drops the path followed",
         [](NavigationRequestsTest& t)
         {
             GameObjectPtr actor = t.MakeActor(10, 100.0f, 100.0f);
             // A path has to exist first, otherwise the null path checked below would prove
             // nothing.
             ASSERT_TRUE(Nav::GoTo(actor, t.At(600, 100), -1.0f, 110, nullptr, -1, true));
             ASSERT_NE(GetObjectMeshPath(*actor), nullptr);
             const PathPosition here = t.PositionOf(actor);
             EXPECT_TRUE(Nav::GoTo(actor, here, 1.0f, 113, nullptr, -1, true));
             EXPECT_EQ(GetObjectMeshPath(*actor), nullptr);
             EXPECT_EQ(*actor->PositionAt(TARGETPOS), here);
             EXPECT_FLOAT_EQ(*actor->FloatAt(TARGETDIR), 1.0f);
             EXPECT_EQ(*actor->AnimCodeAt(TARGETANIM), 113);
         }},
        {"GoTo into a walled yard: exact refuses, not exact takes the path that ends short",
         [](NavigationRequestsTest& t)
         {
             GameObjectPtr actor = t.MakeActor(10, 100.0f, 400.0f);
             // Four walls around (600, 400), two at x 520 and 680 and two at y 320 and 480. The
             // point in the middle is open ground that no path reaches.
             t.MakeObstacle(20, 520.0f, 400.0f, 10.0f, 90.0f);
             t.MakeObstacle(21, 680.0f, 400.0f, 10.0f, 90.0f);
             t.MakeObstacle(22, 600.0f, 320.0f, 90.0f, 10.0f);
             t.MakeObstacle(23, 600.0f, 480.0f, 90.0f, 10.0f);
             const PathPosition inside = t.At(600, 400);
             EXPECT_FALSE(Nav::GoTo(actor, inside, -1.0f, 110, nullptr, -1, true));
             EXPECT_EQ(GetObjectMeshPath(*actor), nullptr);
             ASSERT_TRUE(Nav::GoTo(actor, inside, -1.0f, 110, nullptr, -1, false));
             PathPosition end;
             bool found = false;
             t.collision->GetPathEnd(GetObjectMeshPath(*actor), end, found);
             ASSERT_TRUE(found);
             // The path stops short while TARGETPOS keeps the point that was asked for: the target
             // records the request, not the place the path leads to.
             EXPECT_NE(end, inside);
             EXPECT_EQ(*actor->PositionAt(TARGETPOS), inside);
             // Planned again, the target demands an exact end.
             t.collision->ReleasePath(actor);
             // The stored target is still inside the walls, so planning with an exact end fails
             // just as the first GoTo did.
             EXPECT_FALSE(Nav::RepathToTarget(actor));
         }},
        {"headings: 7 is wrapped, -1 and values that are not numbers mean none",
         [](NavigationRequestsTest& t)
         {
             GameObjectPtr actor = t.MakeActor(10, 100.0f, 100.0f);
             // 7.0 is more than a full turn and comes back as 7 - 6.2832 = 0.7168. NaN and
             // infinity end up as -1, the same value that a caller passes for no heading.
             for (const auto& [given, stored] : std::vector<std::pair<float, float>>{
                      {7.0f, 7.0f - kTwoPi}, {-1.0f, -1.0f}, {NAN, -1.0f}, {INFINITY, -1.0f}, {1e30f, -1.0f}})
             {
                 ASSERT_TRUE(Nav::TurnTo(actor, given, nullptr, -1, 110));
                 const float dir = *actor->FloatAt(TARGETDIR);
                 // Neighbouring floats near 1e30 lie far more than a full turn apart, so the
                 // wrapped value says nothing. Only its range from 0 to below 2 pi is checked, and
                 // the -1 in that table row is not used.
                 if (given == 1e30f)
                 {
                     EXPECT_TRUE(dir >= 0.0f && dir < kTwoPi) << dir;
                 }
                 else
                 {
                     EXPECT_NEAR(dir, stored, 1e-5f) << given;
                 }
             }
         }},
        {"WalkCurve with radius 0 is TurnTo with no heading",
         [](NavigationRequestsTest& t)
         {
             // Two actors get the same history, then one takes each call and the results are
             // compared. They stand in different places, so the comparison goes field by field and
             // not by whole snapshots.
             GameObjectPtr a = t.MakeActor(10, 100.0f, 100.0f);
             GameObjectPtr b = t.MakeActor(11, 100.0f, 300.0f);
             GameObjectPtr bench = t.MakeThing(30, 300.0f, 300.0f, 1.0f, Vec3f(10.0f, 10.0f, 10.0f));
             // Both actors first get a heading of 0.5 and a target, so the cleared values below
             // must come from the requests and not from a fresh actor.
             Nav::GoTo(a, t.At(500, 100), 0.5f, 110, nullptr, -1, true);
             Nav::GoTo(b, t.At(500, 300), 0.5f, 110, nullptr, -1, true);
             ASSERT_TRUE(Nav::WalkCurve(a, 0.0f, bench, 30, 129));
             ASSERT_TRUE(Nav::TurnTo(b, -1.0f, bench, 30, 129));
             Snapshot sa = Snapshot::Of(a);
             Snapshot sb = Snapshot::Of(b);
             EXPECT_EQ(sa.targetDir, sb.targetDir);
             EXPECT_EQ(sa.targetAnim, sb.targetAnim);
             EXPECT_EQ(sa.curveRadius, 0.0f);
             // A cell of -1 marks a position that is not on the mesh, here a target that no longer
             // counts.
             EXPECT_EQ(sa.targetPos.cell, -1);
             EXPECT_EQ(sb.targetPos.cell, -1);
             EXPECT_EQ(sa.interactorId, 30u);
             EXPECT_EQ(sa.interactorDiff, sb.interactorDiff);
             EXPECT_EQ(sa.path, nullptr);
             // With a radius other than 0 the radius is stored and the heading stays at none.
             ASSERT_TRUE(Nav::WalkCurve(a, 50.0f, nullptr, 0, 114));
             EXPECT_EQ(*a->FloatAt(CURVERADIUS), 50.0f);
             EXPECT_EQ(*a->FloatAt(TARGETDIR), -1.0f);
             // A NaN radius is refused, and the 50 stored before has to survive the attempt.
             EXPECT_FALSE(Nav::WalkCurve(a, NAN, nullptr, 0, 114));
             EXPECT_EQ(*a->FloatAt(CURVERADIUS), 50.0f);
         }},
        {"PlayAnimation on scenery sets ANIMATION and leaves the target",
         [](NavigationRequestsTest& t)
         {
             // The case itself adds the two variables it looks at. The animation starts at 0 so
             // that writing 215 shows, and the target position is a marker that has to stay at
             // (300, 300).
             GameObjectPtr scenery = t.MakeThing(40, 200.0f, 200.0f, 0.0f, Vec3f(10.0f, 10.0f, 10.0f));
             scenery->AddAnimCode("animation", 0);
             scenery->AddPosition("targetpos", t.At(300, 300));
             Nav::PlayAnimation(scenery, nullptr, 0, "", 215);
             EXPECT_EQ(*scenery->AnimCodeAt(ANIMATION), 215);
             EXPECT_EQ(*scenery->PositionAt(TARGETPOS), t.At(300, 300));
         }},
        {"ResetTarget keeps where the interactor was but forgets it",
         [](NavigationRequestsTest& t)
         {
             GameObjectPtr actor = t.MakeActor(10, 100.0f, 100.0f);
             GameObjectPtr seat = t.MakeThing(30, 300.0f, 300.0f, 1.5f, Vec3f(10.0f, 10.0f, 10.0f));
             // Moves the walk animation away from 114, so that the reset has something to undo.
             Nav::SetWalkAnim(actor, 121);
             ASSERT_TRUE(Nav::TurnTo(actor, 1.0f, seat, 77, 129));
             Nav::ResetTarget(actor);
             // Of the interactor's values only the id goes back to 0. The position, the heading of
             // 1.5 and the 77 given to TurnTo stay readable after the actor has let go of the
             // seat.
             EXPECT_EQ(*actor->ULongAt(INTERACTORID), 0u);
             EXPECT_EQ(*actor->PositionAt(INTERACTORPOS), t.At(300, 300));
             EXPECT_EQ(*actor->LongAt(INTERACTORDIFF), 77);
             EXPECT_FLOAT_EQ(*actor->FloatAt(INTERACTORDIR), 1.5f);
             EXPECT_EQ(*actor->AnimCodeAt(TARGETANIM), 110);
             EXPECT_EQ(*actor->AnimCodeAt(WALKANIM), 114);
             EXPECT_EQ(*actor->FloatAt(TARGETDIR), -1.0f);
         }},
        {"GoToIfNear with the point out of reach changes nothing; within reach it flees",
         [](NavigationRequestsTest& t)
         {
             GameObjectPtr actor = t.MakeActor(10, 400.0f, 400.0f);
             const Snapshot before = Snapshot::Of(actor);
             // The point is 200 units away, beyond the range of 100.
             EXPECT_FALSE(Nav::GoToIfNear(100.0f, actor, t.At(600, 400), 121));
             // The point is only 50 units away here, so it is the NaN range alone that makes the
             // request fail.
             EXPECT_FALSE(Nav::GoToIfNear(NAN, actor, t.At(450, 400), 121));
             EXPECT_EQ(Snapshot::Of(actor), before);
             // A distance of 50 lies within 150, so a path is planned. The 121 passed in becomes
             // the target animation, and no final heading is asked for.
             ASSERT_TRUE(Nav::GoToIfNear(150.0f, actor, t.At(450, 400), 121));
             EXPECT_NE(GetObjectMeshPath(*actor), nullptr);
             EXPECT_EQ(*actor->AnimCodeAt(TARGETANIM), 121);
             EXPECT_EQ(*actor->FloatAt(TARGETDIR), -1.0f);
             const PathPosition target = *actor->PositionAt(TARGETPOS);
             EXPECT_LT(target.x, 400); // away from the point
         }},
        {"entering a mounted animation zeroes the ride figures, leaving it does not",
         [](NavigationRequestsTest& t)
         {
             auto* controller = new RecordingController;
             // The actor refers to its controller by name, so the name registered here has to
             // match the controllerName set below. The test keeps the raw pointer to read the
             // recorded changes.
             AISYSTEM()->RegisterController("recording", controller, 0);
             GameObjectPtr actor = t.MakeActor(10, 100.0f, 100.0f);
             actor->controllerName = "recording";
             for (const char* name :
                  {"mountedvelocity", "mountedacceleration", "maxmountedvelocity", "maxmountedacceleration"})
             {
                 actor->AddFloat(name, 3.0f);
             }
             actor->AddVec3("mountedvelocitytranslation", Vec3f(1.0f, 2.0f, 3.0f));
             // Guards the premise: if 349 belonged to another class, the zeroing below would fail
             // for a reason that has nothing to do with StartAnimation.
             ASSERT_EQ(AnimCodes::GetClass(349), kAnimClassMounted);
             ASSERT_TRUE(Nav::StartAnimation(actor, 349));
             EXPECT_EQ(*actor->FloatAt(MOUNTEDVELOCITY), 0.0f);
             EXPECT_EQ(*actor->FloatAt(MAXMOUNTEDACCELERATION), 0.0f);
             EXPECT_EQ(*actor->Vec3At(MOUNTEDVELOCITYTRANSLATION), Vec3f());
             // The value went from 3 to 0, yet this zeroing must not mark the variable as changed.
             EXPECT_FALSE(actor->IsFloatChanged(MOUNTEDVELOCITY));
             *actor->FloatAt(MOUNTEDVELOCITY) = 3.0f;
             ASSERT_TRUE(Nav::StartAnimation(actor, 110));
             // The figure was set back to 3 after the first start, so a second zeroing on the way
             // out would show here.
             EXPECT_EQ(*actor->FloatAt(MOUNTEDVELOCITY), 3.0f);
             // One entry for each of the two starts. It has to be an ASSERT because the next line
             // indexes the vector.
             ASSERT_EQ(controller->changes.size(), 2u);
             EXPECT_EQ(controller->changes[0], std::make_pair(349, 110));
         }},
        {"during a replay the setters do nothing, heading and translation still act",
         [](NavigationRequestsTest& t)
         {
             GameObjectPtr actor = t.MakeActor(10, 100.0f, 100.0f);
             // The flag belongs to the record system and not to the actor, so it has to be set
             // back at the end. The case uses EXPECT throughout, which does not return early and
             // skip that.
             RECORDSYSTEM()->SetReplayActive(true);
             Nav::SetWalkAnim(actor, 121);
             Nav::SetGravityMode(actor, true);
             Nav::SetSmoothMode(actor, 2);
             EXPECT_FALSE(Nav::TurnTo(actor, 1.0f, nullptr, 0, 110));
             EXPECT_EQ(*actor->AnimCodeAt(WALKANIM), 114);
             EXPECT_FALSE(*actor->BoolAt(GRAVITYMODE));
             EXPECT_EQ(*actor->UShortAt(SMOOTHMODE), 0);
             // These two calls write rotation and translation straight to the actor and are not
             // held back by the replay. The mesh position has to follow the translation.
             Nav::SetHeading(actor, 1.25f);
             Nav::SetTranslation(actor, Vec3f(250.0f, 150.0f, 5.0f));
             EXPECT_FLOAT_EQ(actor->Vec3At(ROTATION)->z, 1.25f);
             EXPECT_EQ(t.PositionOf(actor), t.At(250, 150));
             RECORDSYSTEM()->SetReplayActive(false);
         }},
        {"staggerrun moves as run, run as walk",
         [](NavigationRequestsTest& t)
         {
             GameObjectPtr actor = t.MakeActor(10, 100.0f, 100.0f);
             actor->AddVec3("movewalk", Vec3f(2.5f, 0.0f, 0.0f));
             Vec3f translation;
             // Starts with junk, so that a motion without rotation is seen to write zeros and not
             // to leave the argument alone.
             Vec3f rotation(9.0f, 9.0f, 9.0f);
             // The actor has no moverun yet, so the lookup for 374 goes on to movewalk and gives
             // 2.5. Once moverun is added below, it comes first and gives 6.
             Nav::GetAnimationMotion(actor, 374, translation, rotation);
             EXPECT_EQ(translation, Vec3f(2.5f, 0.0f, 0.0f));
             EXPECT_EQ(rotation, Vec3f());
             actor->AddVec3("moverun", Vec3f(6.0f, 0.0f, 0.0f));
             Nav::GetAnimationMotion(actor, 374, translation, rotation);
             EXPECT_EQ(translation, Vec3f(6.0f, 0.0f, 0.0f));
             // A turning animation's motion is a rotation; codes past the table have none.
             actor->AddVec3("moveturnleft", Vec3f(0.0f, 0.0f, 0.1f));
             Nav::GetAnimationMotion(actor, 111, translation, rotation);
             EXPECT_EQ(translation, Vec3f());
             EXPECT_EQ(rotation, Vec3f(0.0f, 0.0f, 0.1f));
             // The rotation still holds 0.1 from the call before, so the zero shows that a code
             // past the table clears it.
             Nav::GetAnimationMotion(actor, 700, translation, rotation);
             EXPECT_EQ(rotation, Vec3f());
             // Accumulating adds to what the vectors already hold, and true as the last argument
             // subtracts. The translation starts at zero here: 2.5 + 2.5 for walking twice, minus
             // 6 for the run, gives -1.
             Nav::AccumulateAnimationMotion(actor, 114, translation, rotation, false);
             Nav::AccumulateAnimationMotion(actor, 114, translation, rotation, false);
             Nav::AccumulateAnimationMotion(actor, 121, translation, rotation, true);
             EXPECT_EQ(translation, Vec3f(-1.0f, 0.0f, 0.0f));
         }},
        {"a cast without folder gives no path animation and attaching goes on",
         [](NavigationRequestsTest& t)
         {
             GameObjectPtr actor = t.MakeActor(10, 100.0f, 100.0f);
             actor->AddString("cast", "horse.kfm");
             // Emptied first, so that the count of one covers only the call below.
             console.clear();
             EXPECT_EQ(Nav::CreatePathInterpolator(actor, 404), nullptr);
             EXPECT_EQ(Count(console, L"names no folder and file"), 1);
             *actor->AnimCodeAt(ANIMATION) = 460;
             // The actor already plays 460 when it is attached. The unusable cast must not make
             // the attaching fail; it only leaves the actor without an interpolator.
             NavigationController controller;
             EXPECT_TRUE(controller.AttachObject(actor));
             EXPECT_EQ(actor->GetPathInterpolator(), nullptr);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.run(*this);
        // The cases reuse ids such as 10 and 30, so the objects of one case have to be gone before
        // the next begins.
        GAMEOBJECTMANAGER()->Clear();
    }
}

TEST_F(NavigationRequestsTest, RefusedRequestsLeaveEverythingAndExactOnesEndAtTheTarget)
{
    GameObjectPtr actor = MakeActor(10, 100.0f, 400.0f);
    MakeObstacle(20, 600.0f, 400.0f, 80.0f, 80.0f);
    // Puts the actor on its way with a heading, a target animation and a path, so that a refused
    // request has something to damage.
    ASSERT_TRUE(Nav::GoTo(actor, At(100, 700), 0.5f, 113, nullptr, -1, true));
    const Snapshot before = Snapshot::Of(actor);
    ASSERT_NE(before.path, nullptr);

    // Even the inexact request to (590, 400) is refused, because that goal lies in the obstacle
    // itself. The walled yard above differs: its goal is open ground that merely cannot be
    // reached, so there a path that ends short is accepted.
    const std::vector<std::pair<const char*, std::function<bool()>>> refused = {
        {"exact into a wall", [&] { return Nav::GoTo(actor, At(600, 400), 1.0f, 110, nullptr, 5, true); }},
        {"off the mesh",
         [&] {
             return Nav::GoToPosition(actor, PathPosition{900, 900, -1}, 1.0f, 110, false);
         }},
        {"standing inside the wall", [&] { return Nav::GoTo(actor, At(590, 400), 1.0f, 110, nullptr, 5, false); }},
        {"flee out of reach", [&] { return Nav::GoToIfNear(10.0f, actor, At(700, 700), 121); }},
        {"null object", [&] { return Nav::GoTo(nullptr, At(200, 400), 1.0f, 110, nullptr, 5, false); }},
        {"during a replay",
         [&]
         {
             RECORDSYSTEM()->SetReplayActive(true);
             // The requests are joined by ||, so a single accepted one makes the result true. The
             // flag is cleared before returning, which keeps the replay from reaching the checks
             // and the requests that follow.
             const bool result = Nav::GoTo(actor, At(200, 400), 1.0f, 110, nullptr, 5, false) ||
                                 Nav::GoToIfNear(500.0f, actor, At(150, 400), 121) || Nav::RepathToTarget(actor);
             RECORDSYSTEM()->SetReplayActive(false);
             return result;
         }},
    };
    for (const auto& [name, request] : refused)
    {
        SCOPED_TRACE(name);
        EXPECT_FALSE(request());
        // Compared after each request and not once at the end, so the trace names the one that
        // changed something.
        EXPECT_EQ(Snapshot::Of(actor), before);
    }

    // The actor is not stepped between the goals, so all three paths start at (100, 400). The
    // first goal lies beyond the obstacle, the last is a hop of about 22 units.
    for (const PathPosition& goal : {At(700, 100), At(300, 750), At(120, 410)})
    {
        ASSERT_TRUE(Nav::GoTo(actor, goal, -1.0f, 110, nullptr, -1, true));
        PathPosition end;
        bool found = false;
        collision->GetPathEnd(GetObjectMeshPath(*actor), end, found);
        ASSERT_TRUE(found);
        EXPECT_EQ(end, *actor->PositionAt(TARGETPOS));
        EXPECT_EQ(actor->navigationChanged, 0); // synchronised
    }
}

TEST_F(NavigationRequestsTest, SmoothingCurvesTheNewPath)
{
    GameObjectPtr actor = MakeActor(10, 100.0f, 100.0f);
    // Stands between start and goal, so that the path has to bend; a straight line would leave
    // nothing to curve.
    MakeObstacle(20, 400.0f, 250.0f, 60.0f, 150.0f);
    ASSERT_TRUE(Nav::GoToPosition(actor, At(700, 200), -1.0f, 110, true));
    // Read before the next request, which replaces the path. Smoothing is still off at this point.
    const int corners = GetObjectMeshPath(*actor)->size();
    Nav::SetSmoothMode(actor, 1);
    // The same goal is requested again, so the smooth mode is the only difference between the two
    // plans and the extra points must come from it.
    ASSERT_TRUE(Nav::GoToPosition(actor, At(700, 200), -1.0f, 110, true));
    EXPECT_GT(GetObjectMeshPath(*actor)->size(), corners);
}

// A key can name both animations, only the one left or only the one entered, and the key with both
// wins over the shorter ones. Without a key the time is 0, except for 0.2 into 109 and 0.04 into
// 147. Staying in the same animation gives 0 whatever the keys say.
TEST_F(NavigationRequestsTest, BlendTimesFollowTheirRules)
{
    GameObjectPtr actor = MakeActor(10, 100.0f, 100.0f);
    struct Row
    {
        // Float variables for the object, written as name=value with semicolons between them;
        // empty for none.
        const char* keys;
        AnimCode from;
        AnimCode to;
        float expected;
    };
    // Each row on a fresh actor that carries only the listed keys.
    const std::vector<Row> rows = {
        {"", 121, 110, 0.0f},                                 // run to stand, nothing given
        {"time2stand=0.3", 121, 110, 0.3f},                   // the generic "to" key
        {"timerun2stand=0.5;time2stand=0.3", 121, 110, 0.5f}, // the animation's own key first
        {"", 114, 109, 0.2f},                                 // into stop without TIME2STOP
        {"time2stop=0.7", 114, 109, 0.7f},
        {"", 114, 147, 0.04f}, // into jumpdown without TIME2JUMPDOWN
        {"timestand2walk=0.25;timestand2=0.9", 110, 114, 0.25f},
        {"timestand2=0.9", 110, 114, 0.9f},
        {"timestand2walk=0.25;timewalk2stand=0.6", 110, 110, 0.0f}, // no change
        {"time2stand=-3", 114, 110, 0.0f},                          // negative becomes 0
        {"timewstand2=0.4", 130, 134, 0.4f},
        {"timerun2=0.35", 121, 114, 0.35f}, // from run into a walking kind
    };
    // The objects of all rows exist side by side until the test ends, so each needs its own id,
    // away from the actor's 10.
    std::uint32_t id = 100;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::string(row.keys) + " " + std::to_string(row.from) + "->" + std::to_string(row.to));
        GameObjectPtr fresh = MakeThing(++id, 50.0f, 50.0f, 0.0f, Vec3f());
        std::string keys = row.keys;
        // Cuts one pair off the front per round. From "timerun2stand=0.5;time2stand=0.3" the first
        // round takes the 17 characters before the semicolon and keeps "time2stand=0.3"; the
        // second finds no semicolon, takes the rest and empties the string, which ends the loop.
        while (!keys.empty())
        {
            const std::size_t end = keys.find(';');
            const std::string pair = keys.substr(0, end);
            const std::size_t eq = pair.find('=');
            // Each pair needs its equals sign: without one, stof would be given the name and
            // throw.
            fresh->AddFloat(pair.substr(0, eq).c_str(), std::stof(pair.substr(eq + 1)));
            keys = end == std::string::npos ? "" : keys.substr(end + 1);
        }
        std::int16_t form = 9;
        // The call takes the animation entered before the one left, the reverse of their order in
        // Row.
        EXPECT_FLOAT_EQ(Nav::GetBlendTime(fresh, row.to, row.from, form), row.expected);
    }
    (void)actor;
}

TEST_F(NavigationRequestsTest, TargetMovesBlendFromTheMoveBefore)
{
    GameObjectPtr actor = MakeActor(10, 100.0f, 100.0f);
    actor->AddFloat("timefstand2", 0.4f);
    // The actor stands in 110, so going to 114 is a change of animation, and the key gives it 0.4
    // seconds to blend.
    Nav::SetTargetMove(actor, Vec3f(2.0f, 0.0f, 0.0f), Vec3f(), 114);
    EXPECT_EQ(*actor->AnimCodeAt(ANIMATION), 114);
    EXPECT_FLOAT_EQ(*actor->FloatAt(BLENDTIME), 0.4f);
    EXPECT_EQ(*actor->Vec3At(MOVETRANSLATION), Vec3f(2.0f, 0.0f, 0.0f));
    *actor->FloatAt(MOVETIME) = 0.2f;
    Vec3f translation;
    Vec3f rotation;
    // The move before was zero and the target is 2. With 0.2 of 0.4 seconds gone the blend gives
    // 0.5 * 2 = 1.
    Nav::GetBlendedMove(actor, translation, rotation);
    EXPECT_FLOAT_EQ(translation.x, 1.0f); // half way, linear
    // Stopping at once: no blend, the blended move of the moment is the one left.
    Nav::PlayAnimationNow(actor, nullptr, 0, "", 110);
    EXPECT_EQ(*actor->FloatAt(BLENDTIME), 0.0f);
    // The blended 1.0 and not the full 2.0 is kept as the last move, so it matches how fast the
    // actor was really going when it stopped.
    EXPECT_FLOAT_EQ(actor->Vec3At(LASTMOVETRANSLATION)->x, 1.0f);
    EXPECT_EQ(*actor->Vec3At(TARGETMOVETRANSLATION), Vec3f());
    // Values that are not numbers are refused.
    Nav::SetTargetMove(actor, Vec3f(NAN, 0.0f, 0.0f), Vec3f(), 114);
    // Still the zero from the stop above, so the NaN was dropped and not stored.
    EXPECT_EQ(*actor->Vec3At(TARGETMOVETRANSLATION), Vec3f());
}

TEST_F(NavigationRequestsTest, TheJumpOverATargetIsBallistic)
{
    GameObjectPtr actor = MakeActor(10, 100.0f, 400.0f);
    GameObjectPtr fence = MakeThing(20, 200.0f, 400.0f, 0.0f, Vec3f(10.0f, 100.0f, 20.0f));
    const Vec3f start(100.0f, 400.0f, 0.0f);
    Vec3f move;
    Vec3f landing;
    // The landing place is the start mirrored at the fence, 200 + (200 - 100) = 300, so the jump
    // covers 200 units. The 50 is the height it rises.
    Nav::ComputeJumpMove(move, actor, fence, 0.0f, 50.0f, landing, start);

    // Rise and fall of 50 under 981 units/s^2, 200 units forward, per 0.02 s tick.
    const double gravity = 981.0;
    // Falling 50 units from rest takes sqrt(2 * 50 / 981), about 0.319 seconds. Rise and fall take
    // the same time here, so the flight lasts about 0.639 seconds.
    const double up = std::sqrt(2.0 * 50.0 / gravity);
    const double down = std::sqrt(2.0 * 50.0 / gravity);
    // 200 units in 0.639 seconds are about 313 per second, and 981 * 0.319 is about 313 as well,
    // because the distance is four times the height. Hence both parts come to 6.26 per tick.
    EXPECT_NEAR(move.x, 200.0 / (up + down) * 0.02, 1e-3);
    EXPECT_NEAR(move.z, gravity * up * 0.02, 1e-3);
    // The plain numbers hold the result even if the formula above is changed together with the
    // code.
    EXPECT_NEAR(move.x, 6.26, 0.01);
    EXPECT_NEAR(move.z, 6.26, 0.01);
    EXPECT_EQ(move.y, 0.0f);
    EXPECT_NEAR(landing.x, 300.0f, 1e-3f);
    EXPECT_NEAR(landing.y, 400.0f, 1e-3f);

    // Jump heights: twice the obstacle's height, at least half the actor's best, never above it.
    actor->AddFloat("maxjumpheight", 60.0f);
    // Twice the fence's height of 20 is 40. That lies between half the best jump, 30, and the
    // best, 60, so it is taken as it is.
    EXPECT_FLOAT_EQ(Nav::GetJumpHeight(actor, fence), 40.0f);
    fence->AddFloat("decay", 1.0f);
    // With this decay the fence asks for less than 30, so the lower bound of half the best
    // decides.
    EXPECT_FLOAT_EQ(Nav::GetJumpHeight(actor, fence), 30.0f);
    fence->AddFloat("traverseheight", 90.0f);
    // The 90 needed is more than the best of 60. The answer is then 0 and not a height cut down to
    // 60.
    EXPECT_EQ(Nav::GetJumpHeight(actor, fence), 0.0f);
}

TEST_F(NavigationRequestsTest, TheDefaultMountPoseIsTheInteractorsPlace)
{
    GameObjectPtr rider = MakeActor(10, 100.0f, 100.0f);
    GameObjectPtr horse = MakeThing(20, 300.0f, 200.0f, 0.8f, Vec3f(40.0f, 20.0f, 30.0f));
    // A tilt besides the heading shows that the whole rotation is handed on, not only z.
    horse->Vec3At(ROTATION)->x = 0.1f;
    Nav::ComputeMountPose(rider, horse, 411);
    EXPECT_EQ(*rider->Vec3At(TARGETTRANSLATION), Vec3f(300.0f, 200.0f, 0.0f));
    EXPECT_EQ(*rider->Vec3At(TARGETROTATION), Vec3f(0.1f, 0.0f, 0.8f));
    EXPECT_EQ(*rider->PositionAt(INTERACTORPOS), PositionOf(horse));
    EXPECT_FLOAT_EQ(*rider->FloatAt(INTERACTORDIR), 0.8f);

    // The seat's offset turns with the seat, the rider's heading and the seat's add up.
    horse->AddVec3("interactoroffsetride", Vec3f(10.0f, 0.0f, 5.0f));
    horse->AddVec3("interactorheadingride", Vec3f(0.0f, 0.0f, 90.0f));
    rider->AddVec3("headingride", Vec3f(0.0f, 0.0f, 90.0f));
    Nav::ComputeMountPose(rider, horse, 411);
    const Vec3f pose = *rider->Vec3At(TARGETTRANSLATION);
    // Headings turn from +x towards -y, hence the minus before the sine: at 0.8 the offset of 10
    // lands at about (306.97, 192.83). The tilt of 0.1 does not enter, since z stays at 5.
    EXPECT_NEAR(pose.x, 300.0f + 10.0f * std::cos(0.8f), 1e-3f);
    EXPECT_NEAR(pose.y, 200.0f - 10.0f * std::sin(0.8f), 1e-3f);
    EXPECT_NEAR(pose.z, 5.0f, 1e-3f);
    // The heading keys are in degrees: 90 from the horse and 90 from the rider add pi to the
    // horse's 0.8.
    EXPECT_NEAR(rider->Vec3At(TARGETROTATION)->z, 0.8f + std::numbers::pi_v<float>, 1e-4f);
}

TEST_F(NavigationRequestsTest, SettingsAreReadWhereTheSettingsHoldThem)
{
    // This file gives each key its type. The next one sets only two of the values, so the
    // remaining ones show their defaults.
    WriteData("datatypes.ini", "interval = long\nadjustanimtargetdeviation = bool\nvisitorcollision = bool\n"
                               "fardistance = float\nneardistance = float\n");
    WriteData("controller/navigation.ini", "visitorcollision = 0\nfardistance = 5000\n");
    StartStore();
    // Registered after the store has started on the two files, since the settings are to come from
    // there.
    AISYSTEM()->RegisterController("navigation", new NavigationController, 1);
    const Nav::SettingValues& settings = Nav::GetSettings();
    // Not set in navigation.ini, so this is a default, like the near distance of 1000 below.
    EXPECT_TRUE(settings.adjustAnimTargetDeviation);
    EXPECT_FALSE(settings.visitorCollision);
    EXPECT_EQ(settings.farDistance, 5000.0f);
    EXPECT_EQ(settings.nearDistance, 1000.0f);

    // Without visitor collision a visitor's requests plan in the shape's group context.
    GameObjectPtr actor = MakeActor(10, 100.0f, 100.0f);
    EXPECT_TRUE(Nav::GoTo(actor, At(700, 700), -1.0f, 110, nullptr, -1, true));
}
