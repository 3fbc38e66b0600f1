// The users: their table from the user files' names, creating, loading and deleting them. The
// file itself is UserManagerUserFile.cpp; one that cannot be read is left alone.
#include "game/economy/UserManager.h"

#include "base/Application/Application.h"
#include "base/Application/BaseApplication.h"
#include "base/Application/LocationState.h"
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/quest/Quest.h"
#include "base/utils/FileNameCheck.h"
#include "base/utils/FileTimestamp.h"
#include "base/utils/LogFormat.h"
#include "base/utils/MTRand.h"
#include "base/utils/PathHelpers.h"
#include "base/utils/XMLDocument.h"
#include "game/economy/EconomyHooks.h"
#include "game/screens/ScreensHooks.h"
#include "platform/win32/FileApi.h"

#include <algorithm>
#include <cstdio>
#include <cwctype>

namespace
{
// The title of a user file cut at its last hyphen (a name may hold hyphens, the id does not);
// the id reads up to the first non-digit, 0 when none.
bool SplitUserFileTitle(const std::wstring& fileName, std::uint32_t& id, std::wstring& name)
{
    std::wstring title;
    GetFileTitle(title, fileName, false);
    const std::size_t hyphen = title.rfind(L'-');
    if (fileName.empty() || hyphen == std::wstring::npos)
    {
        return false;
    }
    name = title.substr(0, hyphen);
    std::uint64_t value = 0;
    for (std::size_t i = hyphen + 1; i < title.size() && std::iswdigit(title[i]) && value <= 0xFFFFFFFFull; ++i)
    {
        value = value * 10 + static_cast<std::uint64_t>(title[i] - L'0');
    }
    // An id beyond 32 bits names no user this program writes.
    id = value <= 0xFFFFFFFFull ? static_cast<std::uint32_t>(value) : 0;
    return true;
}

// The name's UTF-16 code units: what the length limit counts and what seeds the generator.
std::vector<std::uint32_t> UserNameUnits(const std::wstring& name)
{
    std::vector<std::uint32_t> units;
    for (const wchar_t ch : name)
    {
        const auto code = static_cast<std::uint32_t>(ch);
        if (code > 0xFFFF)
        {
            units.push_back(0xD800 + ((code - 0x10000) >> 10));
            units.push_back(0xDC00 + ((code - 0x10000) & 0x3FF));
        }
        else
        {
            units.push_back(code);
        }
    }
    return units;
}

std::wstring FoldUserNameCase(const std::wstring& name)
{
    std::wstring folded = name;
    for (wchar_t& ch : folded)
    {
        ch = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(ch)));
    }
    return folded;
}

std::vector<std::wstring> ListUserFiles()
{
    std::vector<std::wstring> files;
    const std::wstring folder = GetBaseFolder(kBaseFolderSettings, false);
    if (!folder.empty())
    {
        FindFilesByExtensionKeepingCase(folder, L".usr", true, files);
    }
    return files;
}
} // namespace

std::wstring UserManager::UserFilePath(std::uint32_t id) const
{
    // Without the base folders there is no settings folder (and no root to fall back to).
    const std::wstring folder = GetBaseFolder(kBaseFolderSettings, false);
    const auto user = m_users.find(id);
    const std::wstring name = user != m_users.end() ? user->second : std::wstring();
    // A name read from a file that names no single file gets no file operation.
    if (folder.empty() || (!name.empty() && !IsValidFileName(name)))
    {
        return {};
    }
    return JoinPath(folder, name + L"-" + std::to_wstring(id) + L".usr");
}

bool UserManager::ParseUserFileName(std::uint32_t& id, const std::wstring& fileName, std::wstring& name)
{
    if (SplitUserFileTitle(fileName, id, name))
    {
        return true;
    }
    LogConsoleFormat(LOGSOURCE(), L"Invalid Filename(#) for a User File, must be \"username-userid\"", fileName);
    return false;
}

void UserManager::ScanUserFiles()
{
    m_currentUserId = GetLastUserId();
}

std::uint32_t UserManager::GetLastUserId()
{
    std::uint32_t last = 1;
    std::int64_t lastTime = 0;
    for (const std::wstring& path : ListUserFiles())
    {
        std::uint32_t id = 0;
        std::wstring name;
        if (!SplitUserFileTitle(path, id, name))
        {
            continue;
        }
        m_users[id] = name;
        // Among equal times the first file listed stays.
        const std::int64_t time = GetFileWriteTime(path);
        if (time > lastTime)
        {
            lastTime = time;
            last = id;
        }
    }
    return last;
}

std::uint32_t UserManager::RegisterUser(const std::wstring& name)
{
    std::uint32_t id = 1;
    if (name != L"default")
    {
        id = static_cast<std::uint32_t>(m_users.size()) + 2;
        while (m_users.count(id) != 0)
        {
            ++id;
        }
    }
    m_users[id] = name;
    m_currentUserId = id;
    // The same name always starts the same random sequence. An empty name has no key to seed
    // with: the generator runs on.
    const std::vector<std::uint32_t> key = UserNameUnits(name);
    if (!key.empty())
    {
        MTRAND()->SeedArray(key.data(), static_cast<std::uint32_t>(key.size()));
    }
    return id;
}

bool UserManager::CreateUser(const std::wstring& name)
{
    if (maxUserNameLength != -1 && UserNameUnits(name).size() > static_cast<std::size_t>(maxUserNameLength))
    {
        return false;
    }
    // The name becomes the user's save folder: it has to name exactly one folder, not one of
    // the shader folders beside it, and not another user's folder (the folders are found without
    // regard to case). The player is asked again, so this is no error.
    bool taken = false;
    for (const auto& [id, other] : m_users)
    {
        taken = taken || (other != name && FoldUserNameCase(other) == FoldUserNameCase(name));
    }
    if (name == L"shader" || name == L"shadercache" || !IsValidFileName(name) || taken)
    {
        LogConsoleFormat(LOGSOURCE(), L"selected username '#' is not allowed!", name);
        return false;
    }
    GameObjectPtr created;
    if (!EconomyCreateAvatar(created, L"default", L"user"))
    {
        return false;
    }
    m_avatarId = created->GetId();
    GameObjectPtr avatar;
    if (!GetAvatar(avatar) || !avatar)
    {
        return false;
    }
    if (std::wstring* objectName = FindValue<VariableMap::WString>(*avatar, OBJECTNAME))
    {
        *objectName = name;
    }
    else
    {
        avatar->AddWString("objectname", name);
    }
    CaptureAvatarData();
    m_unlockedAchievements.clear();
    if (!WriteUserFile(name))
    {
        return false;
    }
    // The avatar was made before the name had its id; what it comes to own carries the id.
    if (std::uint32_t* user = FindValue<VariableMap::ULong>(*avatar, USERID))
    {
        *user = m_currentUserId;
    }
    return true;
}

bool UserManager::LoadLastUser()
{
    if (HasAppModeFlag(kAppModeClient) || !m_document)
    {
        return false;
    }
    if (m_currentUserId == 0)
    {
        const bool loaded = LoadDefaultUser();
        LogConsoleFormat(LOGSOURCE(), L"No user to load found, loading default user");
        return loaded;
    }
    return ReadCurrentUser();
}

bool UserManager::ReadCurrentUser()
{
    // The user read anew replaces the avatar there is (with what it owns): two avatars would both
    // answer for the user.
    GameObjectPtr previous;
    if (GetAvatar(previous) && previous)
    {
        DestroyScreenAvatar();
    }
    const std::wstring path = UserFilePath(m_currentUserId);
    // The file's objects carry the user they belong to: a file that names none (the staged
    // default profile taken as a user's own) would otherwise put its avatar into the park's save.
    if (path.empty() || !ReadUserFile(m_currentUserId, path))
    {
        // Kept from being written: the next save would replace the player's profile.
        LogConsoleFormat(LOGSOURCE(), L"User file # cannot be read; it is left as it is", path);
        m_trustedUserId = 0;
        return false;
    }
    m_userStrings[kUserNameKey] = m_users[m_currentUserId];
    m_trustedUserId = m_currentUserId;
    CaptureAvatarData();
    return true;
}

bool UserManager::LoadDefaultUser()
{
    if (HasAppModeFlag(kAppModeClient))
    {
        return false;
    }
    const std::uint32_t id = RegisterUser(L"default");
    Application* application = GetApplication();
    const std::wstring folder =
        application && !application->GetInitFolders().empty() ? application->GetInitFolders().front() : L"";
    if (folder.empty() || !ReadUserFile(id, JoinPath(folder, L"default.usr")))
    {
        GameObjectPtr avatar;
        constexpr float kDefaultAvatarPlace = 1000.0f;
        if (!EconomyCreateAvatar(avatar, m_defaultAvatar, m_defaultAvatarFolder, kDefaultAvatarPlace,
                                 kDefaultAvatarPlace))
        {
            return false;
        }
        m_avatarId = avatar->GetId();
        if (std::uint32_t* user = FindValue<VariableMap::ULong>(*avatar, USERID))
        {
            *user = id;
        }
        if (std::wstring* objectName = FindValue<VariableMap::WString>(*avatar, OBJECTNAME))
        {
            *objectName = m_users[id];
        }
        UseUserEntrance(avatar, true);
    }
    m_userStrings[kUserNameKey] = m_users[id];
    m_trustedUserId = id;
    CaptureAvatarData();
    return true;
}

bool UserManager::SaveCurrentUser()
{
    if (m_currentUserId == 0 || m_trustedUserId != m_currentUserId)
    {
        return false;
    }
    return WriteUserFile(m_users[m_currentUserId]);
}

bool UserManager::EnterLocation()
{
    // Nothing is written here, so any avatar is carried along (a network client's has no user
    // of this run); without one the answer says whether a user of this run is in play.
    GameObjectPtr avatar;
    if (!GetAvatar(avatar) || !avatar)
    {
        return m_currentUserId != 0 && m_trustedUserId == m_currentUserId;
    }
    UseUserEntrance(avatar, true);
    if (bool* change = FindValue<VariableMap::Bool>(*avatar, APPLOCATIONCHANGE))
    {
        *change = false;
    }
    Application* application = GetApplication();
    const std::string state = application ? application->GetCurrentStateName() : std::string();
    const auto* locationState =
        application ? dynamic_cast<const LocationState*>(application->GetState(state)) : nullptr;
    const std::wstring location = locationState ? locationState->GetLocationName() : std::wstring();
    GameObjectPtr linked;
    GetActiveActor(linked, true);
    GameObjectManager* objects = GAMEOBJECTMANAGER();
    for (const std::uint32_t id : GetUserActorList(avatar->GetId()))
    {
        const GameObjectPtr actor = objects->ObjectOrNull(id);
        if (!actor || !actor->TestBool(ACTOR))
        {
            continue;
        }
        AddActor(avatar->GetId(), id, actor->TestBool(ANIMALLIST));
        const std::string* actorState = FindValue<VariableMap::String>(*actor, APPSTATE);
        const std::wstring* actorLocation = FindValue<VariableMap::WString>(*actor, APPLOCATION);
        const bool here =
            actorState && *actorState == state && (location.empty() || (actorLocation && *actorLocation == location));
        if (here)
        {
            UseUserEntrance(actor, linked && linked->GetId() == id);
            if (!actor->TestBool(ACTIVE))
            {
                ActivateEquippedObject(actor);
            }
            if (std::string* value = FindValue<VariableMap::String>(*actor, APPSTATE))
            {
                *value = state;
            }
            if (std::wstring* value = FindValue<VariableMap::WString>(*actor, APPLOCATION))
            {
                *value = location;
            }
        }
        else
        {
            DeactivateEconomyObject(actor);
        }
        if (bool* change = FindValue<VariableMap::Bool>(*actor, APPLOCATIONCHANGE))
        {
            *change = false;
        }
    }
    return true;
}

void UserManager::StoreUserObjects(const GameObjectPtr& avatar)
{
    if (!avatar)
    {
        return;
    }
    bool found = false;
    if (const std::wstring* name = avatar->GetWString(OBJECTNAME, &found); found && name)
    {
        m_storedAvatarName = *name;
    }
    found = false;
    if (const auto* list = avatar->GetWStringList(DEFAULTBASEATTACHMENTLIST, &found); found && list)
    {
        m_storedAttachments = *list;
    }
}

void UserManager::CaptureAvatarData()
{
    GameObjectPtr avatar;
    if (GetAvatar(avatar) && avatar)
    {
        StoreUserObjects(avatar);
    }
}

bool UserManager::FindUserId(const std::wstring& name, std::uint32_t& id) const
{
    for (const auto& [userId, userName] : m_users)
    {
        if (userName == name)
        {
            id = userId;
            return true;
        }
    }
    return false;
}

bool UserManager::DeleteUser(std::uint32_t id)
{
    const auto user = m_users.find(id);
    if (user == m_users.end())
    {
        return false;
    }
    DeleteUserLevelFiles(id);
    const std::wstring title = user->second + L"-" + std::to_wstring(id);
    m_users.erase(user);
    if (m_trustedUserId == id)
    {
        m_trustedUserId = 0;
    }
    for (const std::wstring& path : ListUserFiles())
    {
        std::wstring fileTitle;
        GetFileTitle(fileTitle, path, false);
        if (fileTitle == title)
        {
            return DeleteFileW(path.c_str());
        }
    }
    return false;
}

bool UserManager::ReadUserPlace(std::uint32_t id, std::wstring& location, std::string& state)
{
    const std::wstring path = UserFilePath(id);
    if (path.empty() || m_users.count(id) == 0 || !m_document)
    {
        return false;
    }
    XMLDocument& document = *m_document;
    document.Close();
    if (!document.Open(path, XMLDocument::kRead))
    {
        return false;
    }
    if (!document.Enter("objects", true) || !document.Enter("0", true))
    {
        document.Close();
        return true;
    }
    std::wstring foundLocation;
    std::string foundState;
    const bool found =
        document.GetWString("applocation", foundLocation, true) && document.GetString("appstate", foundState, true);
    document.Close();
    if (found)
    {
        location = foundLocation;
        state = foundState;
    }
    return found;
}

std::wstring UserManager::GetAvatarName() const
{
    GameObjectPtr avatar;
    bool found = false;
    if (GetAvatar(avatar) && avatar)
    {
        if (const std::wstring* name = avatar->GetWString(OBJECTNAME, &found); found && name)
        {
            return *name;
        }
    }
    return m_storedAvatarName;
}
