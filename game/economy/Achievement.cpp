#include "game/economy/Achievement.h"

#include "base/GameObject/GameObject.h"
#include "base/data/DataObjectRef.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"

namespace
{
template <class Value>
void EnterNames(std::map<std::string, Value>& table, const std::vector<std::string>& names, Value initial)
{
    table.clear();
    for (const std::string& name : names)
    {
        table.try_emplace(name, initial);
    }
}

std::vector<std::string> ListOf(const GameObjectPtr& object, const char* key)
{
    return object->HasStringListByName(key) ? *object->StringListAtByName(key) : std::vector<std::string>();
}
} // namespace

Achievement* ACHIEVEMENT()
{
    return AccessSingleton<Achievement>();
}

Achievement::~Achievement()
{
    ReleaseSingleton(this);
}

bool Achievement::Init()
{
    DataObjectRef data(L"achievement", L".");
    if (!data)
    {
        ApplyNames({});
        return true;
    }
    const GameObjectPtr& object = data.GetObject();
    ApplyNames(
        {ListOf(object, "achievementlist"), ListOf(object, "achievementstatlist"), ListOf(object, "leaderboardlist")});
    return true;
}

void Achievement::ApplyNames(const Names& names)
{
    EnterNames(m_achievements, names.achievements, false);
    EnterNames(m_stats, names.stats, std::int32_t{0});
    EnterNames(m_leaderboards, names.leaderboards, std::int32_t{0});
    m_statsDirty = false;
    m_leaderboardsDirty = false;
}

bool Achievement::IsUserAchievementUnlocked(const std::string& name) const
{
    const auto found = m_achievements.find(name);
    if (found == m_achievements.end())
    {
        LogConsoleFormat(LOGSOURCE(), L"IsUserAchievementUnlocked: achievement not registered: #", name);
        return false;
    }
    return found->second;
}

void Achievement::Unlock(const std::string& name)
{
    const auto found = m_achievements.find(name);
    if (found != m_achievements.end() && !found->second)
    {
        found->second = true;
        m_statsDirty = true;
    }
}

bool Achievement::GetUserAchievementStatInt(const std::string& name, std::int32_t& value) const
{
    const auto found = m_stats.find(name);
    if (found == m_stats.end())
    {
        LogConsoleFormat(LOGSOURCE(), L"GetUserAchievementStatInt: achievement stat not registered: #", name);
        return false;
    }
    value = found->second;
    return true;
}

bool Achievement::SetUserAchievementStatInt(const std::string& name, std::int32_t value)
{
    const auto found = m_stats.find(name);
    if (found == m_stats.end())
    {
        LogConsoleFormat(LOGSOURCE(), L"SetUserAchievementStatInt: achievement stat not registered: #", name);
        return false;
    }
    found->second = value;
    m_statsDirty = true;
    return true;
}

bool Achievement::GetLeaderboardInt(const std::string& name, std::int32_t& value) const
{
    const auto found = m_leaderboards.find(name);
    if (found == m_leaderboards.end())
    {
        LogConsoleFormat(LOGSOURCE(), L"GetLeaderboardInt: leaderboard not registered: #", name);
        return false;
    }
    value = found->second;
    return true;
}

bool Achievement::SetLeaderboardInt(const std::string& name, std::int32_t value)
{
    const auto found = m_leaderboards.find(name);
    if (found == m_leaderboards.end())
    {
        LogConsoleFormat(LOGSOURCE(), L"SetLeaderboardInt: leaderboard not registered: #", name);
        return false;
    }
    if (found->second != value)
    {
        found->second = value;
        m_leaderboardsDirty = true;
    }
    return true;
}
