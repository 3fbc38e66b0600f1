/*
 * Sets up the user state at game start and answers lookups of user strings, user names and the
 * avatar. Initialize clears the per-user state, reads the settings and then, in the offline case,
 * has the user table built from files. Two separate maps stand behind the GetUserString overloads:
 * one holds the current user's record by text key, the other the names of the known users by id.
 * GetAvatar prefers the stored avatar id and otherwise searches the object manager.
 */
#include "game/economy/UserManager.h"

#include "base/Application/BaseApplication.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/data/DataObjectRef.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"
#include "base/utils/StringConvert.h"
#include "base/utils/XMLDocument.h"

UserManager* USERMANAGER()
{
    return AccessSingleton<UserManager>();
}

UserManager::UserManager() : m_document(std::make_unique<XMLDocument>()) {}

UserManager::~UserManager()
{
    ReleaseSingleton(this);
}

// A string setting or name length missing from the object keeps its earlier value, so a second
// read does not return those to their defaults. Only the animal maximum is reset first.
bool UserManager::ReadSettings()
{
    DataObjectRef data(L"usermanager", L".");
    if (!data)
    {
        return false;
    }
    // A parameter counts only when the object holds it with its own type.
    GameObject* object = data.GetObject().Get();
    if (object->HasStringByName("defaultavatarfolder"))
    {
        m_defaultAvatarFolder = ToWide(*object->StringAtByName("defaultavatarfolder"));
    }
    if (object->HasStringByName("defaultavatar"))
    {
        m_defaultAvatar = ToWide(*object->StringAtByName("defaultavatar"));
    }
    // Reset before the lookup, so an object without this key yields 0, which means no limit.
    m_maxAnimals = 0;
    if (object->HasUShortByName("maxnumanimal"))
    {
        m_maxAnimals = *object->UShortAtByName("maxnumanimal");
    }
    if (object->HasLongByName("maxusernamelength"))
    {
        maxUserNameLength = *object->LongAtByName("maxusernamelength");
    }
    return true;
}

bool UserManager::Initialize()
{
    // The state is cleared before the settings are read, so a failed start also leaves no earlier
    // users or achievements behind.
    m_userStrings.clear();
    m_avatarId = 0;
    m_users.clear();
    m_unlockedAchievements.clear();
    m_trustedUserId = 0;
    if (!ReadSettings())
    {
        LogConsoleFormat(LOGSOURCE(), L"UserManager: the data object \"usermanager\" does not exist");
        return false;
    }
    // Online, the users are the server's.
    if (!HasAppModeFlag(kAppModeClient | kAppModeLocationService))
    {
        ScanUserFiles();
    }
    return true;
}

void UserManager::GetUserString(std::wstring& out, const std::string& key) const
{
    // Looked up with find, because operator[] would add an empty entry and cannot be used in a
    // const method.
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
    // Adds the key or overwrites its earlier value; an empty value is stored too and then reads
    // the same as a missing key.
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
    // An id whose object no longer exists does not end the search: control falls through to the
    // flagged object below. The stored id is left as it was.
    if (m_avatarId != 0 && GAMEOBJECTMANAGER()->GetObject(m_avatarId, out))
    {
        return true;
    }
    // The pointer is tested as well, so true also promises a non-null avatar.
    return GAMEOBJECTMANAGER()->GetFirstFlaggedObject(AVATAR, out) && out;
}
