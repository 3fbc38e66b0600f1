// Agent movement on the flat test mesh: the move with its height clips and slide heading,
// visitors passing each other, the ground passes and braking before the target.
#include "NavigationFixture.h"

#include "MinimalApplication.h"

#include "base/Application/BaseApplication.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/ai/ObjectMeshPath.h"
#include "game/ai/NavigationController.h"

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace movementcases
{
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

using Nav = NavigationController;

class NavigationMovementTest : public NavigationFixture
{
protected:
    GameObjectPtr Mover(std::uint32_t id, float x, float y, float heading = 0.0f)
    {
        GameObjectPtr actor = MakeActor(id, x, y, heading);
        *actor->FloatAt(MOVETIME) = 1.0f;
        *actor->FloatAt(BLENDTIME) = 0.0f;
        return actor;
    }
};

TEST_F(NavigationMovementTest, MoveAgentClipsAndTurnsTheMove)
{
    GameObjectPtr actor = Mover(10, 100.0f, 100.0f);
    GameObjectPtr blocker;
    float slide = 0.0f;

    // Nothing to do.
    EXPECT_TRUE(Nav::MoveAgent(actor, blocker, Vec3f(), slide, false));
    EXPECT_EQ(*actor->Vec3At(TRANSLATION), Vec3f(100.0f, 100.0f, 0.0f));
    EXPECT_EQ(slide, -1.0f);

    // Falling under gravity with the ground 20 below: the whole move is scaled by 0.4.
    *actor->BoolAt(GRAVITYMODE) = true;
    actor->Vec3At(TRANSLATION)->z = 20.0f;
    EXPECT_TRUE(Nav::MoveAgent(actor, blocker, Vec3f(10.0f, 0.0f, -50.0f), slide, false));
    EXPECT_NEAR(actor->Vec3At(TRANSLATION)->x, 104.0f, 1e-3f);
    EXPECT_NEAR(actor->Vec3At(TRANSLATION)->z, 0.0f, 1e-4f);

    // Without gravity MAXHEIGHT stops the rise, and keepHeight leaves the height alone.
    *actor->BoolAt(GRAVITYMODE) = false;
    actor->AddFloat("maxheight", 30.0f);
    EXPECT_TRUE(Nav::MoveAgent(actor, blocker, Vec3f(0.0f, 0.0f, 50.0f), slide, false));
    EXPECT_NEAR(actor->Vec3At(TRANSLATION)->z, 30.0f, 1e-4f);
    EXPECT_TRUE(Nav::MoveAgent(actor, blocker, Vec3f(0.0f, 0.0f, -10.0f), slide, true));
    EXPECT_NEAR(actor->Vec3At(TRANSLATION)->z, 30.0f, 1e-4f);

    // Heading pi/2 points along -y; the sideways part turns with it.
    actor->Vec3At(ROTATION)->z = std::numbers::pi_v<float> / 2.0f;
    const Vec3f before = *actor->Vec3At(TRANSLATION);
    EXPECT_TRUE(Nav::MoveAgent(actor, blocker, Vec3f(3.0f, 2.0f, 0.0f), slide, true));
    EXPECT_NEAR(actor->Vec3At(TRANSLATION)->x, before.x - 2.0f, 1e-3f);
    EXPECT_NEAR(actor->Vec3At(TRANSLATION)->y, before.y - 3.0f, 1e-3f);
}

TEST_F(NavigationMovementTest, ABlockedMoveReportsTheBlockerAndASlideHeading)
{
    MakeObstacle(30, 200.0f, 300.0f, 20.0f, 200.0f);
    // At an angle into the wall: refused, with the heading along it.
    GameObjectPtr actor = Mover(10, 168.0f, 300.0f, 0.5f);
    GameObjectPtr blocker;
    float slide = 0.0f;
    const PathPosition before = PositionOf(actor);
    EXPECT_FALSE(Nav::MoveAgent(actor, blocker, Vec3f(6.0f, 0.0f, 0.0f), slide, false));
    EXPECT_EQ(PositionOf(actor), before);
    EXPECT_EQ(blocker.Get(), GAMEOBJECTMANAGER()->ObjectOrNull(30).Get());
    EXPECT_TRUE(slide == -1.0f || (slide >= 0.0f && slide < kTwoPi)) << slide;
    EXPECT_GE(slide, 0.0f);

    // Straight into the wall there is nothing to slide along: no slide heading.
    actor->Vec3At(ROTATION)->z = 0.0f;
    EXPECT_FALSE(Nav::MoveAgent(actor, blocker, Vec3f(6.0f, 0.0f, 0.0f), slide, false));
    EXPECT_EQ(PositionOf(actor), before);
    EXPECT_EQ(slide, -1.0f);
    actor->Vec3At(ROTATION)->z = 0.5f;

    // With SLIDEMODE the rest of the move is taken along the wall.
    *actor->BoolAt(SLIDEMODE) = true;
    EXPECT_TRUE(Nav::MoveAgent(actor, blocker, Vec3f(6.0f, 0.0f, 0.0f), slide, false));
    EXPECT_NE(PositionOf(actor), before);

    // MoveInDirection answers "blocked" and keeps the heading either way.
    const float heading = actor->Vec3At(ROTATION)->z;
    const Vec3f at = *actor->Vec3At(TRANSLATION);
    EXPECT_FALSE(Nav::MoveInDirection(actor, std::numbers::pi_v<float>, 4.0f, blocker, slide));
    EXPECT_NEAR(actor->Vec3At(TRANSLATION)->x, at.x - 4.0f, 1e-3f);
    EXPECT_TRUE(Nav::MoveInDirection(actor, 0.0f, 60.0f, blocker, slide));
    EXPECT_EQ(actor->Vec3At(ROTATION)->z, heading);
}

TEST_F(NavigationMovementTest, VisitorsPassThroughEachOtherWithoutVisitorCollisionOrAsClient)
{
    struct Case
    {
        const char* name;
        bool visitorCollision;
        std::uint32_t mode;
        bool passes;
    };
    const std::vector<Case> cases = {
        {"visitors block each other", true, kAppModeLocal, false},
        {"visitorcollision off", false, kAppModeLocal, true},
        {"client mode", true, kAppModeClient, true},
        {"location-service mode", true, kAppModeLocationService, true},
    };
    std::uint32_t id = 10;
    for (const Case& c : cases)
    {
        Nav::SettingValues settings;
        settings.visitorCollision = c.visitorCollision;
        Nav::SetSettings(settings);
        MinimalApplication application;
        SetBaseApplication(&application);
        application.SetAppModeFlags(c.mode);
        const float y = 100.0f + 100.0f * static_cast<float>(id - 10);
        GameObjectPtr walker = Mover(id++, 100.0f, y);
        // The agents of the test world are at most 2 units in radius.
        GameObjectPtr other = Mover(id++, 107.0f, y);
        collision->AddToEachOthersContext(walker, other);
        GameObjectPtr blocker;
        float slide = 0.0f;
        const bool moved = Nav::MoveAgent(walker, blocker, Vec3f(4.0f, 0.0f, 0.0f), slide, false);
        EXPECT_EQ(moved, c.passes) << c.name;
        SetBaseApplication(nullptr);
    }
}

TEST_F(NavigationMovementTest, ARunnerSlowsToAWalkThenStandsBeforeTheTarget)
{
    GameObjectPtr actor = Mover(10, 100.0f, 100.0f);
    actor->AddFloat("distancerun2stand", 100.0f);
    actor->AddFloat("distancewalk2stand", 30.0f);
    actor->AddVec3("movewalk", Vec3f(3.0f, 0.0f, 0.0f));
    *actor->Vec3At(MOVETRANSLATION) = Vec3f(6.0f, 0.0f, 0.0f);
    *actor->AnimCodeAt(ANIMATION) = 121;
    struct Case
    {
        std::int32_t targetX;
        std::int32_t next;
        std::int32_t expected;
    };
    // Path lengths 300, 80 and 20.
    const std::vector<Case> cases = {{400, 121, 121}, {180, 121, 114}, {120, 121, 110}, {120, 114, 110}};
    for (const Case& c : cases)
    {
        ASSERT_TRUE(Nav::GoTo(actor, At(c.targetX, 100), -1.0f, 110, nullptr, -1, true));
        *actor->FloatAt(BLENDTIME) = 0.5f;
        std::int32_t next = c.next;
        Nav::BrakeBeforeTarget(actor, next, 1);
        EXPECT_EQ(next, c.expected) << c.targetX;
        if (c.expected == 110)
        {
            EXPECT_EQ(*actor->FloatAt(BLENDTIME), 0.0f) << "the stand starts without a blend";
        }
    }
    // A target run is never braked.
    *actor->AnimCodeAt(TARGETANIM) = 121;
    std::int32_t next = 121;
    Nav::BrakeBeforeTarget(actor, next, 1);
    EXPECT_EQ(next, 121);
}

TEST_F(NavigationMovementTest, GroundPassesLiftTiltAndLeaveADeletedBuilding)
{
    GameObjectPtr actor = Mover(10, 100.0f, 100.0f);
    // Below the ground it is lifted, never pulled down; the tilt eases back by pi/100 per call.
    actor->Vec3At(TRANSLATION)->z = -15.0f;
    *actor->Vec3At(ROTATION) = Vec3f(0.1f, 1.0f, 0.0f);
    std::int32_t next = 114;
    Nav::FollowGround(actor, next, 1);
    EXPECT_EQ(actor->Vec3At(TRANSLATION)->z, 0.0f);
    EXPECT_NEAR(actor->Vec3At(ROTATION)->x, 0.1f - std::numbers::pi_v<float> * 0.01f, 1e-5f);
    EXPECT_EQ(actor->Vec3At(ROTATION)->y, 0.0f) << "more than an eighth turn is taken at once";
    EXPECT_EQ(next, 114);
    actor->Vec3At(TRANSLATION)->z = 15.0f;
    Nav::FollowGround(actor, next, 1);
    EXPECT_EQ(actor->Vec3At(TRANSLATION)->z, 15.0f);

    // The walk animation replaces the flat walk.
    *actor->AnimCodeAt(WALKANIM) = 121;
    next = 114;
    Nav::FollowGround(actor, next, 1);
    EXPECT_EQ(next, 121);

    // Inside a building that was deleted: upright, standing, outdoors.
    *actor->BoolAt(INDOOR) = true;
    *actor->ULongAt(INTERACTORID) = 999;
    *actor->Vec3At(ROTATION) = Vec3f(0.3f, 0.2f, 1.0f);
    next = 114;
    Nav::FinishStep(actor, next, 1);
    EXPECT_FALSE(*actor->BoolAt(INDOOR));
    EXPECT_EQ(actor->Vec3At(ROTATION)->x, 0.0f);
    EXPECT_EQ(actor->Vec3At(ROTATION)->y, 0.0f);
    EXPECT_EQ(*actor->AnimCodeAt(ANIMATION), 110);
}

TEST_F(NavigationMovementTest, IndoorActorsStepOntoTheRoomsLevels)
{
    GameObjectPtr room = MakeThing(20, 300.0f, 300.0f, 0.0f, Vec3f(100.0f, 100.0f, 50.0f));
    room->AddFloat("entranceheight", 10.0f);
    room->AddFloat("stairheight", 40.0f);
    room->AddFloat("climbheight", 60.0f);
    GameObjectPtr actor = Mover(10, 300.0f, 300.0f);
    *actor->BoolAt(INDOOR) = true;
    *actor->BoolAt(GRAVITYMODE) = true;
    *actor->ULongAt(INTERACTORID) = 20;
    struct Case
    {
        float z;
        float expected;
    };
    // Floor 0, entrance 10, stair 50, top (twice the room's height) 110; each reached from 9 below.
    const std::vector<Case> cases = {{0.0f, 0.0f}, {2.0f, 10.0f}, {42.0f, 50.0f}, {101.0f, 110.0f}, {-20.0f, 0.0f}};
    for (const Case& c : cases)
    {
        actor->Vec3At(TRANSLATION)->z = c.z;
        std::int32_t next = 110;
        Nav::FollowIndoorGround(actor, next, 1);
        EXPECT_FLOAT_EQ(actor->Vec3At(TRANSLATION)->z, c.expected) << c.z;
    }
    // Climbing up ends at the room's climb height, standing upright.
    *actor->Vec3At(MOVETRANSLATION) = Vec3f(1.0f, 0.0f, 2.0f);
    actor->Vec3At(TRANSLATION)->z = 65.0f;
    std::int32_t next = 124;
    Nav::FollowIndoorGround(actor, next, 1);
    EXPECT_EQ(next, 110);
    EXPECT_EQ(actor->Vec3At(TRANSLATION)->z, 60.0f);
    EXPECT_EQ(*actor->AnimCodeAt(TARGETANIM), 110);
}

// The floor of a room at (300, 300, 0) with a ramp from its back (250, 300, 0) up to its front
// (350, 300, 50): the plane through the room's place rising by half a unit per unit along x and
// level across it, clamped to the ends' heights; the slope along the heading picks the walking
// animation and pitches the actor.
TEST_F(NavigationMovementTest, IndoorActorsFollowTheRoomsRamp)
{
    GameObjectPtr room = MakeThing(20, 300.0f, 300.0f, 0.0f, Vec3f(100.0f, 100.0f, 50.0f));
    room->AddVec3("fronttranslation", Vec3f(350.0f, 300.0f, 50.0f));
    room->AddVec3("backtranslation", Vec3f(250.0f, 300.0f, 0.0f));
    GameObjectPtr actor = Mover(10, 300.0f, 300.0f);
    *actor->BoolAt(INDOOR) = true;
    *actor->BoolAt(GRAVITYMODE) = true;
    *actor->ULongAt(INTERACTORID) = 20;
    if (!actor->HasVec3(STANDSPACE))
    {
        actor->AddVec3("standspace", Vec3f());
    }
    *actor->Vec3At(STANDSPACE) = Vec3f(10.0f, 0.0f, 0.0f);
    const float slope = std::atan(0.5f);
    struct Case
    {
        float x;
        float y;
        float heading;
        float floor;
        std::int32_t next;
        float pitch;
    };
    const std::vector<Case> cases = {
        {320.0f, 300.0f, 0.0f, 10.0f, 125, slope},                            // up the ramp: walkup
        {320.0f, 340.0f, std::numbers::pi_v<float>, 10.0f, 126, -slope},      // down it, off its line
        {320.0f, 300.0f, std::numbers::pi_v<float> / 2.0f, 10.0f, 114, 0.0f}, // across it: level
        {200.0f, 300.0f, 0.0f, 0.0f, 114, 0.0f},                              // behind its back end: flat at its height
        {420.0f, 300.0f, 0.0f, 50.0f, 114, 0.0f}, // beyond its front end: flat at its height
    };
    for (const Case& c : cases)
    {
        *actor->Vec3At(TRANSLATION) = Vec3f(c.x, c.y, c.floor + 3.0f);
        *actor->Vec3At(ROTATION) = Vec3f(0.0f, 0.0f, c.heading);
        std::int32_t next = 114;
        Nav::FollowIndoorGround(actor, next, 1);
        EXPECT_NEAR(actor->Vec3At(TRANSLATION)->z, c.floor, 1e-3f) << c.x << ", " << c.y << " @ " << c.heading;
        EXPECT_EQ(next, c.next) << c.x << ", " << c.y << " @ " << c.heading;
        EXPECT_NEAR(actor->Vec3At(ROTATION)->y, c.pitch, 1e-4f) << c.x << ", " << c.y << " @ " << c.heading;
    }
}

// Random fields of obstacles with actors walking to random places: after every step no actor's
// agent collides and every actor stays on the mesh.
TEST_F(NavigationMovementTest, WalkersInRandomObstacleFieldsNeverCollideAndStayOnTheMesh)
{
    for (std::uint32_t seed = 1; seed <= 3; ++seed)
    {
        std::mt19937 random(seed);
        std::uniform_real_distribution<float> place(60.0f, 740.0f);
        const std::uint32_t base = 100 * seed;
        for (std::uint32_t i = 0; i < 8; ++i)
        {
            MakeObstacle(base + i, place(random), place(random), 15.0f, 15.0f);
        }
        std::vector<GameObjectPtr> walkers;
        for (std::uint32_t i = 0; i < 6; ++i)
        {
            GameObjectPtr walker = Mover(base + 50 + i, place(random), place(random), place(random) / 100.0f);
            if (collision->TestAgentCollisionHere("visitor", walker, false))
            {
                continue;
            }
            walker->AddVec3("movewalk", Vec3f(3.0f, 0.0f, 0.0f));
            walker->AddVec3("moveturnleft", Vec3f(0.0f, 0.0f, -0.2f));
            walker->AddVec3("moveturnright", Vec3f(0.0f, 0.0f, 0.2f));
            *walker->FloatAt(TARGETDIR) = -1.0f;
            walkers.push_back(walker);
        }
        float walked = 0.0f;
        for (int step = 0; step < 300; ++step)
        {
            for (const GameObjectPtr& walker : walkers)
            {
                if (GetObjectMeshPath(*walker) == nullptr && step % 50 == 0)
                {
                    Nav::GoToPosition(
                        walker, At(static_cast<std::int32_t>(place(random)), static_cast<std::int32_t>(place(random))),
                        -1.0f, 0, false);
                }
                const Vec3f before = *walker->Vec3At(TRANSLATION);
                Nav::Step(walker, 1 + step % 3);
                const Vec3f after = *walker->Vec3At(TRANSLATION);
                walked += std::hypot(after.x - before.x, after.y - before.y);
                // Against the obstacles (walkers avoid only the actors their collider scan paired).
                ASSERT_FALSE(collision->TestAgentCollisionHere("visitor", walker, false))
                    << "seed " << seed << " step " << step << " walker " << walker->GetId();
                ASSERT_TRUE(collision->IsPositionOnMesh(PositionOf(walker)));
            }
        }
        EXPECT_GT(walked, 1000.0f) << "seed " << seed << ": the walkers walk";
    }
}

// Two runs of the same walkers among the same obstacles give the same places, headings and
// animations, step for step.
TEST_F(NavigationMovementTest, TwoRunsFromTheSameStartEndTheSame)
{
    const auto run = [this](std::uint32_t base)
    {
        std::mt19937 random(11);
        std::uniform_real_distribution<float> place(60.0f, 740.0f);
        for (std::uint32_t i = 0; i < 6; ++i)
        {
            MakeObstacle(base + i, place(random), place(random), 15.0f, 15.0f);
        }
        std::vector<GameObjectPtr> walkers;
        for (std::uint32_t i = 0; i < 5; ++i)
        {
            GameObjectPtr walker = Mover(base + 50 + i, place(random), place(random), place(random) / 100.0f);
            walker->AddVec3("movewalk", Vec3f(3.0f, 0.0f, 0.0f));
            walker->AddVec3("moveturnleft", Vec3f(0.0f, 0.0f, -0.2f));
            walker->AddVec3("moveturnright", Vec3f(0.0f, 0.0f, 0.2f));
            Nav::GoToPosition(walker,
                              At(static_cast<std::int32_t>(place(random)), static_cast<std::int32_t>(place(random))),
                              1.0f, 113, false);
            walkers.push_back(walker);
        }
        std::uint64_t hash = 1469598103934665603ull;
        const auto mix = [&hash](const void* data, std::size_t size)
        {
            const auto* bytes = static_cast<const unsigned char*>(data);
            for (std::size_t i = 0; i < size; ++i)
            {
                hash = (hash ^ bytes[i]) * 1099511628211ull;
            }
        };
        for (int step = 0; step < 400; ++step)
        {
            for (const GameObjectPtr& walker : walkers)
            {
                Nav::Step(walker, 1 + step % 4);
                const PathPosition position = PositionOf(walker);
                const Vec3f values[] = {*walker->Vec3At(TRANSLATION), *walker->Vec3At(ROTATION)};
                const float fine[] = {*walker->FloatAt(FINEPOSX), *walker->FloatAt(FINEPOSY)};
                const AnimCode animation = *walker->AnimCodeAt(ANIMATION);
                mix(&position, sizeof position);
                mix(values, sizeof values);
                mix(fine, sizeof fine);
                mix(&animation, sizeof animation);
            }
        }
        for (std::uint32_t i = 0; i < 6; ++i)
        {
            collision->RemoveGameObject(base + i);
        }
        for (const GameObjectPtr& walker : walkers)
        {
            collision->RemoveGameObject(walker->GetId());
        }
        return hash;
    };
    EXPECT_EQ(run(100), run(200));
}
} // namespace movementcases

namespace movementcases
{
// After the ground changed the terrain layer places objects as the ground pass measures them:
// on the floor (raised to MINHEIGHT), while actors up in the air or down in the deep keep their
// height and are only lifted out of the ground.
TEST_F(NavigationMovementTest, PlacingAfterAGroundChangeMeasuresAsTheGroundPass)
{
    struct Case
    {
        const char* what;
        bool actor;
        const char* mode; // "flymode", "divemode" or nullptr
        float minimum;    // MINHEIGHT, 0 for none
        float z;
        float placed;
    };
    const Case cases[] = {
        {"a walker above the ground is set down", true, nullptr, 0.0f, 40.0f, 0.0f},
        {"a walker below it is lifted", true, nullptr, 0.0f, -30.0f, 0.0f},
        {"a floor raised by MINHEIGHT", true, nullptr, 25.0f, 40.0f, 25.0f},
        {"a flyer keeps its height", true, "flymode", 0.0f, 300.0f, 300.0f},
        {"a flyer below the ground is lifted", true, "flymode", 0.0f, -20.0f, 0.0f},
        {"a diver keeps its depth above the floor", true, "divemode", 0.0f, 60.0f, 60.0f},
        {"a thing is set down", false, nullptr, 0.0f, 40.0f, 0.0f},
    };
    std::uint32_t id = 10;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        GameObjectPtr object =
            c.actor ? Mover(id, 100.0f, 100.0f) : MakeThing(id, 100.0f, 100.0f, 0.0f, Vec3f(20.0f, 20.0f, 20.0f));
        ++id;
        if (c.mode && !object->AddBool(c.mode, true))
        {
            *object->BoolAtByName(c.mode) = true;
        }
        if (c.minimum != 0.0f && !object->AddFloat("minheight", c.minimum))
        {
            *object->FloatAtByName("minheight") = c.minimum;
        }
        object->Vec3At(TRANSLATION)->z = c.z;
        *object->Vec3At(ROTATION) = Vec3f(0.2f, 0.3f, 1.0f);
        Nav::PlaceOnWater(object);
        EXPECT_EQ(object->Vec3At(TRANSLATION)->z, c.placed);
        EXPECT_EQ(*object->Vec3At(ROTATION), Vec3f(0.0f, 0.0f, 1.0f)) << "level ground, the heading kept";
        if (c.actor && !c.mode)
        {
            // The ground pass finds the same floor: it has nothing more to lift.
            std::int32_t next = 110;
            Nav::FollowGround(object, next, 1);
            EXPECT_EQ(object->Vec3At(TRANSLATION)->z, c.placed);
        }
    }
}
} // namespace movementcases
