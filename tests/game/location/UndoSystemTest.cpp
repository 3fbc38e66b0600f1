/*
 * Checks the undo history of heights, painted surfaces and money bookings against the live terrain
 * and economy. A test opens a step, records what is about to change, makes the change itself,
 * closes the step and compares the world after Undo() and Redo(). Recording only takes notes: it
 * neither writes the terrain nor charges the economy, so the tests do both by hand. Terrain,
 * economy and undo system are reached through global accessors, and each test calls SetUpCells()
 * before it uses them.
 */
#include "LocationFixture.h"

#include "base/terrain/SurfaceData.h"
#include "base/terrain/TerrainImpl.h"
#include "game/economy/EcoSimImpl.h"
#include "game/location/AppTerrain.h"
#include "game/location/CUndoSystemImpl.h"

namespace
{
// The result refers into the ground grid, so assigning to it writes the terrain directly; the undo
// system learns of the point only through RecordHeights().
float& Height(std::int32_t point)
{
    return TERRAIN()->GetGroundGrid().Heights()[point];
}
} // namespace

TEST_F(LocationFixture, UndoHistoryKeepsTenClosedSteps)
{
    SetUpCells();
    CUndoSystemImpl* undo = UNDOSYSTEM();
    EXPECT_FALSE(undo->RecordBooking(5, "ground")); // no open step
    EXPECT_FALSE(undo->EndStep());
    // Each step books a different amount, 1 to 11, so the refunded sum shows which steps were
    // kept. Nothing is charged beforehand, hence ten undos leave 2 + 3 + ... + 11 = 65; had step
    // 11 been dropped instead of step 1, it would be 55.
    for (int step = 0; step < 11; ++step)
    {
        ASSERT_TRUE(undo->BeginStep());
        ASSERT_TRUE(undo->RecordBooking(step + 1, "ground"));
        ASSERT_TRUE(undo->EndStep());
    }
    EXPECT_EQ(undo->GetUndoCount(), 10u);
    for (int step = 0; step < 10; ++step)
    {
        EXPECT_TRUE(undo->Undo()) << step;
    }
    EXPECT_FALSE(undo->Undo());
    EXPECT_FALSE(undo->CanUndo());
    EXPECT_TRUE(undo->CanRedo());
    // Steps 2 to 11 were refunded; step 1 had dropped out of the history.
    EXPECT_EQ(ECOSIM()->GetDeposit(), (2 + 11) * 10 / 2);

    // A new step after an undo empties the redo history.
    ASSERT_TRUE(undo->BeginStep());
    ASSERT_TRUE(undo->RecordBooking(1, "ground"));
    ASSERT_TRUE(undo->EndStep());
    EXPECT_FALSE(undo->CanRedo());
    EXPECT_FALSE(undo->Redo());

    undo->Clear();
    EXPECT_FALSE(undo->CanUndo());
    EXPECT_FALSE(undo->HasOpenStep());
}

TEST_F(LocationFixture, OpenStepsCollectEveryCallersRecords)
{
    SetUpCells();
    CUndoSystemImpl* undo = UNDOSYSTEM();
    ASSERT_TRUE(undo->BeginStep());
    EXPECT_FALSE(undo->BeginStep()); // a second user joins the open step
    EXPECT_FALSE(undo->EndStep());   // nothing recorded: stays open
    EXPECT_TRUE(undo->HasOpenStep());
    // An empty list is refused rather than kept as a record that changes nothing.
    EXPECT_FALSE(undo->RecordHeights({}));
    EXPECT_FALSE(undo->RecordSurfaces({}));
    ASSERT_TRUE(undo->RecordHeights({12}));
    ASSERT_TRUE(undo->RecordBooking(30, "ground"));
    ASSERT_TRUE(undo->EndStep());
    EXPECT_EQ(undo->GetUndoCount(), 1u);
}

TEST_F(LocationFixture, UndoAndRedoHeightsKeepTheFirstRecord)
{
    SetUpCells();
    CUndoSystemImpl* undo = UNDOSYSTEM();
    const float before = Height(33);
    ASSERT_TRUE(undo->BeginStep());
    ASSERT_TRUE(undo->RecordHeights({33, 34}));
    Height(33) = 0.25f;
    // Point 33 is recorded twice in one step, the second time at 0.25. The first record has to
    // win, or Undo() would bring back 0.25 instead of the height from before the step.
    ASSERT_TRUE(undo->RecordHeights({33}));
    Height(33) = 0.5f;
    Height(34) = 0.125f;
    ASSERT_TRUE(undo->EndStep());

    ASSERT_TRUE(undo->Undo());
    EXPECT_EQ(Height(33), before);
    // Point 34 can be compared with the height read from point 33 because both start equally high.
    EXPECT_EQ(Height(34), before);
    ASSERT_TRUE(undo->Redo());
    EXPECT_EQ(Height(33), 0.5f);
    EXPECT_EQ(Height(34), 0.125f);
    ASSERT_TRUE(undo->Undo());
    EXPECT_EQ(Height(33), before);
}

TEST_F(LocationFixture, UndoAndRedoPaintedSurfacesWithTheirMoney)
{
    AppTerrain* layer = SetUpCells();
    CUndoSystemImpl* undo = UNDOSYSTEM();
    EcoSimImpl* economy = ECOSIM();
    struct Case
    {
        const char* name;
        std::int32_t before;
        std::int32_t painted;
        const char* account;
    };
    // The account depends on both surfaces: painting 9 over 5 and painting 6 over 24 go to
    // construction, painting 6 over 5 goes to ground. The undo has to refund that same account,
    // which the check of its outgo shows.
    const Case cases[] = {
        {"grass over earth", 5, 6, "ground"},
        {"path over earth", 5, 9, "construction"},
        {"grass over path", 24, 6, "construction"},
    };
    for (const Case& test : cases)
    {
        economy->Reset();
        const std::int32_t cell = 44;
        Cell(cell).baseSurface = test.before;
        Cell(cell).snow = 0.75f;
        ASSERT_TRUE(undo->BeginStep());
        ASSERT_TRUE(undo->RecordSurfaces({{cell, UndoSurfaceEntry{test.before, 0.75f, 40, true}}}));
        economy->Transaction(test.account, 40, 1.0f, true, false, false);
        Cell(cell).baseSurface = test.painted;
        Cell(cell).snow = 0.0f;
        ASSERT_TRUE(undo->EndStep());

        ASSERT_TRUE(undo->Undo()) << test.name;
        EXPECT_EQ(Cell(cell).baseSurface, test.before) << test.name;
        EXPECT_EQ(Cell(cell).snow, 0.75f) << test.name;
        EXPECT_EQ(economy->GetDeposit(), 0) << test.name;
        EXPECT_EQ(economy->GetAccountSums(test.account).outgo, 0) << test.name;
        // The cell's object is compared only for surfaces below 16, which leaves out the case that
        // starts from 24.
        if (test.before < 16)
        {
            EXPECT_EQ(layer->CellObjects()[cell].Get(), layer->SurfaceRecords()[test.before].object.Get());
        }
        ASSERT_TRUE(undo->Redo()) << test.name;
        EXPECT_EQ(Cell(cell).baseSurface, test.painted) << test.name;
        EXPECT_EQ(economy->GetDeposit(), -40) << test.name;
        undo->Clear();
    }
}

TEST_F(LocationFixture, BlockedAccountsNeitherRefundNorChargeLater)
{
    SetUpCells();
    CUndoSystemImpl* undo = UNDOSYSTEM();
    EcoSimImpl* economy = ECOSIM();
    ASSERT_TRUE(undo->BeginStep());
    economy->Transaction("ground", 100, 1.0f, true, false, false);
    ASSERT_TRUE(undo->RecordBooking(100, "ground"));
    economy->Transaction("construction", 7, 1.0f, true, false, false);
    ASSERT_TRUE(undo->RecordBooking(7, "construction"));
    // Painting two cells; the first on a path is booked on the blocked account.
    ASSERT_TRUE(
        undo->RecordSurfaces({{20, UndoSurfaceEntry{9, 0.0f, 5, true}}, {21, UndoSurfaceEntry{5, 0.0f, 5, true}}}));
    Cell(20).baseSurface = 6;
    Cell(21).baseSurface = 6;
    ASSERT_TRUE(undo->EndStep());
    EXPECT_EQ(economy->GetDeposit(), -107);

    // While construction is blocked only the 100 on ground returns: -107 + 100 = -7, and the 7
    // stays spent. Cell 20 was surface 9, so its refund needs the blocked account and ends the
    // restoring before cell 21 is reached; a refund of that cell's 5 would show as -2.
    ASSERT_TRUE(economy->SetAccountBlocked("construction", true));
    ASSERT_TRUE(undo->Undo());
    EXPECT_EQ(economy->GetDeposit(), -7); // the ground booking came back
    // The restoring stops at the blocked entry: both cells keep the paint.
    EXPECT_EQ(Cell(20).baseSurface, 6);
    EXPECT_EQ(Cell(21).baseSurface, 6);
    economy->SetAccountBlocked("construction", false);
    // The 7 was never refunded, so charging it again here would end at -114.
    ASSERT_TRUE(undo->Redo());
    // Only what the undo gave back is charged again.
    EXPECT_EQ(economy->GetDeposit(), -107);
}
