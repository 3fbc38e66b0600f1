// The index map, the grid container and the prime helpers of the map traversal.
#include "TerrainFixture.h"

#include "base/terrain/Grid.h"
#include "base/terrain/GridPrimes.h"
#include "base/terrain/IAPGrid2D.h"
#include "base/terrain/SurfaceData.h"

#include <cmath>
#include <limits>

// Five points a side enclose four cells, so in cell mode column 4 and row 4 are invalid. The
// stride stays 5 in both modes: cell (3, 3) is 3 + 3 * 5 = 18.
TEST(IAPGrid2D, IndexOfInGridPointAndCellMode)
{
    const IAPGrid2D map(5);
    EXPECT_EQ(map.m_Count, 25);
    // The scale counts the 4 steps between 5 points, while the half step below is 1 / (2 * 5) and
    // so follows the points.
    EXPECT_FLOAT_EQ(map.m_ScaleX, 4.0f);
    EXPECT_FLOAT_EQ(map.m_InvScaleY, 0.25f);
    EXPECT_FLOAT_EQ(map.m_HalfStepX, 0.1f);
    EXPECT_FALSE(map.m_Wrap);
    struct Case
    {
        int x, y;
        bool cells;
        int expected;
    };
    const Case cases[] = {
        {0, 0, false, 0}, {4, 0, false, 4},   {4, 0, true, -1},  {3, 3, true, 18},  {4, 4, false, 24},
        {4, 4, true, -1}, {-1, 0, false, -1}, {0, -1, true, -1}, {5, 0, false, -1}, {0, 5, false, -1},
        {2, 1, false, 7}, {0, 4, true, -1},   {0, 3, true, 15},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(map.IndexOf(c.x, c.y, c.cells), c.expected) << c.x << "," << c.y << " cells " << c.cells;
    }
}

TEST(IAPGrid2D, GetIndexAtGivesTheCellOrNearestPointOrMinusOne)
{
    const IAPGrid2D map(3); // scales 2
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        float x, y;
        int cell, point;
    };
    // Positions run from 0 to 1. 0.75 scales to 1.5: the cell floors to 1, index 1 + 3 = 4, and
    // the point rounds to 2, index 2 + 6 = 8. At 1.0 there is a last point but no cell any more,
    // and -0.01 still rounds to point 0.
    const Case cases[] = {
        {0.0f, 0.0f, 0, 0},     {0.75f, 0.75f, 4, 8},    {1.0f, 1.0f, -1, 8},
        {0.999f, 0.0f, 1, 2},   {-0.01f, 0.0f, -1, 0},   {0.25f, 0.0f, 0, 1},
        {1.25f, 0.0f, -1, -1},  {nan, 0.0f, -1, -1},     {0.0f, nan, -1, -1},
        {3.0e9f, 0.0f, -1, -1}, {-3.0e9f, 0.0f, -1, -1}, {std::numeric_limits<float>::infinity(), 0.5f, -1, -1},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(map.GetIndexAt(c.x, c.y, true), c.cell) << c.x << "," << c.y;
        EXPECT_EQ(map.GetIndexAt(c.x, c.y, false), c.point) << c.x << "," << c.y;
    }
}

TEST(IAPGrid2D, ToGridCoordsFloorsOrRoundsHalvesUpward)
{
    const IAPGrid2D map(5); // scale 4
    struct Case
    {
        float x;
        bool floorMode;
        int expected;
    };
    // Halves go up, not away from zero: 2.5 gives 3, but -0.5 gives 0 and not -1.
    const Case cases[] = {
        {2.5f / 4.0f, true, 2}, {2.5f / 4.0f, false, 3}, {-0.5f / 4.0f, true, -1}, {-0.5f / 4.0f, false, 0},
        {1.0f, true, 4},        {1.0f, false, 4},        {0.0f, true, 0},          {1.49f / 4.0f, false, 1},
    };
    for (const Case& c : cases)
    {
        // Starts at a value no case expects, so an output left unwritten fails.
        int column = 99;
        int row = 99;
        map.ToGridCoords(column, row, c.x, c.x, c.floorMode);
        EXPECT_EQ(column, c.expected) << c.x << " floor " << c.floorMode;
        EXPECT_EQ(row, c.expected);
    }
    // Values no integer can hold come out far outside every grid, never undefined.
    int column = 0;
    int row = 0;
    // Converting NaN or infinity straight to an integer is undefined in C++, so both need a fixed
    // result: NaN comes out negative, infinity very large.
    map.ToGridCoords(column, row, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                     true);
    EXPECT_EQ(map.IndexOf(column, row, false), -1);
    EXPECT_LT(column, 0);
    EXPECT_GT(row, 1000000);
}

TEST(IAPGrid2D, NeighboursStopAtTheEdgesUnlessWrapping)
{
    // Indices are x + 4 * y. Directions 0 to 3 step +x, +y, -x, -y; 4 to 7 are the diagonals (+,
    // +), (-, +), (-, -), (+, -).
    IAPGrid2D map(4);
    // Corner (0, 0): only directions 0, 1 and 4 stay inside.
    const int expectedCorner[8] = {1, 4, -1, -1, 5, -1, -1, -1};
    for (int direction = 0; direction < 8; ++direction)
    {
        EXPECT_EQ(map.NeighbourIndex(direction, 0, 0), expectedCorner[direction]) << direction;
    }
    // Far corner (3, 3): directions 2, 3 and 6.
    const int expectedFar[8] = {-1, -1, 14, 11, -1, -1, 10, -1};
    for (int direction = 0; direction < 8; ++direction)
    {
        EXPECT_EQ(map.NeighbourIndex(direction, 3, 3), expectedFar[direction]) << direction;
    }
    EXPECT_EQ(map.NeighbourIndex(8, 1, 1), -1);
    // The 42 must vanish: the call replaces the list, in order of direction. Neighbours off the
    // grid are left out, not stored as -1, so corner 3 returns just three.
    std::vector<std::int32_t> neighbours{42};
    EXPECT_EQ(map.GetNeighbours(neighbours, 5), 8);
    EXPECT_EQ(neighbours, (std::vector<std::int32_t>{6, 9, 4, 1, 10, 8, 0, 2}));
    EXPECT_EQ(map.GetNeighbours(neighbours, 3), 3);
    EXPECT_EQ(neighbours, (std::vector<std::int32_t>{7, 2, 6}));
    EXPECT_EQ(map.GetNeighbours(neighbours, 16), 0);
    EXPECT_TRUE(neighbours.empty());

    map.m_Wrap = true;
    // Wrapped, x = -1 becomes 3, and the diagonal step from (0, 0) lands on (3, 3), index 15.
    EXPECT_EQ(map.NeighbourIndex(2, 0, 0), 3);
    EXPECT_EQ(map.NeighbourIndex(6, 0, 0), 15);
}

// Uses the fixture because it captures the debug log, where each invalid access must leave its
// line.
TEST_F(TerrainFixture, InvalidGridAccessIsLoggedAndNeverSharesWrites)
{
    Grid<SurfaceData> grid;
    grid.Resize(3, 3, SurfaceData{});
    grid.At(4).baseSurface = 8;
    EXPECT_EQ(grid.At(4).baseSurface, 8);

    // At returns a reference even for a bad index, so there has to be some element to hand out.
    // Writes to it must reach neither the grid nor the next caller.
    SurfaceData& lost = grid.At(-1);
    EXPECT_EQ(lost.baseSurface, 3);
    EXPECT_EQ(lost.currentSurface, 3);
    EXPECT_EQ(lost.flags, SurfaceData::free);
    lost.baseSurface = 17;
    lost.flags = 0;
    // A later invalid read gets the default again, not what was written through the first.
    const SurfaceData& again = grid.At(9);
    EXPECT_EQ(again.baseSurface, 3);
    EXPECT_EQ(again.flags, SurfaceData::free);
    EXPECT_EQ(CountDebug(L"Access to invalid cell[-1] was tried!"), 1);
    EXPECT_EQ(CountDebug(L"Access to invalid cell[9] was tried!"), 1);
    // Looks through all nine real cells for the 17 written through the invalid reference.
    for (int i = 0; i < 9; ++i)
    {
        EXPECT_NE(grid.At(i).baseSurface, 17);
    }
}

TEST(GridPrimes, NextPrimeAndIsPrimeAgreeWithASieve)
{
    constexpr int kLimit = 5000;
    std::vector<bool> composite(kLimit + 200, false);
    for (int i = 2; i < static_cast<int>(composite.size()); ++i)
    {
        for (int j = 2 * i; j < static_cast<int>(composite.size()); j += i)
        {
            composite[j] = true;
        }
    }
    for (int n = 0; n < kLimit; ++n)
    {
        // 0 and 1 count as prime: nothing from 2 to floor(sqrt(n)) divides them.
        EXPECT_EQ(IsPrime(static_cast<unsigned>(n)), n < 2 || !composite[n]) << n;
    }
    for (int n = 4; n < kLimit; ++n)
    {
        // NextPrime gives the smallest odd prime not below n: for 24 the search tries 25 and 27
        // and ends at 29. An odd prime returns itself, while 2 gives 3.
        int expected = n % 2 == 0 ? n + 1 : n;
        while (composite[expected])
        {
            expected += 2;
        }
        EXPECT_EQ(NextPrime(n), expected) << n;
    }
    EXPECT_EQ(NextPrime(2), 3);
    EXPECT_EQ(NextPrime(3), 3);
    EXPECT_EQ(NextPrime(9), 11);
    // The largest signed 32-bit value is itself prime, so the search must stop there without
    // stepping past it.
    EXPECT_EQ(NextPrime(2147483646), 2147483647);
    // Close to the unsigned limit a loop testing i * i <= n in 32 bits would wrap, as 65536 *
    // 65536 becomes 0.
    EXPECT_TRUE(IsPrime(4294967291u));
    EXPECT_FALSE(IsPrime(4294967295u));
}
