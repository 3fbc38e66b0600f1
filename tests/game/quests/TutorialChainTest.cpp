// The first park's tutorial chain of the bundled data on the real build bar and build options:
// each step's button pulses, the player's presses reach the quests through the GUI manager's own
// reports, and the chain ends at park level 2 with the next level's quest given.
#include "ScreenTest.h"

#include "base/Application/ObjectFolders.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/gui/components/Manager.h"
#include "base/gui/controls/Radiobutton.h"
#include "base/quest/Quest.h"
#include "base/quest/QuestHandle.h"
#include "base/quest/QuestSystem.h"
#include "game/economy/Statistic.h"
#include "game/economy/UserManager.h"
#include "game/quests/AppQuestSystemInit.h"
#include "game/screens/GuiBuildoptions.h"
#include "game/screens/GuiFrontendBuildoptions.h"
#include "game/screens/GuiInstructionPanel.h"
#include "game/screens/ScreensHooks.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
class TutorialChainTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        ScreensHooks hooks;
        hooks.userHasQuests = [] { return true; };
        ScreensHooks::Install(hooks);
        InitFolders({});
        WriteFrontendBuildoptionsLayout();
        WriteBuildoptionsLayout();
        WriteInstructionPanelLayout();
        WriteNoticeLayout();
        for (const char* step : {"parklevel1", "parklevel1_1", "parklevel1_2", "parklevel2"})
        {
            const std::string file = std::string("quest/") + step + ".qst";
            temp.Write("data/" + file, BundledDataFile("init/" + file));
        }
        bar = GUIFRONTENDBUILDOPTIONS();
        ASSERT_TRUE(bar->Init(false));
        grid = GUIBUILDOPTIONS();
        ASSERT_TRUE(grid->Init(false));
        ASSERT_TRUE(GUIINSTRUCTIONPANEL()->Init(false));
        bar->Show();

        // In the game's order: the quest system starts before the registry installs its callbacks.
        ASSERT_TRUE(QUESTSYSTEM()->Initialize({temp.ProgramPath() + L"\\data"}, false));
        ASSERT_TRUE(AppQuestSystemInit());
        GameObjectPtr avatar;
        GAMEOBJECTMANAGER()->CreateObject(avatar, L"avatar", L"avatar", 9);
        ASSERT_TRUE(avatar);
        USERMANAGER()->SetAvatarId(9);
        STATISTIC()->m_ParkLevel = 1;
    }
    void TearDown() override
    {
        ScreensHooks::Reset();
        ScreenTest::TearDown();
    }

    gui::Radiobutton* Category(const wchar_t* name) const
    {
        for (const auto& button : bar->GetButtons())
        {
            if (button->name == name)
            {
                return button->radio;
            }
        }
        return nullptr;
    }
    // A click on a category: the radio button toggles as the toolkit's release does and fires its
    // event, which the GUI manager reports; the grid then opens or closes.
    void Click(gui::Radiobutton* radio)
    {
        radio->SetChecked(!radio->IsChecked());
        radio->FireEvent(gui::GuiEventRadiobuttonToggled);
        Settle();
    }
    void Click(gui::Component* button)
    {
        button->FireEvent(gui::GuiEventClicked);
        Settle();
    }
    // The GUI's frames until the grid stands still, then the quest system's check.
    void Settle()
    {
        for (int i = 0; i < 100 && (grid->IsShowing() || grid->IsHiding()); ++i)
        {
            Gui()->Update();
        }
        QUESTSYSTEM()->Update(EventData{});
    }
    static std::vector<std::wstring> Held()
    {
        std::vector<QuestHandle> quests;
        USERMANAGER()->GetQuests(quests);
        std::vector<std::wstring> names;
        for (const QuestHandle& quest : quests)
        {
            names.push_back(quest->name);
        }
        return names;
    }

    GuiFrontendBuildoptions* bar = nullptr;
    GuiBuildoptions* grid = nullptr;
};

TEST_F(TutorialChainTest, ThePlayersClicksOnThePulsingButtonsLeadToTheNextLevel)
{
    gui::Manager* manager = Gui();
    gui::Component* exit = manager->FindButton("exitbuildoptions", "buildoptions");
    ASSERT_NE(exit, nullptr);
    ASSERT_TRUE(USERMANAGER()->AddQuest(L"parklevel1"));
    EXPECT_EQ(GUIINSTRUCTIONPANEL()->GetCurrentLabel(), L"parklevel1");
    EXPECT_EQ(manager->highlighted, Category(L"animal"));

    // Another category than the pulsing one opens the grid but leaves the step waiting.
    Click(Category(L"plant"));
    EXPECT_EQ(Held(), std::vector<std::wstring>{L"parklevel1"});
    Click(Category(L"plant"));
    ASSERT_FALSE(grid->IsShown());

    const struct
    {
        const char* what;
        std::function<void()> click;
        std::vector<std::wstring> held;
        gui::Component* highlighted;
        std::int32_t level;
    } steps[] = {
        {"the animals", [&] { Click(Category(L"animal")); }, {L"parklevel1_1"}, exit, 1},
        {"the cross", [&] { Click(exit); }, {L"parklevel1_2"}, Category(L"plant"), 1},
        {"the plants", [&] { Click(Category(L"plant")); }, {L"parklevel2"}, nullptr, 2},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.what);
        step.click();
        EXPECT_EQ(Held(), step.held);
        EXPECT_EQ(manager->highlighted, step.highlighted);
        EXPECT_EQ(STATISTIC()->m_ParkLevel, step.level);
    }
    EXPECT_TRUE(grid->IsShown());
}
} // namespace
