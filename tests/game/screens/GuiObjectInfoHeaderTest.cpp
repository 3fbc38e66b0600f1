// The object information header (name, price line, resale sum, irrigation and attractiveness or
// skill bars) and the rows the page fillers draw with (label/value and bar rows, three columns,
// finance and ride tables, the free-text area and the indication grid).
#include "ObjectInfoFixture.h"

#include "base/GameObject/GameObject.h"
#include "base/graphic/focus/CFocusSystemImpl.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/controls/Text.h"
#include "base/gui/widgets/LifeBar.h"
#include "base/gui/widgets/ScrollableContainer.h"
#include "base/utils/Singleton.h"
#include "game/screens/GuiObjectInfo.h"

#include <string>

namespace
{
// Checks the header of the object information panel and the row methods the page fillers draw
// with, on a CountingObjectInfo that each test makes and deletes itself. Header tests focus
// objects, show the panel and call Refresh after each change, since widgets are compared only
// after a redraw. Row tests just call Init, choose a table mode and fill rows directly, without
// showing anything. Skills, resale values and terrain cells come from the fixture's world, keyed
// by id or cell. The application class here lets a test switch the editor dialog on and off
// between two refreshes.
class EditorDialogApplication : public TestApplication
{
public:
    bool IsEditorDialogOpen() override { return dialogOpen; }
    bool dialogOpen = false;
};

class GuiObjectInfoHeaderTest : public ObjectInfoTest
{
protected:
    // The shared base loaded and shown on the id.
    CountingObjectInfo* ShowBaseOn(std::uint32_t id)
    {
        // The focus is set before Show, because the panel opens on the focused object.
        Focus(id);
        // The caller owns the returned panel and has to delete it at the end of the test.
        auto* info = new CountingObjectInfo;
        EXPECT_TRUE(info->Init(false));
        info->Show();
        EXPECT_TRUE(info->IsShown());
        return info;
    }
};
} // namespace

// Levels are drawn as fifths and capped at a full bar: level 7 would be 1.4 and shows 1.0, and a
// visitor without a level shows 0.2, the same as level 1. An object that is neither visitor nor
// staff has no bar.
TEST_F(GuiObjectInfoHeaderTest, TheAttractivenessBarShowsVisitorsAndSkilledStaff)
{
    Make(1, {"visitor"});
    const GameObjectPtr fan = Make(2, {"visitor"});
    fan->AddULong("attractivenesslevel", 7);
    Make(3, {"staff"});
    Make(4, {"staff"});
    Make(5);
    world.skills[3] = {1, 1};
    // The first number is the limit and the second the present skill: {5, 2} gives a limit of 5/5
    // = 1.0 and a value of 2/5 = 0.4. With {1, 1}, as for object 3, the bar stays hidden.
    world.skills[4] = {5, 2};
    const struct
    {
        std::uint32_t id;
        bool shown;
        float value;
        float limit;
    } cases[] = {
        {1, true, 0.2f, 0.2f}, {2, true, 1.0f, 1.0f},  {3, false, 0.0f, 0.0f},
        {4, true, 0.4f, 1.0f}, {5, false, 0.0f, 0.0f},
    };
    CountingObjectInfo* info = ShowBaseOn(1);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.id);
        Focus(c.id);
        info->Refresh();
        EXPECT_EQ(info->attractivenessBar->IsVisible(), c.shown);
        if (c.shown)
        {
            EXPECT_FLOAT_EQ(info->attractivenessBar->fillFraction, c.value);
            EXPECT_FLOAT_EQ(info->attractivenessBar->secondFraction, c.limit);
        }
    }
    delete info;
}

TEST_F(GuiObjectInfoHeaderTest, IrrigationBelowHalfShowsTheRedPicture)
{
    const GameObjectPtr dry = Make(1, {"ground"});
    // Just under the limit. The warning picture needs a value below one half, so 0.49 shows it and
    // the 0.5 of the second object does not.
    dry->AddFloat("irrigation", 0.49f);
    const GameObjectPtr wet = Make(2, {"ground"});
    wet->AddFloat("irrigation", 0.5f);
    CountingObjectInfo* info = ShowBaseOn(1);
    // For ground, the satisfaction bar carries the irrigation.
    EXPECT_TRUE(info->satisfactionBar->IsVisible());
    EXPECT_TRUE(info->irrigationPicture->IsVisible());
    EXPECT_TRUE(info->satisfactionBar->fullPicture->IsVisible());
    EXPECT_FLOAT_EQ(info->satisfactionBar->fillFraction, 0.49f);
    Focus(2);
    info->Refresh();
    EXPECT_TRUE(info->satisfactionBar->IsVisible());
    EXPECT_FALSE(info->satisfactionBar->fullPicture->IsVisible());
    EXPECT_FALSE(info->salesPicture->IsVisible()) << "ground has no resale value";
    delete info;
}

TEST_F(GuiObjectInfoHeaderTest, TheNameCarriesTheEditorsIdAndCellSuffixes)
{
    auto* app = new EditorDialogApplication;
    // The fixture takes ownership here; the raw pointer is kept only to switch the dialog flag
    // later.
    application.reset(app);
    const GameObjectPtr lion = Make(5);
    lion->AddWString("objectname", L"Leo");
    const GameObjectPtr locked = Make(0x7000);
    locked->AddInt("cell", 17);
    // The third component is the height in the suffix: 2.5 here and 0.25 for the other cell, both
    // printed without padding.
    locked->AddVec3("translation", Vec3f(1.0f, 2.0f, 2.5f));
    // Only this cell has a lock count, so only its suffix ends in "L= 3"; the other stops after
    // the height.
    locked->AddLong("lockcount", 3);
    const GameObjectPtr open = Make(0x7001);
    open->AddInt("cell", 18);
    open->AddVec3("translation", Vec3f(1.0f, 2.0f, 0.25f));
    world.cells[17] = locked;
    world.cells[18] = open;

    CountingObjectInfo* info = ShowBaseOn(5);
    EXPECT_EQ(info->objectNameText->GetText(), L"Leo");
    EXPECT_TRUE(info->editNameButton->IsVisible());
    app->dialogOpen = true;
    info->Refresh();
    EXPECT_EQ(info->objectNameText->GetText(), L"Leo [ID: 5]");

    // The lion must leave the focus first, so that the panel describes the terrain cell set below
    // and not the focused object.
    FOCUSSYSTEM()->ClearFocus();
    const struct
    {
        std::int32_t cell;
        bool dialog;
        const wchar_t* text;
    } cases[] = {
        {17, true, L"Ground [Idx: 17, H= 2.5, L= 3]"},
        {18, true, L"Ground [Idx: 18, H= 0.25]"},
        {17, false, L"Ground"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.cell);
        app->dialogOpen = c.dialog;
        info->terrainCell = c.cell;
        info->Refresh();
        EXPECT_EQ(info->objectNameText->GetText(), c.text);
        EXPECT_FALSE(info->editNameButton->IsVisible()) << "a cell is not renamed";
    }
    delete info;
}

// The keeper has upkeep and full skills, which would otherwise fill more of the header. In the
// trade view just the salary appears, in the place of the price, and the rest must be hidden.
TEST_F(GuiObjectInfoHeaderTest, TheTradeViewShowsOnlyThePrice)
{
    const GameObjectPtr keeper = Make(6, {"staff"});
    keeper->AddLong("salary", 900);
    keeper->AddLong("maintenance", 50);
    world.skills[6] = {5, 5};
    auto* info = new CountingObjectInfo;
    ASSERT_TRUE(info->Init(false));
    // The trade fields are set after Init and before Show. Nothing is focused here, so the object
    // can come only from the trade id.
    info->variant = GuiBaseObjectInfo::kVariantTradeShop;
    info->tradeFlags = 1;
    info->tradeObjectId = 6;
    info->Show();
    ASSERT_TRUE(info->IsShown());
    EXPECT_EQ(info->admissionChargeValueText->GetText(), L"900");
    EXPECT_TRUE(info->admissionChargeValueText->IsVisible());
    EXPECT_TRUE(info->admissionChargePicture->IsVisible());
    // The element type is spelled out because the pointers have different widget types, from which
    // a braced list cannot deduce a common one.
    for (gui::Component* hidden : std::initializer_list<gui::Component*>{
             info->maintenanceValueText, info->salesValueText, info->salaryPicture, info->attractivenessBar})
    {
        EXPECT_FALSE(hidden->IsVisible()) << hidden->name;
    }
    delete info;
}

TEST_F(GuiObjectInfoHeaderTest, TheResaleValueSumsTheFocusedObjects)
{
    Make(1);
    Make(2);
    Make(3);
    // Each entry holds the amount and whether the object has a resale value. The sum below is 100
    // + 250 + 40 = 390.
    world.resale[1] = {100, true};
    world.resale[2] = {250, true};
    world.resale[3] = {40, true};
    CountingObjectInfo* info = ShowBaseOn(1);
    FOCUSSYSTEM()->AddFocusObject(2, CFocusSystemImpl::kSecondList, 0);
    FOCUSSYSTEM()->AddFocusObject(3, CFocusSystemImpl::kSecondList, 0);
    FOCUSSYSTEM()->AddFocusObject(99, CFocusSystemImpl::kSecondList, 0);
    info->Refresh();
    EXPECT_EQ(info->salesValueText->GetText(), L"390") << "an id that names no object is skipped";
    EXPECT_TRUE(info->salesPicture->IsVisible());
    // The last valued object decides whether a sum is shown.
    world.resale[3] = {40, false};
    info->Refresh();
    EXPECT_FALSE(info->salesPicture->IsVisible());
    EXPECT_FALSE(info->salesValueText->IsVisible());
    delete info;
}

TEST_F(GuiObjectInfoHeaderTest, RowsRefuseRepeatedLabelsAndClampTheirBars)
{
    auto* info = new CountingObjectInfo;
    ASSERT_TRUE(info->Init(false));
    info->SetTableMode(GuiBaseObjectInfo::kModeTextRows);
    EXPECT_TRUE(info->SetTextRow(L"Age", 0, L"3"));
    // A label may stand in one row at a time. "Age" is already in row 0, so row 2 is refused and
    // stays hidden, and row 0 keeps its "3".
    EXPECT_FALSE(info->SetTextRow(L"Age", 2, L"4"));
    EXPECT_FALSE(info->textRows[2].label->IsVisible());
    EXPECT_FALSE(info->SetTextRow(L"Far", 7, L"1")) << "past the last row";
    EXPECT_TRUE(info->textRows[0].value->IsVisible());
    EXPECT_EQ(info->textRows[0].value->GetText(), L"3");

    const struct
    {
        float value;
        bool warn;
        float fill;
        bool red;
    } bars[] = {{1.7f, true, 1.0f, false},
                {0.3f, true, 0.3f, true},
                {0.3f, false, 0.3f, false},
                {-2.0f, true, 0.0f, true},
                {0.5f, true, 0.5f, false}};
    for (const auto& c : bars)
    {
        SCOPED_TRACE(c.value);
        // The same label in the same row is accepted again, so a refresh can redraw a bar in
        // place. Fills are clamped to 0 to 1, and the red picture needs both the warning flag and
        // a value below 0.5: -2.0 becomes an empty red bar, while exactly 0.5 is not red.
        info->SetBarRow(1, L"Health", c.value, c.warn);
        const InfoTextRow& row = info->textRows[1];
        EXPECT_TRUE(row.bar->IsVisible());
        EXPECT_TRUE(row.barBackground->IsVisible());
        EXPECT_FALSE(row.value->IsVisible());
        EXPECT_FLOAT_EQ(row.bar->fillFraction, c.fill);
        EXPECT_EQ(row.bar->fullPicture->IsVisible(), c.red);
    }
    // A mode change hides every row and empties the free text.
    auto* note = new gui::Text(info->textContainer);
    info->textContainer->AddChild(note, true, true);
    info->SetTableMode(GuiBaseObjectInfo::kModeColumnRows);
    EXPECT_FALSE(info->textRows[0].label->IsVisible());
    EXPECT_FALSE(info->textContainer->IsVisible());
    // The table background belongs to the column mode; the free-text mode below hides it again.
    EXPECT_TRUE(info->tableBackgrounds[0]->IsVisible());
    EXPECT_FALSE(info->textContainer->HasChild(note));
    info->SetTableMode(GuiBaseObjectInfo::kModeFreeText);
    EXPECT_TRUE(info->textContainer->IsVisible());
    EXPECT_FALSE(info->tableBackgrounds[0]->IsVisible());
    // Trade flags without a bit of the five variants show no background.
    info->tradeFlags = 0;
    // The background is chosen while the mode is set, so a change of the trade flags shows only
    // after another SetTableMode call.
    info->SetTableMode(GuiBaseObjectInfo::kModeFreeText);
    EXPECT_FALSE(info->backgrounds[0]->IsVisible());
    info->tradeFlags = 8;
    info->SetTableMode(GuiBaseObjectInfo::kModeFreeText);
    EXPECT_TRUE(info->backgrounds[0]->IsVisible());
    delete info;
}

TEST_F(GuiObjectInfoHeaderTest, FinanceVisitorAndRideTables)
{
    auto* info = new CountingObjectInfo;
    ASSERT_TRUE(info->Init(false));
    const GameObjectPtr shop = Make(1);
    shop->AddLong("income", 500);
    shop->AddLong("maintenance", 7);
    shop->AddLong("maintenancemonth", 120);
    shop->AddLong("interactorcount", 4);
    info->SetTableMode(GuiBaseObjectInfo::kModeColumnRows);
    info->FillFinances(shop);
    // Reads the widgets anew at each call, so the same helper serves after every refill.
    auto row = [&](std::size_t k)
    {
        const InfoColumnRow& r = info->columnRows[k];
        return r.first->GetText() + L"|" + r.second->GetText() + L"|" + r.third->GetText();
    };
    EXPECT_EQ(row(0), L"|Month|Before");
    EXPECT_EQ(row(1), L"Income|500|0");
    // The monthly upkeep of 120 takes precedence over the plain maintenance of 7.
    EXPECT_EQ(row(2), L"Upkeep|120|0");
    EXPECT_EQ(row(3), L"Profit|380|0");
    EXPECT_FALSE(info->columnRows[4].first->IsVisible());
    shop->AddInt64("incometotal", 9000);
    shop->AddInt64("maintenancetotal", 1500);
    // Filled again without a mode change: each label returns to its own row and is not refused as
    // a repeat. The total profit is 9000 - 1500 = 7500.
    info->FillFinances(shop);
    EXPECT_EQ(row(1), L"Income|500|9000");
    EXPECT_EQ(row(3), L"Profit|380|7500");

    // Setting the mode again hides the finance rows, so that the shorter visitor table does not
    // leave the old ones below it.
    info->SetTableMode(GuiBaseObjectInfo::kModeColumnRows);
    info->FillVisitorCounts(shop);
    EXPECT_EQ(row(0), L"|Now|All");
    EXPECT_EQ(row(1), L"Guests|4|0");

    const GameObjectPtr ride = Make(2, {"ride"});
    ride->AddFloat("mountedvelocity", 12.37f);
    // A top speed of 0 still takes a row and reads "unknown". The accelerations are not set at all
    // and take none, so row 2 stays hidden.
    ride->AddFloat("maxmountedvelocity", 0.0f);
    info->SetTableMode(GuiBaseObjectInfo::kModeTextRows);
    info->FillRideData(ride);
    EXPECT_EQ(info->textRows[0].label->GetText(), L"Speed");
    EXPECT_EQ(info->textRows[0].value->GetText(), L"12.3 km/h");
    EXPECT_EQ(info->textRows[1].label->GetText(), L"Top speed");
    EXPECT_EQ(info->textRows[1].value->GetText(), L"unknown");
    EXPECT_FALSE(info->textRows[2].label->IsVisible());
    delete info;
}

TEST_F(GuiObjectInfoHeaderTest, AnIndicationWithoutPicturesIsMarkedAndLoggedOnce)
{
    auto* info = new CountingObjectInfo;
    ASSERT_TRUE(info->Init(false));
    std::vector<IndicationEntry> entries = {
        {L"", L"skipped", L"", 0.0f}, {L"hungry", L"Hungry", L"34%", 0.34f}, {L"thirsty", L"Thirsty", L"", 0.0f}};
    for (int pass = 0; pass < 2; ++pass)
    {
        // Every refresh starts from the header, which hides the grid.
        info->HideInfoWidgets();
        info->FillIndications(entries);
    }
    // A cell remembers the name of its message, and hiding the grid does not clear it. The second
    // pass finds "hungry" already in cell 0 and writes no second line.
    EXPECT_EQ(ConsoleLinesWith(L"Indication for message \"hungry\" not found"), 1u)
        << "an unchanged message is not looked up again";
    // The first entry takes no cell, so "hungry", second in the list, lands in cell 0.
    EXPECT_EQ(info->indicationCells[0].messageName, L"hungry");
    EXPECT_TRUE(info->indicationCells[0].icon->IsVisible());
    EXPECT_EQ(info->indicationCells[0].icon->GetToolTip(), L"NOT FOUND: hungry");
    EXPECT_EQ(info->indicationCells[1].messageName, L"thirsty");
    EXPECT_FALSE(info->indicationCells[2].icon->IsVisible()) << "cells left over stay hidden";
    // More entries than cells: the rest are ignored.
    std::vector<IndicationEntry> many(10, IndicationEntry{L"tired", L"", L"", 0.5f});
    info->FillIndications(many);
    for (const IndicationCell& cell : info->indicationCells)
    {
        EXPECT_EQ(cell.messageName, L"tired");
    }
    delete info;
}
