// The notice screen from the bundled layout, styles and texts: a save's notice drawn as the
// reference shows it, clicked away through a real mouse click, and one that goes by itself.
#include "ScreenHarness.h"

#include "base/gui/controls/Button.h"
#include "base/gui/controls/Text.h"
#include "game/screens/GameGuiIds.h"
#include "game/screens/GuiIcons.h"
#include "game/screens/GuiNotice.h"
#include "game/screens/GuiScreenRegistry.h"
#include "game/screens/GuiScreens.h"
#include "game/screens/ScreensHooks.h"
#include "game/services/NoticeSystem.h"

namespace
{
class NoticeScreenTest : public ScreenHarness
{
protected:
    void SetUp() override
    {
        ScreenHarness::SetUp();
        if (IsSkipped() || HasFatalFailure())
        {
            return;
        }
        NoticeSystem* notices = NOTICESYSTEM();
        notices->Clear();
        notices->Initialize({RunFolder("init")}, true);
        notices->Initialize({RunFolder("init")}, false);
        ASSERT_NE(notices->FindNotice("defaultsettings"), nullptr);
        ScreensHooks hooks;
        AddNoticeSystemScreensHooks(hooks);
        ScreensHooks::Install(hooks);
        // The program's own start of the screens: icons first, the notice deferred.
        InitGuiScreens();
        notice = dynamic_cast<GuiNotice*>(FindGuiScreen(L"notice"));
        ASSERT_NE(notice, nullptr);
    }
    void TearDown() override
    {
        ScreensHooks::Reset();
        ScreenHarness::TearDown();
    }

    // As the game raises it after a save.
    void RaiseSaveNotice(const std::wstring& name)
    {
        GuiNoticeEntry entry("savegamesucceed");
        ShowNoticeWithParameters(*notice, entry, name, std::wstring());
    }
    static bool Black(const Screenshot& shot)
    {
        for (std::uint32_t word : shot.pixels)
        {
            if ((word & 0xFFFFFFu) != 0)
            {
                return false;
            }
        }
        return !shot.pixels.empty();
    }

    GuiNotice* notice = nullptr;
};
} // namespace

TEST_F(NoticeScreenTest, ASavesNoticeShowsAsTheReferenceAndAClickWhereItsCloseButtonLiesDismissesIt)
{
    EXPECT_TRUE(Black(TakeScreenshot())) << "nothing shows before the notice";
    RaiseSaveNotice(L"Sunny Park");
    ASSERT_TRUE(notice->loaded) << "the layout loads on the first notice";
    EXPECT_EQ(notice->GetTextComponent()->text, L"Your zoo is saved as Sunny Park.");
    // Past the fade in, well before the style's three seconds.
    Tick(50);
    ASSERT_TRUE(notice->IsShowing("savegamesucceed"));
    EXPECT_TRUE(MatchesReference(TakeScreenshot(), "notice_savegamesucceed"));

    const auto* close = dynamic_cast<const gui::Button*>(notice->FindChild(L"exit", gui::GuiTypeButton, false, false));
    ASSERT_NE(close, nullptr);
    ClickOn(close);
    EXPECT_FALSE(notice->IsShowing("savegamesucceed")) << "the click ends the notice at once";
    Tick(50); // the fade out
    EXPECT_TRUE(Black(TakeScreenshot())) << "the notice is gone from the screen";
}

TEST_F(NoticeScreenTest, APressOnTheTextDismissesTooAndANoticeGoesByItselfAfterItsTime)
{
    RaiseSaveNotice(L"Sunny Park");
    Tick(10);
    PressOn(notice->GetTextComponent());
    EXPECT_FALSE(notice->IsShowing("savegamesucceed"));
    ReleaseOn(notice->GetTextComponent());

    // Three seconds are 150 ticks: shown one tick before, gone at the last.
    RaiseSaveNotice(L"Rainy Park");
    Tick(149);
    EXPECT_TRUE(notice->IsShowing("savegamesucceed"));
    Tick(1);
    EXPECT_FALSE(notice->IsShowing("savegamesucceed"));
    // A click where the notice was reaches nothing of it.
    Click(400, 40);
    Tick(50);
    EXPECT_TRUE(Black(TakeScreenshot()));
}
