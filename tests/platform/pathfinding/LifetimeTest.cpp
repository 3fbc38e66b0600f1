#include "PathTestWorld.h"

#include <gtest/gtest.h>

using namespace pathtest;

// Handles the program still holds after releaseEverything answer harmlessly and release
// cleanly (run under AddressSanitizer to see no use after free).
TEST(Lifetime, StaleHandlesAfterReleaseEverythingAreHarmless)
{
    iMesh* mesh = SquareMesh(300);
    iAgentShape* shape = SquareShape(5);
    iAgentShape* released = SquareShape(7);
    mesh->prepareCollision(shape, nullptr);
    mesh->preparePaths(shape, nullptr);
    iQueryContext* context = mesh->newContext();
    iObstacleGroup* group = mesh->createObstacleGroup();
    context->attachGroup(group);
    iAgent* a = mesh->placeAgent(shape, mesh->positionFor3DPoint(50, 50, 100));
    iAgent* b = mesh->placeAgent(released, mesh->positionFor3DPoint(150, 50, 100));
    released->release(); // b keeps its shape
    group->insertAgent(b);
    context->insertAgent(a);
    iMeshPath* path = a->findShortestPathTo(context, mesh->positionFor3DPoint(250, 50, 100), nullptr);
    ASSERT_NE(path, nullptr);
    std::int32_t cell = 0;
    iCollisionHit* hit = a->firstCollisionTo(context, 150, 50, cell);
    ASSERT_NE(hit, nullptr);

    Root()->releaseEverything();

    EXPECT_EQ(mesh->getNumberOf3DFaces(), 0);
    EXPECT_EQ(mesh->positionFor3DPoint(50, 50, 100).cell, -1);
    EXPECT_EQ(a->getPosition().cell, -1);
    EXPECT_EQ(a->shapeOf(), nullptr);
    EXPECT_TRUE(a->testCollisionAt(context, {50, 50, 0}));
    EXPECT_EQ(a->findShortestPathTo(context, {60, 60, 0}, nullptr), nullptr);
    EXPECT_EQ(context->getNumberOfAgents(), 0);
    EXPECT_FALSE(group->includes(b));
    EXPECT_EQ(path->size(), 0);
    EXPECT_EQ(hit->getCollidingAgent(), nullptr);
    EXPECT_EQ(shape->size(), 0);
    context->insertAgent(a);
    group->eraseAgent(b);

    // The program's unload order after the fact: everything released once.
    hit->release();
    path->release();
    context->detachGroup(group);
    group->release();
    context->release();
    b->release();
    a->release();
    mesh->release();
    shape->release();

    // The library works on afterwards.
    iMesh* again = SquareMesh(100);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getNumberOf3DFaces(), 2);
    again->release();
}

TEST(Lifetime, ReleasingAMeshRetiresWhatWasMadeOnIt)
{
    iMesh* mesh = SquareMesh(300);
    iAgentShape* shape = SquareShape(5);
    iAgent* a = mesh->placeAgent(shape, mesh->positionFor3DPoint(50, 50, 100));
    iQueryContext* context = mesh->newContext();
    context->insertAgent(a);
    mesh->release();
    EXPECT_EQ(a->meshOf(), nullptr);
    EXPECT_EQ(context->getNumberOfAgents(), 0);
    a->release();
    context->release();
    // The shape is still the owner's and still usable.
    EXPECT_EQ(shape->size(), 4);
    shape->release();
}
