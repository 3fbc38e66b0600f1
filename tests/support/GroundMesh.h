#pragma once
// A small ground mesh for tests of the collision system and of what carries paths: a flat square
// of 8 x 8 squares of 100 units (0 to 800 on both axes), made by the path-finding library from
// faces, and real paths on it.
#include "platform/pathfinding/PathPosition.h"

#include <vector>

class iMesh;
class iMeshPath;

namespace testsupport
{
constexpr int kGroundMeshSide = 800;

// A new mesh; the caller owns it (or hands it to the collision system). A larger side keeps the 8 x 8
// squares, each side / 8 long.
iMesh* MakeGroundMesh(int side = kGroundMeshSide);
// The mesh position of a point (cell -1 outside the mesh).
cPosition GroundPosition(const iMesh* mesh, int x, int y);
// The shortest path between two points for a small square shape; null when there is none.
iMeshPath* FindGroundPath(iMesh* mesh, int fromX, int fromY, int toX, int toY);
// The path's points in order.
std::vector<cPosition> PathPoints(const iMeshPath* path);
} // namespace testsupport
