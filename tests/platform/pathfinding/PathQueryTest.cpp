/*
 * Runs path searches over squares filled with obstacles and judges the results with Oracle, an
 * independent exact calculation on the same outlines. A test places its obstacles in the library
 * and lists them for the oracle as well; the two descriptions must agree, or correct paths are
 * reported as blocked. Start points are drawn where the oracle finds room for the moving shape.
 * Paths are then checked segment by segment, and by their ends, their length or their bends.
 * Shapes are prepared on the mesh before the first search, and the library is emptied when a field
 * or a test ends.
 */
#include "PathTestWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace pathtest;

namespace
{
constexpr int kMeshSize = 1000;

// A field of random rectangles filed in one obstacle group of one context.
class Field
{
public:
    // Centres lie between 60 and 940 and half-sides go up to 70, so rectangles may overlap one
    // another and stick out over the mesh border: one centred at 60 can reach to -10.
    Field(unsigned seed, int count, int movingHalf)
    {
        mesh = SquareMesh(kMeshSize);
        moving = SquareShape(movingHalf);
        mesh->prepareCollision(moving, nullptr);
        mesh->preparePaths(moving, nullptr);
        context = mesh->newContext();
        group = mesh->createObstacleGroup();
        // The group is attached while still empty, so the searches count on the context seeing
        // agents that are inserted into the group afterwards.
        context->attachGroup(group);
        std::mt19937 rng(seed);
        std::uniform_int_distribution<int> coord(60, kMeshSize - 60);
        std::uniform_int_distribution<int> half(8, 70);
        for (int i = 0; i < count; ++i)
        {
            const int hx = half(rng);
            const int hy = half(rng);
            const std::int32_t outline[8] = {-hx, -hy, -hx, hy, hx, hy, hx, -hy};
            iAgentShape* shape = Root()->newShape(4, outline);
            const cPosition at = mesh->positionFor3DPoint(coord(rng), coord(rng), 1000);
            iAgent* agent = mesh->placeAgent(shape, at);
            shape->release(); // the agent keeps it
            group->insertAgent(agent);
            // Records the same outline and the position actually used, which is what keeps the
            // oracle in step with the library.
            placed.push_back({{{-hx, -hy}, {-hx, hy}, {hx, hy}, {hx, -hy}}, {at.x, at.y}});
        }
    }
    // Empties the whole library, so pointers taken from a field end with it, and two fields must
    // not be alive at the same time.
    ~Field() { Root()->releaseEverything(); }

    Oracle MakeOracle() const { return Oracle(kMeshSize, ShapePoints(moving), placed); }
    // Draws whole-number points until the oracle accepts one. The walls count as obstacles there,
    // so points too close to the border for the moving shape are drawn again. It would not return
    // for a field without any free point.
    cPosition FreePoint(std::mt19937& rng, const Oracle& oracle) const
    {
        std::uniform_int_distribution<int> coord(0, kMeshSize);
        for (;;)
        {
            const Vec p{coord(rng), coord(rng)};
            if (oracle.PointFree(p))
            {
                return mesh->positionFor3DPoint(int(p.x), int(p.y), 1000);
            }
        }
    }

    iMesh* mesh = nullptr;
    iAgentShape* moving = nullptr;
    iQueryContext* context = nullptr;
    iObstacleGroup* group = nullptr;
    std::vector<PlacedObstacle> placed;
};

// A failed ASSERT leaves just this helper and the calling test goes on. A path of one point has no
// segments, so nothing is checked for it.
void ExpectFree(const Oracle& oracle, const iMeshPath* path)
{
    for (int i = 1; i < path->size(); ++i)
    {
        const cPosition a = path->pointAt(i - 1);
        const cPosition b = path->pointAt(i);
        ASSERT_TRUE(oracle.SegmentFree({a.x, a.y}, {b.x, b.y}))
            << "segment " << i << ": " << a.x << "," << a.y << " -> " << b.x << "," << b.y;
        ASSERT_NE(b.cell, -1);
    }
}

// Asks to be consulted at frequency 1 and answers yes from the given call onward: StopAfter(2)
// says no once and then yes. The count stays readable, so a test can tell whether a search was
// really stopped.
class StopAfter : public iQueryCallBack
{
public:
    explicit StopAfter(int calls) : m_calls(calls) {}
    int GetFrequency() override { return 1; }
    bool ShouldStop() override
    {
        ++asked;
        return asked >= m_calls;
    }
    int asked = 0;

private:
    int m_calls;
};
} // namespace

TEST(PathQuery, RandomFieldsGiveFreeNearOptimalPathsEndingOnTheTarget)
{
    int reached = 0;
    int unreachable = 0;
    // Sparse fields, and dense ones where obstacles abut along seams that paths may follow.
    struct Kind
    {
        unsigned firstSeed;
        unsigned lastSeed;
        int obstacles;
    };
    // 12 sparse and 11 dense fields with 6 queries each make 138 queries, of which more than 100
    // must be reachable for the length checks to mean something.
    for (const Kind& kind : {Kind{1, 12, 14}, Kind{30, 40, 35}})
        for (unsigned seed = kind.firstSeed; seed <= kind.lastSeed; ++seed)
        {
            Field field(seed, kind.obstacles, 6);
            const Oracle oracle = field.MakeOracle();
            std::mt19937 rng(seed * 977);
            for (int q = 0; q < 6; ++q)
            {
                const cPosition from = field.FreePoint(rng, oracle);
                const cPosition to = field.FreePoint(rng, oracle);
                iMeshPath* path = field.mesh->findShortestPath(field.moving, field.context, from, to, nullptr);
                ASSERT_NE(path, nullptr);
                ASSERT_GE(path->size(), 1);
                EXPECT_TRUE(path->pointAt(0) == from);
                ExpectFree(oracle, path);
                const double best = oracle.ShortestDistance({from.x, from.y}, {to.x, to.y});
                const cPosition end = path->pointAt(path->size() - 1);
                // The oracle returns -1 when no free way exists. The search must still give a path
                // then, but one that ends somewhere else.
                if (best >= 0.0)
                {
                    ++reached;
                    EXPECT_EQ(end.x, to.x) << "seed " << seed << " query " << q;
                    EXPECT_EQ(end.y, to.y) << "seed " << seed << " query " << q;
                    // Up to 5 percent above the optimum is accepted. The lower bound holds because
                    // nothing free can be shorter than the oracle's distance; a shorter path would
                    // show that the two disagree about the obstacles.
                    EXPECT_LE(PathLength(path), best * 1.05 + 1e-6) << "seed " << seed << " query " << q;
                    EXPECT_GE(PathLength(path), best - 1e-6);
                    // pathLength() is the length rounded down. The 1e-9 keeps a sum such as
                    // 99.9999999999, which is really 100, from being rounded to 99.
                    EXPECT_EQ(path->pathLength(), std::uint32_t(std::floor(PathLength(path) + 1e-9)));
                }
                else
                {
                    ++unreachable;
                    EXPECT_FALSE(end.x == to.x && end.y == to.y);
                }
                path->release();
            }
        }
    EXPECT_GT(reached, 100);
}

TEST(PathQuery, AnEnclosedTargetGivesAPartialPathToTheNearestReachablePlace)
{
    iMesh* mesh = SquareMesh(kMeshSize);
    iAgentShape* moving = SquareShape(5);
    mesh->prepareCollision(moving, nullptr);
    mesh->preparePaths(moving, nullptr);
    iQueryContext* context = mesh->newContext();
    iAgentShape* post = SquareShape(20);
    std::vector<PlacedObstacle> placed;
    // A closed ring of posts around (500, 500), each overlapping the next.
    for (int i = -4; i <= 4; ++i)
    {
        for (const auto& [x, y] : {std::pair{500 + i * 30, 380}, std::pair{500 + i * 30, 620},
                                   std::pair{380, 500 + i * 30}, std::pair{620, 500 + i * 30}})
        {
            iAgent* agent = mesh->placeAgent(post, mesh->positionFor3DPoint(x, y, 1000));
            context->insertAgent(agent);
            placed.push_back({{{-20, -20}, {-20, 20}, {20, 20}, {20, -20}}, {x, y}});
        }
    }
    const Oracle oracle(kMeshSize, ShapePoints(moving), placed);
    const cPosition from = mesh->positionFor3DPoint(100, 150, 1000);
    const cPosition inside = mesh->positionFor3DPoint(500, 510, 1000);
    // Makes sure the oracle also finds the target cut off; otherwise a partial path would be
    // wrong.
    ASSERT_LT(oracle.ShortestDistance({from.x, from.y}, {inside.x, inside.y}), 0.0);
    iMeshPath* path = mesh->findShortestPath(moving, context, from, inside, nullptr);
    ASSERT_NE(path, nullptr);
    ExpectFree(oracle, path);
    const cPosition end = path->pointAt(path->size() - 1);
    EXPECT_FALSE(end.x == inside.x && end.y == inside.y);
    // It gets right up to the ring (whose outside lies 145 from the target's side).
    EXPECT_LT(std::hypot(end.x - inside.x, end.y - inside.y), 160.0);
    path->release();
    // A target inside a post: the path ends next to the post.
    const cPosition inPost = mesh->positionFor3DPoint(500, 380, 1000);
    path = mesh->findShortestPath(moving, context, from, inPost, nullptr);
    ASSERT_NE(path, nullptr);
    ExpectFree(oracle, path);
    const cPosition near = path->pointAt(path->size() - 1);
    // Right beside the post the centre is at y = 355, 25 from the post's centre, which leaves 15
    // to spare.
    EXPECT_LT(std::hypot(near.x - inPost.x, near.y - inPost.y), 40.0);
    path->release();
    Root()->releaseEverything();
}

TEST(PathQuery, QueryAreaKeepsPathsInsideAndCutsThemShort)
{
    Field field(99, 10, 4);
    const Oracle oracle = field.MakeOracle();
    field.context->limitQueryArea(100, 100, 700, 700);
    std::mt19937 rng(5);
    int partial = 0;
    for (int q = 0; q < 20; ++q)
    {
        const cPosition from = field.FreePoint(rng, oracle);
        // Starts outside the area are skipped, since the path begins at its start and could not
        // pass the check below.
        if (from.x < 100 || from.x > 700 || from.y < 100 || from.y > 700)
        {
            continue;
        }
        const cPosition to = field.FreePoint(rng, oracle);
        iMeshPath* path = field.mesh->findShortestPath(field.moving, field.context, from, to, nullptr);
        ASSERT_NE(path, nullptr);
        ExpectFree(oracle, path);
        for (int i = 0; i < path->size(); ++i)
        {
            const cPosition p = path->pointAt(i);
            // The limits themselves count as inside.
            EXPECT_TRUE(p.x >= 100 && p.x <= 700 && p.y >= 100 && p.y <= 700) << p.x << "," << p.y;
        }
        const cPosition end = path->pointAt(path->size() - 1);
        if (to.x < 100 || to.x > 700 || to.y < 100 || to.y > 700)
        {
            ++partial;
            EXPECT_FALSE(end == to);
        }
        path->release();
    }
    // Without a target outside the area the test would not have seen a path cut short.
    EXPECT_GT(partial, 0);
    field.context->clearQueryArea();
}

// Leaving means getting at least the given distance from a point along x or y, that is, out of a
// square around it and not a circle.
TEST(PathQuery, PathsAwayLeaveTheSquareFreely)
{
    int escaped = 0;
    int asked = 0;
    for (unsigned seed = 20; seed < 26; ++seed)
    {
        Field field(seed, 12, 5);
        const Oracle oracle = field.MakeOracle();
        std::mt19937 rng(seed);
        for (int q = 0; q < 5; ++q)
        {
            const cPosition from = field.FreePoint(rng, oracle);
            const cPosition away = field.FreePoint(rng, oracle);
            const int distance = 150;
            iMeshPath* path = field.mesh->findPathAway(field.moving, field.context, from, away, distance, nullptr);
            ASSERT_NE(path, nullptr);
            EXPECT_TRUE(path->pointAt(0) == from);
            ExpectFree(oracle, path);
            const cPosition end = path->pointAt(path->size() - 1);
            const int chebyshev = std::max(std::abs(end.x - away.x), std::abs(end.y - away.y));
            escaped += chebyshev >= distance;
            ++asked;
            // A start that is already far enough away needs no move, so the path is the start
            // alone.
            if (std::max(std::abs(from.x - away.x), std::abs(from.y - away.y)) >= distance)
            {
                EXPECT_EQ(path->size(), 1);
            }
            path->release();
        }
    }
    // A few starts may be shut in by rectangles; nearly all get out.
    EXPECT_GE(escaped * 10, asked * 8);
}

TEST(PathQuery, PathAwayInTheOpenIsTheShortestWayOut)
{
    iMesh* mesh = SquareMesh(kMeshSize);
    iAgentShape* moving = SquareShape(5);
    mesh->prepareCollision(moving, nullptr);
    mesh->preparePaths(moving, nullptr);
    const cPosition from = mesh->positionFor3DPoint(520, 530, 1000);
    const cPosition away = mesh->positionFor3DPoint(500, 500, 1000);
    // The null context means no obstacles. The square around (500, 500) runs from 400 to 600, and
    // from (520, 530) its sides are 80, 120, 70 and 130 away; the nearest is y = 600, so the path
    // goes straight to (520, 600) with length 70.
    iMeshPath* path = mesh->findPathAway(moving, nullptr, from, away, 100, nullptr);
    ASSERT_NE(path, nullptr);
    ASSERT_EQ(path->size(), 2);
    EXPECT_EQ(path->pointAt(1).x, 520);
    EXPECT_EQ(path->pointAt(1).y, 600);
    EXPECT_EQ(path->pathLength(), 70u);
    Root()->releaseEverything();
}

TEST(PathQuery, TheCallbackCutsSearchesShortWithAFreePartialPath)
{
    Field field(7, 30, 6);
    const Oracle oracle = field.MakeOracle();
    std::mt19937 rng(3);
    int shortened = 0;
    for (int q = 0; q < 12; ++q)
    {
        const cPosition from = field.FreePoint(rng, oracle);
        const cPosition to = field.FreePoint(rng, oracle);
        StopAfter stop(2);
        iMeshPath* path = field.mesh->findShortestPath(field.moving, field.context, from, to, &stop);
        ASSERT_NE(path, nullptr);
        EXPECT_TRUE(path->pointAt(0) == from);
        ExpectFree(oracle, path);
        if (stop.asked >= 2)
        {
            ++shortened;
            // Once it has been told to stop, the search must not ask again.
            EXPECT_LE(stop.asked, 2);
        }
        path->release();
    }
    EXPECT_GT(shortened, 0);
}

TEST(PathQuery, CurvedPathsKeepEndsAndDirections)
{
    iMesh* mesh = SquareMesh(kMeshSize);
    iAgentShape* moving = SquareShape(5);
    mesh->prepareCollision(moving, nullptr);
    mesh->preparePaths(moving, nullptr);
    iQueryContext* context = mesh->newContext();
    iAgentShape* block = SquareShape(60);
    // The block sits on the straight line from (300, 480) to (700, 520), so the path has at least
    // one bend to be curved.
    context->insertAgent(mesh->placeAgent(block, mesh->positionFor3DPoint(500, 500, 1000)));
    const Oracle oracle(kMeshSize, ShapePoints(moving), {{ShapePoints(block), {500, 500}}});
    // The walker is not inserted into the context, so it is no obstacle to its own path.
    iAgent* walker = mesh->placeAgent(moving, mesh->positionFor3DPoint(300, 480, 1000));
    iMeshPath* path = walker->findShortestPathTo(context, mesh->positionFor3DPoint(700, 520, 1000), nullptr);
    ASSERT_NE(path, nullptr);
    ASSERT_GE(path->size(), 3);
    struct Case
    {
        int sx, sy, ex, ey;
    };
    // The numbers are the direction at the start and at the end. (0, 0) stands for no wish, and
    // the angle check for that end is then left out.
    for (const Case& c : {Case{100, 0, 100, 0}, Case{0, 0, 0, 0}, Case{71, 71, 100, -10}, Case{0, -100, 0, 0}})
    {
        iMeshPath* curve = walker->curvedPath(path, context, c.sx, c.sy, c.ex, c.ey, 20, 0.5f, 0.5f);
        ASSERT_NE(curve, nullptr);
        ASSERT_GE(curve->size(), 2);
        EXPECT_TRUE(curve->pointAt(0) == path->pointAt(0));
        EXPECT_TRUE(curve->pointAt(curve->size() - 1) == path->pointAt(path->size() - 1));
        ExpectFree(oracle, curve);
        // A curve with as many points as the path is taken to be the path itself, returned because
        // no curve was made. Its end directions were not shaped, so they are not checked.
        const bool fellBack = curve->size() == path->size();
        if (!fellBack && (c.sx || c.sy))
        {
            const cPosition a = curve->pointAt(0);
            const cPosition b = curve->pointAt(1);
            const double angle = std::atan2(b.y - a.y, b.x - a.x) - std::atan2(c.sy, c.sx);
            // The difference of two atan2 results can come out near a full turn for almost equal
            // directions. remainder brings it into -pi to pi, and 0.1 radians is a little under 6
            // degrees.
            EXPECT_LT(std::fabs(std::remainder(angle, 2 * M_PI)), 0.1) << c.sx << "," << c.sy;
        }
        if (!fellBack && (c.ex || c.ey))
        {
            const cPosition a = curve->pointAt(curve->size() - 2);
            const cPosition b = curve->pointAt(curve->size() - 1);
            const double angle = std::atan2(b.y - a.y, b.x - a.x) - std::atan2(c.ey, c.ex);
            EXPECT_LT(std::fabs(std::remainder(angle, 2 * M_PI)), 0.1) << c.ex << "," << c.ey;
        }
        // Three of the four cases must give a real curve; the one that starts towards (71, 71) may
        // fall back.
        if (c.sx == 100 || c.sx == 0)
        {
            EXPECT_FALSE(fellBack) << c.sx << "," << c.sy;
        }
        curve->release();
    }
    path->release();
    Root()->releaseEverything();
}

// A search that takes only a path ending at its target answers exactly what the full search
// answers when that path ends there, and nothing otherwise: over dense fields (the group's graph),
// a pen of direct posts learnt in rounds around some targets, targets inside obstacles, a query
// area and budgets that stop searches short.
TEST(PathQuery, APathEndingAtTheTargetIsTheFullSearchsPathOrNone)
{
    int reached = 0;
    int missed = 0;
    for (unsigned seed = 50; seed <= 57; ++seed)
    {
        Field field(seed, 35, 6);
        iAgentShape* post = SquareShape(20);
        // The posts below go straight into the context and not into the field's group, so the
        // oracle needs its own list: the field's rectangles plus the posts.
        std::vector<PlacedObstacle> placed = field.placed;
        for (int i = -3; i <= 3; ++i)
        {
            for (const auto& [x, y] : {std::pair{500 + i * 30, 410}, std::pair{500 + i * 30, 590},
                                       std::pair{410, 500 + i * 30}, std::pair{590, 500 + i * 30}})
            {
                field.context->insertAgent(field.mesh->placeAgent(post, field.mesh->positionFor3DPoint(x, y, 1000)));
                placed.push_back({{{-20, -20}, {-20, 20}, {20, 20}, {20, -20}}, {x, y}});
            }
        }
        // Seeds 51 and 55 get the query area.
        if (seed % 4 == 3)
        {
            field.context->limitQueryArea(50, 50, 800, 800);
        }
        const Oracle oracle(kMeshSize, ShapePoints(field.moving), placed);
        std::mt19937 rng(seed * 31);
        std::uniform_int_distribution<int> anywhere(0, kMeshSize);
        // The pen's posts reach inward to 430 and 570, and the moving shape needs 6 more, so these
        // targets lie inside the closed pen.
        std::uniform_int_distribution<int> pen(440, 560);
        for (int q = 0; q < 12; ++q)
        {
            const cPosition from = field.FreePoint(rng, oracle);
            // Targets take turns: a free point, one in the pen, and one anywhere, which may lie
            // inside an obstacle. Budgets fall on queries 3, 7 and 11, whose remainders by 3 are
            // 0, 1 and 2, so each kind of target also meets a search that is stopped short.
            const cPosition to = q % 3 == 0   ? field.FreePoint(rng, oracle)
                                 : q % 3 == 1 ? field.mesh->positionFor3DPoint(pen(rng), pen(rng), 1000)
                                              : field.mesh->positionFor3DPoint(anywhere(rng), anywhere(rng), 1000);
            iAgent* walker = field.mesh->placeAgent(field.moving, from);
            const int budget = q % 4 == 3 ? 30 : 0;
            // Two separate counters give both searches the same budget; a shared one would be used
            // up by the first. With no budget null is passed, since StopAfter(0) would stop at the
            // first question.
            StopAfter fullStop(budget);
            StopAfter exactStop(budget);
            iMeshPath* full = walker->findShortestPathTo(field.context, to, budget > 0 ? &fullStop : nullptr);
            iMeshPath* exact = walker->findShortestPathEndingAt(field.context, to, budget > 0 ? &exactStop : nullptr);
            ASSERT_NE(full, nullptr) << seed << "/" << q;
            const cPosition end = full->pointAt(full->size() - 1);
            // The full search's result decides what the exact one owes: the same points in the
            // same order, or null even though the full search returned a partial path.
            if (end.x == to.x && end.y == to.y)
            {
                ++reached;
                ASSERT_NE(exact, nullptr) << seed << "/" << q;
                ASSERT_EQ(exact->size(), full->size()) << seed << "/" << q;
                for (int i = 0; i < full->size(); ++i)
                {
                    EXPECT_TRUE(exact->pointAt(i) == full->pointAt(i)) << seed << "/" << q << " point " << i;
                }
                exact->release();
            }
            else
            {
                ++missed;
                EXPECT_EQ(exact, nullptr) << seed << "/" << q;
            }
            full->release();
            walker->release();
        }
    }
    // Both answers were met (the cases above hold targets of either kind).
    EXPECT_GT(reached, 0);
    EXPECT_GT(missed, 0);
}
