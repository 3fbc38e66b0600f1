// The user's quests without a location, kept in the user file.
#include "base/GameObject/GameObjectPtr.h"
#include "base/quest/Quest.h"
#include "base/quest/QuestSystem.h"
#include "base/utils/XMLDocument.h"
#include "base/utils/XMLEnteredElement.h"
#include "game/economy/UserManager.h"
#include "game/economy/UserQuestNodes.h"
#include "game/economy/UserQuestState.h"

#include <string>
#include <vector>

bool WriteUserQuestNodes(UserManager& users, XMLDocument& document, const std::wstring& userName)
{
    XMLEnteredElement element(document, "quests", false);
    std::vector<QuestHandle> quests;
    users.GetQuests(quests);
    return element && WriteQuestBlockEntries(quests, document, false, &userName);
}

namespace
{
// One stored entry of the user file: a quest without a location is given again with its state.
bool RestoreUserFileQuest(UserManager& users, XMLDocument& document, const std::wstring& name)
{
    std::string location;
    if (document.GetString("assignedlocation", location, true) && !location.empty())
    {
        return true; // read with its location
    }
    GameObjectPtr avatar;
    if (!users.GetAvatar(avatar))
    {
        return false;
    }
    std::int32_t id = 0;
    QuestHandle quest;
    if (!users.AddQuestEx(name, id, true) || !QUESTSYSTEM()->FindQuest(id, quest))
    {
        return true;
    }
    RestoreQuestTimeToLive(document, *quest);
    return RestoreQuestObjectiveFlags(document, *quest, false);
}
} // namespace

bool ReadUserQuestNodes(UserManager& users, XMLDocument& document)
{
    return VisitStoredQuests(document,
                             [&](const std::wstring& name) { return RestoreUserFileQuest(users, document, name); });
}
