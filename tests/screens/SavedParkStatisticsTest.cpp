// The statistics screen fed from the bundled saved park (save/twoyears.sav of the staged run
// folder): the economy and statistics blocks read from the saved game as its load reads them, the
// screen's months and account types taken from them as the game hands them over. The finance
// table opens on the last six months with the saved deposits and month headers, and the annual
// view shows the saved park's years.
#include "ScreenHarness.h"

#include "base/gui/controls/Radiobutton.h"
#include "base/gui/controls/Text.h"
#include "base/utils/StringConvert.h"
#include "base/utils/XMLDocument.h"
#include "game/economy/EcoSimImpl.h"
#include "game/economy/Statistic.h"
#include "game/screens/GuiScreenRegistry.h"
#include "game/screens/GuiScreens.h"
#include "game/screens/GuiStatisticParts.h"
#include "game/screens/GuiStatisticTable.h"
#include "game/screens/GuiStatistics.h"
#include "game/screens/ScreensHooks.h"
#include "game/services/LoadSaveImpl.h"

#include <string>

namespace
{
class SavedParkStatisticsTest : public ScreenHarness
{
protected:
    void SetUp() override
    {
        ScreenHarness::SetUp();
        if (IsSkipped() || HasFatalFailure())
        {
            return;
        }
        XMLDocument document;
        ASSERT_TRUE(document.Open(RunFolder("save\\twoyears.sav"), XMLDocument::kRead))
            << "the staged run folder holds the bundled saved park";
        ASSERT_TRUE(ECOSIM()->Load(document));
        ASSERT_TRUE(STATISTIC()->Load(document, LoadSaveImpl::kFileVersion));
        document.Close();
        ScreensHooks hooks;
        AddStatisticScreensHooks(hooks);
        ScreensHooks::Install(hooks);
        InitGuiScreens();
        screen = dynamic_cast<GuiStatistics*>(FindGuiScreen(L"statistic"));
        ASSERT_NE(screen, nullptr);
    }
    void TearDown() override
    {
        ScreensHooks::Reset();
        ScreenHarness::TearDown();
    }

    GuiStatistics* screen = nullptr;
};
} // namespace

TEST_F(SavedParkStatisticsTest, TheFinanceTableShowsTheSavedParksMonthsAndYears)
{
    const Statistic* statistic = STATISTIC();
    ASSERT_EQ(statistic->GetMonthCount(), 25u) << "two years of closed months and the running one";
    screen->Show();
    screen->ShowFinances();
    Tick(5);
    GuiStatistic_Table* table = screen->GetTablePage();
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(table->loaded);
    // Every account of the saved months has a row (the harness's data store gives the economy no
    // list of account types, so the rows follow the months' accounts).
    EXPECT_EQ(table->GetRows().size(), statistic->GetMonthData(0).incomeAccounts.size());

    // The last six months: August 2013 to the running January 2014.
    const std::uint32_t first = statistic->GetMonthCount() - 6;
    ASSERT_EQ(table->GetNavigation().firstMonth, first);
    ASSERT_GE(table->GetDepositValues().size(), 6u);
    ASSERT_GE(table->GetColumnLabels().size(), 6u);
    for (std::uint32_t i = 0; i < 6; ++i)
    {
        const MonthRecord& record = statistic->GetMonthData(first + i);
        StatisticMonthData header;
        header.year = record.year;
        header.month = record.month;
        EXPECT_EQ(table->GetColumnLabels()[i]->GetText(), GuiStatisticMonthHeaderText(header)) << i;
        EXPECT_EQ(table->GetDepositValues()[i]->GetText(), std::to_wstring(record.moneyAccount)) << i;
    }
    EXPECT_TRUE(MatchesReference(TakeScreenshot(), "statistic_savedpark_months"));

    // The annual view from the first year: 2012, 2013 and the running 2014.
    ClickOn(table->GetAnnualButton());
    Tick(5);
    ASSERT_TRUE(table->GetNavigation().annual);
    table->OnStartClicked();
    Tick(2);
    for (std::size_t i = 0; i < 3; ++i)
    {
        const std::wstring& header = table->GetColumnLabels()[i]->GetText();
        EXPECT_TRUE(header.ends_with(std::to_wstring(2012 + i))) << ToNarrow(header);
    }
    EXPECT_TRUE(MatchesReference(TakeScreenshot(), "statistic_savedpark_years"));
}
