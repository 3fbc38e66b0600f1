// The access tables: the two access files, the user's progress on the avatar, the flags and the
// resets of a level's progress.
#include "game/services/LevelAccess.h"

#include "base/Application/Application.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/data/IniFile.h"
#include "base/utils/FileNameCheck.h"
#include "base/utils/LogFormat.h"
#include "base/utils/PathHelpers.h"
#include "base/utils/Singleton.h"
#include "base/utils/StringConvert.h"
#include "game/economy/EconomyHooks.h"
#include "game/economy/UserManager.h"
#include "game/screens/ScreensHooks.h"
#include "game/services/IUGCInterface.h"
#include "game/services/LevelSettings.h"
#include "game/services/UGCItem.h"
#include "platform/win32/FileApi.h"

#include <algorithm>
#include <cstdio>
#include <cwctype>
#include <memory>

namespace
{
// An access file lists a few dozen levels: anything past this is no access file.
constexpr std::size_t kMaxAccessFileBytes = 1u << 20;

// Appends the file to text in chunks of up to 4096 bytes. An empty file is a success with no text;
// after a false result text may hold the first chunks and must not be used.
bool ReadAccessFileBytes(const std::wstring& path, std::string& text)
{
    // The deleter closes the file on every return below, the early one for a file that is too
    // large included.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(_wfopen(path.c_str(), L"rb"), &std::fclose);
    if (!file)
    {
        return false;
    }
    char buffer[4096];
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof(buffer), file.get())) > 0)
    {
        // Tested before the chunk is appended, so text never grows past the limit.
        if (text.size() + count > kMaxAccessFileBytes)
        {
            LogConsoleFormat(LOGSOURCE(), L"Access file # is larger than # bytes; it is not read", path,
                             static_cast<std::uint32_t>(kMaxAccessFileBytes));
            return false;
        }
        text.append(buffer, count);
    }
    return true;
}

// The first registered init folder that holds the file, else the last one.
std::wstring AccessFilePath(const wchar_t* fileName)
{
    // Without an application there are no folders and the path comes back empty, which the reader
    // then fails to open.
    const Application* application = GetApplication();
    const std::vector<std::wstring> folders = application ? application->GetInitFolders() : std::vector<std::wstring>();
    for (const std::wstring& folder : folders)
    {
        if (FileExists(JoinPath(folder, fileName)))
        {
            return JoinPath(folder, fileName);
        }
    }
    // No folder held the file at this point, so the path mainly serves to name the place in which
    // reading fails.
    return folders.empty() ? std::wstring() : JoinPath(folders.back(), fileName);
}

// The data store's boolean: "0" and "false" are false, anything else (none too) true.
bool AccessValueIsTrue(const std::string& value)
{
    // Blanks, tabs and carriage returns are dropped wherever they stand, so " False\r" compares as
    // "false".
    std::string lower;
    for (const char c : value)
    {
        if (c != ' ' && c != '\t' && c != '\r')
        {
            lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        }
    }
    return lower != "0" && lower != "false";
}

// The ini reading of one line: its key (lower-cased) and whether its first value is true.
bool ReadAccessIniLine(const std::string& line, std::wstring& name, bool& available)
{
    IniFile ini(false);
    // A line without '=' is only a listing: it sets no bit, and a level named that way alone keeps
    // flags of 0 from the file.
    if (line.find('=') == std::string::npos || !ini.ReadBytes(line, false))
    {
        return false;
    }
    ini.BeginKeys(std::string());
    std::string key;
    if (!ini.NextKey(key) || key.empty())
    {
        return false;
    }
    name = LowerCase(ToWide(key));
    available = ini.GetValueCount(key) == 0 || AccessValueIsTrue(ini.GetValue(0));
    return true;
}

// The stored flags replace those of the access file, they are not combined: a level the file makes
// available but the avatar stores with 0 ends with 0. Stored names that the table lacks are
// skipped.
void MergeStoredFlags(LevelAccess::Table& table, const std::vector<std::string>* names,
                      const std::vector<std::uint32_t>* flags)
{
    // An avatar that has no lists yet keeps the flags read from the access file.
    if (!names || !flags)
    {
        return;
    }
    // Stops at the shorter list, so lists of different length are never read past their end.
    for (std::size_t i = 0; i < names->size() && i < flags->size(); ++i)
    {
        const auto found = table.find(LowerCase(ToWide((*names)[i])));
        if (found != table.end())
        {
            found->second.flags = (*flags)[i];
        }
    }
}

// The table into one list pair; true when a value was added or changed.
bool SyncAccessTable(const LevelAccess::Table& table, std::vector<std::string>& names,
                     std::vector<std::uint32_t>& flags)
{
    // Goes from the table to the lists only, and never removes a name: progress for a level that
    // the access file no longer lists stays stored.
    bool changed = false;
    // Lists out of step (a damaged store) are paired up first: a name needs its flags.
    if (flags.size() != names.size())
    {
        // Three names with two flags gain a 0 for the third; two names with four flags lose the
        // last two.
        flags.resize(names.size(), 0);
        changed = true;
    }
    for (const auto& [name, entry] : table)
    {
        const std::string narrow = ToNarrow(name);
        const auto found = std::find(names.begin(), names.end(), narrow);
        if (found == names.end())
        {
            names.push_back(narrow);
            flags.push_back(entry.flags);
            changed = true;
            continue;
        }
        std::uint32_t& stored = flags[static_cast<std::size_t>(found - names.begin())];
        // Compared before the assignment below, as stored refers to the list's own element and
        // would afterwards always be equal.
        changed = changed || stored != entry.flags;
        stored = entry.flags;
    }
    return changed;
}

// The member pointer lets one helper serve the string lists and the flag lists. The avatar must
// not be null, and callers get null for a missing list. SyncWithAvatar writes through the returned
// pointer.
template <class List> List* AvatarList(const GameObjectPtr& avatar, KeyId key, List* (GameObject::*get)(KeyId, bool*))
{
    bool found = false;
    List* list = ((*avatar).*get)(key, &found);
    return found ? list : nullptr;
}

// A file the player cannot read is there all the same and goes too.
void DeleteLevelFileIfPresent(const std::wstring& path, bool& ok)
{
    // An empty path or an absent file counts as success. The flag is only ever set to false, so
    // one flag can collect the result of several calls.
    if (!path.empty() && PathIsTaken(path) && !DeleteFileW(path.c_str()))
    {
        LogConsoleFormat(LOGSOURCE(), L"# could not be deleted", path);
        ok = false;
    }
}
} // namespace

LevelAccess::~LevelAccess()
{
    ReleaseSingleton(this);
}

LevelAccess* LEVELACCESS()
{
    return AccessSingleton<LevelAccess>();
}

// Adds to the table without clearing it. The caller passes an empty one, as LoadAccessTables does,
// because names already present would be taken for repeated lines and orders start again at 0.
bool LevelAccess::ReadAccessFile(const std::wstring& path, Table& table)
{
    std::string bytes;
    if (!ReadAccessFileBytes(path, bytes))
    {
        return false;
    }
    // The first reading (the lines) runs over the whole file before the second (the ini keys):
    // an ini key that a later line names takes that line's order, not 0. The lines the first
    // reading leaves out are left out of the second too.
    std::vector<std::string> listed;
    // Counts accepted lines only: blank and repeated lines take no number, so the orders run 0, 1,
    // 2 without a gap.
    std::uint16_t order = 0;
    std::size_t start = 0;
    while (start < bytes.size())
    {
        // The last line may lack its line feed and then runs to the end of the text. For "a\nb"
        // the lines start at 0 and 2, and the next start, 4, ends the loop.
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos)
        {
            end = bytes.size();
        }
        std::string line = bytes.substr(start, end - start);
        start = end + 1;
        // The file is opened in binary mode, so a Windows line end leaves its carriage return
        // here. It would otherwise become part of a name that fills the whole line.
        if (!line.empty() && line.back() == '\r')
        {
            line.pop_back();
        }
        if (line.empty())
        {
            continue;
        }
        // "Level1.loc = 1" gives "level1.loc". A line that begins with a blank, a tab or '=' gives
        // an empty name and is left out below.
        const std::wstring name = LowerCase(ToWide(line.substr(0, line.find_first_of("\t= "))));
        // A repeated name (or a line that names none) would give an order with no entry of its
        // own, and the lists built by order would run past their end: the line is left out.
        if (name.empty() || table.count(name) != 0)
        {
            LogConsoleFormat(LOGSOURCE(), L"Access file #: line '#' ignored (no level name or listed before)", path,
                             ToWide(line));
            continue;
        }
        // Tested before the number is given out, so the highest order is 65534 and the 16-bit
        // counter never wraps to 0, where it would share the first level's place.
        if (order == 0xFFFF)
        {
            LogConsoleFormat(LOGSOURCE(), L"Access file #: more than # levels, the rest is ignored", path,
                             static_cast<std::uint32_t>(order));
            break;
        }
        table[name].order = order++;
        listed.push_back(std::move(line));
    }
    for (const std::string& line : listed)
    {
        std::wstring key;
        bool available = true;
        if (ReadAccessIniLine(line, key, available))
        {
            // A key the line reading did not name enters with order 0.
            Entry& entry = table[key];
            // Only the available bit follows the file; other bits of the entry stay as they are.
            entry.flags =
                available ? (entry.flags | LevelAccessBits::kAvailable) : (entry.flags & ~LevelAccessBits::kAvailable);
        }
    }
    return true;
}

// Runs in a fixed order: clear, read the files, merge the avatar's stored flags, add the
// saved-game bits, write back.
bool LevelAccess::LoadAccessTables()
{
    // Forgotten before anything can fail, so a failed load does not leave the former user's levels
    // in place.
    m_loadedUser = 0;
    ClearTables();
    GameObjectPtr avatar;
    if (!SingletonExists<UserManager>() || !USERMANAGER()->GetAvatar(avatar) || !avatar)
    {
        LogConsoleFormat(LOGSOURCE(), L"Level access: no avatar, no access tables");
        return false;
    }
    // Set before the files are read: tables filled only in part still belong to this user, and
    // DeleteUserLevelFiles can forget them.
    m_loadedUser = USERMANAGER()->GetCurrentUserId();
    // The free maps are not read when the mission file fails. On either failure nothing is merged
    // or written to the avatar here.
    if (!ReadAccessFile(AccessFilePath(L"LevelAccess.ini"), m_missions) ||
        !ReadAccessFile(AccessFilePath(L"Free.ini"), m_freeMaps))
    {
        LogConsoleFormat(LOGSOURCE(), L"Level access: an access file cannot be read");
        return false;
    }
    // Must come before SyncWithAvatar, which would otherwise write the flags of the access file
    // over the user's stored progress.
    MergeStoredFlags(m_missions, AvatarList(avatar, MISSIONLIST, &GameObject::GetStringList),
                     AvatarList(avatar, MISSIONDATA, &GameObject::GetULongList));
    MergeStoredFlags(m_freeMaps, AvatarList(avatar, MAPLIST, &GameObject::GetStringList),
                     AvatarList(avatar, MAPDATA, &GameObject::GetULongList));
    // A level whose saved game lies in the user's folder can be continued or restarted.
    for (Table* table : {&m_missions, &m_freeMaps})
    {
        for (auto& [name, entry] : *table)
        {
            const std::wstring savePath = GetSaveGamePath(name);
            if (!savePath.empty() && FileExists(savePath))
            {
                entry.flags |= LevelAccessBits::kSaved;
            }
        }
    }
    // Saves the user only when the load brought something new, such as a level added to an access
    // file or a newly found saved game. Its result is not passed on: the tables are filled even if
    // saving fails.
    SyncWithAvatar(avatar, false);
    return true;
}

// The avatar must be the current user's, because the save at the end writes the current user
// whichever avatar was passed.
bool LevelAccess::SyncWithAvatar(const GameObjectPtr& avatar, bool force)
{
    if (!avatar)
    {
        return false;
    }
    // Each list is added only when missing, and the first one that cannot be added stops the
    // chain.
    const bool made = (avatar->HasStringList(MISSIONLIST) || avatar->AddStringList("missionlist", {})) &&
                      (avatar->HasULongList(MISSIONDATA) || avatar->AddULongList("missiondata", {})) &&
                      (avatar->HasStringList(MAPLIST) || avatar->AddStringList("maplist", {})) &&
                      (avatar->HasULongList(MAPDATA) || avatar->AddULongList("mapdata", {}));
    // Fetched only after the last list was added, so no list pointer is held while the avatar is
    // still being extended.
    auto* missions = made ? AvatarList(avatar, MISSIONLIST, &GameObject::GetStringList) : nullptr;
    auto* missionFlags = made ? AvatarList(avatar, MISSIONDATA, &GameObject::GetULongList) : nullptr;
    auto* maps = made ? AvatarList(avatar, MAPLIST, &GameObject::GetStringList) : nullptr;
    auto* mapFlags = made ? AvatarList(avatar, MAPDATA, &GameObject::GetULongList) : nullptr;
    if (!missions || !missionFlags || !maps || !mapFlags)
    {
        LogConsoleFormat(LOGSOURCE(), L"Level access: the avatar's level lists cannot be made");
        return false;
    }
    // Two separate statements on purpose of effect: joined by ||, a change among the missions
    // would keep the free maps from being written.
    const bool missionsChanged = SyncAccessTable(m_missions, *missions, *missionFlags);
    const bool mapsChanged = SyncAccessTable(m_freeMaps, *maps, *mapFlags);
    if (!force && !missionsChanged && !mapsChanged)
    {
        return true;
    }
    return SingletonExists<UserManager>() && USERMANAGER()->SaveCurrentUser();
}

// On failure the bits stay set in the tables. The next sync compares the whole tables again and so
// writes them then.
bool LevelAccess::SyncWithCurrentAvatar()
{
    GameObjectPtr avatar;
    return SingletonExists<UserManager>() && USERMANAGER()->GetAvatar(avatar) && SyncWithAvatar(avatar, false);
}

// Tests only whether the tables are empty, not whose they are: after a change of user they must be
// cleared or loaded again first. A load that leaves both empty is tried again on the next call.
// Returns the object so that the hooks can chain the actual query.
LevelAccess& LevelAccess::EnsureTables()
{
    if (m_missions.empty() && m_freeMaps.empty())
    {
        LoadAccessTables();
    }
    return *this;
}

void LevelAccess::ClearTables()
{
    m_missions.clear();
    m_freeMaps.clear();
}

LevelAccess::Entry* LevelAccess::SetMissionAvailable(const std::string& name)
{
    EnsureTables();
    // Looked up as given, without the lower-casing that FindMissionBits does, so the name has to
    // match the lower-cased key.
    const auto found = m_missions.find(ToWide(name));
    if (found == m_missions.end())
    {
        return nullptr;
    }
    // A mission available already writes nothing into the avatar.
    if ((found->second.flags & LevelAccessBits::kAvailable) == 0)
    {
        found->second.flags |= LevelAccessBits::kAvailable;
        SyncWithCurrentAvatar();
    }
    // Points into the table. Later insertions do not move an unordered_map's entries, but clearing
    // or reloading the tables makes the pointer invalid.
    return &found->second;
}

void LevelAccess::SetMissionCompleted(const std::string& name)
{
    EnsureTables();
    const auto found = m_missions.find(ToWide(name));
    if (found == m_missions.end())
    {
        return;
    }
    // Leaves the available bit alone. Completing a mission a second time changes no flag, so the
    // sync then saves nothing.
    found->second.flags |= LevelAccessBits::kSolved;
    SyncWithCurrentAvatar();
}

// Being const, it cannot load the tables; the hook calls EnsureTables first.
bool LevelAccess::GetMissionList(std::vector<std::wstring>& out) const
{
    // One place per entry, all empty at first. A place no entry claims stays an empty name, which
    // the reader of the list has to expect.
    out.assign(m_missions.size(), std::wstring());
    // By order, then name: an entry that only the ini reading made shares order 0 with the
    // first line's level, which keeps its place; nothing is written past the list.
    std::vector<std::pair<std::uint16_t, const std::wstring*>> placed;
    placed.reserve(m_missions.size());
    for (const auto& [name, entry] : m_missions)
    {
        // Points at the table's own keys instead of copying them, which holds because the table
        // does not change in this method.
        placed.emplace_back(entry.order, &name);
    }
    // The hash table has no useful order of its own. Sorting by name within one order makes the
    // result the same on each run.
    std::sort(placed.begin(), placed.end(),
              [](const auto& a, const auto& b)
              { return a.first != b.first ? a.first < b.first : *a.second < *b.second; });
    for (const auto& [order, name] : placed)
    {
        // The entry sorted first takes a shared place and the other is dropped: orders 0, 0 and 1
        // give three places, the last of them empty.
        if (order < out.size() && out[order].empty())
        {
            out[order] = *name;
        }
    }
    return !out.empty();
}

namespace
{
// Leaves bits untouched for an unknown name, so the caller must test the result before using them.
bool FindAccessBits(const LevelAccess::Table& table, const std::wstring& fileName, std::uint32_t& bits)
{
    const auto found = table.find(LowerCase(fileName));
    if (found == table.end())
    {
        return false;
    }
    bits = found->second.flags;
    return true;
}
} // namespace

// Searches only what is loaded: with empty tables every name is unknown. Fetching the mission list
// or scanning the maps through the hooks loads them.
bool LevelAccess::FindMissionBits(const std::wstring& fileName, std::uint32_t& bits) const
{
    return FindAccessBits(m_missions, fileName, bits);
}

bool LevelAccess::FindFreeMapBits(const std::wstring& fileName, std::uint32_t& bits) const
{
    return FindAccessBits(m_freeMaps, fileName, bits);
}

// The name may be in any case. It is lower-cased for the lookup but passed on as given, as the
// file paths are built from its title.
bool LevelAccess::ResetMissionProgress(const std::wstring& fileName)
{
    const auto found = m_missions.find(LowerCase(fileName));
    return found != m_missions.end() && ResetLevelProgress(found->second, fileName);
}

bool LevelAccess::ResetMapProgress(const std::wstring& fileName)
{
    const auto found = m_freeMaps.find(LowerCase(fileName));
    return found != m_freeMaps.end() && ResetLevelProgress(found->second, fileName);
}

bool LevelAccess::ResetLevelProgress(Entry& entry, const std::wstring& levelName)
{
    // Without the bit nothing is touched, neither files nor quests.
    if ((entry.flags & LevelAccessBits::kSaved) == 0)
    {
        return false;
    }
    entry.flags &= ~LevelAccessBits::kSaved;
    const std::wstring savePath = GetSaveGamePath(levelName);
    bool ok = true;
    DeleteLevelFileIfPresent(savePath, ok);
    std::wstring title;
    GetFileTitle(title, levelName, true);
    if (SingletonExists<UserManager>())
    {
        // The quests are selected by the title alone, without the extension that the table's key
        // carries.
        USERMANAGER()->RemoveLocationQuests(ToNarrow(title));
    }
    bool pictureDeleted = true;
    // The picture lies beside the saved game: "level1.sav" gives "level1.png". Without a user
    // folder the path is empty, no dot is found, and the empty path passed on deletes nothing.
    const std::size_t dot = savePath.find_last_of(L'.');
    DeleteLevelFileIfPresent(dot == std::wstring::npos ? std::wstring() : savePath.substr(0, dot) + L".png",
                             pictureDeleted);
    // Carries the cleared bit into the avatar's list. Without it the next load would merge the
    // stored bit back in.
    SyncWithCurrentAvatar();
    return pictureDeleted;
}

// Finding, resetting and loading all build the path here, so they agree on the file. Only the
// title counts: a mission and a free map with the same title share one saved game.
std::wstring LevelAccess::GetSaveGamePath(const std::wstring& levelName)
{
    std::wstring folder;
    if (!SingletonExists<UserManager>() || !USERMANAGER()->GetCurrentUserFolder(folder))
    {
        return std::wstring();
    }
    std::wstring title;
    GetFileTitle(title, levelName, true);
    return folder + L"\\" + title + L".sav";
}

// Must run while the user is still in the user list, since the folder's name comes from there. For
// an unknown id the file part is skipped and only the tables are considered.
void LevelAccess::DeleteUserLevelFiles(std::uint32_t userId)
{
    std::wstring folder;
    const auto& users = USERMANAGER()->GetUsers();
    const auto user = users.find(userId);
    std::wstring base;
    GetBaseFolder(base, kBaseFolderSettings, false);
    // The user's name becomes a folder only when it names exactly one.
    if (user != users.end() && !base.empty() && IsValidFileName(user->second))
    {
        folder = base + L"\\" + user->second;
    }
    if (!folder.empty() && FolderExists(folder))
    {
        // Shared by both extensions, so one file that stays keeps the folder from being removed.
        bool ok = true;
        for (const wchar_t* extension : {L".sav", L".png"})
        {
            std::vector<std::wstring> files;
            FindFilesByExtension(folder, extension, false, files, false);
            for (const std::wstring& file : files)
            {
                DeleteLevelFileIfPresent(file, ok);
            }
        }
        // RemoveDirectoryW removes an empty folder only, so other files and sub-folders survive.
        // It is not tried after a failed deletion, which has been logged already.
        if (ok && !RemoveDirectoryW(folder.c_str()))
        {
            LogConsoleFormat(LOGSOURCE(), L"The user's folder # stays (it holds other files)", folder);
        }
    }
    // Tables loaded for another user stay. After clearing, the next EnsureTables loads them for
    // whoever is current then.
    if (m_loadedUser == userId)
    {
        m_loadedUser = 0;
        ClearTables();
    }
}

// Leaves out unchanged when it returns false. The name keeps its extension and the spelling of the
// location source.
bool LevelAccess::GetCurrentLevelName(std::string& out)
{
    const std::wstring& source = LEVELSETTINGS()->locationSource;
    if (source.empty())
    {
        return false;
    }
    // "maps\Level1.loc" gives "Level1.loc"; a source without a backslash is taken whole.
    const std::size_t slash = source.find_last_of(L'\\');
    out = ToNarrow(slash == std::wstring::npos ? source : source.substr(slash + 1));
    return true;
}

bool LevelAccess::IsMissionLevel()
{
    EnsureTables();
    std::string name;
    // Being listed is enough; whether the mission is available or completed plays no part.
    return GetCurrentLevelName(name) && m_missions.count(ToWide(name)) != 0;
}

// The hooks ask for the singleton on each call instead of keeping a pointer, so they go on working
// when the object is destroyed and made anew.
void AddLevelAccessScreensHooks(ScreensHooks& hooks)
{
    // ScanMaps is const and cannot load the tables itself, so they are made ready first.
    hooks.scanMaps = [](std::vector<MapScanRecord>& out) { return LEVELACCESS()->EnsureTables().ScanMaps(out); };
    hooks.getMissionList = [](std::vector<std::wstring>& out)
    { return LEVELACCESS()->EnsureTables().GetMissionList(out); };
    // Does not load the tables: the selection is expected to have fetched its list before it asks
    // for the bits of one level.
    hooks.findFreeMapBits = [](const std::wstring& name, std::uint32_t& bits)
    { return LEVELACCESS()->FindFreeMapBits(name, bits); };
    hooks.findMissionBits = [](const std::wstring& name, std::uint32_t& bits)
    { return LEVELACCESS()->FindMissionBits(name, bits); };
    hooks.startMap =
        [](const std::wstring& name, const std::wstring& folder, std::int32_t kind, const LevelSettingsRecord& record)
    { return LEVELACCESS()->StartMap(name, folder, kind, record); };
    hooks.startMission = [](const std::wstring& name, const LevelSettingsRecord& record)
    { return LEVELACCESS()->StartMission(name, record); };
    hooks.resetMap = [](const std::wstring& name) { return LEVELACCESS()->ResetMapProgress(name); };
    hooks.resetMission = [](const std::wstring& name) { return LEVELACCESS()->ResetMissionProgress(name); };
    // Static methods need no instance and are stored directly.
    hooks.getSaveGamePath = &LevelAccess::GetSaveGamePath;
    hooks.findMapPath = &LevelAccess::FindMapFile;
    hooks.readLevelSettings = &LevelSettings::ReadFlags;
    hooks.clearLevelAccess = [] { LEVELACCESS()->ClearTables(); };
    hooks.hasContentBackEnd = [] { return LevelAccess::ContentBackEnd() != nullptr; };
    // The in-game options: restarting the running level and the editor's level folder.
    hooks.getCurrentLevelName = [](std::wstring& out)
    {
        std::string name;
        if (!LevelAccess::GetCurrentLevelName(name))
        {
            return false;
        }
        out = ToWide(name);
        return true;
    };
    hooks.isMissionLevel = [] { return LEVELACCESS()->IsMissionLevel(); };
    hooks.isMapLevel = [] { return LEVELACCESS()->IsMapLevel(); };
    hooks.getLevelEditorFolder = &LevelAccess::GetLevelEditorFolder;
    hooks.findContentItem = [](std::int32_t index, std::wstring& title, std::wstring& description)
    {
        IUGCInterface* content = LevelAccess::ContentBackEnd();
        // A missing back end and an unknown index end the same way: false, with title and
        // description untouched.
        const UGCItem* item = content ? content->GetItem(index) : nullptr;
        if (!item)
        {
            return false;
        }
        title = item->GetTitle();
        description = item->GetDescription();
        return true;
    };
}

void AddLevelAccessUserHooks(ScreensHooks& hooks)
{
    // The user's saved games and pictures go with the user (the editor levels stay: the folder is
    // removed only when empty).
    hooks.deleteUser = [](std::uint32_t id) { return USERMANAGER()->DeleteUser(id); };
}

void AddLevelAccessEconomyHooks(EconomyHooks& hooks)
{
    // Reloads each time, unlike EnsureTables, so another user's tables are replaced even when they
    // are not empty.
    hooks.loadAccessTables = [] { return LEVELACCESS()->LoadAccessTables(); };
    hooks.deleteUserLevelFiles = [](std::uint32_t id) { LEVELACCESS()->DeleteUserLevelFiles(id); };
}
