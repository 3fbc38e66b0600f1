// What both grass renderers share: the "decals" settings with their corrections, the surface
// decal table, the atlas measures and blade variants, and the per-cell blocker counts that
// grass-hiding objects change between frames.
#include "GrassFixture.h"
#include "base/GameObject/GameObject.h"
#include "base/graphic/data/GraphicData.h"
#include "base/graphic/environment/GrassNodeRenderer.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/Callback.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "platform/win32/RandomNumbers.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace
{
// Filled by RecordGrassLine while the debug hook is installed. It outlives each test, so a test
// that counts lines has to clear it first.
std::vector<std::wstring> g_grassLog;

// A free function, because the debug hook's callback wraps a plain function that takes one
// std::wstring by value. The line is therefore its own copy and can be moved into the log.
void RecordGrassLine(std::wstring line)
{
    g_grassLog.push_back(std::move(line));
}

class GrassRendererTest : public GrassFixture
{
};

// The node renderer stands in for both: the shared part is the base's.
class CountingGrass : public GrassNodeRenderer
{
public:
    // Notes the call and then forwards it, so the base still does its work and its result is
    // passed on unchanged.
    bool OnGroundChanged(std::int32_t kind, const std::set<std::int32_t>& cells) override
    {
        changes.push_back({kind, cells});
        return GrassNodeRenderer::OnGroundChanged(kind, cells);
    }
    // One entry per notification, in call order, with a copy of the cells. Nothing empties it
    // between updates; a test that expects no further change clears it first.
    std::vector<std::pair<std::int32_t, std::set<std::int32_t>>> changes;
};
} // namespace

TEST_F(GrassRendererTest, SettingsAreCorrectedAndClampedAsRead)
{
    const struct
    {
        const char* name;
        std::string lines;
        // The texture quality option: "low" divides the tile size by 4 and "Medium" by 2, whatever
        // the case of the letters. The division is in whole texels, so 2 / 4 gives 0 before the
        // correction to 1.
        std::string quality;
        // Takes the base class, so a row can only look at what both renderers share.
        std::function<void(const GrassRenderer&)> check;
    } cases[] = {
        {"density per repeat", "density = 12\nrepeats = 3\n", "",
         [](const GrassRenderer& g)
         {
             // 12 over 3 repeats leaves 4 for each repeat.
             EXPECT_EQ(g.density, 4);
             EXPECT_EQ(g.repeats, 3u);
         }},
        {"density at most 60", "density = 255\nrepeats = 1\n", "",
         [](const GrassRenderer& g) { EXPECT_EQ(g.density, 60); }},
        {"zero repeats, height and node side become 1", "repeats = 0\nheight = 0\nnumcellspergrassnodeside = 0\n", "",
         [](const GrassRenderer& g)
         {
             EXPECT_EQ(g.repeats, 1u);
             EXPECT_EQ(g.height, 1u);
             EXPECT_EQ(g.cellsPerNodeSide, 1u);
             // The repeats have to be corrected before the density is divided by them: 0 becomes 1
             // first, and the density then stays whole.
             EXPECT_EQ(g.density, 4) << "the default density over one repeat";
         }},
        {"low texture quality quarters the tiles", "texturesize = 128\n", "low",
         [](const GrassRenderer& g) { EXPECT_EQ(g.tileSize, 32u); }},
        {"medium halves them", "texturesize = 128\n", "Medium",
         [](const GrassRenderer& g) { EXPECT_EQ(g.tileSize, 64u); }},
        {"a tile of 0 texels becomes 1", "texturesize = 2\n", "low",
         [](const GrassRenderer& g) { EXPECT_EQ(g.tileSize, 1u); }},
        {"snow fade above 1", "snowfadegras = 1.5\n", "",
         [](const GrassRenderer& g)
         {
             EXPECT_EQ(g.snowFade, 1.0f);
             EXPECT_EQ(g.inverseSnowFade, 1.0f);
         }},
        {"snow fade 0 has no inverse", "snowfadegras = 0\n", "",
         [](const GrassRenderer& g)
         {
             EXPECT_EQ(g.snowFade, 0.0f);
             // 1 / 0 would be infinite, so the inverse is kept as 0.
             EXPECT_EQ(g.inverseSnowFade, 0.0f);
         }},
        {"distances absolute and capped", "variation = -300\nfardistance = -9000\nhidedistance = 7000\n", "",
         [](const GrassRenderer& g)
         {
             // The sign goes first, then the cap applies: -300 becomes 300, which is still above
             // the limit. In the same way -9000 becomes 9000 and ends at 5400.
             EXPECT_EQ(g.variation, kCell / 2.0f) << "at most half a cell";
             EXPECT_EQ(g.farDistance, 5400.0f);
             EXPECT_EQ(g.hideDistance, 6000.0f);
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        StartStore(c.lines, c.quality);
        // A new renderer for each row, so no value read for an earlier row can satisfy a check.
        GrassNodeRenderer grass;
        EXPECT_TRUE(grass.ReadSettings());
        c.check(grass);
    }
}

TEST_F(GrassRendererTest, TilesShrinkWithTheQualityOnlyOnAScaledAtlas)
{
    const struct
    {
        const char* quality;
        bool scaledAtlas;
        std::uint32_t tile;
        std::uint32_t columns;
    } cases[] = {
        {"low", true, 32, 4},                          // the quality folder's 128-wide atlas of quarter tiles
        {"low", false, 128, 1},                        // the main folder's full atlas: full tiles, one column of 128
        {"medium", true, 64, 2},                       // half tiles
        {"medium", false, 128, 1}, {"", true, 128, 1}, // no options: nothing shrinks
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.quality) + (c.scaledAtlas ? " scaled" : " full"));
        StartStore("texturesize = 128\n", c.quality);
        GrassNodeRenderer grass;
        ASSERT_TRUE(grass.ReadSettings());
        // The size before any quality division is kept, because only SetAtlasSize learns whether
        // the atlas itself was scaled.
        EXPECT_EQ(grass.fullTileSize, 128u);
        ASSERT_TRUE(grass.SetAtlasSize(128, 256, c.scaledAtlas));
        // For "low" on a full atlas this goes back from the 32 that ReadSettings left to 128.
        EXPECT_EQ(grass.tileSize, c.tile);
        // Atlas width over tile size: 128 / 32 = 4 columns.
        EXPECT_EQ(grass.atlasColumns, c.columns);
        // A tile's share of the atlas height: 32 / 256 = 0.125 for "low" on a scaled atlas.
        EXPECT_FLOAT_EQ(grass.tileHeight, static_cast<float>(c.tile) / 256.0f);
    }
}

TEST_F(GrassRendererTest, MissingOrMistypedSettingsFailAndKeepSafeValues)
{
    StartStore("");
    GrassNodeRenderer missing;
    EXPECT_FALSE(missing.ReadSettings());
    EXPECT_EQ(missing.LoadDecals(kCells), nullptr);

    // A value that does not read as a number reads as 0, which the corrections turn into a
    // height that still draws and divides safely.
    StartStore("density = 8\nrepeats = 2\nheight = tall\n");
    GrassNodeRenderer mistyped;
    // One unreadable value does not fail the whole read; the other settings still count, as 8 / 2
    // = 4 shows.
    EXPECT_TRUE(mistyped.ReadSettings());
    EXPECT_EQ(mistyped.density, 4);
    EXPECT_EQ(mistyped.height, 1u);
}

TEST_F(GrassRendererTest, AMissingAtlasGrowsNoGrassAndSaysSo)
{
    StartStore("density = 4\n");
    ASSERT_TRUE(GRAPHICDATA()->Initialize(false));
    g_grassLog.clear();
    // Installed just before Initialize, so the log holds only what is reported from here on.
    ERROR()->SetDebugHook(NewCallback<FunctionCallback1Param<void, std::wstring>>(RecordGrassLine));
    ERROR()->debugEnabled = true;
    GrassNodeRenderer grass;
    EXPECT_FALSE(grass.Initialize(kCells));
    // The hook and the debug switch are shared state. Both are reset before the checks, so later
    // tests do not write into this log.
    ERROR()->SetDebugHook(nullptr);
    ERROR()->debugEnabled = false;
    DeleteSingleton<GraphicData>();
    EXPECT_TRUE(grass.GetNodes().empty());
    EXPECT_FALSE(grass.IsInitialised());
    int logged = 0;
    for (const std::wstring& line : g_grassLog)
    {
        logged += line.find(L"load graphic data (environment/decals) failed") != std::wstring::npos ? 1 : 0;
    }
    // Exactly one: 0 would be a silent failure, 2 a repeated report.
    EXPECT_EQ(logged, 1);
}

TEST_F(GrassRendererTest, EverySurfaceGetsItsDecalRowAndDecaySwitch)
{
    StartStore("density = 4\n");
    GrassNodeRenderer grass;
    // No atlas has been measured yet, so the rows come from the table alone and sand still has its
    // row 1.
    ASSERT_TRUE(grass.ReadDecalIndices());
    EXPECT_EQ(grass.DecalIndexOf(kGrass), 0);
    EXPECT_EQ(grass.DecalIndexOf(kSand), 1);
    EXPECT_EQ(grass.DecalIndexOf(kRock), -1) << "no ground object: no grass";
    EXPECT_TRUE(grass.DecayEnabledFor(kGrass));
    EXPECT_FALSE(grass.DecayEnabledFor(kSand));
    // A damaged level may store any surface index.
    for (const std::int32_t outside : {-1, 3, 1000})
    {
        EXPECT_EQ(grass.DecalIndexOf(outside), -1) << outside;
    }
    // A row beyond the atlas grows nothing rather than sampling outside it.
    ASSERT_TRUE(grass.SetAtlasSize(512, 128));
    EXPECT_EQ(grass.atlasColumns, 4u);
    // One tile fills the whole height of 128, so the atlas has row 0 only and sand's row 1 falls
    // outside.
    EXPECT_FLOAT_EQ(grass.tileHeight, 1.0f);
    EXPECT_EQ(grass.DecalIndexOf(kGrass), 0);
    EXPECT_EQ(grass.DecalIndexOf(kSand), -1);
    // A height of 0 is refused, as the tile height is a fraction of it.
    EXPECT_FALSE(grass.SetAtlasSize(512, 0));
}

TEST_F(GrassRendererTest, TheEightVariantsFollowTheGeneratorAndStayInTheirRanges)
{
    StartStore("repeats = 3\nheight = 200\n");
    GrassNodeRenderer first;
    GrassNodeRenderer second;
    PrepareShared(first);
    PrepareShared(second);
    win32::srand(7);
    first.DrawVariants();
    // Both renderers draw from the same generator, so it is seeded again; otherwise the second
    // would continue the first one's sequence.
    win32::srand(7);
    second.DrawVariants();
    EXPECT_EQ(first.heightVariants, second.heightVariants);
    EXPECT_EQ(first.repeatVariants, second.repeatVariants);
    EXPECT_EQ(first.columnVariants, second.columnVariants);
    for (std::uint32_t k = 0; k < GrassRenderer::kVariants; ++k)
    {
        // With a height of 200 the variants go down to 55 % of it, which is 110.
        EXPECT_GE(first.heightVariants[k], 110.0f);
        EXPECT_LE(first.heightVariants[k], 200.0f);
        EXPECT_GE(first.repeatVariants[k], 1.0f);
        EXPECT_LE(first.repeatVariants[k], 3.0f);
        // Strictly below, because columns count from 0 and 4 would already lie past the last one.
        EXPECT_LT(first.columnVariants[k], 4.0f);
    }
}

TEST_F(GrassRendererTest, GrassHidingObjectsBlockTheirCellsBetweenFrames)
{
    StartStore("density = 4\n");
    CountingGrass grass;
    PrepareShared(grass);
    // Cells are numbered by grid points, row after row: column 3 of row 4.
    const std::int32_t cell = 3 + 4 * kPoints;
    // The 50 moves the object off the grid point and into the cell.
    const GameObjectPtr hut = MakeBlocker(3 * kCell + 50.0f, 4 * kCell + 50.0f);
    const GameObjectPtr shed = MakeBlocker(3 * kCell + 50.0f, 4 * kCell + 50.0f);

    grass.AddBlocker(hut);
    EXPECT_EQ(grass.BlockerCount(cell), 0) << "queued until the frame's update";
    grass.ApplyBlockerChanges();
    EXPECT_EQ(grass.BlockerCount(cell), 1);
    // Must stop the test on failure, since the next lines read the first entry.
    ASSERT_EQ(grass.changes.size(), 1u);
    EXPECT_EQ(grass.changes[0].first, 0);
    EXPECT_EQ(grass.changes[0].second.count(cell), 1u);

    // Two objects on one cell: the cell stays bare until both are gone.
    grass.AddBlocker(shed);
    grass.RemoveBlocker(hut);
    grass.ApplyBlockerChanges();
    // Both queued changes land in one update: 1 + 1 - 1 = 1.
    EXPECT_EQ(grass.BlockerCount(cell), 1);
    grass.RemoveBlocker(shed);
    grass.ApplyBlockerChanges();
    EXPECT_EQ(grass.BlockerCount(cell), 0);

    // A removal without its addition does not drive the count below 0, so the next
    // grass-hiding object still hides the grass.
    grass.RemoveBlocker(shed);
    grass.ApplyBlockerChanges();
    EXPECT_EQ(grass.BlockerCount(cell), 0);
    grass.AddBlocker(hut);
    grass.ApplyBlockerChanges();
    EXPECT_EQ(grass.BlockerCount(cell), 1);

    // Only objects with all three switches count.
    grass.changes.clear();
    grass.AddBlocker(MakeBlocker(8 * kCell, 8 * kCell, false));
    grass.AddBlocker(GameObjectPtr());
    // Objects that do not count, and null pointers, are turned away when added and never reach the
    // queue.
    EXPECT_FALSE(grass.HasQueuedBlockerChanges());
    grass.ApplyBlockerChanges();
    EXPECT_TRUE(grass.changes.empty());
}

TEST_F(GrassRendererTest, BlockersOfAFootprintBeyondTheCountsAreDropped)
{
    StartStore("density = 4\n");
    CountingGrass grass;
    PrepareShared(grass);
    // Shrinks the counts after the preparation, so the cell at column 10 of row 10 lies past their
    // end.
    grass.ResetCellBlockers(5);
    grass.AddBlocker(MakeBlocker(10 * kCell, 10 * kCell));
    grass.ApplyBlockerChanges();
    EXPECT_TRUE(grass.changes.empty());
    // Asking for a cell beyond the counts answers 0 as well.
    EXPECT_EQ(grass.BlockerCount(10 + 10 * kPoints), 0);
}
