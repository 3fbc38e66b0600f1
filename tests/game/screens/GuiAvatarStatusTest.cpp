// The avatar status with its quest list and experience tabs over the bundled layouts and texts:
// the tabs open, close and exchange with the caption following, the experience bars and levels of
// the user's avatar, their listener, and a layout that lacks a bar's parts.
#include "game/screens/GuiAvatarStatus.h"
#include "ScreenTest.h"
#include "base/Application/EventData.h"
#include "base/Application/EventSystem.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/NeedCodes.h"
#include "base/gui/controls/Text.h"
#include "base/gui/widgets/LifeBar.h"
#include "base/utils/Singleton.h"
#include "game/screens/GuiAvatarStatusExperience.h"
#include "game/screens/GuiScreenRegistry.h"
#include "game/screens/GuiScreens.h"
#include "game/screens/ScreensHooks.h"

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Points at the fixture's handle and not at an object, so an avatar that a test assigns after
// SetUp is what the hook hands out next. The hook captures nothing and needs this way in.
GameObjectPtr* g_statusAvatar = nullptr;

// A screen under the quest list's layer name, to stand for the quest list.
class QuestListStandIn : public GuiAppContainer
{
public:
    QuestListStandIn() : GuiAppContainer(nullptr, L"objectivelist", gui::GuiTypeContainer) {}
};

class GuiAvatarStatusTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        g_statusAvatar = &avatar;
        // The need tables are set up before any screen exists and released only after the screens
        // and the avatar are gone.
        NeedCodes::InitializeTables();
        // The expected captions, such as "Director", "Experience" and "Level", come from these
        // texts.
        LoadBundledEnglish();
        WriteBundledLayout("avatarstatus");
        WriteBundledLayout("avatarstatus_experience");
        // The quest list gets a tiny layout with a single caption, as the tests only need it to
        // open and close.
        WriteTable("menu/objectivelist.txt", "Type|Name|Parent|Texture|UVPosX|UVPosY|UVSizeX|UVSizeY\n"
                                             "Text|caption|||0.04|0.22|0.3|0.04\n");
        ScreensHooks hooks;
        // Copies the handle. While no avatar is assigned it is empty, which is how the panel
        // learns that there is none.
        hooks.getUserAvatar = [](GameObjectPtr& out) { out = *g_statusAvatar; };
        ScreensHooks::Install(hooks);
    }
    // The screens go while the hook still works, then the avatar, then the tables. The global
    // pointer is cleared after the hooks that read through it.
    void TearDown() override
    {
        quests.reset();
        DeleteSingleton<GuiAvatarStatusExperience>();
        DeleteSingleton<GuiAvatarStatus>();
        avatar = GameObjectPtr();
        ScreensHooks::Reset();
        NeedCodes::ReleaseTables();
        g_statusAvatar = nullptr;
        ScreenTest::TearDown();
    }

    // Counts a running show as up. A running hide is why the tests call Settle before they ask.
    static bool Up(const gui::Container& screen) { return screen.IsShown() || screen.IsShowing(); }

    // Answers null for a need without an entry. The tests dereference the result directly, so they
    // ask only for needs the bundled layout provides.
    static const gui::LifeBar* Bar(const GuiAvatarStatusExperience* panel, NeedCode need)
    {
        const auto found = panel->GetEntries().find(need);
        return found != panel->GetEntries().end() ? found->second.bar : nullptr;
    }

    static const gui::Text* LevelValue(const GuiAvatarStatusExperience* panel, NeedCode need)
    {
        const auto found = panel->GetEntries().find(need);
        return found != panel->GetEntries().end() ? found->second.levelValue : nullptr;
    }

    static std::size_t Listeners()
    {
        std::size_t count = 0;
        // Other code may listen to the timer event as well, so only listeners with the panel's own
        // name are counted.
        for (const EventListener* listener : EVENTSYSTEM()->GetListeners(evtTimer))
        {
            count += listener->name == GuiAvatarStatusExperience::kListenerName ? 1 : 0;
        }
        return count;
    }

    // Shows and hides run to their end, as the frames between two presses do.
    void Settle()
    {
        for (gui::Container* screen :
             {static_cast<gui::Container*>(GUIAVATARSTATUS()),
              static_cast<gui::Container*>(GUIAVATARSTATUSEXPERIENCE()), static_cast<gui::Container*>(quests.get())})
        {
            // Each screen gets at most one step: a running show is finished or a running hide is,
            // and a screen at rest is left alone.
            if (screen && screen->IsShowing())
            {
                screen->FinishShow();
            }
            else if (screen && screen->IsHiding())
            {
                screen->FinishHide();
            }
        }
    }

    // The status and its experience tab loaded on their first show, as the start-up rows leave them.
    GuiAvatarStatus* DeferredStatus()
    {
        quests = std::make_unique<QuestListStandIn>();
        EXPECT_TRUE(quests->Init(true));
        EXPECT_TRUE(GUIAVATARSTATUS()->Init(true));
        EXPECT_TRUE(GUIAVATARSTATUSEXPERIENCE()->Init(true));
        return GUIAVATARSTATUS();
    }

    // Empty until a test assigns a game object to it.
    GameObjectPtr avatar;
    std::unique_ptr<QuestListStandIn> quests;
};
} // namespace

TEST_F(GuiAvatarStatusTest, TheTabsOpenCloseAndExchangeWithTheCaptionFollowing)
{
    GuiAvatarStatus* status = DeferredStatus();
    GuiAvatarStatusExperience* experience = GUIAVATARSTATUSEXPERIENCE();
    status->Show();
    Settle();
    ASSERT_TRUE(status->loaded);
    EXPECT_EQ(status->GetLayoutCaption(), L"Director");
    EXPECT_TRUE(Up(*quests)) << "the status opens on the quest list";
    EXPECT_FALSE(experience->loaded) << "the experience tab loads on its first show";

    // A null caption means the caption is not checked for that press. The quest list is open at
    // the start, so the first "questlist" press closes it and the second opens it. "experience"
    // then replaces it, closes on its second press and opens again, and the last press changes
    // back.
    const struct
    {
        const char* press;
        bool questsUp;
        bool experienceUp;
        const wchar_t* caption;
    } presses[] = {
        {"questlist", false, false, L"Director"},   {"questlist", true, false, nullptr},
        {"experience", false, true, L"Experience"}, {"experience", false, false, L"Director"},
        {"experience", false, true, L"Experience"}, {"questlist", true, false, nullptr},
    };
    for (const auto& press : presses)
    {
        SCOPED_TRACE(press.press);
        // Turned into a string because comparing two character pointers would compare addresses
        // and not the text.
        if (std::string(press.press) == "questlist")
        {
            status->ShowQuestlistTab();
        }
        else
        {
            status->ShowExperienceTab();
        }
        Settle();
        EXPECT_EQ(Up(*quests), press.questsUp);
        EXPECT_EQ(Up(*experience), press.experienceUp);
        // The panel listens exactly while its tab is up, so a closed tab does no work on the
        // timer.
        EXPECT_EQ(experience->IsListening(), press.experienceUp);
        if (press.caption)
        {
            EXPECT_EQ(status->GetCaption()->text, press.caption);
        }
    }

    // The last press left the quest list open. The experience tab is opened so that hiding the
    // status has to close the tab with the listener.
    status->ShowExperienceTab();
    Settle();
    status->Hide();
    Settle();
    EXPECT_FALSE(Up(*quests));
    EXPECT_FALSE(Up(*experience));
    EXPECT_EQ(Listeners(), 0u);
}

TEST_F(GuiAvatarStatusTest, TheBarsShowTheAvatarsExperienceAndItsLevels)
{
    GuiAvatarStatusExperience* panel = GUIAVATARSTATUSEXPERIENCE();
    ASSERT_TRUE(panel->Init(false));
    // One entry for each of the three needs below, which also makes the lookups with at() valid.
    ASSERT_EQ(panel->GetEntries().size(), 3u);
    const struct
    {
        NeedCode need;
        const wchar_t* label;
    } rows[] = {{GuiAvatarStatusExperience::kNeedEmergency, L"Emergencies"},
                {GuiAvatarStatusExperience::kNeedCare, L"Care"},
                {GuiAvatarStatusExperience::kNeedTrain, L"Training"}};
    for (const auto& row : rows)
    {
        const auto& entry = panel->GetEntries().at(row.need);
        EXPECT_EQ(entry.label->text, row.label);
        EXPECT_EQ(entry.levelCaption->text, L"Level");
    }
    // Kept to show later that a missing level leaves the text of the layout in place.
    const std::wstring laidOut = LevelValue(panel, GuiAvatarStatusExperience::kNeedCare)->text;

    // Without an avatar nothing changes.
    panel->UpdateValues(EventData{});
    EXPECT_FLOAT_EQ(Bar(panel, GuiAvatarStatusExperience::kNeedCare)->fillFraction, 1.0f);

    // The values are incomplete on purpose: there is no training experience and no care level.
    // Each bar thus shows a different mix of present and missing values.
    avatar = new GameObject(L"director", L"avatar");
    avatar->AddFloat("needemergency", 0.25f);
    avatar->AddFloat("needcare", 1.5f);
    avatar->AddUShort("experiencelevelemergency", 2);
    avatar->AddUShort("experienceleveltrain", 7);
    // The event data is empty, as the values come from the avatar that the hook hands out.
    panel->UpdateValues(EventData{});
    EXPECT_FLOAT_EQ(Bar(panel, GuiAvatarStatusExperience::kNeedEmergency)->fillFraction, 0.25f);
    // 1.5 was set above, and the bar stops at a full 1.0.
    EXPECT_FLOAT_EQ(Bar(panel, GuiAvatarStatusExperience::kNeedCare)->fillFraction, 1.0f) << "cut to 1";
    EXPECT_FLOAT_EQ(Bar(panel, GuiAvatarStatusExperience::kNeedTrain)->fillFraction, 0.0f) << "no value: empty";
    EXPECT_EQ(LevelValue(panel, GuiAvatarStatusExperience::kNeedEmergency)->text, L"2");
    EXPECT_EQ(LevelValue(panel, GuiAvatarStatusExperience::kNeedTrain)->text, L"7");
    EXPECT_EQ(LevelValue(panel, GuiAvatarStatusExperience::kNeedCare)->text, laidOut) << "no level: as laid out";

    // The second show must not register a second listener, or one hide would leave the other
    // behind.
    panel->Show();
    panel->Show();
    EXPECT_EQ(Listeners(), 1u);
    panel->Hide();
    EXPECT_EQ(Listeners(), 0u);
}

TEST_F(GuiAvatarStatusTest, ABarWithAMissingPartIsLeftOutAndAMissingCloseButtonFailsTheTab)
{
    std::istringstream table(BundledMenuTable("avatarstatus_experience"));
    std::string withoutLevel;
    std::string withoutClose;
    for (std::string line; std::getline(table, line);)
    {
        // Both copies keep all lines but one. The line with the level value is missing from the
        // first, the line with the close button from the second.
        withoutLevel += line.find("|levelvalue_0_1|") == std::string::npos ? line + "\n" : "";
        withoutClose += line.find("|exitavatarstatus_experience|") == std::string::npos ? line + "\n" : "";
    }
    WriteTable("menu/avatarstatus_experience.txt", withoutLevel);
    GuiAvatarStatusExperience* panel = GUIAVATARSTATUSEXPERIENCE();
    ASSERT_TRUE(panel->Init(false));
    // Only the bar that lacks a part is dropped. The panel still loads, with the two others in
    // place and one message logged.
    EXPECT_EQ(panel->GetEntries().size(), 2u);
    EXPECT_EQ(panel->GetEntries().count(GuiAvatarStatusExperience::kNeedCare), 0u);
    EXPECT_EQ(DebugLinesWith(L"Experience entry not found!"), 1u);
    // The next call of the accessor creates a new panel, which then reads the second table.
    DeleteSingleton<GuiAvatarStatusExperience>();

    WriteTable("menu/avatarstatus_experience.txt", withoutClose);
    EXPECT_FALSE(GUIAVATARSTATUSEXPERIENCE()->Init(false));
}

TEST_F(GuiAvatarStatusTest, TheStartUpRowsDeferBothScreensAndHideAllClosesThem)
{
    const std::vector<GuiScreenRow>& rows = GuiScreenRows();
    for (const std::wstring message :
         {L"GUIAVATARSTATUS().Init() failed", L"GUIAVATARSTATUSEXPERIENCE().Init() failed"})
    {
        // The table is searched by failure message, the field that tells these rows apart here.
        const auto row = std::find_if(rows.begin(), rows.end(),
                                      [&message](const GuiScreenRow& r) { return r.failureMessage == message; });
        // Stops the test if the row is missing, as the next line would otherwise dereference the
        // end iterator.
        ASSERT_NE(row, rows.end());
        EXPECT_TRUE(row->deferred);
    }
    GuiAvatarStatus* status = DeferredStatus();
    status->Show();
    // The tab is pressed before the show of the status has finished, so the screens are closed
    // from a state where both had just been opened.
    status->ShowExperienceTab();
    Settle();
    HideAllGuiScreens();
    Settle();
    EXPECT_FALSE(Up(*status));
    EXPECT_FALSE(Up(*GUIAVATARSTATUSEXPERIENCE()));
}
