#include "game/economy/UserManager.h"

#include "base/Application/BaseApplication.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/utils/Singleton.h"

UserManager* USERMANAGER()
{
    return AccessSingleton<UserManager>();
}

UserManager::UserManager() = default;

UserManager::~UserManager()
{
    ReleaseSingleton(this);
}

bool UserManager::Initialize()
{
    m_userStrings.clear();
    m_avatarId = 0;
    m_users.clear();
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

void UserManager::SetUserString(const std::string& key, const std::wstring& value)
{
    m_userStrings[key] = value;
}

bool UserManager::GetAvatar(GameObjectPtr& out) const
{
    return m_avatarId != 0 && GAMEOBJECTMANAGER()->GetObject(m_avatarId, out);
}
