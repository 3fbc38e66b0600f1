#include "game/economy/UserManager.h"

#include "base/Application/BaseApplication.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/quest/Quest.h"
#include "base/quest/QuestSystem.h"
#include "base/time/AITime.h"
#include "base/utils/Singleton.h"
#include "base/utils/XMLDocument.h"

#include <algorithm>

UserManager* USERMANAGER()
{
    return AccessSingleton<UserManager>();
}

UserManager::UserManager() : m_document(std::make_unique<XMLDocument>()) {}

UserManager::~UserManager()
{
    ReleaseSingleton(this);
}

bool UserManager::Initialize()
{
    m_userStrings.clear();
    m_avatarId = 0;
    m_users.clear();
    m_unlockedAchievements.clear();
    m_trustedUserId = 0;
    // Online, the users are the server's.
    if (!HasAppModeFlag(kAppModeClient | kAppModeLocationService))
    {
        ScanUserFiles();
    }
    return true;
}

void UserManager::GetUserString(std::wstring& out, const std::string& key) const
{
    const auto found = m_userStrings.find(key);
    if (found == m_userStrings.end())
    {
        out.clear();
        return;
    }
    out = found->second;
}

const std::wstring& UserManager::GetUserString(std::wstring& out, std::uint32_t id) const
{
    const auto found = m_users.find(id);
    out = found != m_users.end() ? found->second : std::wstring();
    return out;
}

void UserManager::SetUserString(const std::string& key, const std::wstring& value)
{
    m_userStrings[key] = value;
}

bool UserManager::GetAvatar(GameObjectPtr& out) const
{
    // The location service has no avatar of its own.
    if (HasAppModeFlag(kAppModeLocationService) && !HasAppModeFlag(kAppModeClient))
    {
        out = nullptr;
        return false;
    }
    if (m_avatarId != 0 && GAMEOBJECTMANAGER()->GetObject(m_avatarId, out))
    {
        return true;
    }
    return GAMEOBJECTMANAGER()->GetFirstFlaggedObject(AVATAR, out) && out;
}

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
    return AddQuestEx(name, true);
}

bool UserManager::AddQuestEx(const std::wstring& name, bool runPreCommands)
{
    std::wstring owner;
    GetUserString(owner, kUserNameKey);
    QuestSystem* quests = QUESTSYSTEM();
    const std::int32_t id = quests->LoadQuestFile(name, owner, runPreCommands, L"");
    QuestHandle quest;
    if (id == 0 || !quests->FindQuest(id, quest))
    {
        return false;
    }
    // A quest given again comes back under its first id and keeps its age.
    if (quest->creationTime < 0)
    {
        quest->creationTime = AITIME()->m_Count;
    }
    if (std::vector<std::int32_t>* list = QuestIdList(true))
    {
        if (std::find(list->begin(), list->end(), id) == list->end())
        {
            list->push_back(id);
        }
    }
    return true;
}

void UserManager::RemoveQuest(std::int32_t id, bool removeFromQuestSystem)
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
    if (removeFromQuestSystem)
    {
        QUESTSYSTEM()->RemoveQuest(id);
    }
}

void UserManager::RemoveAllQuests()
{
    for (const std::int32_t id : GetQuestIds())
    {
        RemoveQuest(id, true);
    }
}

std::vector<std::int32_t> UserManager::GetQuestIds() const
{
    const std::vector<std::int32_t>* list = QuestIdList(false);
    return list ? *list : std::vector<std::int32_t>();
}

bool UserManager::FindQuest(const std::wstring& name, QuestHandle& out) const
{
    for (const std::int32_t id : GetQuestIds())
    {
        QuestHandle quest;
        if (QUESTSYSTEM()->FindQuest(id, quest) && quest->name == name)
        {
            out = quest;
            return true;
        }
    }
    return false;
}
