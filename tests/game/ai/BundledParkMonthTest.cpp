// A month of the bundled park's economy as the running game drives it: the calendar's day and
// month listeners evaluate the park, book the day's maintenance and salary shares, keep the
// default campaign running and close the month into a record.
#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/data/DataImpl.h"
#include "base/data/DataStart.h"
#include "base/time/AITime.h"
#include "base/time/CDateImpl.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "game/ai/AppAI.h"
#include "game/ai/AppAIHooks.h"
#include "game/economy/EcoSimImpl.h"
#include "game/economy/EconomyHooks.h"
#include "game/economy/MarketingSystem.h"
#include "game/economy/Statistic.h"
#include "game/objects/AppGameObject.h"

#include "TempFolder.h"
#include "tests/support/BundledDataFolder.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// The test's loop runs 30 of these days, 1200 ticks. Starting on 1 January it ends on 1 February,
// because January has 30 days in this calendar.
constexpr std::int64_t kTicksPerDay = 40;

// Sets up the store, hooks and object manager over the bundled data folder; only the log goes to
// the temporary folder. Order matters: code tables and hooks come first, then the store's folders
// and Init, then the index flags, and only then can a test place objects.
class BundledParkMonth : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The log folder is set before the rest of the set-up, so messages from those steps land
        // in the temporary folder.
        ERROR();
        SetLogFolder(folder.ProgramPath() + L"\\log\\");
        AnimCodes::InitializeTables();
        NeedCodes::InitializeTables();
        GameObjectHooks objects;
        AddDataStoreHooks(objects);
        objects.registerVariables = &AppGameObject::RegisterVariablesHook;
        GameObjectHooks::Install(objects);
        // Both subsystems add their entries to the same struct before it is installed, so neither
        // replaces the other's.
        EconomyHooks economy;
        AddAppAIEconomyHooks(economy);
        AddAppGameObjectEconomyHooks(economy);
        EconomyHooks::Install(economy);
        DataImpl* store = DATA();
        store->SetProgramFolder(BundledDataFolder());
        store->AddObjectFolder(L"init");
        store->AddTypeFolder(L"init");
        ASSERT_TRUE(store->Init());
        GameObjectManager* manager = GAMEOBJECTMANAGER();
        for (const KeyId flag : {OPEN, VISITOR, ANIMAL, STAFF, ANIMALDEVICE, SERVICE, PLANT, DECORATION})
        {
            manager->AddIndexFlag(flag);
        }
    }
    void TearDown() override
    {
        // The singletons go first, while the code tables and hooks they may still use are in
        // place.
        DestroySingletons();
        NeedCodes::ReleaseTables();
        AnimCodes::ReleaseTables();
        EconomyHooks::Reset();
        GameObjectHooks::Reset();
    }

    // A bundled type placed in the park, active.
    GameObjectPtr Place(const wchar_t* name, const wchar_t* type)
    {
        GameObjectPtr object(new GameObject(name, type));
        // Ids start at 1 and rise with each call, so no two objects placed by one test share an
        // id.
        object->SetId(m_nextId++);
        *object->BoolAt(ACTIVE) = true;
        // Comes after the id and the active flag are set, so the manager receives a finished
        // object.
        GAMEOBJECTMANAGER()->AddObject(object);
        return object;
    }

    testsupport::TempFolder folder;

private:
    std::uint32_t m_nextId = 1;
};
} // namespace

TEST_F(BundledParkMonth, AMonthPassesDayByDayAndClosesIntoARecord)
{
    ASSERT_TRUE(ECOSIM()->Init());
    Statistic* statistic = STATISTIC();
    ASSERT_TRUE(statistic->Init());
    EXPECT_EQ(statistic->m_adrenalinWeighting, 1.0f);
    AppAI* hub = APPAI();
    ASSERT_TRUE(hub->Initialize());
    CDateImpl* date = GLOBALDATE();
    date->m_TicksPerDay = kTicksPerDay;
    date->SetStartDate(2012, 1, 1);
    AITIME()->m_Count = 0;
    // Brings the date in line with the tick count just set to 0. The statistic is reset after
    // that, so its first record belongs to January 2012.
    date->Update(true);
    statistic->Reset();
    // Doesn't double the steps below: each call of Tick is one step at any speed, as the
    // campaign's 1200 ticks at the end confirm.
    AITIME()->m_Speed = 2;

    const GameObjectPtr kiosk = Place(L"kiosk", L"building");
    const GameObjectPtr toilet = Place(L"toilet", L"service");
    const GameObjectPtr keeper = Place(L"keeper", L"staff");
    // The two checks protect the end of the test, which reads through pointers to such values.
    ASSERT_TRUE(kiosk->HasLong(MAINTENANCEMONTH));
    ASSERT_TRUE(keeper->HasLong(SALARY));
    EcoSimImpl* economy = ECOSIM();
    economy->SetDeposit(100000);
    statistic->EvaluateMonth();

    // Every day the deposit falls by that day's shares.
    std::vector<std::int64_t> deposits{economy->GetDeposit()};
    std::int32_t day = date->m_Day;
    for (std::int64_t tick = 0; tick < 30 * kTicksPerDay; ++tick)
    {
        hub->Tick();
        // Looked at after the tick, when the day's costs are already booked.
        if (date->m_Day != day)
        {
            day = date->m_Day;
            deposits.push_back(economy->GetDeposit());
        }
    }
    ASSERT_EQ(date->m_Month, 2);
    ASSERT_EQ(date->m_Day, 1);
    ASSERT_EQ(deposits.size(), 31u);
    for (std::size_t next = 1; next < deposits.size(); ++next)
    {
        // Strictly less: a day without a booking would fail as well as one with a gain.
        EXPECT_LT(deposits[next], deposits[next - 1]) << "day " << next + 1;
    }

    // The month closed into January's record; February's runs.
    ASSERT_EQ(statistic->GetMonthCount(), 2u);
    const MonthRecord& january = statistic->GetMonthData(0);
    EXPECT_EQ(january.year, 2012);
    EXPECT_EQ(january.month, 1);
    EXPECT_EQ(january.staffs, 1u);
    // The whole salary, not a sum of rounded shares: for a salary of 1000, 30 shares of 33 would
    // give only 990.
    EXPECT_EQ(january.outgoAccounts.at("salary"), *keeper->LongAt(SALARY));
    EXPECT_EQ(january.outgoAccounts.at("service"), *toilet->Int64At(MAINTENANCETOTAL));
    // The kiosk's upkeep is booked under "food", although the object was placed as a "building".
    EXPECT_EQ(january.outgoAccounts.at("food"), *kiosk->Int64At(MAINTENANCETOTAL));
    // Index 29 is the balance before the step into February, so the shares booked on 1 February
    // are not in January's record.
    EXPECT_EQ(january.moneyAccount, deposits[29]);
    EXPECT_EQ(statistic->GetMonthData(1).month, 2);
    // The running account started again with the new month and holds one day's share, rounded down
    // by the integer division.
    EXPECT_EQ(economy->GetOutgo("salary"), *keeper->LongAt(SALARY) / 30);

    // The park's default campaign runs and has a month behind it.
    ASSERT_EQ(MARKETINGSYSTEM()->GetCampaigns().size(), 1u);
    const GameObjectPtr campaign = MARKETINGSYSTEM()->GetCampaigns().front();
    EXPECT_EQ(campaign->GetName(), L"default_level1");
    EXPECT_EQ(*campaign->Int64At(LIFECOUNT), 30 * kTicksPerDay);
    EXPECT_GT(*campaign->ULongAt(MARKETINGRANGE), 0u);
}
