// A long line is tested only against the agents filed in the cells along it; it must still meet
// every obstacle it enters, of the context's own agents and of its groups, small or large.
#include "PathTestWorld.h"

#include <gtest/gtest.h>

#include <random>

using namespace pathtest;

TEST(LongLine, MeetsEveryObstacleOnItsWay)
{
    constexpr int kSize = 4000;
    iMesh* mesh = SquareMesh(kSize);
    iAgentShape* moving = OctagonShape(12);
    mesh->prepareCollision(moving, nullptr);
    iQueryContext* context = mesh->newContext();
    iObstacleGroup* group = mesh->createObstacleGroup();
    context->attachGroup(group);
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> coord(0, kSize);
    std::uniform_int_distribution<int> small(2, 40);
    std::vector<PlacedObstacle> placed;
    for (int i = 0; i < 160; ++i)
    {
        // Every twentieth is long enough to be filed apart from the cells.
        const int hx = i % 20 == 0 ? 1500 : small(rng);
        const int hy = small(rng);
        const std::int32_t outline[8] = {-hx, -hy, -hx, hy, hx, hy, hx, -hy};
        iAgentShape* shape = Root()->newShape(4, outline);
        const cPosition at = mesh->positionFor3DPoint(coord(rng), coord(rng), 1000);
        iAgent* agent = mesh->placeAgent(shape, at);
        shape->release();
        if (i % 3 == 0)
        {
            context->insertAgent(agent);
        }
        else
        {
            group->insertAgent(agent);
        }
        placed.push_back({{{-hx, -hy}, {-hx, hy}, {hx, hy}, {hx, -hy}}, {at.x, at.y}});
    }
    const Oracle oracle(kSize, ShapePoints(moving), placed);
    int blocked = 0;
    int free = 0;
    for (int i = 0; i < 300; ++i)
    {
        const Vec a{coord(rng), coord(rng)};
        const Vec b{coord(rng), coord(rng)};
        if (!oracle.PointFree(a))
        {
            continue;
        }
        const cPosition from = mesh->positionFor3DPoint(int(a.x), int(a.y), 1000);
        const cPosition to = mesh->positionFor3DPoint(int(b.x), int(b.y), 1000);
        const bool hit = mesh->testLineCollision(moving, context, from, to);
        EXPECT_EQ(hit, !oracle.SegmentFree(a, b)) << a.x << "," << a.y << " -> " << b.x << "," << b.y;
        (hit ? blocked : free) += 1;
    }
    EXPECT_GT(blocked, 20);
    EXPECT_GT(free, 5);
    Root()->releaseEverything();
}
