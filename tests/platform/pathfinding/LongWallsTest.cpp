// Long winding walls of touching group members make the grid estimates matter, and a wall the
// search has not met yet must not count: the shortest way among the obstacles it knows may run
// through that wall, and finding so is how the search learns of it. An estimate that counted
// the wall too early could hide that way and settle for a longer one. A shortest path is as long
// one way as the other, so lengths that differ by direction show such a search.
#include "PathTestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>

using namespace pathtest;

namespace
{
constexpr int kExtent = 12800;
constexpr int kCell = 200;

struct Rivers
{
    explicit Rivers(unsigned seed)
    {
        mesh = SquareMesh(kExtent);
        moving = OctagonShape(20);
        mesh->prepareCollision(moving, nullptr);
        mesh->preparePaths(moving, nullptr);
        context = mesh->newContext();
        iObstacleGroup* group = mesh->createObstacleGroup();
        context->attachGroup(group);
        std::mt19937 rng(seed);
        std::set<std::pair<int, int>> cells;
        const int n = kExtent / kCell;
        std::uniform_int_distribution<int> cell(2, n - 3);
        std::uniform_int_distribution<int> turn(0, 3);
        while (cells.size() < 700)
        {
            int c = cell(rng);
            int r = cell(rng);
            int dir = turn(rng);
            for (int step = 0; step < 40 && cells.size() < 700; ++step)
            {
                cells.insert({c, r});
                if (turn(rng) == 0)
                {
                    dir = turn(rng);
                }
                c = std::clamp(c + (dir == 0) - (dir == 1), 1, n - 2);
                r = std::clamp(r + (dir == 2) - (dir == 3), 1, n - 2);
            }
        }
        const std::int32_t h = kCell / 2 - 1;
        const std::int32_t square[8] = {h, h, h, -h, -h, -h, -h, h};
        iAgentShape* shape = Root()->newShape(4, square);
        for (const auto& [c, r] : cells)
        {
            group->insertAgent(
                mesh->placeAgent(shape, mesh->positionFor3DPoint(c * kCell + 100, r * kCell + 100, 1000)));
        }
        shape->release();
    }
    ~Rivers() { Root()->releaseEverything(); }

    iMesh* mesh = nullptr;
    iAgentShape* moving = nullptr;
    iQueryContext* context = nullptr;
};
} // namespace

TEST(LongWalls, ShortestPathsAreAsLongEitherWay)
{
    int compared = 0;
    for (unsigned seed = 1; seed <= 3; ++seed)
    {
        Rivers world(seed);
        std::mt19937 rng(seed * 7);
        std::uniform_int_distribution<int> coord(300, kExtent - 300);
        int trips = 0;
        while (trips < 12)
        {
            const cPosition a = world.mesh->positionFor3DPoint(coord(rng), coord(rng), 1000);
            const cPosition b = world.mesh->positionFor3DPoint(coord(rng), coord(rng), 1000);
            if (world.mesh->testPointCollision(world.moving, world.context, a) ||
                world.mesh->testPointCollision(world.moving, world.context, b) ||
                std::hypot(double(a.x - b.x), double(a.y - b.y)) < kExtent / 2)
            {
                continue;
            }
            ++trips;
            iMeshPath* there = world.mesh->findShortestPath(world.moving, world.context, a, b, nullptr);
            iMeshPath* back = world.mesh->findShortestPath(world.moving, world.context, b, a, nullptr);
            ASSERT_NE(there, nullptr);
            ASSERT_NE(back, nullptr);
            const cPosition thereEnd = there->pointAt(there->size() - 1);
            const cPosition backEnd = back->pointAt(back->size() - 1);
            if (thereEnd.x == b.x && thereEnd.y == b.y && backEnd.x == a.x && backEnd.y == a.y)
            {
                ++compared;
                EXPECT_NEAR(PathLength(there), PathLength(back), 1e-6)
                    << "seed " << seed << " from " << a.x << "," << a.y << " to " << b.x << "," << b.y;
            }
            there->release();
            back->release();
        }
    }
    EXPECT_GT(compared, 20);
}
