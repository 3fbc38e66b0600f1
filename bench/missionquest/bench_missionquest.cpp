// One quest check of a mission quest with twelve value objectives (time, money, park value and
// level, the books of the last closed month and the facilities' earnings) on a park with 24 month
// records, fifteen account types and 500 facilities (goal 0.2 ms).
#include "MonthRecordsText.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/quest/Quest.h"
#include "base/quest/QuestHandle.h"
#include "base/time/AITime.h"
#include "base/time/CDateImpl.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "game/economy/EcoSimImpl.h"
#include "game/economy/Statistic.h"
#include "game/quests/AccountObjectives.h"
#include "game/quests/DateObjectives.h"
#include "game/quests/FacilityObjectives.h"
#include "game/quests/FixedStateObjectives.h"
#include "game/quests/ParkValueObjectives.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
// The state that the objectives are to read is put into singletons: the economy with its month
// records, the statistic, the object manager, the clock and the date. One quest is then filled
// with objectives and its CheckObjectives is timed on that unchanging setup. The park and the date
// come first, because each objective is started as it is made. The quest goes out of scope before
// the singletons are destroyed.
constexpr int kMonths = 24;
constexpr std::uint32_t kFacilities = 500;
const char* const kAccountTypes[] = {"construction", "plant",        "animal",     "salary",   "ground",
                                     "interest",     "facilitysale", "animalsale", "fodder",   "entrancefee",
                                     "service",      "food",         "drink",      "souvenir", "attraction"};
const wchar_t* const kFacilityNames[] = {L"kiosk", L"cafe", L"toilet", L"shop", L"restaurant"};

// Makes an objective ready for a quest: parameters first, then Start. Values that a caller assigns
// to the result therefore come after both calls and replace what InitParameters left there. The
// raw pointer is then handed to the quest by AddObjective.
template <class T> T* Made()
{
    auto* objective = new T();
    objective->InitParameters();
    objective->Start();
    return objective;
}

// Returns false as soon as the month records fail to load, with the economy already set up but no
// statistic values or facilities; the caller then has to destroy the singletons.
bool MakePark()
{
    ERROR()->consoleEnabled = false;
    EcoSimImpl::Settings settings;
    for (const char* type : kAccountTypes)
    {
        // The three lists grow together, so one index stands for an account type and both of its
        // limits.
        settings.accountTypes.push_back(type);
        settings.limits.push_back(0);
        settings.unblockLimits.push_back(0);
    }
    ECOSIM()->ApplySettings(settings);
    ECOSIM()->OverwriteDeposit(125000);
    std::vector<testsupport::MonthBooks> months(kMonths);
    for (int i = 0; i < kMonths; ++i)
    {
        testsupport::MonthBooks& month = months[static_cast<std::size_t>(i)];
        for (const char* type : kAccountTypes)
        {
            // The amounts rise month by month, and income stays above outgo. For i = 23 each type
            // has 2307 in and 2073 out, which over fifteen types gives totals of 34,605 and
            // 31,095.
            month.income[type] = 100 * i + 7;
            month.outgo[type] = 90 * i + 3;
            month.totalIncome += month.income[type];
            month.totalOutgo += month.outgo[type];
        }
    }
    if (!testsupport::LoadMonthRecords(months))
    {
        return false;
    }
    Statistic* statistic = STATISTIC();
    statistic->m_parkSellValue = 98765.4;
    statistic->m_visitorAdrenalin = 0.42f;
    statistic->m_parkLevel = 3;
    GameObjectManager* manager = GAMEOBJECTMANAGER();
    for (std::uint32_t id = 1; id <= kFacilities; ++id)
    {
        // Ids start at 1 and the five names take turns: id 1 is a cafe, id 5 a kiosk, and each
        // name gets 100 facilities.
        GameObjectPtr object(new GameObject(kFacilityNames[id % std::size(kFacilityNames)], L"service"));
        object->SetId(id);
        object->AddBool("active", true);
        object->AddLong("income", static_cast<std::int32_t>(id % 300));
        object->AddLong("maintenancemonth", static_cast<std::int32_t>(id % 70));
        // The totals grow with the id, unlike the monthly values above, which wrap around: id 500
        // has a monthly income of 200 and a total of 5500, against a total maintenance of 1500.
        object->AddInt64("incometotal", id * 11);
        object->AddInt64("maintenancetotal", id * 3);
        manager->AddObject(object);
    }
    return true;
}

void BM_CheckOfAMissionQuest(benchmark::State& state)
{
    if (!MakePark())
    {
        state.SkipWithError("the month records did not load");
        DestroySingletons();
        return;
    }
    AITIME()->m_Count = 20000;
    GLOBALDATE()->m_Day = 12;
    {
        // The inner block ends the handle's life before DestroySingletons runs, so the quest is
        // not released into a world already taken down.
        QuestHandle quest(new Quest(L"mission", 1));
        auto* deposit = Made<Deposit>();
        // Below the 125,000 that MakePark puts in the deposit; the park value of 90,000 further
        // down is likewise below the statistic's 98,765.4.
        deposit->m_value = 100000;
        quest->AddObjective(deposit);
        auto* value = Made<ParkValue>();
        value->m_value = 90000;
        quest->AddObjective(value);
        quest->AddObjective(Made<ParkAdrenalinLevelReached>());
        quest->AddObjective(Made<ParkLevelReached>());
        quest->AddObjective(Made<Countdown>());
        auto* date = Made<DateReached>();
        date->SetDayFlag(true);
        quest->AddObjective(date);
        quest->AddObjective(Made<Income>());
        quest->AddObjective(Made<EntranceIncome>());
        auto* outgo = Made<OutgoReached>();
        // Has to be one of kAccountTypes, since the month records hold books for those types
        // alone.
        outgo->m_accountType = "salary";
        quest->AddObjective(outgo);
        quest->AddObjective(Made<ServiceProfit>());
        auto* facilityIncome = Made<FacilityIncome>();
        facilityIncome->m_objectName = "kiosk";
        quest->AddObjective(facilityIncome);
        auto* facilityProfit = Made<FacilityProfit>();
        facilityProfit->m_objectFolder = L"service";
        facilityProfit->m_objectName = L"cafe";
        facilityProfit->m_total = true;
        quest->AddObjective(facilityProfit);
        for (auto _ : state)
        {
            benchmark::DoNotOptimize(quest->CheckObjectives());
        }
    }
    DestroySingletons();
}
BENCHMARK(BM_CheckOfAMissionQuest)->Unit(benchmark::kMicrosecond);
} // namespace
