/*
 * Carries a park level from a quest document into the statistics and on to the leaderboard.
 * Loading and saving use the same "value" entry, so a saved command reads back with its level.
 * Execute stores the level before it announces it, because the announcement takes its text from
 * the level the statistics hold.
 */
#include "game/economy/SetParkLevel.h"

#include "base/utils/LogFormat.h"
#include "base/utils/XMLDocument.h"
#include "game/economy/Achievement.h"
#include "game/economy/Statistic.h"
#include "platform/steam/SteamApi.h"

namespace
{
const char* const kLeaderboard = "parklevel";
constexpr std::uint32_t kHighestParkLevel = 6;
} // namespace

bool SetParkLevel::Execute()
{
    Statistic* statistic = STATISTIC();
    statistic->m_ParkLevel = m_level;
    statistic->NotifyParkLevelChanged();

    Achievement* achievement = ACHIEVEMENT();
    std::int32_t best = 0;
    // The comparison is strict and needs a successful read first: with 3 stored, level 3 writes
    // nothing and level 4 is written.
    if (achievement->GetLeaderboardInt(kLeaderboard, best) && m_level > best &&
        achievement->SetLeaderboardInt(kLeaderboard, m_level))
    {
        if (ISteamUserStats* stats = SteamUserStats())
        {
            stats->IndicateAchievementProgress(kLeaderboard, static_cast<std::uint32_t>(best), kHighestParkLevel);
        }
    }
    return true;
}

bool SetParkLevel::LoadParameters(XMLDocument* document)
{
    if (!document)
    {
        return false;
    }
    if (!document->GetShort("value", m_level))
    {
        LogConsoleFormat(LOGSOURCE(), L"Could not load level parameter");
        return false;
    }
    return true;
}

bool SetParkLevel::SaveParameters(XMLDocument* document)
{
    if (!document)
    {
        return false;
    }
    if (!document->SetShort("value", m_level))
    {
        LogConsoleFormat(LOGSOURCE(), L"Could not save value");
        return false;
    }
    return true;
}

Command* SetParkLevel::Create(XMLDocument* document)
{
    return CreateLoadedCommand<SetParkLevel>(document);
}
