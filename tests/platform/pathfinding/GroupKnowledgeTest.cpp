// What obstacle groups keep between searches (blocked grid cells, member facts) must bound path
// lengths from below and must follow every change of the group.
#include "PathTestWorld.h"

#include "platform/pathfinding/AgentImpl.h"
#include "platform/pathfinding/LibraryImpl.h"
#include "platform/pathfinding/ObstacleGroupImpl.h"
#include "platform/pathfinding/ShapeImpl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace pathtest;

namespace
{
constexpr int kGroupMeshSize = 1000;

// A mesh with a moving square and a context whose obstacles all sit in one group.
class Scene
{
public:
    explicit Scene(int movingHalf)
    {
        mesh = SquareMesh(kGroupMeshSize);
        moving = SquareShape(movingHalf);
        mesh->prepareCollision(moving, nullptr);
        mesh->preparePaths(moving, nullptr);
        context = mesh->newContext();
        group = mesh->createObstacleGroup();
        context->attachGroup(group);
    }
    ~Scene() { Root()->releaseEverything(); }

    iAgent* AddBox(int x, int y, int hx, int hy)
    {
        const std::int32_t outline[8] = {-hx, -hy, -hx, hy, hx, hy, hx, -hy};
        iAgentShape* shape = Root()->newShape(4, outline);
        iAgent* agent = mesh->placeAgent(shape, mesh->positionFor3DPoint(x, y, 1000));
        shape->release();
        group->insertAgent(agent);
        boxes.push_back({agent, {{-hx, -hy}, {-hx, hy}, {hx, hy}, {hx, -hy}}});
        return agent;
    }
    void Forget(iAgent* agent)
    {
        std::erase_if(boxes, [&](const Box& b) { return b.agent == agent; });
    }
    Oracle MakeOracle() const
    {
        std::vector<PlacedObstacle> placed;
        for (const Box& b : boxes)
        {
            const cPosition at = b.agent->getPosition();
            placed.push_back({b.outline, {at.x, at.y}});
        }
        return Oracle(kGroupMeshSize, ShapePoints(moving), placed);
    }
    cPosition At(int x, int y) const { return mesh->positionFor3DPoint(x, y, 1000); }

    // A shortest path from `from` to `to`: free, ending there, and no longer than the oracle's.
    void ExpectShortest(const cPosition& from, const cPosition& to, const char* what) const
    {
        const Oracle oracle = MakeOracle();
        iMeshPath* path = mesh->findShortestPath(moving, context, from, to, nullptr);
        ASSERT_NE(path, nullptr) << what;
        for (int i = 1; i < path->size(); ++i)
        {
            const cPosition a = path->pointAt(i - 1);
            const cPosition b = path->pointAt(i);
            ASSERT_TRUE(oracle.SegmentFree({a.x, a.y}, {b.x, b.y})) << what << ", segment " << i;
        }
        const double best = oracle.ShortestDistance({from.x, from.y}, {to.x, to.y});
        ASSERT_GE(best, 0.0) << what;
        const cPosition end = path->pointAt(path->size() - 1);
        EXPECT_TRUE(end.x == to.x && end.y == to.y) << what;
        EXPECT_LE(PathLength(path), best * 1.05 + 1e-6) << what;
        path->release();
    }

    struct Box
    {
        iAgent* agent;
        std::vector<Vec> outline;
    };
    iMesh* mesh = nullptr;
    iAgentShape* moving = nullptr;
    iQueryContext* context = nullptr;
    iObstacleGroup* group = nullptr;
    std::vector<Box> boxes;
};
} // namespace

TEST(GroupKnowledge, PathsFollowMembersInsertedMovedAndErased)
{
    Scene scene(5);
    // A wall across the middle, open above and below; its pieces overlap well, so the grid sees
    // it whole.
    for (int y = 100; y <= 700; y += 60)
    {
        scene.AddBox(500, y, 30, 45);
    }
    const cPosition left = scene.At(200, 420);
    const cPosition right = scene.At(800, 420);
    scene.ExpectShortest(left, right, "over the top");
    // A plug up to the mesh's edge leaves only the way below.
    iAgent* plug = scene.AddBox(500, 870, 30, 140);
    scene.ExpectShortest(left, right, "top closed");
    // Moved out of the way, the shorter way over the top is open again: what the group kept
    // about the plug's old place must not hold the search off it.
    plug->moveTo(scene.At(100, 900));
    scene.ExpectShortest(left, right, "plug moved away");
    // Without the piece at 400 a gap opens that the shortest way takes.
    iAgent* piece = scene.boxes[5].agent;
    scene.group->eraseAgent(piece);
    scene.Forget(piece);
    scene.ExpectShortest(scene.At(200, 500), scene.At(800, 500), "piece erased");
}

TEST(GroupKnowledge, AnAgentInTheGroupFindsItsWayPastItsFellowMembers)
{
    Scene scene(5);
    for (int y = 200; y <= 800; y += 60)
    {
        scene.AddBox(500, y, 20, 31);
    }
    // Close enough to the wall that its own obstacle would touch the wall's.
    iAgent* walker = scene.mesh->placeAgent(scene.moving, scene.At(470, 500));
    scene.group->insertAgent(walker);
    const Oracle oracle = scene.MakeOracle(); // the walker does not obstruct itself
    const cPosition to = scene.At(700, 500);
    iMeshPath* path = walker->findShortestPathTo(scene.context, to, nullptr);
    ASSERT_NE(path, nullptr);
    for (int i = 1; i < path->size(); ++i)
    {
        const cPosition a = path->pointAt(i - 1);
        const cPosition b = path->pointAt(i);
        ASSERT_TRUE(oracle.SegmentFree({a.x, a.y}, {b.x, b.y})) << "segment " << i;
    }
    const cPosition end = path->pointAt(path->size() - 1);
    EXPECT_TRUE(end.x == to.x && end.y == to.y);
    EXPECT_LE(PathLength(path), oracle.ShortestDistance({470, 500}, {700, 500}) * 1.05 + 1e-6);
    path->release();
}
