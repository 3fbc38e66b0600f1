// The park's platform achievements, user stats and leaderboards, advanced from the state of the
// park once a game day (after the day's figures are counted). Leaderboards and stats only rise;
// an unlocked achievement is not examined again.
#include "game/economy/Statistic.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "game/economy/Achievement.h"
#include "game/economy/EcoSimImpl.h"
#include "game/economy/EconomyHooks.h"
#include "game/economy/ObjectIdsByKind.h"
#include "platform/steam/SteamApi.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace
{
constexpr float kHappySatisfaction = 1.0f;
constexpr float kFoodProductionGoal = 1000.0f;
constexpr std::int32_t kEntranceIncomeGoal = 3000;
constexpr std::int64_t kServiceProfitGoal = 2500;
constexpr std::int64_t kProfitGoal = 5000;
constexpr std::int64_t kParkValueGoal = 500000;
constexpr std::int64_t kMillionaireGoal = 1000000;
constexpr std::uint32_t kHappyVisitorsGoal = 250;

// Reads SATISFACTION through the accessor: a counted object without it is logged there and
// counts as unhappy.
bool IsActiveAndHappy(GameObject& object)
{
    // ACTIVE is tested first, so SATISFACTION is not read on an inactive object, and a missing
    // value is not logged for it. A value of exactly 1.0 counts as happy.
    return object.TestBool(ACTIVE) && *object.FloatAt(SATISFACTION) >= kHappySatisfaction;
}

std::int32_t CountHappyFlagged(KeyId flag)
{
    std::int32_t count = 0;
    for (const auto& [id, object] : GAMEOBJECTMANAGER()->GetFlaggedObjects(flag))
    {
        if (object && IsActiveAndHappy(*object))
        {
            ++count;
        }
    }
    return count;
}

// Resolves the collected ids to handles and drops those that no longer give an object. The
// returned handles are therefore non-null, and the callers dereference them without a test.
std::vector<GameObjectPtr> MembersOfKind(const std::wstring& folder, const std::string& kind)
{
    std::vector<std::uint32_t> ids;
    CollectObjectIdsByKind(ids, folder, kind);
    std::vector<GameObjectPtr> members;
    for (const std::uint32_t id : ids)
    {
        GameObjectPtr object;
        if (GAMEOBJECTMANAGER()->GetObject(id, object) && object)
        {
            members.push_back(object);
        }
    }
    return members;
}

std::int32_t CountHappyMembers(const std::wstring& folder, const std::string& kind)
{
    std::int32_t count = 0;
    for (const GameObjectPtr& member : MembersOfKind(folder, kind))
    {
        if (IsActiveAndHappy(*member))
        {
            ++count;
        }
    }
    return count;
}

// Both values are whole numbers that must fit a platform integer; out of range they stop at its
// ends rather than wrap.
std::int32_t SaturatedInt32(std::int64_t value)
{
    // The clamp works in 64 bits before the cast: 3000000000 becomes 2147483647 instead of a
    // negative number.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

std::int64_t TruncatedParkValue(double value)
{
    // The figure is never negative; only a value past the 64-bit range needs a stop.
    constexpr double kLimit = 9.2e18;
    // The clamp has to precede the cast, since converting a double outside the 64-bit range is
    // undefined; 9.2e18 lies just below that range's upper end. Fractions are cut off, so 499999.9
    // becomes 499999.
    return static_cast<std::int64_t>(std::trunc(std::clamp(value, -kLimit, kLimit)));
}

// A raised stat shows its achievement's progress on the platform, when the platform runs.
void RaiseStat(Achievement& achievement, const std::string& name, std::int32_t value, const char* progress,
               std::uint32_t maximum)
{
    std::int32_t stored = 0;
    // The stat is written only after a successful read and only for a strictly higher value: with
    // 7 stored, 5 and 7 change nothing, while 8 is stored and shown as 8 of the maximum. The stat
    // name and the achievement name in progress are separate identifiers and may differ.
    if (achievement.GetUserAchievementStatInt(name, stored) && value > stored &&
        achievement.SetUserAchievementStatInt(name, value))
    {
        if (ISteamUserStats* stats = SteamUserStats())
        {
            stats->IndicateAchievementProgress(progress, static_cast<std::uint32_t>(value), maximum);
        }
    }
}

bool IsLocked(const Achievement& achievement, const std::string& name)
{
    return !achievement.IsUserAchievementUnlocked(name);
}

// A gorilla family: a breeding pair (two happy adults that can breed, one of each sex) and at
// least one happy young that cannot breed yet, all active.
bool HasGorillaFamily()
{
    // A need code of 0 gives no key. Each happy gorilla then counts as young below, no pair can
    // form and the result is false.
    const NeedCode copulate = NeedCodes::GetCode("copulate");
    const KeyId canBreed = copulate != 0 ? NeedCodes::GetKey(NeedKey::Need, copulate) : 0;
    bool male = false;
    bool female = false;
    bool young = false;
    for (const GameObjectPtr& gorilla : MembersOfKind(L"animal\\gorilla", "gorilla"))
    {
        if (!IsActiveAndHappy(*gorilla))
        {
            continue;
        }
        // Having the need at all marks an adult; its value is not read. The continue keeps a young
        // animal from also filling one of the pair's places, so a family takes at least three
        // animals.
        if (canBreed == 0 || !gorilla->HasFloat(canBreed))
        {
            young = true;
            continue;
        }
        // A gorilla without SEX gets -1, which matches neither side of the pair.
        const std::int16_t sex = gorilla->HasShort(SEX) ? *gorilla->ShortAt(SEX) : -1;
        male = male || sex == 0;
        female = female || sex == 1;
    }
    return male && female && young;
}

bool HasMutatedHippo()
{
    for (const GameObjectPtr& hippo : MembersOfKind(L"animal\\hippo", "hippo"))
    {
        // Satisfaction plays no part here: an active mutated hippo is enough even when it is
        // unhappy.
        if (hippo->TestBool(ACTIVE) && hippo->TestBool(MUTATED))
        {
            return true;
        }
    }
    return false;
}

// Searches from the newest record back and stops at the first that qualifies; an empty history
// gives false. Each record is judged alone, so amounts are not added up across months.
template <class Qualifies> bool AnyMonth(const std::vector<MonthRecord>& months, Qualifies&& qualifies)
{
    for (auto record = months.rbegin(); record != months.rend(); ++record)
    {
        if (qualifies(*record))
        {
            return true;
        }
    }
    return false;
}

bool EntranceIncomeReached(const MonthRecord& record)
{
    const auto income = record.incomeAccounts.find("entrancefee");
    // A month without the account does not qualify. Months of 2000 and 1500 do not reach the goal
    // of 3000 together.
    return income != record.incomeAccounts.end() && income->second >= kEntranceIncomeGoal;
}

bool ServiceProfitReached(const MonthRecord& record)
{
    const auto income = record.incomeAccounts.find("service");
    const auto outgo = record.outgoAccounts.find("service");
    // Both accounts must be present in the month. The income is widened before the subtraction so
    // that the difference of two 32-bit amounts cannot overflow; 3000 less 500 gives 2500 and just
    // qualifies.
    return income != record.incomeAccounts.end() && outgo != record.outgoAccounts.end() &&
           static_cast<std::int64_t>(income->second) - outgo->second >= kServiceProfitGoal;
}

bool ProfitReached(const MonthRecord& record)
{
    return record.totalIncome - record.totalOutgo >= kProfitGoal;
}
} // namespace

void Statistic::AdvanceAchievements() const
{
    Achievement& achievement = *ACHIEVEMENT();
    const std::int64_t deposit = ECOSIM()->GetDeposit();
    // The condition is passed as a callable so that it runs only while the achievement is locked;
    // a plain bool would cost the object scans each day even after unlocking.
    const auto unlockWhen = [&](const char* name, auto&& holds)
    {
        if (IsLocked(achievement, name) && holds())
        {
            achievement.Unlock(name);
        }
    };

    // Counted once and used twice, for the leaderboard here and for the "happyanimals" stat
    // further down, so both see the same number.
    const std::int32_t happyAnimals = CountHappyFlagged(ANIMAL);
    achievement.RaiseLeaderboardInt("happy_animals", happyAnimals);
    achievement.RaiseLeaderboardInt("happy_visitors", CountHappyFlagged(VISITOR));
    achievement.RaiseLeaderboardInt("visitors", SaturatedInt32(m_visitors));
    achievement.RaiseLeaderboardInt("parkvalue", SaturatedInt32(TruncatedParkValue(m_parkSellValue)));
    achievement.RaiseLeaderboardInt("bank_balance", SaturatedInt32(deposit));

    unlockWhen("production", [] { return EconomyFoodProduction() >= kFoodProductionGoal; });
    unlockWhen("happy_gazelle", [] { return CountHappyMembers(L"animal\\gazelle", "gazelle") >= 1; });
    unlockWhen("happy_cougar", [] { return CountHappyMembers(L"animal\\cougar", "cougar") >= 1; });
    unlockWhen("gorilla_family", [] { return HasGorillaFamily(); });
    // RaiseStat does not look at the lock itself. The test out here also saves the counting in its
    // arguments once the achievement is unlocked.
    if (IsLocked(achievement, "tiger_breeder"))
    {
        RaiseStat(achievement, "breeded_tigers", GetBirthCount("tiger"), "tiger_breeder", 10);
    }
    unlockWhen("hippo_breeder", [] { return HasMutatedHippo(); });
    if (IsLocked(achievement, "kingpenguin_preserver"))
    {
        RaiseStat(achievement, "happy_kingpenguins", CountHappyMembers(L"animal\\kingpenguin", "kingpenguin"),
                  "kingpenguin_preserver", 200);
    }
    if (IsLocked(achievement, "rainforest"))
    {
        RaiseStat(achievement, "happy_raintrees", CountHappyMembers(L"plant\\raintree", "raintree"), "rainforest", 500);
    }
    unlockWhen("entranceincome", [&] { return AnyMonth(m_months, EntranceIncomeReached); });
    unlockWhen("serviceprofit", [&] { return AnyMonth(m_months, ServiceProfitReached); });
    unlockWhen("profit", [&] { return AnyMonth(m_months, ProfitReached); });
    // Compares the same truncated figure that goes to the leaderboard, so a value of 499999.9 does
    // not unlock it yet.
    unlockWhen("parkvalue", [&] { return TruncatedParkValue(m_parkSellValue) >= kParkValueGoal; });
    unlockWhen("millionaire", [&] { return deposit >= kMillionaireGoal; });
    // These three stats are raised without a lock test, so they can go on rising after their
    // achievements are unlocked.
    RaiseStat(achievement, "happyanimals", happyAnimals, "happyanimals", 200);
    RaiseStat(achievement, "happyspecies", CountHappySpecies(0), "happyspecies", 30);
    RaiseStat(achievement, "breeded_animals", GetBirthCount(""), "baby_boomer", 300);
    // Uses the stored visitor count and average, not the count of happy visitors sent to the
    // leaderboard: 250 visitors averaging 0.9 do not qualify, even if many of them are happy.
    unlockWhen("happy_visitors",
               [&] { return m_visitors >= kHappyVisitorsGoal && m_visitorSatisfaction >= kHappySatisfaction; });
}
