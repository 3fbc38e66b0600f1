// Taking quests from the user: by id, by name, all of them, or those of one location.
#include "base/quest/Quest.h"
#include "base/quest/QuestSystem.h"
#include "game/economy/UserManager.h"
#include "game/screens/GuiAvatarStatusQuestlist.h"

#include <algorithm>

// Takes quests off the avatar's id list and, on request, out of the quest system. The other
// methods pick quests by name or location and end here, one id at a time. They walk a copy filled
// by GetQuests, so erasing from the list does not disturb their loops.
void UserManager::RemoveQuestById(std::int32_t id, bool alsoFromQuestSystem)
{
    std::vector<std::int32_t>* list = QuestIdList(false);
    if (!list)
    {
        return;
    }
    const auto found = std::find(list->begin(), list->end(), id);
    if (found == list->end())
    {
        return;
    }
    list->erase(found);
    if (alsoFromQuestSystem)
    {
        QUESTSYSTEM()->RemoveQuest(id);
    }
    RefreshAvatarQuestList();
}

void UserManager::RemoveQuestByName(const std::wstring& name)
{
    // An empty name means every quest, not a quest without a name.
    if (name.empty())
    {
        RemoveAllQuests();
        return;
    }
    std::vector<QuestHandle> quests;
    GetQuests(quests);
    // Searches from the back: of two listed quests with the same name, only the later one goes.
    const auto last =
        std::find_if(quests.rbegin(), quests.rend(), [&](const QuestHandle& q) { return q->name == name; });
    if (last != quests.rend())
    {
        RemoveQuestById((*last)->id, true);
    }
}

bool UserManager::RemoveAllQuests()
{
    std::vector<QuestHandle> quests;
    if (!GetQuests(quests))
    {
        return false;
    }
    for (const QuestHandle& quest : quests)
    {
        RemoveQuestById(quest->id, true);
    }
    return true;
}

bool UserManager::RemoveLocationQuests(const std::string& location)
{
    // An empty location would match the quests without a location, which belong to the user file,
    // so it removes nothing.
    if (location.empty())
    {
        return true;
    }
    std::vector<QuestHandle> quests;
    GetQuests(quests);
    for (const QuestHandle& quest : quests)
    {
        if (quest->assignedLocation == location)
        {
            RemoveQuestById(quest->id, true);
        }
    }
    return true;
}
