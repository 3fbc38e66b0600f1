/*
 * Wraps the path-finding library for tests: a flat square becomes a mesh, coordinates become mesh
 * positions, and a found path becomes a list of points. A path query follows a fixed order of
 * making a shape, preparing the mesh for it, searching, and releasing both.
 */
#include "GroundMesh.h"

#include "base/collision/cErrorHandler.h"
#include "base/collision/cPartitionedSquare.h"
#include "platform/pathfinding/PathFindingModule.h"
#include "platform/pathfinding/PathInterfaces.h"

namespace testsupport
{
iMesh* MakeGroundMesh(int side)
{
    // The division drops the remainder: 800 gives squares of 100, and 804 does too.
    const cPartitionedSquare square(0, 0, side / 8, 8);
    const iFaceVertexMesh* meshes[] = {&square};
    const char* const options[] = {"allowCollisionWithoutPreprocess", "true", "useIdentityMapping", "true", nullptr};
    return PathFindingEntryPoint(PathErrorHandler())->buildMeshFromFaces(meshes, 1, options);
}

cPosition GroundPosition(const iMesh* mesh, int x, int y)
{
    return mesh->positionFor3DPoint(x, y, 10000000);
}

iMeshPath* FindGroundPath(iMesh* mesh, int fromX, int fromY, int toX, int toY)
{
    // Four x, y corners around the origin, making a square 10 units wide.
    const std::int32_t outline[8] = {-5, -5, -5, 5, 5, 5, 5, -5};
    iAgentShape* shape = PathFindingEntryPoint(PathErrorHandler())->newShape(4, outline);
    if (!shape)
    {
        return nullptr;
    }
    mesh->prepareCollision(shape, nullptr);
    mesh->preparePaths(shape, nullptr);
    iMeshPath* path = mesh->findShortestPath(shape, nullptr, GroundPosition(mesh, fromX, fromY),
                                             GroundPosition(mesh, toX, toY), nullptr);
    mesh->releasePreparation(shape);
    shape->release();
    return path;
}

// A null path gives an empty list, so a failed search can be passed straight in.
std::vector<cPosition> PathPoints(const iMeshPath* path)
{
    std::vector<cPosition> points;
    for (int i = 0; path && i < path->size(); ++i)
    {
        points.push_back(path->pointAt(i));
    }
    return points;
}
} // namespace testsupport
