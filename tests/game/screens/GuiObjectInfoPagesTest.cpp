// The object information panel's layout, pages and tabs: every part of the bundled layout bound,
// misshapen layouts refused with their messages, the pages each kind of object offers, and how
// the tabs and the selected page follow each other across showing and hiding.
#include "ObjectInfoFixture.h"

#include "base/GameObject/GameObject.h"
#include "base/gui/controls/Radiobutton.h"
#include "base/gui/controls/Text.h"
#include "base/utils/Singleton.h"
#include "game/screens/GuiObjectInfo.h"

#include <regex>
#include <string>
#include <vector>

namespace
{
using Pages = std::vector<std::int32_t>;

// Gives the pages in ascending number, not in the order the panel offers them. Pages without a tab
// are passed over.
std::vector<std::int32_t> VisibleTabPages(const GuiBaseObjectInfo& screen)
{
    std::vector<std::int32_t> pages;
    for (std::int32_t page = 0; page < kObjectInfoPageCount; ++page)
    {
        if (screen.tabsByPage[page] && screen.tabsByPage[page]->IsVisible())
        {
            pages.push_back(page);
        }
    }
    return pages;
}

// Returns the lowest page whose tab is checked, or PageNone when none is. A second checked tab
// would go unnoticed, so this relies on the group keeping one at a time.
std::int32_t CheckedTabPage(const GuiBaseObjectInfo& screen)
{
    for (std::int32_t page = 0; page < kObjectInfoPageCount; ++page)
    {
        if (screen.tabsByPage[page] && screen.tabsByPage[page]->IsChecked())
        {
            return page;
        }
    }
    return PageNone;
}

// Adds nothing to the shared fixture; it gives these tests a group name of their own.
class GuiObjectInfoPagesTest : public ObjectInfoTest
{
};
} // namespace

// Loads the real layout and checks the parts the panel found in it. The row counts must agree with
// each other, as the next test shows by breaking them.
TEST_F(GuiObjectInfoPagesTest, TheBundledLayoutGivesEveryPartAndTheTabTable)
{
    GuiObjectInfo* info = GUIOBJECTINFO();
    ASSERT_TRUE(info->Init(false));
    EXPECT_TRUE(info->loaded);
    EXPECT_EQ(info->textRows.size(), 7u);
    EXPECT_EQ(info->columnRows.size(), 7u);
    EXPECT_EQ(info->indicationCells.size(), 6u);
    for (std::int32_t page = 0; page < kObjectInfoPageCount; ++page)
    {
        // These four pages have no tab, and the comparison works both ways: a tab missing
        // elsewhere fails as well as one too many here.
        const bool noTab = page == 0 || page == 6 || page == 10 || page == PageRide;
        EXPECT_EQ(info->tabsByPage[page] == nullptr, noTab) << "page " << page;
    }
    // The first tab starts checked; the tabs from the statistics tab on start hidden.
    EXPECT_TRUE(info->mostUrgentNeedTab->IsChecked());
    EXPECT_EQ(VisibleTabPages(*info), (Pages{1, 2, 3, 4, 5, 7}));
    EXPECT_EQ(info->maxObjectNameLength, -1) << "no configuration object in this test";
    // The panel reports a part it cannot find on the console, so silence means that each part it
    // asked for was there.
    EXPECT_EQ(ConsoleLinesWith(L"could not get"), 0u);
}

// Starting from the bundled layout keeps each case down to one fault, so the message can be traced
// to the changed row.
TEST_F(GuiObjectInfoPagesTest, MisshapenLayoutsAreRefusedWithTheirMessage)
{
    const std::string bundled = BundledMenuTable("objectinfo");
    // Each case rewrites one row of the bundled table (a regular expression on it).
    const struct
    {
        // The bracketed group catches the four fields between the name and the grid size, and $1
        // puts them back unchanged. Only the last two numbers differ, as in 1|7 becoming 1|8; the
        // last case renames a button instead.
        const char* pattern;
        const char* replacement;
        const wchar_t* message;
    } cases[] = {
        {R"(Text_Vector\|value\|\|\|([^|]*\|[^|]*\|[^|]*\|[^|]*)\|1\|7)", "Text_Vector|value|||$1|2|7",
         L"only vectors with 1 colum are allowed here!"},
        {R"(Text_Vector\|text\|\|\|([^|]*\|[^|]*\|[^|]*\|[^|]*)\|1\|7)", "Text_Vector|text|||$1|1|8",
         L"inconsistency in vector sizes (2 Column GUI-Table)!"},
        {R"(Picture_Vector\|barred\|\|bar_empty\|([^|]*\|[^|]*\|[^|]*\|[^|]*)\|1\|7)",
         "Picture_Vector|barred||bar_empty|$1|1|5", L"inconsistency in vector sizes (2 Column GUI-Table)!"},
        {R"(Text_Vector\|text_col3\|\|\|([^|]*\|[^|]*\|[^|]*\|[^|]*)\|1\|7)", "Text_Vector|text_col3|||$1|1|9",
         L"inconsistency in vector sizes (3 Column GUI-Table)!"},
        {R"(Text_Vector\|indicationvalue\|\|\|([^|]*\|[^|]*\|[^|]*\|[^|]*)\|6\|1)",
         "Text_Vector|indicationvalue|||$1|5|1",
         L"The indication vector and indication text vector must have the same number of elements!"},
        {R"(Button\|editname\|)", "Button|editnamex|", L"could not get [editname]"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pattern);
        const std::string table = std::regex_replace(bundled, std::regex(c.pattern), c.replacement);
        // A pattern that matches nothing returns the text unchanged. Without this check a later
        // change of the layout would leave the case testing a sound table.
        ASSERT_NE(table, bundled) << "the case does not match the bundled layout";
        WriteTable("menu/objectinfo.txt", table);
        // Drops the lines of the case before, so the count of one message below belongs to this
        // load alone.
        console.clear();
        // A new panel for each case, so nothing bound by an earlier load can help this one. The
        // test owns it and deletes it at the end of the loop.
        auto* info = new CountingObjectInfo;
        EXPECT_FALSE(info->Init(false));
        EXPECT_FALSE(info->loaded);
        EXPECT_EQ(ConsoleLinesWith(c.message), 1u);
        // A panel that did not load shows nothing and does nothing.
        info->Show();
        EXPECT_FALSE(info->IsShown());
        EXPECT_EQ(info->updates, 0);
        delete info;
    }
}

// The offered pages follow from the object's types and attributes, from the view and its flags,
// and from whether it stands for a cell. The lists are compared in order, because the first page
// offered is the one opened by default.
TEST_F(GuiObjectInfoPagesTest, EachKindOfObjectOffersItsPages)
{
    auto* info = new CountingObjectInfo;
    ASSERT_TRUE(info->Init(false));
    const GameObjectPtr animal = Make(1, {"animal"});
    const GameObjectPtr wild = Make(2, {"animal", "environmentanimal"});
    const GameObjectPtr entrance = Make(3);
    entrance->AddLong("maintenance", 10);
    entrance->AddStringList("blogtextlabellist", {});
    entrance->AddString("accounttype", "entrance");
    const GameObjectPtr kitchen = Make(4, {"foodproduction"});
    // Has the same attributes as the entrance, so the page 1 in front of its list comes from its
    // type.
    kitchen->AddLong("maintenance", 10);
    kitchen->AddStringList("blogtextlabellist", {});
    kitchen->AddString("accounttype", "entrance");
    // The upkeep that gives the buildings page 8 gives a rail vehicle no page at all.
    const GameObjectPtr train = Make(5, {"railvehicle"});
    train->AddLong("maintenance", 10);
    const GameObjectPtr visitor = Make(6, {"visitor"});
    const GameObjectPtr staff = Make(7, {"staff"});
    const GameObjectPtr hut = Make(8);
    hut->AddLong("price", 300);
    const GameObjectPtr cell = Make(9, {"plant"});
    const GameObjectPtr paidCell = Make(10);
    // Upkeep is the one thing that brings a page to a terrain cell.
    paidCell->AddLong("maintenance", 1);
    const GameObjectPtr ride = Make(11, {"ride"});
    const GameObjectPtr feeder = Make(12, {"feeder"});
    const struct
    {
        const char* what;
        // Points to the objects above, which live until the end of the test.
        const GameObjectPtr* object;
        bool isCell;
        std::int32_t variant;
        std::int32_t flags;
        Pages pages;
    } cases[] = {
        {"animal", &animal, false, 0, 1, {1, 2, 4, 5, 7}},
        {"environment animal", &wild, false, 0, 1, {1}},
        {"entrance building", &entrance, false, 0, 1, {11, 8, 16}},
        {"food production", &kitchen, false, 0, 1, {1, 11, 8, 16}},
        {"rail vehicle", &train, false, 0, 1, {}},
        {"visitor", &visitor, false, 0, 1, {1, 18, 12, 17, 14}},
        {"staff", &staff, false, 0, 1, {1}},
        {"ride", &ride, false, 0, 1, {15}},
        {"feeder", &feeder, false, 0, 1, {1}},
        {"trade view building", &hut, false, 1, 1, {9}},
        {"trade view visitor", &visitor, false, 1, 1, {9, 18, 12, 17, 14}},
        {"trade view staff", &staff, false, 1, 1, {9, 1}},
        {"trade view animal", &animal, false, 1, 16, {9}},
        {"staff with flag 2", &staff, false, 1, 2, {}},
        {"terrain cell", &cell, true, 0, 1, {}},
        {"terrain cell with upkeep", &paidCell, true, 0, 1, {8}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The view and its flags are read while the pages are collected, so they have to be set
        // first. The visitor shows the effect: page 1 in the ordinary view becomes page 9 in the
        // trade view.
        info->variant = c.variant;
        info->tradeFlags = c.flags;
        info->CollectPages(*c.object, c.isCell);
        EXPECT_EQ(info->availablePages, c.pages);
    }
    // One page or none: no tab at all.
    info->variant = 0;
    info->CollectPages(wild, false);
    info->ShowTabs();
    EXPECT_TRUE(VisibleTabPages(*info).empty());
    info->CollectPages(visitor, false);
    info->ShowTabs();
    // The same five pages as in the visitor case, here in ascending order because the helper walks
    // the tabs by number.
    EXPECT_EQ(VisibleTabPages(*info), (Pages{1, 12, 14, 17, 18}));
    delete info;
}

// Uses a panel that counts its updates, so the test can tell a page that was drawn again from one
// that was left alone.
TEST_F(GuiObjectInfoPagesTest, TabsFollowTheSelectedPage)
{
    auto* info = new CountingObjectInfo;
    ASSERT_TRUE(info->Init(false));
    const GameObjectPtr entrance = Make(3);
    entrance->AddLong("maintenance", 10);
    entrance->AddStringList("blogtextlabellist", {});
    entrance->AddString("accounttype", "entrance");
    Focus(3);
    info->Show();
    ASSERT_TRUE(info->IsShown());
    info->CollectPages(entrance, false);

    // Switching to the selected page changes nothing and draws nothing.
    info->SwitchPage(PageStatistic, true);
    EXPECT_EQ(CheckedTabPage(*info), PageStatistic);
    // Taken after the first switch, so only the calls that follow are measured.
    const int updates = info->updates;
    info->SwitchPage(PageStatistic, true);
    EXPECT_EQ(info->updates, updates);
    // Clicking the checked tab draws the same page again.
    info->OnTabToggled(info->statisticTab);
    EXPECT_EQ(info->updates, updates + 1);
    EXPECT_EQ(info->selectedPage, PageStatistic);
    EXPECT_EQ(info->checkedPage, PageStatistic);
    // Another tab's click selects its page.
    info->visitorsTab->state = gui::Radiobutton::kStateChecked;
    // Does by hand what a real click does before the handler runs: the clicked tab is checked and
    // the others in its group are not. Skipping this would leave two tabs checked.
    gui::RadiobuttonGroupUncheckOthers(info->tabGroup.get(), info->visitorsTab);
    info->OnTabToggled(info->visitorsTab);
    EXPECT_EQ(info->selectedPage, PageVisitors);

    // Shown again while open: the tab stays checked.
    info->OnShow();
    // Showing an open panel must not run the unchecking that belongs to a fresh opening.
    EXPECT_EQ(CheckedTabPage(*info), PageVisitors);
    // Hidden and shown: every tab unchecked first, then the page comes back when the object still
    // offers it (the base keeps the page across the hide).
    info->Hide();
    EXPECT_FALSE(info->IsShown());
    info->Show();
    EXPECT_EQ(info->selectedPage, PageVisitors);
    EXPECT_EQ(CheckedTabPage(*info), PageVisitors);
    // A page without a tab is taken, and the first visible tab checked.
    info->SwitchPage(PageRide, false);
    EXPECT_EQ(info->selectedPage, PageRide);
    // Some tab has to look selected even though the page has none of its own.
    EXPECT_EQ(CheckedTabPage(*info), VisibleTabPages(*info).front());
    // A disabled tab keeps its look when checked.
    info->guestBookTab->SetEnabled(false);
    // The tab is disabled before its page is selected, so checking it must pick the disabled form
    // of the checked state and not the ordinary one.
    info->SwitchPage(PageGuestBook, false);
    EXPECT_EQ(info->guestBookTab->state, gui::Radiobutton::kStateDisabledChecked);
    delete info;
}

// Unlike the panel in the test before, this screen returns to the first page when it is opened
// again, unless the flag is set before hiding.
TEST_F(GuiObjectInfoPagesTest, TheInformationScreenKeepsThePageOnlyWhenTheSelectionAsks)
{
    const GameObjectPtr first = Make(3);
    first->AddLong("maintenance", 10);
    first->AddStringList("blogtextlabellist", {});
    // Offers the same pages as the first object, so the statistics page can be kept when the
    // selection moves over.
    const GameObjectPtr second = Make(4);
    second->AddLong("maintenance", 10);
    second->AddStringList("blogtextlabellist", {});
    ShowInfoOn(3);
    GuiObjectInfo* info = GUIOBJECTINFO();
    ASSERT_TRUE(info->IsShown());
    EXPECT_EQ(info->availablePages, (Pages{11, 8}));
    EXPECT_EQ(info->selectedPage, PageGuestBook) << "the first page offered";
    // Leaves the default page; otherwise a kept page and a reset one would look the same.
    info->SwitchPage(PageStatistic, true);

    info->keepPageOnHide = true;
    info->Hide();
    EXPECT_FALSE(info->keepPageOnHide) << "the flag is for one hide";
    Focus(4);
    info->Show();
    // The page is kept although the panel now shows another object.
    EXPECT_EQ(info->selectedPage, PageStatistic);
    EXPECT_EQ(CheckedTabPage(*info), PageStatistic);

    // The flag was used up by the hide before, so this one forgets the page even though the object
    // stays the same.
    info->Hide();
    info->Show();
    EXPECT_EQ(info->selectedPage, PageGuestBook);
    EXPECT_EQ(CheckedTabPage(*info), PageGuestBook);
}
