#pragma once
// Which shipped levels exist, which the current user may play and has completed, and how a level
// starts. The mission table ("LevelAccess.ini") and the free-map table ("Free.ini") are keyed by
// the lower-cased level file name and merged with the user's progress, which lives in the
// avatar's MISSIONLIST/MISSIONDATA and MAPLIST/MAPDATA and so in the user file
// (LevelAccess.cpp). The map scan lists the free maps found in the level roots, the user's editor
// levels and the levels of installed content items (LevelAccessScan.cpp); every start goes
// through StartLevel, which readies the load bar, the pending settings and the quest folder and
// asks for the location state (LevelAccessStart.cpp). File names stay wide throughout.
#include "game/screens/LevelAccessRecords.h"
#include "game/screens/LevelSettingsRecord.h"

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

class GameObjectPtr;
class IUGCInterface;
struct ScreensHooks;
struct EconomyHooks;

// The level roots in order: true, with the root, for the first whose root + "\" + subPath +
// fileName is a readable file. The scan calls it with the title as sub-path and the extension as
// file name.
bool FindMapPath(const std::wstring& subPath, std::wstring& root, const std::wstring& fileName);

class LevelAccess
{
public:
    struct Entry
    {
        // Position of the level among the non-empty lines of its file.
        std::uint16_t order = 0;
        // LevelAccessBits: available, completed, and the saved-game (reset) bit.
        std::uint32_t flags = 0;
    };
    using Table = std::unordered_map<std::wstring, Entry>;
    // One entry of the map scan: name (file name with extension), root (its folder), kind
    // (LevelKind), owned (flag1), no local copy (flag2), item index and item id text.
    using MapEntry = MapScanRecord;

    LevelAccess() = default;
    // Tells the singleton registry it is gone, so the next LEVELACCESS() makes a new one.
    ~LevelAccess();
    LevelAccess(const LevelAccess&) = delete;
    LevelAccess& operator=(const LevelAccess&) = delete;

    // ---- the access tables (LevelAccess.cpp) ----
    // One access file into a table, read twice: as lines (every non-empty line lists a level,
    // named by the line up to the first tab, '=' or blank, lower-cased, ordered by the non-empty
    // lines before it), then as ini lines (a key's first value, "0" or "1", none meaning 1, sets
    // or clears the available bit; a key the lines did not name enters with order 0). A name
    // listed again is ignored with a console line, so the orders stay one per entry. False when
    // the file cannot be read.
    static bool ReadAccessFile(const std::wstring& path, Table& table);
    // Both tables for the current user, merged with the avatar's stored lists; false without an
    // avatar or when a file cannot be read (the tables then hold what was read).
    bool LoadAccessTables();
    // The tables into the avatar's four lists (made when missing); the user is saved when a
    // value changed or force is set. False when a list cannot be made or the save fails.
    bool SyncWithAvatar(const GameObjectPtr& avatar, bool force);
    // The tables, loaded when both are empty (the first list a map selection shows).
    LevelAccess& EnsureTables();
    void ClearTables();

    // The bits of a listed mission; each returns the entry (null for an unlisted name) and
    // writes the avatar's lists. These, IsMissionLevel and StartMissionIfAvailable load the
    // tables first when none are loaded (a quest can come before any menu showed them).
    // (SetMissionAvailable writes them only when the mission was not available before.)
    Entry* SetMissionAvailable(const std::string& name);
    void SetMissionCompleted(const std::string& name);
    // The mission names at their places (empty names where no entry is); false for no missions.
    bool GetMissionList(std::vector<std::wstring>& out) const;
    bool FindMissionBits(const std::wstring& fileName, std::uint32_t& bits) const;
    bool FindFreeMapBits(const std::wstring& fileName, std::uint32_t& bits) const;
    // Starts a listed, available mission with the default start settings (disposal only, no
    // credits, no park level); true when it started.
    bool StartMissionIfAvailable(const std::string& name);
    // The level's reset: only while its saved-game bit is set, which it clears, deleting the
    // user's saved game and its picture and the user's quests of that level. False for an
    // unlisted name or without the bit.
    bool ResetMissionProgress(const std::wstring& fileName);
    bool ResetMapProgress(const std::wstring& fileName);
    bool ResetLevelProgress(Entry& entry, const std::wstring& levelName);
    // The current user's folder, "\", the lower-cased title of the level and ".sav"; empty
    // without a user folder.
    static std::wstring GetSaveGamePath(const std::wstring& levelName);
    // The user's saved games and pictures (not in sub-folders) and, when all went, the folder;
    // the tables are forgotten when they were loaded for that user.
    void DeleteUserLevelFiles(std::uint32_t userId);
    // The level settings' location source after its last backslash; false when it is empty.
    static bool GetCurrentLevelName(std::string& out);
    bool IsMissionLevel();

    // ---- the map scan (LevelAccessScan.cpp) ----
    // The free maps found in the level roots (at their table places), the user's editor levels
    // and the levels of the installed content items; true when the list is not empty.
    bool ScanMaps(std::vector<MapEntry>& out) const;
    // Every ".loc" file of the folder and its sub-folders (nothing when the folder is missing).
    static void FindLocationFiles(const std::wstring& folder, std::vector<std::wstring>& out);
    // The user's folder + "\leveleditor\level"; empty without a user folder.
    static std::wstring GetLevelEditorFolder();
    // Whether the scan lists an entry of exactly that name; false for an empty name.
    bool IsMapName(const std::wstring& name) const;
    bool IsMapLevel();
    // The path of a mission's or map's file in the level roots (".loc" added to a name without
    // extension); empty when none holds it.
    static std::wstring FindMapFile(const std::wstring& fileName);
    // The user-made content back end; null when there is none.
    static IUGCInterface* ContentBackEnd();

    // ---- starting a level (LevelAccessStart.cpp) ----
    // LevelStartResult: 0 started (the state change is asked for), 2 not found or not startable,
    // 3 the editor copy's folder exists already.
    int StartLevel(const LevelSettingsRecord& settings, const std::wstring& levelName, const std::wstring& root,
                   std::int32_t kind, bool applySettings, bool editor);
    int StartMission(const std::wstring& fileName, const LevelSettingsRecord& settings);
    // An empty root takes root and kind from the map scan.
    int StartMap(const std::wstring& fileName, const std::wstring& root, std::int32_t kind,
                 const LevelSettingsRecord& settings);
    int OpenLevelInEditor(const std::wstring& levelName, const std::wstring& root, std::int32_t kind,
                          std::int32_t itemIndex, bool keepName, bool makeCopy, const LevelSettingsRecord& settings);

    // The message box of a refused editor copy (caption, text, three button kinds); empty: the
    // GUI manager's box.
    std::function<int(const std::wstring&, const std::wstring&, std::int32_t, std::int32_t, std::int32_t)> showMessage;

    Table& Missions() { return m_missions; }
    Table& FreeMaps() { return m_freeMaps; }

private:
    bool SyncWithCurrentAvatar();

    Table m_missions;
    Table m_freeMaps;
    // The user the tables were loaded for (0: none).
    std::uint32_t m_loadedUser = 0;
};

LevelAccess* LEVELACCESS();

// The map selections' calls into the level access and the level settings.
void AddLevelAccessScreensHooks(ScreensHooks& hooks);
// Deleting a user takes the user's saved games with it; installed after the user manager's hooks.
void AddLevelAccessUserHooks(ScreensHooks& hooks);
// The user files' calls: reading the user's access tables, deleting the user's saved games.
void AddLevelAccessEconomyHooks(EconomyHooks& hooks);
