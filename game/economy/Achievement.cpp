/*
 * Keeps local copies of the player's achievements, stats and leaderboard values and carries
 * changes to Steam from a timer. Setters write to the tables and raise a dirty flag; Update later
 * sends what is flagged, so game code never waits for the platform. Steam's answers come back
 * through the callback members while Update pumps them, and the first good stats answer opens the
 * way for storing and uploading. InitFromNames has to run first, since it fills the tables and
 * registers the timer.
 */
#include "game/economy/Achievement.h"

#include "base/Application/EventData.h"
#include "base/Application/EventSystem.h"
#include "base/GameObject/GameObject.h"
#include "base/data/DataObjectRef.h"
#include "base/utils/Callback.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"
#include "game/economy/CSteamLeaderboards.h"
#include "platform/win32/DebugOutput.h"

#include <cstring>

namespace
{
// Adding and removing the listener both go by this name, so they have to share it.
constexpr const char* kUpdateListenerName = "Achievement::Update";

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
    // Looks up with find, as indexing the map would enter the unknown name. For a const table the
    // returned pointer is to const, which lets the getters and setters share this function.
    const auto found = table.find(name);
    if (found == table.end())
    {
        LogConsoleFormat(LOGSOURCE(), notRegistered, name);
        return nullptr;
    }
    return &found->second;
}

// Returns a copy; an object without the key gives an empty list and so an empty table.
std::vector<std::string> ListOf(const GameObjectPtr& object, const char* key)
{
    return object->HasStringListByName(key) ? *object->StringListAtByName(key) : std::vector<std::string>();
}

void RemoveUpdateListener()
{
    // At the program's end the event system may be gone already, and its listeners with it.
    if (SingletonExists<EventSystem>())
    {
        EVENTSYSTEM()->RemoveListener(evtTimer, kUpdateListenerName);
    }
}
} // namespace

Achievement* ACHIEVEMENT()
{
    return AccessSingleton<Achievement>();
}

Achievement::Achievement()
{
    // Without Steam the id stays empty. An empty optional equals no number, so the three
    // notification handlers then turn away whatever they are given.
    if (ISteamUtils* utils = SteamUtils())
    {
        m_gameId = std::uint64_t{utils->GetAppID()};
    }
}

Achievement::~Achievement()
{
    // The timer's callback holds a plain pointer to this object, so it has to be removed before
    // the object goes.
    Shutdown();
    ReleaseSingleton(this);
}

bool Achievement::Init()
{
    DataObjectRef data(L"achievement", L".");
    if (!data)
    {
        return true;
    }
    const GameObjectPtr& object = data.GetObject();
    InitFromNames(
        {ListOf(object, "achievementlist"), ListOf(object, "achievementstatlist"), ListOf(object, "leaderboardlist")});
    return true;
}

void Achievement::InitFromNames(const Names& names)
{
    // The tables are filled before the listener exists, so an update never meets half-entered
    // names.
    ApplyNames(names);
    // Both interfaces are null when Steam is not running, which is why their users test them
    // first.
    m_user = SteamUser();
    m_userStats = SteamUserStats();
    m_steamLeaderboards = std::make_unique<CSteamLeaderboards>();
    EventSystem* events = EVENTSYSTEM();
    // The ticks in one second, truncated (50 at 0.02 s); the small addition only keeps a quotient
    // that rounding left a hair under a whole number from losing a tick.
    const auto interval = static_cast<std::uint16_t>(1.0 / events->GetTickInterval() + 1e-6);
    // A second call would otherwise add another listener under the same name.
    events->RemoveListener(evtTimer, kUpdateListenerName);
    events->AddListener(
        kUpdateListenerName,
        NewCallback<MethodCallback1Param<Achievement, bool, const EventData&>>(this, &Achievement::Update), evtTimer, 0,
        0, interval, 0);
}

void Achievement::Shutdown()
{
    RemoveUpdateListener();
    // UpdateLeaderboards checks for null, so a direct call after this does nothing.
    m_steamLeaderboards.reset();
}

void Achievement::ApplyNames(const Names& names)
{
    EnterNames(m_achievements, names.achievements, false);
    EnterNames(m_stats, names.stats, std::int32_t{0});
    EnterNames(m_leaderboards, names.leaderboards, std::int32_t{0});
    // Fresh tables hold nothing worth sending, so changes still pending from the old ones are
    // dropped.
    m_statsDirty = false;
    m_leaderboardsDirty = false;
}

bool Achievement::IsUserAchievementUnlocked(const std::string& name) const
{
    const bool* unlocked =
        Registered(m_achievements, name, L"IsUserAchievementUnlocked: achievement not registered: #");
    // An unregistered name reads the same as a locked achievement; the console line is the one
    // difference.
    return unlocked && *unlocked;
}

void Achievement::Unlock(const std::string& name)
{
    const auto found = m_achievements.find(name);
    if (found != m_achievements.end() && !found->second)
    {
        found->second = true;
        if (m_userStats)
        {
            // This sets the achievement in Steam's local state; the StoreStats call that the dirty
            // flag brings about sends it on.
            m_userStats->SetAchievement(name.c_str());
        }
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
    // An equal value is no change, which spares a new round of uploads.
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
    // With 120 held, 100 is ignored and 150 stored. Values start at 0, so a first score of 0 or
    // less is not kept either. An unknown name stops at the read and is logged once.
    if (GetLeaderboardInt(name, stored) && value > stored)
    {
        SetLeaderboardInt(name, value);
    }
}

bool Achievement::Update(const EventData&)
{
    // Runs the pending handlers first, so stats that arrive in this pump already count for the
    // m_statsValid test below.
    SteamAPI_RunCallbacks();
    if (!m_statsRequested)
    {
        if (m_user && m_userStats && m_user->BLoggedOn())
        {
            // A refused request is asked again next second.
            m_statsRequested = m_userStats->RequestCurrentStats();
        }
        else
        {
            // Not asked again before the program starts anew.
            m_statsRequested = true;
        }
    }
    // Before the player's stats have arrived the tables may hold just their starting zeros, and
    // storing those would overwrite the real values on the platform.
    if (m_statsValid)
    {
        StoreChangedStats();
        UpdateLeaderboards();
    }
    return false;
}

void Achievement::RequestStats(UserStatsReceived_t* received)
{
    // Steam can deliver notifications for other games as well, so the game id has to match.
    if (!m_userStats || !received || m_gameId != received->m_nGameID)
    {
        return;
    }
    if (received->m_eResult != k_EResultOK)
    {
        LogConsoleFormat(LOGSOURCE(), L"RequestStats - failed, #", static_cast<std::int32_t>(received->m_eResult));
        return;
    }
    OutputDebugStringW(L"Received stats and achievements from Steam");
    // One good answer is enough: a name that fails below is logged and keeps its table value,
    // while the others take the platform's.
    m_statsValid = true;
    for (auto& [name, unlocked] : m_achievements)
    {
        bool achieved = false;
        if (m_userStats->GetAchievement(name.c_str(), &achieved))
        {
            unlocked = achieved;
        }
        else
        {
            LogConsoleFormat(LOGSOURCE(), L"achievement inconsistency: #", name);
        }
    }
    for (auto& [name, value] : m_stats)
    {
        std::int32_t read = 0;
        if (m_userStats->GetStat(name.c_str(), &read))
        {
            value = read;
        }
        else
        {
            LogConsoleFormat(LOGSOURCE(), L"achievement stat inconsistency: #", name);
        }
    }
}

void Achievement::StoreChangedStats()
{
    if (!m_userStats || !m_statsDirty)
    {
        return;
    }
    // One flag covers the whole table, so every stat is sent, changed or not. Achievements are
    // missing here because Unlock has already set them.
    for (const auto& [name, value] : m_stats)
    {
        if (!m_userStats->SetStat(name.c_str(), value))
        {
            LogConsoleFormat(LOGSOURCE(), L"achievement set stat failed: #", name);
        }
    }
    // A refused store is tried again next second.
    m_statsDirty = !m_userStats->StoreStats();
}

void Achievement::StoreStats(UserStatsStored_t* stored)
{
    if (!stored || m_gameId != stored->m_nGameID)
    {
        return;
    }
    if (stored->m_eResult == k_EResultOK)
    {
        OutputDebugStringW(L"StoreStats - success");
    }
    else if (stored->m_eResult == k_EResultInvalidParam)
    {
        // The platform went back on the values it rejected: read everything again.
        OutputDebugStringW(L"StoreStats - some failed to validate");
        // Builds a successful stats notification by hand to reuse the reading in RequestStats. The
        // id passes its check, and m_gameId surely holds a value, since an empty one would have
        // returned above.
        UserStatsReceived_t again = {};
        again.m_nGameID = *m_gameId;
        again.m_eResult = k_EResultOK;
        RequestStats(&again);
    }
    else
    {
        LogConsoleFormat(LOGSOURCE(), L"StoreStats - failed, #", static_cast<std::int32_t>(stored->m_eResult));
    }
}

void Achievement::OnAchievementStored(UserAchievementStored_t* stored)
{
    if (!stored || m_gameId != stored->m_nGameID)
    {
        return;
    }
    // The length is bounded by the array, so a name that fills it without a closing zero is not
    // read past its end.
    const std::string name(stored->m_rgchAchievementName,
                           strnlen(stored->m_rgchAchievementName, sizeof(stored->m_rgchAchievementName)));
    // A maximum of 0 marks a full unlock; 3 of 10 would be logged as progress (3,10). The table is
    // not touched in either case.
    if (stored->m_nMaxProgress != 0)
    {
        LogConsoleFormat(LOGSOURCE(), L"Achievement '#' progress callback, (#,#)", name, stored->m_nCurProgress,
                         stored->m_nMaxProgress);
    }
    else
    {
        LogConsoleFormat(LOGSOURCE(), L"Achievement '#' unlocked!", name);
    }
}

void Achievement::UpdateLeaderboards()
{
    if (!m_steamLeaderboards)
    {
        return;
    }
    bool allFound = true;
    for (const auto& [name, value] : m_leaderboards)
    {
        // RequestFind stands left of the && so that it runs for every name, even after one was
        // missing. A new find replaces the unanswered one, so with three unknown names the last
        // one's answer comes through first and the others follow on later updates.
        allFound = m_steamLeaderboards->RequestFind(name) && allFound;
    }
    // The finds above run even when nothing has changed, so the handles are ready by the time a
    // score does.
    if (!allFound || !m_leaderboardsDirty)
    {
        return;
    }
    // One changed value sends all boards above 0 again; keep-best uploading makes the repeats
    // harmless. A value of 0 is the starting state and not a score.
    for (const auto& [name, value] : m_leaderboards)
    {
        if (value > 0)
        {
            m_steamLeaderboards->UploadScore(name, value);
        }
    }
    m_leaderboardsDirty = false;
}
