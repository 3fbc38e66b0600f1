// The trade shop information panel from the bundled layout, pictures and texts, started as the
// program starts it, beside the build options while a kiosk is placed that the park cannot pay:
// the kiosk's price in the header and the lack of money on the build information page.
#include "ScreenHarness.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/gui/controls/Text.h"
#include "base/gui/widgets/ScrollableContainer.h"
#include "base/utils/Singleton.h"
#include "game/screens/GuiBuildoptions.h"
#include "game/screens/GuiScreens.h"
#include "game/screens/GuiTradeShopInfo.h"

#include <algorithm>
#include <string>

namespace
{
class TradeShopInfoScreenTest : public ScreenHarness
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
    }
    void TearDown() override
    {
        DeleteSingleton<GameObjectManager>();
        ScreenHarness::TearDown();
    }
};
} // namespace

TEST_F(TradeShopInfoScreenTest, AKioskPlacedWithTooLittleMoneyShowsItsPriceAndTheLackOfMoney)
{
    GameObjectPtr kiosk;
    ASSERT_TRUE(GAMEOBJECTMANAGER()->CreateObject(kiosk, L"kiosk", L"test", 71));
    kiosk->AddWString("objectname", L"Kiosk");
    kiosk->AddLong("price", 2500);
    GuiTradeShopInfo* panel = GUITRADESHOPINFO();
    // The build options' build mode opened it; the build tools refused the kiosk for the blocked
    // construction account.
    panel->tradeFlags = static_cast<std::int32_t>(GuiBuildoptions::kModeBuild);
    panel->buildError = 4;
    panel->heldObject = kiosk;
    panel->Show();
    ASSERT_TRUE(panel->IsShown());
    ASSERT_EQ(panel->selectedPage, PageBuildInfo);
    Tick(60);
    const auto* text = dynamic_cast<const gui::Text*>(panel->textContainer->children.front());
    ASSERT_NE(text, nullptr);
    // The text wraps at the page's width.
    std::wstring shown = text->GetText();
    std::replace(shown.begin(), shown.end(), L'\n', L' ');
    EXPECT_EQ(shown, L"There is not enough money to build this. ");
    EXPECT_TRUE(panel->listenersRegistered) << "the refresh keeps the panel open";
    EXPECT_TRUE(MatchesReference(TakeScreenshot(), "tradeshopinfo_lessmoney"));
}
