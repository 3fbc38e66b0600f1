#pragma once
// The player's platform achievements, user stats and leaderboards, kept by name in three tables
// whose names come from the data object "achievement". Game code tests, unlocks and raises them
// by name; a name the data does not list is logged and changes nothing. The platform library
// runs offline (no user-stats interface), so the tables are the whole state: nothing is
// requested from or stored to a platform, and the dirty flags only record that something
// changed since the program started.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class Achievement
{
public:
    // The names of the three tables, as the data object lists them.
    struct Names
    {
        std::vector<std::string> achievements;
        std::vector<std::string> stats;
        std::vector<std::string> leaderboards;
    };

    Achievement() = default;
    ~Achievement();
    Achievement(const Achievement&) = delete;
    Achievement& operator=(const Achievement&) = delete;

    // Reads "achievementlist", "achievementstatlist" and "leaderboardlist" of the data object
    // "achievement" (folder "."); a missing object or list leaves its table empty. Always true.
    bool Init();
    // Starts the tables afresh from the names: every achievement locked, every value 0; a
    // repeated name keeps its first entry.
    void ApplyNames(const Names& names);

    // False, with a console line, for a name that is not registered.
    bool IsUserAchievementUnlocked(const std::string& name) const;
    // Unlocks a registered, locked achievement and marks the stats changed; anything else is
    // ignored without a word.
    void Unlock(const std::string& name);
    // False, with a console line and `value` untouched, for a name that is not registered.
    bool GetUserAchievementStatInt(const std::string& name, std::int32_t& value) const;
    // Marks the stats changed also when the value stays the same.
    bool SetUserAchievementStatInt(const std::string& name, std::int32_t value);
    bool GetLeaderboardInt(const std::string& name, std::int32_t& value) const;
    // Marks the leaderboards changed only when the value differs.
    bool SetLeaderboardInt(const std::string& name, std::int32_t value);
    // A leaderboard keeps the player's best: stores the value only above the one held (a name
    // that is not registered is logged by the read and changes nothing).
    void RaiseLeaderboardInt(const std::string& name, std::int32_t value);

    bool AreStatsDirty() const { return m_statsDirty; }
    bool AreLeaderboardsDirty() const { return m_leaderboardsDirty; }

private:
    std::map<std::string, bool> m_achievements;
    std::map<std::string, std::int32_t> m_stats;
    std::map<std::string, std::int32_t> m_leaderboards;
    bool m_statsDirty = false;
    bool m_leaderboardsDirty = false;
};

Achievement* ACHIEVEMENT();
