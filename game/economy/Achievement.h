#pragma once
// The player's platform achievements, user stats and leaderboards, kept by name in three tables
// whose names come from the data object "achievement". Game code tests, unlocks and raises them
// by name; a name the data does not list is logged and changes nothing. Once a second the timed
// listener "Achievement::Update" pumps the platform's callbacks, asks for the user's stats until
// asked, and once they arrived stores what changed and uploads the leaderboards. Without the
// platform the tables still work and nothing leaves them.
#include "platform/steam/SteamApi.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CSteamLeaderboards;
struct EventData;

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

    // Records the running game's id when the platform is up.
    Achievement();
    ~Achievement();
    Achievement(const Achievement&) = delete;
    Achievement& operator=(const Achievement&) = delete;

    // Reads "achievementlist", "achievementstatlist" and "leaderboardlist" of the data object
    // "achievement" (folder ".") and then starts as InitFromNames; without the object the tables
    // stay empty and nothing reaches the platform. Always true.
    bool Init();
    // Enters the names, caches the platform's user and user-stats interfaces, creates the
    // leaderboards and registers the timed listener "Achievement::Update" (once a second).
    void InitFromNames(const Names& names);
    // Removes the timed listener and the leaderboards.
    void Shutdown();
    // Starts the tables afresh from the names: every achievement locked, every value 0; a
    // repeated name keeps its first entry.
    void ApplyNames(const Names& names);

    // False, with a console line, for a name that is not registered.
    bool IsUserAchievementUnlocked(const std::string& name) const;
    // Unlocks a registered, locked achievement on the platform too and marks the stats changed;
    // anything else is ignored without a word.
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

    // The body of "Achievement::Update"; false, so the timer event goes on to other listeners.
    bool Update(const EventData& event);
    // Handler of the stats notification: reads every achievement and stat from the platform.
    void RequestStats(UserStatsReceived_t* received);
    // Sends every stat and asks the platform to store; a refused store stays pending.
    void StoreChangedStats();
    // Handler of the store notification; result 8 reads everything back.
    void StoreStats(UserStatsStored_t* stored);
    void OnAchievementStored(UserAchievementStored_t* stored);
    // Uploads the leaderboards above 0 once every handle is known and something changed.
    void UpdateLeaderboards();

    bool AreStatsDirty() const { return m_statsDirty; }
    bool AreLeaderboardsDirty() const { return m_leaderboardsDirty; }
    bool AreStatsValid() const { return m_statsValid; }

private:
    std::map<std::string, bool> m_achievements;
    std::map<std::string, std::int32_t> m_stats;
    std::map<std::string, std::int32_t> m_leaderboards;
    CCallback<Achievement, UserStatsReceived_t> m_statsReceived{this, &Achievement::RequestStats};
    CCallback<Achievement, UserStatsStored_t> m_statsStored{this, &Achievement::StoreStats};
    CCallback<Achievement, UserAchievementStored_t> m_achievementStored{this, &Achievement::OnAchievementStored};
    ISteamUser* m_user = nullptr;
    ISteamUserStats* m_userStats = nullptr;
    bool m_statsRequested = false;
    bool m_statsValid = false;
    bool m_statsDirty = false;
    std::optional<std::uint64_t> m_gameId;
    bool m_leaderboardsDirty = false;
    std::unique_ptr<CSteamLeaderboards> m_steamLeaderboards;
};

Achievement* ACHIEVEMENT();
