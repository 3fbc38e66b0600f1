/*
 * Exercises the tiles that a dragged way lays on the terrain: which shape and turn a cell gets
 * from its four corner heights, and how tiles are previewed, pooled, committed and undone.
 * BuildWays() lays a preview for a list of cells, RemoveWays() turns that preview into lasting
 * tiles, and DeleteWays() drops it and shows the covered tiles again. UpdateWayTile() fits an
 * existing tile to the ground as it is now. The tests shape the ground with SetCorners(), then
 * look at the tile objects through TileIn() and CountTiles(). Commits that are to be undone need
 * an open undo step around them.
 */
#include "WayFixture.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/graphic/data/GroundSurfaceManager.h"
#include "base/terrain/SurfaceData.h"
#include "base/terrain/TerrainImpl.h"
#include "game/location/CUndoSystemImpl.h"
#include "game/location/WayObjectSystem.h"
#include "game/objects/AppGameObjectHooks.h"

#include <cmath>
#include <map>
#include <numbers>
#include <vector>

namespace
{
constexpr float kHalfTurn = std::numbers::pi_v<float>;
constexpr std::int32_t kN = 9;
// The cell at column 2, row 2 and its corners.
constexpr std::int32_t kCell = 2 * kN + 2;

class WayObjectSystemTest : public WayFixture
{
protected:
    // The base fixture comes first because it creates the terrain and object manager used here.
    // The way is an ordinary object whose tile list names the definition to lay, and tests swap
    // that name to get other tiles.
    void SetUp() override
    {
        WayFixture::SetUp();
        AppGameObjectHooks hooks;
        AddUndoSystemHooks(hooks);
        AppGameObjectHooks::Install(hooks);
        // Grass everywhere: no rock under the tiles.
        for (std::int32_t i = 0; i < kN * kN; ++i)
        {
            Cell(i).baseSurface = 6;
        }
        ASSERT_TRUE(system->Initialize());
        GAMEOBJECTMANAGER()->CreateObject(way, L"gravelway", L"test", 0);
        way->AddStringList("waytileobjectlist", {"gravel"});
    }
    void TearDown() override
    {
        // The preview is dropped while its tile objects still exist; the base fixture empties the
        // object manager afterwards.
        system->DeleteWays();
        AppGameObjectHooks::Reset();
        WayFixture::TearDown();
    }

    // Takes world heights and divides them by the terrain size, the unit in which the grid stores
    // them. With nine points a row, the corners of cell 20 are points 20, 21, 29 and 30: own,
    // right, lower and far.
    static void SetCorners(float h0, float hR, float hD, float hRD)
    {
        TerrainImpl* terrain = TERRAIN();
        const float s = terrain->GetTerrainSize();
        terrain->GetGroundGrid().Heights()[kCell] = h0 / s;
        terrain->GetGroundGrid().Heights()[kCell + 1] = hR / s;
        terrain->GetGroundGrid().Heights()[kCell + kN] = hD / s;
        terrain->GetGroundGrid().Heights()[kCell + kN + 1] = hRD / s;
    }
    // Counts hidden tiles too, so tiles waiting in the pool and tiles covered by a preview are
    // included.
    static std::size_t CountTiles()
    {
        std::size_t count = 0;
        for (const auto& [id, object] : GAMEOBJECTMANAGER()->GetObjects())
        {
            count += object->TestBool(WAYTILEOBJECT) ? 1 : 0;
        }
        return count;
    }
    // The tile the cell partition holds in the cell (null when none).
    static GameObjectPtr TileIn(std::int32_t cell);

    // GoogleTest constructs the fixture before it calls SetUp(), so this pointer is fetched early
    // and must stay valid through the whole test.
    WayObjectSystem* system = WAYOBJECTSYSTEM();
    GameObjectPtr way;
};

GameObjectPtr WayObjectSystemTest::TileIn(std::int32_t cell)
{
    for (const auto& [id, object] : GAMEOBJECTMANAGER()->GetObjects())
    {
        // HasInt() guards the read, since IntAt() is dereferenced. Skipping invisible tiles means
        // that a covered or pooled tile is not found, and where old and new tile share a cell the
        // shown one is returned.
        if (object->TestBool(WAYTILEOBJECT) && object->HasInt(CELL) && *object->IntAt(CELL) == cell &&
            !object->TestBool(INVISIBLE))
        {
            return object;
        }
    }
    return GameObjectPtr();
}
} // namespace

TEST_F(WayObjectSystemTest, DefinitionsComeFromTheListedFoldersOnly)
{
    const std::map<std::wstring, std::wstring> definitions(system->GetDefinitions().begin(),
                                                           system->GetDefinitions().end());
    // The sign is left out because its waytileobject is 0, and the stray tile because its folder
    // is not listed. Each name maps to the folder it came from; copying into a sorted map makes
    // the comparison independent of the original order.
    EXPECT_EQ(definitions, (std::map<std::wstring, std::wstring>{{L"gravel", L"way"}, {L"plain", L"way"}}));
}

TEST_F(WayObjectSystemTest, SlopesAreClassifiedFromTheFourCorners)
{
    struct Case
    {
        const char* what;
        float h0, hR, hD, hRD;
        WayTileKind kind;
        float angle;
    };
    // Heights are given as own, right, lower and far corner. For inner edges the depth matters as
    // well: a corner 0.3 lower already makes the kind an inner edge but leaves the angle at 0,
    // while at 0.6 the low corner picks the turn, a quarter for the own corner, a half for the
    // lower and three quarters for the far one.
    const Case cases[] = {
        {"rising to the next row", 0, 0, 100, 100, WayTileKind::Slope, 3 * kHalfTurn / 2},
        {"falling to the next row", 100, 100, 0, 0, WayTileKind::Slope, kHalfTurn / 2},
        {"falling to the next column", 100, 0, 100, 0, WayTileKind::Slope, kHalfTurn},
        {"rising to the next column", 0, 100, 0, 100, WayTileKind::Slope, 0},
        {"own corner raised", 100, 0, 0, 0, WayTileKind::EdgeOuter, kHalfTurn},
        {"lower corner raised", 0, 0, 100, 0, WayTileKind::EdgeOuter, 3 * kHalfTurn / 2},
        {"far corner raised", 0, 0, 0, 100, WayTileKind::EdgeOuter, 0},
        {"right corner raised", 0, 100, 0, 0, WayTileKind::EdgeOuter, kHalfTurn / 2},
        {"own corner 0.3 lower", 9.7f, 10, 10, 10, WayTileKind::EdgeInner, 0},
        {"far corner 0.3 lower", 10, 10, 10, 9.7f, WayTileKind::EdgeInner, 0},
        {"own corner 0.6 lower", 9.4f, 10, 10, 10, WayTileKind::EdgeInner, kHalfTurn / 2},
        {"lower corner 0.6 lower", 10, 10, 9.4f, 10, WayTileKind::EdgeInner, kHalfTurn},
        {"far corner 0.6 lower", 10, 10, 10, 9.4f, WayTileKind::EdgeInner, 3 * kHalfTurn / 2},
        {"right corner 0.6 lower", 10, 9.4f, 10, 10, WayTileKind::EdgeInner, 0},
        {"a twist", 0, 100, 50, 0, WayTileKind::None, 0},
    };
    for (const Case& c : cases)
    {
        SetCorners(c.h0, c.hR, c.hD, c.hRD);
        // Starting from -1 shows that the angle is always written, even when no kind fits: the
        // twist expects 0.
        float angle = -1.0f;
        EXPECT_EQ(system->ClassifySlope(kCell, angle), c.kind) << c.what;
        EXPECT_NEAR(angle, c.angle, 1e-5f) << c.what;
    }
    // Beyond the last column and row there is no cell.
    float angle = 0.0f;
    // Nine points a side make eight cells, so point 8, the last column of row 0, and point 72, the
    // start of the last row, have no right or lower neighbour to form a cell with.
    EXPECT_EQ(system->ClassifySlope(kN - 1, angle), WayTileKind::None);
    EXPECT_EQ(system->ClassifySlope(kN * (kN - 1), angle), WayTileKind::None);
    EXPECT_EQ(system->ClassifySlope(-1, angle), WayTileKind::None);
}

TEST_F(WayObjectSystemTest, FlatTilesTakeQuarterTurnsWithZeroTwiceAsOften)
{
    // Differences of 0.02 still count as flat.
    SetCorners(5, 5.02f, 4.98f, 5);
    std::map<int, int> counts;
    // Zero has two shares out of five, so about 2000 of the 5000 draws, and each other quarter
    // about 1000. The tolerance of 0.03 allows 150 draws either way, more than four standard
    // deviations, so chance alone hardly ever fails the test.
    const int draws = 5000;
    for (int i = 0; i < draws; ++i)
    {
        float angle = 0.0f;
        ASSERT_EQ(system->ClassifySlope(kCell, angle), WayTileKind::Flat);
        // Rounds to whole quarter turns; the remainder by 4 makes a full turn count as 0.
        counts[static_cast<int>(std::lround(angle / (kHalfTurn / 2))) % 4]++;
    }
    ASSERT_EQ(counts.size(), 4u);
    EXPECT_NEAR(counts[0] / static_cast<double>(draws), 0.4, 0.03);
    for (int quarter = 1; quarter < 4; ++quarter)
    {
        EXPECT_NEAR(counts[quarter] / static_cast<double>(draws), 0.2, 0.03) << quarter;
    }
}

TEST_F(WayObjectSystemTest, PreviewReusesItsPoolAndNeverTilesTheLastRowOrColumn)
{
    std::vector<std::int32_t> drag;
    for (std::int32_t column = 0; column < kN; ++column)
    {
        drag.push_back(1 * kN + column);
    }
    drag.push_back(kN * (kN - 1) + 3); // last row
    // The drag names ten cells: nine in row 1 and one in the last row. Point 17 in the last column
    // and the one in the last row get no tile, which leaves eight.
    system->BuildWays(way, drag);
    EXPECT_EQ(system->GetPreviewCount(), static_cast<std::size_t>(kN - 1));
    EXPECT_FALSE(TileIn(kN + kN - 1));
    const std::size_t tiles = CountTiles();
    EXPECT_EQ(tiles, static_cast<std::size_t>(kN - 1));

    // A long back-and-forth drag between two rows: the tiles that leave wait in the pool and come
    // back, so after the first switch no tile is made any more.
    std::size_t warm = 0;
    // The first pass moves from row 1 to row 2 and makes eight new tiles before the old eight are
    // free, so 16 exist from then on. Later passes use 6 to 8 of them and the rest wait in the
    // pool: pass 1 shows 7 and keeps 9.
    for (int pass = 0; pass < 20; ++pass)
    {
        const std::int32_t row = 2 + pass % 2;
        std::vector<std::int32_t> cells;
        for (std::int32_t column = 0; column < kN - 1 - pass % 3; ++column)
        {
            cells.push_back(row * kN + column);
        }
        system->BuildWays(way, cells);
        EXPECT_EQ(system->GetPreviewCount(), cells.size());
        EXPECT_EQ(system->GetPreviewCount() + system->GetPoolCount(), CountTiles()) << pass;
        if (pass == 0)
        {
            warm = CountTiles();
            EXPECT_EQ(warm, 2 * tiles);
        }
        EXPECT_EQ(CountTiles(), warm) << pass;
    }
    // An empty drag clears the preview but keeps its tiles in the pool; only DeleteWays() destroys
    // them.
    system->BuildWays(way, {});
    EXPECT_EQ(system->GetPreviewCount(), 0u);
    system->DeleteWays();
    EXPECT_EQ(CountTiles(), 0u);
}

TEST_F(WayObjectSystemTest, CoveredTilesHideCancelShowsThemCommitReplacesThemUndoably)
{
    CUndoSystemImpl* undo = UNDOSYSTEM();
    ASSERT_TRUE(undo->BeginStep());
    system->BuildWays(way, {kCell, kCell + 1});
    system->RemoveWays();
    ASSERT_TRUE(undo->EndStep());
    const GameObjectPtr first = TileIn(kCell);
    const GameObjectPtr second = TileIn(kCell + 1);
    ASSERT_TRUE(first && second);
    // One covered tile was hidden by someone else before: it keeps that.
    *second->BoolAt(INVISIBLE) = true;

    // Two committed tiles plus three preview tiles make five. The covered ones are merely hidden,
    // so that a cancel or a shorter drag can bring them back.
    system->BuildWays(way, {kCell, kCell + 1, kCell + 2});
    EXPECT_TRUE(first->TestBool(INVISIBLE));
    EXPECT_EQ(system->GetPreviewCount(), 3u);
    EXPECT_EQ(CountTiles(), 5u) << "covered tiles stay until the commit";
    system->BuildWays(way, {kCell + 2});
    EXPECT_FALSE(first->TestBool(INVISIBLE)) << "no longer covered";
    system->BuildWays(way, {kCell, kCell + 1, kCell + 2});
    system->DeleteWays();
    EXPECT_FALSE(first->TestBool(INVISIBLE));
    // Showing the covered tiles again must restore their earlier state, not simply make them
    // visible, or this one would appear although something else had hidden it.
    EXPECT_TRUE(second->TestBool(INVISIBLE));
    EXPECT_EQ(CountTiles(), 2u);

    const std::uint32_t firstId = first->GetId();
    ASSERT_TRUE(undo->BeginStep());
    // This drag skips the second cell, so only the first old tile is replaced. Its id finds
    // nothing after the commit and must find the tile again after the undo.
    system->BuildWays(way, {kCell, kCell + 2});
    system->RemoveWays();
    ASSERT_TRUE(undo->EndStep());
    EXPECT_FALSE(GAMEOBJECTMANAGER()->ObjectOrNull(firstId));
    EXPECT_EQ(CountTiles(), 3u); // the uncovered old one and the two new ones
    ASSERT_TRUE(undo->Undo());
    EXPECT_TRUE(GAMEOBJECTMANAGER()->ObjectOrNull(firstId)) << "the covered tile comes back";
}

TEST_F(WayObjectSystemTest, TilesFollowTheGroundAndHideWhereTheyHaveNoShape)
{
    SetCorners(0, 0, 100, 100);
    system->BuildWays(way, {kCell});
    system->RemoveWays();
    GameObjectPtr tile = TileIn(kCell);
    ASSERT_TRUE(tile);
    EXPECT_EQ(*tile->StringAt(MORPHSTATE), "slope");
    EXPECT_NEAR(tile->Vec3At(ROTATION)->z, 3 * kHalfTurn / 2, 1e-5f);

    // The ground is levelled: the tile becomes flat; levelled again, it keeps its turn.
    SetCorners(0, 0, 0, 0);
    system->UpdateWayTile(kCell, tile);
    EXPECT_EQ(*tile->StringAt(MORPHSTATE), "flat");
    // The turn of a flat tile is drawn at random, so drawing anew on each update would make tiles
    // spin whenever the ground is refreshed. Ten updates make it very unlikely that a repeated
    // draw passes by luck.
    const float turn = tile->Vec3At(ROTATION)->z;
    for (int i = 0; i < 10; ++i)
    {
        system->UpdateWayTile(kCell, tile);
        EXPECT_EQ(tile->Vec3At(ROTATION)->z, turn);
    }

    // A flat-only tile on a slope is hidden, not removed.
    way->StringListAt(WAYTILEOBJECTLIST)->assign({"plain"});
    SetCorners(0, 100, 0, 100);
    system->BuildWays(way, {kCell});
    ASSERT_EQ(system->GetPreviewCount(), 1u);
    // The tile is looked up by name because TileIn() skips hidden tiles, and this one is expected
    // to be hidden.
    std::vector<GameObjectPtr> plain;
    for (const auto& [id, object] : GAMEOBJECTMANAGER()->GetObjects())
    {
        if (object->GetName() == L"plain")
        {
            plain.push_back(object);
        }
    }
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_TRUE(plain[0]->TestBool(INVISIBLE));
    system->DeleteWays();

    // A name without a definition leaves the cell without a tile.
    way->StringListAt(WAYTILEOBJECTLIST)->assign({"missing"});
    const std::size_t before = CountTiles();
    system->BuildWays(way, {kCell + 4});
    // The cell still counts as part of the preview although no tile object was made for it, so a
    // preview entry does not guarantee a tile.
    EXPECT_EQ(system->GetPreviewCount(), 1u);
    EXPECT_EQ(CountTiles(), before);
}

TEST_F(WayObjectSystemTest, TilesLeadingDownAPlateauStepSitOneStepLower)
{
    system->BuildWays(way, {kCell});
    system->RemoveWays();
    const GameObjectPtr tile = TileIn(kCell);
    ASSERT_TRUE(tile);
    const float step = TERRAIN()->GetPlateauStepHeight();
    // The step must be clearly larger than the tolerance used below, or lowered and unlowered
    // tiles could not be told apart.
    ASSERT_GT(step, 1.0f);
    struct Case
    {
        const char* what;
        float h0, hR, hD, hRD;
        bool lowered;
    };
    // In each row the tile is lowered exactly when its own corner lies above at least one other
    // corner. The slope falling to the next row has its own corner at 100 and ends at 100 minus
    // the step, while the one rising to the next row stays at 0.
    const Case cases[] = {
        {"slope rising to the next row", 0, 0, 100, 100, false},
        {"slope falling to the next row", 100, 100, 0, 0, true},
        {"slope falling to the next column", 100, 0, 100, 0, true},
        {"slope rising to the next column", 0, 100, 0, 100, false},
        {"outer edge, own corner raised", 100, 0, 0, 0, true},
        {"outer edge, lower corner raised", 0, 0, 100, 0, false},
        {"outer edge, far corner raised", 0, 0, 0, 100, false},
        {"outer edge, right corner raised", 0, 100, 0, 0, false},
        {"inner edge, own corner low", 9.4f, 10, 10, 10, false},
        {"inner edge, lower corner low", 10, 10, 9.4f, 10, true},
        {"inner edge, far corner low", 10, 10, 10, 9.4f, true},
        {"inner edge, right corner low", 10, 9.4f, 10, 10, true},
        {"inner edge, a corner slightly low", 10, 10, 9.7f, 10, true},
    };
    for (const Case& c : cases)
    {
        SetCorners(c.h0, c.hR, c.hD, c.hRD);
        // A tilt is set beforehand so that the update has something to remove; otherwise the zeros
        // expected below would prove nothing.
        tile->Vec3At(ROTATION)->x = 0.5f;
        tile->Vec3At(ROTATION)->y = 0.5f;
        system->UpdateWayTile(kCell, tile);
        EXPECT_FALSE(tile->TestBool(INVISIBLE)) << c.what;
        EXPECT_NEAR(tile->Vec3At(TRANSLATION)->z, c.h0 - (c.lowered ? step : 0.0f), 1e-3f) << c.what;
        EXPECT_EQ(tile->Vec3At(ROTATION)->x, 0.0f) << c.what << ": only flat tiles tilt";
        EXPECT_EQ(tile->Vec3At(ROTATION)->y, 0.0f) << c.what;
    }
}

TEST_F(WayObjectSystemTest, NoTileShowsOnRock)
{
    system->BuildWays(way, {kCell});
    system->RemoveWays();
    const GameObjectPtr tile = TileIn(kCell);
    ASSERT_TRUE(tile);
    GroundSurfaceManager* surfaces = GROUNDSURFACEMANAGER();
    // Surface 12 is named as a single rock surface, so it hides the tile while its neighbour 13
    // does not. Surfaces 0 and 3 hide it without being named, and 4 is already free.
    surfaces->singleRockSurface = 12;
    struct Case
    {
        std::int32_t surface;
        bool shown;
    };
    for (const Case& c :
         {Case{0, false}, Case{3, false}, Case{12, false}, Case{4, true}, Case{6, true}, Case{13, true}})
    {
        Cell(kCell).baseSurface = c.surface;
        system->UpdateWayTile(kCell, tile);
        EXPECT_EQ(!tile->TestBool(INVISIBLE), c.shown) << c.surface;
    }
    // The surface manager is shared, so the setting is put back by hand. The checks in the loop
    // use EXPECT, which lets the test reach this line even when one of them fails.
    surfaces->singleRockSurface = 0;
}
