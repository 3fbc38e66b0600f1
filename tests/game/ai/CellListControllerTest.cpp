// The cell lists on the flat test mesh with lawn cells: filing new cells by kind and need, the
// refresh by range, rating by distance and by path, and what a stuck actor or a damaged list does.
#include "CandidateListsFixture.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/time/AITime.h"
#include "game/ai/CellListController.h"

#include <cstdint>
#include <string>
#include <vector>

namespace
{
constexpr NeedCode kCellSoilage = 17;
constexpr NeedCode kCellWork = 53;
constexpr std::int32_t kCellSide = 9;

std::int32_t GridPoint(std::int32_t c, std::int32_t r)
{
    // Cells are numbered row by row, so GridPoint(3, 2) is 3 + 2 * 9 = 21. Nothing checks the
    // arguments: a column of 9 would silently name the first cell of the next row.
    return c + r * kCellSide;
}

// Sets up a square lawn grid and puts actors with cell lists on it. The tests fill the lists or
// the queue of new cells, set the clock, and call the controller directly, so each update happens
// just where a test asks for it.
class CellListControllerTest : public CandidateListsFixture
{
protected:
    void SetUp() override
    {
        CandidateListsFixture::SetUp();
        WriteData("environment/celllawn.ini", "celllawn = 1\n");
        StartStore();
        // The side must be the one GridPoint uses, or the cell numbers in the tests would name
        // other places on the mesh.
        collision->SetGrid(kCellSide, 100);
        collision->ResetEnvironmentTables();
        collision->MakeCellPositions();
        collision->CreateEnvironmentObjects();
        const GameObjectPtr& lawn = collision->GetEnvironmentObject(7);
        // A fatal failure in SetUp keeps the test body from running, so the tests can count on the
        // lawn object being there.
        ASSERT_TRUE(lawn);
        // A spot of ground half a cell each way, usable from any side.
        Set<VariableMap::Vec3>(lawn, "dimension", Vec3f(50.0f, 50.0f, 0.0f));
        Set<VariableMap::Bool>(lawn, "interactoranydirection", true);
        controller.SetUpdateInterval(1);
        controller.SetMaxRange(2000.0f);
        // Count 1 comes before the count of 10 that two tests set to bring on the refresh of id
        // 10. Until then their updates only file and rate.
        AITIME()->m_Count = 1;
        scripted->offers[kCellSoilage] = {203, 1.0f};
        scripted->offers[kCellWork] = {520, 1.0f};
    }
    void Lawn(std::int32_t cell) const { collision->SetLawnBit(cell, true); }
    PathPosition PlaceOf(std::int32_t cell) const { return collision->GetCellMeshPosition(cell); }
    // An actor standing on the grid point.
    GameObjectPtr CellActor(std::uint32_t id, std::int32_t cell, const std::vector<NeedCode>& needs)
    {
        const PathPosition place = PlaceOf(cell);
        // The half added to each coordinate puts the actor inside its whole-numbered mesh position
        // instead of on the edge between two.
        GameObjectPtr actor =
            ListActor(id, static_cast<float>(place.x) + 0.5f, static_cast<float>(place.y) + 0.5f, needs);
        for (const char* name : {"listlawn", "listworkcell"})
        {
            CellList(actor, name);
        }
        return actor;
    }

    CellListController controller;
};
} // namespace

TEST_F(CellListControllerTest, NewCellsAreFiledByKindAndNeedAndBadCellsPassOver)
{
    const std::int32_t first = GridPoint(3, 3);
    const std::int32_t second = GridPoint(4, 3);
    Lawn(first);
    Lawn(second);
    GameObjectPtr grazer = CellActor(10, GridPoint(2, 2), {kCellSoilage});
    GameObjectPtr worker = CellActor(11, GridPoint(2, 6), {kCellSoilage, kCellWork});
    for (const GameObjectPtr& actor : {grazer, worker})
    {
        // Only two entries deserve filing. GridPoint(5, 5) has no lawn bit, -1 and 999999 lie
        // outside the 81 cells numbered 0 to 80, and the last entry repeats the first.
        Set<VariableMap::IntList>(actor, "newcelllist", {first, GridPoint(5, 5), -1, 999999, second, first});
        controller.UpdateObject(actor);
        // The queue is emptied completely, so rejected cells are not tried again at the next
        // update.
        EXPECT_TRUE(actor->IntListAt(NEWCELLLIST)->empty());
        EXPECT_EQ(Cells(actor, "listlawn"), (std::vector<std::int32_t>{first, second})) << actor->GetId();
        ExpectSearchSettingsRestored();
    }
    EXPECT_TRUE(Cells(grazer, "listworkcell").empty()) << "it has no work need";
    EXPECT_EQ(Cells(worker, "listworkcell"), (std::vector<std::int32_t>{first, second}));

    // A cell the actor's controller does not rate for the need stays out.
    scripted->offers.erase(kCellSoilage);
    // A new actor is needed because the earlier two already hold the cell. The lawn bit is still
    // set, so the missing offer alone keeps the cell out.
    GameObjectPtr picky = CellActor(12, GridPoint(6, 6), {kCellSoilage});
    Set<VariableMap::IntList>(picky, "newcelllist", {first});
    controller.UpdateObject(picky);
    EXPECT_TRUE(Cells(picky, "listlawn").empty());
}

TEST_F(CellListControllerTest, LawnRatesByDistanceFromOneOnTheSpotToZeroAtTheRadius)
{
    const std::int32_t here = GridPoint(4, 4);
    const std::int32_t atRadius = GridPoint(6, 4);
    const std::int32_t between = GridPoint(5, 4);
    for (const std::int32_t cell : {here, atRadius, between})
    {
        Lawn(cell);
    }
    GameObjectPtr actor = CellActor(10, here, {kCellSoilage});
    // The radius spans two grid columns, which puts the middle cell at exactly half of it.
    const std::int32_t radius = PlaceOf(atRadius).x - PlaceOf(here).x;
    *actor->FloatAt(INFLUENCERADIUS) = static_cast<float>(radius);
    // The cells start out of order, unrated and with the cursor at 0, so one update has to rate
    // all three and sort them by falling rating.
    CellList(actor, "listlawn", {atRadius, here, between}, {0.0f, 0.0f, 0.0f}, 0);
    controller.UpdateObject(actor);
    EXPECT_EQ(Cells(actor, "listlawn"), (std::vector<std::int32_t>{here, between, atRadius}));
    const std::vector<float> ratings = Ratings(actor, "listlawn");
    EXPECT_FLOAT_EQ(ratings[0], 1.0f);
    // At half the radius the rating fits a fall with the squared distance: 1 - 0.5 * 0.5 = 0.75. A
    // straight fall would give 0.5.
    EXPECT_FLOAT_EQ(ratings[1], 0.75f);
    EXPECT_FLOAT_EQ(ratings[2], 0.0f);
    // The cursor equals the list size once the whole list has been rated.
    EXPECT_EQ(Cursor(actor, "listlawn"), 3u);
}

TEST_F(CellListControllerTest, WorkCellsAreRatedByPathNearestFirst)
{
    const std::int32_t near = GridPoint(3, 2);
    const std::int32_t far = GridPoint(6, 6);
    Lawn(near);
    Lawn(far);
    GameObjectPtr actor = CellActor(10, GridPoint(2, 2), {kCellWork});
    Set<VariableMap::IntList>(actor, "newcelllist", {far, near});
    // The far cell is queued first, so the final order must come from the ratings. Three updates
    // leave time for filing and rating both cells without fixing how much a single one does.
    for (int update = 0; update < 3; ++update)
    {
        controller.UpdateObject(actor);
        ExpectSearchSettingsRestored();
    }
    ASSERT_EQ(Cells(actor, "listworkcell"), (std::vector<std::int32_t>{near, far}));
    const std::vector<float> ratings = Ratings(actor, "listworkcell");
    // Only the order and the sign are checked, which keeps the test independent of the exact path
    // lengths.
    EXPECT_GT(ratings[0], ratings[1]);
    EXPECT_GT(ratings[1], 0.0f);
    EXPECT_EQ(Cursor(actor, "listworkcell"), 2u);

    // A cell that stops being lawn loses its rating on the next step (the other, rated again,
    // goes before it) and leaves at the refresh.
    collision->SetLawnBit(near, false);
    *actor->ULongAt(Key("listworkcellpos")) = 1;
    controller.UpdateObject(actor);
    // The former lawn cell drops to 0 and sorts behind the other, but stays listed. Removing it is
    // left to the refresh below.
    EXPECT_EQ(Cells(actor, "listworkcell"), (std::vector<std::int32_t>{far, near}));
    EXPECT_EQ(Ratings(actor, "listworkcell")[1], 0.0f);
    AITIME()->m_Count = 10; // the refresh of id 10
    controller.UpdateObject(actor);
    EXPECT_EQ(Cells(actor, "listworkcell"), std::vector<std::int32_t>{far});
}

TEST_F(CellListControllerTest, TheSearchBudgetFollowsTheActorsKindAndTheNeedsPlace)
{
    struct Case
    {
        const char* name;
        std::vector<const char*> flags;
        std::vector<NeedCode> needs;
        int budget;
    };
    // The first two rows differ only in the staff flag, which raises the budget from 5 to 10. The
    // last row has no gravity either and would get 10 by its kind, but its work need stands fourth
    // and that brings it down to 1.
    const std::vector<Case> cases = {
        {"staff", {"staff", "gravitymode"}, {kCellWork}, 10},
        {"walking animal", {"gravitymode"}, {kCellWork}, 5},
        {"without gravity", {}, {kCellWork}, 10},
        {"a fourth need", {}, {1, 1, 1, kCellWork}, 1},
    };
    const std::int32_t cell = GridPoint(3, 2);
    Lawn(cell);
    std::uint32_t id = 20;
    for (const Case& c : cases)
    {
        GameObjectPtr actor = CellActor(id++, GridPoint(2, 2), c.needs);
        for (const char* flag : c.flags)
        {
            Set<VariableMap::Bool>(actor, flag, true);
        }
        Set<VariableMap::IntList>(actor, "newcelllist", {cell});
        // Cleared after the actor has been set up, so that only budgets seen during this update
        // are compared.
        scripted->budgetsSeen.clear();
        controller.UpdateObject(actor);
        // The ordinary budget may be seen as well and is taken out first. A case expecting that
        // same value would therefore fail, as the set would end up empty.
        scripted->budgetsSeen.erase(budgetBefore);
        EXPECT_EQ(scripted->budgetsSeen, (std::set<int>{c.budget})) << c.name;
        EXPECT_EQ(Cursor(actor, "listworkcell"), 1u) << c.name;
    }
}

TEST_F(CellListControllerTest, TheRefreshKeepsCellsUpToTheRangeAndMovesTheCursorBack)
{
    const std::int32_t here = GridPoint(2, 2);
    const std::int32_t one = GridPoint(3, 2);
    const std::int32_t two = GridPoint(4, 2);
    for (const std::int32_t cell : {one, two})
    {
        Lawn(cell);
    }
    // Without needs nothing is rated anew, so the 0.4 checked below is the old rating carried
    // along with its cell.
    GameObjectPtr actor = CellActor(10, here, {});
    *actor->PositionAt(POSITION) = PlaceOf(here);
    // The range is exactly the distance to the nearer cell, which must still be kept. The next
    // cell lies beyond it and goes, as does the -1.
    controller.SetMaxRange(static_cast<float>(PlaceOf(one).x - PlaceOf(here).x));
    CellList(actor, "listlawn", {two, one, -1}, {0.5f, 0.4f, 0.0f}, 2);
    AITIME()->m_Count = 10;
    controller.UpdateObject(actor);
    EXPECT_EQ(Cells(actor, "listlawn"), std::vector<std::int32_t>{one});
    EXPECT_EQ(Ratings(actor, "listlawn"), std::vector<float>{0.4f});
    // The cursor stood at 2, behind both rated cells. One of them was removed, so it moves back to
    // 1 and still stands behind the cell that remains.
    EXPECT_EQ(Cursor(actor, "listlawn"), 1u);
}

TEST_F(CellListControllerTest, AStuckActorLeavesItsCellsAloneAndDamagedListsAreReadSafely)
{
    const std::int32_t cell = GridPoint(3, 3);
    Lawn(cell);
    GameObjectPtr stuck = CellActor(10, GridPoint(5, 5), {kCellSoilage});
    const PathPosition place = PlaceOf(GridPoint(5, 5));
    // The obstacle is centred on the actor's own grid point, so the actor stands inside it.
    MakeObstacle(90, static_cast<float>(place.x), static_cast<float>(place.y), 60.0f, 60.0f);
    Set<VariableMap::IntList>(stuck, "newcelllist", {cell});
    controller.UpdateObject(stuck);
    // The new cell stays queued and is not lost, unlike in the first test, where the update
    // empties the queue.
    EXPECT_EQ(*stuck->IntListAt(NEWCELLLIST), std::vector<std::int32_t>{cell});
    EXPECT_TRUE(Cells(stuck, "listlawn").empty());

    // More cells than ratings, a cursor far past the end.
    GameObjectPtr actor = CellActor(11, GridPoint(2, 2), {kCellSoilage, kCellWork});
    CellList(actor, "listlawn", {cell, GridPoint(3, 4), -1}, {0.5f}, 1);
    // The cursor fits an unsigned 32-bit value but would turn negative in a signed one, so it also
    // catches a wrong conversion before indexing.
    CellList(actor, "listworkcell", {cell, -1}, {}, 4000000000u);
    AITIME()->m_Count = 2;
    controller.UpdateObject(actor);
    // The update neither cuts the cells down to the single rating nor fills up the missing
    // ratings, and even the -1 stays.
    EXPECT_EQ(Cells(actor, "listlawn").size(), 3u);
    EXPECT_EQ(Ratings(actor, "listlawn").size(), 1u);
    EXPECT_EQ(Cursor(actor, "listworkcell"), 4000000000u);
    EXPECT_EQ(CountError(L"entries and"), 1);
}
