// Month records: the running month refreshed, the month closed with its objects' figures turned
// over, and records out of range.
#include "StatisticFixture.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/time/AITime.h"
#include "base/time/CDateImpl.h"
#include "base/utils/Callback.h"
#include "base/utils/ErrorImpl.h"
#include "game/economy/MarketingSystem.h"
#include "game/economy/Statistic.h"

#include <algorithm>
#include <string>
#include <vector>

// Runs a whole January: one evaluation a day, then the close on 1 February, then February's first
// evaluation. It pins down what the close does to the record, the objects, the bank and the
// campaign, and that the new record stays empty until it is evaluated.
TEST_F(StatisticFixture, AMonthClosesIntoItsRecordAndTheNextStartsInTheSameStep)
{
    Statistic* statistic = STATISTIC();
    statistic->m_parkLevel = 2;
    // Reset empties the history but leaves the park level alone, so the 2 set above still reaches
    // January's record and picks the campaign.
    statistic->Reset();
    EXPECT_EQ(statistic->GetMonthCount(), 0u);
    const GameObjectPtr kiosk = Make(L"kiosk",
                                     [](GameObject& o)
                                     {
                                         o.AddBool("open", true);
                                         // 30 a month is exactly 1 a day, so thirty evaluations
                                         // book 30.
                                         o.AddLong("maintenance", 30);
                                         o.AddLong("maintenancemonth", 0);
                                         // The totals start at figures unlike the month's, to show
                                         // that the close replaces them: 999 becomes 30, 5 becomes
                                         // 70 and 400 becomes 12.
                                         o.AddInt64("maintenancetotal", 999);
                                         o.AddString("accounttype", "food");
                                         o.AddLong("income", 70);
                                         o.AddInt64("incometotal", 5);
                                         o.AddLong("interactorcountthismonth", 12);
                                         o.AddLong("interactorcounttotal", 400);
                                     });
    const GameObjectPtr stand = Make(L"stand without totals",
                                     [](GameObject& o)
                                     {
                                         o.AddBool("open", true);
                                         // There is no total to turn this income over to, yet the
                                         // close must still set it back to 0.
                                         o.AddLong("income", 9);
                                     });
    const GameObjectPtr guest = Make(L"guest",
                                     [](GameObject& o)
                                     {
                                         o.AddBool("visitor", true);
                                         // Counts the guest as new in January; the close clears
                                         // the flag, so February counts the same guest only as a
                                         // visitor.
                                         o.AddBool("newthismonth", true);
                                     });
    economy->Transaction("fees", 500, 1.0f, false, false, false);
    // Day 1's evaluation, for the date SetUp left. It opens the first record and starts the
    // campaign for park level 2.
    statistic->EvaluateMonth();
    ASSERT_EQ(statistic->GetMonthCount(), 1u);
    const std::wstring campaign = L"default_level2";
    ASSERT_EQ(MARKETINGSYSTEM()->GetCampaigns().size(), 1u);
    // The campaign type here has no data: give it the run time the real ones carry.
    MARKETINGSYSTEM()->GetCampaigns().front()->AddInt64("lifecount", 0);

    // The last tick of 30 January, then 1 February: the calendar closes the month before the
    // day's evaluation.
    for (std::int32_t day = 2; day <= 30; ++day)
    {
        // Days 2 to 30 add 29 daily shares to the one of day 1.
        SetDay(day);
        statistic->EvaluateMonth();
    }
    EXPECT_EQ(*kiosk->LongAt(MAINTENANCEMONTH), 30);
    // Months have 30 days here, so day 31 is already 1 February. CollectMonth(false) runs before
    // any evaluation of that day; otherwise February's first share would land in January.
    SetDay(31);
    ASSERT_EQ(GLOBALDATE()->m_Month, 2);
    statistic->CollectMonth(false);

    // Closing adds the record of the next month at once, hence two.
    ASSERT_EQ(statistic->GetMonthCount(), 2u);
    const MonthRecord& january = statistic->GetMonthData(0);
    EXPECT_EQ(january.year, 1);
    EXPECT_EQ(january.month, 1);
    EXPECT_EQ(january.monthCounter, 1);
    EXPECT_EQ(january.parkLevel, 2);
    EXPECT_EQ(january.visitors, 1u);
    EXPECT_EQ(january.newVisitors, 1u);
    EXPECT_EQ(january.totalIncome, 500);
    EXPECT_EQ(january.totalOutgo, 30);
    EXPECT_EQ(january.incomeAccounts.at("fees"), 500);
    EXPECT_EQ(january.outgoAccounts.at("food"), 30);
    // 500 in fees less 30 for maintenance.
    EXPECT_EQ(january.moneyAccount, 470);
    // The new month's record is all zero until the same step's evaluation fills it.
    const MonthRecord& february = statistic->GetMonthData(1);
    EXPECT_EQ(february.visitors, 0u);
    EXPECT_EQ(february.month, 0);
    EXPECT_TRUE(february.incomeAccounts.empty());

    EXPECT_EQ(*kiosk->Int64At(MAINTENANCETOTAL), 30);
    EXPECT_EQ(*kiosk->LongAt(MAINTENANCEMONTH), 0);
    EXPECT_EQ(*kiosk->Int64At(INCOMETOTAL), 70);
    EXPECT_EQ(*kiosk->LongAt(INCOME), 0);
    EXPECT_EQ(*kiosk->LongAt(INTERACTORCOUNTTOTAL), 12);
    EXPECT_EQ(*kiosk->LongAt(INTERACTORCOUNTTHISMONTH), 0);
    EXPECT_EQ(*stand->LongAt(INCOME), 0);
    EXPECT_FALSE(guest->TestBool(NEWTHISMONTH));
    // The bank's figures per account start again with the month, while the balance carries on.
    EXPECT_EQ(economy->GetIncome("fees"), 0);
    EXPECT_EQ(economy->GetOutgo("food"), 0);
    // The close adds the length of the month in ticks: 30 days of 500, so 15000.
    EXPECT_EQ(*MARKETINGSYSTEM()->GetCampaigns().front()->Int64At(LIFECOUNT), 30 * 500);

    statistic->EvaluateMonth();
    // The evaluation fills the record the close has opened and must not add a third.
    ASSERT_EQ(statistic->GetMonthCount(), 2u);
    const MonthRecord& running = statistic->GetMonthData(1);
    EXPECT_EQ(running.year, 1);
    EXPECT_EQ(running.month, 2);
    EXPECT_EQ(running.monthCounter, january.monthCounter);
    EXPECT_EQ(running.visitors, 1u);
    EXPECT_EQ(running.newVisitors, 0u);
    // 470 less February's first daily share of 1.
    EXPECT_EQ(running.moneyAccount, 469);
    EXPECT_EQ(running.totalOutgo, 1);
}

// An index past the history must yield an empty record and a log line, for the plain read and for
// the chart's read alike.
TEST_F(StatisticFixture, RecordsOutOfRangeAreEmptyAndNeverReadPastTheHistory)
{
    // Static so that the lambda below can reach it without a capture. It therefore keeps its
    // content between runs and is cleared first.
    static std::vector<std::wstring> debugLines;
    debugLines.clear();
    ErrorImpl* log = ERROR();
    log->debugEnabled = true;
    log->SetDebugHook(NewCallback<FunctionCallback1Param<void, std::wstring>>(
        [](std::wstring line) { debugLines.push_back(std::move(line)); }));
    const auto outOfRange = []
    {
        return std::count_if(debugLines.begin(), debugLines.end(),
                             [](const std::wstring& line)
                             { return line.find(L"Monthnumber is Out of Range") != std::wstring::npos; });
    };

    Statistic* statistic = STATISTIC();
    statistic->Reset();
    economy->Transaction("fees", 25, 1.0f, false, false, false);
    // With true the running month is written to its record and stays open, so the history holds
    // one record, not two.
    statistic->CollectMonth(true);
    ASSERT_EQ(statistic->GetMonthCount(), 1u);
    EXPECT_EQ(statistic->GetMonthData(0).totalIncome, 25);
    EXPECT_EQ(outOfRange(), 0);
    // 1 is the first index past the end. 0xFFFFFFFF is what -1 becomes as an unsigned index; a
    // check that adds 1 to it would wrap to 0 and let it through.
    for (const std::uint32_t index : {1u, 2u, 0xFFFFFFFFu})
    {
        SCOPED_TRACE(index);
        EXPECT_EQ(statistic->GetMonthData(index).totalIncome, 0);
        EXPECT_TRUE(statistic->GetChartMonthData(index).incomeAccounts.empty());
    }
    // Each read out of range is logged, the chart's as well.
    EXPECT_EQ(outOfRange(), 6);
}
