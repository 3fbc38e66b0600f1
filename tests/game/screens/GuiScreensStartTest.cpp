// Start-up of the screens by mode and start state, and the hiding at state changes.
#include "ScreenTest.h"

#include "base/Application/BaseApplication.h"
#include "base/gui/components/Manager.h"
#include "base/utils/Singleton.h"
#include "game/screens/GuiAppContainer.h"
#include "game/screens/GuiNotice.h"
#include "game/screens/GuiScreenRegistry.h"
#include "game/screens/GuiScreens.h"
#include "game/screens/ScreensHooks.h"

namespace
{
using GuiScreensStartTest = ScreenTest;

// Accepts any notice name and leaves the style as it came in, so names such as "first" and
// "second" need no style data of their own.
bool AnyStyle(const std::string&, GuiNoticeStyle&)
{
    return true;
}
} // namespace

TEST_F(GuiScreensStartTest, ModesDecideWhichScreensStart)
{
    const struct
    {
        const char* startState;
        std::uint32_t modeFlags;
        bool notice;
        bool modalBack;
    } cases[] = {
        {"mainmenu", 0x1, true, true},
        {"login", kAppModeClient, true, false},
        {"locationservice", kAppModeLocationService, true, false},
        // The handheld exporter starts without any screen.
        {"dseditor", 0x1, false, false},
    };
    // Written once before the loop because InitGuiScreens starts no screen without the icon sizes;
    // the next test covers that case.
    WriteIconSizes();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.startState);
        application->SetStartStateName(c.startState);
        application->SetAppModeFlags(c.modeFlags);
        InitGuiScreens();
        GuiAppContainer* notice = FindGuiScreen(L"notice");
        EXPECT_EQ(notice != nullptr, c.notice);
        if (notice)
        {
            // Deferred: the layout waits for the first notice.
            EXPECT_TRUE(notice->deferred);
            EXPECT_FALSE(notice->loaded);
        }
        GuiAppContainer* modalBack = FindGuiScreen(L"modalback");
        EXPECT_EQ(modalBack != nullptr, c.modalBack);
        // Compared in each case: where no backdrop is expected, both sides must be null.
        EXPECT_EQ(Gui()->modalBackdrop, modalBack);
        // The cases share one fixture, so the notice and the backdrop of this round must go before
        // the next. Otherwise "dseditor", which expects neither, would find the screens of an
        // earlier case. Deleting a null backdrop does nothing.
        DeleteSingleton<GuiNotice>();
        delete Gui()->modalBackdrop;
        Gui()->modalBackdrop = nullptr;
    }
}

// WriteIconSizes is left out here, so the start state "mainmenu", which gives both screens in the
// test above, must give none.
TEST_F(GuiScreensStartTest, MissingIconSizesStartNoScreen)
{
    application->SetStartStateName("mainmenu");
    InitGuiScreens();
    EXPECT_EQ(DebugLinesWith(L"Init game icons failed!"), 1u);
    EXPECT_EQ(FindGuiScreen(L"notice"), nullptr);
    EXPECT_EQ(FindGuiScreen(L"modalback"), nullptr);
}

TEST_F(GuiScreensStartTest, HideAllShowsTheNextWaitingNoticeOrHides)
{
    ScreensHooks hooks;
    hooks.findNotice = &AnyStyle;
    ScreensHooks::Install(hooks);
    WriteIconSizes();
    WriteNoticeLayout();
    InitGuiScreens();
    GuiNotice* notice = GUINOTICE();
    notice->Add("first");
    notice->Add("second");
    ASSERT_EQ(notice->GetCurrent().name, "first");

    // "first" is current and "second" waits, so the first call moves on to "second". The second
    // call finds nothing waiting, clears the current notice and lets the screen hide.
    HideAllGuiScreens();
    EXPECT_EQ(notice->GetCurrent().name, "second");
    EXPECT_TRUE(notice->IsShowing(""));
    HideAllGuiScreens();
    EXPECT_TRUE(notice->GetCurrent().name.empty());
    EXPECT_TRUE(notice->IsHiding());
    ScreensHooks::Reset();
}
