// The notice screen as sequences of requests, ticks and clicks: the queue, the display time in
// ticks, the style's colour, the icon in place of the text, the requests lost while a client
// loads, a name without style, and the placeholders the callers fill.
#include "FakeAudioDevice.h"
#include "ScreenTest.h"

#include "base/Application/BaseApplication.h"
#include "base/Application/EventSystem.h"
#include "base/Application/LanguageImpl.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/controls/Text.h"
#include "base/gui/manager/LoadBar.h"
#include "base/utils/Singleton.h"
#include "game/screens/GameGuiIds.h"
#include "game/screens/GuiIcons.h"
#include "game/screens/GuiNotice.h"
#include "game/screens/ScreensHooks.h"

#include <map>

namespace
{
std::map<std::string, GuiNoticeStyle>* g_styles = nullptr;

bool FindStyle(const std::string& name, GuiNoticeStyle& style)
{
    const auto found = g_styles->find(name);
    if (found == g_styles->end())
    {
        return false;
    }
    style = found->second;
    return true;
}

GuiNoticeStyle StyleFor(float seconds)
{
    GuiNoticeStyle style;
    style.displayTime = seconds;
    return style;
}

class GuiNoticeTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        styles = {{"first", StyleFor(2.0f)}, {"second", StyleFor(0.0f)},         {"third", StyleFor(1.0f)},
                  {"twin", StyleFor(1.0f)},  {"savegamefailed", StyleFor(0.0f)}, {"spoken", StyleFor(0.0f)}};
        g_styles = &styles;
        ScreensHooks hooks;
        hooks.findNotice = &FindStyle;
        ScreensHooks::Install(hooks);
        EVENTSYSTEM()->SetTickInterval(0.02f);
        WriteIconSizes();
        WriteNoticeLayout();
        ASSERT_TRUE(GuiLoadGameIcons());
        notice = GUINOTICE();
        notice->Init(true);
    }
    void TearDown() override
    {
        ScreensHooks::Reset();
        g_styles = nullptr;
        ScreenTest::TearDown();
    }

    void Tick(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            notice->Update();
        }
    }
    // The player clicks the exit button.
    void ClickExit()
    {
        auto* exit = dynamic_cast<gui::Button*>(notice->FindChild(L"exit", gui::GuiTypeButton, false, false));
        ASSERT_NE(exit, nullptr);
        exit->FireEvent(gui::GuiEventClicked);
    }
    bool OnScreen() const { return notice->IsShown() || notice->IsShowing(); }

    std::map<std::string, GuiNoticeStyle> styles;
    GuiNotice* notice = nullptr;
};
} // namespace

TEST_F(GuiNoticeTest, RequestsShowInTurnWithoutHidingBetween)
{
    notice->Add("first");
    EXPECT_TRUE(notice->loaded);
    notice->Add("second");
    notice->Add("third");
    EXPECT_EQ(notice->GetCurrent().name, "first");
    EXPECT_EQ(notice->GetTextComponent()->text, L"The first notice");
    EXPECT_EQ(notice->GetQueue().size(), 2u);

    // Dismissed by a click: the next one replaces it while the screen stays.
    ClickExit();
    EXPECT_EQ(notice->GetCurrent().name, "second");
    EXPECT_TRUE(OnScreen());
    EXPECT_FALSE(notice->IsHiding());
    // "second" has no display time: it stays until clicked.
    Tick(1000);
    EXPECT_EQ(notice->GetCurrent().name, "second");
    ClickExit();
    EXPECT_EQ(notice->GetCurrent().name, "third");
    // One second is 50 ticks.
    Tick(49);
    EXPECT_EQ(notice->GetCurrent().name, "third");
    Tick(1);
    EXPECT_TRUE(notice->GetCurrent().name.empty());
    EXPECT_TRUE(notice->IsHiding());
    EXPECT_FALSE(notice->IsShowing(""));
}

TEST_F(GuiNoticeTest, TheShownNameRestartsItsTimeAndAnEqualTextIsDropped)
{
    notice->Add("first");
    ASSERT_TRUE(notice->IsTimed());
    EXPECT_EQ(notice->GetTicksToShow(), 100);
    Tick(99);
    notice->Add("first");
    EXPECT_TRUE(notice->GetQueue().empty());
    Tick(99);

    EXPECT_TRUE(notice->IsShowing("first"));
    Tick(1);
    EXPECT_FALSE(notice->IsShowing("first"));

    notice->Add("third");
    notice->Add("second");
    // "twin" has the text of "second", which waits already.
    notice->Add("twin");
    ASSERT_EQ(notice->GetQueue().size(), 1u);
    EXPECT_EQ(notice->GetQueue().front().name, "second");
    EXPECT_TRUE(notice->IsShowing(""));
    EXPECT_TRUE(notice->IsShowing("third"));
    EXPECT_FALSE(notice->IsShowing("second"));
}

TEST_F(GuiNoticeTest, StyleColourIsClampedAndAnIconTakesThePlaceOfTheText)
{
    styles["first"].color = {1.5f, -0.5f, 0.25f, 1.0f};
    const std::wstring icon = AddPicture("cast/menu/icon/notice/savegame.png");

    notice->Add("first");
    const gui::Text* text = notice->GetTextComponent();
    EXPECT_EQ(text->ownColor.r, 1.0f);
    EXPECT_EQ(text->ownColor.g, 0.0f);
    EXPECT_EQ(text->ownColor.b, 0.25f);
    EXPECT_FALSE(notice->GetIcon()->visible);
    notice->Clear();

    GuiNoticeEntry withIcon("third");
    withIcon.iconFolder = L"notice";
    withIcon.iconName = L"savegame";
    notice->Add(withIcon);
    EXPECT_TRUE(notice->GetIcon()->visible);
    ASSERT_NE(notice->GetIcon()->texture, nullptr);
    EXPECT_EQ(notice->GetIcon()->texture->GetName(), icon);
    EXPECT_TRUE(text->text.empty());

    // A missing icon file shows the text.
    GuiNoticeEntry missing("second");
    missing.iconFolder = L"notice";
    missing.iconName = L"nosuchicon";
    notice->Add(missing);
    ClickExit();
    EXPECT_EQ(notice->GetCurrent().name, "second");
    EXPECT_FALSE(notice->GetIcon()->visible);
    EXPECT_EQ(text->text, L"The second notice");
}

TEST_F(GuiNoticeTest, ANameWithoutStyleIsLoggedAndSkipped)
{
    // With the screen hidden, a bad name must not hold back the notices after it.
    notice->Add("nostyle");
    EXPECT_EQ(ConsoleLinesWith(L"GuiNotice::Open. Could not find entry for message nostyle"), 1u);
    EXPECT_TRUE(notice->GetCurrent().name.empty());
    GuiNoticeEntry failed("savegamefailed");
    ShowNoticeWithParameters(*notice, failed, L"zoo1", L"");
    EXPECT_EQ(notice->GetCurrent().name, "savegamefailed");
    EXPECT_EQ(notice->GetTextComponent()->text, L"Not saved: zoo1");

    // Waiting behind a shown notice, it is skipped for the next one.
    notice->Add("nostyle");
    notice->Add("third");
    ClickExit();
    EXPECT_EQ(notice->GetCurrent().name, "third");
    EXPECT_TRUE(notice->GetQueue().empty());
}

TEST_F(GuiNoticeTest, AClientLosesRequestsWhileItsLoadBarShows)
{
    WriteTable("menu/loadscreen.txt", "Type|Name|Parent|Texture|UVPosX|UVPosY|UVSizeX|UVSizeY\n"
                                      "Text|text|||0|0|1|1\n");
    application->SetAppModeFlags(kAppModeClient);
    gui::LoadBar* loadBar = Gui()->GetLoadBar();
    ASSERT_NE(loadBar, nullptr);
    loadBar->showing = true;
    notice->Add("first");
    EXPECT_TRUE(notice->GetRequested().empty());

    loadBar->showing = false;
    loadBar->hidden = true;
    notice->Add("first");
    EXPECT_EQ(notice->GetCurrent().name, "first");
}

TEST_F(GuiNoticeTest, TheLabelsSpeechPlaysAndEndsWithTheNotice)
{
    testsupport::FakeAudio fake;
    fake.AddFile(L"speech", L"welcome");
    AudioSystem& audio = fake.Audio();

    notice->Add("spoken");
    ASSERT_NE(audio.speechHandle, 0u);
    EXPECT_EQ(notice->GetCurrentSpeech(), audio.speechHandle);
    EXPECT_TRUE(audio.IsSoundPlaying(audio.speechHandle));
    // The notice that replaces it lets the speech run on.
    notice->Add("second");
    ClickExit();
    EXPECT_EQ(notice->GetCurrentSpeech(), 0u);
    EXPECT_TRUE(audio.IsSoundPlaying(audio.speechHandle));
    notice->Clear();
    // While a speech plays, a new notice starts none of its own.
    notice->Add("spoken");
    EXPECT_EQ(notice->GetCurrentSpeech(), 0u);
    notice->Clear();
    audio.StopSound(audio.speechHandle);

    // A notice that hides ends its own speech.
    notice->Add("spoken");
    const std::uint32_t speech = notice->GetCurrentSpeech();
    ASSERT_NE(speech, 0u);
    ClickExit();
    EXPECT_FALSE(audio.IsSoundPlaying(speech));
    EXPECT_EQ(notice->GetCurrentSpeech(), 0u);
}

TEST_F(GuiNoticeTest, ClearDropsEverything)
{
    notice->Add("first");
    notice->Add("second");
    notice->Clear();
    EXPECT_TRUE(notice->GetRequested().empty());
    EXPECT_TRUE(notice->IsHiding());
    // A notice that is not loaded (never initialised) drops its requests.
    DeleteSingleton<GuiNotice>();
    GUINOTICE()->Add("first");
    EXPECT_TRUE(GUINOTICE()->GetRequested().empty());
}

TEST_F(GuiNoticeTest, ParametersFillThePlaceholdersInOrder)
{
    const struct
    {
        const char* notice;
        const wchar_t* first;
        const wchar_t* second;
        const wchar_t* text;
    } cases[] = {
        {"born", L"A lion cub", L"the savannah", L"A lion cub was born in the savannah."},
        // A placeholder inside a parameter is text, not the next placeholder.
        {"born", L"<value>", L"X", L"<value> was born in X."},
        {"once", L"one", L"two", L"Only one here"},
        {"plain", L"one", L"two", L"No placeholder"},
        // A notice without a text shows the language tables' answer for a missing label.
        {"nosuchnotice", L"one", L"two", L"nosuchnotice"},
    };
    for (const auto& c : cases)
    {
        styles[c.notice] = StyleFor(0.0f);
    }
    LANGUAGE()->SelectFolder(L"menu");
    for (const auto& c : cases)
    {
        GuiNoticeEntry entry(c.notice);
        ShowNoticeWithParameters(*notice, entry, c.first, c.second);
        EXPECT_EQ(entry.text, c.text) << c.notice;
        EXPECT_EQ(notice->GetRequested().back().text, c.text);
        EXPECT_EQ(LANGUAGE()->GetSelectedFolder(), L"message");
        notice->Clear();
    }
}

TEST(GameGuiIds, TheGameKindsAreTheOnesTheToolkitLeftFree)
{
    EXPECT_EQ(gui::GuiTypeDevIconButton, 0);
    EXPECT_EQ(gui::GuiTypeSpinControl, 1);
    EXPECT_LT(gui::GuiTypeSpinControl, gui::GuiTypeLoadBar);
}
