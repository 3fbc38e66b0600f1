// The pie menu from the bundled layout and pictures, started as the program starts it, shown for
// a focused bench and for a kiosk: its panel with the object's actions over their places.
#include "ScreenHarness.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/gui/components/Component.h"
#include "base/utils/Singleton.h"
#include "game/screens/GuiPieMenu.h"
#include "game/screens/GuiScreenRegistry.h"
#include "game/screens/GuiScreens.h"
#include "game/screens/ScreensHooks.h"

namespace
{
// The id the focus hook hands to the menu. It lies outside the fixture so that the hook's lambda
// can read it without a capture; 0 between tests.
std::uint32_t g_pieScreenFocus = 0;

// No focus system takes part: a test creates its object, puts the id into the shared variable and
// shows the menu, which learns of the object through the hooks.
class PieMenuScreenTest : public ScreenHarness
{
protected:
    void SetUp() override
    {
        ScreenHarness::SetUp();
        // The harness may have skipped or failed in its own SetUp, which does not end this one.
        if (IsSkipped() || HasFatalFailure())
        {
            return;
        }
        ScreensHooks hooks;
        // Read anew at each call, so a test can choose its object after the hooks are installed.
        hooks.getFocusedObjectId = [] { return g_pieScreenFocus; };
        hooks.isDisposalEnabled = [] { return true; };
        hooks.canRemoveObject = [](const GameObjectPtr&) { return true; };
        ScreensHooks::Install(hooks);
        InitGuiScreens();
        menu = dynamic_cast<GuiPieMenu*>(FindGuiScreen(L"piemenu"));
        // A fatal failure in SetUp keeps the test's body from running, so the tests use the menu
        // without asking again.
        ASSERT_NE(menu, nullptr);
    }
    void TearDown() override
    {
        ScreensHooks::Reset();
        g_pieScreenFocus = 0;
        DeleteSingleton<GameObjectManager>();
        ScreenHarness::TearDown();
    }

    GuiPieMenu* menu = nullptr;
};
} // namespace

TEST_F(PieMenuScreenTest, ABenchShowsItsStampTakeAndSellButtons)
{
    GameObjectPtr bench;
    ASSERT_TRUE(GAMEOBJECTMANAGER()->CreateObject(bench, L"bench", L"test", 70));
    bench->AddBool("decoration", true);
    // Set before the menu is shown, so the hook already answers with the bench when the menu
    // opens.
    g_pieScreenFocus = bench->GetId();
    menu->Show();
    // Either state will do, as the menu may still be opening right after the call.
    ASSERT_TRUE(menu->IsShowing() || menu->IsShown());
    Tick(10);
    EXPECT_TRUE(MatchesReference(TakeScreenshot(), "piemenu_bench"));
}

TEST_F(PieMenuScreenTest, AKioskShowsItsGoodsAndUpgradeButtons)
{
    GameObjectPtr kiosk;
    ASSERT_TRUE(GAMEOBJECTMANAGER()->CreateObject(kiosk, L"kiosk", L"test", 71));
    // Each list has a button expected for it below: the items for the goods, the upgrades for the
    // upgrade.
    kiosk->AddStringList("provideitemlist", {"item\\burger", "item\\cola"});
    kiosk->AddStringList("upgradelist", {"upgrade\\kioskawning"});
    g_pieScreenFocus = kiosk->GetId();
    menu->Show();
    Tick(10);
    const auto visible = [&](const wchar_t* name)
    {
        // Searched among buttons only; a button that is not found counts as not visible, so the
        // check fails instead of reading through null.
        const gui::Component* button = menu->FindChild(name, gui::GuiTypeButton, false, false);
        return button && button->IsVisible();
    };
    EXPECT_TRUE(visible(L"goods"));
    EXPECT_TRUE(visible(L"upgrade"));
    EXPECT_TRUE(MatchesReference(TakeScreenshot(), "piemenu_kiosk"));
}
