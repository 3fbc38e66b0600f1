// A gravel way dragged across the bundled free-play park with the game's systems started as in a
// run, driven through the build controller set: the preview paints its strip, shows its tiles and
// its cost in the operator's guide, the commit books one expense per new cell and sells the plants
// on the strip, the next piece starts at the built end, and a cancelled drag leaves the ground and
// the deposit as they were.
#include "BundledWayTool.h"
#include "HandMadeOperatorsGuide.h"
#include "TempFolder.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/graphic/focus/CFocusSystemImpl.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/terrain/TerraformBrush.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/ErrorImpl.h"
#include "game/build/BuildControllerSet.h"
#include "game/build/BuildSystemImpl.h"
#include "game/build/CBuildToolsImpl.h"
#include "game/build/CPathBuildController.h"
#include "game/economy/EcoSimImpl.h"
#include "game/location/CUndoSystemImpl.h"
#include "game/location/TerraformSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
// The starting deposit, from which the tests work out every expected balance.
constexpr std::int64_t kDeposit = 100000;
// Checked against the loaded tool table in SetUp, so a changed price stops the test there and not
// in a cost sum further down.
constexpr std::int32_t kGravelPrice = 5;
constexpr std::int32_t kRosePrice = 45;

// Runs each test in a started park with a gravel way object already selected in the controller
// set. A test moves the pointer with PointAt, lets set.Update() rebuild the preview from it, then
// commits with EndDrag or drops the drag with Deselect. The static helpers read the results from
// the global systems, so they see what the controller really left there.
class BundledWayDragTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetLogFolder(folder.ProgramPath() + L"\\log\\");
        ASSERT_TRUE(testsupport::StartBundledWayTool(4, kDeposit, NiPoint3(3000.0f, 3000.0f, 0.0f), way));
        // Taken from the brush the start has set up, so the tests compare cells with the loaded
        // surface index and not with a fixed number.
        surface = TERRAIN()->m_Brush.m_Surface;
        ASSERT_EQ(BUILDTOOLS()->GetSurfacePrice(surface), kGravelPrice);
        guide = HandMadeOperatorsGuide(L"gravelway", L"guidance");
        set.SelectForObject(way);
        ASSERT_EQ(set.GetCurrentIndex(), BuildToolIndex::kWay);
    }
    void TearDown() override
    {
        // Deselect needs the systems still running, because it takes back the preview and the
        // brush; the object reference is dropped next, and only then are the systems stopped. Some
        // tests have deselected already, so a second call must do no harm.
        set.Deselect();
        way = nullptr;
        testsupport::StopBundledWayTool();
    }

    static void PointAt(float x, float y)
    {
        // Sets the pointer's ground position directly in the graphic system; it has no effect on
        // the preview until the next set.Update().
        GRAPHICSYSTEM()->mouseOnGround = true;
        GRAPHICSYSTEM()->mouseWorldPosition = NiPoint3(x, y, 0.0f);
    }
    static std::vector<std::int32_t> PreviewCells()
    {
        std::vector<std::int32_t> cells;
        TERRAFORMSYSTEM()->GetWayCells(cells);
        return cells;
    }
    // The base surface of every grid point, n * n values in grid order, so that two snapshots can
    // be compared as a whole.
    std::vector<std::int32_t> Surfaces() const
    {
        std::vector<std::int32_t> out;
        const Grid<SurfaceData>& grid = TERRAIN()->GetGroundGrid().Surfaces();
        const std::int32_t n = TERRAIN()->GetNumGridPoints();
        for (std::int32_t i = 0; i < n * n; ++i)
        {
            out.push_back(grid[i].baseSurface);
        }
        return out;
    }
    // Counts preview tiles and built tiles alike, since both are objects carrying the
    // WAYTILEOBJECT flag.
    static std::size_t TileCount()
    {
        return static_cast<std::size_t>(
            std::count_if(GAMEOBJECTMANAGER()->GetObjects().begin(), GAMEOBJECTMANAGER()->GetObjects().end(),
                          [](const auto& entry) { return entry.second->TestBool(WAYTILEOBJECT); }));
    }
    // A rose planted in the park; its id (0 when it could not be made).
    static std::uint32_t PlantRose(float x, float y)
    {
        GameObjectPtr rose;
        GAMEOBJECTMANAGER()->CreateObject(rose, L"rose", L"plant\\flowers", 0);
        if (!rose)
        {
            return 0;
        }
        // The position is set before the rose is added to the collision system, and an add that
        // fails also gives 0.
        COLLISIONSYSTEM()->SetObjectTranslation(rose, NiPoint3(x, y, 0.0f));
        return COLLISIONSYSTEM()->AddGameObject(rose) ? rose->GetId() : 0;
    }
    // The grid index of the cell containing a point, row by row. With a cell size of 200 and n =
    // 100, the point (3100, 3100) gives 15 + 15 * 100 = 1515. The casts cut towards zero, so the
    // coordinates must not be negative.
    static std::int32_t CellAt(float x, float y)
    {
        const std::int32_t n = TERRAIN()->GetNumGridPoints();
        const float cell = TERRAIN()->GetCellSize();
        return static_cast<std::int32_t>(x / cell) + static_cast<std::int32_t>(y / cell) * n;
    }

    testsupport::TempFolder folder;
    GuiOperatorsGuide* guide = nullptr;
    BuildControllerSet set;
    GameObjectPtr way;
    std::int32_t surface = 0;
};
} // namespace

TEST_F(BundledWayDragTest, ADraggedWayPreviewsBooksItsNewCellsAndContinuesFromItsEnd)
{
    // A rose on the way's strip: highlighted by the preview, sold at its purchase price by the
    // commit.
    const std::uint32_t roseId = PlantRose(4100.0f, 3100.0f);
    ASSERT_NE(roseId, 0u);

    ASSERT_TRUE(set.BeginDrag());
    CPathBuildController* controller = set.GetCurrent();
    ASSERT_TRUE(controller->dragStarted);
    EXPECT_TRUE(BUILDSYSTEM()->pathBuilding);
    // No end point is recorded before the first update; the same marker is expected again after
    // the commit.
    EXPECT_EQ(controller->lastEndPoint.x, CPathBuildController::NoEndPoint().x);

    PointAt(5000.0f, 3000.0f);
    ASSERT_TRUE(set.Update());
    EXPECT_TRUE(controller->pathValid);
    const std::vector<std::int32_t> first = PreviewCells();
    ASSERT_GE(first.size(), 10u);
    // The guide shows the length in new cells, not in world units, which is also the number the
    // cost is based on.
    EXPECT_EQ(guide->GetLength(), static_cast<float>(first.size()));
    EXPECT_EQ(TileCount(), first.size());
    // One cell near each end of the strip, chosen inside the cells and not on the drag line at y =
    // 3000.
    EXPECT_NE(std::find(first.begin(), first.end(), CellAt(3100.0f, 3100.0f)), first.end());
    EXPECT_NE(std::find(first.begin(), first.end(), CellAt(4900.0f, 3100.0f)), first.end());
    for (const std::int32_t cell : first)
    {
        EXPECT_EQ(TERRAIN()->GetGroundGrid().Surfaces()[cell].baseSurface, surface);
    }
    EXPECT_EQ(FOCUSSYSTEM()->GetAreaList(2), std::vector<std::uint32_t>{roseId});

    // Moving on repaints the strip from the ground as it was: the preview follows the pointer.
    PointAt(4000.0f, 3000.0f);
    ASSERT_TRUE(set.Update());
    EXPECT_LT(PreviewCells().size(), first.size());
    PointAt(5000.0f, 3000.0f);
    ASSERT_TRUE(set.Update());
    EXPECT_EQ(PreviewCells(), first);

    ASSERT_TRUE(set.EndDrag());
    // Each new cell costs 5 and the rose brings in 45: a strip of 10 cells would leave 100000 - 50
    // + 45 = 99995.
    EXPECT_EQ(ECOSIM()->GetDeposit(), kDeposit - kGravelPrice * static_cast<std::int64_t>(first.size()) + kRosePrice);
    EXPECT_EQ(ECOSIM()->GetIncome("facilitysale"), kRosePrice);
    EXPECT_FALSE(GAMEOBJECTMANAGER()->ObjectOrNull(roseId));
    // The commit empties the preview list but keeps the tile count, so the tiles shown in the
    // preview are neither lost nor doubled.
    EXPECT_TRUE(PreviewCells().empty());
    EXPECT_EQ(TileCount(), first.size());
    for (const std::int32_t cell : first)
    {
        EXPECT_EQ(TERRAIN()->GetGroundGrid().Surfaces()[cell].baseSurface, surface);
    }
    // The drag goes on from the built end.
    EXPECT_TRUE(controller->dragStarted);
    // The new start may differ from the pointer by up to 200 units on each axis, so the test does
    // not depend on the exact point the way ends at.
    EXPECT_NEAR(static_cast<float>(controller->startPosition.x), 5000.0f, 200.0f);
    EXPECT_NEAR(static_cast<float>(controller->startPosition.y), 3000.0f, 200.0f);
    EXPECT_EQ(controller->lastEndPoint.x, CPathBuildController::NoEndPoint().x);

    // The next piece: the cells it shares with the first cost nothing.
    PointAt(5000.0f, 4000.0f);
    ASSERT_TRUE(set.Update());
    const std::vector<std::int32_t> second = PreviewCells();
    ASSERT_FALSE(second.empty());
    // The preview list leaves out cells that are already paved, which is why its size alone gives
    // the price of this piece.
    for (const std::int32_t cell : second)
    {
        EXPECT_EQ(std::find(first.begin(), first.end(), cell), first.end()) << cell;
    }
    EXPECT_NE(std::find(second.begin(), second.end(), CellAt(5100.0f, 3900.0f)), second.end());
    // Read again here, because the first piece and the rose's sale have already changed the
    // deposit.
    const std::int64_t before = ECOSIM()->GetDeposit();
    ASSERT_TRUE(set.EndDrag());
    EXPECT_EQ(ECOSIM()->GetDeposit(), before - kGravelPrice * static_cast<std::int64_t>(second.size()));
}

TEST_F(BundledWayDragTest, UndoingAWayBringsBackThePlantsItSold)
{
    // Taken before the drag, since the preview's update already paints the ground.
    const std::vector<std::int32_t> ground = Surfaces();
    const std::uint32_t roseId = PlantRose(4100.0f, 3100.0f);
    ASSERT_NE(roseId, 0u);

    ASSERT_TRUE(set.BeginDrag());
    PointAt(5000.0f, 3000.0f);
    ASSERT_TRUE(set.Update());
    // The step is opened after the preview has painted and encloses only the commit. Undo must
    // still bring back the ground from before the preview, not the painted strip.
    ASSERT_TRUE(UNDOSYSTEM()->BeginStep());
    ASSERT_TRUE(set.EndDrag());
    ASSERT_TRUE(UNDOSYSTEM()->EndStep());
    ASSERT_FALSE(GAMEOBJECTMANAGER()->ObjectOrNull(roseId));

    ASSERT_TRUE(UNDOSYSTEM()->Undo());
    EXPECT_TRUE(GAMEOBJECTMANAGER()->ObjectOrNull(roseId));
    EXPECT_EQ(Surfaces(), ground);
}

TEST_F(BundledWayDragTest, ACancelledDragLeavesTheGroundTheDepositAndTheBrushAsTheyWere)
{
    const std::vector<std::int32_t> ground = Surfaces();
    // Starting a drag pushes one brush onto the stack and Deselect must pop it, so depth and
    // radius are noted first.
    const std::size_t brushes = TerraformBrush::GetBrushStackDepth();
    const float radius = TERRAIN()->m_Brush.m_RadiusX;

    ASSERT_TRUE(set.BeginDrag());
    EXPECT_EQ(TerraformBrush::GetBrushStackDepth(), brushes + 1);
    PointAt(3000.0f, 6000.0f);
    ASSERT_TRUE(set.Update());
    // These checks make sure there was a preview to take back; without them the expectations after
    // Deselect could pass on a drag that did nothing.
    ASSERT_FALSE(PreviewCells().empty());
    EXPECT_GT(TileCount(), 0u);
    EXPECT_GT(guide->GetLength(), 0.0f);

    set.Deselect();
    EXPECT_EQ(Surfaces(), ground);
    EXPECT_EQ(ECOSIM()->GetDeposit(), kDeposit);
    EXPECT_EQ(TileCount(), 0u);
    EXPECT_EQ(guide->GetLength(), 0.0f);
    EXPECT_EQ(TerraformBrush::GetBrushStackDepth(), brushes);
    EXPECT_EQ(TERRAIN()->m_Brush.m_RadiusX, radius);
    EXPECT_FALSE(BUILDSYSTEM()->pathBuilding);
    EXPECT_EQ(set.GetCurrentIndex(), BuildToolIndex::kNone);
}

TEST_F(BundledWayDragTest, ABlockedAccountRefusesTheDragAndShowsWhy)
{
    ECOSIM()->SetDeposit(-20000);
    ASSERT_TRUE(ECOSIM()->IsAccountBlocked("construction"));
    const std::size_t brushes = TerraformBrush::GetBrushStackDepth();
    // BeginDrag returns true even though no drag starts; dragStarted and the unchanged brush stack
    // are what show the refusal.
    EXPECT_TRUE(set.BeginDrag());
    EXPECT_FALSE(set.GetCurrent()->dragStarted);
    EXPECT_EQ(TerraformBrush::GetBrushStackDepth(), brushes);
    // The hover preview before a click names the blocked account.
    PointAt(3000.0f, 3000.0f);
    set.Update();
    EXPECT_EQ(BUILDSYSTEM()->shownHint, PlacementHint::kBlockedAcquirement);
}

TEST_F(BundledWayDragTest, ABuildObjectThatVanishesDuringTheDragBuildsNothing)
{
    ASSERT_TRUE(set.BeginDrag());
    PointAt(5000.0f, 3000.0f);
    ASSERT_TRUE(set.Update());
    ASSERT_FALSE(PreviewCells().empty());

    // The object leaves the park; the set still holds it, without its agent.
    COLLISIONSYSTEM()->RemoveGameObject(way->GetId());
    GAMEOBJECTMANAGER()->RemoveObject(way->GetId());
    PointAt(6000.0f, 3000.0f);
    // Update still returns true with the object gone; the loss shows in pathValid, and EndDrag
    // then refuses without touching the deposit.
    EXPECT_TRUE(set.Update());
    EXPECT_FALSE(set.GetCurrent()->pathValid);
    EXPECT_FALSE(set.EndDrag());
    EXPECT_EQ(ECOSIM()->GetDeposit(), kDeposit);
    set.Deselect();
    EXPECT_TRUE(PreviewCells().empty());
}

namespace
{
TEST_F(BundledWayDragTest, TheBundledToolTableGivesTheWayEntriesTheirSurfacesAndTheBulldozersTheirTargets)
{
    CBuildToolsImpl* tools = BUILDTOOLS();
    const struct
    {
        const wchar_t* entry;
        const wchar_t* ground;
        std::int32_t price;
    } ways[] = {{L"gravelway", L"pathgravel", kGravelPrice}, {L"stoneway", L"pathstone", 12}};
    for (const auto& w : ways)
    {
        const TerraformBrush* entry = tools->FindTool(w.entry);
        const TerraformBrush* ground = tools->FindTool(w.ground);
        ASSERT_NE(entry, nullptr) << w.entry;
        ASSERT_NE(ground, nullptr) << w.ground;
        EXPECT_EQ(entry->m_Kind, TerraformToolKind::kPaint) << w.entry;
        // Entry and ground tool must share one surface, so the price looked up by the ground's
        // surface below holds for the entry as well.
        EXPECT_EQ(entry->m_Surface, ground->m_Surface) << w.entry;
        EXPECT_EQ(tools->GetSurfacePrice(ground->m_Surface), w.price) << w.entry;
    }
    ASSERT_NE(tools->FindTool(L"bulldozer"), nullptr);
    EXPECT_EQ(tools->FindTool(L"bulldozer")->m_Kind, TerraformToolKind::kBulldozer);
    EXPECT_TRUE(tools->FindTool(L"bulldozer")->m_targetList.empty());
    ASSERT_NE(tools->FindTool(L"waybulldozer"), nullptr);
    EXPECT_EQ(tools->FindTool(L"waybulldozer")->m_targetList, std::vector<std::wstring>{L"waytool"});

    // The way entry chosen through the build tools: its build object under the pointer and the
    // square brush of its ground tool.
    PointAt(3200.0f, 3000.0f);
    // Cleared first, so the true expected below shows that SelectTool itself made the brush
    // square.
    TERRAIN()->m_Brush.m_Rectangle = false;
    const GameObjectPtr made =
        GAMEOBJECTMANAGER()->ObjectOrNull(tools->SelectTool(L"waytool", L"guidance", L"stoneway"));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->GetName(), L"stoneway");
    EXPECT_EQ(TERRAIN()->m_Brush.m_Surface, tools->FindTool(L"pathstone")->m_Surface);
    EXPECT_TRUE(TERRAIN()->m_Brush.m_Rectangle);
    // The tool is ended before its build object is removed, so it is not left active on an object
    // that has gone.
    tools->EndTool();
    GAMEOBJECTMANAGER()->RemoveObject(made->GetId());
}
} // namespace
