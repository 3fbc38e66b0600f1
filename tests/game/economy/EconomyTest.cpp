// The least economy and statistics: bookings by kind, the editor's suspension, month records.
#include "MinimalApplication.h"
#include "TempFolder.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/time/AITime.h"
#include "base/time/CDateImpl.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "game/economy/EcoSimImpl.h"
#include "game/economy/Statistic.h"
#include "game/screens/GuiDeposit.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
// Fixture that gives each test singletons of its own: TearDown destroys them, so no deposit,
// calendar or month record reaches the next test.
class EconomyTest : public ::testing::Test
{
protected:
    // Refused bookings write error lines: into the test's own folder.
    // (The log singleton picks its own folder when it is made: make it first.)
    void SetUp() override
    {
        ERROR();
        SetLogFolder(folder.ProgramPath() + L"\\log\\");
    }
    void TearDown() override { DestroySingletons(); }

    // A member, so it is destroyed after TearDown has run: the log folder is still there while the
    // singletons go.
    testsupport::TempFolder folder;
};

TEST_F(EconomyTest, TransactionsBookByKind)
{
    struct Case
    {
        const char* name;
        std::int32_t amount;
        float factor;
        bool expense;
        bool refund;
        std::int64_t deposit, income, outgo;
    };
    // The product is rounded before the expense takes its sign: 3 x 0.5 = 1.5 gives 2 and then -2,
    // where rounding -1.5 would give -1. Saturation comes first too, so the largest expense lowers
    // the deposit by 2147483647, while an income can reach -2147483648.
    const Case cases[] = {
        {"expense", 100, 1.0f, true, false, -100, 0, 100},
        {"expense refunded lowers the income", 100, 1.0f, true, true, -100, -100, 0},
        {"income", 100, 1.0f, false, false, 100, 100, 0},
        {"income refunded lowers the outgo", 100, 1.0f, false, true, 100, 0, -100},
        {"rounded product", 3, 0.5f, true, false, -2, 0, 2},
        {"a whole 32-bit amount", 2147483647, 1.0f, false, false, 2147483647, 2147483647, 0},
        {"a factor that is not a number", 10, std::numeric_limits<float>::quiet_NaN(), true, false, 0, 0, 0},
        {"a product beyond 32 bits saturates", 2147483647, 1.0e10f, true, false, -2147483647, 0, 2147483647},
        {"and so below", 2147483647, -1.0e10f, false, false, -2147483648LL, -2147483648LL, 0},
    };
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.name);
        EcoSimImpl* economy = ECOSIM();
        // The economy is the same object in each pass, and applying the settings clears its
        // deposit and sums. Otherwise the second row would end at -200 instead of -100.
        economy->ApplySettings({{"ground"}, {}, {}, 0.0f});
        economy->Transaction("ground", entry.amount, entry.factor, entry.expense, entry.refund, false);
        EXPECT_EQ(economy->GetDeposit(), entry.deposit);
        EXPECT_EQ(economy->GetAccountSums("ground").income, entry.income);
        EXPECT_EQ(economy->GetAccountSums("ground").outgo, entry.outgo);
    }
}

// Here the dialog starts open, so bookings are suspended as soon as the application exists.
class EditingApplication : public MinimalApplication
{
public:
    bool IsEditorDialogOpen() override { return dialogOpen; }
    bool dialogOpen = true;
};

TEST_F(EconomyTest, EditingSuspendsBookingsUnlessForced)
{
    EditingApplication application;
    EcoSimImpl* economy = ECOSIM();
    economy->ApplySettings({{"ground"}, {}, {}, 0.0f});
    economy->Transaction("ground", 50, 1.0f, true, false, false);
    EXPECT_EQ(economy->GetDeposit(), 0);
    economy->Transaction("ground", 50, 1.0f, true, false, true);
    EXPECT_EQ(economy->GetDeposit(), -50);
    application.dialogOpen = false;
    // With the dialog closed an unforced booking counts again, from -50 to -100. The first one,
    // made during editing, is lost and not made up for later, which would give -150.
    economy->Transaction("ground", 50, 1.0f, true, false, false);
    EXPECT_EQ(economy->GetDeposit(), -100);
}

TEST_F(EconomyTest, MonthsCloseIntoRecords)
{
    CDateImpl* date = GLOBALDATE();
    // The length of a day in ticks, which the jump to the next month further down multiplies by
    // 30.
    date->m_TicksPerDay = 500;
    date->SetStartDate(2012, 1, 1);
    GameObjectPtr a;
    GameObjectPtr b;
    // Two objects of which one is active, so that the two counts in the record differ.
    GAMEOBJECTMANAGER()->CreateObject(a, L"a", L"test", 1);
    GAMEOBJECTMANAGER()->CreateObject(b, L"b", L"test", 2);
    a->AddBool("active", true);
    b->AddBool("active", false);
    EcoSimImpl* economy = ECOSIM();
    economy->ApplySettings({{"ground", "fees"}, {}, {}, 0.0f});
    // An outgo of 30 and an income of 80 on different accounts: the record adds up all accounts,
    // and the deposit comes to 50.
    economy->Transaction("ground", 30, 1.0f, true, false, false);
    economy->Transaction("fees", 80, 1.0f, false, false, false);

    Statistic* statistic = STATISTIC();
    statistic->EvaluateMonth();
    ASSERT_EQ(statistic->GetMonths().size(), 1u);
    // Used only until CollectMonth adds a record. After that the test indexes the list again and
    // does not rely on this reference.
    const Statistic::MonthRecord& january = statistic->GetMonths()[0];
    EXPECT_EQ(january.month, 1);
    EXPECT_EQ(january.deposit, 50);
    EXPECT_EQ(january.income, 80);
    EXPECT_EQ(january.outgo, 30);
    EXPECT_EQ(january.objectCount, 2);
    EXPECT_EQ(january.activeObjectCount, 1);

    // The month closes after the calendar moved on: the record keeps its month, the monthly
    // sums start again, and the new month has a record of its own.
    AITIME()->m_Count = 30 * 500;
    // 30 days of 500 ticks after the first of January the calendar must stand in month 2, so its
    // months have 30 days. This has to happen before CollectMonth, which gives the new record the
    // calendar's month.
    date->Update(true);
    statistic->CollectMonth(false);
    ASSERT_EQ(statistic->GetMonths().size(), 2u);
    EXPECT_EQ(statistic->GetMonths()[0].month, 1);
    EXPECT_EQ(statistic->GetMonths()[1].month, 2);
    // Closing a month clears the sums of the accounts but leaves the money: the deposit is still
    // 50.
    EXPECT_EQ(economy->GetAccountSums("fees").income, 0);
    EXPECT_EQ(economy->GetDeposit(), 50);
    // Evaluates the new month into its own record, which has no income yet but carries the deposit
    // over.
    statistic->EvaluateMonth();
    EXPECT_EQ(statistic->GetMonths()[1].income, 0);
    EXPECT_EQ(statistic->GetMonths()[1].deposit, 50);
    // The two direct calls of EvaluateMonth; CollectMonth adds none.
    EXPECT_EQ(statistic->GetEvaluationCount(), 2);
}
} // namespace

// The sell value is a share of the price cut to a whole number, 999 x 0.2 = 199.8 to 199, but at
// least 1 for a price above 0: a plant bought for 1 would otherwise sell for 0.
TEST_F(EconomyTest, ObjectPricesAndTheirBookings)
{
    struct Case
    {
        const char* name;
        bool hasPrice;
        std::int32_t price;
        const char* kind; // the bool flag set on the object, or null
        std::int32_t sellValue;
    };
    const Case cases[] = {
        {"no price", false, 0, nullptr, 0},
        {"a price of 0", true, 0, nullptr, 0},
        {"a negative price", true, -50, nullptr, 0},
        {"a facility keeps 0.8", true, 1000, nullptr, 800},
        {"an animal keeps a fifth", true, 1000, "animal", 200},
        {"a plant keeps a fifth", true, 999, "plant", 199},
        {"a building keeps half", true, 1001, "building", 500},
        {"a tiny price is worth 1", true, 1, "plant", 1},
    };
    EcoSimImpl* economy = ECOSIM();
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.name);
        GameObjectPtr object(new GameObject(L"thing", L"test"));
        // An object without the attribute and one with a price of 0 are separate cases that must
        // both be worth 0.
        if (entry.hasPrice)
        {
            object->AddLong("price", entry.price);
        }
        if (entry.kind)
        {
            object->AddBool(entry.kind, true);
        }
        EXPECT_EQ(economy->SellValue(object), entry.sellValue);
        // A price is rounded by adding 0.5 and truncating toward zero: -50 costs -49.
        const std::int32_t purchase = entry.price < 0 ? entry.price + 1 : entry.price;
        EXPECT_EQ(economy->PurchasePrice(object), entry.hasPrice ? purchase : 0);
    }

    // Expense: the purchase price, or the sell value with useSellValue; income the other way round.
    GameObjectPtr stand(new GameObject(L"stand", L"test"));
    stand->AddLong("price", 1000);
    // Each pair holds the expense flag and useSellValue, and the deposits below belong to the
    // pairs by index.
    const std::pair<bool, bool> bookings[] = {{true, false}, {true, true}, {false, false}, {false, true}};
    const std::int64_t deposits[] = {-1000, -800, 800, 1000};
    for (std::size_t i = 0; i < 4; ++i)
    {
        economy->SetDeposit(0);
        // This test applies no settings with a "construction" account. The deposit moves all the
        // same.
        economy->BookObjectPrice(stand, "construction", bookings[i].first, bookings[i].second);
        EXPECT_EQ(economy->GetDeposit(), deposits[i]) << i;
    }
    // Must come before the display is deleted: the last booking left 1000, so this call redraws,
    // and a display made afterwards would already have counted it.
    economy->SetDeposit(0);
    // The next GUIDEPOSIT() makes a new display whose count starts at 0, so any refresh by the
    // booking would show.
    DeleteSingleton<GuiDeposit>();
    economy->BookObjectPrice(GameObjectPtr(new GameObject(L"free", L"test")), "construction", true, false);
    EXPECT_EQ(GUIDEPOSIT()->GetRefreshCount(), 0u); // nothing to book, not even a refresh
}
