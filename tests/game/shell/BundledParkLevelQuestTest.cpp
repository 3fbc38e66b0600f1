// The free-play park of the bundled data with the game's quest registry. At park level 2 the
// park-level quest waits while the park lacks visitors and animals, and once the test has placed
// them through the game's own creation the quest system's check fulfils it and its post command
// raises the park to level 3. At park level 1 the tutorial chain advances with the presses and
// the shown build options handed to the GUI manager's observers, and ends at level 2 with the
// next level's quest (the screens' own reports of the clicks: TutorialChainOnScreenTest). No
// error line is written.
#include "BundledLevel.h"
#include "BundledVisitorParkStart.h"
#include "LogLines.h"
#include "MinimalApplication.h"
#include "TempFolder.h"

#include "base/Application/BaseApplication.h"
#include "base/Application/EventData.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/gui/components/Manager.h"
#include "base/quest/Quest.h"
#include "base/quest/QuestHandle.h"
#include "base/quest/QuestSystem.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/FolderFileIndex.h"
#include "game/ai/AppAI.h"
#include "game/economy/EconomyHooks.h"
#include "game/economy/Statistic.h"
#include "game/economy/UserManager.h"
#include "game/objects/AppGameObject.h"
#include "game/quests/AppQuestSystemInit.h"
#include "platform/win32/PathResolver.h"
#include "tools/levelterrain/FreePlayTerrain.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace
{
std::uint32_t ParkLevelClock()
{
    return 5000;
}

class BundledParkLevelQuest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(BuildFreePlayLevelText(testsupport::BundledDataPath(), FreePlayLayout{}, levelText, error))
            << error;
        log.emplace(folder.ProgramPath() + L"\\log\\");
        ASSERT_TRUE(StartBundledVisitorPark(index, application, hub, &ParkLevelClock, levelText));
        // In the game's order: the quest system starts (and clears its callbacks) before the
        // game's registry installs them.
        QuestSystem* quests = QUESTSYSTEM();
        const std::wstring init = win32::ToProgramPath((testsupport::BundledDataPath() / "init").string());
        ASSERT_TRUE(quests->Initialize({init}, false));
        ASSERT_TRUE(AppQuestSystemInit());
    }
    void TearDown() override
    {
        QUESTSYSTEM()->Clear();
        log.reset();
        GAMEOBJECTMANAGER()->Clear();
        SetBaseApplication(nullptr);
        application.reset();
        EconomyHooks::Reset();
        testsupport::StopBundledPark();
    }

    static std::size_t Count(KeyId flag)
    {
        std::size_t count = 0;
        for (const auto& [id, object] : GAMEOBJECTMANAGER()->GetFlaggedObjects(flag))
        {
            count += object && object->TestBool(ACTIVE) && !AppGameObject::GetAIState(object) ? 1 : 0;
        }
        return count;
    }

    void Place(const wchar_t* name, const wchar_t* folderName, std::size_t wanted, KeyId flag, float row)
    {
        const float middle = TERRAIN()->GetTerrainSize() * 0.5f;
        for (int i = 0; Count(flag) < wanted && i < 100; ++i)
        {
            GameObjectPtr object;
            AppGameObject::CreateObject(object, name, folderName,
                                        NiPoint3(middle - 500.0f + 100.0f * static_cast<float>(i), middle + row, 0.0f),
                                        -1.0f, true, 0, 0, 0);
            ASSERT_TRUE(object) << "the bundled data has no " << std::string(name, name + wcslen(name));
        }
        ASSERT_EQ(Count(flag), wanted);
    }

    testsupport::TempFolder folder;
    std::optional<LogLines> log;
    std::optional<MinimalApplication> application;
    FolderFileIndex index{win32::ToProgramPath(testsupport::BundledDataPath().string())};
    std::string levelText;
    AppAI* hub = nullptr;
};

TEST_F(BundledParkLevelQuest, EnoughVisitorsAndAnimalsRaiseTheParkLevel)
{
    Statistic* statistic = STATISTIC();
    statistic->m_parkLevel = 2;
    QuestSystem* quests = QUESTSYSTEM();
    const std::int32_t id = quests->LoadQuestFile(L"parklevel2", L"player", true, L"");
    ASSERT_NE(id, 0);
    QuestHandle quest;
    ASSERT_TRUE(quests->FindQuest(id, quest));
    quest = QuestHandle();

    // One visitor and one animal short of the targets (10 and 3): the check leaves the quest.
    Place(L"visitor", L"visitor", 9, VISITOR, -300.0f);
    Place(L"lion", L"animal", 2, ANIMAL, 300.0f);
    quests->Update(EventData{});
    EXPECT_TRUE(quests->FindQuest(id, quest));
    quest = QuestHandle();
    EXPECT_EQ(statistic->m_parkLevel, 2);

    Place(L"visitor", L"visitor", 10, VISITOR, -300.0f);
    Place(L"lion", L"animal", 3, ANIMAL, 300.0f);
    quests->Update(EventData{});
    EXPECT_FALSE(quests->FindQuest(id, quest)) << "the fulfilled quest is done";
    EXPECT_EQ(statistic->m_parkLevel, 3);
    EXPECT_EQ(log->Errors(L""), 0);
}

TEST_F(BundledParkLevelQuest, TheFirstParksTutorialFollowsTheClicksToTheNextLevel)
{
    Statistic* statistic = STATISTIC();
    statistic->m_parkLevel = 1;
    GameObjectPtr avatar;
    GAMEOBJECTMANAGER()->CreateObject(avatar, L"avatar", L"avatar", 900000);
    ASSERT_TRUE(avatar);
    UserManager* users = USERMANAGER();
    users->SetAvatarId(avatar->GetId());
    ASSERT_TRUE(users->AddQuest(L"parklevel1"));

    auto held = [users]
    {
        std::vector<QuestHandle> quests;
        users->GetQuests(quests);
        std::vector<std::wstring> names;
        for (const QuestHandle& quest : quests)
        {
            names.push_back(quest->name);
        }
        return names;
    };
    gui::Manager* manager = gui::GUIMANAGER();
    QuestSystem* quests = QUESTSYSTEM();
    const struct
    {
        const char* what;
        std::function<void()> event;
        std::vector<std::wstring> held;
        std::int32_t level;
    } steps[] = {
        {"a button of another layer",
         [&] { manager->onButtonClicked->Invoke("animal", "buildoptions"); },
         {L"parklevel1"},
         1},
        {"the animal button",
         [&] { manager->onButtonClicked->Invoke("animal", "frontend_buildoptions"); },
         {L"parklevel1_1"},
         1},
        // The build options shown before their step is given count for nothing.
        {"the build options shown early",
         [&] { manager->onContainerShown->Invoke("buildoptions"); },
         {L"parklevel1_1"},
         1},
        {"the close button",
         [&] { manager->onButtonClicked->Invoke("exitbuildoptions", "buildoptions"); },
         {L"parklevel1_2"},
         1},
        {"the build options hidden", [&] { manager->onContainerHidden->Invoke("buildoptions"); }, {L"parklevel1_2"}, 1},
        {"the build options shown", [&] { manager->onContainerShown->Invoke("buildoptions"); }, {L"parklevel2"}, 2},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.what);
        step.event();
        quests->Update(EventData{});
        EXPECT_EQ(held(), step.held);
        EXPECT_EQ(statistic->m_parkLevel, step.level);
    }
    EXPECT_EQ(manager->highlighted, nullptr);
    EXPECT_EQ(log->Errors(L""), 0);
}
} // namespace
