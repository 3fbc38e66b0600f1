// The ground grid: normals from the heights, rock surfaces from the normals, and the redraw
// requests each change kind sends.
#include "TerrainFixture.h"

#include "base/terrain/GroundGrid.h"

#include <cmath>

namespace
{
// N x N grid over a terrain of size S whose world height is a x + b y.
void TiltGrid(GroundGrid& grid, std::int32_t n, float size, float a, float b)
{
    const float cell = size / static_cast<float>(n - 1);
    for (std::int32_t i = 0; i < n * n; ++i)
    {
        grid.Heights()[i] = (a * static_cast<float>(i % n) * cell + b * static_cast<float>(i / n) * cell) / size;
    }
}
} // namespace

TEST_F(TerrainFixture, NormalsOfPlanesAreExactEverywhereButTheUnwrittenCorner)
{
    GroundGrid single;
    single.Init(1, 0.0f, false, 1.0f, 0.7f);
    EXPECT_EQ(single.Normals()[0], NiPoint3(0.0f, 0.0f, 1.0f));

    constexpr std::int32_t n = 6;
    constexpr float size = 1000.0f;
    const float planes[][2] = {{0.0f, 0.0f}, {0.5f, 0.0f}, {0.0f, -1.5f}, {0.3f, 0.8f}, {-2.0f, 0.25f}};
    for (const auto& plane : planes)
    {
        GroundGrid grid;
        grid.Init(n, 0.0f, false, size, 0.7f);
        TiltGrid(grid, n, size, plane[0], plane[1]);
        grid.ComputeNormals();
        const NiPoint3 exact =
            NiPoint3(-plane[0], -plane[1], 1.0f) * (1.0f / std::sqrt(plane[0] * plane[0] + plane[1] * plane[1] + 1.0f));
        for (std::int32_t i = 0; i < n * n - 1; ++i)
        {
            const NiPoint3& normal = grid.Normals()[i];
            EXPECT_NEAR(normal.x, exact.x, 1e-5f) << i;
            EXPECT_NEAR(normal.y, exact.y, 1e-5f) << i;
            EXPECT_NEAR(normal.z, exact.z, 1e-5f) << i;
        }
        // The set pass agrees with the full pass.
        const NiPoint3 before = grid.Normals()[7];
        grid.Normals()[7] = NiPoint3::ZERO;
        grid.UpdateNormals({7, -3, n * n + 4});
        EXPECT_NEAR((grid.Normals()[7] - before).Length(), 0.0f, 1e-5f);
    }
}

TEST_F(TerrainFixture, TheLongerDiagonalSplitsACellAndTheSteeperTriangleWins)
{
    constexpr float size = 100.0f; // one cell of 100 x 100
    struct Case
    {
        float h0, h1, h2, h3; // P0 (0,0), P1 (0,1), P2 (1,0), P3 (1,1), world heights
        bool alongP0P3;
    };
    const Case cases[] = {
        {0.0f, 60.0f, 60.0f, 0.0f, true}, // equal diagonals: P0-P3
        {0.0f, 0.0f, 0.0f, 80.0f, true},  // P3 raised lengthens P0-P3
        {0.0f, 80.0f, 0.0f, 0.0f, false}, // P1 raised lengthens P1-P2
        {50.0f, 0.0f, 0.0f, 0.0f, true},  // P0 raised
    };
    for (const Case& c : cases)
    {
        GroundGrid grid;
        grid.Init(2, 0.0f, false, size, 0.7f);
        grid.Heights()[0] = c.h0 / size;
        grid.Heights()[2] = c.h1 / size;
        grid.Heights()[1] = c.h2 / size;
        grid.Heights()[3] = c.h3 / size;
        grid.ComputeNormals();
        const NiPoint3 p0(0, 0, c.h0), p1(0, 100, c.h1), p2(100, 0, c.h2), p3(100, 100, c.h3);
        const NiPoint3 a = c.alongP0P3 ? TriangleNormal(p0, p3, p1) : TriangleNormal(p0, p2, p1);
        const NiPoint3 b = c.alongP0P3 ? TriangleNormal(p0, p2, p3) : TriangleNormal(p2, p3, p1);
        // Expected: the triangle normal that leans furthest from up.
        const NiPoint3 steeper = a.z <= b.z ? a : b;
        EXPECT_NEAR((grid.Normals()[0] - steeper).Length(), 0.0f, 1e-5f)
            << c.h0 << " " << c.h1 << " " << c.h2 << " " << c.h3;
        // The last column and row copy their neighbour; the far corner keeps its start value.
        EXPECT_EQ(grid.Normals()[1], grid.Normals()[0]);
        EXPECT_EQ(grid.Normals()[2], grid.Normals()[0]);
        EXPECT_EQ(grid.Normals()[3], NiPoint3(0.0f, 0.0f, 1.0f));
    }
    // Equal diagonals over a saddle: the other split would give another normal.
    const NiPoint3 p0(0, 0, 0), p1(0, 100, 60), p2(100, 0, 60), p3(100, 100, 0);
    EXPECT_GT((TriangleNormal(p0, p3, p1) - TriangleNormal(p0, p2, p1)).Length(), 0.1f);
    EXPECT_EQ(TriangleNormal(p0, p0, p1), NiPoint3::ZERO);
}

TEST_F(TerrainFixture, RockSurfacesFollowTheSlopeDirectionAndOppositesShareOne)
{
    GroundGrid grid;
    grid.Init(3, 0.0f, false, 200.0f, 0.7071f);
    // Rock sides of the test table: 0 south-east, 1 east, 2 north-east, 3 north.
    struct Case
    {
        float degrees;
        std::int32_t rock;
    };
    const Case cases[] = {{0, 1}, {45, 2}, {90, 3}, {135, 0}, {180, 1}, {225, 2}, {270, 3}, {315, 0}};
    for (const Case& c : cases)
    {
        const float angle = c.degrees * 3.14159265f / 180.0f;
        EXPECT_EQ(grid.RockSurfaceFor(NiPoint3(std::cos(angle), std::sin(angle), 0.0f)), c.rock) << c.degrees;
    }
    TestGround::singleRock = true;
    GroundGrid single;
    single.Init(3, 0.0f, true, 200.0f, 0.7071f);
    EXPECT_EQ(single.RockSurfaceFor(NiPoint3(1.0f, 0.0f, 0.0f)), 9);
}

TEST_F(TerrainFixture, SteepCellsShowRockUntilTheyAreFlatAgain)
{
    constexpr std::int32_t n = 4;
    GroundGrid grid;
    grid.Init(n, 0.0f, false, 600.0f, 0.7071f); // cells of 200
    EXPECT_EQ(grid.GetSurfaceData(0).currentSurface, 5) << "default surface of the table";
    EXPECT_EQ(grid.GetSurfaceData(0).flags, SurfaceData::free);
    grid.GetSurfaceData(5).snow = 0.5f;
    // Rise of 300 over one cell of 200 along x: steeper than the rock height of 200.
    TiltGrid(grid, n, 600.0f, 1.5f, 0.0f);
    std::set<std::int32_t> changed{5};
    grid.OnChanged(changed, GroundGrid::kHeightsChanged);
    EXPECT_EQ(grid.GetSurfaceData(5).currentSurface, 1) << "rock east";
    EXPECT_EQ(grid.GetSurfaceData(5).snow, 0.0f);
    EXPECT_EQ(TestGround::calls, (std::vector<std::string>{"heights", "surfaces", "exterior"}));

    // Painting a steep cell keeps its rock.
    grid.GetSurfaceData(5).baseSurface = 7;
    TestGround::calls.clear();
    grid.OnChanged(changed, GroundGrid::kSurfacesChanged);
    EXPECT_EQ(grid.GetSurfaceData(5).currentSurface, 1);
    EXPECT_EQ(TestGround::calls, (std::vector<std::string>{"surfaces", "exterior"}));

    // Flat again: the painted surface shows.
    TiltGrid(grid, n, 600.0f, 0.0f, 0.0f);
    TestGround::calls.clear();
    grid.OnChanged(changed, GroundGrid::kHeightsChanged);
    EXPECT_EQ(grid.GetSurfaceData(5).currentSurface, 7);
    EXPECT_EQ(TestGround::calls, (std::vector<std::string>{"heights", "surfaces", "exterior"}));

    // A height change that moves no rock redraws the heights only.
    TestGround::calls.clear();
    grid.OnChanged(changed, GroundGrid::kHeightsChanged);
    EXPECT_EQ(TestGround::calls, (std::vector<std::string>{"heights"}));
}

TEST_F(TerrainFixture, ChangeKindsSendTheirRedrawsAndNothingBeforeInit)
{
    GroundGrid grid;
    const std::set<std::int32_t> points{0, 1};
    for (std::int32_t kind = 0; kind < 6; ++kind)
    {
        grid.OnChanged(points, kind);
    }
    EXPECT_TRUE(TestGround::calls.empty());

    grid.Init(3, 0.0f, false, 400.0f, 0.7071f);
    const std::vector<std::vector<std::string>> expected = {
        {"surfaces", "exterior"}, {"heights"}, {}, {}, {"overlay"}, {"exterior"}, {}};
    for (std::int32_t kind = 0; kind <= 6; ++kind)
    {
        TestGround::calls.clear();
        grid.OnChanged(points, kind);
        EXPECT_EQ(TestGround::calls, expected[static_cast<std::size_t>(kind)]) << kind;
    }
}

TEST_F(TerrainFixture, HeightRangeWidensWithTheSetAndNeverDropsTheMaximumBelowZero)
{
    GroundGrid grid;
    grid.Init(3, -0.25f, false, 400.0f, 0.7071f);
    EXPECT_FLOAT_EQ(grid.GetMinHeight(), -0.25f);
    EXPECT_FLOAT_EQ(grid.GetMaxHeight(), 0.0f);
    grid.Heights()[4] = 0.5f;
    grid.Heights()[8] = -1.0f;
    grid.UpdateHeightRange({4, 99});
    EXPECT_FLOAT_EQ(grid.GetMaxHeight(), 0.5f);
    EXPECT_FLOAT_EQ(grid.GetMinHeight(), -0.25f) << "point 8 was not in the set";
    grid.UpdateHeightRange();
    EXPECT_FLOAT_EQ(grid.GetMinHeight(), -1.0f);
}

// Changing a few heights and refreshing the normals around them gives what a full computation
// gives, at the last column and row too.
TEST_F(TerrainFixture, NormalsAroundChangedPointsMatchAFullComputation)
{
    const std::int32_t n = 6;
    GroundGrid local;
    GroundGrid full;
    local.Init(n, 0.0f, false, 1000.0f, 0.7f);
    full.Init(n, 0.0f, false, 1000.0f, 0.7f);
    const std::set<std::int32_t> points = {0, 7, n - 1, n * n - 1, (n - 1) * n + 2, 3 * n + n - 1};
    for (std::int32_t index : points)
    {
        local.Heights()[index] = full.Heights()[index] = 0.05f + 0.01f * static_cast<float>(index);
    }
    local.UpdateNormalsAround(points);
    full.ComputeNormals();
    for (std::int32_t i = 0; i < n * n; ++i)
    {
        EXPECT_EQ(local.Normals()[i], full.Normals()[i]) << i;
    }
    // Indices outside the grid change nothing.
    local.UpdateNormalsAround({-1, n * n});
    EXPECT_EQ(local.Normals()[0], full.Normals()[0]);
}

// The full pass reads every height (the last one after the groups of four too), passes over
// heights that are not numbers and keeps the maximum at 0 or above.
TEST_F(TerrainFixture, FullHeightRangeSeesEveryHeight)
{
    GroundGrid grid;
    grid.Init(3, 0.0f, false, 400.0f, 0.7071f);
    for (std::int32_t i = 0; i < 9; ++i)
    {
        grid.Heights()[i] = -0.1f;
    }
    grid.Heights()[2] = std::nanf("");
    grid.Heights()[8] = -0.5f;
    grid.UpdateHeightRange();
    EXPECT_EQ(grid.GetMinHeight(), -0.5f);
    EXPECT_EQ(grid.GetMaxHeight(), 0.0f);
    grid.Heights()[8] = 0.75f;
    grid.Heights()[0] = std::nanf("");
    grid.UpdateHeightRange();
    EXPECT_EQ(grid.GetMinHeight(), -0.1f);
    EXPECT_EQ(grid.GetMaxHeight(), 0.75f);
}
