/*
 * Checks how the user manager gives quests to the avatar and takes them back. Set-up writes two
 * quest definitions before the quest system starts, then creates an avatar and sets its id and the
 * user's name, which a given quest carries as its owner. A given quest stands in two places, the
 * avatar's list of ids and the quest system's table. The tests read both, because a removal can
 * clear the list alone or the two together.
 */
#include "QuestFixture.h"
#include "TestQuestClasses.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/quest/Quest.h"
#include "base/quest/QuestSystem.h"
#include "base/time/AITime.h"
#include "game/economy/UserManager.h"

#include <gtest/gtest.h>

namespace
{
class UserManagerTest : public QuestFixture
{
protected:
    void SetUp() override
    {
        QuestFixture::SetUp();
        WriteQuest("first", QuestXml(ListXml("objectivelist", 1, ObjectiveXml("obj0")) +
                                     ListXml("precommandlist", 1, CommandXml("pre0", "pre"))));
        WriteQuest("second", QuestXml(ListXml("objectivelist", 0, "")));
        StartQuestSystem();
        GameObjectPtr avatar;
        GAMEOBJECTMANAGER()->CreateObject(avatar, L"avatar", L"avatar", 7);
        USERMANAGER()->SetAvatarId(7);
        USERMANAGER()->SetUserString(kUserNameKey, L"player");
    }
};
} // namespace

TEST_F(UserManagerTest, GivenQuestsJoinTheAvatarsListAndLeaveIt)
{
    AITIME()->m_Count = 4242;
    UserManager* users = USERMANAGER();
    EXPECT_TRUE(users->AddQuest(L"first"));
    std::int32_t second = 0;
    EXPECT_TRUE(users->AddQuestEx(L"second", second, false));
    EXPECT_EQ(second, 2);
    // The clock moves on before the quest is given again, so a creation time set a second time
    // would read 5000 and not 4242.
    AITIME()->m_Count = 5000;
    EXPECT_TRUE(users->AddQuest(L"first")); // given again: the same id, listed once, as old as before
    EXPECT_FALSE(users->AddQuest(L"missing"));
    EXPECT_EQ(users->GetQuestIds(), (std::vector<std::int32_t>{1, 2}));
    // The pre command of "first" has run once, although the quest was given twice.
    EXPECT_EQ(TestCommand::executed, (std::vector<std::string>{"pre"}));

    QuestHandle first;
    ASSERT_TRUE(users->FindQuest(L"first", first));
    EXPECT_EQ(first->owner, L"player");
    EXPECT_EQ(first->creationTime, 4242);
    // Let go before the removals, so that the test keeps no reference to a quest that is being
    // taken away.
    first.Release();

    users->RemoveQuestById(1, false); // out of the list only
    EXPECT_EQ(users->GetQuestIds(), (std::vector<std::int32_t>{2}));
    EXPECT_EQ(QUESTSYSTEM()->GetQuests().count(1), 1u);
    users->RemoveQuestById(2, true);
    EXPECT_TRUE(users->GetQuestIds().empty());
    EXPECT_EQ(QUESTSYSTEM()->GetQuests().count(2), 0u);
    users->RemoveQuestById(1, true); // no longer listed: the quest system keeps it
    EXPECT_EQ(QUESTSYSTEM()->GetQuests().count(1), 1u);
}

TEST_F(UserManagerTest, AllQuestsLeaveTheAvatarAndTheQuestSystem)
{
    UserManager* users = USERMANAGER();
    ASSERT_TRUE(users->AddQuest(L"first"));
    ASSERT_TRUE(users->AddQuest(L"second"));
    EXPECT_TRUE(users->RemoveAllQuests());
    EXPECT_TRUE(users->GetQuestIds().empty());
    EXPECT_TRUE(QUESTSYSTEM()->GetQuests().empty());
}
