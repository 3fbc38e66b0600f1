// The trade shop information panel over the bundled layout "objectinfo": its build information
// page (the build errors, the rail's help and length, the rotate help), the neighbours it hides
// and gives back by its opener, and its refresh, which never closes it.
#include "ObjectInfoFixture.h"

#include "base/Application/EventSystem.h"
#include "base/Application/LanguageImpl.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/graphic/focus/CFocusSystemImpl.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Text.h"
#include "base/gui/widgets/ScrollableContainer.h"
#include "base/utils/Singleton.h"
#include "game/screens/GuiAchievementMenu.h"
#include "game/screens/GuiAppContainer.h"
#include "game/screens/GuiBuildoptions.h"
#include "game/screens/GuiFrontendBuildoptions.h"
#include "game/screens/GuiObjectInfo.h"
#include "game/screens/GuiTradeShopInfo.h"
#include "game/screens/ScreensHooks.h"

#include <memory>
#include <string>

namespace
{
// What the test rail controller reports of the track being dragged.
struct TradeRailState
{
    bool present = false;
    float length = 0.0f;
    bool help = false;
};
TradeRailState g_tradeRail;

const wchar_t* const kTradeLanguage = L"folder\tlabel\ttextual\ttextualplural\thint\taudio\n"
                                      L"localmessage\tbuildlessmoney\tNot enough money\n"
                                      L"localmessage\tbuildcollider\t<value> is in the way\n"
                                      L"localmessage\twatertoodeep\tToo deep\n"
                                      L"localmessage\tbuildonground\tOn the ground\n"
                                      L"localmessage\tbuildrailhelp\tRaise it with the wheel\n"
                                      L"localmessage\tbuildobjectrotatehelp\tTurn it with the wheel\n"
                                      L"global\trailtracklength\tTrack\n"
                                      L"global\tlengthunit\t m\n";

// A screen registered under the radar map's layer name whose show and hide finish at once.
class RadarStandIn : public GuiAppContainer
{
public:
    RadarStandIn() : GuiAppContainer(nullptr, L"radarmap", gui::GuiTypeContainer) {}
    void Show() override
    {
        GuiAppContainer::Show();
        if (IsShowing())
        {
            FinishShow();
        }
    }
    void Hide() override
    {
        GuiAppContainer::Hide();
        FinishHide();
    }
};

class GuiTradeShopInfoTest : public ObjectInfoTest
{
protected:
    void SetUp() override
    {
        ObjectInfoTest::SetUp();
        temp.WriteUtf16("trade/en.txt", kTradeLanguage);
        ASSERT_TRUE(LANGUAGE()->SetLanguage(L"en", {temp.ProgramPath() + L"\\trade"}, false));
        ScreensHooks hooks = ScreensHooks::Get();
        hooks.getRailTrackState = [](const GameObjectPtr&, float& length, bool& help)
        {
            length = g_tradeRail.length;
            help = g_tradeRail.help;
            return g_tradeRail.present;
        };
        ScreensHooks::Install(hooks);
        panel = GUITRADESHOPINFO();
        ASSERT_TRUE(panel->Init(false));
    }
    void TearDown() override
    {
        g_tradeRail = TradeRailState();
        radar.reset();
        DeleteSingleton<GuiTradeShopInfo>();
        DeleteSingleton<GuiBuildoptions>();
        DeleteSingleton<GuiFrontendBuildoptions>();
        DeleteSingleton<GuiAchievementMenu>();
        ObjectInfoTest::TearDown();
    }

    // The panel shown on the object as the item being bought or placed.
    void ShowPanelOn(const GameObjectPtr& object)
    {
        panel->Hide();
        panel->heldObject = object;
        panel->Show();
    }
    std::wstring PageText() const
    {
        for (gui::Component* child : panel->textContainer->children)
        {
            if (const auto* text = dynamic_cast<const gui::Text*>(child))
            {
                return text->GetText();
            }
        }
        return L"(none)";
    }
    void AddRadarMap()
    {
        WriteTable("menu/radarmap.txt", "Type|Name|Parent|Texture|UVPosX|UVPosY|UVSizeX|UVSizeY\n"
                                        "Picture|radar||radar|0.8|0.8|0.2|0.2\n");
        AddPicture("cast/menu/radarmap/radar.tga");
        radar = std::make_unique<RadarStandIn>();
        ASSERT_TRUE(radar->Init(false));
    }
    static bool IsUp(const gui::Container& screen) { return screen.IsShown() || screen.IsShowing(); }

    GuiTradeShopInfo* panel = nullptr;
    std::unique_ptr<RadarStandIn> radar;
};
} // namespace

TEST_F(GuiTradeShopInfoTest, TheBuildInformationTellsTheErrorOrHowToPlaceTheItem)
{
    const GameObjectPtr rail = Make(1);
    rail->AddString("buildtool", "railtool");
    rail->AddFloat("maxtracklength", 5000.0f);
    const GameObjectPtr bench = Make(2);
    const GameObjectPtr ground = Make(3);
    ground->AddString("buildtool", "groundtool");
    const GameObjectPtr renamed = Make(40);
    renamed->AddWString("objectname", L"Rosie");
    const struct
    {
        const GameObjectPtr* item;
        std::int32_t error;
        std::int32_t collider;
        TradeRailState railState;
        const wchar_t* text;
    } cases[] = {
        // A build error stands alone, also over a dragged rail.
        {&rail, 4, 0, {true, 1234.0f, true}, L"Not enough money\n"},
        {&bench, 6, 40, {}, L"Rosie is in the way\n"},
        // The object in the way is gone; codes without a message show nothing, not the help.
        {&bench, 6, 41, {}, L""},
        {&bench, 6, 0, {}, L""},
        {&bench, 12, 0, {}, L""},
        {&bench, -3, 0, {}, L""},
        {&bench, 11, 0, {}, L"Too deep\n"},
        // The rail's help and its length cut to tenths against its own limit.
        {&rail, 0, 0, {true, 1234.0f, true}, L"Raise it with the wheel\nTrack: 12.3 m / 50 m\n"},
        {&rail, 0, 0, {true, 1237.0f, false}, L"Track: 12.3 m / 50 m\n"},
        // No rail controller or no track yet: nothing.
        {&rail, 0, 0, {false, 1234.0f, true}, L""},
        {&rail, 0, 0, {true, 0.0f, true}, L""},
        {&bench, 0, 0, {}, L"Turn it with the wheel\n"},
        {&ground, 0, 0, {}, L""},
    };
    for (const auto& c : cases)
    {
        g_tradeRail = c.railState;
        panel->buildError = c.error;
        panel->collidingObjectId = c.collider;
        ShowPanelOn(*c.item);
        EXPECT_EQ(panel->selectedPage, PageBuildInfo);
        EXPECT_EQ(PageText(), c.text) << "error " << c.error << " on " << (*c.item)->GetId();
    }
    // Without MAXTRACKLENGTH the limit is left out.
    const GameObjectPtr unlimited = Make(4);
    unlimited->AddString("buildtool", "railtool");
    g_tradeRail = {true, 50.0f, false};
    panel->buildError = 0;
    ShowPanelOn(unlimited);
    EXPECT_EQ(PageText(), L"Track: 0.5 m\n");
}

TEST_F(GuiTradeShopInfoTest, ThePanelStaysOnTheBuildInformationWithoutRenamingAndWithoutClosing)
{
    const GameObjectPtr bench = Make(2);
    ShowPanelOn(bench);
    ASSERT_TRUE(IsUp(*panel));
    EXPECT_FALSE(panel->editNameButton->IsVisible());
    // A staff member gets the header only: no build information, not even the rotate help.
    const GameObjectPtr keeper = Make(5, {"staff"});
    ShowPanelOn(keeper);
    EXPECT_FALSE(panel->textContainer->IsVisible());
    EXPECT_EQ(PageText(), L"(none)");
    ShowPanelOn(bench);
    // Any other page the panel is asked for leads back to the build information.
    for (const std::int32_t page : {PageStatistic, PageMostUrgentNeed, PageGuestBook})
    {
        panel->SwitchPage(page, false);
        panel->UpdateInfo(false);
        EXPECT_EQ(panel->selectedPage, PageBuildInfo) << page;
    }
    // An animal offered by the trade shop has pages of its own but none for building: the panel
    // still ends on the build information, drawn once per refresh.
    const GameObjectPtr lion = Make(7, {"animal"});
    panel->tradeFlags = GuiBuildoptions::kModeTradeShopBuy;
    ShowPanelOn(lion);
    EXPECT_EQ(panel->selectedPage, PageBuildInfo);
    EXPECT_EQ(PageText(), L"Turn it with the wheel\n");
    EXPECT_TRUE(panel->UpdateInfo(false));
    EXPECT_EQ(panel->selectedPage, PageBuildInfo);
    // The refresh goes on without an object and leaves the panel open.
    EXPECT_TRUE(panel->listenersRegistered);
    panel->heldObject = GameObjectPtr();
    EXPECT_FALSE(panel->UpdateInfo(false));
    EVENTSYSTEM()->Update(EVENTSYSTEM()->GetCurrentTime() + 1.1f);
    EXPECT_TRUE(IsUp(*panel));
    panel->Hide();
    EXPECT_FALSE(panel->listenersRegistered);
}

TEST_F(GuiTradeShopInfoTest, TheAchievementOpenerShowsTheRadarAndTheObjectInformationComesBackOnlyWithAFocus)
{
    AddRadarMap();
    WriteFrontendBuildoptionsLayout();
    InitBuildScreens();
    const GameObjectPtr lion = Make(7, {"animal"});
    const GameObjectPtr reward = Make(8);
    ShowInfoOn(7);
    ASSERT_TRUE(IsUp(*GUIOBJECTINFO()));
    GUIACHIEVEMENTMENU()->Show();

    panel->tradeFlags = GuiTradeShopInfo::kAchievementFlags;
    ShowPanelOn(reward);
    EXPECT_TRUE(IsUp(*radar));
    EXPECT_FALSE(IsUp(*GUIOBJECTINFO()));
    panel->Hide();
    EXPECT_TRUE(IsUp(*GUIOBJECTINFO())) << "the focused lion is shown again";
    EXPECT_FALSE(IsUp(*GUIACHIEVEMENTMENU()));

    FOCUSSYSTEM()->ClearFocus();
    GUIOBJECTINFO()->Hide();
    ShowPanelOn(reward);
    panel->Hide();
    EXPECT_FALSE(IsUp(*GUIOBJECTINFO())) << "nothing focused, nothing to show";

    // Any other opener puts the radar away while the panel is open and gives it back on closing.
    panel->tradeFlags = GuiBuildoptions::kModeBuild;
    ShowPanelOn(reward);
    EXPECT_FALSE(IsUp(*radar));
    panel->Hide();
    EXPECT_TRUE(IsUp(*radar));
    // A hide of a closed panel gives back nothing it did not take.
    radar->Hide();
    panel->Hide();
    EXPECT_FALSE(IsUp(*radar));
}

TEST_F(GuiTradeShopInfoTest, ClosingAfterBuildingOrTradingClosesTheGridAndUnchecksTheCategories)
{
    WriteFrontendBuildoptionsLayout();
    InitBuildScreens();
    // The bar has slid in.
    GUIFRONTENDBUILDOPTIONS()->FinishShow();
    const GameObjectPtr bench = Make(2);
    for (const std::uint32_t opener : {GuiBuildoptions::kModeBuild, GuiBuildoptions::kModeTradeShopBuy})
    {
        GuiBuildoptions* grid = GUIBUILDOPTIONS();
        grid->SetMode(opener, true);
        grid->Open(L"decoration", true, false, false);
        ASSERT_TRUE(IsUp(*grid));
        // The grid hands its mode to the panel.
        EXPECT_EQ(panel->tradeFlags, static_cast<std::int32_t>(opener));
        ShowPanelOn(bench);
        panel->Hide();
        EXPECT_FALSE(IsUp(*grid)) << opener;
        for (const auto& button : GUIFRONTENDBUILDOPTIONS()->GetButtons())
        {
            EXPECT_FALSE(button->radio && button->radio->IsChecked()) << opener;
        }
    }
    // Without a radar map to reach, the panel still opens and closes.
    EXPECT_FALSE(IsUp(*panel));
}
