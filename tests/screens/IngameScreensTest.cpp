// The in-game frame's deposit panel, the in-game options and the avatar status with its
// experience tab, started as the program starts its screens and compared with their references;
// real clicks change the game speed, and Escape closes the options.
#include "ScreenHarness.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/NeedCodes.h"
#include "base/ai/AIWeatherSystemImpl.h"
#include "base/gui/controls/Radiobutton.h"
#include "base/gui/controls/Text.h"
#include "base/time/AITime.h"
#include "base/time/CDateImpl.h"
#include "base/utils/Singleton.h"
#include "game/screens/GuiAvatarStatus.h"
#include "game/screens/GuiAvatarStatusExperience.h"
#include "game/screens/GuiDeposit.h"
#include "game/screens/GuiIngameOptions.h"
#include "game/screens/GuiScreenRegistry.h"
#include "game/screens/GuiScreens.h"
#include "game/screens/ScreensHooks.h"

namespace
{
// The avatar hook captures nothing and reaches the running test's avatar through this pointer,
// which is set from SetUp to TearDown.
GameObjectPtr* g_frameAvatar = nullptr;

class IngameScreensTest : public ScreenHarness
{
protected:
    void SetUp() override
    {
        ScreenHarness::SetUp();
        // A skip or a failed assertion in the base leaves just the base's SetUp, so both are
        // checked before anything is built on it.
        if (IsSkipped() || HasFatalFailure())
        {
            return;
        }
        NeedCodes::InitializeTables();
        g_frameAvatar = &avatar;
        ScreensHooks hooks;
        // The pointer is followed at the time of the call, so an avatar a test makes after SetUp
        // is handed out too. Until then the screens get an empty one.
        hooks.getUserAvatar = [](GameObjectPtr& out) { out = *g_frameAvatar; };
        ScreensHooks::Install(hooks);
        // Normal speed, so that both the pause (0) and the fast speed (2) show up as a change.
        AITIME()->m_Speed = 1;
        // Comes last, because the screens entered here may already use the tables and hooks set
        // above.
        InitGuiScreens();
    }
    void TearDown() override
    {
        // The avatar is let go while the singletons still exist, and the hooks are removed before
        // the pointer they follow becomes null. The base's own teardown comes last.
        avatar = GameObjectPtr();
        ScreensHooks::Reset();
        g_frameAvatar = nullptr;
        DeleteSingleton<CAIWeatherSystemImpl>();
        DeleteSingleton<CDateImpl>();
        DeleteSingleton<AITime>();
        NeedCodes::ReleaseTables();
        ScreenHarness::TearDown();
    }

    GameObjectPtr avatar;
};
} // namespace

TEST_F(IngameScreensTest, TheDepositPanelShowsMoneyDateAndWeatherAndItsButtonsSetTheSpeed)
{
    auto* deposit = dynamic_cast<GuiDeposit*>(FindGuiScreen(L"deposit"));
    ASSERT_NE(deposit, nullptr) << "the start-up enters the deposit panel";
    CAIWeatherSystemImpl* weather = AIWEATHERSYSTEM();
    // Date and weather are fixed, so the texts and the reference picture do not depend on the
    // simulation's start values. The panel shortens them: 12.3 reads 12 and 2012 reads "Year 12".
    weather->m_Weather = 0.8f;
    weather->m_Temperature = 12.3f;
    CDateImpl* date = GLOBALDATE();
    date->m_Month = 5;
    date->m_Year = 2012;
    deposit->RefreshDeposit(123456);
    deposit->Show();
    ASSERT_TRUE(deposit->loaded);
    // Past the slide-in and the first refresh of the date and weather.
    Tick(60);
    EXPECT_EQ(deposit->GetDepositText()->text, L"123456 $");
    EXPECT_EQ(deposit->GetDateText()->text, L"May Year 12");
    EXPECT_EQ(deposit->GetTemperatureText()->text, L"12\u00B0C");
    EXPECT_TRUE(MatchesReference(TakeScreenshot(), "deposit"));

    ClickOn(deposit->GetPauseButton());
    Tick();
    EXPECT_EQ(AITIME()->m_Speed, 0);
    EXPECT_TRUE(deposit->GetPauseButton()->IsChecked());
    ClickOn(deposit->GetFastButton());
    Tick();
    EXPECT_EQ(AITIME()->m_Speed, 2);
    // The speed buttons exclude one another: choosing fast also releases pause.
    EXPECT_FALSE(deposit->GetPauseButton()->IsChecked());
    deposit->Hide();
    Tick(30);
}

TEST_F(IngameScreensTest, TheOptionsShowTheirButtonsAndEscapeClosesThem)
{
    auto* options = dynamic_cast<GuiIngameOptions*>(FindGuiScreen(L"ingameoptions"));
    ASSERT_NE(options, nullptr) << "the start-up enters the options";
    options->Show();
    ASSERT_TRUE(options->loaded);
    Tick(10);
    EXPECT_TRUE(MatchesReference(TakeScreenshot(), "ingameoptions"));

    TapKey(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    Tick(10);
    // A screen that is still fading out passes; what must not remain is one that is shown or on
    // its way to it.
    EXPECT_FALSE(options->IsShown() || options->IsShowing());
}

TEST_F(IngameScreensTest, TheAvatarStatusOpensItsExperienceTabWithTheAvatarsBars)
{
    // Stored in the fixture's member, because that is where the avatar hook looks. The attributes
    // are added before the status is shown, so the tab finds them when it opens.
    avatar = new GameObject(L"director", L"avatar");
    // The three needs and the three levels all differ, so bars or levels that change places would
    // alter the picture.
    avatar->AddFloat("needemergency", 0.75f);
    avatar->AddFloat("needcare", 0.4f);
    avatar->AddFloat("needtrain", 0.1f);
    avatar->AddUShort("experiencelevelemergency", 4);
    avatar->AddUShort("experiencelevelcare", 2);
    avatar->AddUShort("experienceleveltrain", 1);
    auto* status = dynamic_cast<GuiAvatarStatus*>(FindGuiScreen(L"avatarstatus"));
    ASSERT_NE(status, nullptr) << "the start-up enters the avatar status";
    status->Show();
    ASSERT_TRUE(status->loaded);
    Tick(5);
    // The tab is opened by a click on the status screen's own button, so the wiring from the
    // button to the experience screen is tested as well.
    ClickOn(status->FindChild(L"experience", gui::GuiTypeButton, false, false));
    Tick(30);
    GuiAvatarStatusExperience* experience = GUIAVATARSTATUSEXPERIENCE();
    ASSERT_TRUE(experience->loaded);
    EXPECT_TRUE(experience->IsShown());
    EXPECT_EQ(status->GetCaption()->text, L"Experience");
    EXPECT_TRUE(MatchesReference(TakeScreenshot(), "avatarstatus_experience"));
}
