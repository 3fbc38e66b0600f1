#pragma once
// Which levels the player may play. So far the free maps: the levels free play offers, listed
// in "Free.ini" beside the program as "name.loc=1" lines.
#include <set>
#include <string>

class LevelAccess
{
public:
    LevelAccess() = default;
    virtual ~LevelAccess();
    LevelAccess(const LevelAccess&) = delete;
    LevelAccess& operator=(const LevelAccess&) = delete;

    // Reads the free-map table from the file; a missing or unreadable file leaves it empty
    // (false). Names are kept lower-cased.
    bool LoadFreeMaps(const std::wstring& path);
    void SetFreeMaps(std::set<std::wstring> names);
    // Whether the current level (the level settings' location source) is a free map. The table
    // is read from "Free.ini" in the program's folder on first use unless one was set.
    bool IsMapLevel();

private:
    std::set<std::wstring> m_freeMaps;
    bool m_freeMapsRead = false;
};

LevelAccess* LEVELACCESS();
