// The statistics tables' columns from hand-made month records: the monthly, annual and complete
// collectors, the page's navigation and the headers' year digits, with damaged histories (gaps,
// months out of order, empty account maps) giving defined columns.
#include "game/screens/GuiStatisticColumns.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Months from (year, month) on, one after another; month i books income i + 1 on "shop" and outgo
// 1 on "staff", holds deposit 100 × (i + 1) and park value 10 × (i + 1).
std::vector<StatisticMonthData> Months(std::uint16_t year, std::uint16_t month, std::size_t count)
{
    std::vector<StatisticMonthData> months(count);
    for (std::size_t i = 0; i < count; ++i)
    {
        StatisticMonthData& m = months[i];
        m.year = year;
        m.month = month;
        m.incomeAccounts["shop"] = static_cast<std::int32_t>(i + 1);
        m.outgoAccounts["staff"] = 1;
        m.totalIncome = static_cast<std::int64_t>(i + 1);
        m.totalOutgo = 1;
        m.moneyAccount = 100 * static_cast<std::int64_t>(i + 1);
        m.parkSellValue = 10.0 * static_cast<double>(i + 1);
        if (++month > 12)
        {
            month = 1;
            ++year;
        }
    }
    return months;
}

std::wstring Header(const StatisticMonthData& month)
{
    return std::to_wstring(month.month) + L"/" + GuiStatisticYearDigits(month.year);
}

TEST(GuiStatisticColumnsTest, YearDigitsKeepTheLastTwoAndPadOne)
{
    const std::pair<std::uint32_t, const wchar_t*> cases[] = {{2013, L"13"}, {7, L"07"},   {0, L"00"},
                                                              {99, L"99"},   {100, L"00"}, {12345, L"345"}};
    for (const auto& [year, digits] : cases)
    {
        EXPECT_EQ(GuiStatisticYearDigits(year), digits) << year;
    }
}

TEST(GuiStatisticColumnsTest, MonthlyColumnsFromTheFirstMonthOn)
{
    const std::vector<StatisticMonthData> months = Months(2012, 11, 4);
    GuiStatisticFinanceColumns columns;
    GuiStatisticCollectMonthly(months, 1, Header, columns);
    EXPECT_EQ(columns.headers, (std::vector<std::wstring>{L"12/12", L"1/13", L"2/13"}));
    EXPECT_EQ(columns.accounts["shop"], (std::vector<std::int32_t>{2, 3, 4}));
    EXPECT_EQ(columns.accounts["staff"], (std::vector<std::int32_t>{-1, -1, -1}));
    EXPECT_EQ(columns.deposits, (std::vector<std::int64_t>{200, 300, 400}));
    EXPECT_EQ(columns.ratings, (std::vector<double>{20.0, 30.0, 40.0}));
    EXPECT_EQ(columns.sums, (std::vector<std::int64_t>{1, 2, 3}));

    // An account with income in month 0 only ends there: one cell. A first month past the
    // records gives no column.
    std::vector<StatisticMonthData> once = Months(2012, 1, 3);
    once[0].incomeAccounts["gift"] = 50;
    GuiStatisticCollectMonthly(once, 0, Header, columns);
    EXPECT_EQ(columns.accounts["gift"], (std::vector<std::int32_t>{50}));
    GuiStatisticCollectMonthly(once, 7, Header, columns);
    EXPECT_TRUE(columns.headers.empty());
    EXPECT_TRUE(columns.accounts.empty());
}

TEST(GuiStatisticColumnsTest, AnnualColumnsSumTheCalendarYears)
{
    GuiStatisticFinanceColumns columns;
    // March 2012 to February 2013: ten months, then two.
    GuiStatisticCollectAnnual(Months(2012, 3, 12), 2012, L"Year", columns);
    EXPECT_EQ(columns.headers, (std::vector<std::wstring>{L"Year 2012", L"Year 2013"}));
    EXPECT_EQ(columns.accounts["shop"], (std::vector<std::int32_t>{55, 11 + 12}));
    EXPECT_EQ(columns.accounts["staff"], (std::vector<std::int32_t>{-10, -2}));
    EXPECT_EQ(columns.sums, (std::vector<std::int64_t>{45, 21}));
    EXPECT_EQ(columns.deposits, (std::vector<std::int64_t>{1000, 1200}));
    EXPECT_EQ(columns.ratings, (std::vector<double>{100.0, 120.0}));

    // March to July of one year: all five months, July included.
    GuiStatisticCollectAnnual(Months(2012, 3, 5), 2012, L"Year", columns);
    EXPECT_EQ(columns.accounts["shop"], (std::vector<std::int32_t>{15}));
    EXPECT_EQ(columns.deposits, (std::vector<std::int64_t>{500}));

    // A later first year starts at its January: 2013 begins at index 10.
    GuiStatisticCollectAnnual(Months(2012, 3, 24), 2013, L"Year", columns);
    EXPECT_EQ(columns.headers, (std::vector<std::wstring>{L"Year 2013", L"Year 2014"}));
    EXPECT_EQ(columns.accounts["shop"],
              (std::vector<std::int32_t>{11 + 12 + 13 + 14 + 15 + 16 + 17 + 18 + 19 + 20 + 21 + 22, 23 + 24}));

    // No months: no column.
    GuiStatisticCollectAnnual({}, 2012, L"Year", columns);
    EXPECT_TRUE(columns.headers.empty());
    EXPECT_TRUE(columns.deposits.empty());
}

TEST(GuiStatisticColumnsTest, DamagedHistoriesStayInsideTheRecords)
{
    GuiStatisticFinanceColumns columns;
    // A gap: January 2012 then December 2013 (the years promise 13 months, two are recorded).
    std::vector<StatisticMonthData> gap = Months(2012, 1, 2);
    gap[1].year = 2013;
    gap[1].month = 12;
    GuiStatisticCollectAnnual(gap, 2012, L"Y", columns);
    EXPECT_EQ(columns.headers.size(), 2u);
    EXPECT_EQ(columns.accounts["shop"], (std::vector<std::int32_t>{3}));
    EXPECT_EQ(columns.sums, (std::vector<std::int64_t>{1}));

    // Out of order: the last record's year lies before the first's, or a first year from an
    // earlier history lies before the records.
    std::vector<StatisticMonthData> backwards = Months(2014, 5, 3);
    backwards[2].year = 2011;
    GuiStatisticCollectAnnual(backwards, 2014, L"Y", columns);
    EXPECT_TRUE(columns.headers.empty());
    GuiStatisticCollectAnnual(Months(2014, 5, 3), 1990, L"Y", columns);
    EXPECT_EQ(columns.headers, (std::vector<std::wstring>{L"Y 2014"}));
    EXPECT_EQ(columns.accounts["shop"], (std::vector<std::int32_t>{6}));
    // A month count past December in one year: only the records there are are summed.
    std::vector<StatisticMonthData> odd = Months(2014, 1, 2);
    odd[1].month = 60;
    GuiStatisticCollectAnnual(odd, 2014, L"Y", columns);
    EXPECT_EQ(columns.accounts["shop"], (std::vector<std::int32_t>{3}));

    // Empty account maps give no rows and still their columns.
    std::vector<StatisticMonthData> bare(3);
    GuiStatisticCollectMonthly(bare, 0, Header, columns);
    EXPECT_TRUE(columns.accounts.empty());
    EXPECT_EQ(columns.headers.size(), 3u);
}

TEST(GuiStatisticColumnsTest, CompleteTotalsLeaveTheRunningMonthOut)
{
    GuiStatisticFinanceColumns columns;
    GuiStatisticCollectComplete(Months(2012, 1, 4), L"Total", columns);
    EXPECT_EQ(columns.headers, (std::vector<std::wstring>{L"Total"}));
    // Only month 0's income accounts get a row; months 0 to 2 are summed.
    EXPECT_EQ(columns.accounts.size(), 1u);
    EXPECT_EQ(columns.accounts["shop"], (std::vector<std::int32_t>{6}));
    EXPECT_EQ(columns.deposits, (std::vector<std::int64_t>{300}));
    EXPECT_EQ(columns.ratings, (std::vector<double>{30.0}));
    EXPECT_EQ(columns.sums, (std::vector<std::int64_t>{3}));

    for (std::size_t count : {0u, 1u})
    {
        GuiStatisticCollectComplete(Months(2012, 1, count), L"Total", columns);
        EXPECT_EQ(columns.headers.size(), 1u) << count;
        EXPECT_EQ(columns.deposits, (std::vector<std::int64_t>{0})) << count;
        EXPECT_EQ(columns.ratings, (std::vector<double>{0.0})) << count;
        EXPECT_EQ(columns.sums, (std::vector<std::int64_t>{0})) << count;
        EXPECT_EQ(columns.accounts.size(), count) << count;
        if (count == 1)
        {
            EXPECT_EQ(columns.accounts["shop"], (std::vector<std::int32_t>{0}));
        }
    }
}

TEST(GuiStatisticColumnsTest, NavigationOverTenMonths)
{
    const std::vector<StatisticMonthData> months = Months(2012, 1, 10);
    GuiStatisticNavigation navigation;
    navigation.OnShow(months);
    EXPECT_EQ(navigation.firstMonth, 4u);
    navigation.Next(months, false);
    EXPECT_EQ(navigation.firstMonth, 4u) << "4 + 6 is not below 9";
    navigation.Back(months, false);
    EXPECT_EQ(navigation.firstMonth, 3u);
    navigation.Start(months, false);
    EXPECT_EQ(navigation.firstMonth, 0u);
    navigation.Back(months, false);
    EXPECT_EQ(navigation.firstMonth, 0u);
    navigation.Next(months, false);
    EXPECT_EQ(navigation.firstMonth, 1u);
    navigation.End(months, false);
    EXPECT_EQ(navigation.firstMonth, 4u);
    navigation.SelectMonthly(months);
    EXPECT_EQ(navigation.firstMonth, 3u);

    // No months at all: everything stays at 0.
    GuiStatisticNavigation empty;
    for (auto step : {&GuiStatisticNavigation::Start, &GuiStatisticNavigation::Back, &GuiStatisticNavigation::Next,
                      &GuiStatisticNavigation::End})
    {
        (empty.*step)({}, false);
        (empty.*step)({}, true);
    }
    empty.SelectMonthly({});
    empty.SelectAnnual({});
    EXPECT_EQ(empty.firstMonth, 0u);
    EXPECT_EQ(empty.firstYear, 0u);
}

TEST(GuiStatisticColumnsTest, AnnualNavigationMovesTheYears)
{
    // 2010 to 2021.
    const std::vector<StatisticMonthData> months = Months(2010, 1, 144);
    GuiStatisticNavigation navigation;
    navigation.SelectAnnual(months);
    EXPECT_TRUE(navigation.annual && !navigation.monthly && !navigation.complete);
    EXPECT_EQ(navigation.firstYear, 2015u);
    navigation.Next(months, true);
    EXPECT_EQ(navigation.firstYear, 2016u);
    navigation.Next(months, true);
    EXPECT_EQ(navigation.firstYear, 2016u) << "2016 + 5 is not below 2021";
    navigation.Start(months, true);
    EXPECT_EQ(navigation.firstYear, 2010u);
    navigation.Back(months, true);
    EXPECT_EQ(navigation.firstYear, 2010u);
    navigation.End(months, true);
    EXPECT_EQ(navigation.firstYear, 2016u);

    // Small year numbers never go below the first record's year.
    const std::vector<StatisticMonthData> early = Months(3, 1, 30);
    navigation.SelectAnnual(early);
    EXPECT_EQ(navigation.firstYear, 3u);
    navigation.End(early, true);
    EXPECT_EQ(navigation.firstYear, 3u);
    navigation.SelectComplete();
    EXPECT_TRUE(navigation.complete && !navigation.annual && !navigation.monthly);
}
} // namespace
