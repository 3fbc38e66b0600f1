// The statistics screen over its bundled layouts and hand-made month records: the timer listener,
// the tabs and views, the table page's rows and summary cells, and the guest book's entries from a
// guest book object with lists of different lengths.
#include "ScreenTest.h"

#include "base/Application/EventSystem.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/controls/Radiobutton.h"
#include "base/gui/controls/Text.h"
#include "base/gui/widgets/LifeBar.h"
#include "base/utils/Singleton.h"
#include "game/screens/GuiStatisticGuestBook.h"
#include "game/screens/GuiStatisticParts.h"
#include "game/screens/GuiStatisticTable.h"
#include "game/screens/GuiStatistics.h"
#include "game/screens/ScreensHooks.h"

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Opens the real statistics screen on its bundled layouts, feeds it month records through a hook
// and reads back the texts of the visible cells. The hook copies whatever the fixture's vector
// holds at the moment of the call, so a test changes the vector and then calls a fill or a mode
// handler to see the effect. This pointer leads the hook to that vector and is set only between
// SetUp and TearDown. Tabs are switched by checking a radio button and calling the toggle handler
// by hand. The guest book reads a live game object instead of the month records.
std::vector<StatisticMonthData>* g_statisticMonths = nullptr;

// Decides whether the guest book tab is visible. A test destroys the fixture's application before
// it creates this one, so two applications do not live at once.
class EditorDialogApplication : public TestApplication
{
public:
    bool IsEditorDialogOpen() override { return dialogOpen; }
    bool dialogOpen = false;
};

// Records go in before Open, so that the first show already fills its tables from them.
class GuiStatisticsTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // The listener report counts its interval in ticks, so the tick length is set here: 250
        // ticks of 0.02 make an interval of 5.
        EVENTSYSTEM()->SetTickInterval(0.02f);
        g_statisticMonths = &months;
        ScreensHooks hooks;
        hooks.getStatisticMonths = [](std::vector<StatisticMonthData>& out) { out = *g_statisticMonths; };
        ScreensHooks::Install(hooks);
        for (const char* layer : {"statistic", "statistic_tabmode", "statistic_chartmode", "statistic_guestbook",
                                  "statistic_guestbookentry"})
        {
            // The bundled table is copied into the test's own menu folder, where the screen's Init
            // looks for its layouts.
            const std::string table = BundledMenuTable(layer);
            WriteTable(std::string("menu/") + layer + ".txt", table);
            // Every texture the layout names.
            std::istringstream rows(table);
            std::string row;
            // The first row holds the column names and is dropped, otherwise its fourth cell would
            // be taken for a texture.
            std::getline(rows, row);
            while (std::getline(rows, row))
            {
                std::vector<std::string> cells;
                std::istringstream split(row);
                for (std::string cell; std::getline(split, cell, '|');)
                {
                    cells.push_back(cell);
                }
                // A row may be short or name no texture. The size check must come first, since
                // cell 3 is read right after it.
                if (cells.size() > 3 && !cells[3].empty())
                {
                    AddPicture(std::string("cast/menu/") + layer + "/" + cells[3] + ".tga");
                }
            }
        }
    }
    void TearDown() override
    {
        // The hooks go before the pointer is cleared, because the month hook dereferences it
        // without a check.
        ScreensHooks::Reset();
        g_statisticMonths = nullptr;
        ScreenTest::TearDown();
    }

    // count months from January 2012, visitors i + 1 and so on, income i on "shop".
    void Record(std::size_t count)
    {
        // Replaces earlier records as a whole. Totals and park values keep their defaults, so the
        // sum cells show 0 although the accounts hold entries.
        months.assign(count, {});
        for (std::size_t i = 0; i < count; ++i)
        {
            // Month index 13 becomes February 2013: 2012 + 13 / 12 is 2013 and 1 + 13 % 12 is 2.
            months[i].year = static_cast<std::uint16_t>(2012 + i / 12);
            months[i].month = static_cast<std::uint16_t>(1 + i % 12);
            for (std::size_t k = 0; k < StatisticMonthData::kCountCount; ++k)
            {
                // Each count has its own hundred, so a value tells its origin as long as there are
                // fewer than 100 months: 302 is count 3 of month 2.
                months[i].counts[k] = static_cast<std::uint32_t>(100 * k + i);
            }
            months[i].incomeAccounts["shop"] = static_cast<std::int32_t>(i);
            months[i].outgoAccounts["salary"] = 2;
            months[i].moneyAccount = 1000 + static_cast<std::int64_t>(i);
        }
    }

    GuiStatistics* Open()
    {
        GuiStatistics* screen = GUISTATISTICS();
        // EXPECT instead of ASSERT, because googletest's ASSERT macros return without a value and
        // do not compile in a function that returns one.
        EXPECT_TRUE(screen->Init(true));
        screen->Show();
        EXPECT_TRUE(screen->loaded);
        return screen;
    }

    static void Pick(GuiStatistics* screen, gui::Radiobutton* radio)
    {
        // The handler picks the page from the checked states, so the button has to be checked
        // before it runs.
        GuiStatisticCheck(radio);
        screen->OnTabToggled();
    }

    // Shown or on its way there.
    static bool Up(const gui::Container* page) { return page->IsShown() || page->IsShowing(); }

    static std::size_t Timers()
    {
        // Updating at the event system's own current time moves the clock no further. Tests
        // compare the result with an earlier count, so other timer listeners do not matter.
        EVENTSYSTEM()->Update(EVENTSYSTEM()->GetCurrentTime());
        return EVENTSYSTEM()->GetListenerCount(evtTimer);
    }

    static std::vector<std::wstring> Labels(const GuiStatistic_Table& table)
    {
        std::vector<std::wstring> labels;
        for (const GuiStatistic_Table::TableEntry_t* row : table.GetRows())
        {
            // Throws for a row without labels, which fails the test instead of reading past the
            // vector.
            labels.push_back(row->labels.at(0)->GetText());
        }
        return labels;
    }

    static std::vector<std::wstring> Shown(const std::vector<gui::Text*>& cells)
    {
        std::vector<std::wstring> texts;
        for (const gui::Text* cell : cells)
        {
            // Unused cells stay in the table and are only hidden, so the size of the result is the
            // number of columns in use.
            if (cell->IsVisible())
            {
                texts.push_back(cell->GetText());
            }
        }
        return texts;
    }

    // What the month hook hands out. A change shows only after the next fill.
    std::vector<StatisticMonthData> months;
};

TEST_F(GuiStatisticsTest, ShowingRegistersTheListenerOnceAndHidingRemovesIt)
{
    Record(3);
    const std::size_t before = Timers();
    GuiStatistics* screen = Open();
    // A second show without a hide between must not add a second listener, hence before + 1 below.
    screen->Show();
    EXPECT_EQ(Timers(), before + 1);
    EXPECT_EQ(screen->GetPage(), GuiStatistics::kFinancesPage);
    EXPECT_FALSE(screen->IsChartView());
    EXPECT_FALSE(screen->GetGuestBookTab()->IsVisible()) << "no editor dialog is open";
    ASSERT_NE(screen->GetTablePage(), nullptr);
    EXPECT_TRUE(screen->GetTablePage()->loaded);
    EXPECT_TRUE(screen->GetTablePage()->IsFinanceMode());
    screen->Hide();
    EXPECT_EQ(Timers(), before);
    EXPECT_FALSE(Up(screen->GetTablePage()));
    screen->Show();
    EXPECT_EQ(Timers(), before + 1);
    EXPECT_TRUE(EVENTSYSTEM()->GetListenerReport(evtTimer).find("interval = 250 ticks") != std::string::npos);
}

TEST_F(GuiStatisticsTest, TheTabsAndViewsPickThePage)
{
    // Destroyed first, so that the editor application below is the only one.
    application.reset();
    EditorDialogApplication editor;
    editor.dialogOpen = true;
    Record(2);
    GuiStatistics* screen = Open();
    EXPECT_TRUE(screen->GetGuestBookTab()->IsVisible());

    Pick(screen, screen->GetGuestBookTab());
    EXPECT_EQ(screen->GetPage(), GuiStatistics::kGuestBookPage);
    EXPECT_FALSE(screen->GetTableViewButton()->IsVisible());
    EXPECT_FALSE(screen->GetChartViewButton()->IsVisible());
    EXPECT_FALSE(Up(screen->GetTablePage()));
    EXPECT_TRUE(Up(screen->GetGuestBookPage()));

    Pick(screen, screen->GetStatisticTab());
    EXPECT_EQ(screen->GetPage(), GuiStatistics::kStatisticPage);
    EXPECT_TRUE(screen->GetTableViewButton()->IsVisible());
    EXPECT_FALSE(Up(screen->GetGuestBookPage()));
    EXPECT_TRUE(Up(screen->GetTablePage()));
    // Finances and statistics share one table page, which only changes its mode.
    EXPECT_FALSE(screen->GetTablePage()->IsFinanceMode());

    // Neither view button checked: the chart.
    GuiStatisticUncheck(screen->GetTableViewButton());
    screen->OnTabToggled();
    EXPECT_TRUE(screen->IsChartView());
    EXPECT_FALSE(Up(screen->GetTablePage()));

    // Every show starts at the finances again; the view stays.
    screen->Hide();
    screen->Show();
    EXPECT_EQ(screen->GetPage(), GuiStatistics::kFinancesPage);
    EXPECT_TRUE(screen->IsChartView());
    screen->Hide();
    // The editor application is a local and dies at the end of this body, before TearDown. The
    // singletons are destroyed while it still lives.
    DestroySingletons();
}

TEST_F(GuiStatisticsTest, TheCountTableListsItsRowsInTheFixedOrderCutToTheColumns)
{
    LoadBundledEnglish();
    Record(10);
    GuiStatistics* screen = Open();
    Pick(screen, screen->GetStatisticTab());
    GuiStatistic_Table& table = *screen->GetTablePage();
    // Showing starts six months before the end: 10 - 6 = 4, so months 4 to 9 get columns.
    EXPECT_EQ(table.GetNavigation().firstMonth, 4u);
    EXPECT_EQ(Labels(table),
              (std::vector<std::wstring>{L"Services", L"New visitors", L"Plants", L"Enclosure facilities", L"Staff",
                                         L"Decorations", L"Visitors", L"Animals"}));
    // Month index 4 is May, since January has index 0.
    EXPECT_EQ(Shown(table.GetColumnLabels()),
              (std::vector<std::wstring>{L"May/12", L"Jun/12", L"Jul/12", L"Aug/12", L"Sep/12", L"Oct/12"}));
    // The visitors row (record index 0) of months 4 to 9.
    const GuiStatistic_Table::TableEntry_t* visitors = table.GetRows().at(6);
    // Count 0 of month 9 is 100 * 0 + 9.
    EXPECT_EQ(visitors->lastValue->GetText(), L"9");
    EXPECT_TRUE(Shown(table.GetSumValues()).empty());

    // From month 0 the table has ten values for seven columns: cut.
    table.OnStartClicked();
    // Seven columns from month 0 end at month 6, whose visitor count is 6. The values of months 7
    // to 9 are dropped.
    EXPECT_EQ(table.GetRows().at(6)->lastValue->GetText(), L"6");
    EXPECT_EQ(Shown(table.GetColumnLabels()).size(), 7u);

    // No months: no rows, no headers.
    months.clear();
    table.FillStatistics();
    EXPECT_TRUE(table.GetRows().empty());
    EXPECT_TRUE(Shown(table.GetColumnLabels()).empty());
}

TEST_F(GuiStatisticsTest, TheFinanceTableWithoutAccountListOrMonths)
{
    LoadBundledEnglish();
    Record(3);
    GuiStatistics* screen = Open();
    GuiStatistic_Table& table = *screen->GetTablePage();
    // No "accounttypelist" in the data store: every collected account still gets a row.
    ASSERT_EQ(Labels(table).size(), 2u);
    EXPECT_EQ(Labels(table)[0], L"Salaries");
    // Outgo enters the table negated: the 2 booked on "salary" shows as -2. The income row below
    // ends with month 2's 2.
    EXPECT_EQ(table.GetRows()[0]->lastValue->GetText(), L"-2");
    EXPECT_EQ(table.GetRows()[1]->lastValue->GetText(), L"2");
    EXPECT_EQ(Shown(table.GetDepositValues()), (std::vector<std::wstring>{L"1000", L"1001", L"1002"}));
    EXPECT_EQ(Shown(table.GetSumValues()), (std::vector<std::wstring>{L"0", L"0", L"0"}));
    // A damaged park value (not a number, or beyond 64 bits) still gives a defined cell.
    // Park values are cut toward zero; the narrow cell may wrap a long number.
    months[0].parkSellValue = std::nan("");
    months[1].parkSellValue = 1e300;
    months[2].parkSellValue = -2.7;
    table.FillFinances();
    // Not a number gives 0, 1e300 is held at 9200000000000000000, just below the 64-bit maximum of
    // about 9.22e18, and -2.7 becomes -2.
    std::vector<std::wstring> ratings = Shown(table.GetRatingValues());
    for (std::wstring& rating : ratings)
    {
        std::erase(rating, L'\n');
    }
    EXPECT_EQ(ratings, (std::vector<std::wstring>{L"0", L"9200000000000000000", L"-2"}));

    // Complete with one month: one column of zeros.
    Record(1);
    table.OnCompleteSelected();
    EXPECT_EQ(Shown(table.GetColumnLabels()), (std::vector<std::wstring>{L"Total"}));
    EXPECT_EQ(Shown(table.GetDepositValues()), (std::vector<std::wstring>{L"0"}));
    EXPECT_EQ(Shown(table.GetRatingValues()), (std::vector<std::wstring>{L"0"}));
    EXPECT_EQ(Shown(table.GetSumValues()), (std::vector<std::wstring>{L"0"}));
    EXPECT_EQ(table.GetRows().at(0)->lastValue->GetText(), L"0");

    // No months in monthly mode: the deposit row still shows 0 in its first cell.
    months.clear();
    table.OnMonthlySelected();
    EXPECT_TRUE(table.GetRows().empty());
    EXPECT_EQ(Shown(table.GetDepositValues()), (std::vector<std::wstring>{L"0"}));
    EXPECT_TRUE(Shown(table.GetSumValues()).empty());
}

TEST_F(GuiStatisticsTest, TheGuestBookShowsTheHighestPositionsFirst)
{
    application.reset();
    EditorDialogApplication editor;
    editor.dialogOpen = true;
    GuiStatistics* screen = Open();
    Pick(screen, screen->GetGuestBookTab());
    GuiStatistic_GuestBook& book = *screen->GetGuestBookPage();
    ASSERT_TRUE(book.loaded);
    // The page may be refreshed before a guest book object exists and must then leave its empty
    // list alone.
    book.Refresh();
    EXPECT_TRUE(book.GetEntries().empty()) << "no guest book object: nothing changes";

    GameObjectPtr object;
    GAMEOBJECTMANAGER()->CreateObject(object, L"guestbook", L"special", 0);
    ASSERT_TRUE(object);
    // The size limits the entries: the lists hold five elements, yet only positions 0 to 2 are
    // shown.
    object->AddULong("blogsize", 3);
    object->AddStringList("blogtextlabellist", {"a", "b", "c", "d", "e"});
    object->AddWStringList("blogauthorlist", {L"Ann", L"Bo", L"Cy", L"Di", L"Ed"});
    object->AddFloatList("blogsatisfactionlist", {1.4f, 0.5f, -0.2f, 1.0f, 1.0f});
    // Levels are drawn as fifths: 3 gives 0.6. The cast turns -1 into 4294967295, which fills the
    // bar to 1 and no further.
    object->AddULongList("bloglevellist", {3, static_cast<std::uint32_t>(-1), 0, 5, 5});
    book.Refresh();
    const std::vector<guiGuestBookEntry_t*>& entries = book.GetEntries();
    ASSERT_EQ(entries.size(), 3u);
    const wchar_t* names[] = {L"Cy", L"Bo", L"Ann"};
    // In display order, so position 2 comes first. Satisfaction is held between 0 and 1 for the
    // bar: -0.2 gives 0 and 1.4 gives 1.
    const float satisfaction[] = {0.0f, 0.5f, 1.0f};
    const float level[] = {0.0f, 1.0f, 0.6f};
    for (std::size_t i = 0; i < 3; ++i)
    {
        ASSERT_TRUE(entries[i]->loaded) << i;
        EXPECT_EQ(entries[i]->nameText->GetText(), names[i]);
        // The background alternates from row to row, with the middle row of the three going
        // without.
        EXPECT_EQ(entries[i]->background->IsVisible(), i != 1) << i;
        EXPECT_FLOAT_EQ(entries[i]->satisfactionBar->fillFraction, satisfaction[i]) << i;
        EXPECT_NEAR(entries[i]->levelBar->fillFraction, level[i], 1e-6) << i;
    }
    // (1.4 + 0.5 - 0.2) / 3, the 1.4 counted as it is.
    EXPECT_NEAR(book.GetAverageBar()->fillFraction, 1.7f / 3.0f, 1e-6);

    // Lists of different lengths: only as far as the shortest.
    object->WStringListAtByName("blogauthorlist")->resize(1);
    book.Refresh();
    ASSERT_EQ(book.GetEntries().size(), 1u);
    EXPECT_EQ(book.GetEntries()[0]->nameText->GetText(), L"Ann");
    EXPECT_FLOAT_EQ(book.GetAverageBar()->fillFraction, 1.0f);
    // An empty list leaves no entry to divide by, and the average must come out as 0.
    object->FloatListAtByName("blogsatisfactionlist")->clear();
    book.Refresh();
    EXPECT_TRUE(book.GetEntries().empty());
    EXPECT_FLOAT_EQ(book.GetAverageBar()->fillFraction, 0.0f);
    screen->Hide();
    DestroySingletons();
}
} // namespace
