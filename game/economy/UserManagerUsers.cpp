// The users and their files. A user file holds what the game keeps of a player between runs;
// it is written whole through the safe writer, and one that cannot be read is left alone.
#include "game/economy/UserManager.h"

#include "base/Application/BaseApplication.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/quest/Quest.h"
#include "base/utils/Compression.h"
#include "base/utils/FileNameCheck.h"
#include "base/utils/FileTimestamp.h"
#include "base/utils/LogFormat.h"
#include "base/utils/PathHelpers.h"
#include "base/utils/SafeSave.h"
#include "game/economy/EconomyHooks.h"
#include "platform/win32/FileApi.h"

#include <algorithm>
#include <cstdio>
#include <cwctype>

namespace
{
constexpr char kUserFileHeader[] = "menagerie-user 1\n";

// Wide text as hexadecimal code units, so that any name survives the file.
std::string EncodeText(const std::wstring& text)
{
    std::string out;
    char unit[16];
    for (const wchar_t ch : text)
    {
        std::snprintf(unit, sizeof unit, "%08x", static_cast<unsigned>(ch));
        out += unit;
    }
    return out;
}

bool DecodeText(const std::string& text, std::wstring& out)
{
    out.clear();
    if (text.size() % 8 != 0)
    {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); i += 8)
    {
        unsigned value = 0;
        if (std::sscanf(text.substr(i, 8).c_str(), "%8x", &value) != 1)
        {
            return false;
        }
        out.push_back(static_cast<wchar_t>(value));
    }
    return true;
}

// "name-id" of a user file's title; false without a hyphen. The id reads up to the first
// non-digit (0 when none).
bool ParseUserFileTitle(const std::wstring& path, std::uint32_t& id, std::wstring& name)
{
    std::wstring title;
    GetFileTitle(title, path, false);
    const std::size_t hyphen = title.find(L'-');
    if (hyphen == std::wstring::npos)
    {
        return false;
    }
    name = title.substr(0, hyphen);
    id = 0;
    for (std::size_t i = hyphen + 1; i < title.size() && std::iswdigit(title[i]); ++i)
    {
        id = id * 10 + static_cast<std::uint32_t>(title[i] - L'0');
    }
    return true;
}

// The "key=value" lines of a user file in their order; false (reason set) when the file cannot
// be read or any line is damaged.
bool ReadUserEntries(const std::wstring& path, std::vector<std::pair<std::string, std::wstring>>& entries,
                     std::wstring& reason)
{
    entries.clear();
    std::vector<std::uint8_t> bytes;
    const std::string header = kUserFileHeader;
    bool whole = ReadPackedOrPlainFile(path, bytes, false, &reason) && bytes.size() >= header.size() &&
                 std::equal(header.begin(), header.end(), bytes.begin());
    std::size_t at = header.size();
    while (whole && at < bytes.size())
    {
        const auto end = std::find(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.end(), '\n');
        const std::string line(bytes.begin() + static_cast<std::ptrdiff_t>(at), end);
        at = static_cast<std::size_t>(end - bytes.begin()) + 1;
        const std::size_t equals = line.find('=');
        std::wstring value;
        whole = end != bytes.end() && equals != std::string::npos && DecodeText(line.substr(equals + 1), value);
        if (whole)
        {
            entries.emplace_back(line.substr(0, equals), value);
        }
    }
    return whole;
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
    const auto user = m_users.find(id);
    // Without the base folders there is no settings folder (and no root to fall back to).
    const std::wstring folder = GetBaseFolder(kBaseFolderSettings, false);
    if (user == m_users.end() || folder.empty())
    {
        return {};
    }
    return JoinPath(folder, user->second + L"-" + std::to_wstring(id) + L".usr");
}

void UserManager::ScanUserFiles()
{
    m_currentUserId = GetNewestUserId();
}

std::uint32_t UserManager::GetNewestUserId()
{
    std::uint32_t newest = 1;
    std::int64_t newestTime = 0;
    for (const std::wstring& path : ListUserFiles())
    {
        std::uint32_t id = 0;
        std::wstring name;
        if (!ParseUserFileTitle(path, id, name))
        {
            continue;
        }
        m_users[id] = name;
        const std::int64_t time = GetFileWriteTime(path);
        if (time > newestTime)
        {
            newestTime = time;
            newest = id;
        }
    }
    return newest;
}

std::uint32_t UserManager::RegisterUser(const std::wstring& name)
{
    std::uint32_t id = 0;
    for (const auto& [userId, userName] : m_users)
    {
        if (userName == name)
        {
            id = userId;
        }
    }
    if (id == 0)
    {
        id = name == L"default" ? 1 : static_cast<std::uint32_t>(m_users.size()) + 2;
        while (name != L"default" && m_users.count(id) != 0)
        {
            ++id;
        }
    }
    m_users[id] = name;
    m_currentUserId = id;
    return id;
}

bool UserManager::CreateUser(const std::wstring& name)
{
    if (maxUserNameLength != -1 && name.size() > static_cast<std::size_t>(maxUserNameLength))
    {
        return false;
    }
    // The name becomes the user's save folder: it has to name exactly one folder, and not one
    // of the shader folders beside it. The player is asked again, so this is no error.
    if (name == L"shader" || name == L"shadercache" || !IsValidFileName(name))
    {
        LogConsoleFormat(LOGSOURCE(), L"selected username '#' is not allowed!", name);
        return false;
    }
    GameObjectPtr avatar;
    if (EconomyHooks::Get().createAvatar)
    {
        if (!EconomyCreateAvatar(avatar, L"default", L"user"))
        {
            return false;
        }
        m_avatarId = avatar->GetId();
        bool found = false;
        if (std::wstring* objectName = avatar->GetWString(OBJECTNAME, &found); found && objectName)
        {
            *objectName = name;
        }
        else
        {
            avatar->AddWString("objectname", name);
        }
    }
    m_storedAvatarName = name;
    m_storedAttachments.clear();
    m_storedLocation.clear();
    m_storedState.clear();
    m_storedLevelProgress = {};
    return WriteUserFile(name);
}

bool UserManager::WriteUserFile(const std::wstring& name)
{
    RegisterUser(name);
    const std::wstring path = UserFilePath(m_currentUserId);
    if (path.empty())
    {
        return false;
    }
    std::string content = kUserFileHeader;
    content += "name=" + EncodeText(name) + "\n";
    content += "avatar=" + EncodeText(m_storedAvatarName) + "\n";
    for (const std::wstring& attachment : m_storedAttachments)
    {
        content += "attachment=" + EncodeText(attachment) + "\n";
    }
    CaptureAvatarPlace();
    if (!m_storedLocation.empty() || !m_storedState.empty())
    {
        content += "applocation=" + EncodeText(m_storedLocation) + "\n";
        content += "appstate=" + EncodeText(m_storedState) + "\n";
    }
    CaptureLevelProgress();
    AppendLevelProgress(content);
    std::string failure;
    if (!WriteFileSafely(path, nullptr, 0, content.data(), content.size(), &failure))
    {
        LogConsoleFormat(LOGSOURCE(), L"User file # not written: #", path, failure);
        return false;
    }
    m_userStrings[kUserNameKey] = name;
    m_trustedUserId = m_currentUserId;
    return true;
}

bool UserManager::LoadLastUser()
{
    if (HasAppModeFlag(kAppModeClient))
    {
        return false;
    }
    const std::wstring path = UserFilePath(m_currentUserId);
    if (path.empty())
    {
        LogConsoleFormat(LOGSOURCE(), L"No user to load found");
        return false;
    }
    std::wstring reason;
    std::vector<std::pair<std::string, std::wstring>> entries;
    const bool whole = ReadUserEntries(path, entries, reason);
    std::wstring avatarName;
    std::vector<std::wstring> attachments;
    std::wstring location;
    std::wstring state;
    LevelProgress progress;
    for (const auto& [key, value] : entries)
    {
        if (ReadLevelProgressEntry(key, value, progress))
        {
            continue;
        }
        if (key == "avatar")
        {
            avatarName = value;
        }
        else if (key == "attachment")
        {
            attachments.push_back(value);
        }
        else if (key == "applocation")
        {
            location = value;
        }
        else if (key == "appstate")
        {
            state = value;
        }
    }
    if (!whole)
    {
        // Kept from being written: the next save would replace the player's profile.
        LogConsoleFormat(LOGSOURCE(), L"User file # cannot be read (#); it is left as it is", path, reason);
        m_trustedUserId = 0;
        return false;
    }
    m_userStrings[kUserNameKey] = m_users[m_currentUserId];
    m_storedAvatarName = avatarName;
    m_storedAttachments = attachments;
    m_storedLocation = location;
    m_storedState = state;
    m_storedLevelProgress = std::move(progress);
    m_trustedUserId = m_currentUserId;
    return true;
}

// One line per level: "mission" or "map", then the flags in decimal, a blank and the name, whose
// bytes are kept one code unit each so that any name comes back as it was.
void UserManager::AppendLevelProgress(std::string& content) const
{
    const auto append =
        [&content](const char* key, const std::vector<std::string>& names, const std::vector<std::uint32_t>& flags)
    {
        for (std::size_t i = 0; i < names.size() && i < flags.size(); ++i)
        {
            std::wstring text = std::to_wstring(flags[i]) + L" ";
            for (const char byte : names[i])
            {
                text.push_back(static_cast<wchar_t>(static_cast<unsigned char>(byte)));
            }
            content += std::string(key) + "=" + EncodeText(text) + "\n";
        }
    };
    append("mission", m_storedLevelProgress.missions, m_storedLevelProgress.missionFlags);
    append("map", m_storedLevelProgress.maps, m_storedLevelProgress.mapFlags);
}

bool UserManager::ReadLevelProgressEntry(const std::string& key, const std::wstring& value,
                                         LevelProgress& progress) const
{
    const bool mission = key == "mission";
    if (!mission && key != "map")
    {
        return false;
    }
    std::uint64_t flags = 0;
    std::size_t at = 0;
    for (; at < value.size() && value[at] >= L'0' && value[at] <= L'9' && flags <= 0xFFFFFFFFu; ++at)
    {
        flags = flags * 10 + static_cast<std::uint64_t>(value[at] - L'0');
    }
    // A damaged entry (no flags, no blank, flags beyond 32 bits, a unit beyond a byte) is
    // dropped alone: the level then starts from its access file's flags.
    if (at == 0 || at >= value.size() || value[at] != L' ' || flags > 0xFFFFFFFFu)
    {
        LogConsoleFormat(LOGSOURCE(), L"User file: level entry '#' ignored", value);
        return true;
    }
    std::string name;
    for (std::size_t i = at + 1; i < value.size(); ++i)
    {
        if (value[i] > 0xFF)
        {
            LogConsoleFormat(LOGSOURCE(), L"User file: level entry '#' ignored", value);
            return true;
        }
        name.push_back(static_cast<char>(value[i]));
    }
    (mission ? progress.missions : progress.maps).push_back(name);
    (mission ? progress.missionFlags : progress.mapFlags).push_back(static_cast<std::uint32_t>(flags));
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
    return m_currentUserId != 0 && m_trustedUserId == m_currentUserId;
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

bool UserManager::HasQuest(const std::wstring& name) const
{
    QuestHandle quest;
    return FindQuest(name, quest);
}

void UserManager::CaptureAvatarPlace()
{
    GameObjectPtr avatar;
    if (!GetAvatar(avatar) || !avatar)
    {
        return;
    }
    bool found = false;
    if (const std::wstring* location = avatar->GetWString(APPLOCATION, &found); found && location)
    {
        m_storedLocation = *location;
    }
    found = false;
    if (const std::string* state = avatar->GetString(APPSTATE, &found); found && state)
    {
        m_storedState.assign(state->begin(), state->end());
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
    if (m_users.count(id) == 0)
    {
        return false;
    }
    const std::wstring path = UserFilePath(id);
    if (!path.empty() && FileExists(path) && !DeleteFileW(path.c_str()))
    {
        LogConsoleFormat(LOGSOURCE(), L"User file # could not be deleted", path);
    }
    m_users.erase(id);
    if (m_trustedUserId == id)
    {
        m_trustedUserId = 0;
    }
    return true;
}

bool UserManager::ReadUserPlace(std::uint32_t id, std::wstring& location, std::string& state) const
{
    const std::wstring path = UserFilePath(id);
    std::vector<std::pair<std::string, std::wstring>> entries;
    std::wstring reason;
    if (path.empty() || !ReadUserEntries(path, entries, reason))
    {
        return false;
    }
    const std::wstring* foundLocation = nullptr;
    const std::wstring* foundState = nullptr;
    for (const auto& [key, value] : entries)
    {
        foundLocation = key == "applocation" ? &value : foundLocation;
        foundState = key == "appstate" ? &value : foundState;
    }
    if (!foundLocation || !foundState)
    {
        return false;
    }
    location = *foundLocation;
    state.assign(foundState->begin(), foundState->end());
    return true;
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
