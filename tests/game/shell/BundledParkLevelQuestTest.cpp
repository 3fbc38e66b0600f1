// The free-play park of the bundled data at park level 2 with its park-level quest given: the
// quest waits while the park lacks visitors and animals, and once the test has placed them
// through the game's own creation the quest system's check fulfils it and its post command
// raises the park to level 3; no error line is written.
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
#include "base/quest/Quest.h"
#include "base/quest/QuestHandle.h"
#include "base/quest/QuestSystem.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/FolderFileIndex.h"
#include "game/ai/AppAI.h"
#include "game/economy/EconomyHooks.h"
#include "game/economy/Statistic.h"
#include "game/objects/AppGameObject.h"
#include "game/quests/AppQuestSystemInit.h"
#include "platform/win32/PathResolver.h"
#include "tools/levelterrain/FreePlayTerrain.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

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
        ASSERT_TRUE(AppQuestSystemInit());
        QuestSystem* quests = QUESTSYSTEM();
        const std::wstring init = win32::ToProgramPath((testsupport::BundledDataPath() / "init").string());
        ASSERT_TRUE(quests->Initialize({init}, false));
        // What the game's quest registry answers: a quest whose objectives are met is done.
        quests->OnQuestCompleted = [](QuestHandle) { return true; };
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
    statistic->m_ParkLevel = 2;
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
    EXPECT_EQ(statistic->m_ParkLevel, 2);

    Place(L"visitor", L"visitor", 10, VISITOR, -300.0f);
    Place(L"lion", L"animal", 3, ANIMAL, 300.0f);
    quests->Update(EventData{});
    EXPECT_FALSE(quests->FindQuest(id, quest)) << "the fulfilled quest is done";
    EXPECT_EQ(statistic->m_ParkLevel, 3);
    EXPECT_EQ(log->Errors(L""), 0);
}
} // namespace
