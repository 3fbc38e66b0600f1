// The terrain singleton: set-up from the settings object, heights through the refined cache,
// water, cell flags, rectangles and the ground under object footprints.
#include "TerrainFixture.h"

#include "base/data/Config.h"
#include "base/data/DataObjectRef.h"
#include "base/utils/Singleton.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>

namespace
{
constexpr float kQueryNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kQueryInf = std::numeric_limits<float>::infinity();

float HeightAt(TerrainImpl* terrain, float x, float y)
{
    // Preset to a height no test ground has, so a query that fails without writing its result also
    // breaks the caller's comparison.
    float height = -12345.0f;
    EXPECT_TRUE(terrain->GetHeightAt(nullptr, x, y, height)) << x << "," << y;
    return height;
}

// The cubic 3t² - 2t³ as an independent check on the terrain's own blend: 0, 0.5 and 1 map to
// themselves, 0.25 gives 0.15625 and 0.75 gives 0.84375. The weights for t and 1 - t add up to 1.
float Smooth(float t)
{
    return 3.0f * t * t - 2.0f * t * t * t;
}

// A clock whose owner counts its steps.
struct CountingClock : Integrator<CountingClock>
{
    // The clock passes itself as the template argument, so the base class can reach its
    // IntegrateStep without a virtual call. One step is 0.05 of clock time.
    CountingClock() : Integrator<CountingClock>(0.05f) {}
    void IntegrateStep() { ++steps; }
    int steps = 0;
};
} // namespace

TEST_F(TerrainFixture, InitializeSizesEverythingFromTheTilesAndReadsTheSettings)
{
    // 2 tiles of 5 points share their edge: N = 9, S = 8 x 200.
    TerrainImpl* terrain = MakeTerrain(2, 5, 200.0f, 2);
    EXPECT_EQ(terrain->GetNumGridPoints(), 9);
    EXPECT_FLOAT_EQ(terrain->GetTerrainSize(), 1600.0f);
    EXPECT_FLOAT_EQ(terrain->GetInvTerrainSize(), 1.0f / 1600.0f);
    EXPECT_EQ(terrain->GetIndexMap().m_Count, 81);
    EXPECT_EQ(terrain->GetGroundGrid().GetSize(), 9);
    // The 8 cells along a side are each split in 2 at this resolution, and the closing edge adds
    // one more point: 8 x 2 + 1 = 17.
    EXPECT_EQ(terrain->GetRefinedSize(), 17);
    EXPECT_NEAR(terrain->GetSlopeFactor(), 200.0f / std::sqrt(80000.0f), 1e-6f);
    EXPECT_FLOAT_EQ(terrain->GetPlateauStepHeight(), 100.0f);
    EXPECT_FLOAT_EQ(terrain->GetMinTerrainHeight(), -200.0f);
    // All 81 points must start without a lock and with no flag but the free one; the border and
    // exterior flags come from a separate FlagBorderCells call.
    for (std::int32_t i = 0; i < 81; ++i)
    {
        EXPECT_EQ(terrain->GetLockCount(i), 0);
        EXPECT_EQ(terrain->GetGroundGrid().GetSurfaceData(i).flags, SurfaceData::free);
    }
    // After a reset the sizes drop to 0, but the resolution goes back to 1 and not to 0. A height
    // query then reports failure instead of reading the emptied grid.
    terrain->Reset();
    EXPECT_EQ(terrain->GetNumGridPoints(), 0);
    EXPECT_EQ(terrain->GetGroundGrid().GetSize(), 0);
    EXPECT_EQ(terrain->GetResolution(), 1);
    float height = 0.0f;
    EXPECT_FALSE(terrain->GetHeightAt(nullptr, 10.0f, 10.0f, height));
}

TEST_F(TerrainFixture, MissingSettingsKeysAreAddedWithTheirDefaults)
{
    // Replaces the settings that SetUp wrote with just two keys. The store must be started again
    // afterwards, because the terrain reads its settings through the store and not from the file.
    WriteData("terrain.ini", "groundtorockheight = 100\ndefaultterrainheight = 40\n");
    StartStore();
    TerrainImpl* terrain = MakeTerrain(1, 5, 100.0f, 1);
    // 20000 is 100² + 100², so the factor is about 0.7071.
    EXPECT_NEAR(terrain->GetSlopeFactor(), 100.0f / std::sqrt(20000.0f), 1e-6f);
    EXPECT_FLOAT_EQ(terrain->GetPlateauStepHeight(), 100.0f);
    EXPECT_FLOAT_EQ(terrain->GetMaxTerrainHeight(), 10000.0f);
    EXPECT_FLOAT_EQ(HeightAt(terrain, 150.0f, 250.0f), 40.0f) << "every point starts at the default height";
    // The defaults are entered into the settings object itself, so a key that was absent from the
    // text can be found there after the set-up.
    DataObjectRef settings(L"terrain", L".");
    EXPECT_TRUE(Config::HasFloat("plateaustepheight", settings));
}

TEST_F(TerrainFixture, InitializeFailuresAreLoggedAndLeaveADefinedTerrain)
{
    TerrainImpl* terrain = TERRAIN();
    // Water counts as working here, so the refusals below can come from nothing but the sizes.
    terrain->m_WaterSimulationFailed = false;
    // Sizes that make no terrain are refused before anything is allocated.
    EXPECT_FALSE(terrain->Initialize(0, 5, 100.0f, 1));
    // One point per tile side leaves no cell between points, so this is refused just as zero tiles
    // are.
    EXPECT_FALSE(terrain->Initialize(2, 1, 100.0f, 1));
    EXPECT_FALSE(terrain->Initialize(2, 5, kQueryNaN, 1));
    EXPECT_FALSE(terrain->Initialize(2, 5, -100.0f, 1));
    // 100000 tiles of 99999 cells would need about 10^10 points along one side, more than a 32-bit
    // count can hold, before it is even squared.
    EXPECT_FALSE(terrain->Initialize(100000, 100000, 100.0f, 1));
    EXPECT_EQ(terrain->GetNumGridPoints(), 0);

    // Water not configured: false, but the grids are sized.
    terrain->m_WaterSimulationFailed = true;
    // This failure comes after the sizing: the result is false, yet the 1 x 4 + 1 = 5 points per
    // side remain. A caller cannot take false to mean an empty terrain.
    EXPECT_FALSE(terrain->Initialize(1, 5, 100.0f, 1));
    EXPECT_EQ(CountDebug(L"Terrain could not init Watersimulation!"), 1);
    EXPECT_EQ(terrain->GetNumGridPoints(), 5);

    // No settings object: false, the terrain reset.
    std::filesystem::remove(folder.Path() / "init" / "terrain.ini");
    // The file is gone, but a store already running could still hold its contents; a fresh one has
    // to look for it again.
    StartStore();
    terrain->m_WaterSimulationFailed = false;
    EXPECT_FALSE(terrain->Initialize(1, 5, 100.0f, 1));
    EXPECT_EQ(CountDebug(L"Terrain could not read ini data!"), 1);
    // Unlike the water failure, missing settings also discard the 5-point grid left by the
    // previous call, and queries by radius then return false.
    EXPECT_EQ(terrain->GetNumGridPoints(), 0);
    EXPECT_EQ(terrain->GetGroundGrid().GetSize(), 0);
    std::set<std::int32_t> cells;
    EXPECT_FALSE(terrain->GetCellsInRadius(50.0f, 50.0f, cells, 100.0f));
}

TEST_F(TerrainFixture, HeightsOfATiltedPlaneAreExactForBothDiagonals)
{
    TerrainImpl* terrain = MakeTerrain(2, 5, 100.0f, 1); // S = 800
    // A plane is linear, so both ways of splitting a cell must give the same height and normal. A
    // difference between the two passes would mean a wrong corner or weight in one of the
    // triangles.
    auto plane = [](float x, float y) { return 0.3f * x - 0.2f * y + 50.0f; };
    ShapeGround(terrain, plane);
    // The points cover grid points, cell interiors, a spot right beside the diagonal (350, 351)
    // and the far edge at 800, where no further cell follows to interpolate towards.
    const float points[][2] = {{0, 0},     {100, 300}, {123.4f, 456.7f}, {799.0f, 1.0f},
                               {350, 351}, {800, 800}, {800, 420}};
    // The upward normal of z = 0.3x - 0.2y + 50 is (-0.3, 0.2, 1) divided by its length, the
    // square root of 1.13.
    const NiPoint3 up = NiPoint3(-0.3f, 0.2f, 1.0f) * (1.0f / std::sqrt(0.09f + 0.04f + 1.0f));
    for (bool turned : {false, true})
    {
        // The set is static and shared with the terrain hooks, so each pass has to start from an
        // empty one.
        TestGround::turnedCells.clear();
        if (turned)
        {
            for (std::int32_t i = 0; i < 81; ++i)
            {
                TestGround::turnedCells.insert(i);
            }
        }
        for (const auto& p : points)
        {
            NiPoint3 normal;
            float height = 0.0f;
            ASSERT_TRUE(terrain->GetHeightAt(&normal, p[0], p[1], height));
            EXPECT_NEAR(height, plane(p[0], p[1]), 0.01f) << p[0] << "," << p[1] << " turned " << turned;
            EXPECT_NEAR((normal - up).Length(), 0.0f, 1e-4f);
        }
    }
    // Outside the terrain the position is clamped onto its edge.
    EXPECT_NEAR(HeightAt(terrain, 900.0f, -50.0f), plane(800.0f, 0.0f), 0.01f);
    // Infinity can still be ordered and clamps to the edge like any large value, giving 240 - 20 +
    // 50 = 270. Not-a-number cannot, so the query below fails and leaves the caller's 7 untouched.
    EXPECT_NEAR(HeightAt(terrain, kQueryInf, 100.0f), plane(800.0f, 100.0f), 0.01f);
    float height = 7.0f;
    EXPECT_FALSE(terrain->GetHeightAt(nullptr, kQueryNaN, 100.0f, height));
    EXPECT_EQ(height, 7.0f);
}

TEST_F(TerrainFixture, TheViewersDiagonalChoosesTheTriangle)
{
    // Unturned cells split from the lower-left to the upper-right corner, turned ones from the
    // upper-left to the lower-right; at factor 2 the turned test measures across the refined cell.
    for (std::uint16_t resolution : {1, 2})
    {
        TerrainImpl* terrain = MakeTerrain(2, 5, 100.0f, resolution);
        const float step = 100.0f / static_cast<float>(resolution);
        // Factor 1: refined cell (2, 3) with only its upper-right corner raised. Factor 2: refined
        // cell (3, 3) under grid point (2, 2) raised, whose blend lifts every corner differently.
        const std::int32_t rc = resolution == 1 ? 2 : 3;
        const std::int32_t rr = 3;
        // Raising a single grid point bends the cell, so its four corners no longer lie in one
        // plane and the choice of diagonal shows in the height.
        ShapeGround(terrain,
                    [&](float x, float y)
                    {
                        const bool raised =
                            resolution == 1 ? (x == 300.0f && y == 400.0f) : (x == 200.0f && y == 200.0f);
                        return raised ? 60.0f : 0.0f;
                    });
        const float x0 = static_cast<float>(rc) * step;
        const float y0 = static_cast<float>(rr) * step;
        // The corners are a lower left, b upper left, c lower right and d upper right. They are
        // read through the terrain itself, so the formulas below test the interpolation inside the
        // cell and not the blend that made the corners.
        const float a = HeightAt(terrain, x0, y0);
        const float b = HeightAt(terrain, x0, y0 + step);
        const float c = HeightAt(terrain, x0 + step, y0);
        const float d = HeightAt(terrain, x0 + step, y0 + step);
        if (resolution == 1)
        {
            EXPECT_EQ(a + b + c, 0.0f);
            EXPECT_NEAR(d, 60.0f, 1e-3f);
        }
        else
        {
            // The raised point is corner d, and corner a lies half a cell from it on both axes:
            // 0.5 x 0.5 x 60 = 15. Corner b is half a cell away on one axis, so it gets 0.5 x 60 =
            // 30.
            EXPECT_NEAR(a, 15.0f, 1e-3f);
            EXPECT_NEAR(b, 30.0f, 1e-3f);
            EXPECT_NEAR(d, 60.0f, 1e-3f);
        }
        const float fractions[][2] = {{0.2f, 0.7f}, {0.7f, 0.2f}, {0.6f, 0.6f}, {0.3f, 0.3f}, {0.9f, 0.5f}};
        for (bool turned : {false, true})
        {
            TestGround::turnedCells.clear();
            if (turned)
            {
                // The row length stays that of the 9-point grid at both factors: 3 x 9 + 2 = 29 at
                // factor 1 and 3 x 9 + 3 = 30 at factor 2.
                TestGround::turnedCells.insert(rr * 9 + rc);
            }
            for (const auto& f : fractions)
            {
                const float fx = f[0];
                const float fy = f[1];
                float expected = 0.0f;
                if (!turned)
                {
                    // Above the diagonal the path runs up from a to b and then across to d, below
                    // it across to c and then up to d. At factor 1 and (0.2, 0.7) this gives 60 x
                    // 0.2 = 12. On the diagonal itself both branches agree.
                    expected = fy > fx ? a + (b - a) * fy + (d - b) * fx : a + (c - a) * fx + (d - c) * fy;
                }
                else
                {
                    // Past the line fx + fy = 1 the height is measured back from d, since that
                    // triangle does not contain a. At factor 1 and (0.6, 0.6) it is 60 - 24 - 24 =
                    // 12, where the unturned split gives 36.
                    expected = fx + fy > 1.0f ? d + (d - b) * (fx - 1.0f) + (d - c) * (fy - 1.0f)
                                              : a + (c - a) * fx + (b - a) * fy;
                }
                EXPECT_NEAR(HeightAt(terrain, x0 + fx * step, y0 + fy * step), expected, 0.01f)
                    << "resolution " << resolution << " turned " << turned << " at " << fx << "," << fy;
            }
        }
        if (resolution == 1)
        {
            // The two splits differ where they should: h x min(fx, fy) against h x max(0, fx + fy - 1).
            TestGround::turnedCells.clear();
            EXPECT_NEAR(HeightAt(terrain, x0 + 0.6f * step, y0 + 0.6f * step), 36.0f, 0.01f);
            TestGround::turnedCells.insert(rr * 9 + rc);
            EXPECT_NEAR(HeightAt(terrain, x0 + 0.6f * step, y0 + 0.6f * step), 12.0f, 0.01f);
        }
        // Destroys the terrain so that the next resolution starts on a new one, with no cached
        // heights left from this pass.
        DeleteSingleton<TerrainImpl>();
    }
}

TEST_F(TerrainFixture, GridPointsReadBackTheirStoredHeights)
{
    TerrainImpl* terrain = MakeTerrain(2, 5, 100.0f, 1);
    ShapeGround(terrain, [](float x, float y) { return std::sin(x * 0.01f) * 80.0f + y * 0.1f; });
    // Index 0 is the first corner, 44 lies in the last column and 80 is the last corner; 10 and 40
    // are inside.
    for (std::int32_t index : {0, 10, 40, 44, 80})
    {
        const float stored = terrain->GetGridPointHeight(index);
        const NiPoint3 position = terrain->GetGridPointPosition(index);
        // Reported positions are one cell size beyond the coordinates the height query takes:
        // index 10 is column 1, row 1, and comes back as (200, 200). The 100 is therefore
        // subtracted again before asking for the height.
        EXPECT_FLOAT_EQ(position.x, static_cast<float>(index % 9) * 100.0f + 100.0f);
        EXPECT_FLOAT_EQ(position.y, static_cast<float>(index / 9) * 100.0f + 100.0f);
        EXPECT_FLOAT_EQ(position.z, stored);
        EXPECT_NEAR(HeightAt(terrain, position.x - 100.0f, position.y - 100.0f), stored, 0.01f) << index;
    }
    // Empties the logs so that the count below covers just the three calls with a bad index.
    ClearLogs();
    EXPECT_EQ(terrain->GetGridPointHeight(-1), 0.0f);
    // Indices run from 0 to 80, so 81 is the first one past the end. A bad index gives a zero
    // result and one console line per call.
    EXPECT_EQ(terrain->GetGridPointHeight(81), 0.0f);
    EXPECT_EQ(terrain->GetGridPointPosition(81), NiPoint3::ZERO);
    EXPECT_EQ(CountConsole(L"Invalid cell index given"), 3);
}

TEST_F(TerrainFixture, RefinedHeightsBlendTheGridWithSmoothsteps)
{
    TerrainImpl* terrain = MakeTerrain(2, 5, 100.0f, 4); // refined step 25, M = 33
    const float a = 40.0f, b = 100.0f, c = -20.0f, d = 70.0f;
    // Grid points (2, 3) a, (3, 3) b, (2, 4) c, (3, 4) d; the rest 0.
    ShapeGround(terrain,
                [&](float x, float y)
                {
                    // Rounds instead of truncating, so a position that falls a hair short of a
                    // multiple of 100 still finds its own column.
                    const int column = static_cast<int>(std::lround(x / 100.0f));
                    const int row = static_cast<int>(std::lround(y / 100.0f));
                    if (row == 3)
                    {
                        return column == 2 ? a : column == 3 ? b : 0.0f;
                    }
                    if (row == 4)
                    {
                        return column == 2 ? c : column == 3 ? d : 0.0f;
                    }
                    return 0.0f;
                });
    struct Case
    {
        int c, r;
        float expected;
    };
    // At factor 4 the refined points between two grid points lie at quarters, so these three
    // weights cover them all: 0.15625, 0.5 and 0.84375.
    const float s1 = Smooth(0.25f);
    const float s2 = Smooth(0.5f);
    const float s3 = Smooth(0.75f);
    // A refined column divided by 4 gives the grid column, and the remainder gives the weight.
    // Point (10, 12) is halfway from a to b: 0.5 x 40 + 0.5 x 100 = 70. Point (9, 13) is a quarter
    // along on both axes: the row through a and b gives 49.375, the one through c and d gives
    // -5.9375, and blending those yields about 40.73. Point (32, 32) is the last refined point,
    // with no grid point beyond it.
    const Case cases[] = {
        {8, 12, a},
        {12, 12, b},
        {10, 12, (1 - s2) * a + s2 * b},
        {8, 15, (1 - s3) * a + s3 * c},
        {9, 13, (1 - s1) * ((1 - s1) * a + s1 * b) + s1 * ((1 - s1) * c + s1 * d)},
        {11, 14, (1 - s2) * ((1 - s3) * a + s3 * b) + s2 * ((1 - s3) * c + s3 * d)},
        {32, 32, 0.0f},
    };
    for (const Case& e : cases)
    {
        EXPECT_NEAR(HeightAt(terrain, static_cast<float>(e.c) * 25.0f, static_cast<float>(e.r) * 25.0f), e.expected,
                    0.01f)
            << e.c << "," << e.r;
    }
}

TEST_F(TerrainFixture, InvalidationForgetsOnlyTheBoxAroundTheChangedPoints)
{
    TerrainImpl* terrain = MakeTerrain(2, 5, 100.0f, 4); // refined step 25, M = 33
    const float rowY = 20.0f * 25.0f;
    for (int column = 0; column < 33; ++column)
    {
        // These reads fill the cache with 0 along refined row 20 and refined column 20. Without
        // them there would be no old heights for the test to find later.
        EXPECT_EQ(HeightAt(terrain, static_cast<float>(column) * 25.0f, rowY), 0.0f);
        EXPECT_EQ(HeightAt(terrain, rowY, static_cast<float>(column) * 25.0f), 0.0f);
    }
    // Every stored height changes, but only grid point (5, 5) is reported: refined points 14 to
    // 30 (20 - 2 - 4 to 20 + 2 + 8) forget their heights, the rest keep the cached ones.
    for (std::int32_t i = 0; i < 81; ++i)
    {
        // Writes straight into the stored heights, which tells nobody. Heights are stored as
        // fractions of the terrain size, so 100 becomes 100 / 800 = 0.125.
        terrain->GetGroundGrid().Heights()[i] = 100.0f / terrain->GetTerrainSize();
    }
    // Point 50 is column 5, row 5, which is refined point (20, 20). The indices -4 and 500 lie
    // outside the 81 points and must be ignored, neither widening the box nor reaching past the
    // grid.
    terrain->InvalidateRefinedHeights({5 + 5 * 9, -4, 500});
    struct Case
    {
        int column;
        float expected;
    };
    // 13 and 31 lie just outside the box and keep their old 0, while 14 is its first column.
    // Reading along the row and along the column checks the box on both axes.
    const Case cases[] = {{13, 0.0f}, {14, 100.0f}, {20, 100.0f}, {29, 100.0f}, {31, 0.0f}};
    for (const Case& e : cases)
    {
        EXPECT_NEAR(HeightAt(terrain, static_cast<float>(e.column) * 25.0f, rowY), e.expected, 0.01f) << e.column;
        EXPECT_NEAR(HeightAt(terrain, rowY, static_cast<float>(e.column) * 25.0f), e.expected, 0.01f) << e.column;
    }
    std::set<std::int32_t> all;
    for (std::int32_t i = 0; i < 81; ++i)
    {
        all.insert(i);
    }
    // Once every point is reported, the places that still held 0 take the new height too, the
    // corner at (0, 0) included.
    terrain->InvalidateRefinedHeights(all);
    EXPECT_NEAR(HeightAt(terrain, 13.0f * 25.0f, rowY), 100.0f, 0.01f);
    EXPECT_NEAR(HeightAt(terrain, 0.0f, 0.0f), 100.0f, 0.01f);
}

TEST_F(TerrainFixture, WaterDepthAndAboveWater)
{
    TerrainImpl* terrain = MakeTerrain(2, 5, 100.0f, 1);
    // The ground has two levels, -30 on the left half and 20 from x = 400 on, so one water level
    // can cover one side and leave the other dry.
    ShapeGround(terrain, [](float x, float) { return x < 400.0f ? -30.0f : 20.0f; });
    terrain->m_WaterEnabled = false;
    // With water switched off a cell counts as above water even though its ground lies at -30.
    EXPECT_TRUE(terrain->IsCellAboveWater(10));
    EXPECT_NEAR(terrain->GetWaterDepthAt(100.0f, 100.0f), 30.0f, 0.01f) << "no water: depth below 0";
    EXPECT_EQ(terrain->GetWaterDepthAt(600.0f, 100.0f), 0.0f);

    terrain->m_WaterEnabled = true;
    terrain->m_WaterLevel = 10.0f;
    // The depth is the water level minus the ground, 10 - (-30) = 40.
    EXPECT_NEAR(terrain->GetWaterDepthAt(100.0f, 100.0f), 40.0f, 0.01f);
    EXPECT_EQ(terrain->GetWaterDepthAt(600.0f, 100.0f), 0.0f) << "ground above the water";
    // Unlike the height query, the depth query does not clamp: half a unit past the edge already
    // gives 0, although the nearest ground may be under water.
    EXPECT_EQ(terrain->GetWaterDepthAt(-1.0f, 100.0f), 0.0f) << "outside";
    EXPECT_EQ(terrain->GetWaterDepthAt(100.0f, 800.5f), 0.0f);
    EXPECT_EQ(terrain->GetWaterDepthAt(kQueryNaN, 100.0f), 0.0f);
    EXPECT_FALSE(terrain->IsCellAboveWater(1)) << "grid point (1, 0), sampled at (200, 100)";
    // Grid point (5, 0) is sampled at (600, 100), where the ground stands at 20, above the water
    // at 10.
    EXPECT_TRUE(terrain->IsCellAboveWater(5));
    ClearLogs();
    // An index outside the grid counts as above water, so a caller sees dry ground there; the
    // console line is the one sign of the mistake.
    EXPECT_TRUE(terrain->IsCellAboveWater(-1));
    EXPECT_TRUE(terrain->IsCellAboveWater(81));
    EXPECT_EQ(CountConsole(L"Invalid cell index given"), 2);
}

// Water that stands no higher than the lowest ground covers nothing; a dip dug below the level
// through the grid's change path is found again at once.
TEST_F(TerrainFixture, WaterBelowTheLowestGroundCoversNothingUntilTheGroundIsDugBelowIt)
{
    TerrainImpl* terrain = MakeTerrain(2, 5, 100.0f, 2);
    // The lowest ground is 40, at the origin. At (300, 300) it stands at 40 + 15 + 6 = 61.
    ShapeGround(terrain, [](float x, float y) { return 40.0f + 0.05f * x + 0.02f * y; });
    terrain->m_WaterEnabled = true;
    struct Case
    {
        float level;
        float expected; // at (300, 300), where the ground stands at 61
    };
    // The level 40 equals the lowest ground and still covers nothing. At 70 the lowest ground is
    // under water, and the depth at the probe is 70 - 61 = 9.
    const Case levels[] = {{-10000.0f, 0.0f}, {39.0f, 0.0f}, {40.0f, 0.0f}, {70.0f, 9.0f}};
    for (const Case& c : levels)
    {
        terrain->m_WaterLevel = c.level;
        EXPECT_NEAR(terrain->GetWaterDepthAt(300.0f, 300.0f), c.expected, 0.01f) << c.level;
    }

    terrain->m_WaterLevel = 30.0f;
    EXPECT_EQ(terrain->GetWaterDepthAt(300.0f, 300.0f), 0.0f);
    // Grid point (3, 3) at (300, 300) dug down to 10, told as the terraform tools tell it.
    const std::int32_t point = 3 + 3 * terrain->GetNumGridPoints();
    terrain->GetGroundGrid().Heights()[point] = 10.0f / terrain->GetTerrainSize();
    // Both notices are needed: the first tells the grid that its heights changed, the second drops
    // the refined heights cached by the queries above. With the old 61 still cached, the depth
    // would come out as 0 instead of 30 - 10 = 20.
    terrain->GetGroundGrid().OnChanged({point}, GroundGrid::kHeightsChanged);
    terrain->InvalidateRefinedHeights({point});
    EXPECT_NEAR(terrain->GetWaterDepthAt(300.0f, 300.0f), 20.0f, 0.01f);
}

TEST_F(TerrainFixture, WaterLevelIsZeroWithoutWater)
{
    TerrainImpl* terrain = MakeTerrain(1, 5, 100.0f, 1);
    terrain->m_WaterEnabled = true;
    // A level that was never set lies far below any ground of these tests, so water that is
    // enabled but has no level covers nothing.
    EXPECT_EQ(terrain->GetWaterLevel(), -10000.0f) << "never set";
    terrain->m_WaterLevel = -35.5f;
    EXPECT_EQ(terrain->GetWaterLevel(), -35.5f);
    terrain->m_WaterEnabled = false;
    // The stored -35.5 is hidden while water is off. This agrees with the depth query, which then
    // measures from 0.
    EXPECT_EQ(terrain->GetWaterLevel(), 0.0f);
}

TEST_F(TerrainFixture, BorderAndExteriorFlagsAndTheLawnSet)
{
    TerrainImpl* terrain = MakeTerrain(1, 5, 100.0f, 1);
    terrain->FlagBorderCells();
    for (std::int32_t i = 0; i < 25; ++i)
    {
        const std::int32_t c = i % 5;
        const std::int32_t r = i / 5;
        const SurfaceData& record = terrain->GetGroundGrid().GetSurfaceData(i);
        // The border is the full outer ring, 16 of the 25 points. The exterior is just the last
        // column and the last row, 9 points, because 5 points a side span 4 cells and no cell
        // starts at the last point.
        const bool ring = c == 0 || r == 0 || c == 4 || r == 4;
        const bool last = c == 4 || r == 4;
        EXPECT_EQ((record.flags & SurfaceData::border) != 0, ring) << i;
        EXPECT_EQ((record.flags & SurfaceData::exterior) != 0, last) << i;
        // Exterior points also get an overlay value of 1, so the flagging changes more than the
        // flags.
        EXPECT_EQ(record.overlay, last ? 1.0f : 0.0f) << i;
        EXPECT_EQ(terrain->IsExteriorCell(i), last) << i;
    }
    // The switch overrides the stored flag and not the range check: index 4, flagged above, stops
    // being exterior, while indices outside the grid still are.
    terrain->m_ExteriorCheckOff = true;
    EXPECT_FALSE(terrain->IsExteriorCell(4));
    EXPECT_TRUE(terrain->IsExteriorCell(25)) << "outside the grid stays exterior";
    EXPECT_TRUE(terrain->IsExteriorCell(-1));

    // The set has gaps: 18 and 20 belong to it, 19 between them does not.
    const std::pair<std::int32_t, bool> lawn[] = {{7, true},   {18, true},  {20, true}, {23, true},
                                                  {19, false}, {24, false}, {5, false}, {0, false}};
    for (const auto& [surface, expected] : lawn)
    {
        // The answer follows the current surface in the point's record at once, with no notice to
        // the grid.
        terrain->GetGroundGrid().GetSurfaceData(6).currentSurface = surface;
        EXPECT_EQ(terrain->IsCellInSurfaceSet(6), expected) << surface;
    }
}

TEST_F(TerrainFixture, RectanglesOfGridPoints)
{
    TerrainImpl* terrain = TERRAIN();
    std::vector<std::int32_t> points;
    std::set<std::int32_t> set;
    // The terrain exists but has not been initialised, so there are no grid points to collect and
    // both calls return false.
    EXPECT_FALSE(terrain->GetGridPointsInRect(100.0f, 100.0f, 400.0f, 400.0f, points));
    EXPECT_FALSE(terrain->CollectGridPointsInRect(400.0f, 400.0f, set, 100.0f, 100.0f));
    terrain = MakeTerrain(2, 5, 100.0f, 1);
    // Exact half size: columns and rows 3 to 5; a unit less: the far side's points drop out.
    EXPECT_TRUE(terrain->CollectGridPointsInRect(400.0f, 400.0f, set, 100.0f, 100.0f));
    // Indices are column + 9 x row, so column 3, row 3 is 30 and column 5, row 5 is 50.
    EXPECT_EQ(set, (std::set<std::int32_t>{30, 31, 32, 39, 40, 41, 48, 49, 50}));
    // Mind the argument order: here the size comes first and the centre second, while
    // CollectGridPointsInRect takes the centre first and the half sizes last.
    EXPECT_TRUE(terrain->GetGridPointsInRect(100.0f, 100.0f, 400.0f, 400.0f, points));
    EXPECT_EQ(points, (std::vector<std::int32_t>{30, 31, 39, 40}));
    // Off the terrain nothing; over its edge only the points inside.
    points.clear();
    EXPECT_FALSE(terrain->GetGridPointsInRect(50.0f, 50.0f, -500.0f, 100.0f, points));
    set.clear();
    EXPECT_TRUE(terrain->CollectGridPointsInRect(0.0f, 0.0f, set, 100.0f, 100.0f));
    // The rectangle reaches from -100 to 100 on both axes; the negative part is cut away, which
    // leaves columns and rows 0 and 1.
    EXPECT_EQ(set, (std::set<std::int32_t>{0, 1, 9, 10}));
    // Sizes or positions that are not finite are refused, since no column or row could be worked
    // out from them.
    EXPECT_FALSE(terrain->CollectGridPointsInRect(kQueryNaN, 0.0f, set, 100.0f, 100.0f));
    EXPECT_FALSE(terrain->GetGridPointsInRect(kQueryInf, 1.0f, 0.0f, 0.0f, points));
}

TEST_F(TerrainFixture, FootprintSamplesFollowTheHeadingAndTheDegenerateSizes)
{
    TerrainImpl* terrain = MakeTerrain(2, 5, 100.0f, 1);
    ShapeGround(terrain, [](float x, float y) { return 0.5f * x + 0.25f * y; });
    auto plane = [](float x, float y) { return 0.5f * x + 0.25f * y; };
    // The first two samples lie on the object's +x side and the last two on its -x side; within
    // each pair the second lies towards +y. Callers that pass the samples on depend on this order.
    float out[4];

    // A line along the object's x (l = 0), heading 0: ends at x +- w/2.
    terrain->GetFootprintCornerHeights(200.0f, 0.0f, 400.0f, 400.0f, 0.0f, out);
    EXPECT_NEAR(out[0], plane(500, 400), 0.05f);
    EXPECT_NEAR(out[1], plane(500, 400), 0.05f);
    EXPECT_NEAR(out[2], plane(300, 400), 0.05f);
    EXPECT_NEAR(out[3], plane(300, 400), 0.05f);
    // The ground rises with x, so the lowest end of the line is the one at x = 300, with 150 + 100
    // = 250.
    EXPECT_NEAR(terrain->GetFootprintLowestHeight(200.0f, 0.0f, 400.0f, 400.0f, 0.0f), plane(300, 400), 0.05f);
    // Heading a quarter turn: the object's x points along -y.
    terrain->GetFootprintCornerHeights(200.0f, 0.0f, 400.0f, 400.0f, 1.5707964f, out);
    // At a quarter turn the +x end moves from (500, 400) to (400, 300), so a growing heading turns
    // the object clockwise when x points right and y points up.
    EXPECT_NEAR(out[0], plane(400, 300), 0.05f);
    EXPECT_NEAR(out[2], plane(400, 500), 0.05f);

    // A line along the object's y (w = 0): ends at y +- l/2.
    terrain->GetFootprintCornerHeights(0.0f, 300.0f, 400.0f, 400.0f, 0.0f, out);
    EXPECT_NEAR(out[1], plane(400, 550), 0.05f);
    EXPECT_NEAR(out[3], plane(400, 550), 0.05f);
    EXPECT_NEAR(out[0], plane(400, 250), 0.05f);
    EXPECT_NEAR(out[2], plane(400, 250), 0.05f);
    EXPECT_NEAR(terrain->GetFootprintLowestHeight(0.0f, 300.0f, 400.0f, 400.0f, 0.0f), plane(400, 250), 0.05f);

    // A full footprint on a plane: opposite corners average to the centre's height.
    terrain->GetFootprintCornerHeights(200.0f, 100.0f, 400.0f, 400.0f, 0.7f, out);
    // Samples 0 and 3 are opposite corners, as are 1 and 2. Turning the footprint about its centre
    // does not change their sums, so 2 x 300 = 600 holds for any heading.
    EXPECT_NEAR(out[0] + out[3], 2.0f * plane(400, 400), 0.05f);
    EXPECT_NEAR(out[1] + out[2], 2.0f * plane(400, 400), 0.05f);
    const float lowest = terrain->GetFootprintLowestHeight(200.0f, 100.0f, 400.0f, 400.0f, 0.7f);
    // On a plane the lowest point of a rectangle is one of its corners, so the separate search
    // must agree with the smallest of the four samples.
    EXPECT_NEAR(lowest, std::min({out[0], out[1], out[2], out[3]}), 0.05f);

    // Wholly beside the terrain on one axis: the default height everywhere.
    terrain->GetFootprintCornerHeights(200.0f, 100.0f, 901.0f, 400.0f, 0.0f, out);
    // The footprint starts at 901 - 100 = 801, just past the edge at 800. In the call after the
    // loop it ends at -50.1 + 50 = -0.1, just short of 0.
    for (float sample : out)
    {
        EXPECT_EQ(sample, 0.0f);
    }
    EXPECT_EQ(terrain->GetFootprintLowestHeight(200.0f, 100.0f, 400.0f, -50.1f, 0.0f), 0.0f);
    // Not a number: nothing is converted, the samples fall back to 0.
    terrain->GetFootprintCornerHeights(kQueryNaN, 100.0f, 400.0f, 400.0f, 0.0f, out);
    EXPECT_FALSE(std::isnan(out[0]));
}

TEST(TerrainFootprintTilt, PitchAndRollFromTheCornerHeights)
{
    // Both start at 1 so that the zeros expected below must really have been written.
    float pitch = 1.0f;
    float roll = 1.0f;
    // The returned height matches the mean of the four samples: 5 on level ground, and (100 + 100
    // + 0 + 0) / 4 = 50 in the next case.
    EXPECT_FLOAT_EQ(TerrainImpl::GetFootprintTilt(pitch, roll, 100.0f, 50.0f, 5.0f, 5.0f, 5.0f, 5.0f), 5.0f);
    EXPECT_EQ(pitch, 0.0f);
    EXPECT_EQ(roll, 0.0f);
    // a above c: the footprint pitches up; a below c: down, within (-pi, pi].
    EXPECT_FLOAT_EQ(TerrainImpl::GetFootprintTilt(pitch, roll, 100.0f, 0.0f, 100.0f, 100.0f, 0.0f, 0.0f), 50.0f);
    // A rise of 100 over a width of 100 is 45 degrees, or 0.785398 radians. The tolerance allows
    // an error of about one degree.
    EXPECT_NEAR(pitch, 0.785398f, 0.02f);
    EXPECT_EQ(roll, 0.0f) << "no length: no roll";
    TerrainImpl::GetFootprintTilt(pitch, roll, 100.0f, 0.0f, 0.0f, 0.0f, 100.0f, 100.0f);
    EXPECT_NEAR(pitch, -0.785398f, 0.02f);
    // Roll takes the larger of the two side differences.
    TerrainImpl::GetFootprintTilt(pitch, roll, 0.0f, 100.0f, 0.0f, 10.0f, 0.0f, -100.0f);
    EXPECT_EQ(pitch, 0.0f);
    // One side differs by 10 and the other by 100; the larger, over the length of 100, gives 45
    // degrees. With no width the pitch stays 0, just as no length gave no roll.
    EXPECT_NEAR(roll, 0.785398f, 0.02f);
}

TEST(TerrainClock, AdvanceRunsWholeStepsAndKeepsTheFraction)
{
    CountingClock clock;
    EXPECT_FLOAT_EQ(clock.GetRate(), 20.0f);
    // 0.125 holds two whole steps of 0.05. The clock stops at 0.1, and the remaining 0.025 is half
    // a step, hence the fraction 0.5.
    clock.Advance(0.125f);
    EXPECT_EQ(clock.steps, 2);
    EXPECT_NEAR(clock.GetTime(), 0.1f, 1e-6f);
    EXPECT_NEAR(clock.GetFraction(), 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(clock.GetTargetTime(), 0.125f);
    clock.Advance(0.12f); // backwards: no step, a smaller fraction
    EXPECT_EQ(clock.steps, 2);
    // The time stays at 0.1, so the fraction is (0.12 - 0.1) / 0.05 = 0.4.
    EXPECT_NEAR(clock.GetFraction(), 0.4f, 1e-4f);

    // A separate object and not the shared singleton, so its clock starts fresh and no registry
    // clean-up is needed.
    TerrainImpl terrain;
    EXPECT_FLOAT_EQ(terrain.GetStep(), 0.02f);
    // Four steps of 0.02 fit into 0.09, which leaves the time at 0.08.
    terrain.Advance(0.09f);
    EXPECT_NEAR(terrain.GetTime(), 0.08f, 1e-5f) << "whole steps only";

    // Where a float time no longer moves by one step the clock jumps to the target instead of
    // stepping in place for ever.
    terrain.SetTime(4194304.0f);
    // Neighbouring float values are 0.5 apart at 4194304, so adding 0.02 rounds back to the same
    // number and a plain step loop would never reach the target. After the jump the time equals
    // the target and no fraction is left over.
    terrain.Advance(4194305.0f);
    EXPECT_EQ(terrain.GetTime(), 4194305.0f);
    EXPECT_EQ(terrain.GetFraction(), 0.0f);
}
