/*
 * Computes the grid on demand from origin, cell size and count, storing no vertices. Numbers run
 * along y first, then x: with n = 2, vertex 5 is at column 1, row 2.
 */
#include "base/collision/cPartitionedSquare.h"

cPartitionedSquare::cPartitionedSquare(int originX_, int originY_, int cellSize_, int cellsPerSide_)
    : originX(originX_), originY(originY_), cellSize(cellSize_), cellsPerSide(cellsPerSide_)
{
}

int cPartitionedSquare::faces() const
{
    return 2 * cellsPerSide * cellsPerSide;
}

int cPartitionedSquare::vertices() const
{
    return (cellsPerSide + 1) * (cellsPerSide + 1);
}

int cPartitionedSquare::vertexIndex(int face, int corner) const
{
    const int n = cellsPerSide;
    // Also keeps the division by n below from dividing by zero.
    if (n < 1 || corner < 0 || corner > 2)
    {
        return -1;
    }
    const int square = face / 2;
    // Each column of n squares has n + 1 vertices, so one is skipped per full column. With n = 2,
    // square 3 starts at vertex 4, and its triangles are 4, 8, 7 and 4, 5, 8.
    const int q = square + square / n;
    if (face % 2 == 0)
    {
        const int corners[3] = {q, q + n + 2, q + n + 1};
        return corners[corner];
    }
    const int corners[3] = {q, q + 1, q + n + 2};
    return corners[corner];
}

int cPartitionedSquare::vertexX(int vertex) const
{
    return (vertex / (cellsPerSide + 1)) * cellSize + originX;
}

int cPartitionedSquare::vertexY(int vertex) const
{
    return (vertex % (cellsPerSide + 1)) * cellSize + originY;
}

float cPartitionedSquare::vertexZ(int) const
{
    return 0.0f;
}

int cPartitionedSquare::faceAttribute(int, int) const
{
    return -1;
}
