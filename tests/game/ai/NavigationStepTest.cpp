// The navigation step on the flat test mesh: the level of detail, path following with its
// heading correction, turning, arrival, the special animations, and damaged values.
#include "NavigationFixture.h"

#include "base/Application/EventSystem.h"
#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/ai/ObjectMeshPath.h"
#include "base/graphic/cameras/CameraSystemImpl.h"
#include "base/time/AITime.h"
#include "game/ai/NavigationController.h"

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace stepcases
{
// Drives the navigation of an actor tick by tick and checks what it plays, where it stands and how
// it is turned afterwards. UpdateObject gathers time until a step is due, Step advances the actor
// by a number of ticks, and FollowPath names the animation that should come next. The tests write
// the actor's variables directly, call one of these layers and read the variables back. Camera
// position and time speed are global and affect how often an actor steps, so the fixture puts them
// back after each test.
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kTwoPi = 2.0f * kPi;

using Nav = NavigationController;

// The signed difference of two headings in (-pi, pi].
float HeadingDifference(float a, float b)
{
    // fmod leaves d strictly between -2 pi and 2 pi, so one correction is enough. For a = 0.1 and
    // b = 6.2 it gives -6.1, which becomes about 0.183, the short way round.
    float d = std::fmod(a - b, kTwoPi);
    if (d > kPi)
    {
        d -= kTwoPi;
    }
    // Includes -pi itself, so an exact half turn comes out as +pi in either direction.
    if (d <= -kPi)
    {
        d += kTwoPi;
    }
    return d;
}

class NavigationStepTest : public NavigationFixture
{
protected:
    void SetUp() override
    {
        NavigationFixture::SetUp();
        // Expected values are built from the real tick length. The table of due ticks writes out
        // 0.02 instead and relies on the interval being just that.
        tick = EVENTSYSTEM()->GetTickInterval();
        AITIME()->m_Speed = 1;
    }
    void TearDown() override
    {
        // The camera does not belong to the actors of a test. Left far away, it could thin out the
        // steps in a later one.
        CAMERASYSTEM()->m_masterPosition = NiPoint3(0.0f, 0.0f, 0.0f);
        AITIME()->m_Speed = 1;
        NavigationFixture::TearDown();
    }

    // An actor in an animation that has run a while, with the move per tick and no blend.
    GameObjectPtr Walker(std::uint32_t id, float x, float y, float heading, AnimCode animation, const Vec3f& move)
    {
        // The variables are written directly and no animation is started, so no blend begins. With
        // MOVETIME at 1 and BLENDTIME at 0 the given move counts in full from the first tick.
        GameObjectPtr actor = MakeActor(id, x, y, heading);
        *actor->AnimCodeAt(ANIMATION) = animation;
        *actor->Vec3At(MOVETRANSLATION) = move;
        *actor->FloatAt(MOVETIME) = 1.0f;
        *actor->FloatAt(BLENDTIME) = 0.0f;
        return actor;
    }

    float tick = 0.02f;
};

TEST_F(NavigationStepTest, LevelOfDetailByCameraDistanceAndSpeed)
{
    struct Case
    {
        float distance;
        float speed;
        // The band from 1000 to 100000 stretches the interval up to 16 ticks. Half way, at 50500,
        // it is 0.5 * 16 = 8; a speed of 2 doubles that to 16, which is also the cap. Speed 0 and
        // a NaN distance give the shortest interval of one tick.
        float ticks;
    };
    // Defaults: near 1000, far 100000.
    const std::vector<Case> cases = {
        {0.0f, 1.0f, 1.0f},       {1000.0f, 1.0f, 1.0f},   {50500.0f, 1.0f, 8.0f},
        {100000.0f, 1.0f, 16.0f}, {1.0e7f, 1.0f, 16.0f},   {100000.0f, 2.0f, 16.0f},
        {50500.0f, 2.0f, 16.0f},  {100000.0f, 0.0f, 1.0f}, {std::numeric_limits<float>::quiet_NaN(), 1.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        EXPECT_NEAR(Nav::StepInterval(c.distance, c.speed), c.ticks * tick, 1e-5f)
            << "distance " << c.distance << " speed " << c.speed;
    }
    // Without a band between near and far every object steps every tick.
    Nav::SettingValues settings;
    settings.nearDistance = 5000.0f;
    settings.farDistance = 5000.0f;
    Nav::SetSettings(settings);
    EXPECT_NEAR(Nav::StepInterval(1.0e6f, 1.0f), tick, 1e-6f);
}

TEST_F(NavigationStepTest, DueTicksAreDividedOutAndCapped)
{
    struct Case
    {
        float delay;
        std::int32_t ticks;
    };
    const std::vector<Case> cases = {
        {0.0f, 0},
        {0.5f * 0.02f, 0},
        {0.02f, 1},
        {3.5f * 0.02f, 3},
        {16.0f * 0.02f + 0.001f, 16},
        // A damaged save: no hang, no millions of ticks.
        {1.0e30f, 16},
        {std::numeric_limits<float>::infinity(), 16},
        {-5.0f, 0},
    };
    for (const Case& c : cases)
    {
        // A copy, because the call takes the due ticks out of its argument: 3.5 ticks give 3 and
        // leave half a tick, 0.01 seconds.
        float delay = c.delay;
        EXPECT_EQ(Nav::TakeDueTicks(delay), c.ticks) << c.delay;
        // What is left has to be less than a tick. The second half allows a value that was not
        // touched, as may happen with -5, from which no tick is taken.
        EXPECT_TRUE((delay >= 0.0f && delay < tick) || delay == c.delay) << c.delay << " left " << delay;
    }
}

TEST_F(NavigationStepTest, FarObjectsInMidMoveStepEverySixteenTicksWithSixteenTicksOfMove)
{
    GameObjectPtr actor = Walker(10, 100.0f, 100.0f, 0.0f, 110, Vec3f());
    // 200000 units lie beyond the far distance of 100000, so the actor gets the longest interval.
    CAMERASYSTEM()->m_masterPosition = NiPoint3(100.0f, 100.0f + 200000.0f, 0.0f);
    *actor->FloatAt(TARGETDIR) = -1.0f;
    Nav navigation;
    std::vector<int> stepped;
    for (int call = 1; call <= 40; ++call)
    {
        const float before = *actor->FloatAt(MOVETIME);
        navigation.UpdateObject(actor);
        // A changed MOVETIME is the sign that this call made a step. The step then covers all the
        // calls waited for, 16 * 0.02 = 0.32 seconds.
        if (*actor->FloatAt(MOVETIME) != before)
        {
            stepped.push_back(call);
            EXPECT_NEAR(*actor->FloatAt(MOVETIME) - before, 16.0f * tick, 1e-4f);
        }
    }
    // Forty calls hold two full intervals of 16; the next step would come at call 48.
    EXPECT_EQ(stepped, (std::vector<int>{16, 32}));

    // Near it steps every call; a damaged delay is set back with a console line.
    CAMERASYSTEM()->m_masterPosition = NiPoint3(100.0f, 100.0f, 0.0f);
    *actor->FloatAt(NAVIGATIONDELAY) = std::numeric_limits<float>::quiet_NaN();
    const float before = *actor->FloatAt(MOVETIME);
    navigation.UpdateObject(actor);
    EXPECT_NEAR(*actor->FloatAt(MOVETIME) - before, tick, 1e-5f);
    // A NaN left in place would fail here too, since it compares false with everything.
    EXPECT_LT(*actor->FloatAt(NAVIGATIONDELAY), tick);
}

TEST_F(NavigationStepTest, TurnToleranceFromDegrees)
{
    GameObjectPtr actor = MakeActor(10, 100.0f, 100.0f);
    EXPECT_FLOAT_EQ(Nav::GetTurnTolerance(actor), 0.04f);
    actor->AddFloat("turntolerance", 1.0f);
    // The 0.04 radians are also the lower bound: 1 degree is only 0.0175 and is raised to it,
    // while 10 degrees pass as 0.1745. 400 degrees are cut to pi, and a negative or NaN value
    // gives 0.04 again.
    const std::vector<std::pair<float, float>> cases = {{1.0f, 0.04f},
                                                        {10.0f, 10.0f * kPi / 180.0f},
                                                        {400.0f, kPi},
                                                        {-30.0f, 0.04f},
                                                        {std::numeric_limits<float>::quiet_NaN(), 0.04f}};
    for (const auto& [degrees, tolerance] : cases)
    {
        *actor->FloatAt(TURNTOLERANCE) = degrees;
        EXPECT_FLOAT_EQ(Nav::GetTurnTolerance(actor), tolerance) << degrees;
    }
}

TEST_F(NavigationStepTest, AWalkerCorrectsItsHeadingGraduallyAndARunnerSnaps)
{
    for (const AnimCode animation : {AnimCode(114), AnimCode(121)})
    {
        // Each actor gets its own row on the mesh, and the animation code doubles as its id.
        const float y = animation == 114 ? 100.0f : 400.0f;
        GameObjectPtr actor = Walker(animation, 100.0f, y, 0.4f, animation, Vec3f(3.0f, 0.0f, 0.0f));
        ASSERT_TRUE(Nav::GoTo(actor, At(600, static_cast<std::int32_t>(y)), -1.0f, 110, nullptr, -1, true));
        *actor->Vec3At(ROTATION) = Vec3f(0.0f, 0.0f, 0.4f);
        const float heading = 0.4f;
        std::int32_t next = 0;
        Nav::FollowPath(actor, next, 2);
        // Expected for the runner too: 114 is the actor's walk animation, not the one it happens
        // to play.
        EXPECT_EQ(next, 114) << "a heading error of 0.4 is walked, not turned on the spot";
        // Two ticks of 3 units make 6. Even along the old heading that is 6 * cos(0.4), about 5.5
        // in x, so 105 is passed either way.
        EXPECT_GT(actor->Vec3At(TRANSLATION)->x, 105.0f);
        const float exact = COLLISIONSYSTEM()->GetHeadingToNextPathPoint(actor);
        const float now = actor->Vec3At(ROTATION)->z;
        if (animation == 114)
        {
            // The correction depends on the distance covered: asin(0.00625 * 6) is about 0.0375,
            // so the heading falls from 0.4 to about 0.3625. The order of the arguments makes a
            // turn towards 0 positive.
            EXPECT_NEAR(HeadingDifference(heading, now), std::asin(0.00625f * 6.0f), 1e-4f);
        }
        else
        {
            // The exact heading was asked for after the move, so it is the one from the new place.
            EXPECT_NEAR(HeadingDifference(now, exact), 0.0f, 1e-5f);
        }
    }
}

TEST_F(NavigationStepTest, AStandingActorTurnsOnTheSpotForALargePathError)
{
    GameObjectPtr actor = Walker(10, 100.0f, 100.0f, 0.0f, 110, Vec3f());
    ASSERT_TRUE(Nav::GoTo(actor, At(100, 600), -1.0f, 110, nullptr, -1, true));
    // FollowPath hands the next animation back through this argument, and the test looks at that
    // and not at the one playing.
    std::int32_t next = 0;
    Nav::FollowPath(actor, next, 1);
    // Straight in +y is heading 3 pi/2: a quarter turn to the left.
    EXPECT_EQ(next, 111);
}

TEST_F(NavigationStepTest, ArrivalStartsOnlyANewTargetAnimation)
{
    struct Case
    {
        const char* name;
        AnimCode playing;
        AnimCode target;
        AnimCode expected;
        // Whether TARGETPOS keeps its cell. Starting the target animation sets the cell to -1,
        // which marks the target as used up.
        bool targetStaysValid;
    };
    const std::vector<Case> cases = {
        {"no direction and no animation: stand, the target stays", 110, 0, 110, true},
        {"the target animation plays already: not restarted", 113, 113, 113, true},
        {"a different target animation starts and the target cell goes", 110, 113, 113, false},
    };
    std::uint32_t id = 10;
    for (const Case& c : cases)
    {
        // Has to come before the id++ in the next line. Ids 10, 11 and 12 give y 100, 150 and 200,
        // so the actors do not stand on one spot.
        const float y = 100.0f + 50.0f * static_cast<float>(id - 10);
        GameObjectPtr actor = Walker(id++, 100.0f, y, 0.0f, c.playing, Vec3f());
        *actor->PositionAt(TARGETPOS) = PositionOf(actor);
        *actor->FloatAt(TARGETDIR) = -1.0f;
        *actor->AnimCodeAt(TARGETANIM) = c.target;
        const float moveTime = *actor->FloatAt(MOVETIME);
        Nav::Step(actor, 1);
        EXPECT_EQ(*actor->AnimCodeAt(ANIMATION), c.expected) << c.name;
        EXPECT_EQ(actor->PositionAt(TARGETPOS)->cell != -1, c.targetStaysValid) << c.name;
        // Where the animation stays the same, its time has to run on past the old value and not
        // begin anew.
        if (c.playing == c.expected)
        {
            EXPECT_GT(*actor->FloatAt(MOVETIME), moveTime) << c.name << ": the move went on";
        }
    }
}

TEST_F(NavigationStepTest, ArrivalTurnsToTheTargetHeadingFirst)
{
    GameObjectPtr actor = Walker(10, 100.0f, 100.0f, 0.0f, 110, Vec3f());
    *actor->PositionAt(TARGETPOS) = PositionOf(actor);
    *actor->FloatAt(TARGETDIR) = 1.0f;
    *actor->AnimCodeAt(TARGETANIM) = 113;
    std::int32_t next = 0;
    Nav::FollowPath(actor, next, 1);
    // The heading has to grow from 0 to 1, which is the turn of 112; 111 turns the other way.
    EXPECT_EQ(next, 112);
    // Within the tolerance the heading is taken exactly and the action starts.
    actor->Vec3At(ROTATION)->z = 0.98f;
    // 0.98 is 0.02 short of the target and so inside the default tolerance of 0.04.
    Nav::FollowPath(actor, next, 1);
    EXPECT_EQ(next, 113);
    EXPECT_FLOAT_EQ(actor->Vec3At(ROTATION)->z, 1.0f);
}

TEST_F(NavigationStepTest, AMountedActorIsSteppedOncePerCall)
{
    GameObjectPtr rider = Walker(10, 100.0f, 100.0f, 0.0f, 411, Vec3f());
    ASSERT_EQ(AnimCodes::GetClass(411), kAnimClassMounted);
    GameObjectPtr horse = MakeThing(20, 300.0f, 200.0f, 0.5f, Vec3f(40.0f, 20.0f, 30.0f));
    *rider->ULongAt(INTERACTORID) = 20;
    *rider->AnimCodeAt(TARGETANIM) = 411;
    *rider->FloatAt(MOVETIME) = 0.0f;
    Nav::Step(rider, 5);
    // Five ticks were asked for, yet the time grows by one. The rider is set to the horse's place
    // and heading, so there are no moves to add up.
    EXPECT_NEAR(*rider->FloatAt(MOVETIME), tick, 1e-6f);
    EXPECT_EQ(*rider->AnimCodeAt(ANIMATION), 411);
    EXPECT_NEAR(rider->Vec3At(TRANSLATION)->x, 300.0f, 1e-3f);
    EXPECT_NEAR(rider->Vec3At(ROTATION)->z, 0.5f, 1e-5f);

    // The horse gone: the rider stands.
    GAMEOBJECTMANAGER()->RemoveObject(20);
    // INTERACTORID still says 20, but that object no longer exists.
    Nav::Step(rider, 1);
    EXPECT_EQ(*rider->AnimCodeAt(ANIMATION), 110);
    EXPECT_EQ(*rider->AnimCodeAt(TARGETANIM), 110);
}

TEST_F(NavigationStepTest, TheDeadLieWithoutPathUnlessCameraDriven)
{
    std::uint32_t id = 10;
    for (const AnimCode dead : {AnimCode(200), AnimCode(226)})
    {
        for (const bool camera : {false, true})
        {
            // The four combinations get ids 10 to 13 and rows from y 100 to 400.
            const float y = 100.0f + 100.0f * static_cast<float>(id - 10);
            GameObjectPtr actor = Walker(id++, 100.0f, y, 0.0f, dead, Vec3f());
            // Gives each actor a path that can be lost. The dead animation is written again
            // afterwards, so that it is sure to be playing when the step begins.
            ASSERT_TRUE(Nav::GoTo(actor, At(600, static_cast<std::int32_t>(y)), -1.0f, 113, nullptr, -1, true));
            *actor->AnimCodeAt(ANIMATION) = dead;
            if (camera)
            {
                actor->AddBool("camera", true);
            }
            Nav::Step(actor, 3);
            if (camera)
            {
                EXPECT_EQ(*actor->AnimCodeAt(ANIMATION), 113);
                EXPECT_NE(GetObjectMeshPath(*actor), nullptr);
            }
            else
            {
                EXPECT_EQ(*actor->AnimCodeAt(ANIMATION), dead);
                // Both codes end with 200 as the target, while the animation playing stays what it
                // was, 226 included.
                EXPECT_EQ(*actor->AnimCodeAt(TARGETANIM), 200);
                EXPECT_EQ(GetObjectMeshPath(*actor), nullptr);
            }
        }
    }
}

TEST_F(NavigationStepTest, TouchAndCrashEndInStand)
{
    GameObjectPtr actor = Walker(10, 100.0f, 100.0f, 0.0f, 115, Vec3f());
    *actor->FloatAt(MOVETIME) = 0.0f;
    *actor->FloatAt(ANIMTIME) = 0.05f;
    *actor->AnimCodeAt(TARGETANIM) = 115;
    // Two ticks reach 0.04 of the 0.05 seconds, so 115 goes on. The third reaches 0.06 and ends
    // it.
    Nav::Step(actor, 2);
    EXPECT_EQ(*actor->AnimCodeAt(ANIMATION), 115);
    Nav::Step(actor, 1);
    EXPECT_EQ(*actor->AnimCodeAt(ANIMATION), 110);
    EXPECT_EQ(*actor->AnimCodeAt(TARGETANIM), 110);
}

TEST_F(NavigationStepTest, AJumpFallsUnderGravityTickByTick)
{
    GameObjectPtr actor = Walker(10, 100.0f, 100.0f, 0.0f, 146, Vec3f(2.0f, 0.0f, 6.0f));
    ASSERT_EQ(AnimCodes::GetClass(146), kAnimClassJumping);
    *actor->BoolAt(GRAVITYMODE) = true;
    *actor->Vec3At(TRANSLATION) = Vec3f(100.0f, 100.0f, 0.0f);
    Nav::Step(actor, 3);
    // The upward move lost in each tick: 981 * 0.02 * 0.02 = 0.3924 units per tick.
    const float fall = 981.0f * tick * tick;
    EXPECT_NEAR(actor->Vec3At(MOVETRANSLATION)->z, 6.0f - 3.0f * fall, 1e-3f);
    // Each tick lowers the move first and then applies it, so the sum is (6 - f) + (6 - 2f) + (6 -
    // 3f) = 18 - 6f, about 15.65. Applying the final move three times would give only about 14.47.
    EXPECT_NEAR(actor->Vec3At(TRANSLATION)->z, 3.0f * 6.0f - 6.0f * fall, 1e-2f);
    EXPECT_NEAR(actor->Vec3At(TRANSLATION)->x, 106.0f, 0.05f);
}

TEST_F(NavigationStepTest, MovesOffTheNumbersNeverReachTheMesh)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    std::uint32_t id = 10;
    // Besides NaN and infinity there is 1e30, which is finite and so needs a limit on size, and a
    // NaN in the height alone.
    for (const Vec3f& move :
         {Vec3f(nan, 0.0f, 0.0f), Vec3f(0.0f, inf, 0.0f), Vec3f(1.0e30f, 0.0f, 0.0f), Vec3f(1.0f, 0.0f, nan)})
    {
        const float y = 100.0f + 100.0f * static_cast<float>(id - 10);
        GameObjectPtr actor = Walker(id++, 100.0f, y, 0.0f, 114, move);
        const PathPosition before = PositionOf(actor);
        GameObjectPtr blocker;
        float slide = 0.0f;
        // Called directly first, so that a refusal by MoveAgent itself is told apart from one
        // further up in Step.
        EXPECT_FALSE(Nav::MoveAgent(actor, blocker, move, slide, false));
        EXPECT_EQ(PositionOf(actor), before);
        // Through the step as well, on the spot and along a path.
        *actor->FloatAt(TARGETDIR) = -1.0f;
        Nav::Step(actor, 4);
        EXPECT_EQ(PositionOf(actor), before);
        ASSERT_TRUE(Nav::GoTo(actor, At(600, static_cast<std::int32_t>(y)), -1.0f, 110, nullptr, -1, true));
        *actor->Vec3At(MOVETRANSLATION) = move;
        // The damaged move was written again after the GoTo, so it is in force while the path is
        // followed.
        Nav::Step(actor, 4);
        EXPECT_EQ(PositionOf(actor), before);
    }
    // A heading off the numbers is not taken either.
    GameObjectPtr actor = Walker(id, 100.0f, 700.0f, 0.0f, 114, Vec3f(2.0f, 0.0f, 0.0f));
    actor->Vec3At(ROTATION)->z = nan;
    *actor->FloatAt(TARGETDIR) = -1.0f;
    Nav::Step(actor, 1);
    // The step has to replace the NaN heading by a finite one; which one is left open.
    EXPECT_TRUE(std::isfinite(actor->Vec3At(ROTATION)->z));
}
} // namespace stepcases
