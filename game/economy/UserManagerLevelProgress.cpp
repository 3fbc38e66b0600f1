// The user's share of the level access: the quests of one level taken from the user when its
// progress is reset (the avatar's mission and map lists travel with the avatar in the user file).
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/quest/Quest.h"
#include "base/quest/QuestSystem.h"
#include "game/economy/UserManager.h"

#include <algorithm>

bool UserManager::RemoveLevelQuests(const std::string& level)
{
    if (level.empty())
    {
        return false;
    }
    QuestSystem* quests = QUESTSYSTEM();
    bool removed = false;
    for (const std::int32_t id : GetQuestIds())
    {
        QuestHandle quest;
        if (quests->FindQuest(id, quest) && quest->assignedLocation == level)
        {
            RemoveQuest(id, true);
            removed = true;
        }
    }
    return removed;
}
