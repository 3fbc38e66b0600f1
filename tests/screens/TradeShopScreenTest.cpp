// The achievement menu and the trade shop panel from the bundled layouts, pictures and texts,
// started as the program starts its screens: the avatar's items in the build options' inventory
// mode, and trading on the marketplace's animals with the categories the test enters (the game
// reads them from the panel's configuration, which the harness has no store for).
#include "ScreenHarness.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/utils/Singleton.h"
#include "game/screens/GuiAchievementMenu.h"
#include "game/screens/GuiBuildoptions.h"
#include "game/screens/GuiScreens.h"
#include "game/screens/GuiTradeShop.h"
#include "game/screens/GuiTradeShopInfo.h"
#include "game/screens/ScreensHooks.h"

#include <string>
#include <vector>

namespace
{
// Both lists feed the hooks that SetUp installs; TearDown empties them so that one test's items
// never reach the next.
std::vector<std::uint32_t> g_tradeStock;
std::vector<std::uint32_t> g_avatarItems;

// The hooks read the two lists when a screen calls them, not when they are installed, so a test
// can fill them after SetUp.
class TradeShopScreenTest : public ScreenHarness
{
protected:
    void SetUp() override
    {
        ScreenHarness::SetUp();
        // A skip or fatal failure inside the base SetUp only returns from that call, so it has to
        // be asked for here before the screens are started.
        if (IsSkipped() || HasFatalFailure())
        {
            return;
        }
        ScreensHooks hooks;
        hooks.getMarketItems = [](std::vector<std::uint32_t>& out, KeyId kind)
        {
            for (const std::uint32_t id : g_tradeStock)
            {
                GameObjectPtr object;
                // An id without an object is dropped; a kind of 0 lets every existing object
                // through, any other kind only those whose flag of that key is true. The order of
                // the stock is kept.
                if (GAMEOBJECTMANAGER()->GetObject(id, object) && (kind == 0 || object->TestBool(kind)))
                {
                    out.push_back(id);
                }
            }
            return !out.empty();
        };
        hooks.getAvatarId = [] { return 1u; };
        hooks.getInventoryItems = [](std::uint32_t) { return g_avatarItems; };
        hooks.getParkLevel = [] { return 3; };
        ScreensHooks::Install(hooks);
        InitGuiScreens();
    }
    // GoogleTest calls this even after a skipped or failed SetUp. The shop and the objects go
    // while the hooks are still installed.
    void TearDown() override
    {
        DeleteSingleton<GuiTradeShop>();
        DeleteSingleton<GameObjectManager>();
        ScreensHooks::Reset();
        g_tradeStock.clear();
        g_avatarItems.clear();
        ScreenHarness::TearDown();
    }

    // A null flag leaves the object without a category, which is enough for the inventory. A
    // failed assertion ends only this helper, not the test that called it.
    void Make(std::uint32_t id, const wchar_t* name, const char* flag)
    {
        GameObjectPtr object;
        ASSERT_TRUE(GAMEOBJECTMANAGER()->CreateObject(object, name, L"test", id));
        object->AddWString("objectname", name);
        if (flag)
        {
            object->AddBool(flag, true);
        }
    }
};
} // namespace

TEST_F(TradeShopScreenTest, TheAchievementMenuShowsTheAvatarsItemsInTheGrid)
{
    Make(81, L"scarf", nullptr);
    Make(82, L"gift", nullptr);
    // The inventory hook hands these ids on without a filter, so both are expected in the grid
    // though neither has a flag.
    g_avatarItems = {81, 82};
    GuiAchievementMenu* menu = GUIACHIEVEMENTMENU();
    menu->Show();
    ASSERT_TRUE(menu->IsOpen());
    GuiBuildoptions* grid = GUIBUILDOPTIONS();
    ASSERT_TRUE(grid->IsShown());
    EXPECT_EQ(grid->GetMode(), GuiBuildoptions::kModeInventory);
    EXPECT_EQ(grid->GetListedItems().size(), 2u);
    Tick(60);
    EXPECT_TRUE(MatchesReference(TakeScreenshot(), "achievementmenu_inventory"));
    menu->Hide();
    // The grid is checked only after more ticks, so closing need not be finished when Hide
    // returns.
    Tick(60);
    EXPECT_FALSE(grid->IsShown());
}

TEST_F(TradeShopScreenTest, TradingOnAnimalsListsTheMarketsAnimalsAndEndingItClosesThem)
{
    Make(91, L"horse", "animal");
    Make(92, L"parrot", "animal");
    Make(93, L"keeper", "staff");
    // The keeper stands first in the stock but has no "animal" flag: of 93, 91 and 92 only the
    // last two pass the hook's filter, hence the two listed items below.
    g_tradeStock = {93, 91, 92};
    GuiTradeShop* shop = GUITRADESHOP();
    ASSERT_TRUE(shop->Init(false));
    // Without a data store the harness reads no configuration: the test enters its categories.
    for (const wchar_t* category : {L"animal", L"maintenance"})
    {
        shop->AddTradeCategory(category);
    }
    shop->Show();
    shop->SelectTradeCategory(L"animal");
    ASSERT_TRUE(shop->IsTrading());
    GuiBuildoptions* grid = GUIBUILDOPTIONS();
    ASSERT_TRUE(grid->IsShown());
    EXPECT_EQ(grid->GetMode(), GuiBuildoptions::kModeTradeShopBuy);
    ASSERT_EQ(grid->GetListedItems().size(), 2u);
    EXPECT_EQ(grid->GetSelected(), nullptr) << "the first opening selects nothing";
    Tick(60);
    EXPECT_TRUE(MatchesReference(TakeScreenshot(), "tradeshop_animals"));
    shop->EndTrading();
    Tick(60);
    EXPECT_FALSE(shop->IsTrading());
    EXPECT_FALSE(grid->IsShown());
    EXPECT_FALSE(GUITRADESHOPINFO()->IsShown());
}
