#pragma once
// The offline ISteamUserStats: the stats and achievements of the one user, loaded from the user
// stats file when first requested, changed in memory and written back whole by StoreStats;
// leaderboard bests are written at every upload that changes one. Every answer is queued for a
// later SteamAPI_RunCallbacks.
#include "platform/steam/SteamApi.h"
#include "platform/steam/SteamUserStatsFile.h"

#include <deque>
#include <mutex>
#include <string>

namespace steam
{
class UserStatsStore final : public ISteamUserStats
{
public:
    bool RequestCurrentStats() override;
    bool GetStat(const char* name, std::int32_t* data) override;
    bool SetStat(const char* name, std::int32_t data) override;
    bool GetAchievement(const char* name, bool* achieved) override;
    bool SetAchievement(const char* name) override;
    bool StoreStats() override;
    bool IndicateAchievementProgress(const char* name, std::uint32_t current, std::uint32_t maximum) override;
    SteamAPICall_t FindLeaderboard(const char* name) override;
    const char* GetLeaderboardName(SteamLeaderboard_t leaderboard) override;
    SteamAPICall_t UploadLeaderboardScore(SteamLeaderboard_t leaderboard, ELeaderboardUploadScoreMethod method,
                                          std::int32_t score, const std::int32_t* details, int detailCount) override;

    // Forgets everything read and every handle (the library's shutdown); the next request reads
    // the file again.
    void Reset();

private:
    // Reads the file once per session of the library.
    void LoadOnce();
    bool Write(const UserStatsData& data);

    std::mutex m_mutex;
    bool m_loaded = false;
    // A damaged file that could not be moved aside is never written over.
    bool m_writeBlocked = false;
    bool m_received = false;
    // What the file holds, and the values as the game changed them since.
    UserStatsData m_stored;
    UserStatsData m_current;
    // Leaderboard handle n names m_boards[n - 1]; a deque keeps the names' texts in place.
    std::deque<std::string> m_boards;
};
} // namespace steam
