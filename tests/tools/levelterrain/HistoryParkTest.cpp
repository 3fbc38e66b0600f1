// The bundled saved park with two years of history, made as the build makes it and loaded as the
// game loads a saved game: every month's record is there in calendar order with the month's
// bookings, the deposit follows the records, the guest book reads newest first, and the
// statistics screen's annual table sums each year's months.
#include "tools/levelterrain/HistoryPark.h"
#include "BundledLevel.h"
#include "TempFolder.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/time/CDateImpl.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "base/utils/XMLDocument.h"
#include "game/economy/Statistic.h"
#include "game/location/AppTerrain.h"
#include "game/screens/GuiStatisticColumns.h"
#include "game/screens/GuiStatisticGuestBookLines.h"
#include "game/screens/ScreensHooks.h"
#include "game/services/LevelSettings.h"
#include "game/services/LoadSaveImpl.h"
#include "game/services/ServicesHooks.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

namespace
{
// The saved game loaded as the game loads one, with the terrain through the terrain layer.
bool LoadHistorySave(const std::string& text)
{
    XMLDocument document;
    if (!document.OpenText(text))
    {
        return false;
    }
    ServicesHooks services;
    services.loadTerrain = [](XMLDocument& level) { return APPTERRAIN()->Load(level); };
    ServicesHooks::Install(services);
    LOADSAVE()->SetIsLocation(false);
    const bool loaded = LOADSAVE()->Load(document, L"sav");
    ServicesHooks::Reset();
    return loaded;
}

std::int32_t HistoryMonthSum(std::int32_t month, std::int32_t HistoryParkDay::*field)
{
    std::int32_t sum = 0;
    for (std::int32_t day = 1; day <= 30; ++day)
    {
        sum += HistoryParkBookings(month, day).*field;
    }
    return sum;
}
} // namespace

TEST(HistoryPark, TheSavedParkLoadsWithTwoYearsOfMonthRecordsAndItsGuestBook)
{
    std::string text;
    std::string error;
    ASSERT_TRUE(BuildHistoryParkSaveText(testsupport::BundledDataPath(), text, error)) << error;
    EXPECT_TRUE(error.empty()) << error;
    SetLogFolder(testsupport::ProgramLifetimeFolder());
    ASSERT_TRUE(testsupport::StartBundledData());
    ASSERT_TRUE(LoadHistorySave(text));
    EXPECT_EQ(LOADSAVE()->GetFileName(), HistoryParkFileName);
    EXPECT_EQ(LEVELSETTINGS()->locationSource, HistoryParkSource);
    EXPECT_EQ(GLOBALDATE()->m_Year, HistoryParkStartYear + 2);
    EXPECT_EQ(GLOBALDATE()->m_Month, 1);

    // The closed months, then the running one of the day the park was saved.
    const Statistic* statistic = STATISTIC();
    ASSERT_EQ(statistic->GetMonthCount(), static_cast<std::uint32_t>(HistoryParkMonths + 1));
    std::int64_t deposit = HistoryParkStartDeposit;
    std::int64_t firstUntracked = 0;
    for (std::int32_t i = 0; i < HistoryParkMonths; ++i)
    {
        SCOPED_TRACE("month " + std::to_string(i));
        const MonthRecord& record = statistic->GetMonthData(static_cast<std::uint32_t>(i));
        EXPECT_EQ(record.year, HistoryParkStartYear + i / 12);
        EXPECT_EQ(record.month, i % 12 + 1);
        // The month listener runs once the calendar shows the next month.
        EXPECT_EQ(record.monthCounter, i + 1);
        EXPECT_EQ(record.incomeAccounts.at("entrancefee"), HistoryMonthSum(i, &HistoryParkDay::entranceFees));
        EXPECT_EQ(record.incomeAccounts.at("food"), HistoryMonthSum(i, &HistoryParkDay::food));
        EXPECT_EQ(record.outgoAccounts.at("fodder"), HistoryMonthSum(i, &HistoryParkDay::fodder));
        EXPECT_EQ(record.outgoAccounts.at("construction"), HistoryMonthSum(i, &HistoryParkDay::construction));
        EXPECT_GT(record.outgoAccounts.at("salary"), 0) << "the keeper is paid through the daily evaluation";
        EXPECT_EQ(record.animals, 1u);
        // The deposit moves by the month's accounts, and by the maintenance of what carries no
        // account type (the lion, the butchery): the same every month.
        const std::int64_t untracked = record.moneyAccount - deposit - (record.totalIncome - record.totalOutgo);
        if (i == 0)
        {
            firstUntracked = untracked;
        }
        EXPECT_EQ(untracked, firstUntracked);
        deposit = record.moneyAccount;
    }
    EXPECT_LE(firstUntracked, 0);
    EXPECT_GT(firstUntracked, -100);
    const MonthRecord& running = statistic->GetMonthData(HistoryParkMonths);
    EXPECT_EQ(running.year, HistoryParkStartYear + 2);
    EXPECT_EQ(running.month, 1);

    // The statistics screen's annual table over the loaded months: one column per year, each
    // the sum of its months.
    ScreensHooks screens;
    AddStatisticScreensHooks(screens);
    std::vector<StatisticMonthData> months;
    screens.getStatisticMonths(months);
    GuiStatisticFinanceColumns annual;
    GuiStatisticCollectAnnual(months, 0, L"Year", annual);
    ASSERT_EQ(annual.headers.size(), 3u);
    const std::vector<std::int32_t>& fees = annual.accounts.at("entrancefee");
    ASSERT_GE(fees.size(), 2u);
    for (std::int32_t year = 0; year < 2; ++year)
    {
        std::int32_t sum = 0;
        for (std::int32_t month = 12 * year; month < 12 * year + 12; ++month)
        {
            sum += HistoryMonthSum(month, &HistoryParkDay::entranceFees);
        }
        EXPECT_EQ(fees[static_cast<std::size_t>(year)], sum) << "year " << year;
    }

    // The guest book, newest entry first.
    GameObjectPtr book;
    ASSERT_TRUE(GAMEOBJECTMANAGER()->FindObject(book, L"guestbook", L"special"));
    GuiGuestBookContent content;
    ASSERT_TRUE(GuiStatisticReadGuestBook(*book, content));
    constexpr std::size_t kEntries = std::size(HistoryParkGuestBook);
    ASSERT_EQ(content.lines.size(), kEntries);
    float sum = 0.0f;
    for (std::size_t i = 0; i < kEntries; ++i)
    {
        const HistoryParkEntry& entry = HistoryParkGuestBook[kEntries - 1 - i];
        EXPECT_EQ(content.lines[i].author, entry.author);
        EXPECT_EQ(content.lines[i].label, entry.label);
        EXPECT_FLOAT_EQ(content.lines[i].satisfaction, entry.satisfaction);
        sum += entry.satisfaction;
    }
    EXPECT_FLOAT_EQ(content.averageBar, std::min(sum / static_cast<float>(kEntries), 1.0f));
    DestroySingletons();
    testsupport::StopBundledData();
}
