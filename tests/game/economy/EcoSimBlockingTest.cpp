// Blocking spending on account types: the limits, the notices, the warning on falling into debt,
// lists of different lengths and the unlimited credit line.
#include "EcoSimFixture.h"

#include "game/economy/EconomyHooks.h"
#include "game/screens/GuiNotice.h"

TEST_F(EcoSimFixture, AnAccountTypeBlocksBelowItsLimitAndUnblocksAboveItsUnblockLimit)
{
    economy->ApplySettings({{"construction", "interest"}, {-1000, 0}, {0, 0}, 0.0f});
    const struct
    {
        std::int64_t deposit;
        bool blocked;
        std::vector<std::wstring> notices;
    } steps[] = {
        {-1000, false, {L"block_warning"}}, // equal to the limit: not yet; but into debt
        {-1001, true, {L"block_activated_construction"}},
        {-5000, true, {}},
        {0, true, {}}, // equal to the unblock limit: still blocked
        {1, false, {L"block_deactivated_construction"}},
        {-999, false, {L"block_warning"}},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.deposit);
        MoveDepositTo(step.deposit);
        std::int32_t unblockLimit = -1;
        EXPECT_EQ(economy->IsAccountBlocked("construction", unblockLimit), step.blocked);
        EXPECT_EQ(unblockLimit, 0);
        EXPECT_EQ(TakeNotices(), step.notices);
        // A type whose limit equals its unblock limit is never blocked.
        EXPECT_FALSE(economy->IsAccountBlocked("interest"));
    }
}

TEST_F(EcoSimFixture, BlockNoticesCarryTheLimits)
{
    economy->ApplySettings({{"construction"}, {-1000}, {250}, 0.0f});
    economy->SetDeposit(-2000);
    ASSERT_EQ(GUINOTICE()->GetEntries().size(), 1u);
    const GuiNoticeEntry blocked = GUINOTICE()->GetEntries().front();
    EXPECT_EQ(blocked.text, L"Building stops below -1000, until 250.");
    EXPECT_EQ(blocked.parameters, (std::vector<std::wstring>{L"-1000", L"250"}));
    std::int32_t unblockLimit = 0;
    EXPECT_TRUE(economy->IsAccountBlocked("construction", unblockLimit));
    EXPECT_EQ(unblockLimit, 250);
    GUINOTICE()->Hide();
    economy->SetDeposit(251);
    ASSERT_EQ(GUINOTICE()->GetEntries().size(), 1u);
    EXPECT_EQ(GUINOTICE()->GetEntries().front().text, L"Building again above 250.");
}

TEST_F(EcoSimFixture, TheDebtWarningComesOnlyWhenNoTypeChanged)
{
    economy->ApplySettings({{"construction"}, {-1000}, {0}, 0.0f});
    const struct
    {
        std::int64_t from, to;
        std::vector<std::wstring> notices;
    } cases[] = {
        {5, -3, {L"block_warning"}},
        {-3, -8, {}},
        {0, -1, {L"block_warning"}},
        {5, 0, {}},
        {5, -2000, {L"block_activated_construction"}}, // a type changed: no warning besides
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        economy->ApplySettings({{"construction"}, {-1000}, {0}, 0.0f});
        MoveDepositTo(c.from);
        TakeNotices();
        MoveDepositTo(c.to);
        EXPECT_EQ(TakeNotices(), c.notices);
    }
}

TEST_F(EcoSimFixture, NothingBlocksWhenTheListsDifferOrCreditIsUnlimited)
{
    // Lists of different lengths: bookings and sums work, blocking is never evaluated.
    const EcoSimImpl::Settings uneven[] = {
        {{"construction", "ground"}, {-10}, {0, 0}, 0.0f},
        {{"construction", "ground"}, {-10, -10}, {0}, 0.0f},
        {{"construction"}, {-10, -10}, {0, 0}, 0.0f},
    };
    for (const auto& settings : uneven)
    {
        console.clear();
        economy->ApplySettings(settings);
        EXPECT_EQ(CountConsole(L"no account type is blocked"), 1);
        economy->Transaction("construction", 500, 1.0f, true, false, false);
        EXPECT_EQ(economy->GetOutgo("construction"), 500);
        EXPECT_FALSE(economy->IsAccountBlocked("construction"));
        EXPECT_FALSE(economy->SetAccountBlocked("construction", true));
        EXPECT_TRUE(TakeNotices().empty()); // not even the debt warning
    }

    // An unlimited credit line: no blocking, no notice; a type blocked before is not blocked.
    economy->ApplySettings({{"construction"}, {-10}, {0}, 0.0f});
    economy->SetDeposit(-100);
    ASSERT_TRUE(economy->IsAccountBlocked("construction"));
    TakeNotices();
    static bool unlimited;
    unlimited = true;
    EconomyHooks hooks;
    hooks.hasUnlimitedCreditLine = [] { return unlimited; };
    EconomyHooks::Install(hooks);
    EXPECT_FALSE(economy->IsAccountBlocked("construction"));
    economy->SetDeposit(10);
    economy->SetDeposit(-100);
    EXPECT_TRUE(TakeNotices().empty());
    unlimited = false;
    EXPECT_TRUE(economy->IsAccountBlocked("construction")); // its flag stayed as it was
}

TEST_F(EcoSimFixture, ATypeWithEqualLimitsLeavesABlockSilently)
{
    economy->ApplySettings({{"fodder"}, {-500}, {-500}, 0.0f});
    economy->SetDeposit(-10000);
    EXPECT_FALSE(economy->IsAccountBlocked("fodder"));
    ASSERT_TRUE(economy->SetAccountBlocked("fodder", true));
    EXPECT_TRUE(economy->IsAccountBlocked("fodder"));
    TakeNotices();
    economy->Transaction("fodder", 1, 1.0f, true, false, false);
    EXPECT_FALSE(economy->IsAccountBlocked("fodder"));
    EXPECT_TRUE(TakeNotices().empty());
    EXPECT_FALSE(economy->SetAccountBlocked("nosuchtype", true));
}
