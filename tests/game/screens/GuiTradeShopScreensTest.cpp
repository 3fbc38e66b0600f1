// The achievement menu and the trade shop panel over their bundled layouts: the position pictures,
// the partners they open (the build options grid in its inventory or buy mode and the trade shop
// information at the marker), once per opening, what closing leaves, and the trade shop's category
// list filled by the test.
#include "ObjectInfoFixture.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/gui/components/Manager.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Picture.h"
#include "base/utils/Singleton.h"
#include "game/screens/GuiAchievementMenu.h"
#include "game/screens/GuiAppContainer.h"
#include "game/screens/GuiBuildoptions.h"
#include "game/screens/GuiCategoryScreen.h"
#include "game/screens/GuiFrontMenu.h"
#include "game/screens/GuiFrontendBuildoptions.h"
#include "game/screens/GuiInventory.h"
#include "game/screens/GuiScreenRegistry.h"
#include "game/screens/GuiTradeShop.h"
#include "game/screens/GuiTradeShopInfo.h"
#include "game/screens/GuiTradingPanel.h"
#include "game/screens/ScreensHooks.h"

#include <memory>
#include <string>
#include <vector>

namespace
{
// The market hook installed in SetUp captures nothing, so it reaches the fixture's stock through
// this pointer. It is set from SetUp to TearDown only, and the hook dereferences it without a
// check, so no market query may run outside that span.
std::vector<std::uint32_t>* g_shopStock = nullptr;

// A screen under the radar map's layer name whose show and hide finish at once.
class ShopRadarStandIn : public GuiAppContainer
{
public:
    ShopRadarStandIn() : GuiAppContainer(nullptr, L"radarmap", gui::GuiTypeContainer) {}
    // The base call may leave the screen in its showing state, which is ended here at once so that
    // no update has to run before a test looks at it. FinishShow is skipped when the base call did
    // not leave the screen showing.
    void Show() override
    {
        GuiAppContainer::Show();
        if (IsShowing())
        {
            FinishShow();
        }
    }
    // Unlike Show this has no condition: each call ends in FinishHide, also on a radar that is
    // already hidden.
    void Hide() override
    {
        GuiAppContainer::Hide();
        FinishHide();
    }
};

// Another exclusive screen of the front menu.
class ShopExclusiveStandIn : public GuiAppContainer
{
public:
    ShopExclusiveStandIn() : GuiAppContainer(nullptr, L"shopneighbour", gui::GuiTypeContainer) {}
};

// Runs the real screens as singletons and replaces only the radar map and the market stock. Each
// test starts with the layouts written, the radar up, the information panel initialised and the
// stock empty; the shop is left to the tests, because some need it uninitialised or with a changed
// table.
class GuiTradeShopScreensTest : public ObjectInfoTest
{
protected:
    void SetUp() override
    {
        ObjectInfoTest::SetUp();
        g_shopStock = &stock;
        // Changing a copy of the installed hooks and installing it again keeps the other hooks as
        // they were.
        ScreensHooks hooks = ScreensHooks::Get();
        // Ids without an object are dropped, a kind of 0 takes the rest, and any other kind takes
        // only objects whose bool under that key is true. Stock order is kept: with 62, 60, 61 in
        // stock, the key of "animal" yields 60, 61 and kind 0 yields 62, 60, 61. The result tells
        // whether out holds anything, including entries it held before the call.
        hooks.getMarketItems = [](std::vector<std::uint32_t>& out, KeyId kind)
        {
            for (const std::uint32_t id : *g_shopStock)
            {
                GameObjectPtr object;
                if (GAMEOBJECTMANAGER()->GetObject(id, object) && (kind == 0 || object->TestBool(kind)))
                {
                    out.push_back(id);
                }
            }
            return !out.empty();
        };
        ScreensHooks::Install(hooks);
        WriteFrontendBuildoptionsLayout();
        WriteBundledLayout("shop");
        WriteTable("menu/radarmap.txt", "Type|Name|Parent|Texture|UVPosX|UVPosY|UVSizeX|UVSizeY\n"
                                        "Picture|radar||radar|0.8|0.8|0.2|0.2\n");
        AddPicture("cast/menu/radarmap/radar.tga");
        radar = std::make_unique<ShopRadarStandIn>();
        ASSERT_TRUE(radar->Init(false));
        // The radar has to be up before the tests start, since they check that trading puts it
        // away and that ending trading brings it back.
        radar->Show();
        InitBuildScreens();
        info = GUITRADESHOPINFO();
        ASSERT_TRUE(info->Init(false));
        grid = GUIBUILDOPTIONS();
        menu = GUIACHIEVEMENTMENU();
    }
    void TearDown() override
    {
        // The screens go before the base fixture is torn down, and the stock pointer is cleared
        // only after them, so a market query during their destruction would still find the stock.
        // The raw pointers info, grid and menu are dead from here on.
        radar.reset();
        DeleteSingleton<GuiTradeShop>();
        DeleteSingleton<GuiInventory>();
        DeleteSingleton<GuiTradeShopInfo>();
        DeleteSingleton<GuiBuildoptions>();
        DeleteSingleton<GuiFrontendBuildoptions>();
        DeleteSingleton<GuiAchievementMenu>();
        DeleteSingleton<GuiFrontMenu>();
        g_shopStock = nullptr;
        ObjectInfoTest::TearDown();
    }

    // A screen still opening counts as up, so a false result means it is neither shown nor on its
    // way.
    static bool IsUp(const gui::Container* screen) { return screen->IsShown() || screen->IsShowing(); }
    // The information panel's anchor stands on the marker.
    void ExpectInfoAt(const gui::Picture* marker) const
    {
        ASSERT_NE(info->anchorPicture, nullptr);
        // The anchor's position is relative to the panel, so the sum is its place on the screen.
        // With a marker at 0.30 and an anchor at 0.05 inside the panel, the panel itself has to
        // stand at 0.25.
        EXPECT_FLOAT_EQ(info->relX + info->anchorPicture->relX, marker->relX);
        EXPECT_FLOAT_EQ(info->relY + info->anchorPicture->relY, marker->relY);
    }
    // The shop with the categories "animal" and "maintenance", each a button and its twin.
    GuiTradeShop* ShopWithCategories()
    {
        // The rows are added to the bundled table instead of replacing it, because the shop does
        // not load without its two position pictures. The table must be written before Init reads
        // it, and Init must run before AddTradeCategory looks for the buttons.
        std::string table = BundledMenuTable("shop");
        table += "Button|animal||button|0.1|0.1|0.05|0.05\n"
                 "Button|animal_selected||button|0.1|0.1|0.05|0.05\n"
                 "Button|maintenance||button|0.2|0.1|0.05|0.05\n"
                 "Button|maintenance_selected||button|0.2|0.1|0.05|0.05\n";
        WriteTable("menu/shop.txt", table);
        AddPicture("cast/menu/shop/button.tga");
        GuiTradeShop* shop = GUITRADESHOP();
        // EXPECT is used because the ASSERT macros return without a value and so do not compile in
        // a function that returns one.
        EXPECT_TRUE(shop->Init(false));
        for (const wchar_t* name : {L"animal", L"maintenance"})
        {
            const GuiTradeShopCategory& category = shop->AddTradeCategory(name);
            EXPECT_NE(category.button, nullptr);
            EXPECT_NE(category.selectedButton, nullptr);
        }
        return shop;
    }
    // Checks on the way that each category shows exactly one of its two buttons, then returns the
    // names whose selected twin is the visible one, in the shop's order. With "animal" chosen the
    // result holds just that name; with nothing chosen it is empty.
    std::vector<std::wstring> ChosenLooks(GuiTradeShop* shop) const
    {
        std::vector<std::wstring> chosen;
        for (const auto& category : shop->GetCategories())
        {
            EXPECT_NE(category->button->IsVisible(), category->selectedButton->IsVisible()) << category->name;
            if (category->selectedButton->IsVisible())
            {
                chosen.push_back(category->name);
            }
        }
        return chosen;
    }

    std::unique_ptr<ShopRadarStandIn> radar;
    std::vector<std::uint32_t> stock;
    GuiTradeShopInfo* info = nullptr;
    GuiBuildoptions* grid = nullptr;
    GuiAchievementMenu* menu = nullptr;
};
} // namespace

TEST_F(GuiTradeShopScreensTest, BothPanelsNeedTheirTwoHiddenPositionPictures)
{
    ASSERT_TRUE(menu->loaded);
    EXPECT_FALSE(menu->GetBuildoptionsMarker()->IsVisible());
    EXPECT_FALSE(menu->GetObjectInfoMarker()->IsVisible());
    EXPECT_TRUE(GUIFRONTMENU()->IsExclusiveScreen(menu));
    GuiTradeShop* shop = GUITRADESHOP();
    ASSERT_TRUE(shop->Init(false));
    EXPECT_FALSE(shop->GetBuildoptionsMarker()->IsVisible());
    EXPECT_FALSE(shop->GetObjectInfoMarker()->IsVisible());
    EXPECT_TRUE(GUIFRONTMENU()->IsExclusiveScreen(shop));

    const std::string header = "Type|Name|Parent|Texture|UVPosX|UVPosY|UVSizeX|UVSizeY\n";
    // Each pass writes both layouts with only one of the two pictures, so each missing picture is
    // shown to be enough to make Init fail.
    for (const char* kept : {"setposition_buildoptions", "setposition_objectinfo"})
    {
        SCOPED_TRACE(kept);
        // Deleting the singletons makes the next access build fresh, unloaded screens that read
        // the new tables. The fixture's menu pointer is stale afterwards, which is why the lines
        // below go through the accessors.
        DeleteSingleton<GuiAchievementMenu>();
        DeleteSingleton<GuiTradeShop>();
        const std::string table = header + "Picture|" + kept + "||marker|0.1|0.1|0.01|0.01\n";
        WriteTable("menu/inventory.txt", table);
        WriteTable("menu/shop.txt", table);
        EXPECT_FALSE(GUIACHIEVEMENTMENU()->Init(false));
        EXPECT_FALSE(GUITRADESHOP()->Init(false));
        // A menu that never loaded opens nothing.
        GUIACHIEVEMENTMENU()->Show();
        EXPECT_FALSE(IsUp(grid));
    }
}

TEST_F(GuiTradeShopScreensTest, TheAchievementMenuOpensTheInventoryGridAndTheInformationOncePerOpening)
{
    // The neighbour lives on the stack while the front menu keeps its address, so it has to be
    // unregistered before the test ends.
    ShopExclusiveStandIn neighbour;
    ASSERT_TRUE(neighbour.Init(false));
    GUIFRONTMENU()->RegisterExclusiveScreen(&neighbour);
    neighbour.Show();
    ASSERT_TRUE(IsUp(&neighbour));

    menu->Show();
    EXPECT_TRUE(menu->IsShown());
    EXPECT_TRUE(menu->IsOpen());
    EXPECT_TRUE(IsUp(grid));
    EXPECT_EQ(grid->GetMode(), GuiBuildoptions::kModeInventory);
    EXPECT_EQ(grid->GetFolder(), L"inventory");
    EXPECT_FALSE(grid->GetFolderFlagA());
    EXPECT_EQ(info->tradeFlags, GuiTradeShopInfo::kAchievementFlags);
    ExpectInfoAt(menu->GetObjectInfoMarker());
    EXPECT_FALSE(IsUp(&neighbour)) << "the other exclusive screens close";

    // A second show while open leaves the partners as they are.
    grid->SetMode(GuiBuildoptions::kModeBuild, false);
    // Mode and flags are changed by hand so that a repeated opening would show itself by setting
    // them back to the inventory mode and the achievement flags.
    info->tradeFlags = 1;
    menu->Show();
    EXPECT_EQ(grid->GetMode(), GuiBuildoptions::kModeBuild);
    EXPECT_EQ(info->tradeFlags, 1);
    GUIFRONTMENU()->UnregisterExclusiveScreen(&neighbour);
}

TEST_F(GuiTradeShopScreensTest, HidingTheMenuClosesOnlyAFullyShownGridAndKeepsItsMode)
{
    for (const bool gridOnlyShowing : {false, true})
    {
        SCOPED_TRACE(gridOnlyShowing ? "grid showing" : "grid shown");
        menu->Show();
        ASSERT_TRUE(grid->IsShown());
        if (gridOnlyShowing)
        {
            // Sets the state of a grid that is still opening, which the menu's Hide leaves alone;
            // the fully shown grid of the first pass is closed with the menu.
            grid->shown = false;
            grid->showing = true;
        }
        menu->Hide();
        EXPECT_FALSE(menu->IsOpen());
        EXPECT_FALSE(IsUp(menu));
        EXPECT_EQ(IsUp(grid), gridOnlyShowing);
        EXPECT_EQ(grid->GetMode(), GuiBuildoptions::kModeInventory);
        // Closes the grid left up in the second pass, so that finding it up after the next Show
        // proves the menu opened it.
        grid->Hide();
        // Closed, the menu opens its partners again.
        menu->Show();
        EXPECT_TRUE(IsUp(grid));
        menu->Hide();
    }
    // The grid closed by itself closes the menu.
    menu->Show();
    grid->Hide();
    EXPECT_FALSE(IsUp(menu));
    EXPECT_FALSE(menu->IsOpen());
}

TEST_F(GuiTradeShopScreensTest, TradeCategoriesSwitchTradingOnAndOff)
{
    GuiTradeShop* shop = ShopWithCategories();
    for (const std::uint32_t id : {60u, 61u})
    {
        Make(id)->AddBool("animal", true);
    }
    Make(62)->AddBool("staff", true);
    // The staff member stands first so that the unfiltered list and the animal list begin with
    // different items, 62 and 60.
    stock = {62, 60, 61};
    // The steps run on one shop and each starts from the state the previous one left, so their
    // order matters: off to maintenance, over to animal, back to maintenance, off by choosing it
    // again, then on with animal.
    const struct
    {
        const wchar_t* choose;
        bool trading;
        std::vector<std::wstring> chosen;
        const wchar_t* folder;
        bool animalVariant;
        std::uint32_t firstSelected; // 0: nothing selected by the choice
    } steps[] = {
        {L"maintenance", true, {L"maintenance"}, L"maintenance", false, 0},
        // Another category while trading reopens the grid on it and selects its first item.
        {L"animal", true, {L"animal"}, L"animal", true, 60},
        {L"maintenance", true, {L"maintenance"}, L"maintenance", false, 62},
        // The chosen one again ends trading.
        {L"maintenance", false, {}, nullptr, false, 0},
        {L"animal", true, {L"animal"}, L"animal", true, 0},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(testing::PrintToString(std::wstring(step.choose)));
        shop->SelectTradeCategory(step.choose);
        EXPECT_EQ(shop->IsTrading(), step.trading);
        EXPECT_EQ(ChosenLooks(shop), step.chosen);
        EXPECT_EQ(IsUp(grid), step.trading);
        EXPECT_EQ(IsUp(radar.get()), !step.trading);
        // A step that ends trading has no folder; leaving the pass here keeps its null pointer
        // from being compared.
        if (!step.trading)
        {
            EXPECT_FALSE(IsUp(info));
            continue;
        }
        EXPECT_EQ(grid->GetMode(), GuiBuildoptions::kModeTradeShopBuy);
        EXPECT_EQ(grid->GetFolder(), step.folder);
        EXPECT_EQ(grid->GetFolderFlagA(), step.animalVariant);
        EXPECT_EQ(info->tradeFlags, static_cast<std::int32_t>(GuiBuildoptions::kModeTradeShopBuy));
        ExpectInfoAt(shop->GetObjectInfoMarker());
        // A non-zero value switches this check on, which compares the selection with the front of
        // the grid's own list. It applies to changes of category during trading, not to steps that
        // start trading.
        if (step.firstSelected != 0)
        {
            ASSERT_NE(grid->GetSelected(), nullptr);
            ASSERT_FALSE(grid->GetListedItems().empty());
            EXPECT_EQ(grid->GetSelected(), grid->GetListedItems().front());
        }
    }
    // Ending trading chooses nothing and gives the radar map back.
    shop->EndTrading();
    EXPECT_FALSE(shop->IsTrading());
    EXPECT_TRUE(ChosenLooks(shop).empty());
    EXPECT_FALSE(IsUp(grid));
    EXPECT_TRUE(IsUp(radar.get()));
    EXPECT_EQ(shop->GetCurrentCategory(), L"animal") << "the last category is kept";
}

TEST_F(GuiTradeShopScreensTest, WithoutCategoriesOrLayoutTheShopNeverTrades)
{
    GuiTradeShop* shop = GUITRADESHOP();
    shop->SelectTradeCategory(L"animal");
    EXPECT_FALSE(shop->IsTrading()) << "not loaded";
    ASSERT_TRUE(shop->Init(false));
    shop->SelectTradeCategory(L"animal");
    EXPECT_FALSE(shop->IsTrading()) << "no categories";
    // Ending trading that never began must change nothing: the radar shown in SetUp stays up.
    shop->EndTrading();
    EXPECT_FALSE(IsUp(grid));
    EXPECT_TRUE(IsUp(radar.get()));
}

TEST_F(GuiTradeShopScreensTest, TheInventoryScreenOpensOnItsCategoryAndBothScreensTakeTheirRoles)
{
    GuiInventory* inventory = GUIINVENTORY();
    inventory->ShowCategory(2);
    EXPECT_FALSE(IsUp(inventory)) << "never initialised";
    // Deferred, as the start-up table initialises it: the first opening loads the layout.
    ASSERT_TRUE(inventory->Init(true));
    inventory->ShowCategory(2);
    EXPECT_TRUE(inventory->loaded);
    EXPECT_TRUE(IsUp(inventory));
    EXPECT_EQ(inventory->GetCategory(), 2);
    // The category changes on the open screen, without a Hide in between.
    inventory->ShowCategory(3);
    EXPECT_EQ(inventory->GetCategory(), 3);
    inventory->Hide();
    EXPECT_FALSE(IsUp(inventory));
    EXPECT_FALSE(IsUp(menu));
    // The achievement menu uses the layout name "inventory" too, so the lookup by name depends on
    // the order of initialisation: SetUp has already loaded the menu, and the later inventory
    // screen is the one found.
    EXPECT_EQ(FindGuiScreen(L"inventory"), inventory) << "initialised after the achievement menu";
    // The front menu's bars find both by their roles.
    EXPECT_EQ(GuiCategoryScreen::Current(), inventory);
    GuiTradeShop* shop = GUITRADESHOP();
    ASSERT_TRUE(shop->Init(false));
    // The lookup returns a general screen, so the cast proves that the shop can be reached as a
    // trading panel; a failed cast gives null and does not match.
    EXPECT_EQ(dynamic_cast<GuiTradingPanel*>(FindGuiScreen(L"shop")), shop);
}
