/*
 * Sums the recorded months into the columns of the finance table and moves the window those
 * columns start from. The three collectors reset their output and book accounts through one
 * helper, so income less outgo is counted alike by month, by year and in total. The navigation
 * holds only start positions and the mode; its firstMonth and firstYear have the form the monthly
 * and annual collectors take. Its methods get the months anew on each call, as the limits depend
 * on the current history.
 */
#include "game/screens/GuiStatisticColumns.h"

#include <algorithm>

const char* const kGuiStatisticCountKeys[StatisticMonthData::kCountCount] = {
    "visitors", "staffs", "animals", "animaldevices", "services", "plants", "decorations", "newvisitors"};

namespace
{
// Adds the month's income and takes away its outgo in the account's column; a list grows with
// zeros up to the column only when the account has an entry.
void StatisticColumnsAddAccounts(const StatisticMonthData& month, std::size_t column,
                                 std::map<std::string, std::vector<std::int32_t>>& accounts)
{
    // Sums wrap as the 32-bit cells of the record do.
    auto book = [&](const std::string& name, std::int64_t amount)
    {
        // The lookup creates the account's list at its first entry. Columns skipped before it
        // become zeros in the resize, and a list can end before the last column, so readers must
        // check its size.
        std::vector<std::int32_t>& values = accounts[name];
        if (values.size() <= column)
        {
            values.resize(column + 1, 0);
        }
        // The sum is formed in 64 bits and then cut to its low 32 bits through the unsigned type,
        // which avoids signed overflow.
        values[column] = static_cast<std::int32_t>(static_cast<std::uint32_t>(values[column] + amount));
    };
    for (const auto& [name, amount] : month.incomeAccounts)
    {
        book(name, amount);
    }
    for (const auto& [name, amount] : month.outgoAccounts)
    {
        // Widened before the minus, because the lowest 32-bit value has no positive counterpart in
        // 32 bits.
        book(name, -static_cast<std::int64_t>(amount));
    }
}

std::int64_t StatisticColumnsProfit(const StatisticMonthData& month)
{
    return month.totalIncome - month.totalOutgo;
}
} // namespace

std::wstring GuiStatisticYearDigits(std::uint32_t year)
{
    std::wstring digits = std::to_wstring(year);
    // The two checks are not exclusive: 987 is cut to "7" and then padded to "07", while 12013
    // becomes "013".
    if (digits.size() > 2)
    {
        digits.erase(0, 2);
    }
    if (digits.size() < 2)
    {
        digits.insert(0, 1, L'0');
    }
    return digits;
}

void GuiStatisticCollectMonthly(const std::vector<StatisticMonthData>& months, std::uint32_t firstMonth,
                                const GuiStatisticMonthHeader& header, GuiStatisticFinanceColumns& out)
{
    out = GuiStatisticFinanceColumns{};
    // The month index and the column run side by side, so column 0 is firstMonth. A start at or
    // past the end leaves the output empty.
    for (std::size_t index = firstMonth, column = 0; index < months.size(); ++index, ++column)
    {
        const StatisticMonthData& month = months[index];
        StatisticColumnsAddAccounts(month, column, out.accounts);
        out.deposits.push_back(month.moneyAccount);
        out.ratings.push_back(month.parkSellValue);
        out.sums.push_back(StatisticColumnsProfit(month));
        out.headers.push_back(header ? header(month) : std::wstring());
    }
}

void GuiStatisticCollectAnnual(const std::vector<StatisticMonthData>& months, std::uint32_t firstYear,
                               const std::wstring& yearLabel, GuiStatisticFinanceColumns& out)
{
    out = GuiStatisticFinanceColumns{};
    if (months.empty())
    {
        return;
    }
    const std::int64_t count = static_cast<std::int64_t>(months.size());
    const std::int64_t fm = months.front().month, fy = months.front().year;
    const std::int64_t lm = months.back().month, ly = months.back().year;
    // A first year before the records (left from an earlier history) starts at the first record.
    const std::int64_t y0 = std::max<std::int64_t>(firstYear, fy);
    const std::int64_t lastYear = std::min(ly, y0 + 6);
    // Finds the first month of y0 by arithmetic, taking the record as gapless. With records from
    // April 2010 and y0 = 2012, the first year holds 13 - 4 = 9 months and 2011 holds 12, so the
    // index is 21, January 2012.
    std::int64_t index = y0 == fy ? 0 : std::max<std::int64_t>(0, (13 - fm) + 12 * (y0 - fy - 1));
    std::size_t column = 0;
    for (std::int64_t year = y0; year <= lastYear; ++year, ++column)
    {
        std::int64_t summed = 12;
        if (year == fy && fy != ly)
        {
            // A history starting in April has 9 months in its first year.
            summed = 13 - fm;
        }
        else if (year == fy)
        {
            // One year of history: its latest month belongs to it as well.
            summed = lm - fm + 1;
        }
        else if (year == ly)
        {
            // A last record in March leaves 3 months for the final year.
            summed = lm;
        }
        std::int64_t sum = 0;
        const StatisticMonthData* last = nullptr;
        // The index carries over from year to year, so a wrong month count in one year would shift
        // all later ones. The check against count ends the sum where the records end.
        for (std::int64_t k = 0; k < summed && index < count; ++k, ++index)
        {
            const StatisticMonthData& month = months[static_cast<std::size_t>(index)];
            StatisticColumnsAddAccounts(month, column, out.accounts);
            sum += StatisticColumnsProfit(month);
            last = &month;
        }
        // Deposit and park value are the state at the year's last month, while the profit is
        // summed. A year without records adds a header only, so the headers can outnumber the
        // other lists.
        if (last)
        {
            out.deposits.push_back(last->moneyAccount);
            out.ratings.push_back(last->parkSellValue);
            out.sums.push_back(sum);
        }
        out.headers.push_back(yearLabel + L" " + std::to_wstring(year));
    }
}

void GuiStatisticCollectComplete(const std::vector<StatisticMonthData>& months, const std::wstring& totalLabel,
                                 GuiStatisticFinanceColumns& out)
{
    out = GuiStatisticFinanceColumns{};
    // The single column exists from the start, so an empty history or one with only the running
    // month still shows zeros.
    out.deposits = {0};
    out.ratings = {0.0};
    out.sums = {0};
    out.headers = {totalLabel};
    if (months.empty())
    {
        return;
    }
    std::map<std::string, std::vector<std::int32_t>> totals;
    // Adding 1 to the index, rather than taking 1 from the size, can't wrap below zero.
    for (std::size_t index = 0; index + 1 < months.size(); ++index)
    {
        const StatisticMonthData& month = months[index];
        StatisticColumnsAddAccounts(month, 0, totals);
        out.deposits[0] = month.moneyAccount;
        out.ratings[0] = month.parkSellValue;
        out.sums[0] += StatisticColumnsProfit(month);
    }
    // The rows come from the first month's income keys, and their values are income less outgo.
    // With one month nothing was summed, so each row shows 0.
    for (const auto& entry : months.front().incomeAccounts)
    {
        const auto total = totals.find(entry.first);
        out.accounts[entry.first] = {total == totals.end() ? 0 : total->second[0]};
    }
}

void GuiStatisticNavigation::OnShow(const std::vector<StatisticMonthData>& months)
{
    firstMonth = months.size() < 6 ? 0 : static_cast<std::uint32_t>(months.size() - 6);
}

void GuiStatisticNavigation::Start(const std::vector<StatisticMonthData>& months, bool annualView)
{
    if (!annualView)
    {
        firstMonth = 0;
    }
    else if (!months.empty())
    {
        firstYear = months.front().year;
    }
}

void GuiStatisticNavigation::Back(const std::vector<StatisticMonthData>& months, bool annualView)
{
    if (!annualView)
    {
        // The position is unsigned and would wrap to a huge index below 0.
        firstMonth -= firstMonth > 0 ? 1 : 0;
    }
    else if (!months.empty() && firstYear > months.front().year)
    {
        --firstYear;
    }
}

void GuiStatisticNavigation::Next(const std::vector<StatisticMonthData>& months, bool annualView)
{
    const std::size_t n = months.size();
    if (annualView)
    {
        // With a last year of 2013 the start moves on up to 2008. The 64-bit sum keeps a large
        // year from wrapping.
        if (n > 0 && std::uint64_t{firstYear} + 5 < months.back().year)
        {
            ++firstYear;
        }
        return;
    }
    const std::uint64_t last = n > 0 ? n - 1 : 0;
    // Ten months give last = 9, so the start stops at 3, where months 3 to 9 fill seven columns.
    if (std::uint64_t{firstMonth} + 6 < last)
    {
        ++firstMonth;
    }
}

void GuiStatisticNavigation::End(const std::vector<StatisticMonthData>& months, bool annualView)
{
    const std::size_t n = months.size();
    if (!annualView)
    {
        firstMonth = n > 6 ? static_cast<std::uint32_t>(n - 6) : 0;
        return;
    }
    if (n == 0)
    {
        return;
    }
    const std::uint32_t lastYear = months.back().year, startYear = months.front().year;
    // The test guards the unsigned subtraction, and the next line lifts a result from before the
    // first record: records of 2011 to 2013 give 2008 and then 2011.
    firstYear = lastYear > 6 ? lastYear - 5 : startYear;
    firstYear = std::max(firstYear, startYear);
}

void GuiStatisticNavigation::SelectMonthly(const std::vector<StatisticMonthData>& months)
{
    monthly = true;
    annual = complete = false;
    const std::size_t n = months.size();
    const std::size_t last = n > 0 ? n - 1 : 0;
    // Ten months start at 3, the same place where Next stops.
    firstMonth = last < 6 ? 0 : static_cast<std::uint32_t>(n - 7);
}

void GuiStatisticNavigation::SelectAnnual(const std::vector<StatisticMonthData>& months)
{
    annual = true;
    monthly = complete = false;
    firstMonth = 0;
    if (months.empty())
    {
        firstYear = 0;
        return;
    }
    const std::uint32_t lastYear = months.back().year, startYear = months.front().year;
    // A last year of 2013 gives 2007, so seven years fill the annual table's columns; a shorter
    // history starts at its first year.
    firstYear = lastYear >= 6 ? lastYear - 6 : startYear;
    firstYear = std::max(firstYear, startYear);
}

// The first year stays as it was; SelectAnnual sets it anew.
void GuiStatisticNavigation::SelectComplete()
{
    complete = true;
    monthly = annual = false;
    firstMonth = 0;
}
