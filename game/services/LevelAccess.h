#pragma once
// Which shipped levels exist and how they start: the mission table ("LevelAccess.ini") and the
// free-map table ("Free.ini"), each keyed by the lower-cased level file name and holding the
// available, solved and saved bits; the levels free play offers (the free maps found in the
// level roots); and the start of a mission or a map, which hands the start settings to the level
// settings and requests the state "ingame". File names stay wide throughout.
#include "game/screens/LevelAccessRecords.h"
#include "game/screens/LevelSettingsRecord.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

struct ScreensHooks;

class LevelAccess
{
public:
    struct Entry
    {
        // Position among the levels of its file.
        std::uint16_t order = 0;
        std::uint32_t bits = 0;
    };
    using Table = std::unordered_map<std::wstring, Entry>;

    LevelAccess() = default;
    // Tells the singleton registry it is gone, so the next LEVELACCESS() makes a new one.
    ~LevelAccess();
    LevelAccess(const LevelAccess&) = delete;
    LevelAccess& operator=(const LevelAccess&) = delete;

    // One access file into a table: every non-empty line lists a level (its name is the line up
    // to the first tab, '=' or blank, lower-cased); "name=1" (or "name=") makes it available,
    // "name=0" not. A name listed twice keeps its first line, the repeat is ignored. False when
    // the file cannot be read.
    static bool ReadAccessFile(const std::wstring& path, Table& table);

    // Both tables from the first data folder that holds each file, a level with a saved game in
    // the user's folder marked saved; false when a file is missing.
    bool LoadAccessTables();
    // The tables, loaded when both are empty (the first list a map selection shows).
    LevelAccess& EnsureTables();
    void ClearTables();

    // The mission names at their places (empty names where no line is); false for no missions.
    bool GetMissionList(std::vector<std::wstring>& out) const;
    bool FindMissionBits(const std::wstring& fileName, std::uint32_t& bits) const;
    bool FindFreeMapBits(const std::wstring& fileName, std::uint32_t& bits) const;
    // Whether the current level (the level settings' location source) is one of the free maps;
    // the tables are loaded first when both are empty.
    bool IsMapLevel();
    // The free maps found in the level roots, in table order; false when none is found.
    bool ScanMaps(std::vector<MapScanRecord>& out) const;
    // The first level root that holds the file; empty when none does.
    static std::wstring FindMapRoot(const std::wstring& fileName);
    // The path of a mission's or map's file in the level roots; empty when none holds it.
    static std::wstring FindMapPath(const std::wstring& fileName);

    // LevelStartResult: kFailed for an unlisted mission, a file in no root or no state to go to.
    int StartMission(const std::wstring& fileName, const LevelSettingsRecord& settings);
    // An empty folder takes folder and kind from the map scan.
    int StartMap(const std::wstring& fileName, const std::wstring& folder, std::int32_t kind,
                 const LevelSettingsRecord& settings);
    // Drops the saved bit with the saved game and its picture; false for an unlisted level.
    bool ResetMission(const std::wstring& fileName);
    bool ResetMap(const std::wstring& fileName);
    // The current user's folder, "\", the entry's name and ".sav"; empty without a user folder.
    static std::wstring GetSaveGamePath(const std::wstring& entryName);

    Table& Missions() { return m_missions; }
    Table& FreeMaps() { return m_freeMaps; }

private:
    int StartLevel(const std::wstring& fileName, const std::wstring& root, const LevelSettingsRecord& settings);
    static bool ResetLevel(Table& table, const std::wstring& fileName);

    Table m_missions;
    Table m_freeMaps;
};

LevelAccess* LEVELACCESS();

// The map selections' calls into the level access and the level settings.
void AddLevelAccessScreensHooks(ScreensHooks& hooks);
