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

// The value stored under a registered name; null, with the console line, for any other name.
template <class Table>
auto Registered(Table& table, const std::string& name, const wchar_t* notRegistered) -> decltype(&table.begin()->second)
{
    const auto found = table.find(name);
    if (found == table.end())
    {
        LogConsoleFormat(LOGSOURCE(), notRegistered, name);
        return nullptr;
    }
    return &found->second;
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
    const bool* unlocked =
        Registered(m_achievements, name, L"IsUserAchievementUnlocked: achievement not registered: #");
    return unlocked && *unlocked;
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
    const std::int32_t* stored =
        Registered(m_stats, name, L"GetUserAchievementStatInt: achievement stat not registered: #");
    if (stored)
    {
        value = *stored;
    }
    return stored != nullptr;
}

bool Achievement::SetUserAchievementStatInt(const std::string& name, std::int32_t value)
{
    std::int32_t* stored = Registered(m_stats, name, L"SetUserAchievementStatInt: achievement stat not registered: #");
    if (!stored)
    {
        return false;
    }
    *stored = value;
    m_statsDirty = true;
    return true;
}

bool Achievement::GetLeaderboardInt(const std::string& name, std::int32_t& value) const
{
    const std::int32_t* stored = Registered(m_leaderboards, name, L"GetLeaderboardInt: leaderboard not registered: #");
    if (stored)
    {
        value = *stored;
    }
    return stored != nullptr;
}

bool Achievement::SetLeaderboardInt(const std::string& name, std::int32_t value)
{
    std::int32_t* stored = Registered(m_leaderboards, name, L"SetLeaderboardInt: leaderboard not registered: #");
    if (!stored)
    {
        return false;
    }
    if (*stored != value)
    {
        *stored = value;
        m_leaderboardsDirty = true;
    }
    return true;
}

void Achievement::RaiseLeaderboardInt(const std::string& name, std::int32_t value)
{
    std::int32_t stored = 0;
    if (GetLeaderboardInt(name, stored) && value > stored)
    {
        SetLeaderboardInt(name, value);
    }
}
