#include "platform/steam/SteamUserStats.h"

#include "platform/steam/SteamCallQueue.h"
#include "platform/win32/DebugOutput.h"

#include <cstdio>
#include <cstring>

namespace
{
void ReportWriteFailure(const std::string& line)
{
    std::fprintf(stderr, "%s\n", line.c_str());
    steam::EmitWarning(1, line.c_str());
}

UserAchievementStored_t AchievementStored(const std::string& name, std::uint32_t current, std::uint32_t maximum)
{
    UserAchievementStored_t stored = {};
    stored.m_nGameID = steam::NotificationGameId();
    stored.m_bGroupAchievement = false;
    std::memcpy(stored.m_rgchAchievementName, name.c_str(), name.size() + 1);
    stored.m_nCurProgress = current;
    stored.m_nMaxProgress = maximum;
    return stored;
}
} // namespace

namespace steam
{
void UserStatsStore::LoadOnce()
{
    if (m_loaded)
    {
        return;
    }
    m_loaded = true;
    const UserStatsLoad load = LoadUserStatsFile(UserStatsFile(), m_stored);
    m_writeBlocked = load == UserStatsLoad::blocked;
    m_current = m_stored;
}

bool UserStatsStore::Write(const UserStatsData& data)
{
    if (m_writeBlocked || HasFault("iofailure"))
    {
        return false;
    }
    std::string failure;
    if (!SaveUserStatsFile(UserStatsFile(), data, failure))
    {
        ReportWriteFailure("user stats file " + UserStatsFile() + " not written: " + failure);
        return false;
    }
    return true;
}

bool UserStatsStore::RequestCurrentStats()
{
    if (HasFault("notloggedon") || HasFault("requestrefused"))
    {
        return false;
    }
    std::lock_guard lock(m_mutex);
    LoadOnce();
    m_received = true;
    QueueNotification(UserStatsReceived_t{NotificationGameId(), k_EResultOK, CSteamID(kOfflineUserId)});
    return true;
}

bool UserStatsStore::GetStat(const char* name, std::int32_t* data)
{
    std::lock_guard lock(m_mutex);
    if (!m_received || !data || !IsValidApiName(name))
    {
        return false;
    }
    const auto found = m_current.stats.find(name);
    *data = found == m_current.stats.end() ? 0 : found->second;
    return true;
}

bool UserStatsStore::SetStat(const char* name, std::int32_t data)
{
    std::lock_guard lock(m_mutex);
    if (!m_received || !IsValidApiName(name))
    {
        return false;
    }
    m_current.stats[name] = data;
    return true;
}

bool UserStatsStore::GetAchievement(const char* name, bool* achieved)
{
    std::lock_guard lock(m_mutex);
    if (!m_received || !achieved || !IsValidApiName(name))
    {
        return false;
    }
    const auto found = m_current.achievements.find(name);
    *achieved = found != m_current.achievements.end() && found->second;
    return true;
}

bool UserStatsStore::SetAchievement(const char* name)
{
    std::lock_guard lock(m_mutex);
    if (!m_received || !IsValidApiName(name))
    {
        return false;
    }
    m_current.achievements[name] = true;
    OutputDebugStringA((std::string("Achievement ") + name + ": achieved").c_str());
    return true;
}

bool UserStatsStore::StoreStats()
{
    if (HasFault("notloggedon") || HasFault("storerefused"))
    {
        return false;
    }
    std::lock_guard lock(m_mutex);
    if (!m_received)
    {
        return false;
    }
    const std::uint64_t gameId = NotificationGameId();
    if (HasFault("storeinvalid"))
    {
        // The platform rejects the values and goes back to the ones it holds.
        m_current.stats = m_stored.stats;
        m_current.achievements = m_stored.achievements;
        QueueNotification(UserStatsStored_t{gameId, k_EResultInvalidParam});
        return true;
    }
    if (HasFault("storefail"))
    {
        QueueNotification(UserStatsStored_t{gameId, k_EResultFail});
        return true;
    }
    UserStatsData next = m_stored;
    next.stats = m_current.stats;
    next.achievements = m_current.achievements;
    if (!Write(next))
    {
        QueueNotification(UserStatsStored_t{gameId, k_EResultIOFailure});
        return true;
    }
    QueueNotification(UserStatsStored_t{gameId, k_EResultOK});
    for (const auto& [name, achieved] : next.achievements)
    {
        const auto before = m_stored.achievements.find(name);
        if (achieved && (before == m_stored.achievements.end() || !before->second))
        {
            QueueNotification(AchievementStored(name, 0, 0));
        }
    }
    m_stored = std::move(next);
    return true;
}

bool UserStatsStore::IndicateAchievementProgress(const char* name, std::uint32_t current, std::uint32_t maximum)
{
    std::lock_guard lock(m_mutex);
    if (!m_received || !IsValidApiName(name) || maximum == 0 || current > maximum)
    {
        return false;
    }
    const auto found = m_current.achievements.find(name);
    if (found != m_current.achievements.end() && found->second)
    {
        return false;
    }
    QueueNotification(AchievementStored(name, current, maximum));
    return true;
}

SteamAPICall_t UserStatsStore::FindLeaderboard(const char* name)
{
    LeaderboardFindResult_t result = {};
    const bool ioFailure = HasFault("iofailure");
    if (!HasFault("notloggedon") && !ioFailure && IsValidApiName(name) && std::strlen(name) < k_cchLeaderboardNameMax)
    {
        std::lock_guard lock(m_mutex);
        LoadOnce();
        std::size_t index = 0;
        while (index < m_boards.size() && m_boards[index] != name)
        {
            ++index;
        }
        if (index == m_boards.size())
        {
            m_boards.emplace_back(name);
        }
        result.m_hSteamLeaderboard = index + 1;
        result.m_bLeaderboardFound = 1;
    }
    return QueueCallResult(result, ioFailure);
}

const char* UserStatsStore::GetLeaderboardName(SteamLeaderboard_t leaderboard)
{
    std::lock_guard lock(m_mutex);
    if (leaderboard == 0 || leaderboard > m_boards.size())
    {
        return "";
    }
    return m_boards[leaderboard - 1].c_str();
}

SteamAPICall_t UserStatsStore::UploadLeaderboardScore(SteamLeaderboard_t leaderboard,
                                                      ELeaderboardUploadScoreMethod method, std::int32_t score,
                                                      const std::int32_t*, int)
{
    LeaderboardScoreUploaded_t result = {};
    result.m_hSteamLeaderboard = leaderboard;
    result.m_nScore = score;
    const bool ioFailure = HasFault("iofailure");
    std::lock_guard lock(m_mutex);
    if (ioFailure || HasFault("notloggedon") || leaderboard == 0 || leaderboard > m_boards.size())
    {
        return QueueCallResult(result, ioFailure);
    }
    const std::string& name = m_boards[leaderboard - 1];
    const auto held = m_stored.leaderboards.find(name);
    const bool had = held != m_stored.leaderboards.end();
    const std::int32_t previous = had ? held->second : 0;
    bool change = !had;
    if (method == k_ELeaderboardUploadScoreMethodKeepBest)
    {
        change = change || score > previous;
    }
    else if (method == k_ELeaderboardUploadScoreMethodForceUpdate)
    {
        change = change || score != previous;
    }
    else
    {
        return QueueCallResult(result, false);
    }
    if (change)
    {
        UserStatsData next = m_stored;
        next.leaderboards[name] = score;
        if (!Write(next))
        {
            return QueueCallResult(result, false);
        }
        m_stored.leaderboards = next.leaderboards;
        m_current.leaderboards = next.leaderboards;
    }
    // Offline there is no leaderboard to look at: the debugger output tells what became of a score.
    const std::string line = "Leaderboard " + name + ": score " + std::to_string(score) +
                             (change ? " kept" : " dropped, " + std::to_string(previous) + " kept");
    OutputDebugStringA(line.c_str());
    // One player offline: the rank is first, or none before the first score.
    result.m_bSuccess = 1;
    result.m_bScoreChanged = change ? 1 : 0;
    result.m_nGlobalRankNew = 1;
    result.m_nGlobalRankPrevious = had ? 1 : 0;
    return QueueCallResult(result, false);
}

void UserStatsStore::Reset()
{
    std::lock_guard lock(m_mutex);
    m_loaded = false;
    m_writeBlocked = false;
    m_received = false;
    m_stored = {};
    m_current = {};
    m_boards.clear();
}
} // namespace steam
