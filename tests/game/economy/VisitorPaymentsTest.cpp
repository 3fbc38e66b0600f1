// Whether visitors use facilities and buy items, and what paying moves.
#include "VerdictFixture.h"

#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "game/economy/EcoSimImpl.h"

#include <functional>

namespace
{
using VisitorPaymentsTest = VerdictFixture;

// Each case changes one fresh visitor and facility, then checks both the verdict and whether the
// visitor was marked as out of money.
TEST_F(VisitorPaymentsTest, WhoMayUseAFacility)
{
    struct Case
    {
        const char* name;
        std::function<void(GameObject& visitor, GameObject& facility)> change;
        std::int32_t need;
        bool usable;
        // Expected MONEYRUNOUT after the call. Having 1 against a fee of 2 sets it. A fee of 11 is
        // above the visitor's 5 as well, yet the flag stays false, because exceeding MAXFEE counts
        // as too expensive and not as lack of money.
        bool ranOut;
    };
    // A toilet with FEE 2 and MAXFEE 10 offering "eat" (36); the visitor has 5 and contentment 1.
    const Case cases[] = {
        {"open and affordable", [](GameObject&, GameObject&) {}, 0, true, false},
        {"for the need it offers", [](GameObject&, GameObject&) {}, 36, true, false},
        {"not for a need it lacks", [](GameObject&, GameObject&) {}, 37, false, false},
        {"closed", [](GameObject&, GameObject& f) { *f.BoolAt(OPEN) = false; }, 0, false, false},
        {"fully decayed", [](GameObject&, GameObject& f) { f.AddFloat("decay", 1.0f); }, 0, false, false},
        {"a full waste container",
         [](GameObject&, GameObject& f)
         {
             // The same decay as in the case before, which refused the visitor; the flag alone
             // turns the verdict round.
             f.AddFloat("decay", 1.0f);
             f.AddBool("wastecontainer", true);
         },
         0, true, false},
        {"an animal never pays", [](GameObject& v, GameObject&) { v.AddBool("animal", true); }, 0, false, false},
        {"too expensive", [](GameObject&, GameObject& f) { *f.LongAt(FEE) = 11; }, 0, false, false},
        {"short of money", [](GameObject& v, GameObject&) { *v.LongAt(MONEY) = 1; }, 0, false, true},
        {"a cash machine needs no money",
         [](GameObject& v, GameObject& f)
         {
             *v.LongAt(MONEY) = 0;
             // Offering 43 is what makes the facility a cash machine: with 0 money against a fee
             // of 2 the visitor may use it and is not marked as out of money.
             f.AddFloat(NeedCodes::MakeKeyName("offer", 43).c_str(), 1.0f);
         },
         0, true, false},
        {"a blocked account", [](GameObject&, GameObject&) { ECOSIM()->SetAccountBlocked("toilet", true); }, 0, false,
         false},
    };
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.name);
        GameObjectPtr visitor = MakeVisitor(L"Ann", 5, 1.0f);
        GameObjectPtr facility = MakeFacility(2, 10);
        // MakeFacility adds no offers. With only 36 on offer, need 36 is accepted and 37 refused,
        // while 0 asks for no particular need.
        facility->AddFloat(NeedCodes::MakeKeyName("offer", 36).c_str(), 1.0f);
        entry.change(*visitor, *facility);
        // Must run before the flag is read, since the verdict itself sets MONEYRUNOUT, which
        // MakeVisitor starts as false.
        EXPECT_EQ(ECOSIM()->CanVisitorUse(visitor, facility, false, entry.need), entry.usable);
        EXPECT_EQ(*visitor->BoolAt(MONEYRUNOUT), entry.ranOut);
        // The block belongs to the economy and outlives the case's objects. Left in place, it
        // would refuse later cases and hide the reason for the refusal checked after the loop.
        ECOSIM()->SetAccountBlocked("toilet", false);
    }
    // A null visitor gets a refusal; the facility is open and its fee of 2 is within its maximum
    // of 10.
    EXPECT_FALSE(ECOSIM()->CanVisitorUse(GameObjectPtr(), MakeFacility(2, 10), false, 0));
}

// Follows one fee through all the places it is booked: the visitor goes from 5 to 3 with 2 spent,
// and the facility's income and the deposit each rise by 2.
TEST_F(VisitorPaymentsTest, PayingAFeeMovesTheMoney)
{
    GameObjectPtr visitor = MakeVisitor(L"Ann", 5, 1.0f);
    GameObjectPtr facility = MakeFacility(2, 10);
    ASSERT_TRUE(ECOSIM()->PayFee(visitor, facility));
    EXPECT_EQ(*visitor->LongAt(MONEY), 3);
    EXPECT_EQ(*visitor->LongAt(MONEYEXPENSED), 2);
    EXPECT_EQ(*facility->LongAt(INCOME), 2);
    EXPECT_EQ(ECOSIM()->GetDeposit(), 2);

    // An entrance books its fees on "entrancefee"; a cash machine takes its fee from a visitor
    // without money.
    GameObjectPtr entrance = MakeFacility(1, 10);
    *entrance->StringAt(ACCOUNTTYPE) = "entrance";
    ASSERT_TRUE(ECOSIM()->PayFee(visitor, entrance));
    EXPECT_EQ(ECOSIM()->GetAccountSums("entrancefee").income, 1);
    // The facility's own account type stays at zero, so the fee was redirected and not booked
    // twice.
    EXPECT_EQ(ECOSIM()->GetAccountSums("entrance").income, 0);
    GameObjectPtr cashMachine = MakeFacility(2, 10);
    cashMachine->AddFloat(NeedCodes::MakeKeyName("offer", 43).c_str(), 1.0f);
    GameObjectPtr broke = MakeVisitor(L"Bea", 0, 1.0f);
    ASSERT_TRUE(ECOSIM()->PayFee(broke, cashMachine));
    // The balance is not held at zero: 0 minus the fee of 2 leaves -2.
    EXPECT_EQ(*broke->LongAt(MONEY), -2);

    // A facility without a fee is used for nothing.
    GameObjectPtr bench = MakeObject(L"bench");
    // Compared with the value before the call, so the check does not depend on what the earlier
    // payments added up to.
    const std::int64_t deposit = ECOSIM()->GetDeposit();
    EXPECT_TRUE(ECOSIM()->PayFee(visitor, bench));
    EXPECT_EQ(ECOSIM()->GetDeposit(), deposit);
}

TEST_F(VisitorPaymentsTest, BuyingAnItem)
{
    // The last two numbers are the highest fee accepted, 10, and the shop's cost, 4. The shop
    // below asks 6, so one burger earns it 2.
    AddType("item\\burger", L"burger", 10, 4);
    AddType("item\\cola", L"cola", 10, 2);
    GameObjectPtr shop = MakeShop({"item\\burger", "item\\cola"}, {6, 3});
    GameObjectPtr visitor = MakeVisitor(L"Ann", 10, 1.0f);
    ASSERT_TRUE(ECOSIM()->PayItem(visitor, shop, 0));
    // The shop's cost of the burger is an expense, the visitor's price income.
    EXPECT_EQ(ECOSIM()->GetDeposit(), 6 - 4);
    EXPECT_EQ(ECOSIM()->GetAccountSums("kiosk").outgo, 4);
    EXPECT_EQ(ECOSIM()->GetAccountSums("kiosk").income, 6);
    EXPECT_EQ(*visitor->LongAt(MONEY), 4);
    EXPECT_EQ(*visitor->LongAt(MONEYEXPENSED), 6);
    EXPECT_EQ(*shop->LongAt(INCOME), 6);
    // Only the entry of the item sold moves; the cola at index 1 stays at 0 in both lists.
    EXPECT_EQ(*shop->LongListAt(PROVIDEITEMINCOMELIST), (std::vector<std::int32_t>{6, 0}));
    EXPECT_EQ(*shop->Int64ListAt(PROVIDEITEMINCOMETOTALLIST), (std::vector<std::int64_t>{6, 0}));

    // Not affordable any more, not on sale, out of range.
    EXPECT_FALSE(ECOSIM()->PayItem(visitor, shop, 0));
    // The visitor has 4 left and the burger costs 6, so the refused purchase also sets the flag.
    EXPECT_TRUE(*visitor->BoolAt(MONEYRUNOUT));
    (*shop->BoolListAt(PROVIDEITEMOPENLIST))[1] = false;
    // The remaining 4 would cover the cola's price of 3, so this refusal is not about the price.
    EXPECT_FALSE(ECOSIM()->PayItem(visitor, shop, 1));
    // Two items make 0 and 1 the valid indices; the first index past the end and a negative one
    // must be refused without touching the lists.
    EXPECT_FALSE(ECOSIM()->PayItem(visitor, shop, 2));
    EXPECT_FALSE(ECOSIM()->PayItem(visitor, shop, -1));
}

TEST_F(VisitorPaymentsTest, AVisitorCarriesOneItemOfAType)
{
    AddType("item\\burger", L"burger", 10, 4);
    GameObjectPtr shop = MakeShop({"item\\burger"}, {1});
    GameObjectPtr visitor = MakeVisitor(L"Ann", 10, 1.0f);
    // The starting point: with an empty inventory the burger is chosen, so the later refusal comes
    // from what the visitor carries.
    EXPECT_TRUE(ECOSIM()->ChooseItem(visitor, shop, 0, 0));

    // A burger of another folder is another type.
    GameObjectPtr other = MakeObject(L"burger");
    // The inventory holds object ids. MakeObject registers this one in the folder "test", so
    // despite its name it does not match "item\burger".
    visitor->ULongListAt(INVENTORYLIST)->push_back(other->GetId());
    EXPECT_TRUE(ECOSIM()->ChooseItem(visitor, shop, 0, 0));

    GameObjectPtr burger;
    // Created directly because MakeObject always uses the folder "test"; folder "item" and name
    // "burger" together match the type key.
    GAMEOBJECTMANAGER()->CreateObject(burger, L"burger", L"item", 0);
    visitor->ULongListAt(INVENTORYLIST)->push_back(burger->GetId());
    EXPECT_FALSE(ECOSIM()->ChooseItem(visitor, shop, 0, 0));
    // The burger is the only thing the shop sells, so refusing it makes the whole shop unusable
    // for this visitor.
    EXPECT_FALSE(ECOSIM()->CanVisitorUse(visitor, shop, false, 0));
    const std::int64_t deposit = ECOSIM()->GetDeposit();
    // Paying applies the carrying rule itself and does not rely on ChooseItem having been called.
    // The visitor has 10 against a price of 1, so money is not the obstacle.
    EXPECT_FALSE(ECOSIM()->PayItem(visitor, shop, 0));
    EXPECT_EQ(ECOSIM()->GetDeposit(), deposit);
}

TEST_F(VisitorPaymentsTest, ItemChoiceRules)
{
    struct Case
    {
        const char* name;
        // Receives the entry in the fixture's type table, not a copy, so the economy sees the
        // change the next time it looks the type up.
        std::function<void(EconomyItemType& type, GameObject& visitor)> change;
        std::int32_t need;
        bool chosen;
    };
    // A burger serves "eat" (36).
    const Case cases[] = {
        {"any need", [](EconomyItemType&, GameObject&) {}, 0, true},
        {"the need it serves", [](EconomyItemType&, GameObject&) {}, 36, true},
        {"another need", [](EconomyItemType&, GameObject&) {}, 37, false},
        {"an umbrella in fair weather", [](EconomyItemType& t, GameObject&) { t.roofing = true; }, 0, false},
        {"an umbrella in the rain", [this](EconomyItemType& t, GameObject&) { t.roofing = wantsRoof = true; }, 0, true},
        {"warmth for a cold visitor",
         [](EconomyItemType& t, GameObject& v)
         {
             t.warming = true;
             // A satisfaction below 1 means the temperature is uncomfortable, and "lowtemperature"
             // tells the direction: true for cold, false for hot.
             v.AddFloat("sattemperature", 0.5f);
             v.AddBool("lowtemperature", true);
         },
         0, true},
        {"warmth for a hot visitor",
         [](EconomyItemType& t, GameObject& v)
         {
             t.warming = true;
             v.AddFloat("sattemperature", 0.5f);
             v.AddBool("lowtemperature", false);
         },
         0, false},
        {"coolness for a hot visitor",
         [](EconomyItemType& t, GameObject& v)
         {
             t.cooling = true;
             // No "lowtemperature" is added here, and a visitor without it counts as hot.
             v.AddFloat("sattemperature", 0.5f);
         },
         0, true},
        {"coolness for a comfortable visitor",
         [](EconomyItemType& t, GameObject& v)
         {
             t.cooling = true;
             // At full satisfaction there is nothing to cool, so the item is refused although its
             // type is otherwise the same as in the case before.
             v.AddFloat("sattemperature", 1.0f);
         },
         0, false},
        {"warmth without a temperature", [](EconomyItemType& t, GameObject&) { t.warming = true; }, 0, false},
        // Worn items must fit the visitor; nothing in the data store fits here.
        {"a hat that does not fit", [](EconomyItemType& t, GameObject&) { t.attached = true; }, 0, false},
        {"an animal buys nothing", [](EconomyItemType&, GameObject& v) { v.AddBool("animal", true); }, 0, false},
    };
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.name);
        // The rain case sets this on the fixture, where it would carry over into the cases after
        // it.
        wantsRoof = false;
        // Replaces the type on every pass, clearing the roofing, warming, cooling or attached flag
        // of the previous case; it has to come before the change is applied.
        AddType("item\\burger", L"burger", 10, 4);
        GameObjectPtr visitor = MakeVisitor(L"Ann", 10, 1.0f);
        entry.change(types["item\\burger"], *visitor);
        GameObjectPtr shop = MakeShop({"item\\burger"}, {1});
        EXPECT_EQ(ECOSIM()->ChooseItem(visitor, shop, 0, entry.need), entry.chosen);
    }
    // An item type the hub does not know serves no need but may be sold.
    GameObjectPtr shop = MakeShop({"item\\nothing"}, {1});
    GameObjectPtr visitor = MakeVisitor(L"Ann", 10, 1.0f);
    EXPECT_TRUE(ECOSIM()->ChooseItem(visitor, shop, 0, 0));
    // The same unknown item is refused once a particular need is asked for, since no type says
    // that it serves 36.
    EXPECT_FALSE(ECOSIM()->ChooseItem(visitor, shop, 0, 36));
    // Visitor, shop and item are those accepted above with need 0, so the block is the only
    // difference.
    ECOSIM()->SetAccountBlocked("kiosk", true);
    EXPECT_FALSE(ECOSIM()->ChooseItem(visitor, shop, 0, 0));
}

// Checks that PayItem and PayFee are all or nothing: when one booking is impossible, the others
// must not have happened either.
TEST_F(VisitorPaymentsTest, PaymentsThatCannotBeBookedWholeChangeNothing)
{
    AddType("item\\burger", L"burger", 10, 4);
    struct Case
    {
        const char* name;
        // In these three flags false marks the part that is taken away; each case removes exactly
        // one.
        bool money;
        bool incomeList;
        bool totalList;
    };
    const Case cases[] = {
        {"a visitor without money", false, true, true},
        {"a short income list", true, false, true},
        {"a short total income list", true, true, false},
    };
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.name);
        // Built by hand because MakeVisitor always adds MONEY, and the first case needs a visitor
        // that lacks the property altogether.
        GameObjectPtr visitor = MakeObject(L"visitor");
        visitor->AddFloat("satisfaction", 1.0f);
        if (entry.money)
        {
            visitor->AddLong("money", 10);
        }
        GameObjectPtr shop = MakeShop({"item\\burger"}, {5});
        if (!entry.incomeList)
        {
            // The list stays on the shop but has no entry at index 0, where the burger's income
            // would be booked.
            shop->LongListAt(PROVIDEITEMINCOMELIST)->clear();
        }
        if (!entry.totalList)
        {
            shop->Int64ListAt(PROVIDEITEMINCOMETOTALLIST)->clear();
        }
        // Copies taken before the payment, so an emptied list is compared with its emptied state
        // and an intact one with {0}.
        const std::vector<std::int32_t> income = *shop->LongListAt(PROVIDEITEMINCOMELIST);
        const std::vector<std::int64_t> total = *shop->Int64ListAt(PROVIDEITEMINCOMETOTALLIST);
        EXPECT_FALSE(ECOSIM()->PayItem(visitor, shop, 0));
        // Zero also means that the shop's cost of 4 was not booked, which would otherwise leave -4
        // behind.
        EXPECT_EQ(ECOSIM()->GetDeposit(), 0);
        EXPECT_EQ(*shop->LongAt(INCOME), 0);
        EXPECT_EQ(*shop->LongListAt(PROVIDEITEMINCOMELIST), income);
        EXPECT_EQ(*shop->Int64ListAt(PROVIDEITEMINCOMETOTALLIST), total);
        // The first case has no MONEY to read, so 0 stands in for it; in the other two the visitor
        // must still have the full 10.
        EXPECT_EQ(visitor->HasLong(MONEY) ? *visitor->LongAt(MONEY) : 0, entry.money ? 10 : 0);
    }
    // The fee of a facility: a visitor without money pays nothing even where money is not needed.
    GameObjectPtr cashMachine = MakeFacility(2, 10);
    cashMachine->AddFloat(NeedCodes::MakeKeyName("offer", 43).c_str(), 1.0f);
    GameObjectPtr visitor = MakeObject(L"visitor");
    visitor->AddFloat("satisfaction", 1.0f);
    // Having no MONEY differs from having 0: a visitor with 0 is taken to -2 by the same kind of
    // machine, but without the property there is nothing to deduct from and the payment fails.
    EXPECT_FALSE(ECOSIM()->PayFee(visitor, cashMachine));
    EXPECT_EQ(ECOSIM()->GetDeposit(), 0);
    EXPECT_EQ(*cashMachine->LongAt(INCOME), 0);
}
} // namespace
