/*
 * Exercises path searches, single steps and walks along a path on the collision system that the
 * fixture starts. Each test places a walker and usually one or more walls, asks for a path or a
 * step, and compares the returned points, lengths, headings and the walker's stored position with
 * values worked out by hand. Paths come back as raw pointers: a test either releases one itself or
 * gives it to the walker through SetObjectMeshPath and leaves it there. The last steps are
 * randomised and check that the walker stays clear of obstacles wherever it ends up.
 */
#include "CollisionFixture.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/ai/ObjectCollisionHandles.h"
#include "base/ai/ObjectMeshPath.h"
#include "base/ai/PathGeometry.h"
#include "platform/pathfinding/PathInterfaces.h"

#include <cmath>
#include <numbers>
#include <random>

namespace
{
constexpr float kPi = std::numbers::pi_v<float>;

// Keeps the started system for the tests and offers short ways to put actors and walls on the
// mesh. The system pointer is null until SetUp has run.
class CollisionPathsTest : public CollisionFixture
{
protected:
    CollisionSystemImpl* system = nullptr;

    void SetUp() override
    {
        CollisionFixture::SetUp();
        system = Start();
        // With a budget of 0 both searches return null, so the tests begin with -1, which lets
        // them run. A test that needs another budget sets its own.
        system->QueryCallBack().budget = -1;
    }

    GameObjectPtr Place(float x, float y, float radius)
    {
        CollisionThing thing;
        thing.x = x;
        thing.y = y;
        thing.radius = radius;
        thing.actor = true;
        GameObjectPtr object = Make(thing);
        // EXPECT is used because gtest's ASSERT macros return without a value and so do not
        // compile in a helper that returns an object. A failed registration is reported and the
        // test goes on.
        EXPECT_TRUE(system->AddGameObject(object));
        return object;
    }

    // A wall: an obstacle box of the given half extents fixed to the ground, so that it stands
    // in the group contexts that paths and steps ask.
    GameObjectPtr Wall(float x, float y, float halfX, float halfY)
    {
        CollisionThing thing;
        thing.x = x;
        thing.y = y;
        // The first two numbers reach out from the centre both ways: Wall(400, 400, 50, 50) covers
        // 350 to 450 on x and on y.
        thing.dimension = Vec3f(halfX, halfY, 20.0f);
        thing.obstacle = true;
        GameObjectPtr object = Make(thing);
        EXPECT_TRUE(system->AddGameObject(object));
        system->FixObstacleToGround(object);
        return object;
    }

    // A point beyond the mesh comes back with cell -1. Tests of refused positions write that -1
    // themselves instead of relying on a far point.
    cPosition At(std::int32_t x, std::int32_t y) const { return system->MeshPositionAt(x, y); }

    static cPosition PositionOf(const GameObjectPtr& object) { return *object->PositionAt(POSITION); }
};

// Paths compared point by point.
std::vector<cPosition> Points(const iMeshPath* path)
{
    // A null path gives an empty list, so two null paths would compare equal. Callers therefore
    // assert that the pointer is not null before they compare points.
    std::vector<cPosition> points;
    for (int i = 0; path && i < path->size(); ++i)
    {
        points.push_back(path->pointAt(i));
    }
    return points;
}
} // namespace

TEST_F(CollisionPathsTest, SearchesFollowTheBudgetAndRaiseTheFlag)
{
    // The walker and its target at (700, 400) lie on y 400, and the post covers x 350 to 450 on
    // that line, so a straight path is impossible.
    GameObjectPtr walker = Place(100.0f, 400.0f, 10.0f);
    Wall(400.0f, 400.0f, 50.0f, 50.0f);

    system->QueryCallBack().budget = 0;
    // The flag is cleared by hand before each group of searches; otherwise a value left from an
    // earlier one would decide the check.
    system->pathQueried = false;
    EXPECT_EQ(system->FindPath("visitor", At(700, 400), walker, false), nullptr);
    EXPECT_EQ(system->FindPathAway("visitor", walker, At(150, 400), 100.0f, false), nullptr);
    EXPECT_FALSE(system->pathQueried);

    // A negative and a positive budget must both let the search run and raise the flag.
    for (int budget : {-1, 10})
    {
        system->QueryCallBack().budget = budget;
        system->pathQueried = false;
        iMeshPath* path = system->FindPath("visitor", At(700, 400), walker, false);
        ASSERT_NE(path, nullptr) << budget;
        EXPECT_TRUE(system->pathQueried);
        EXPECT_EQ(path->pointAt(0), At(100, 400));
        EXPECT_GT(path->size(), 2) << "the path goes round the post";
        // This path was not given to an object, so the test has to release it.
        path->release();
    }
    system->QueryCallBack().budget = -1;
    // Two refusals with the budget open: a target whose cell is -1, and an object that was made
    // but not added to the system.
    EXPECT_EQ(system->FindPath("visitor", cPosition{700, 400, -1}, walker, false), nullptr);
    EXPECT_EQ(system->FindPath("visitor", At(700, 400), Make(CollisionThing{}), false), nullptr);

    float length = 0.0f;
    // The way from (100, 400) to (100, 700) is free, so the length is the plain distance of 300.
    EXPECT_TRUE(system->GetPathLengthTo("visitor", At(100, 700), walker, length));
    EXPECT_NEAR(length, 300.0f, 1.0f);
    // A target inside the post cannot be reached.
    EXPECT_FALSE(system->GetPathLengthTo("visitor", At(400, 400), walker, length));

    iMeshPath* away = system->FindPathAway("visitor", walker, At(150, 400), 100.0f, false);
    ASSERT_NE(away, nullptr);
    cPosition end;
    bool found = false;
    system->GetPathEnd(away, end, found);
    ASSERT_TRUE(found);
    // The distance is judged on each axis, as a square around (150, 400): an end at (50, 400)
    // passes because x differs by 100, and so does any end whose y differs by 100.
    EXPECT_TRUE(std::abs(end.x - 150) >= 100 || std::abs(end.y - 400) >= 100);
    away->release();
    EXPECT_EQ(system->FindPathAway("visitor", walker, At(150, 400), std::nanf(""), false), nullptr);
}

TEST_F(CollisionPathsTest, PathFactsHeadingsAndCopies)
{
    GameObjectPtr walker = Place(100.0f, 100.0f, 10.0f);
    struct Case
    {
        std::int32_t x;
        std::int32_t y;
        float heading;
    };
    // Headings run against the y axis and are kept in one turn. From (100, 100) to (100, 300) y
    // grows by 200, which is -pi/2 and is reported as 1.5 pi; towards (100, 50) it is 0.5 pi.
    const Case cases[] = {{100, 300, 1.5f * kPi}, {300, 100, 0.0f}, {100, 50, 0.5f * kPi}, {50, 100, kPi}};
    for (const Case& c : cases)
    {
        iMeshPath* path = system->FindPath("visitor", At(c.x, c.y), walker, false);
        ASSERT_NE(path, nullptr);
        bool found = false;
        EXPECT_NEAR(system->GetPathEndHeading(path, found), c.heading, 1e-3f) << c.x << "," << c.y;
        EXPECT_TRUE(found);
        EXPECT_NEAR(system->GetPathLength(path), std::hypot(c.x - 100.0f, c.y - 100.0f), 1.0f);

        // The copy must match in points and length, and it has its own lifetime: copy and original
        // are each released once.
        iMeshPath* copy = system->ClonePath(path);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(Points(copy), Points(path));
        EXPECT_EQ(copy->pathLength(), path->pathLength());
        copy->release();
        path->release();
    }
    // Starts as true so that the call with a null path has to write false for the check to pass.
    bool found = true;
    EXPECT_EQ(system->GetPathEndHeading(nullptr, found), 0.0f);
    EXPECT_FALSE(found);
    EXPECT_EQ(system->GetPathLength(nullptr), 0.0f);
    EXPECT_EQ(system->ClonePath(nullptr), nullptr);
}

TEST_F(CollisionPathsTest, HeadingToNextPointSkipsPointsUnderFourUnitsAway)
{
    GameObjectPtr walker = Place(100.0f, 400.0f, 10.0f);
    Wall(400.0f, 400.0f, 50.0f, 50.0f);
    iMeshPath* path = system->FindPath("visitor", At(700, 400), walker, false);
    ASSERT_NE(path, nullptr);
    // Point 2 is read below, so a path of two points must end the test here.
    ASSERT_GT(path->size(), 2);
    const cPosition first = path->pointAt(1);
    const cPosition second = path->pointAt(2);
    // From here the walker holds the path, and the test does not release it. Setting the path to
    // null further down lets it go.
    SetObjectMeshPath(*walker, path);
    *walker->Vec3At(ROTATION) = Vec3f(0.0f, 0.0f, 2.5f);

    // Standing 4 units before the first corner: the heading looks past it to the second.
    *walker->PositionAt(POSITION) = cPosition{first.x - 4, first.y, first.cell};
    // The expected angle is taken from the walker's place, 4 units before the corner, to the
    // second corner. The y difference is negated because headings grow towards smaller y.
    const float past = std::atan2(-(second.y - first.y), second.x - (first.x - 4));
    // The position was written straight into the variable: a move through SetObjectTranslation
    // drops the path this query reads.
    const float heading = system->GetHeadingToNextPathPoint(walker);
    // A heading in one turn and an atan2 result can differ by a whole turn. For example 6.2 and
    // -0.083 are about 2 pi apart, and the remainder brings that to about 0.
    EXPECT_NEAR(std::remainder(heading - past, 2.0f * kPi), 0.0f, 0.05f);

    // Further away the first corner counts.
    *walker->PositionAt(POSITION) = cPosition{first.x - 50, first.y, first.cell};
    EXPECT_NEAR(system->GetHeadingToNextPathPoint(walker), 0.0f, 0.05f);

    SetObjectMeshPath(*walker, nullptr);
    // With no path to look along, the answer is the object's own rotation, the 2.5 stored above.
    EXPECT_EQ(system->GetHeadingToNextPathPoint(walker), 2.5f);
}

// Checks the slide arithmetic without a system. The part of the step along the line is kept; a
// start on the blocked side, to the right of the line's direction, also gets a push of 1 back
// across it.
TEST_F(CollisionPathsTest, SlideAlongLineByHand)
{
    struct Case
    {
        const char* what;
        // Start point, then end point. The order matters: turning the line round swaps its blocked
        // and free sides, as the downward and leftward rows show.
        std::int32_t line[4];
        float dx;
        float dy;
        float startX;
        float startY;
        bool slides;
        float wantX;
        float wantY;
    };
    // In the diagonal row the step (4, 0) is projected on the direction (1, 1): the dot product 4
    // over the squared length 2 gives 2, hence (2, 2). A line of zero length has no direction, so
    // the call returns false and the step becomes (0, 0).
    const Case cases[] = {
        {"vertical, free side", {0, 0, 0, 10}, 3.0f, 4.0f, -5.0f, 0.0f, true, 0.0f, 4.0f},
        {"vertical, blocked side pushed", {0, 0, 0, 10}, 3.0f, 4.0f, 0.5f, 0.0f, true, -1.0f, 4.0f},
        {"vertical downward, blocked side pushed", {0, 10, 0, 0}, 3.0f, 4.0f, -0.5f, 0.0f, true, 1.0f, 4.0f},
        {"horizontal, blocked side pushed", {0, 0, 10, 0}, 3.0f, 4.0f, 0.0f, -0.5f, true, 3.0f, 1.0f},
        {"horizontal leftward, blocked side pushed", {10, 0, 0, 0}, 3.0f, 4.0f, 0.0f, 0.5f, true, 3.0f, -1.0f},
        {"diagonal", {0, 0, 10, 10}, 4.0f, 0.0f, -10.0f, 10.0f, true, 2.0f, 2.0f},
        {"zero length", {5, 5, 5, 5}, 3.0f, 4.0f, 0.0f, 0.0f, false, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        float dx = c.dx;
        float dy = c.dy;
        // The step is both input and result, so copies are passed. Mind the argument order: the
        // start point stands between dx and dy.
        EXPECT_EQ(SlideAlongLine(c.line, dx, c.startX, c.startY, dy), c.slides) << c.what;
        EXPECT_FLOAT_EQ(dx, c.wantX) << c.what;
        EXPECT_FLOAT_EQ(dy, c.wantY) << c.what;
    }
}

TEST_F(CollisionPathsTest, FreeStepsKeepFineOffsetsAndSlideAlongWalls)
{
    GameObjectPtr walker = Place(100.0f, 400.0f, 10.0f);
    // The wall covers x 120 to 140 and y 200 to 600, long enough that a short step cannot get
    // round its ends.
    GameObjectPtr wall = Wall(130.0f, 400.0f, 10.0f, 200.0f);
    const cPosition start = PositionOf(walker);
    float slidX = 0.0f;
    float slidY = 0.0f;
    GameObjectPtr hit;

    // Inside the unit no collision is asked: the wall 2 units ahead does not matter.
    *walker->FloatAt(FINEPOSX) = 0.75f;
    // 0.75 + 0.2 = 0.95 stays below a whole unit, so the mesh position is unchanged and the fine
    // offset alone grows.
    ASSERT_TRUE(system->MoveObjectBy("visitor", false, walker, 0.2f, 0.0f, slidX, slidY, hit, false));
    EXPECT_EQ(PositionOf(walker), start);
    EXPECT_FLOAT_EQ(*walker->FloatAt(FINEPOSX), 0.95f);
    *walker->FloatAt(FINEPOSX) = 0.75f;
    // 0.75 + 0.5 = 1.25 carries one unit into the mesh position and leaves 0.25 as the fine
    // offset.
    ASSERT_TRUE(system->MoveObjectBy("visitor", false, walker, 0.5f, 0.0f, slidX, slidY, hit, false));
    EXPECT_EQ(PositionOf(walker).x, start.x + 1);
    EXPECT_FLOAT_EQ(*walker->FloatAt(FINEPOSX), 0.25f);
    // Agent, POSITION, fine offset and TRANSLATION have to agree after a step; TRANSLATION holds
    // position plus offset, here start.x + 1 + 0.25.
    EXPECT_EQ(AgentOf(walker)->getPosition(), PositionOf(walker));
    EXPECT_NEAR(walker->Vec3At(TRANSLATION)->x, start.x + 1.25f, 1e-4f);

    // A dry run tells without moving.
    const cPosition before = PositionOf(walker);
    ASSERT_TRUE(system->MoveObjectBy("visitor", false, walker, 0.0f, 3.0f, slidX, slidY, hit, true));
    EXPECT_EQ(PositionOf(walker), before);

    // Into the wall: the step slides along it and the object stays.
    EXPECT_FALSE(system->MoveObjectBy("visitor", false, walker, 15.0f, 5.0f, slidX, slidY, hit, false));
    EXPECT_EQ(hit, wall);
    EXPECT_NEAR(slidX, 0.0f, 1.0f);
    EXPECT_NEAR(slidY, 5.0f, 0.5f);
    EXPECT_EQ(PositionOf(walker), before);
    // The slid step goes.
    EXPECT_TRUE(system->MoveObjectBy("visitor", false, walker, slidX, slidY, slidX, slidY, hit, false));
    EXPECT_FALSE(system->TestAgentCollisionHere("visitor", walker, false));

    // NaN, infinity and a step far larger than the mesh are all refused with false.
    for (float bad : {std::nanf(""), INFINITY, 1.0e9f})
    {
        EXPECT_FALSE(system->MoveObjectBy("visitor", false, walker, bad, 0.0f, slidX, slidY, hit, false)) << bad;
    }
}

TEST_F(CollisionPathsTest, AdvanceAlongThePathOrStopAtWhatIsInTheWay)
{
    GameObjectPtr walker = Place(100.0f, 100.0f, 10.0f);
    GameObjectPtr hit;
    EXPECT_TRUE(system->AdvanceObjectAlongPath(hit, "visitor", 50.0f, walker, false)) << "no path to follow";
    // The walker takes the path over without a check here, so the next line makes sure that the
    // search found one.
    SetObjectMeshPath(*walker, system->FindPath("visitor", At(100, 700), walker, false));
    ASSERT_NE(GetObjectMeshPath(*walker), nullptr);

    // A straight walk of 50.5 up from y 100 gives mesh position 150 and fine offset 0.5.
    ASSERT_TRUE(system->AdvanceObjectAlongPath(hit, "visitor", 50.5f, walker, false));
    EXPECT_EQ(hit, nullptr);
    EXPECT_EQ(PositionOf(walker).x, 100);
    EXPECT_EQ(PositionOf(walker).y, 150);
    EXPECT_NEAR(*walker->FloatAt(FINEPOSY), 0.5f, 1e-3f);
    EXPECT_NEAR(walker->Vec3At(TRANSLATION)->y, 150.5f, 1e-3f);

    // Something stepping into the way stops the walk and is reported.
    GameObjectPtr blocker = Wall(100.0f, 300.0f, 30.0f, 30.0f);
    // The blocker was added after the path was made, so the path still runs through y 270 to 330.
    // The advance is refused as a whole: the walker stays at 150 and does not close up to the
    // blocker.
    EXPECT_FALSE(system->AdvanceObjectAlongPath(hit, "visitor", 300.0f, walker, false));
    EXPECT_EQ(hit, blocker);
    EXPECT_EQ(PositionOf(walker).y, 150);

    // A length of 0 succeeds even with the blocker ahead, while NaN and negative lengths fail.
    EXPECT_TRUE(system->AdvanceObjectAlongPath(hit, "visitor", 0.0f, walker, false));
    EXPECT_FALSE(system->AdvanceObjectAlongPath(hit, "visitor", std::nanf(""), walker, false));
    EXPECT_FALSE(system->AdvanceObjectAlongPath(hit, "visitor", -5.0f, walker, false));
}

TEST_F(CollisionPathsTest, EveryPlaceReachedAmongRandomObstaclesIsFree)
{
    // The fixed seed repeats the same layout on one platform. The standard fixes the engine's
    // numbers but not those of the distribution, so another library may place things differently;
    // the checks must hold for any layout.
    std::mt19937 random(46);
    std::uniform_real_distribution<float> place(150.0f, 650.0f);
    for (int i = 0; i < 12; ++i)
    {
        Wall(place(random), place(random), 30.0f, 20.0f);
    }
    GameObjectPtr walker;
    for (int tries = 0; tries < 100 && !walker; ++tries)
    {
        const float x = place(random);
        const float y = place(random);
        GameObjectPtr candidate = Place(x, y, 10.0f);
        if (!system->TestAgentCollisionHere("visitor", candidate, false))
        {
            walker = candidate;
        }
        else
        {
            // A refused candidate is taken out again, or it would stay on the mesh as one more
            // agent to collide with.
            system->UnregisterObject(candidate);
        }
    }
    ASSERT_TRUE(walker);
    std::uniform_real_distribution<float> turn(0.0f, 2.0f * kPi);
    // Strides go below one unit as well, so that steps which change the fine offset alone are
    // mixed with steps that carry over.
    std::uniform_real_distribution<float> stride(0.1f, 4.0f);
    int moved = 0;
    for (int step = 0; step < 400; ++step)
    {
        const float angle = turn(random);
        const float length = stride(random);
        float dx = length * std::cos(angle);
        float dy = length * std::sin(angle);
        float slidX = 0.0f;
        float slidY = 0.0f;
        GameObjectPtr hit;
        bool ok = system->MoveObjectBy("visitor", false, walker, dx, dy, slidX, slidY, hit, false);
        // A blocked step that offers a slide is tried once more with the slid values; a slide of
        // (0, 0) leaves nothing to try.
        if (!ok && (slidX != 0.0f || slidY != 0.0f))
        {
            ok = system->MoveObjectBy("visitor", false, walker, slidX, slidY, slidX, slidY, hit, false);
        }
        moved += ok ? 1 : 0;
        // Holds after refused steps too, since a refused step must leave the walker where it was.
        ASSERT_FALSE(system->TestAgentCollisionHere("visitor", walker, false)) << "step " << step;
    }
    // Guards against an empty success: a walker that never moves would pass the collision check
    // every time.
    EXPECT_GT(moved, 100);

    for (int trip = 0; trip < 20; ++trip)
    {
        // A random target may lie in a wall and give no path. That is accepted: the walker then
        // has nothing to follow and stays put.
        SetObjectMeshPath(*walker, system->FindPath("visitor",
                                                    At(static_cast<std::int32_t>(place(random)),
                                                       static_cast<std::int32_t>(place(random))),
                                                    walker, false));
        for (int leg = 0; leg < 10; ++leg)
        {
            GameObjectPtr hit;
            // The result is ignored because being stopped is a valid outcome; what counts is the
            // place the walker ends in.
            system->AdvanceObjectAlongPath(hit, "visitor", stride(random) * 10.0f, walker, false);
            ASSERT_FALSE(system->TestAgentCollisionHere("visitor", walker, false)) << "trip " << trip;
        }
    }
}

TEST_F(CollisionPathsTest, ACurvedPathReplacesTheOneFollowed)
{
    GameObjectPtr walker = Place(100.0f, 400.0f, 10.0f);
    Wall(400.0f, 400.0f, 50.0f, 50.0f);
    // Nothing happens without a path of more than one point.
    system->MakeCurvedPath("visitor", walker, true, false, false, 50, 0.5f, 0.5f);
    EXPECT_EQ(GetObjectMeshPath(*walker), nullptr);

    iMeshPath* path = system->FindPath("visitor", At(700, 400), walker, false);
    ASSERT_NE(path, nullptr);
    // The points are copied now because the curved path will take the place of this one.
    const std::vector<cPosition> straight = Points(path);
    SetObjectMeshPath(*walker, path);
    walker->AddFloat("targetdir", 0.5f * kPi);
    system->MakeCurvedPath("visitor", walker, true, true, false, 50, 0.5f, 0.5f);
    const iMeshPath* curved = GetObjectMeshPath(*walker);
    ASSERT_NE(curved, nullptr);
    // Compares addresses alone. The walker has dropped the old path by now, so it must not be read
    // through this pointer.
    EXPECT_NE(curved, path);
    const std::vector<cPosition> points = Points(curved);
    // Curving may add points but must not lose any, and both ends stay where they were.
    ASSERT_GE(points.size(), straight.size());
    EXPECT_EQ(points.front(), straight.front());
    EXPECT_EQ(points.back(), straight.back());
}
