/*
 * Builds a saved game by playing a park's history over it. BuildHistoryParkSaveText hands the
 * level builder a callback that fills the guest book and then runs the calendar day by day. Along
 * the way HistoryParkBookings works out the day's amounts from the date, and BookHistoryDay passes
 * them to the economy. The economy, statistics, clock and date are shared singletons, so the setup
 * steps before the day loop must come first.
 */
#include "tools/levelterrain/HistoryPark.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/time/AITime.h"
#include "base/time/CDateImpl.h"
#include "game/economy/EcoSimImpl.h"
#include "game/economy/Statistic.h"
#include "game/services/LevelSettings.h"
#include "tools/levelterrain/FreePlayTerrain.h"

#include <vector>

namespace
{
// The day loop's length rests on this: if it differed from the calendar's month, the run would not
// end on the first day of a month.
constexpr std::int32_t kHistoryDaysPerMonth = 30;

bool WriteHistoryGuestBook(std::string& error)
{
    GameObjectPtr book;
    // The lookup comes first, so the list checks run only on a book that was found. Checking the
    // lists before the first append means a failure leaves none of them partly filled.
    if (!GAMEOBJECTMANAGER()->FindObject(book, L"guestbook", L"special") || !book->HasStringList(BLOGTEXTLABELLIST) ||
        !book->HasWStringList(BLOGTEXTSUBSTITUTIONLIST) || !book->HasWStringList(BLOGAUTHORLIST) ||
        !book->HasFloatList(BLOGSATISFACTIONLIST) || !book->HasULongList(BLOGLEVELLIST))
    {
        error += "the park has no guest book with its lists\n";
        return false;
    }
    // As leaving visitors write it: one entry per author, the newest last.
    for (const HistoryParkEntry& entry : HistoryParkGuestBook)
    {
        book->StringListAt(BLOGTEXTLABELLIST)->push_back(entry.label);
        // The five lists run in parallel, one index per entry, so even an empty substitution is
        // pushed to keep them in step.
        book->WStringListAt(BLOGTEXTSUBSTITUTIONLIST)->push_back(std::wstring());
        book->WStringListAt(BLOGAUTHORLIST)->push_back(entry.author);
        book->FloatListAt(BLOGSATISFACTIONLIST)->push_back(entry.satisfaction);
        book->ULongListAt(BLOGLEVELLIST)->push_back(entry.level);
    }
    return true;
}

void BookHistoryDay(EcoSimImpl& economy, const HistoryParkDay& day)
{
    // Amounts are passed as positive numbers; the flag after the factor is false for the two
    // incomes and true for the two costs.
    economy.Transaction("entrancefee", day.entranceFees, 1.0f, false, false, true);
    economy.Transaction("food", day.food, 1.0f, false, false, true);
    economy.Transaction("fodder", day.fodder, 1.0f, true, false, true);
    if (day.construction > 0)
    {
        economy.Transaction("construction", day.construction, 1.0f, true, false, true);
    }
}

// Two years of days as the AI hub's calendar listeners see them: on a new month the month is
// closed first, then every day the interest is booked and the park evaluated.
bool RunHistory(std::string& error)
{
    EcoSimImpl* economy = ECOSIM();
    Statistic* statistic = STATISTIC();
    if (!economy->Init() || !statistic->Init())
    {
        error += "the data folder has no economy or statistics settings\n";
        return false;
    }
    statistic->Reset();
    economy->OverwriteDeposit(HistoryParkStartDeposit);
    CDateImpl* date = GLOBALDATE();
    date->m_TicksPerDay = 1;
    AITIME()->m_Count = 0;
    date->SetStartDate(HistoryParkStartYear, 1, 1);
    statistic->ResetCounts();
    const std::int32_t days = HistoryParkMonths * kHistoryDaysPerMonth;
    // One tick is one day, and the end is inclusive: 24 months of 30 days give ticks 0 to 720.
    // Tick 720 closes the last month and opens the next, but books no trade.
    for (std::int32_t tick = 0; tick <= days; ++tick)
    {
        AITIME()->m_Count = tick;
        // Taken before the update, since the change of month shows only by comparison.
        const std::int32_t previousMonth = date->m_MonthsElapsed;
        date->Update(true);
        if (date->m_MonthsElapsed != previousMonth)
        {
            statistic->CollectMonth(false);
        }
        economy->BookInterest();
        statistic->EvaluateMonth();
        if (tick < days)
        {
            BookHistoryDay(*economy, HistoryParkBookings(date->m_MonthsElapsed, date->m_Day));
        }
    }
    LEVELSETTINGS()->locationSource = HistoryParkSource;
    return true;
}
} // namespace

HistoryParkDay HistoryParkBookings(std::int32_t month, std::int32_t dayOfMonth)
{
    // Summer brings the most visitors, the second year more than the first.
    static constexpr std::int32_t kSeason[12] = {40, 45, 60, 80, 100, 120, 140, 135, 110, 80, 55, 45};
    HistoryParkDay day;
    // Whole years only: 100 percent for months 0 to 11, 125 for months 12 to 23. Month 18 gives
    // fees of 140 * 125 / 10 = 1750 and food of 437, rounded down.
    const std::int32_t growth = 100 + 25 * (month / 12);
    day.entranceFees = kSeason[month % 12] * growth / 10;
    day.food = day.entranceFees / 4;
    day.fodder = 150;
    // Month 3 pays 6500 on its first day, month 21 pays 9500.
    day.construction = (month % 3 == 0 && dayOfMonth == 1) ? 6000 + 500 * (month / 3) : 0;
    return day;
}

bool BuildHistoryParkSaveText(const std::filesystem::path& dataFolder, std::string& text, std::string& error)
{
    FreePlayLayout layout;
    layout.keepCalendar = true;
    // If the guest book fails, the history is not run and its reason is passed on.
    return BuildFurnishedParkLevelText(
        dataFolder, layout, HistoryParkFileName,
        [](std::string& problems) { return WriteHistoryGuestBook(problems) && RunHistory(problems); }, text, error);
}
