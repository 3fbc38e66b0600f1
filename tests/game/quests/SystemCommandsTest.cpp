// What the quest and park commands change: the user's quests taken away by name or all at once,
// quests given and assigned to the current location, the hidden build categories, and the
// largest park level, which changes nothing.
#include "QuestFixture.h"

#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/quest/Quest.h"
#include "base/quest/QuestHandle.h"
#include "base/quest/QuestSystem.h"
#include "game/economy/Statistic.h"
#include "game/economy/UserManager.h"
#include "game/quests/AppQuestSystemInit.h"
#include "game/quests/SystemCommands.h"
#include "game/services/LevelSettings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Each test runs a command object directly: it fills in the command's fields, calls Execute and
// compares the shared singletons afterwards. The fixture registers the game's quest answers,
// writes two quests, starts the quest system and gives the user an avatar, so the user manager can
// hold quests. Commands and checks meet only in that shared state, which is why the tests set
// their own starting values first.
class SystemCommandsTest : public QuestFixture
{
protected:
    void SetUp() override
    {
        QuestFixture::SetUp();
        ASSERT_TRUE(AppQuestSystemInit());
        for (const char* name : {"first", "second"})
        {
            WriteQuest(name, QuestXml(ListXml("objectivelist", 1, ObjectiveXml("obj0"))));
        }
        StartQuestSystem();
        // The id given to the new object and the one passed to SetAvatarId must stay the same,
        // since the number is the only link between the user manager and this avatar.
        GameObjectPtr avatar;
        GAMEOBJECTMANAGER()->CreateObject(avatar, L"avatar", L"avatar", 9);
        USERMANAGER()->SetAvatarId(9);
    }

    // Keeps the order in which GetQuests returns the quests, so comparisons with it check order as
    // well as content.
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
};

TEST_F(SystemCommandsTest, DeleteQuestTakesTheQuestOfExactlyThatNameOrAllOfThem)
{
    const struct
    {
        std::wstring name;
        std::vector<std::wstring> left;
    } cases[] = {
        {L"Second", {L"first", L"second"}},
        {L"third", {L"first", L"second"}},
        {L"second", {L"first"}},
        {L"", {}},
    };
    UserManager* users = USERMANAGER();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.name));
        // Every case starts again from the same two quests, whatever the previous one removed.
        users->RemoveAllQuests();
        ASSERT_TRUE(users->AddQuest(L"first"));
        ASSERT_TRUE(users->AddQuest(L"second"));
        // Read before Execute, because a removed quest's id can no longer be taken from the user's
        // list. The last id belongs to "second": with {first} left, size 1 makes the expected
        // lookup false.
        std::vector<std::int32_t> ids = users->GetQuestIds();
        SystemDeleteQuest command;
        command.m_questName = c.name;
        EXPECT_TRUE(command.Execute());
        EXPECT_EQ(Held(), c.left);
        // What leaves the user's list leaves the quest system as well.
        QuestHandle quest;
        EXPECT_EQ(QUESTSYSTEM()->FindQuest(ids.back(), quest), c.left.size() == 2);
    }
}

TEST_F(SystemCommandsTest, GiveQuestAssignsTheLocationAlsoToAQuestHeldBefore)
{
    QUESTSYSTEM()->SetLocationName("zoo");
    UserManager* users = USERMANAGER();
    ASSERT_TRUE(users->AddQuest(L"first"));

    SystemGiveQuest again;
    again.m_questName = L"first";
    again.m_assignLocation = true;
    EXPECT_TRUE(again.Execute());
    EXPECT_EQ(Held(), std::vector<std::wstring>{L"first"}) << "not given twice";
    QuestHandle quest;
    ASSERT_TRUE(users->FindQuest(L"first", quest));
    EXPECT_EQ(quest->assignedLocation, "zoo");

    SystemGiveQuest plain;
    plain.m_questName = L"second";
    EXPECT_TRUE(plain.Execute());
    EXPECT_EQ(Held(), (std::vector<std::wstring>{L"first", L"second"}));
    ASSERT_TRUE(users->FindQuest(L"second", quest));
    EXPECT_EQ(quest->assignedLocation, "");

    // No quest of this name was written, yet Execute still returns true and the count stays at
    // two.
    SystemGiveQuest missing;
    missing.m_questName = L"nowhere";
    missing.m_assignLocation = true;
    EXPECT_TRUE(missing.Execute());
    EXPECT_EQ(Held().size(), 2u);
}

TEST_F(SystemCommandsTest, SetCategoriesReplacesTheHiddenCategories)
{
    LevelSettings* settings = LEVELSETTINGS();
    settings->hiddenBuildCategories = {"cats", "birds"};
    // The second case runs on the first one's result: {"art"} must replace both old entries, then
    // the empty list must clear "art".
    const std::vector<std::vector<std::string>> cases = {{"art"}, {}};
    for (const auto& categories : cases)
    {
        SetCategories command;
        command.m_categories = categories;
        EXPECT_TRUE(command.Execute());
        EXPECT_EQ(settings->hiddenBuildCategories, categories);
    }
}

TEST_F(SystemCommandsTest, SetMaxParkLevelChangesNothing)
{
    // Starts at a level other than the command's 6, so a write would show.
    STATISTIC()->m_parkLevel = 3;
    SetMaxParkLevel command;
    command.m_level = 6;
    EXPECT_TRUE(command.Execute());
    EXPECT_EQ(STATISTIC()->m_parkLevel, 3);
}
} // namespace
