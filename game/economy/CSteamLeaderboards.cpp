/*
 * Turns leaderboard names into Steam handles and sends scores through them, both as asynchronous
 * calls. RequestFind starts a search, OnFindLeaderboard files the handle when the answer is pumped
 * in, and from then on UploadScore can use it. The caller therefore repeats RequestFind until it
 * returns true.
 */
#include "game/economy/CSteamLeaderboards.h"

#include "base/utils/LogFormat.h"

namespace
{
std::string NameOf(ISteamUserStats* stats, SteamLeaderboard_t handle)
{
    const char* name = stats ? stats->GetLeaderboardName(handle) : nullptr;
    return name ? name : "";
}
} // namespace

bool CSteamLeaderboards::RequestFind(const std::string& name)
{
    if (m_handles.count(name) != 0)
    {
        return true;
    }
    if (ISteamUserStats* stats = SteamUserStats())
    {
        m_findResult.Set(stats->FindLeaderboard(name.c_str()), this, &CSteamLeaderboards::OnFindLeaderboard);
    }
    // False also when a find has just been started: its answer arrives in a later callback.
    return false;
}

void CSteamLeaderboards::OnFindLeaderboard(LeaderboardFindResult_t* result, bool ioFailure)
{
    // The answer carries a handle but no name, so the platform is asked for it. That spelling
    // becomes the key and has to equal the requested name for RequestFind to hit.
    const std::string name = NameOf(SteamUserStats(), result->m_hSteamLeaderboard);
    if (!result->m_bLeaderboardFound || ioFailure)
    {
        LogConsoleFormat(LOGSOURCE(), L"OnFindLeaderboard: leaderboard not registered: #", name);
        return;
    }
    m_handles.try_emplace(name, result->m_hSteamLeaderboard);
}

bool CSteamLeaderboards::UploadScore(const std::string& name, std::int32_t score)
{
    const auto found = m_handles.find(name);
    if (found == m_handles.end())
    {
        LogConsoleFormat(LOGSOURCE(), L"UploadScore: leaderboard not registered: #", name);
        return false;
    }
    ISteamUserStats* stats = SteamUserStats();
    if (found->second == 0 || !stats)
    {
        return false;
    }
    m_uploadResult.Set(
        stats->UploadLeaderboardScore(found->second, k_ELeaderboardUploadScoreMethodKeepBest, score, nullptr, 0), this,
        &CSteamLeaderboards::OnUploadScore);
    // True means the upload was started; whether it succeeded is known in OnUploadScore.
    return true;
}

void CSteamLeaderboards::OnUploadScore(LeaderboardScoreUploaded_t* result, bool ioFailure)
{
    if (!result->m_bSuccess || ioFailure)
    {
        LogConsoleFormat(LOGSOURCE(), L"OnUploadScore: upload failed: #",
                         NameOf(SteamUserStats(), result->m_hSteamLeaderboard));
    }
}
