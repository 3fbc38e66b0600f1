// The quests the current user is on: quests of the quest system whose ids stand in the avatar's
// quest list.
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/quest/Quest.h"
#include "base/quest/QuestSystem.h"
#include "base/time/AITime.h"
#include "base/utils/LogFormat.h"
#include "base/utils/StringConvert.h"
#include "game/economy/UserManager.h"
#include "game/economy/UserQuestAnnouncement.h"
#include "game/screens/GuiAvatarStatusQuestlist.h"

#include <algorithm>

namespace
{
// Whether the quest system holds a quest of that name for that owner: loading its file again
// answers with that quest, which a failed attach must then leave where it was.
bool QuestSystemHoldsUserQuest(const std::wstring& name, const std::wstring& owner)
{
    for (const auto& [id, quest] : QUESTSYSTEM()->GetQuests())
    {
        if (quest && quest->name == name && quest->owner == owner)
        {
            return true;
        }
    }
    return false;
}
} // namespace

std::vector<std::int32_t>* UserManager::QuestIdList(bool create) const
{
    GameObjectPtr avatar;
    if (!GetAvatar(avatar))
    {
        return nullptr;
    }
    if (!avatar->HasLongList(QUESTIDLIST))
    {
        if (!create)
        {
            return nullptr;
        }
        avatar->AddLongList("questidlist", {});
    }
    bool found = false;
    std::vector<std::int32_t>* list = avatar->GetLongList(QUESTIDLIST, &found);
    return found ? list : nullptr;
}

bool UserManager::AddQuest(const std::wstring& name)
{
    std::int32_t id = 0;
    return AddQuestEx(name, id, true);
}

bool UserManager::AddQuestEx(const std::wstring& name, std::int32_t& id, bool runPreCommands)
{
    std::wstring owner;
    GetUserString(owner, kUserNameKey);
    QuestSystem* quests = QUESTSYSTEM();
    const bool heldBefore = QuestSystemHoldsUserQuest(name, owner);
    const std::int32_t loaded = quests->LoadQuestFile(name, owner, runPreCommands, L"");
    if (loaded == 0)
    {
        return false;
    }
    if (!AttachQuest(loaded))
    {
        if (!heldBefore)
        {
            quests->RemoveQuest(loaded);
        }
        return false;
    }
    id = loaded;
    LogConsoleFormat(LOGSOURCE(), L"Usermanager: Created Quest [#]!", name);
    RefreshAvatarQuestList();
    QuestHandle quest;
    if (quests->FindQuest(loaded, quest))
    {
        AnnounceUserQuest(*quest);
    }
    return true;
}

bool UserManager::AttachQuest(std::int32_t id)
{
    // An avatar of a type without the list gets it with its first quest.
    std::vector<std::int32_t>* list = QuestIdList(true);
    QuestHandle quest;
    if (!list || !QUESTSYSTEM()->FindQuest(id, quest))
    {
        return false;
    }
    if (std::find(list->begin(), list->end(), id) != list->end())
    {
        // Loading a held quest's file again answers with the held quest: it keeps its age.
        LogConsoleFormat(LOGSOURCE(), L"User is already on that quest!");
        return true;
    }
    // A quest not listed yet starts its time now, even when a namesake keeps it off the list: it
    // stays in the quest system, whose time limits count from this age.
    quest->creationTime = AITIME()->m_Count;
    if (HasQuestNamed(ToNarrow(quest->name)))
    {
        LogConsoleFormat(LOGSOURCE(), L"User has already this quest BUT NOT with the same questid");
        return true;
    }
    list->push_back(id);
    RefreshAvatarQuestList();
    return true;
}

bool UserManager::GetQuests(std::vector<QuestHandle>& out) const
{
    const std::vector<std::int32_t>* list = QuestIdList(false);
    if (!list)
    {
        return false;
    }
    out.clear();
    QuestSystem* quests = QUESTSYSTEM();
    for (const std::int32_t id : *list)
    {
        QuestHandle quest;
        if (quests->FindQuest(id, quest))
        {
            out.push_back(quest);
        }
    }
    return true;
}

std::vector<std::int32_t> UserManager::GetQuestIds() const
{
    const std::vector<std::int32_t>* list = QuestIdList(false);
    return list ? *list : std::vector<std::int32_t>();
}

bool UserManager::FindQuest(const std::wstring& name, QuestHandle& out) const
{
    std::vector<QuestHandle> quests;
    GetQuests(quests);
    for (const QuestHandle& quest : quests)
    {
        if (quest->name == name)
        {
            out = quest;
            return true;
        }
    }
    return false;
}

bool UserManager::HasQuestNamed(const std::string& name) const
{
    QuestHandle quest;
    return FindQuest(ToWide(name), quest);
}
