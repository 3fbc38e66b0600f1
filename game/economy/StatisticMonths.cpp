// The month records: the running month refreshed every day, the month closed at its end.
#include "game/economy/Statistic.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/time/CDateImpl.h"
#include "base/utils/LogFormat.h"
#include "game/economy/EcoSimImpl.h"
#include "game/economy/MarketingSystem.h"

namespace
{
// Calendar values are small and positive; anything else would wrap in the 16-bit fields.
std::uint16_t ToUShort(std::int32_t value)
{
    // Limits the value at both ends: -1 gives 0 and 70000 gives 65535, where a bare cast would
    // give 65535 and 4464.
    return value < 0 ? 0 : value > 0xFFFF ? 0xFFFF : static_cast<std::uint16_t>(value);
}

// Takes the economy's sums into the record's map of one side; the entries the economy does not
// list stay as they are. Returns the total of the economy's sums.
std::int64_t TakeSums(std::unordered_map<std::string, std::int32_t>& accounts, const EcoSimImpl& economy, bool income)
{
    // The total is 64 bits wide because many 32-bit sums can add up past the range of one of them.
    std::int64_t total = 0;
    for (const std::string& type : economy.GetAccountTypes())
    {
        const EcoSimImpl::AccountSums sums = economy.GetAccountSums(type);
        const std::int32_t value = income ? sums.income : sums.outgo;
        // Assigned, not added, so the daily refresh of the same record cannot count a sum twice; a
        // type new to the record gets its entry here.
        accounts[type] = value;
        total += value;
    }
    return total;
}
} // namespace

// Zeroes the counts only; satisfaction figures, park level and sell value keep their values. Load
// calls this before reading, and since the current figures are saved without a collection date,
// the date is taken from the calendar here.
void Statistic::ResetCounts()
{
    m_visitors = 0;
    m_animals = 0;
    m_staffs = 0;
    m_animalDevices = 0;
    m_services = 0;
    m_plants = 0;
    m_decorations = 0;
    m_newVisitorsThisMonth = 0;
    SetCollectionDate();
}

void Statistic::SetCollectionDate()
{
    const CDateImpl* date = GLOBALDATE();
    m_collectionYear = ToUShort(date->m_Year);
    m_collectionMonth = ToUShort(date->m_Month);
}

// With true, the last record is refreshed in place. With false, the month is closed: a history of
// January and a running February becomes January, the closed February and a blank record, which
// the next daily evaluation fills.
void Statistic::CollectMonth(bool current)
{
    if (current)
    {
        if (m_months.empty())
        {
            m_months.emplace_back();
        }
        // FillLastRecord stamps the record with the collection date set by an earlier call; only
        // afterwards does the date move on to today. Swapping the two lines would change the month
        // the record carries.
        FillLastRecord();
        SetCollectionDate();
        return;
    }
    // The running record of the closing month is made again from the figures as they stand.
    if (!m_months.empty() && m_months.back().year == m_collectionYear && m_months.back().month == m_collectionMonth)
    {
        m_months.pop_back();
    }
    MARKETINGSYSTEM()->Update();
    TurnOverMonthlyFigures();
    m_months.emplace_back();
    FillLastRecord();
    // Must follow FillLastRecord, which still reads the closing month's account sums from the
    // economy.
    ECOSIM()->ClearMonthSums();
    // The new last record takes the coming daily refreshes, so the closed one before it is no
    // longer written to.
    m_months.emplace_back();
    SetCollectionDate();
}

void Statistic::TurnOverMonthlyFigures() const
{
    GameObjectManager* manager = GAMEOBJECTMANAGER();
    // The TOTAL variables take the closed month's figures: replaced, not added to.
    for (const auto& [id, object] : manager->GetFlaggedObjects(OPEN))
    {
        // Objects that are not active are passed over whole: neither their month figures nor their
        // totals change.
        if (!object || !object->TestBool(ACTIVE))
        {
            continue;
        }
        if (object->HasLong(MAINTENANCE) && object->HasLong(MAINTENANCEMONTH))
        {
            // With 300 booked this month and an old total of 1200, the total becomes 300 and the
            // month 0. The month is reset even when the object has no total.
            if (object->HasInt64(MAINTENANCETOTAL))
            {
                *object->Int64At(MAINTENANCETOTAL) = *object->LongAt(MAINTENANCEMONTH);
            }
            *object->LongAt(MAINTENANCEMONTH) = 0;
        }
        if (object->HasLong(INCOME))
        {
            if (object->HasInt64(INCOMETOTAL))
            {
                *object->Int64At(INCOMETOTAL) = *object->LongAt(INCOME);
            }
            *object->LongAt(INCOME) = 0;
        }
        if (object->HasLong(INTERACTORCOUNTTHISMONTH))
        {
            if (object->HasLong(INTERACTORCOUNTTOTAL))
            {
                *object->LongAt(INTERACTORCOUNTTOTAL) = *object->LongAt(INTERACTORCOUNTTHISMONTH);
            }
            *object->LongAt(INTERACTORCOUNTTHISMONTH) = 0;
        }
    }
    // Only the flags are cleared. The count in m_newVisitorsThisMonth still stands for the record
    // being closed, and the next evaluation counts again from the flags.
    for (const auto& [id, object] : manager->GetFlaggedObjects(VISITOR))
    {
        if (object && object->TestBool(NEWTHISMONTH))
        {
            *object->BoolAt(NEWTHISMONTH) = false;
        }
    }
}

// Needs at least one record, since back() on an empty vector is undefined; both paths of
// CollectMonth see to that. It copies the figures as last evaluated and computes none of them
// anew.
void Statistic::FillLastRecord()
{
    MonthRecord& record = m_months.back();
    record.animalSatisfaction = m_animalSatisfaction;
    record.visitorSatisfaction = m_visitorSatisfaction;
    record.visitorAdrenalin = m_visitorAdrenalin;
    record.staffSatisfaction = m_staffSatisfaction;
    record.plantSatisfaction = m_plantSatisfaction;
    record.visitors = m_visitors;
    record.staffs = m_staffs;
    record.animals = m_animals;
    record.animalDevices = m_animalDevices;
    record.services = m_services;
    record.plants = m_plants;
    record.decorations = m_decorations;
    record.newVisitors = m_newVisitorsThisMonth;
    record.parkLevel = m_parkLevel;
    record.parkSellValue = m_parkSellValue;
    const EcoSimImpl* economy = ECOSIM();
    record.moneyAccount = economy->GetDeposit();
    record.monthCounter = ToUShort(GLOBALDATE()->m_MonthsElapsed);
    record.year = m_collectionYear;
    record.month = m_collectionMonth;
    record.totalIncome = TakeSums(record.incomeAccounts, *economy, true);
    record.totalOutgo = TakeSums(record.outgoAccounts, *economy, false);
}

// Index 0 is the oldest record. The reference points into m_months, so it must not be kept across
// a CollectMonth or Load, which can move or remove records.
const MonthRecord& Statistic::GetMonthData(std::uint32_t index) const
{
    static const MonthRecord kEmpty;
    if (index >= m_months.size())
    {
        LogDebugFormat(LOGSOURCE(), L"Monthnumber is Out of Range");
        return kEmpty;
    }
    return m_months[index];
}

const MonthRecord& Statistic::GetChartMonthData(std::uint32_t index) const
{
    return GetMonthData(index);
}
