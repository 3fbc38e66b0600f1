#include "PathTestWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace pathtest;

namespace
{
class AgentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mesh = SquareMesh(400);
        shape = SquareShape(10);
        mesh->prepareCollision(shape, nullptr);
        mesh->preparePaths(shape, nullptr);
        context = mesh->newContext();
    }
    void TearDown() override { Root()->releaseEverything(); }
    cPosition At(int x, int y) const { return mesh->positionFor3DPoint(x, y, 1000); }
    // The library's closest free point within d of (x, y) against the nearest one the oracle
    // finds by trying every whole-unit point (the library's may lie up to 1.5 further).
    void ExpectClosestFreePointLikeBruteForce(const Oracle& oracle, int x, int y, int d) const
    {
        ExpectFoundLikeBruteForce(oracle, x, y, d, mesh->findClosestUnobstructedPoint(shape, context, At(x, y), d));
    }
    static void ExpectFoundLikeBruteForce(const Oracle& oracle, int x, int y, int d, const cPosition& found)
    {
        double best = -1.0;
        for (int qy = y - d; qy <= y + d; ++qy)
        {
            for (int qx = x - d; qx <= x + d; ++qx)
            {
                const double dist = std::hypot(qx - x, qy - y);
                if (dist <= d && oracle.PointFree({qx, qy}) && (best < 0 || dist < best))
                {
                    best = dist;
                }
            }
        }
        if (best < 0)
        {
            EXPECT_EQ(found.cell, -1) << x << "," << y;
            return;
        }
        ASSERT_NE(found.cell, -1) << x << "," << y;
        EXPECT_TRUE(oracle.PointFree({found.x, found.y})) << x << "," << y;
        const double dist = std::hypot(found.x - x, found.y - y);
        EXPECT_LE(dist, d) << x << "," << y;
        EXPECT_LE(dist, best + 1.5) << x << "," << y;
    }

    iMesh* mesh = nullptr;
    iAgentShape* shape = nullptr;
    iQueryContext* context = nullptr;
};
} // namespace

TEST_F(AgentTest, TouchingIsNotCollidingAndAnAgentNeverHitsItself)
{
    iAgent* a = mesh->placeAgent(shape, At(100, 100));
    iAgent* b = mesh->placeAgent(shape, At(120, 100)); // edges touch at x = 110
    context->insertAgent(a);
    context->insertAgent(b);
    EXPECT_FALSE(a->testCollisionAt(context, At(100, 100)));
    EXPECT_TRUE(a->testCollisionAt(context, At(101, 100)));
    EXPECT_FALSE(a->testCollisionAgainstShape(shape, At(120, 100)));
    EXPECT_TRUE(a->testCollisionAgainstShape(shape, At(119, 119)));
    EXPECT_FALSE(a->testCollisionAgainstShape(shape, At(120, 120))); // corners touch
    iAgent* found[kMaxOverlappingAgents];
    std::int32_t count = -1;
    a->overlappingAgents(context, found, count);
    EXPECT_EQ(count, 0);
    b->moveTo(At(115, 105));
    a->overlappingAgents(context, found, count);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(found[0], b);
    // Sliding along b's side is free; moving into it is not, and the hit names b and the edge.
    b->moveTo(At(120, 100));
    EXPECT_FALSE(a->testCollisionTo(context, At(100, 150)));
    std::int32_t cell = -1;
    iCollisionHit* hit = a->firstCollisionTo(context, 140, 100, cell);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->getCollidingAgent(), b);
    std::int32_t line[4];
    hit->getCollidingLine(line);
    EXPECT_EQ(line[0], 100);
    EXPECT_EQ(line[2], 100);
    EXPECT_LT(line[1], line[3]); // going up, the obstruction lies to the right: x > 100
    hit->release();
    // Not in the context: no obstruction.
    context->eraseAgent(b);
    EXPECT_FALSE(a->testCollisionTo(context, At(140, 100)));
}

TEST_F(AgentTest, GroupsObstructEveryContextTheyAreAttachedTo)
{
    iObstacleGroup* group = mesh->createObstacleGroup();
    iQueryContext* other = mesh->newContext();
    iAgent* wall = mesh->placeAgent(SquareShape(40), At(200, 200));
    group->insertAgent(wall);
    iAgent* walker = mesh->placeAgent(shape, At(100, 200));
    EXPECT_FALSE(walker->testCollisionTo(context, At(300, 200)));
    context->attachGroup(group);
    other->attachGroup(group);
    context->attachGroup(group); // twice changes nothing
    EXPECT_EQ(context->groupCount(), 1);
    EXPECT_EQ(context->groupAt(0), group);
    EXPECT_TRUE(walker->testCollisionTo(context, At(300, 200)));
    EXPECT_TRUE(walker->testCollisionTo(other, At(300, 200)));
    // A moved wall is found where it went.
    wall->moveTo(At(200, 330));
    EXPECT_FALSE(walker->testCollisionTo(context, At(300, 200)));
    EXPECT_TRUE(walker->testCollisionTo(context, At(200, 330)));
    wall->moveTo(At(200, 200));
    group->release();
    EXPECT_EQ(context->groupCount(), 0);
    EXPECT_FALSE(walker->testCollisionTo(other, At(300, 200)));
}

TEST_F(AgentTest, AdvancingAlongAPathKeepsTheRestAndTheFraction)
{
    iAgent* walker = mesh->placeAgent(shape, At(100, 100));
    context->insertAgent(walker);
    iMeshPath* path = walker->findShortestPathTo(context, At(100, 200), nullptr);
    ASSERT_NE(path, nullptr);
    ASSERT_EQ(path->size(), 2);
    float fx = -1.0f;
    float fy = -1.0f;
    EXPECT_EQ(walker->advanceAlongPathPrecise(path, 10.5f, context, fx, fy), nullptr);
    EXPECT_EQ(walker->getPosition().x, 100);
    EXPECT_EQ(walker->getPosition().y, 110);
    EXPECT_FLOAT_EQ(fx, 0.0f);
    EXPECT_FLOAT_EQ(fy, 0.5f);
    ASSERT_EQ(path->size(), 2);
    EXPECT_TRUE(path->pointAt(0) == walker->getPosition());
    // Something steps into the way: nothing moves and the hit is reported.
    iAgent* blocker = mesh->placeAgent(shape, At(100, 150));
    context->insertAgent(blocker);
    iCollisionHit* hit = walker->advanceAlongPathPrecise(path, 60.0f, context, fx, fy);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->getCollidingAgent(), blocker);
    hit->release();
    EXPECT_EQ(walker->getPosition().y, 110);
    EXPECT_EQ(path->size(), 2);
    blocker->release();
    EXPECT_EQ(walker->advanceAlongPath(path, 500.0f, context), nullptr);
    EXPECT_EQ(walker->getPosition().y, 200);
    EXPECT_EQ(path->size(), 1);
    path->release();
}

TEST_F(AgentTest, BadInputIsRefusedSafely)
{
    EXPECT_EQ(mesh->placeAgent(shape, {50, 10, 0}), nullptr) << "face 0 does not hold (50, 10)";
    EXPECT_EQ(mesh->placeAgent(nullptr, At(5, 5)), nullptr);
    EXPECT_EQ(mesh->placeAgent(shape, {5000, 5, -1}), nullptr);
    iAgent* a = mesh->placeAgent(shape, At(100, 100));
    a->moveTo({900, 900, 0});
    EXPECT_TRUE(a->getPosition() == At(100, 100));
    std::int32_t cell = 7;
    EXPECT_TRUE(a->testCollisionTo_XY(context, 2000000000, -2000000000, cell));
    EXPECT_EQ(cell, -1);
    iCollisionHit* hit = a->firstCollisionTo(context, 2000000000, 100, cell);
    ASSERT_NE(hit, nullptr); // the mesh edge
    EXPECT_EQ(hit->getCollidingAgent(), nullptr);
    hit->release();
    EXPECT_EQ(mesh->findShortestPath(shape, context, {1, 1, 55}, At(5, 5), nullptr), nullptr);
    const std::int32_t bad[6] = {0, 0, 10, 0, 20, 0};
    EXPECT_FALSE(Root()->isValidOutline(3, bad));
    EXPECT_EQ(Root()->newShape(3, bad), nullptr);
    const std::int32_t offCentre[8] = {5, 5, 5, 10, 10, 10, 10, 5};
    EXPECT_FALSE(Root()->isValidOutline(4, offCentre));
    // Unprepared shapes find no paths.
    iAgentShape* fresh = SquareShape(3);
    EXPECT_EQ(mesh->findShortestPath(fresh, context, At(5, 5), At(50, 50), nullptr), nullptr);
    EXPECT_EQ(mesh->findPathAway(fresh, context, At(5, 5), At(50, 50), 10, nullptr), nullptr);
    // A start inside an obstacle gives just the start.
    iAgent* b = mesh->placeAgent(shape, At(105, 100));
    context->insertAgent(b);
    iMeshPath* stuck = a->findShortestPathTo(context, At(300, 300), nullptr);
    ASSERT_NE(stuck, nullptr);
    EXPECT_EQ(stuck->size(), 1);
    stuck->release();
}

TEST_F(AgentTest, ClosestUnobstructedPointMatchesBruteForce)
{
    iAgentShape* post = SquareShape(25);
    std::vector<PlacedObstacle> placed;
    for (const auto& [x, y] : {std::pair{200, 200}, std::pair{240, 215}, std::pair{190, 250}})
    {
        context->insertAgent(mesh->placeAgent(post, At(x, y)));
        placed.push_back({ShapePoints(post), {x, y}});
    }
    const Oracle oracle(400, ShapePoints(shape), placed);
    for (const auto& [x, y, d] : {std::tuple{210, 215, 60}, std::tuple{200, 200, 40}, std::tuple{5, 5, 12},
                                  std::tuple{220, 230, 70}, std::tuple{215, 240, 14}})
    {
        ExpectClosestFreePointLikeBruteForce(oracle, x, y, d);
    }
}

// Whatever covers a tried point is found however it obstructs: members of an attached group, a
// direct agent reaching past the searched square, the mesh edge; the asking agent never covers
// its own answer.
TEST_F(AgentTest, ClosestUnobstructedPointOfAnAgentSeesGroupsWallsAndTheMeshEdgeButNotItself)
{
    iAgentShape* post = SquareShape(12);
    iObstacleGroup* crowd = mesh->createObstacleGroup();
    context->attachGroup(crowd);
    std::vector<PlacedObstacle> placed;
    std::mt19937 random(128);
    std::uniform_int_distribution<int> place(10, 150);
    for (int i = 0; i < 24; ++i)
    {
        const int x = place(random);
        const int y = place(random);
        crowd->insertAgent(mesh->placeAgent(post, At(x, y)));
        placed.push_back({ShapePoints(post), {x, y}});
    }
    iAgentShape* wall = SquareShape(60);
    context->insertAgent(mesh->placeAgent(wall, At(230, 60)));
    placed.push_back({ShapePoints(wall), {230, 60}});
    const Oracle oracle(400, ShapePoints(shape), placed);
    iAgent* asker = mesh->placeAgent(shape, At(5, 5));
    context->insertAgent(asker);
    for (int i = 0; i < 40; ++i)
    {
        const int x = place(random);
        const int y = place(random);
        asker->moveTo(At(x, y));
        for (const int d : {20, 50, 120})
        {
            ExpectFoundLikeBruteForce(oracle, x, y, d, asker->findClosestUnobstructedPoint(context, d));
        }
    }
}

// A wide search looks at the world in blocks far wider than the strip the mesh edge keeps a
// shape out of: the points past that strip are off the mesh, never free. Along a straight and a
// slanting edge, each query stands in a post whose nearest free side is the off-mesh one.
TEST_F(AgentTest, ClosestUnobstructedPointOfAWideSearchStaysOnTheMesh)
{
    // Half of the square, cut along a diagonal: the slanting edge crosses a block at each of its
    // corners in turn.
    const auto halfSquare = [](const std::vector<Vec>& corners)
    {
        std::string xml = "<mesh><mesh3D><verts>";
        for (const Vec& c : corners)
        {
            xml += "<vert x=\"" + std::to_string(c.x) + "\" y=\"" + std::to_string(c.y) + "\"/>";
        }
        xml += "</verts><tris><tri edge0StartVert=\"0\" edge1StartVert=\"1\" edge2StartVert=\"2\"/></tris>"
               "</mesh3D></mesh>";
        const char* const options[] = {"allowCollisionWithoutPreprocess", "true", nullptr};
        return Root()->loadMeshFromBuffer("xml", xml.data(), std::uint32_t(xml.size()), options);
    };
    struct MeshCase
    {
        std::vector<Vec> outline; // the mesh square when empty
        std::vector<Vec> posts;
        Vec towardsTheEdge;
    };
    const MeshCase cases[] = {
        {{}, {{380, 100}, {380, 230}, {380, 330}}, {1, 0}},
        {{}, {{90, 380}, {250, 380}, {375, 375}}, {0, 1}},
        {{{0, 0}, {0, 400}, {400, 0}}, {{80, 300}, {170, 210}, {250, 130}, {330, 50}}, {1, 1}},
        {{{0, 0}, {400, 0}, {400, 400}}, {{100, 80}, {210, 190}, {300, 280}}, {-1, 1}},
        {{{0, 0}, {0, 400}, {400, 400}}, {{80, 100}, {190, 210}, {280, 300}}, {1, -1}},
    };
    iAgentShape* post = SquareShape(20);
    for (const MeshCase& c : cases)
    {
        iMesh* ground = c.outline.empty() ? mesh : halfSquare(c.outline);
        ASSERT_NE(ground, nullptr);
        ground->prepareCollision(shape, nullptr);
        iQueryContext* posts = ground->newContext();
        std::vector<PlacedObstacle> placed;
        for (const Vec& at : c.posts)
        {
            posts->insertAgent(ground->placeAgent(post, ground->positionFor3DPoint(int(at.x), int(at.y), 1000)));
            placed.push_back({ShapePoints(post), at});
        }
        const Oracle oracle =
            c.outline.empty() ? Oracle(400, ShapePoints(shape), placed) : Oracle(c.outline, ShapePoints(shape), placed);
        for (const Vec& at : c.posts)
        {
            for (int step = 0; step <= 12; step += 4)
            {
                const int x = int(at.x + c.towardsTheEdge.x * step);
                const int y = int(at.y + c.towardsTheEdge.y * step);
                for (const int d : {150, 250})
                {
                    ExpectFoundLikeBruteForce(
                        oracle, x, y, d,
                        ground->findClosestUnobstructedPoint(shape, posts, ground->positionFor3DPoint(x, y, 1000), d));
                }
            }
        }
    }
}

// Replays depend on the exact point: among free points at the same distance the lower y wins,
// then the lower x, whichever candidate the search happens to try first.
TEST_F(AgentTest, ClosestUnobstructedPointBreaksTiesByLowerYThenLowerX)
{
    struct Case
    {
        const char* name;
        std::vector<Vec> posts;
        Vec expected;
    };
    // A post of half side 25 grows by the walker's 10: the asked point (200, 200) sits at the
    // centre of a square of half side 35.
    const std::vector<Case> cases = {
        {"four sides at 35", {{200, 200}}, {200, 165}},
        {"the low side blocked: left and right at 35", {{200, 200}, {200, 150}}, {165, 200}},
        {"low and left blocked: right and high at 35", {{200, 200}, {200, 150}, {150, 200}}, {235, 200}},
    };
    iAgentShape* post = SquareShape(25);
    for (const Case& c : cases)
    {
        iQueryContext* local = mesh->newContext();
        std::vector<PlacedObstacle> placed;
        for (const Vec& at : c.posts)
        {
            local->insertAgent(mesh->placeAgent(post, At(int(at.x), int(at.y))));
            placed.push_back({ShapePoints(post), at});
        }
        const Oracle oracle(400, ShapePoints(shape), placed);
        // Beyond the exhaustive radius, so the nearest-first candidate search answers.
        const cPosition found = mesh->findClosestUnobstructedPoint(shape, local, At(200, 200), 60);
        ASSERT_NE(found.cell, -1) << c.name;
        EXPECT_EQ(found.x, c.expected.x) << c.name;
        EXPECT_EQ(found.y, c.expected.y) << c.name;
        EXPECT_TRUE(oracle.PointFree(c.expected)) << c.name;
    }
}

// A crowd of posts close together: many edges and crossings around each asked point, most of
// them farther than the nearest free point.
TEST_F(AgentTest, ClosestUnobstructedPointInACrowdMatchesBruteForce)
{
    iAgentShape* post = SquareShape(12);
    std::vector<PlacedObstacle> placed;
    std::mt19937 random(142);
    std::uniform_int_distribution<int> place(150, 250);
    for (int i = 0; i < 14; ++i)
    {
        const int x = place(random);
        const int y = place(random);
        context->insertAgent(mesh->placeAgent(post, At(x, y)));
        placed.push_back({ShapePoints(post), {x, y}});
    }
    const Oracle oracle(400, ShapePoints(shape), placed);
    for (int i = 0; i < 30; ++i)
    {
        const int x = place(random);
        const int y = place(random);
        ExpectClosestFreePointLikeBruteForce(oracle, x, y, 40);
    }
}
