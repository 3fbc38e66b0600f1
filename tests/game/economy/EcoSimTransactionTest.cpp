// Bookings: the rounding of an amount, which sums a booking reaches, the editor's suspension, the
// deposit display, SetDeposit and the daily interest.
#include "EcoSimFixture.h"
#include "MinimalApplication.h"

#include "base/Application/LocationState.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/data/DataImpl.h"
#include "base/data/DataStart.h"
#include "base/utils/Singleton.h"
#include "game/screens/GuiDeposit.h"

#include <cmath>
#include <limits>

namespace
{
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// Application whose editor dialog a test opens and closes by setting dialogOpen. It starts closed,
// so creating the object suspends no booking until a test asks for it.
class EditorDialogApplication : public MinimalApplication
{
public:
    bool IsEditorDialogOpen() override { return dialogOpen; }
    bool dialogOpen = false;
};
} // namespace

// Adding 0.5 and then truncating toward zero is not symmetric around zero: 2.5 becomes 3.0 and
// books 3, while -2.7 becomes -2.2 and books -2, where rounding to the nearest would give -3.
TEST_F(EcoSimFixture, AmountsRoundAsFloatsPlusAHalfTowardZeroAndSaturate)
{
    const struct
    {
        std::int32_t amount;
        float factor;
        std::int64_t booked;
    } cases[] = {
        {10, 0.25f, 3},  // 2.5 -> 3
        {-5, 0.5f, -2},  // -2.5 -> -2
        {-27, 0.1f, -2}, // -2.7 -> -2
        {5, 0.5f, 3},    // 2.5 -> 3
        {7, 1.0f, 7},
        {kMax, 2.0f, kMax}, // beyond 32 bits: the largest amount, not undefined behaviour
        {kMax, 1.0f, kMax}, // 2^31 as a float
        {kMin, 2.0f, kMin},
        {100, std::numeric_limits<float>::infinity(), kMax},
        {100, -std::numeric_limits<float>::infinity(), kMin},
        {100, std::numeric_limits<float>::quiet_NaN(), 0}, // refused
    };
    // The settings are the account types, the limits, the unblock limits and the interest rate.
    // Both limit lists stay empty because only the amount matters here.
    economy->ApplySettings({{"ground"}, {}, {}, 0.0f});
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.amount);
        // One economy serves all rows, so the deposit goes back to 0 and afterwards equals the
        // booked amount itself.
        economy->SetDeposit(0);
        // The three flags are expense, refund and force. An income keeps the sign of the product,
        // so a negative amount lowers the deposit.
        economy->Transaction("ground", c.amount, c.factor, false, false, false);
        EXPECT_EQ(economy->GetDeposit(), c.booked);
    }
}

// The expense flag alone decides which way the deposit moves. A refund only chooses the other sum
// with the sign turned: an expense of 40 adds 40 to the outgo, and the same expense refunded still
// takes 40 from the deposit but books -40 as income.
TEST_F(EcoSimFixture, OnlyAccountTypesKeepSums)
{
    economy->ApplySettings({{"construction", "ground"}, {}, {}, 0.0f});
    const struct
    {
        const char* type;
        bool expense;
        bool refund;
        std::int64_t deposit;
        std::int32_t income, outgo;
    } cases[] = {
        {"ground", true, false, -40, 0, 40},
        {"ground", true, true, -40, -40, 0}, // an expense refunded lowers the income
        {"ground", false, false, 40, 40, 0},
        {"ground", false, true, 40, 0, -40},   // an income refunded lowers the outgo
        {"", true, false, -40, 0, 0},          // the deposit moves, no sum
        {"nosuchtype", false, true, 40, 0, 0}, // no sums come into being
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.type) + (c.expense ? " expense" : " income") + (c.refund ? " refund" : ""));
        // Clears the deposit and the sums of the previous row but keeps the account types, or
        // "ground" would stop counting after the first pass.
        economy->Reset();
        economy->Transaction(c.type, 40, 1.0f, c.expense, c.refund, false);
        EXPECT_EQ(economy->GetDeposit(), c.deposit);
        EXPECT_EQ(economy->GetIncome("ground"), c.income);
        EXPECT_EQ(economy->GetOutgo("ground"), c.outgo);
        // A listed type that no row books on: its zeros show that sums are kept per type.
        EXPECT_EQ(economy->GetIncome("construction"), 0);
        EXPECT_EQ(economy->GetOutgo("construction"), 0);
        EXPECT_EQ(economy->GetAccountSums(c.type).income, 0 + (std::string(c.type) == "ground" ? c.income : 0));
        EXPECT_EQ(GUIDEPOSIT()->GetShownDeposit(), c.deposit); // every booking redraws the display
    }
    // A month of bookings past the 32-bit sum wraps as the saved sums do, without overflow.
    economy->Reset();
    // The 32-bit sum reaches 2147483647 + 2 = 2147483649, which less 2^32 is -2147483647, or kMin
    // + 1. The deposit has 64 bits and keeps the true total.
    economy->Transaction("ground", kMax, 1.0f, false, false, false);
    economy->Transaction("ground", 2, 1.0f, false, false, false);
    EXPECT_EQ(economy->GetIncome("ground"), kMin + 1);
    EXPECT_EQ(economy->GetDeposit(), std::int64_t{kMax} + 2);
}

TEST_F(EcoSimFixture, EditingSuspendsUnforcedBookingsButNotSetDeposit)
{
    LocationState editor("editor"); // outlives the application that hosts it
    EditorDialogApplication application;
    application.AddState(&editor);
    // The account blocks below -100, so the forced 500 further down takes the deposit well past
    // its limit.
    economy->ApplySettings({{"construction"}, {-100}, {0}, 0.0f});
    application.dialogOpen = true;
    // Taken before the suspended booking, to show that it neither moves the deposit nor redraws
    // the display.
    const std::uint64_t refreshes = GUIDEPOSIT()->GetRefreshCount();
    economy->Transaction("construction", 50, 1.0f, true, false, false);
    EXPECT_EQ(economy->GetDeposit(), 0);
    EXPECT_EQ(GUIDEPOSIT()->GetRefreshCount(), refreshes);
    economy->Transaction("construction", 500, 1.0f, true, false, true);
    EXPECT_EQ(economy->GetDeposit(), -500);
    EXPECT_EQ(economy->GetOutgo("construction"), 500);
    // Blocked by the forced booking, but while a dialog is open nothing counts as blocked.
    EXPECT_FALSE(economy->IsAccountBlocked("construction"));
    // Still with the dialog open: a SetDeposit that went through an ordinary unforced booking
    // would leave the deposit at -500.
    economy->SetDeposit(1234);
    EXPECT_EQ(economy->GetDeposit(), 1234);
    // Closed again, so that from here on only the editor state can be what suspends a booking.
    application.dialogOpen = false;

    // The editor state suspends them too.
    application.RequestState("editor", true);
    // The requested state is entered by this update. The qualified call runs the state machine's
    // own Update and passes over any override in the application.
    application.StringStateMachine::Update();
    // Without the editor state the unchanged deposit below would prove nothing, so the test stops
    // here if the change did not happen.
    ASSERT_EQ(application.GetCurrentStateName(), "editor");
    economy->Transaction("construction", 50, 1.0f, true, false, false);
    EXPECT_EQ(economy->GetDeposit(), 1234);
    economy->SetDeposit(-7);
    EXPECT_EQ(economy->GetDeposit(), -7);
}

TEST_F(EcoSimFixture, SetDepositMovesByTheWholeDifferenceAndNoSum)
{
    economy->ApplySettings({{"ground"}, {}, {}, 0.0f});
    // Gives the income a value other than 0, so that a SetDeposit which cleared or changed the
    // sums would show.
    economy->Transaction("ground", 25, 1.0f, false, false, false);
    // The values go beyond 32 bits, and 16,777,217 is 2^24 + 1, the first whole number a float
    // cannot hold. The steps to the smallest 64-bit value and from there back to 0 do not fit in
    // 64 bits themselves, yet each deposit must arrive exactly.
    for (const std::int64_t deposit :
         {std::int64_t{5'000'000'000}, std::int64_t{-3'000'000'000}, std::int64_t{16'777'217},
          std::numeric_limits<std::int64_t>::min(), std::int64_t{0}})
    {
        economy->SetDeposit(deposit);
        EXPECT_EQ(economy->GetDeposit(), deposit);
        EXPECT_EQ(GUIDEPOSIT()->GetShownDeposit(), deposit);
        EXPECT_EQ(economy->GetIncome("ground"), 25);
        EXPECT_EQ(economy->GetOutgo("ground"), 0);
    }
    // Setting the deposit it has redraws nothing.
    const std::uint64_t refreshes = GUIDEPOSIT()->GetRefreshCount();
    // The loop ended with 0, so this sets the same value again.
    economy->SetDeposit(0);
    EXPECT_EQ(GUIDEPOSIT()->GetRefreshCount(), refreshes);
}

TEST_F(EcoSimFixture, AResetRedrawsThePanelWithTheEmptyDeposit)
{
    // A new location resets the bank: the panel showed the old park's money until the next booking.
    economy->ApplySettings({{"ground"}, {}, {}, 0.0f});
    economy->SetDeposit(5000);
    ASSERT_EQ(GUIDEPOSIT()->GetShownDeposit(), 5000);
    // Counted after SetDeposit, whose own redraw must not be taken for the one that Reset owes.
    const std::uint64_t refreshes = GUIDEPOSIT()->GetRefreshCount();
    economy->Reset();
    EXPECT_EQ(GUIDEPOSIT()->GetShownDeposit(), 0);
    EXPECT_EQ(GUIDEPOSIT()->GetRefreshCount(), refreshes + 1);
}

// Interest is cut off, not rounded as bookings are: 359 x 1.0 / 360 = 0.997 costs nothing. A
// deposit of 0 or more costs nothing either, whatever the rate.
TEST_F(EcoSimFixture, DailyInterestOnDebtOverA360DayYear)
{
    const struct
    {
        std::int64_t deposit;
        float rate;
        std::int32_t interest; // worked out by hand: debt x rate / 360, truncated
    } cases[] = {
        {-36000, 0.1f, 10},
        {-1'000'000, 0.08f, 222},         // 222.2
        {-359, 1.0f, 0},                  // 0.997
        {-360, 1.0f, 1},                  // 1.0000000008 with the bank's 0.0027777778
        {-7'200'000'000'000, 0.5f, kMax}, // 10^10: the largest amount
        {0, 0.5f, 0},
        {5000, 0.1f, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.deposit);
        // Applied in each row for its rate, and also to start the sums again: the outgo is
        // expected to be this row's interest alone, so the second row must show 222 and not 10 +
        // 222.
        economy->ApplySettings({{"interest"}, {}, {}, c.rate});
        economy->SetDeposit(c.deposit);
        // Asked before the booking, because the booked interest adds to the debt: -36000 becomes
        // -36010.
        EXPECT_EQ(economy->ComputeDailyInterest(), c.interest);
        economy->BookInterest();
        EXPECT_EQ(economy->GetOutgo("interest"), c.interest);
        EXPECT_EQ(economy->GetDeposit(), c.deposit - c.interest);
    }
    // Rates that would make no sense are 0.
    for (const float rate : {-0.1f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
    {
        economy->ApplySettings({{"interest"}, {}, {}, rate});
        EXPECT_EQ(economy->GetInterestRate(), 0.0f);
    }
    // One line for each of the three refused rates, and none for the valid rates of the table.
    EXPECT_EQ(CountConsole(L"interest rate"), 3);
}

TEST_F(EcoSimFixture, InitReadsTheSettingsObject)
{
    GameObjectHooks objects;
    AddDataStoreHooks(objects);
    GameObjectHooks::Install(objects);
    // Declares the type of each setting. No object file exists yet, so the store starts but the
    // economy finds nothing to read.
    folder.Write("init/datatypes.ini", "accounttypelist = string_vector\naccountlimitlist = long_vector\n"
                                       "accountdelimitlist = long_vector\ninterestrate = float\n");
    DataImpl* store = DATA();
    store->SetProgramFolder(folder.ProgramPath());
    store->AddObjectFolder(L"init");
    store->AddTypeFolder(L"init");
    ASSERT_TRUE(store->Init());
    EXPECT_FALSE(economy->Init()); // no "ecosim" object

    folder.Write("init/ecosim.ini", "accounttypelist = construction, ground\naccountlimitlist = -1000, -500\n"
                                    "accountdelimitlist = 0, 100\ninterestrate = 0.25\n");
    // The store has already read its folders, so it is made anew to see the file just written. The
    // old pointer ends with it, and the folders have to be given again.
    DeleteSingleton<DataImpl>();
    store = DATA();
    store->SetProgramFolder(folder.ProgramPath());
    store->AddObjectFolder(L"init");
    store->AddTypeFolder(L"init");
    ASSERT_TRUE(store->Init());
    // A deposit to be cleared: Init must bring it back to 0.
    economy->SetDeposit(99);
    ASSERT_TRUE(economy->Init());
    EXPECT_EQ(economy->GetAccountTypes(), (std::vector<std::string>{"construction", "ground"}));
    EXPECT_EQ(economy->GetLimits(), (std::vector<std::int32_t>{-1000, -500}));
    EXPECT_EQ(economy->GetUnblockLimits(), (std::vector<std::int32_t>{0, 100}));
    EXPECT_EQ(economy->GetBlockedFlags(), (std::vector<std::int32_t>{0, 0}));
    EXPECT_EQ(economy->GetInterestRate(), 0.25f);
    EXPECT_EQ(economy->GetDeposit(), 0);
    // -600 lies below the -500 of "ground" but above the -1000 of "construction", so just one of
    // the two accounts blocks.
    economy->SetDeposit(-600);
    EXPECT_TRUE(economy->IsAccountBlocked("ground"));
    EXPECT_FALSE(economy->IsAccountBlocked("construction"));
}

TEST_F(EcoSimFixture, ObjectValuesBookWithTheirFactorAndForce)
{
    EditorDialogApplication application;
    economy->ApplySettings({{"facilitysale"}, {}, {}, 0.0f});
    GameObjectPtr stand(new GameObject(L"stand", L"test"));
    // An odd price shows two ways of rounding: the sell value is cut, 1001 x 0.8 = 800.8 to 800,
    // while a booked amount gets the added 0.5.
    stand->AddLong("price", 1001);
    // Income brings the sell value (0.8 of the price: 800), a quarter of it rounded: 200.
    economy->BookObjectValue(stand, "facilitysale", 0.25f, false, false, false);
    EXPECT_EQ(economy->GetIncome("facilitysale"), 200);
    // The other price: the purchase price; 1001 x 0.5 = 500.5 -> 501.
    economy->BookObjectValue(stand, "facilitysale", 0.5f, false, true, false);
    // Both incomes together: 200 + 501.
    EXPECT_EQ(economy->GetDeposit(), 701);
    // While editing only a forced booking counts.
    application.dialogOpen = true;
    economy->BookObjectValue(stand, "facilitysale", 1.0f, true, false, false);
    EXPECT_EQ(economy->GetDeposit(), 701);
    economy->BookObjectValue(stand, "facilitysale", 1.0f, true, false, true);
    EXPECT_EQ(economy->GetDeposit(), 701 - 1001);
    EXPECT_EQ(economy->GetOutgo("facilitysale"), 1001);
}
