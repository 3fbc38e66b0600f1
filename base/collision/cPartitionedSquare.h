#pragma once
// The flat ground square handed to the path-finding library: n x n squares of `cellSize`, each
// split into two triangles, over an (n + 1) x (n + 1) vertex grid.
#include "platform/pathfinding/PathCallbacks.h"

class cPartitionedSquare : public iFaceVertexMesh
{
public:
    cPartitionedSquare(int originX, int originY, int cellSize, int cellsPerSide);

    int faces() const override;
    int vertices() const override;
    int vertexIndex(int face, int corner) const override;
    int vertexX(int vertex) const override;
    int vertexY(int vertex) const override;
    float vertexZ(int vertex) const override;
    int faceAttribute(int face, int attribute) const override;

    int originX;
    int originY;
    int cellSize;
    int cellsPerSide;
};
