// Long trips past scattered obstacles take a search several rounds, each learning of the obstacles
// the last round's path ran into and carrying the last round's costs over. Whatever a round keeps
// must not make the final path any longer than the true shortest one.
#include "PathTestWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace pathtest;

namespace
{
constexpr int kRoundsMeshSize = 3000;

// Rectangles in an obstacle group, and a few more placed straight in the context (they have no
// group knowledge to lean on).
class ScatteredField
{
public:
    explicit ScatteredField(unsigned seed)
    {
        mesh = SquareMesh(kRoundsMeshSize);
        moving = SquareShape(10);
        mesh->prepareCollision(moving, nullptr);
        mesh->preparePaths(moving, nullptr);
        context = mesh->newContext();
        iObstacleGroup* group = mesh->createObstacleGroup();
        context->attachGroup(group);
        std::mt19937 rng(seed);
        std::uniform_int_distribution<int> coord(200, kRoundsMeshSize - 200);
        std::uniform_int_distribution<int> half(30, 220);
        for (int i = 0; i < 36; ++i)
        {
            const int hx = half(rng);
            const int hy = i % 2 ? half(rng) / 4 + 10 : half(rng);
            const std::int32_t outline[8] = {-hx, -hy, -hx, hy, hx, hy, hx, -hy};
            iAgentShape* shape = Root()->newShape(4, outline);
            const cPosition at = mesh->positionFor3DPoint(coord(rng), coord(rng), 1000);
            iAgent* agent = mesh->placeAgent(shape, at);
            shape->release();
            if (i % 6 == 5)
            {
                context->insertAgent(agent);
            }
            else
            {
                group->insertAgent(agent);
            }
            placed.push_back({{{-hx, -hy}, {-hx, hy}, {hx, hy}, {hx, -hy}}, {at.x, at.y}});
        }
    }
    ~ScatteredField() { Root()->releaseEverything(); }

    iMesh* mesh = nullptr;
    iAgentShape* moving = nullptr;
    iQueryContext* context = nullptr;
    std::vector<PlacedObstacle> placed;
};
} // namespace

TEST(SearchRounds, LongTripsPastScatteredObstaclesStayShortest)
{
    int reached = 0;
    for (unsigned seed = 1; seed <= 6; ++seed)
    {
        ScatteredField field(seed);
        const Oracle oracle(kRoundsMeshSize, ShapePoints(field.moving), field.placed);
        std::mt19937 rng(seed * 31);
        std::uniform_int_distribution<int> coord(0, kRoundsMeshSize);
        int trips = 0;
        while (trips < 5)
        {
            const Vec a{coord(rng), coord(rng)};
            const Vec b{coord(rng), coord(rng)};
            if (!oracle.PointFree(a) || !oracle.PointFree(b) || std::hypot(double(a.x - b.x), double(a.y - b.y)) < 1800)
            {
                continue;
            }
            ++trips;
            const cPosition from = field.mesh->positionFor3DPoint(int(a.x), int(a.y), 1000);
            const cPosition to = field.mesh->positionFor3DPoint(int(b.x), int(b.y), 1000);
            iMeshPath* path = field.mesh->findShortestPath(field.moving, field.context, from, to, nullptr);
            ASSERT_NE(path, nullptr);
            const double best = oracle.ShortestDistance(a, b);
            for (int i = 1; i < path->size(); ++i)
            {
                const cPosition p = path->pointAt(i - 1);
                const cPosition q = path->pointAt(i);
                ASSERT_TRUE(oracle.SegmentFree({p.x, p.y}, {q.x, q.y})) << "seed " << seed << " segment " << i;
            }
            const cPosition end = path->pointAt(path->size() - 1);
            if (best >= 0.0)
            {
                ++reached;
                EXPECT_TRUE(end.x == to.x && end.y == to.y) << "seed " << seed;
                EXPECT_NEAR(PathLength(path), best, 1e-6) << "seed " << seed << " trip " << trips;
            }
            path->release();
        }
    }
    EXPECT_GT(reached, 20);
}
