// The user's quests that belong to a location, carried in the location's files.
#include "game/economy/UserManager.h"

#include "base/GameObject/GameObjectPtr.h"
#include "base/quest/Quest.h"
#include "base/quest/QuestSystem.h"
#include "base/utils/PathHelpers.h"
#include "base/utils/StringConvert.h"
#include "base/utils/XMLDocument.h"
#include "base/utils/XMLEnteredElement.h"
#include "game/economy/UserQuestState.h"

#include <string>
#include <vector>

// A document whose "quests" node cannot be entered counts as success, and the write is then
// skipped by the short circuit. The result of GetQuests is ignored because a user without quests
// simply leaves the list empty.
bool UserManager::SaveLocationQuests(XMLDocument& document)
{
    XMLEnteredElement element(document, "quests", false);
    std::vector<QuestHandle> quests;
    GetQuests(quests);
    return !element || WriteQuestBlockEntries(quests, document, true, nullptr);
}

namespace
{
// One stored entry of the current location's block: false ends the reading.
bool RestoreLocationQuest(UserManager& users, XMLDocument& document, const std::wstring& name)
{
    std::string assigned;
    if (!document.GetString("assignedlocation", assigned, true) || assigned != users.GetCurrentLevelBaseName())
    {
        return true; // another location's
    }
    GameObjectPtr avatar;
    if (!users.GetAvatar(avatar))
    {
        return false;
    }
    // Stays false when the entry lacks the key, so the quest is then given with its pre commands
    // run. A stored true passes false to AddQuestEx, which keeps them from running a second time.
    bool preCommandsRun = false;
    document.GetBool("execprecommands", preCommandsRun, true);
    std::int32_t id = 0;
    QuestHandle quest;
    if (!users.AddQuestEx(name, id, !preCommandsRun) || !QUESTSYSTEM()->FindQuest(id, quest))
    {
        // A quest that could not be given is passed over, so the entries after it are still read.
        return true;
    }
    quest->preCommandsExecuted = preCommandsRun;
    // A location the quest already carries is kept; the stored one only fills a gap.
    if (quest->assignedLocation.empty())
    {
        quest->assignedLocation = assigned;
    }
    RestoreQuestTimeToLive(document, *quest);
    // Minus one marks a missing time: the quest keeps the creation time it has unless a value of 0
    // or more was stored.
    std::int64_t creationTime = -1;
    if (document.GetInt64("creationtime", creationTime, true) && creationTime >= 0)
    {
        quest->creationTime = creationTime;
    }
    return RestoreQuestObjectiveFlags(document, *quest, true);
}
} // namespace

bool UserManager::LoadLocationQuests(XMLDocument& document, const std::wstring& location)
{
    std::wstring title;
    GetFileTitle(title, location, true);
    // Must be set before the visit below, because each entry is compared with this name to decide
    // whether it belongs here.
    m_currentLevelBaseName = ToNarrow(title);
    QUESTSYSTEM()->SetLocationName(m_currentLevelBaseName);
    return VisitStoredQuests(document,
                             [&](const std::wstring& name) { return RestoreLocationQuest(*this, document, name); });
}
