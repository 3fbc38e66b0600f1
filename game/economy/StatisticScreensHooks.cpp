// What the building and statistics screens ask of the park statistics and the economy.
#include "game/economy/EcoSimImpl.h"
#include "game/economy/Statistic.h"
#include "game/screens/ScreensHooks.h"

#include "base/utils/Singleton.h"

namespace
{
// Replaces the caller's list with one entry for each recorded month, in the order the statistic
// keeps them. The list is emptied before the singleton check, so without a Statistic the caller
// gets an empty list rather than leftovers.
void CopyStatisticMonths(std::vector<StatisticMonthData>& out)
{
    out.clear();
    if (!SingletonExists<Statistic>())
    {
        return;
    }
    const std::vector<MonthRecord>& months = STATISTIC()->GetMonths();
    out.reserve(months.size());
    for (const MonthRecord& record : months)
    {
        StatisticMonthData& data = out.emplace_back();
        // The counts are positional: visitors sit at index 0, services at 4 and newVisitors at 7.
        // Reordering this list changes which figure a reader of an index gets, without a compile
        // error.
        data.counts = {record.visitors, record.staffs, record.animals,     record.animalDevices,
                       record.services, record.plants, record.decorations, record.newVisitors};
        data.parkSellValue = record.parkSellValue;
        data.moneyAccount = record.moneyAccount;
        data.totalIncome = record.totalIncome;
        data.totalOutgo = record.totalOutgo;
        data.year = record.year;
        data.month = record.month;
        // The entry was just created, so inserting the whole range copies the month's accounts
        // without mixing in another month's.
        data.incomeAccounts.insert(record.incomeAccounts.begin(), record.incomeAccounts.end());
        data.outgoAccounts.insert(record.outgoAccounts.begin(), record.outgoAccounts.end());
    }
}

std::vector<std::string> StatisticAccountTypes()
{
    // Without an economy the answer is an empty list, so the caller needs no check of its own.
    return SingletonExists<EcoSimImpl>() ? ECOSIM()->GetAccountTypes() : std::vector<std::string>{};
}
} // namespace

void AddStatisticScreensHooks(ScreensHooks& hooks)
{
    hooks.getParkLevel = [] { return STATISTIC()->m_parkLevel; };
    hooks.getStatisticMonths = CopyStatisticMonths;
    hooks.getAccountTypes = StatisticAccountTypes;
    hooks.getHighestParkLevel = [] { return static_cast<std::int32_t>(STATISTIC()->m_maxParkLevel); };
    hooks.setParkLevel = [](std::int32_t level)
    {
        // The level is stored before the notification, so code reached by it already reads the new
        // value.
        Statistic* statistic = STATISTIC();
        statistic->m_parkLevel = level;
        statistic->NotifyParkLevelChanged();
    };
    // The deposit typed into the editor's deposit panel.
    hooks.setDeposit = [](std::int64_t value) { ECOSIM()->SetDeposit(value); };
    hooks.getDeposit = [](std::int64_t& out)
    {
        // False means there is no economy, and out then keeps the caller's value; a deposit of 0
        // is still reported with true.
        if (!SingletonExists<EcoSimImpl>())
        {
            return false;
        }
        out = ECOSIM()->GetDeposit();
        return true;
    };
}
