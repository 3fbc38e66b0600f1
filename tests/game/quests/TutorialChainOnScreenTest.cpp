// The first park's tutorial chain of the bundled data played on the bundled build bar and build
// options: each step pulses the button it asks for, and the presses and the shown build options
// reach the quests only through the buttons' and containers' own reports to the GUI manager.
#include "BundledDataFolder.h"
#include "ScreenTest.h"

#include "base/Application/LanguageImpl.h"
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
#include "game/screens/GuiInstructionPanel.h"
#include "game/screens/ScreensHooks.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
class TutorialChainOnScreenTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // As the game answers it: the panel stays while the user holds a quest.
        ScreensHooks hooks;
        hooks.userHasQuests = [] { return !USERMANAGER()->GetQuestIds().empty(); };
        ScreensHooks::Install(hooks);
        InitFolders({});
        for (const char* layer : {"frontend_buildoptions", "instructionpanel"})
        {
            const std::string table = BundledMenuTable(layer);
            WriteTable(std::string("menu/") + layer + ".txt", table);
            AddLayoutPictures(layer, table);
        }
        InitBuildScreens();
        if (HasFatalFailure())
        {
            return;
        }
        grid = GUIBUILDOPTIONS();
        panel = GUIINSTRUCTIONPANEL();
        ASSERT_TRUE(panel->Init(false));

        // In the game's order: the quest system starts before the registry installs its answers.
        ASSERT_TRUE(QUESTSYSTEM()->Initialize({BundledDataFolder() + L"\\init"}, false));
        ASSERT_TRUE(AppQuestSystemInit());
        GameObjectPtr avatar;
        GAMEOBJECTMANAGER()->CreateObject(avatar, L"avatar", L"avatar", 9);
        ASSERT_TRUE(avatar);
        USERMANAGER()->SetAvatarId(9);
        STATISTIC()->m_parkLevel = 1;

        LoadBundledEnglish();
    }
    void TearDown() override
    {
        QUESTSYSTEM()->Clear();
        ScreensHooks::Reset();
        ScreenTest::TearDown();
    }

    // Every picture a bundled layout names, so that its parts load.
    void AddLayoutPictures(const std::string& layer, const std::string& table)
    {
        std::istringstream lines(table);
        std::string line;
        std::getline(lines, line);
        std::set<std::string> textures;
        while (std::getline(lines, line))
        {
            std::istringstream cells(line);
            std::string cell;
            for (int column = 0; column < 4 && std::getline(cells, cell, '|'); ++column)
            {
            }
            while (!cell.empty() && (cell.back() == '\r' || cell.back() == ' '))
            {
                cell.pop_back();
            }
            if (!cell.empty())
            {
                textures.insert(cell);
            }
        }
        for (const std::string& texture : textures)
        {
            AddPicture("cast/menu/" + layer + "/" + texture + ".tga");
        }
    }

    // The names of the user's quests; each one's text must have its English label, which the
    // instruction panel shows.
    static std::vector<std::wstring> Held()
    {
        std::vector<QuestHandle> quests;
        USERMANAGER()->GetQuests(quests);
        std::vector<std::wstring> names;
        LanguageImpl* language = LANGUAGE();
        language->SelectFolder(L"quest");
        for (const QuestHandle& quest : quests)
        {
            names.push_back(quest->name);
            EXPECT_TRUE(language->HasText(quest->GetTextW())) << testing::PrintToString(quest->GetTextW());
        }
        return names;
    }

    // A click as the toolkit delivers it: the component's own event, handled by the manager's
    // update, which reports the press (and any container it shows) to its observers.
    void Click(gui::Component* component)
    {
        ASSERT_NE(component, nullptr);
        if (auto* radio = dynamic_cast<gui::Radiobutton*>(component))
        {
            radio->SetChecked(!radio->IsChecked());
            radio->FireEvent(gui::GuiEventRadiobuttonToggled);
        }
        else
        {
            component->FireEvent(gui::GuiEventClicked);
        }
        Settle();
    }
    void Settle()
    {
        for (int i = 0; i < 100; ++i)
        {
            Gui()->Update();
        }
        QUESTSYSTEM()->Update(EventData{});
    }

    GuiBuildoptions* grid = nullptr;
    GuiInstructionPanel* panel = nullptr;
};
} // namespace

TEST_F(TutorialChainOnScreenTest, EachStepPulsesItsButtonAndAdvancesWithThePlayersClicks)
{
    gui::Manager* manager = Gui();
    gui::Component* animal = manager->FindButton("animal", "frontend_buildoptions");
    gui::Component* plant = manager->FindButton("plant", "frontend_buildoptions");
    gui::Component* exit = manager->FindButton("exitbuildoptions", "buildoptions");
    ASSERT_NE(animal, nullptr);
    ASSERT_NE(plant, nullptr);
    ASSERT_NE(exit, nullptr);

    ASSERT_TRUE(USERMANAGER()->AddQuest(L"parklevel1"));
    Settle();
    EXPECT_EQ(Held(), std::vector<std::wstring>{L"parklevel1"});
    EXPECT_EQ(manager->highlighted, animal);
    EXPECT_EQ(panel->GetCurrentLabel(), L"parklevel1");

    // A button the step does not ask for changes nothing.
    Click(plant);
    EXPECT_EQ(Held(), std::vector<std::wstring>{L"parklevel1"});
    Click(exit);
    ASSERT_FALSE(grid->IsShown() || grid->IsShowing());

    // The animal button opens the build options too; that early show counts for nothing.
    Click(animal);
    EXPECT_EQ(Held(), std::vector<std::wstring>{L"parklevel1_1"});
    EXPECT_EQ(manager->highlighted, exit);
    EXPECT_EQ(panel->GetCurrentLabel(), L"parklevel1_1");
    EXPECT_TRUE(grid->IsShown() || grid->IsShowing());

    Click(exit);
    EXPECT_EQ(Held(), std::vector<std::wstring>{L"parklevel1_2"});
    EXPECT_EQ(manager->highlighted, plant);
    EXPECT_EQ(panel->GetCurrentLabel(), L"parklevel1_2");
    EXPECT_EQ(STATISTIC()->m_parkLevel, 1);

    Click(plant);
    EXPECT_EQ(Held(), std::vector<std::wstring>{L"parklevel2"});
    EXPECT_EQ(manager->highlighted, nullptr);
    EXPECT_EQ(STATISTIC()->m_parkLevel, 2);
}
