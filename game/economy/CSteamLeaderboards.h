#pragma once
// Finds the platform's leaderboard handles by name and uploads scores to them (keep-best). One
// find and one upload are bound at a time: binding a new call drops the answer of the old one.
#include "platform/steam/SteamApi.h"

#include <cstdint>
#include <map>
#include <string>

class CSteamLeaderboards
{
public:
    CSteamLeaderboards() = default;
    CSteamLeaderboards(const CSteamLeaderboards&) = delete;
    CSteamLeaderboards& operator=(const CSteamLeaderboards&) = delete;

    // True when the handle is known; otherwise starts a find (replacing an unanswered one) and
    // returns false.
    bool RequestFind(const std::string& name);
    // False for a name without handle (logged) or a handle of 0 (silent); otherwise starts the
    // upload (replacing an unanswered one).
    bool UploadScore(const std::string& name, std::int32_t score);

    void OnFindLeaderboard(LeaderboardFindResult_t* result, bool ioFailure);
    void OnUploadScore(LeaderboardScoreUploaded_t* result, bool ioFailure);

private:
    std::map<std::string, SteamLeaderboard_t> m_handles;
    CCallResult<CSteamLeaderboards, LeaderboardFindResult_t> m_findResult;
    CCallResult<CSteamLeaderboards, LeaderboardScoreUploaded_t> m_uploadResult;
};
