// The front menu's build-option and inventory bars from the bundled layouts, started as the
// program starts its screens and driven by real clicks: the build categories open, switch and
// close the build options and show the open one's "_selected" twin, a click while the trade shop
// trades ends trading first; the inventory buttons follow the active states of the data object
// "menucontrollers\frontmenu_inventory" and open and close the inventory on their category. Both
// bars are compared with their references.
#include "ScreenHarness.h"

#include "LogLines.h"
#include "TempFolder.h"

#include "base/GameObject/GameObjectHooks.h"
#include "base/data/DataImpl.h"
#include "base/data/DataStart.h"
#include "base/gui/components/Manager.h"
#include "base/gui/controls/Button.h"
#include "base/utils/Singleton.h"
#include "game/screens/GuiAchievementMenu.h"
#include "game/screens/GuiBuildoptions.h"
#include "game/screens/GuiCategoryScreen.h"
#include "game/screens/GuiFrontMenuBuildoptions.h"
#include "game/screens/GuiFrontMenuInventory.h"
#include "game/screens/GuiScreenRegistry.h"
#include "game/screens/GuiScreens.h"
#include "game/screens/GuiTradeShop.h"
#include "game/screens/GuiTradingPanel.h"

#include <cwctype>
#include <memory>
#include <string>
#include <vector>

namespace
{
bool IsUp(const gui::Container* screen)
{
    return screen->IsShown() || screen->IsShowing();
}

// The trade shop as the build-option bar meets it: found under "shop", trading or not. Ending
// trading records what the build options showed at that moment and hides them, as the shop does.
class TradingShopStandIn : public GuiAppContainer, public GuiTradingPanel
{
public:
    TradingShopStandIn() : GuiAppContainer(nullptr, L"shop", gui::GuiTypeContainer) {}
    bool IsTrading() const override { return trading; }
    void EndTrading() override
    {
        ++ended;
        modeWhenEnded = GUIBUILDOPTIONS()->GetMode();
        trading = false;
        GUIBUILDOPTIONS()->Hide();
    }

    bool trading = false;
    int ended = 0;
    std::uint32_t modeWhenEnded = 0;
};

// The inventory screen as the inventory bar meets it: it keeps the category it was opened on.
class InventoryStandIn : public GuiAppContainer, public GuiCategoryScreen
{
public:
    InventoryStandIn() : GuiAppContainer(nullptr, L"inventory", gui::GuiTypeContainer) {}
    std::int32_t GetCategory() const override { return category; }
    void ShowCategory(std::int32_t opened) override
    {
        category = opened;
        ++opens;
        Show();
    }
    GuiAppContainer* GetScreen() override { return this; }
    // The bar never refills the screen or clears its selection.
    void Refresh() override {}
    void ClearSelection() override {}
    void Show() override
    {
        shown = true;
        hiding = false;
    }
    void Hide() override
    {
        shown = false;
        showing = false;
    }

    std::int32_t category = 0;
    int opens = 0;
};

class FrontMenuBuildoptionsScreenTest : public ScreenHarness
{
protected:
    void SetUp() override
    {
        ScreenHarness::SetUp();
        if (IsSkipped() || HasFatalFailure())
        {
            return;
        }
        InitGuiScreens();
        bar = dynamic_cast<GuiFrontMenuBuildoptions*>(FindGuiScreen(L"frontmenu_buildoptions"));
        ASSERT_NE(bar, nullptr) << "the start-up enters the bar in the registry";
        grid = GUIBUILDOPTIONS();
        bar->Show();
        Tick(30);
        ASSERT_TRUE(bar->loaded);
        ASSERT_EQ(bar->GetButtons().size(), 5u);
    }
    void TearDown() override
    {
        shop.reset();
        ScreenHarness::TearDown();
        DeleteSingleton<DataImpl>();
        GameObjectHooks::Reset();
    }

    // Clicks whichever look of the category is showing.
    void ClickCategory(const std::wstring& name)
    {
        const GuiFrontMenuBuildoptionButton* record = bar->FindButton(name);
        ASSERT_NE(record, nullptr) << testing::PrintToString(name);
        ClickOn(record->selectedButton->visible ? static_cast<gui::Component*>(record->selectedButton)
                                                : static_cast<gui::Component*>(record->button));
        Tick(5);
    }
    // The categories that show their "_selected" twin; each shows exactly one of its two looks.
    std::vector<std::wstring> Selected() const
    {
        std::vector<std::wstring> names;
        for (const auto& record : bar->GetButtons())
        {
            EXPECT_NE(record->button->visible, record->selectedButton->visible) << testing::PrintToString(record->name);
            if (record->selectedButton->visible)
            {
                names.push_back(record->name);
            }
        }
        return names;
    }

    GuiFrontMenuBuildoptions* bar = nullptr;
    GuiBuildoptions* grid = nullptr;
    std::unique_ptr<TradingShopStandIn> shop;
};

using Names = std::vector<std::wstring>;
} // namespace

TEST_F(FrontMenuBuildoptionsScreenTest, ClicksOpenSwitchAndCloseTheBuildOptionsAndShowTheOpenCategory)
{
    EXPECT_TRUE(Selected().empty());
    EXPECT_TRUE(MatchesReference(TakeScreenshot(), "frontmenu_buildoptions"));

    const struct
    {
        const wchar_t* click;
        bool gridUp;
        Names selected;
    } steps[] = {
        {L"plant", true, {L"plant"}},     {L"plant", false, {}},          // the selected twin closes the open category
        {L"plant", true, {L"plant"}},     {L"device", true, {L"device"}}, // another category switches the folder
        {L"terrain", true, {L"terrain"}}, {L"terrain", false, {}},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(testing::PrintToString(std::wstring(step.click)));
        ClickCategory(step.click);
        EXPECT_EQ(IsUp(grid), step.gridUp);
        EXPECT_EQ(Selected(), step.selected);
        if (step.gridUp)
        {
            const std::wstring& folder = bar->FindButton(step.click)->folder;
            EXPECT_EQ(grid->GetFolder(), folder);
            EXPECT_EQ(grid->GetMode(), GuiBuildoptions::kModeBuild);
            EXPECT_EQ(grid->GetFolderFlagB(), GuiBuildoptions::FolderShowsVariants(folder));
            EXPECT_EQ(gui::GUIMANAGER()->children.front(), bar) << "the bar stays above the build options";
        }
    }
    ClickCategory(L"device");
    ASSERT_EQ(Selected(), Names({L"device"}));
    EXPECT_TRUE(MatchesReference(TakeScreenshot(), "frontmenu_buildoptions_device"));
}

TEST_F(FrontMenuBuildoptionsScreenTest, AClickEndsTradingAndClosesTheAchievementMenuBeforeTheBuildOptionsOpen)
{
    shop = std::make_unique<TradingShopStandIn>();
    shop->Init(true);
    GuiAchievementMenu* achievements = GUIACHIEVEMENTMENU();
    const struct
    {
        bool trading;
        bool achievementsUp;
        int ended;
    } cases[] = {
        {true, false, 1},
        {false, false, 0}, // a shop that does not trade is left alone
        {true, true, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "trading " << c.trading << ", achievements " << c.achievementsUp);
        // The achievement menu opens the build options in its inventory mode: shown first, so
        // that the shop holds them afterwards.
        if (c.achievementsUp)
        {
            achievements->Show();
            Tick(5);
            ASSERT_TRUE(IsUp(achievements));
        }
        // The shop holds the build options in its buying mode.
        grid->SetMode(GuiBuildoptions::kModeTradeShopBuy, true);
        grid->Open(L"animal", true, false, false);
        shop->trading = c.trading;
        shop->ended = 0;
        ClickCategory(L"plant");
        EXPECT_EQ(shop->ended, c.ended);
        if (c.ended)
        {
            EXPECT_EQ(shop->modeWhenEnded, GuiBuildoptions::kModeTradeShopBuy) << "trading ends first";
        }
        EXPECT_FALSE(shop->trading);
        EXPECT_FALSE(IsUp(achievements));
        EXPECT_TRUE(IsUp(grid));
        EXPECT_EQ(grid->GetMode(), GuiBuildoptions::kModeBuild);
        EXPECT_EQ(grid->GetFolder(), bar->FindButton(L"plant")->folder);
        EXPECT_EQ(Selected(), Names({L"plant"}));
        grid->Hide();
        Tick(5);
    }
}

TEST_F(FrontMenuBuildoptionsScreenTest, TheStartedTradeShopTradesOnItsConfiguredButtonUntilTheBarsClickEndsIt)
{
    // The panel's configuration from a store of the private folder, as the program reads it.
    Extra().Write("data/init/datatypes.ini", "tradecategories = string_vector\n");
    Extra().Write("data/init/menucontrollers/shop.ini", "tradecategories = animal, maintenance\n");
    GameObjectHooks hooks;
    AddDataStoreHooks(hooks);
    GameObjectHooks::Install(hooks);
    DataImpl* store = DATA();
    store->SetProgramFolder(Extra().ProgramPath() + L"\\data");
    store->AddObjectFolder(L"init");
    store->AddTypeFolder(L"init");
    ASSERT_TRUE(store->Init());

    auto* panel = dynamic_cast<GuiTradeShop*>(FindGuiScreen(L"shop"));
    ASSERT_NE(panel, nullptr) << "the start-up enters the trade shop under its layer";
    EXPECT_FALSE(panel->loaded) << "loaded on its first show";
    ASSERT_TRUE(ShowGuiScreenByName(L"shop"));
    Tick(5);
    ASSERT_TRUE(panel->loaded);
    ASSERT_EQ(panel->GetCategories().size(), 2u);
    const GuiTradeShopCategory& animal = *panel->GetCategories().front();
    ASSERT_EQ(animal.name, L"animal");
    ASSERT_NE(animal.button, nullptr);
    ASSERT_NE(animal.selectedButton, nullptr);
    EXPECT_FALSE(animal.selectedButton->visible);

    ClickOn(animal.button);
    Tick(5);
    ASSERT_TRUE(panel->IsTrading());
    EXPECT_TRUE(animal.selectedButton->visible);
    EXPECT_TRUE(IsUp(grid));
    EXPECT_EQ(grid->GetMode(), GuiBuildoptions::kModeTradeShopBuy);
    EXPECT_EQ(grid->GetFolder(), L"animal");

    ClickCategory(L"plant");
    EXPECT_FALSE(panel->IsTrading()) << "the bar's click ends trading";
    EXPECT_FALSE(animal.selectedButton->visible);
    EXPECT_TRUE(animal.button->visible);
    EXPECT_TRUE(IsUp(grid));
    EXPECT_EQ(grid->GetMode(), GuiBuildoptions::kModeBuild);
    EXPECT_EQ(Selected(), Names({L"plant"}));
    grid->Hide();
    Tick(5);
}

TEST_F(FrontMenuBuildoptionsScreenTest, NoCategoryLooksOpenUnlessTheBuildOptionsShowItsFolder)
{
    ClickCategory(L"service");
    ASSERT_EQ(Selected(), Names({L"service"}));
    const std::wstring plant = bar->FindButton(L"plant")->folder;
    std::wstring plantInCapitals = plant;
    plantInCapitals[0] = static_cast<wchar_t>(std::towupper(plantInCapitals[0]));
    const struct
    {
        const char* what;
        bool hiding;
        std::wstring folder; // empty: left as it is
        Names selected;
    } cases[] = {
        {"hiding", true, L"", {}},
        {"another folder", false, L"animal", {}},
        {"a folder differing in case", false, plantInCapitals, {}},
        {"the plant folder", false, plant, {L"plant"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        grid->hiding = c.hiding;
        if (!c.folder.empty())
        {
            grid->Open(c.folder, true, true, false);
        }
        bar->RefreshButtons();
        EXPECT_EQ(Selected(), c.selected);
        grid->hiding = false;
    }
    // Whatever closes the build options leaves no category looking open.
    grid->Hide();
    EXPECT_TRUE(Selected().empty());

    // A hidden bar stays where it is when the build options open, behind them.
    bar->Hide();
    Tick(30);
    grid->Open(L"animal", true, false, false);
    ASSERT_TRUE(IsUp(grid));
    EXPECT_NE(gui::GUIMANAGER()->children.front(), bar);
}

namespace
{
class FrontMenuInventoryScreenTest : public ScreenHarness
{
protected:
    void SetUp() override
    {
        ScreenHarness::SetUp();
        if (IsSkipped() || HasFatalFailure())
        {
            return;
        }
        log = std::make_unique<LogLines>(testsupport::ProgramLifetimeFolder());
        InitGuiScreens();
        bar = dynamic_cast<GuiFrontMenuInventory*>(FindGuiScreen(L"frontmenu_inventory"));
        ASSERT_NE(bar, nullptr) << "the start-up enters the bar in the registry";
    }
    void TearDown() override
    {
        inventory.reset();
        log.reset();
        ScreenHarness::TearDown();
        DeleteSingleton<DataImpl>();
        GameObjectHooks::Reset();
    }

    // A data store of the private folder: the typed lists and, when given, the bar's data object.
    void StartStore(const std::string& object)
    {
        std::string types;
        for (const char* name : {"tool", "clothes", "cure", "fodder", "traintool", "treasure"})
        {
            types += std::string("activestates_") + name + " = string_vector\n";
        }
        Extra().Write("data/init/datatypes.ini", types);
        if (!object.empty())
        {
            Extra().Write("data/init/menucontrollers/frontmenu_inventory.ini", object);
        }
        // Data objects take their parameters from the store, as the program's hooks have them.
        GameObjectHooks hooks;
        AddDataStoreHooks(hooks);
        GameObjectHooks::Install(hooks);
        DataImpl* store = DATA();
        store->SetProgramFolder(Extra().ProgramPath() + L"\\data");
        store->AddObjectFolder(L"init");
        store->AddTypeFolder(L"init");
        ASSERT_TRUE(store->Init());
    }
    void ShowBar()
    {
        bar->Show();
        Tick(30);
        ASSERT_TRUE(bar->loaded);
        ASSERT_EQ(bar->GetButtons().size(), 6u);
    }
    void EnterState(const std::string& state)
    {
        application->RequestState(state, true);
        application->StringStateMachine::Update();
        bar->UpdateButtonStates();
    }
    Names Enabled() const
    {
        Names names;
        for (const auto& record : bar->GetButtons())
        {
            if (!record->button->IsDisabled())
            {
                names.push_back(record->name);
            }
        }
        return names;
    }

    GuiFrontMenuInventory* bar = nullptr;
    std::unique_ptr<InventoryStandIn> inventory;
    std::unique_ptr<LogLines> log;
};
} // namespace

TEST_F(FrontMenuInventoryScreenTest, EachButtonIsEnabledExactlyInTheStatesItsListNames)
{
    // "fodder" has no list.
    StartStore("activestates_tool = outdoor\n"
               "activestates_clothes = outdoor, room\n"
               "activestates_cure = airport\n"
               "activestates_traintool = room\n"
               "activestates_treasure = outdoor\n");
    ShowBar();
    EXPECT_EQ(log->Console(L"GuiFrontMenuInventoryButton: No active states for button fodder found"), 1);
    EXPECT_EQ(log->Console(L"No active states"), 1);
    Names order;
    for (const auto& record : bar->GetButtons())
    {
        order.push_back(record->name);
    }
    EXPECT_EQ(order, Names({L"tool", L"clothes", L"cure", L"fodder", L"traintool", L"treasure"}));
    EXPECT_FALSE(bar->FindButton(L"treasure")->button->visible) << "the treasure button is never shown";

    const struct
    {
        const char* state;
        Names enabled;
    } cases[] = {
        {"outdoor", {L"tool", L"clothes", L"treasure"}},
        {"room", {L"clothes", L"traintool"}},
        {"airport", {L"cure"}},
        {"Outdoor", {}}, // state names compare exactly
        {"ingame", {}},
        {"outdoor", {L"tool", L"clothes", L"treasure"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.state);
        EnterState(c.state);
        EXPECT_EQ(Enabled(), c.enabled);
    }
    // The disabled buttons fade to the disabled colour.
    Tick(20);
    EXPECT_TRUE(MatchesReference(TakeScreenshot(), "frontmenu_inventory"));
}

TEST_F(FrontMenuInventoryScreenTest, WithoutItsDataObjectEveryButtonIsDisabledAfterAStateChangeAndNothingIsLogged)
{
    StartStore(std::string());
    ShowBar();
    EXPECT_EQ(log->Console(L"No active states"), 0);
    for (const auto& record : bar->GetButtons())
    {
        EXPECT_TRUE(record->activeStates.empty());
    }
    EnterState("outdoor");
    EXPECT_TRUE(Enabled().empty());
}

TEST_F(FrontMenuInventoryScreenTest, ACategoryOpensTheInventoryClosesItAgainAndAnotherSwitchesIt)
{
    StartStore("activestates_tool = outdoor\nactivestates_fodder = outdoor\n");
    ShowBar();
    EnterState("outdoor");
    // Without an inventory screen a click does nothing.
    ClickOn(bar->FindButton(L"fodder")->button);
    Tick(5);

    inventory = std::make_unique<InventoryStandIn>();
    const struct
    {
        const wchar_t* click;
        bool open;
        std::int32_t category;
        int opens;
    } steps[] = {
        {L"fodder", true, 2, 1},
        {L"fodder", false, 2, 1}, // the open category closes it
        {L"fodder", true, 2, 2},
        {L"tool", true, 3, 3}, // another category switches it
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(testing::PrintToString(std::wstring(step.click)));
        ClickOn(bar->FindButton(step.click)->button);
        Tick(5);
        EXPECT_EQ(IsUp(inventory.get()), step.open);
        EXPECT_EQ(inventory->category, step.category);
        EXPECT_EQ(inventory->opens, step.opens);
        if (step.open)
        {
            EXPECT_EQ(gui::GUIMANAGER()->children.front(), bar) << "the bar stays above the inventory";
        }
    }
}
