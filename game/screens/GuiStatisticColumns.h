#pragma once
// The columns of the statistics tables, computed from the recorded months alone: the finance
// columns by month, by calendar year or for the whole history, the month headers' year digits and
// the page's navigation. Every month index is bounded by the number of records, so a history with
// gaps or months out of order (a damaged save) gives defined columns and no read past the records.
#include "game/screens/GuiStatisticMonthData.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

// The eight park counts' keys in record order ("visitors" to "newvisitors").
extern const char* const kGuiStatisticCountKeys[StatisticMonthData::kCountCount];

// What a finance collector yields: per account one value per column, and per column the deposit,
// the park value, the profit and the header.
struct GuiStatisticFinanceColumns
{
    std::map<std::string, std::vector<std::int32_t>> accounts;
    std::vector<std::int64_t> deposits;
    std::vector<double> ratings;
    std::vector<std::int64_t> sums;
    std::vector<std::wstring> headers;
};

using GuiStatisticMonthHeader = std::function<std::wstring(const StatisticMonthData&)>;

// The year as a column header shows it: its last digits without the first two of a longer number,
// two at least ("2013" 13, "7" 07).
std::wstring GuiStatisticYearDigits(std::uint32_t year);

// One column per month from firstMonth to the last; an account's list ends at the last month that
// has an entry for it.
void GuiStatisticCollectMonthly(const std::vector<StatisticMonthData>& months, std::uint32_t firstMonth,
                                const GuiStatisticMonthHeader& header, GuiStatisticFinanceColumns& out);
// One column per calendar year, at most seven from firstYear, headed "<yearLabel> <year>". A
// history within one year sums all its months, the latest included.
void GuiStatisticCollectAnnual(const std::vector<StatisticMonthData>& months, std::uint32_t firstYear,
                               const std::wstring& yearLabel, GuiStatisticFinanceColumns& out);
// One column of totals over every month but the latest (the running one), headed totalLabel; the
// account rows are those of the first month.
void GuiStatisticCollectComplete(const std::vector<StatisticMonthData>& months, const std::wstring& totalLabel,
                                 GuiStatisticFinanceColumns& out);

// Where the table pages stand and how the finance table sums: the first month column, the first
// year column and the mode (monthly at start).
struct GuiStatisticNavigation
{
    std::uint32_t firstMonth = 0;
    std::uint32_t firstYear = 0;
    bool monthly = true;
    bool annual = false;
    bool complete = false;

    // The last six months (all of fewer).
    void OnShow(const std::vector<StatisticMonthData>& months);
    // annualView: the finance table in annual mode, which moves the years; otherwise the months.
    void Start(const std::vector<StatisticMonthData>& months, bool annualView);
    void Back(const std::vector<StatisticMonthData>& months, bool annualView);
    void Next(const std::vector<StatisticMonthData>& months, bool annualView);
    void End(const std::vector<StatisticMonthData>& months, bool annualView);
    void SelectMonthly(const std::vector<StatisticMonthData>& months);
    void SelectAnnual(const std::vector<StatisticMonthData>& months);
    void SelectComplete();
};
