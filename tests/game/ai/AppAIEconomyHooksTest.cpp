// The economy's verdicts and payments on the hub's own item types and guest book.
#include "HubFixture.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/ai/AIWeatherSystemImpl.h"
#include "game/ai/AppAI.h"
#include "game/ai/AppAIHooks.h"
#include "game/ai/VisitorAIController.h"
#include "game/economy/EcoSimImpl.h"
#include "game/economy/EconomyHooks.h"

namespace
{
// Checks that the economy, once the hub's hooks are installed in it, judges and sells items from
// the hub's own item table. SetUp writes two item files, starts the store, loads the table and
// then installs the hooks, so the economy's calls find the items. The tests put a shop and a
// visitor together from plain variables and read the results from those same variables. The hooks
// are installed globally, so TearDown takes them out before the fixture goes down.
class AppAIEconomyHooksTest : public HubFixture
{
protected:
    void SetUp() override
    {
        HubFixture::SetUp();
        WriteData("item/snack.ini", "maxfee = 10\nprice = 3\nattractiveness = 1\noffereat = 1\n");
        WriteData("item/umbrella.ini", "maxfee = 10\nprice = 3\nattractiveness = 1\nroofing = 1\n");
        StartStore();
        APPAI()->LoadFacilityTable(L"item", false);
        EconomyHooks hooks;
        AddAppAIEconomyHooks(hooks);
        EconomyHooks::Install(hooks);
    }
    void TearDown() override
    {
        EconomyHooks::Reset();
        HubFixture::TearDown();
    }
};

TEST_F(AppAIEconomyHooksTest, AShopSellsTheHubsItemsAndKeepsItsGuestBook)
{
    GameObjectPtr shop = MakeObject(10);
    // The item lists run in parallel: index 0 is the snack at a fee of 20, index 1 the umbrella at
    // a fee of 4. The economy calls below name an item by this index.
    shop->AddStringList("provideitemlist", {"item\\snack", "item\\umbrella"});
    shop->AddLongList("provideitemfeelist", {20, 4});
    shop->AddBoolList("provideitemopenlist", {true, true});
    shop->AddLongList("provideitemincomelist", {0, 0});
    shop->AddInt64List("provideitemincometotallist", {0, 0});
    shop->AddLong("income", 0);
    shop->AddBool("blog", true);
    shop->AddULong("blogsize", 4);
    shop->AddStringList("blogtextlabellist", {});
    shop->AddWStringList("blogtextsubstitutionlist", {});
    shop->AddWStringList("blogauthorlist", {});
    shop->AddFloatList("blogsatisfactionlist", {});
    shop->AddULongList("bloglevellist", {});
    GameObjectPtr visitor = MakeObject(11);
    visitor->AddLong("money", 50);
    visitor->AddFloat("satisfaction", 1.0f);
    visitor->AddWString("objectname", L"Ann");
    visitor->AddULongList("inventorylist", {});
    visitor->AddFloat("maxweather", 0.5f);

    // The snack at 20 is above its "maxfee" of 10: the visitor of its class says so in the book.
    EXPECT_TRUE(ECOSIM()->RateItemPrices(visitor, shop, 0, true));
    EXPECT_EQ(*shop->StringListAt(BLOGTEXTLABELLIST), std::vector<std::string>{"overpriceditem"});
    // The book's text is the bare item name, without the "item\" folder of its key.
    EXPECT_EQ(*shop->WStringListAt(BLOGTEXTSUBSTITUTIONLIST), std::vector<std::wstring>{L"snack"});

    // The umbrella is bought only in bad weather; buying books its cost and its price.
    EXPECT_FALSE(ECOSIM()->PayItem(visitor, shop, 1));
    // The same purchase was refused a moment ago; only the weather changes, to 0.95 against the
    // visitor's "maxweather" of 0.5.
    AIWEATHERSYSTEM()->m_Weather = 0.95f;
    EXPECT_TRUE(VisitorAIController::VisitorSeeksShelter(visitor));
    ASSERT_TRUE(ECOSIM()->PayItem(visitor, shop, 1));
    // The park earns the fee of 4 and pays the item's price of 3, so 1 is left. The visitor pays
    // the fee, 50 - 4 = 46, and the shop's income for the item is the full fee without the cost
    // taken off.
    EXPECT_EQ(ECOSIM()->GetDeposit(), 4 - 3);
    EXPECT_EQ(*visitor->LongAt(MONEY), 46);
    EXPECT_EQ((*shop->LongListAt(PROVIDEITEMINCOMELIST))[1], 4);
    EXPECT_EQ(CountError(L""), 0);
}

TEST_F(AppAIEconomyHooksTest, VisitProgressAgainstTheLongestStay)
{
    // 500 ticks a day, a longest stay of 2 days.
    GameObjectPtr visitor = MakeObject(12);
    // Progress is the visit time over the longest stay in ticks: 250 / (2 * 500) = 0.25. It is 0
    // while either variable is absent, stops at 1 for 5000 ticks, and is 0 for a longest stay of
    // zero days, where there is nothing to divide by.
    EXPECT_FLOAT_EQ(VisitorAIController::VisitProgressMax(visitor), 0.0f);
    visitor->AddLong("maxdurationvisit", 2);
    EXPECT_FLOAT_EQ(VisitorAIController::VisitProgressMax(visitor), 0.0f);
    visitor->AddInt64("visittime", 250);
    EXPECT_FLOAT_EQ(VisitorAIController::VisitProgressMax(visitor), 0.25f);
    *visitor->Int64At(VISITTIME) = 5000;
    EXPECT_FLOAT_EQ(VisitorAIController::VisitProgressMax(visitor), 1.0f);
    *visitor->LongAt(MAXDURATIONVISIT) = 0;
    EXPECT_FLOAT_EQ(VisitorAIController::VisitProgressMax(visitor), 0.0f);
}
} // namespace
