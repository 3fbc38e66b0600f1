// Terraform brushes: the tool names, the paint surface, the footprints under a brush (against a
// brute-force walk over the whole grid), the footprint queries that borrow the brush, and the
// ground lock counts.
#include "TerrainFixture.h"

#include "base/data/Config.h"
#include "base/data/DataObjectRef.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <sstream>

namespace
{
constexpr float kBrushPi = 3.14159265358979f;

// What the brush covers by the geometric rule alone, over every point of the grid.
std::map<std::int32_t, float> BruteForceFootprint(TerrainImpl* terrain, std::uint32_t mask, bool all, bool respectFlags)
{
    // Works in fractions of the terrain's side: grid positions, centre and radii are all scaled to
    // run from 0 to 1, so the distances returned are fractions too. A side of n points has n - 1
    // gaps, and inv is one gap.
    const TerraformBrush& b = terrain->m_Brush;
    const std::int32_t n = terrain->GetNumGridPoints();
    const float s = terrain->GetTerrainSize();
    const float inv = 1.0f / static_cast<float>(n - 1);
    // Kinds 10 to 14 work on cells and are measured at the middle of a cell, half a gap beyond its
    // point on both axes. The other kinds are measured at the grid point itself.
    const bool cellMode = b.m_Kind >= 10 && b.m_Kind <= 14;
    const bool skip = respectFlags && !terrain->m_ExteriorCheckOff;
    const float cx = b.m_CenterX / s;
    const float cy = b.m_CenterY / s;
    std::map<std::int32_t, float> found;
    for (std::int32_t row = 0; row < n; ++row)
    {
        for (std::int32_t column = 0; column < n; ++column)
        {
            // Points are numbered row by row, so column is index % n and row is index / n. The
            // tests below build and take apart indices in the same way.
            const std::int32_t index = column + row * n;
            const std::uint32_t flags = terrain->GetGroundGrid().GetSurfaceData(index).flags;
            // Exterior ground is left out for both shapes, but the border only for a rectangle
            // with a grid-point tool. Circles and cell tools still reach border points.
            if (skip && ((flags & SurfaceData::exterior) != 0 ||
                         (b.m_Rectangle && !cellMode && (flags & SurfaceData::border) != 0)))
            {
                continue;
            }
            // One bit in common with the mask is enough. With all set, the mask plays no part.
            if (!all && (flags & mask) == 0)
            {
                continue;
            }
            const float px = static_cast<float>(column) * inv + (cellMode ? inv / 2.0f : 0.0f);
            const float py = static_cast<float>(row) * inv + (cellMode ? inv / 2.0f : 0.0f);
            const float dx = px - cx;
            const float dy = py - cy;
            // A circle uses m_RadiusX alone and ignores the angle and m_RadiusY. A point exactly
            // on the rim counts.
            if (!b.m_Rectangle)
            {
                const float distance = std::sqrt(dx * dx + dy * dy);
                if (distance <= b.m_RadiusX / s)
                {
                    found[index] = distance;
                }
                continue;
            }
            // Rounded to whole degrees so that an angle stored in radians can be compared exactly;
            // a quarter turn as a float need not come back as 90 without it.
            const float degrees = std::floor(b.m_Angle * 180.0f / kBrushPi + 0.5f);
            // An upright rectangle reaches one unit beyond its radii, so a point right on the edge
            // is not lost to rounding.
            float limitX = (b.m_RadiusX + 1.0f) / s;
            float limitY = (b.m_RadiusY + 1.0f) / s;
            if (degrees == 90.0f || degrees == 270.0f)
            {
                // After a quarter turn the two radii change places: radii of 50 and 20 cover 20
                // along x and 50 along y.
                std::swap(limitX, limitY);
            }
            else if (degrees != 0.0f && degrees != 180.0f)
            {
                // Inside the rectangle turned by the heading: the offset turned back onto its axes.
                const float localX = dx * std::cos(b.m_Angle) - dy * std::sin(b.m_Angle);
                const float localY = dx * std::sin(b.m_Angle) + dy * std::cos(b.m_Angle);
                // Here the bare radii apply, without the extra unit. An angle of 360 also comes
                // this way, as only 0, 90, 180 and 270 are handled without turning, so its edge is
                // slightly tighter than that of 0.
                if (std::fabs(localX) > b.m_RadiusX / s || std::fabs(localY) > b.m_RadiusY / s)
                {
                    continue;
                }
                // A second limit on the unturned axes, the larger radius plus one unit. It cuts
                // off corners of the turned rectangle that stick out further than that.
                limitX = limitY = (std::max(b.m_RadiusX, b.m_RadiusY) + 1.0f) / s;
            }
            if (std::fabs(dx) <= limitX && std::fabs(dy) <= limitY)
            {
                // The distance in a rectangle is the larger of the two axis offsets, measured on
                // the terrain's axes even when the rectangle is turned.
                found[index] = std::max(std::fabs(dx), std::fabs(dy));
            }
        }
    }
    return found;
}

// Drops the distances so that the covered points can be compared exactly; the distances need a
// tolerance and are checked apart.
std::set<std::int32_t> Keys(const std::map<std::int32_t, float>& entries)
{
    std::set<std::int32_t> keys;
    for (const auto& entry : entries)
    {
        keys.insert(entry.first);
    }
    return keys;
}
} // namespace

TEST_F(TerrainFixture, ToolNamesChooseKindsDefaultsAndSettings)
{
    struct Case
    {
        const wchar_t* name;
        std::int32_t kind;
        const wchar_t* mode;
        // What SetTool returns: whether the store has settings for the name. False does not mean
        // that the tool was refused, as the kind and the defaults are set in either case.
        bool settingsFound;
        float strength;
        float relaxation;
    };
    // relax.ini sets relaxation 7 over the kind's default of 100; raise.ini has a price.
    const Case cases[] = {
        {L"raise", 0, L"raise", true, 500, 3},
        {L"lower", 1, L"lower", false, 500, 3},
        {L"relax", 2, L"relax", true, 10, 7},
        {L"plateau", 3, L"plateau", false, 10, 3},
        {L"plateaulevel", 4, L"plateaulevel", false, 10, 3},
        {L"plateaustepupplane", 5, L"plateaustepupplane", false, 10, 3},
        {L"plateaustepdownplane", 6, L"plateaustepdownplane", false, 10, 3},
        {L"plateaustepup", 7, L"plateaustepup", false, 10, 3},
        {L"plateaustepdown", 8, L"plateaustepdown", false, 10, 3},
        {L"random", 9, L"random", false, 400, 3},
        {L"grass", 10, L"raise", false, 10, 3},
        {L"setextarea", 12, L"setextarea", false, 10, 3},
        {L"setintarea", 13, L"setintarea", false, 10, 3},
        {L"bulldozertool", 14, L"bulldozer", true, 10, 3},
        {L"watertool", 15, L"watertool", false, 10, 3},
        {L"watertoolcstm", 16, L"watertool", false, 10, 3},
        {L"watertoolcstm_deep", 16, L"watertool", false, 10, 3},
        {L"plateautoolcstm", 17, L"plateau", false, 10, 3},
        {L"smooth", 18, L"relax", false, 10, 2},
        {L"Raise", 10, L"raise", true, 10, 3}, // names compare exactly; the store finds objects by any case
    };
    for (const Case& c : cases)
    {
        // A new brush for each name, with a height and size unlike the defaults, shows which
        // fields SetTool takes over and which it replaces.
        TerraformBrush brush;
        brush.m_DefaultHeight = 55.0f;
        brush.m_BrushSize = 30.0f;
        // Only the length of the name goes into the failure message, since the wide text does not
        // print on a narrow stream.
        EXPECT_EQ(brush.SetTool(c.name), c.settingsFound) << std::wstring(c.name).size();
        EXPECT_EQ(brush.m_Kind, c.kind);
        EXPECT_EQ(brush.m_ModeName, c.mode);
        EXPECT_EQ(brush.m_ToolName, c.name);
        EXPECT_EQ(brush.m_Strength, c.strength);
        EXPECT_EQ(brush.m_Relaxation, c.relaxation);
        // The radius is twice m_BrushSize, 2 * 30 = 60, on both axes and for each tool in the
        // table.
        EXPECT_EQ(brush.m_RadiusX, 60.0f);
        EXPECT_EQ(brush.m_RadiusY, 60.0f);
        // Kinds 16 and 17 replace the default height with 100; the others leave the 55 set above.
        const bool customHeight = c.kind == 16 || c.kind == 17;
        EXPECT_EQ(brush.m_DefaultHeight, customHeight ? 100.0f : 55.0f);
    }
    TerraformBrush brush;
    EXPECT_TRUE(brush.SetTool(L"raise"));
    EXPECT_EQ(brush.m_Price, 20);
    EXPECT_EQ(brush.m_MaxRadiusX, 800.0f);
    EXPECT_EQ(brush.m_MaxRadiusY, 800.0f);
    // Settings are read only when present: nothing was added to the tool's object.
    DataObjectRef raise(L"raise", L"terrain");
    // Asking for a missing value must not create it, or choosing a tool would change the stored
    // object that others share.
    EXPECT_FALSE(Config::HasFloat("defaultheight", raise));
    EXPECT_FALSE(Config::HasFloat("relaxation", raise));

    // No name selects kind 11; selecting a tool twice gives the same kind.
    EXPECT_FALSE(brush.SetTool(L"random"));
    EXPECT_FALSE(brush.SetTool(L"random"));
    EXPECT_EQ(brush.m_Kind, 9);
    brush.SetTool(L"grass");
    EXPECT_EQ(brush.m_Surface, 7);
    // A name that is no tool is taken as a surface to paint, so this still ends in kind 10.
    brush.SetTool(L"nosuchsurface");
    EXPECT_EQ(brush.m_Kind, 10);
    EXPECT_EQ(brush.m_Surface, 4) << "an unknown surface is index 0, raised to 4";
}

TEST_F(TerrainFixture, PaintSurfacesStayInsideTheTable)
{
    TerraformBrush brush;
    // Surfaces are held to the range 4 to 11. The largest unsigned value must end at 11: turned
    // into a signed number first, it would be -1 and come out as 4.
    const std::pair<std::uint32_t, std::int32_t> cases[] = {{0, 4},   {2, 4},   {4, 4},           {6, 6},
                                                            {11, 11}, {12, 11}, {0xFFFFFFFFu, 11}};
    for (const auto& [index, expected] : cases)
    {
        // Reset in each round, so that the kind 10 found afterwards is the work of SetPaintSurface
        // and not left over from the round before.
        brush.m_Kind = 0;
        brush.SetPaintSurface(index);
        EXPECT_EQ(brush.m_Kind, 10);
        EXPECT_EQ(brush.m_Surface, expected) << index;
    }
}

TEST_F(TerrainFixture, BrushFootprintsMatchABruteForceWalk)
{
    // Four patches of 9 points share their edges: 4 * 8 + 1 = 33 points a side, and 32 gaps of 100
    // make 3200.
    TerrainImpl* terrain = MakeTerrain(4, 9, 100.0f, 1); // N = 33, S = 3200
    terrain->FlagBorderCells();
    // Some exterior cells and some locked points, so that every filter has work.
    for (std::int32_t i = 0; i < 33 * 33; ++i)
    {
        SurfaceData& record = terrain->GetGroundGrid().GetSurfaceData(i);
        // The first nine columns become exterior, a strip 800 wide that the footprint around the
        // second centre reaches into.
        if (i % 33 < 9)
        {
            record.flags |= SurfaceData::exterior;
        }
        // True for every fifth index. As 33 is no multiple of 5, the locked points shift from row
        // to row instead of forming columns.
        if ((i * 7) % 5 == 0)
        {
            record.flags &= ~SurfaceData::free;
        }
    }
    // The first centre is in open ground. The second is so close to two edges that the footprint
    // is cut off there. The third lies exactly in the middle of a cell, level with four grid
    // points.
    const float centres[][2] = {{1234.5f, 1876.25f}, {150.3f, 3100.7f}, {1650.0f, 1650.0f}};
    // Beside the four upright headings there are turned ones, a negative one and a full turn,
    // which takes the turned path although it looks like 0.
    const float degrees[] = {0, 45, 90, 180, 270, 360, -30, 17};
    int cases = 0;
    for (const auto& centre : centres)
    {
        for (float angle : degrees)
        {
            for (bool rectangle : {true, false})
            {
                // One grid-point tool, one cell tool, and a kind above the cell range that must be
                // measured at grid points again.
                for (std::int32_t kind : {0, 10, 19})
                {
                    for (bool respectFlags : {true, false})
                    {
                        for (bool all : {true, false})
                        {
                            terrain->m_Brush.m_Kind = kind;
                            terrain->m_Brush.m_Rectangle = rectangle;
                            terrain->m_Brush.m_CenterX = centre[0];
                            terrain->m_Brush.m_CenterY = centre[1];
                            terrain->m_Brush.m_RadiusX = 612.3f;
                            terrain->m_Brush.m_RadiusY = 287.9f;
                            terrain->m_Brush.m_Angle = angle * kBrushPi / 180.0f;
                            // Made anew for each case because CollectBrushCells appends to what it
                            // is given.
                            std::vector<BrushCell> cells;
                            const bool any = terrain->CollectBrushCells(cells, SurfaceData::free, all, respectFlags);
                            const auto expected = BruteForceFootprint(terrain, SurfaceData::free, all, respectFlags);
                            std::map<std::int32_t, float> got;
                            for (const BrushCell& cell : cells)
                            {
                                // Putting the cells into a map would hide a repeated index, so the
                                // result of emplace is checked. A point listed twice would be
                                // treated twice by whoever uses the list.
                                EXPECT_TRUE(got.emplace(cell.index, cell.distance).second) << "listed twice";
                            }
                            std::ostringstream what;
                            what << "centre " << centre[0] << "," << centre[1] << " angle " << angle << " rect "
                                 << rectangle << " kind " << kind << " respect " << respectFlags << " all " << all;
                            // This stops the test on a mismatch, since the loop below reads
                            // got[index], which would add a missing point with distance 0 and
                            // report a misleading difference.
                            ASSERT_EQ(Keys(got), Keys(expected)) << what.str();
                            EXPECT_EQ(any, !expected.empty()) << what.str();
                            for (const auto& [index, distance] : expected)
                            {
                                // Distances are fractions of the side, so 1e-6 is about 0.003
                                // units on this terrain of 3200.
                                EXPECT_NEAR(got[index], distance, 1e-6f) << what.str() << " index " << index;
                            }
                            ++cases;
                        }
                    }
                }
            }
        }
    }
    // Guards against a loop that silently does nothing: the product is 576 combinations.
    EXPECT_EQ(cases, 3 * 8 * 2 * 3 * 2 * 2);
    // An empty result appends nothing and says so; the vector is appended to, never cleared.
    std::vector<BrushCell> kept{{5, 0.5f}};
    terrain->m_Brush.m_CenterX = -5000.0f;
    // The brush is far off the map and adds nothing, yet the result is true because the vector
    // already held an entry. The result speaks of the vector, so a caller who wants to know about
    // this call alone must pass an empty one.
    EXPECT_TRUE(terrain->CollectBrushCells(kept, SurfaceData::free, true, false));
    EXPECT_EQ(kept.size(), 1u);
}

TEST_F(TerrainFixture, TurnedRectanglesCoverTheirOwnAxes)
{
    TerrainImpl* terrain = MakeTerrain(1, 41, 10.0f, 1); // N = 41, cells of 10, S = 400
    terrain->m_Brush.m_Kind = 0;
    terrain->m_Brush.m_Rectangle = true;
    terrain->m_Brush.m_CenterX = 200.0f;
    terrain->m_Brush.m_CenterY = 200.0f;
    // A quarter turn: radii (50, 20) cover 20 along x and 50 along y.
    terrain->m_Brush.m_RadiusX = 50.0f;
    terrain->m_Brush.m_RadiusY = 20.0f;
    terrain->m_Brush.m_Angle = kBrushPi / 2.0f;
    std::vector<BrushCell> cells;
    // With all set to true the mask of 0 does not matter, and the last argument leaves the
    // exterior and border flags out of account.
    ASSERT_TRUE(terrain->CollectBrushCells(cells, 0, true, false));
    // The starting values lie outside the 41 columns and rows, so the first cell replaces them
    // all.
    std::int32_t lowColumn = 99, highColumn = -1, lowRow = 99, highRow = -1;
    for (const BrushCell& cell : cells)
    {
        lowColumn = std::min(lowColumn, cell.index % 41);
        highColumn = std::max(highColumn, cell.index % 41);
        lowRow = std::min(lowRow, cell.index / 41);
        highRow = std::max(highRow, cell.index / 41);
    }
    // The centre is column and row 20. A reach of 20 + 1 units is two cells of 10 either way,
    // columns 18 to 22, and 50 + 1 is five, rows 15 to 25; 5 * 11 gives the 55 cells.
    EXPECT_EQ(lowColumn, 18);
    EXPECT_EQ(highColumn, 22);
    EXPECT_EQ(lowRow, 15);
    EXPECT_EQ(highRow, 25);
    EXPECT_EQ(cells.size(), 55u);

    // An eighth turn of a square: the candidate box is wider, but only the turned square counts.
    terrain->m_Brush.m_RadiusX = terrain->m_Brush.m_RadiusY = 50.0f;
    terrain->m_Brush.m_Angle = kBrushPi / 4.0f;
    // Without this the cells of the first footprint would stay in the list and count as covered.
    cells.clear();
    ASSERT_TRUE(terrain->CollectBrushCells(cells, 0, true, false));
    std::set<std::int32_t> covered;
    for (const BrushCell& cell : cells)
    {
        covered.insert(cell.index);
    }
    // The offset (40, 10) turned back by 45 degrees is about (21, 35), within 50 on both axes.
    EXPECT_TRUE(covered.count(24 + 21 * 41)) << "(240, 210) lies inside the turned square";
    // The offset (50, 50) turns back to (0, 70.7), and 70.7 is more than the radius of 50.
    EXPECT_FALSE(covered.count(25 + 25 * 41)) << "(250, 250): inside the box, outside the square";
    // The turned test is also held to the largest radius (plus a unit) on each axis.
    EXPECT_FALSE(covered.count(26 + 20 * 41)) << "(260, 200): inside the turned square, beyond 51 along x";
}

// The queries ask through the terrain's own brush. They set it up for the search and must put the
// tool in use back afterwards, which the brush stack serves for, so both the brush and the stack
// depth are checked.
TEST_F(TerrainFixture, FootprintQueriesBorrowTheBrushAndGiveItBack)
{
    TerrainImpl* terrain = MakeTerrain(1, 41, 10.0f, 1);
    terrain->m_Brush.SetTool(L"raise");
    terrain->m_Brush.m_CenterX = 77.0f;
    const TerraformBrush before = terrain->m_Brush;
    // To be called only while the brush is still meant to equal the copy, so not after another
    // tool has been chosen below.
    auto unchanged = [&]
    {
        EXPECT_EQ(TerraformBrush::GetBrushStackDepth(), 0u);
        EXPECT_EQ(terrain->m_Brush.m_Kind, before.m_Kind);
        EXPECT_EQ(terrain->m_Brush.m_CenterX, before.m_CenterX);
        EXPECT_EQ(terrain->m_Brush.m_RadiusX, before.m_RadiusX);
        EXPECT_EQ(terrain->m_Brush.m_Rectangle, before.m_Rectangle);
        EXPECT_EQ(terrain->m_Brush.m_Angle, before.m_Angle);
    };
    // Column 20 and row 20, which is the world position (200, 200) with cells of 10.
    const std::int32_t point = 20 + 20 * 41;
    // Radius 0 searches with half a cell: a grid-point tool finds the point under the centre,
    // nothing from the middle of a cell (its corners are 0.707 cells away).
    std::set<std::int32_t> found;
    EXPECT_TRUE(terrain->GetCellsInRadius(200.0f, 200.0f, found, 0.0f));
    EXPECT_EQ(found, std::set<std::int32_t>{point});
    found.clear();
    // Half a cell is 5 units, while the corners lie about 7.07 from the middle, so no point is in
    // reach.
    EXPECT_FALSE(terrain->GetCellsInRadius(205.0f, 205.0f, found, 0.0f));
    EXPECT_TRUE(found.empty());
    unchanged();
    // Rectangles: cells when asked for cells, else the active tool's grid points.
    EXPECT_TRUE(terrain->GetCellsInRect(found, 205.0f, 205.0f, 10.0f, 10.0f, 0.0f, true));
    EXPECT_EQ(found.size(), 9u);
    EXPECT_TRUE(found.count(19 + 19 * 41) && found.count(21 + 21 * 41));
    found.clear();
    // With grid points, only 200 and 210 are within 11 of 205; 190 and 220 are 15 away. Two on
    // each axis make the four points around the cell.
    EXPECT_TRUE(terrain->GetCellsInRect(found, 205.0f, 205.0f, 10.0f, 10.0f, 0.0f, false));
    EXPECT_EQ(found, (std::set<std::int32_t>{point, point + 1, point + 41, point + 42}));
    found.clear();
    EXPECT_TRUE(terrain->GetCellsInRect(found, 205.0f, 205.0f, 0.0f, 0.0f, 0.3f, true));
    EXPECT_EQ(found, std::set<std::int32_t>{point}) << "half sizes grow to half a cell";
    unchanged();

    // A cell tool finds the cell whose middle is the centre.
    terrain->m_Brush.SetTool(L"grass");
    found.clear();
    // The same call found nothing with the grid-point tool. The tool in use decides whether points
    // or cell middles are measured.
    EXPECT_TRUE(terrain->GetCellsInRadius(205.0f, 205.0f, found, 0.0f));
    EXPECT_EQ(found, std::set<std::int32_t>{point});

    // Values that are not finite are refused before any conversion; huge ones are clamped.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The log is emptied so that the count below covers only the five refused calls that follow.
    ClearLogs();
    found.clear();
    EXPECT_FALSE(terrain->GetCellsInRadius(nan, 10.0f, found, 10.0f));
    EXPECT_FALSE(terrain->GetCellsInRadius(10.0f, 10.0f, found, nan));
    EXPECT_FALSE(terrain->GetCellsInRadius(10.0f, 10.0f, found, inf));
    EXPECT_FALSE(terrain->GetCellsInRect(found, 10.0f, 10.0f, 5.0f, 5.0f, inf, true));
    EXPECT_FALSE(terrain->GetCellsInRect(found, 10.0f, -inf, 5.0f, 5.0f, 0.0f, true));
    EXPECT_TRUE(found.empty());
    EXPECT_GE(CountDebug(L"not a finite number"), 5);
    // A refused query must not leave a saved brush behind, or a later pop would give back the
    // wrong one.
    EXPECT_EQ(TerraformBrush::GetBrushStackDepth(), 0u);
    // The radius is finite and therefore accepted, but far too large for an integer index, so it
    // has to be clamped before it is converted.
    EXPECT_TRUE(terrain->GetCellsInRadius(10.0f, 10.0f, found, 1e30f));
    EXPECT_EQ(found.size(), 41u * 41u) << "every index of the map, the last row and column included";
    EXPECT_TRUE(terrain->GetCellsInRect(found, 1e30f, -1e30f, 1e35f, 1e35f, 0.2f, false));
    // Set on the brush directly, past the checks in the queries, so CollectBrushCells has to turn
    // the value down itself.
    terrain->m_Brush.m_RadiusX = nan;
    std::vector<BrushCell> cells;
    EXPECT_FALSE(terrain->CollectBrushCells(cells, 0, true, false));

    // The stack gives back the last brush pushed; popping an empty stack changes nothing.
    TerraformBrush saved;
    saved.m_CenterX = 5.0f;
    // The stack is reached through the class and not through one terrain, so each push needs its
    // pop before other code uses it.
    TerraformBrush::PushBrush(saved);
    TerraformBrush restored;
    EXPECT_TRUE(TerraformBrush::PopBrush(restored));
    EXPECT_EQ(restored.m_CenterX, 5.0f);
    restored.m_CenterX = 9.0f;
    // Nothing is left to pop: the result is false and the 9 set just before stays.
    EXPECT_FALSE(TerraformBrush::PopBrush(restored));
    EXPECT_EQ(restored.m_CenterX, 9.0f);
}

// Every locked point counts its holders, and its free flag is set exactly while the count is 0.
// Overlapping holders must therefore not free each other's ground.
TEST_F(TerrainFixture, GroundLocksCountHoldersAndMirrorTheFreeFlag)
{
    TerrainImpl* terrain = MakeTerrain(1, 41, 10.0f, 1);
    terrain->m_Brush.SetTool(L"raise");
    std::set<std::int32_t> first;
    std::set<std::int32_t> second;
    // The first area covers columns 7 to 13 and rows 8 to 12, the second columns 10 to 16 and rows
    // 9 to 13, so they share 4 * 4 = 16 points.
    ASSERT_TRUE(terrain->GetCellsInRect(first, 100.0f, 100.0f, 30.0f, 20.0f, 0.0f, false));
    ASSERT_TRUE(terrain->GetCellsInRect(second, 130.0f, 110.0f, 30.0f, 20.0f, 0.0f, false));
    std::set<std::int32_t> shared;
    std::set_intersection(first.begin(), first.end(), second.begin(), second.end(),
                          std::inserter(shared, shared.begin()));
    // Without any overlap the checks on shared points would pass without testing anything.
    ASSERT_FALSE(shared.empty());
    // Reads the flag from the grid itself and not through the lock functions, so that the count
    // and the flag are checked independently.
    auto isFree = [&](std::int32_t i) { return (terrain->GetGroundGrid().GetSurfaceData(i).flags & 1u) != 0; };
    for (std::int32_t i : first)
    {
        EXPECT_TRUE(terrain->LockGridPoint(i));
    }
    for (std::int32_t i : second)
    {
        EXPECT_TRUE(terrain->LockGridPoint(i));
    }
    for (std::int32_t i : shared)
    {
        EXPECT_EQ(terrain->GetLockCount(i), 2);
        EXPECT_FALSE(isFree(i));
    }
    // Locked points drop out of the free-only brush queries.
    terrain->m_Brush.m_CenterX = 100.0f;
    terrain->m_Brush.m_CenterY = 100.0f;
    terrain->m_Brush.m_Rectangle = false;
    terrain->m_Brush.m_RadiusX = 5.0f;
    std::vector<BrushCell> freeOnly;
    EXPECT_FALSE(terrain->CollectBrushCells(freeOnly, SurfaceData::free, false, true));

    // Only the first holder lets go. Its own points become free, while the shared ones drop from 2
    // to 1 and stay locked.
    for (std::int32_t i : first)
    {
        terrain->UnlockGridPoint(i);
    }
    for (std::int32_t i : first)
    {
        EXPECT_EQ(isFree(i), shared.count(i) == 0) << i;
        EXPECT_EQ(terrain->GetLockCount(i), shared.count(i)) << i;
    }
    for (std::int32_t i : second)
    {
        terrain->UnlockGridPoint(i);
    }
    // Unlocking ground nobody holds changes nothing.
    for (std::int32_t i : second)
    {
        terrain->UnlockGridPoint(i);
    }
    // The valid indices run from 0 to 1680, so -1 and 41 * 41 are the nearest ones outside. Both
    // are ignored.
    terrain->UnlockGridPoint(-1);
    terrain->UnlockGridPoint(41 * 41);
    // The whole map is checked and not just the two areas, so that a stray change anywhere else
    // would show.
    for (std::int32_t i = 0; i < 41 * 41; ++i)
    {
        EXPECT_EQ(terrain->GetLockCount(i), 0);
        EXPECT_TRUE(isFree(i));
    }

    // A 256th holder would wrap the count to 0 and free locked ground: refused.
    for (int holder = 0; holder < 255; ++holder)
    {
        // 255 holders are the most a point can have, and each of these locks must still succeed.
        EXPECT_TRUE(terrain->LockGridPoint(7));
    }
    ClearLogs();
    EXPECT_FALSE(terrain->LockGridPoint(7));
    EXPECT_EQ(CountDebug(L"LockCount overflow"), 1);
    // The refused lock leaves the count and the flag as they were, so the 255 holders can still
    // let go one by one.
    EXPECT_EQ(terrain->GetLockCount(7), 255);
    EXPECT_FALSE(isFree(7));
    // A lock outside the map fails and is logged, one message for each call.
    EXPECT_FALSE(terrain->LockGridPoint(-1));
    EXPECT_FALSE(terrain->LockGridPoint(41 * 41));
    EXPECT_EQ(CountDebug(L"Ground lock of invalid grid point"), 2);

    // A new terrain starts free.
    MakeTerrain(1, 41, 10.0f, 1);
    // Point 7 still had 255 holders when the terrain was made again, so a count of 0 shows that
    // locks are not carried over.
    EXPECT_EQ(terrain->GetLockCount(7), 0);
    EXPECT_TRUE(isFree(7));
}
