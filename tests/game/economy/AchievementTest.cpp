// The achievement tables and the park's daily achievement, stat and leaderboard checks.
#include "StatisticFixture.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/data/DataImpl.h"
#include "base/data/DataStart.h"
#include "base/utils/Singleton.h"
#include "base/utils/XMLDocument.h"
#include "game/economy/Achievement.h"
#include "game/economy/CompareStringVariable.h"
#include "game/economy/EconomyHooks.h"
#include "game/economy/ObjectIdsByKind.h"
#include "game/economy/Statistic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

namespace
{
// Holds the three name lists in the order achievements, stats, leaderboards. The tables are
// separate, so a name may stand in two of them: "happy_visitors" and "parkvalue" are both an
// achievement and a leaderboard. "happyanimals" is a stat while "happy_animals" is a leaderboard,
// and mixing them up makes the lookup fail.
Achievement::Names ParkNames()
{
    return {
        {"production", "happy_gazelle", "happy_cougar", "gorilla_family", "tiger_breeder", "hippo_breeder",
         "kingpenguin_preserver", "rainforest", "entranceincome", "serviceprofit", "profit", "parkvalue", "millionaire",
         "happy_visitors"},
        {"breeded_tigers", "happy_kingpenguins", "happy_raintrees", "happyanimals", "happyspecies", "breeded_animals"},
        {"happy_animals", "happy_visitors", "visitors", "parkvalue", "bank_balance"}};
}

// A failed lookup leaves the out value alone, so -99 comes back when the name is not registered.
// The check is an EXPECT because ASSERT cannot be used in a function that returns a value.
std::int32_t Leaderboard(const std::string& name)
{
    std::int32_t value = -99;
    EXPECT_TRUE(ACHIEVEMENT()->GetLeaderboardInt(name, value)) << name;
    return value;
}

std::int32_t Stat(const std::string& name)
{
    std::int32_t value = -99;
    EXPECT_TRUE(ACHIEVEMENT()->GetUserAchievementStatInt(name, value)) << name;
    return value;
}

// An unregistered name also answers false. A misspelt name would therefore pass every
// EXPECT_FALSE(Unlocked(...)), so names used that way have to stand in ParkNames().
bool Unlocked(const std::string& name)
{
    return ACHIEVEMENT()->IsUserAchievementUnlocked(name);
}

// Lives at namespace scope because the hook in SetUp reads it through a lambda without captures.
// It outlives a single test, which is why SetUp puts it back to 0.
float g_foodProduction = 0.0f;
} // namespace

TEST_F(EcoSimFixture, AchievementTablesKnowOnlyTheirNames)
{
    Achievement* achievement = ACHIEVEMENT();
    // Without the data object every table is empty, and Init still succeeds.
    EXPECT_TRUE(achievement->Init());
    EXPECT_FALSE(achievement->IsUserAchievementUnlocked("feeder"));
    EXPECT_EQ(CountConsole(L"IsUserAchievementUnlocked: achievement not registered: feeder"), 1);

    // "feeder" is listed twice on purpose: a repeated name must still give one working entry,
    // which the unlock further down checks.
    achievement->ApplyNames({{"feeder", "feeder"}, {"sold"}, {"visitors"}});
    // The 7 is a marker. The getters below are called with names they do not know and must not
    // write to it.
    std::int32_t value = 7;
    struct Case
    {
        bool result;
        const wchar_t* line;
    };
    // The four calls run while this array is filled, in the order written, so the log lines and
    // return values are complete before the loop looks at them. Each name is registered in one of
    // the other tables: "visitors" is a leaderboard asked for as a stat, "sold" a stat asked for
    // as a leaderboard.
    const Case unknown[] = {
        {achievement->GetUserAchievementStatInt("visitors", value),
         L"GetUserAchievementStatInt: achievement stat not registered: visitors"},
        {achievement->SetUserAchievementStatInt("visitors", 3),
         L"SetUserAchievementStatInt: achievement stat not registered: visitors"},
        {achievement->GetLeaderboardInt("sold", value), L"GetLeaderboardInt: leaderboard not registered: sold"},
        {achievement->SetLeaderboardInt("sold", 3), L"SetLeaderboardInt: leaderboard not registered: sold"},
    };
    for (const Case& c : unknown)
    {
        EXPECT_FALSE(c.result) << c.line;
        EXPECT_EQ(CountConsole(c.line), 1) << c.line;
    }
    EXPECT_EQ(value, 7);
    EXPECT_FALSE(achievement->AreStatsDirty());
    EXPECT_FALSE(achievement->AreLeaderboardsDirty());

    // Unknown names are ignored without a word; a known one unlocks once.
    const std::size_t lines = console.size();
    achievement->Unlock("sold");
    // Compares the size of the whole log and not the count of one text, so a line of whatever
    // wording would be noticed.
    EXPECT_EQ(console.size(), lines);
    EXPECT_FALSE(achievement->AreStatsDirty());
    achievement->Unlock("feeder");
    EXPECT_TRUE(achievement->IsUserAchievementUnlocked("feeder"));
    EXPECT_TRUE(achievement->AreStatsDirty());

    // A stat set to its own value still counts as changed; a leaderboard does not.
    achievement->ApplyNames({{"feeder"}, {"sold"}, {"visitors"}});
    // Applying names again rebuilds the tables: "feeder" was unlocked just above and is locked
    // again. Later tests lean on this to relock everything between checks.
    EXPECT_FALSE(achievement->IsUserAchievementUnlocked("feeder"));
    EXPECT_TRUE(achievement->SetUserAchievementStatInt("sold", 0));
    EXPECT_TRUE(achievement->AreStatsDirty());
    EXPECT_TRUE(achievement->SetLeaderboardInt("visitors", 0));
    // The leaderboard already held 0, so there is nothing to upload. The stat set to its own 0 two
    // lines earlier does count as a change.
    EXPECT_FALSE(achievement->AreLeaderboardsDirty());
    EXPECT_TRUE(achievement->SetLeaderboardInt("visitors", 12));
    EXPECT_TRUE(achievement->AreLeaderboardsDirty());
    EXPECT_TRUE(achievement->GetLeaderboardInt("visitors", value));
    EXPECT_EQ(value, 12);
}

// Takes the names through the real data store instead of ApplyNames: the ini files are written to
// the temporary folder, the store loads them, and Init() fills the tables from what it finds.
TEST_F(EcoSimFixture, AchievementNamesComeFromTheDataObject)
{
    // The data store's object hooks are installed before the store's Init() runs, since loading
    // the ini file builds a data object.
    GameObjectHooks objects;
    AddDataStoreHooks(objects);
    GameObjectHooks::Install(objects);
    // "profit" stands between two "feeder" entries, so the repeated name must not swallow its
    // neighbour. There is no achievementstatlist here, although its type is declared below.
    folder.Write("init/achievement.ini", "achievementlist = feeder, profit, feeder\n"
                                         "leaderboardlist = visitors\n");
    folder.Write("init/datatypes.ini", "achievementlist = string_vector\nachievementstatlist = string_vector\n"
                                       "leaderboardlist = string_vector\n");
    DataImpl* store = DATA();
    store->SetProgramFolder(folder.ProgramPath());
    store->AddObjectFolder(L"init");
    store->AddTypeFolder(L"init");
    ASSERT_TRUE(store->Init());
    Achievement* achievement = ACHIEVEMENT();
    EXPECT_TRUE(achievement->Init());
    EXPECT_FALSE(achievement->IsUserAchievementUnlocked("profit"));
    achievement->Unlock("profit");
    // Unlocking an unregistered name does nothing, so this passing proves that "profit" came in
    // from the ini file.
    EXPECT_TRUE(achievement->IsUserAchievementUnlocked("profit"));
    std::int32_t value = -1;
    EXPECT_TRUE(achievement->GetLeaderboardInt("visitors", value));
    EXPECT_EQ(value, 0);
    // The missing stat list is an empty table.
    EXPECT_FALSE(achievement->GetUserAchievementStatInt("breeded_tigers", value));
}

// Fixture for the park's checks. A test places objects or books money, runs
// Statistic::EvaluateMonth() and then reads the achievement tables through the helpers at the top.
class AchievementChecks : public StatisticFixture
{
protected:
    void SetUp() override
    {
        // The base has to go first: economy, used on the next line, is set up there.
        StatisticFixture::SetUp();
        economy->ApplySettings({{"entrancefee", "service", "food"}, {}, {}, 0.0f});
        ACHIEVEMENT()->ApplyNames(ParkNames());
        g_foodProduction = 0.0f;
        // Starts from the hooks already in place and replaces one of them. Installing a fresh
        // EconomyHooks would drop what the base fixture set.
        EconomyHooks hooks = EconomyHooks::Get();
        // Reads the variable at each call, so a test can change g_foodProduction after SetUp and
        // the next check sees the new value.
        hooks.foodProduction = [] { return g_foodProduction; };
        EconomyHooks::Install(hooks);
    }

    // An animal (or plant) of a kind in its own folder, as the catalogue places them.
    GameObjectPtr Member(const std::wstring& folderName, const std::string& kind, float satisfaction,
                         bool active = true)
    {
        // Sets no "animal" flag. A test that needs the object among the flagged animals has to add
        // it, as the lion and the tiger below do through Make().
        GameObjectPtr object(new GameObject(L"member", folderName));
        object->SetId(m_nextMember++);
        object->AddBool("active", active);
        object->AddString("kind", kind);
        object->AddFloat("satisfaction", satisfaction);
        GAMEOBJECTMANAGER()->AddObject(object);
        return object;
    }

    GameObjectPtr Visitor(float satisfaction)
    {
        return Make(L"guest",
                    [&](GameObject& o)
                    {
                        o.AddBool("visitor", true);
                        o.AddFloat("satisfaction", satisfaction);
                    });
    }

private:
    // Each test gets a new fixture object, so the ids start at 10000 again and rise in the order
    // of creation.
    std::uint32_t m_nextMember = 10000;
};

TEST_F(AchievementChecks, ObjectIdsByKindKeepToTheFolderAndTheKind)
{
    const GameObjectPtr gazelle = Member(L"animal\\gazelle", "gazelle", 1.0f);
    const GameObjectPtr stray = Member(L"animal\\cougar", "gazelle", 1.0f);
    Member(L"animal\\gazelle", "gazelle2", 1.0f);
    Make(L"kindless", [](GameObject&) {});
    // The 7 already in the list shows that the function appends and does not clear. The same call
    // must pass over the stray in the cougar folder, the kind "gazelle2", which merely begins with
    // the text, and the object given no kind.
    std::vector<std::uint32_t> ids{7};
    CollectObjectIdsByKind(ids, L"animal\\gazelle", "gazelle");
    EXPECT_EQ(ids, (std::vector<std::uint32_t>{7, gazelle->GetId()}));
    ids.clear();
    // An empty folder name means no limit on the folder, so the stray is found too. The result is
    // sorted because the order of the search is not promised; the expected list is in order since
    // the gazelle got the lower id.
    CollectObjectIdsByKind(ids, L"", "gazelle");
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<std::uint32_t>{gazelle->GetId(), stray->GetId()}));
}

TEST(CompareStringVariableTest, ComparesInByteOrderAndRefusesWhatItCannotCompare)
{
    const GameObjectPtr keeper(new GameObject(L"keeper", L"staff"));
    keeper->AddString("kind", "keeper");
    // The two escapes are the UTF-8 bytes of an accented e; "t" is no hex digit, so the second
    // escape ends where it should. The first byte is 195, above "z" at 122. Compared as signed
    // chars it would be -61 and sort before it.
    keeper->AddString("accounttype", "\xc3\xa9tal");
    const struct
    {
        KeyId key;
        // A plain integer, so that the rows can pass 0, 6 and -3, which are no operators and must
        // give false.
        std::int32_t comparison;
        const char* text;
        bool result;
    } kCases[] = {
        {KIND, kStringEqual, "keeper", true},
        {KIND, kStringLessOrEqual, "keeper", true},
        {KIND, kStringGreaterOrEqual, "keeper", true},
        {KIND, kStringLess, "keeper", false},
        {KIND, kStringGreater, "keeper", false},
        // A text before every longer text it begins.
        {KIND, kStringGreater, "keep", true},
        {KIND, kStringLess, "keepers", true},
        {KIND, kStringLess, "kiwi", true},
        {KIND, kStringGreater, "Keeper", true},
        // Bytes above 127 come after every ASCII byte.
        {ACCOUNTTYPE, kStringGreater, "zoo", true},
        {KIND, kStringEqual, "", false},
        // No such operator, and no such variable.
        {KIND, 0, "keeper", false},
        {KIND, 6, "keeper", false},
        {KIND, -3, "keeper", false},
        {SOURCENODENAME, kStringEqual, "", false},
    };
    // The last row asks for a variable the keeper does not have. It must give false even against
    // an empty text: a missing variable is not an empty one.
    for (const auto& c : kCases)
    {
        EXPECT_EQ(CompareStringVariable(*keeper, c.key, c.comparison, c.text), c.result)
            << c.key << " " << c.comparison << " " << c.text;
    }
}

TEST_F(AchievementChecks, LeaderboardsOnlyRiseAndStopAtTheIntegerEnds)
{
    Statistic* statistic = STATISTIC();
    // Dead and environment animals count on the leaderboard; inactive and unhappy ones do not.
    Make(L"lion",
         [](GameObject& o)
         {
             o.AddBool("animal", true);
             o.AddFloat("satisfaction", 1.0f);
         });
    const GameObjectPtr ghost = Make(L"ghost",
                                     [](GameObject& o)
                                     {
                                         o.AddBool("animal", true);
                                         o.AddFloat("satisfaction", 1.5f);
                                     });
    // Puts the ghost into the fixture's set of dead objects. Its satisfaction of 1.5 also shows
    // that values above 1 count as happy.
    dead.insert(ghost->GetId());
    Make(L"bird",
         [](GameObject& o)
         {
             o.AddBool("animal", true);
             o.AddBool("environmentanimal", true);
             o.AddFloat("satisfaction", 1.0f);
         });
    Make(L"sleeper",
         [](GameObject& o)
         {
             o.AddBool("animal", true);
             o.AddFloat("satisfaction", 1.0f);
             *o.BoolAt(ACTIVE) = false;
         });
    Make(L"grump",
         [](GameObject& o)
         {
             o.AddBool("animal", true);
             o.AddFloat("satisfaction", 0.99f);
         });
    Visitor(1.0f);
    Visitor(0.5f);
    economy->SetDeposit(-1234);
    statistic->EvaluateMonth();
    // The lion, the ghost and the bird make 3. The sleeper is inactive and the grump's 0.99 is
    // below the limit of 1.
    EXPECT_EQ(Leaderboard("happy_animals"), 3);
    EXPECT_EQ(Leaderboard("happy_visitors"), 1);
    EXPECT_EQ(Leaderboard("visitors"), 2);
    EXPECT_EQ(Stat("happyanimals"), 3);
    // A negative deposit is below the stored 0: the leaderboard keeps 0.
    EXPECT_EQ(Leaderboard("bank_balance"), 0);

    // The table itself accepts a lower value, here -5000 over 0. The rule that leaderboards only
    // rise belongs to the monthly check, which then replaces -5000 with the higher -1234.
    ACHIEVEMENT()->SetLeaderboardInt("bank_balance", -5000);
    statistic->EvaluateMonth();
    EXPECT_EQ(Leaderboard("bank_balance"), -1234);

    // 2^40 does not fit in 32 bits, so the value has to be clipped to 2147483647. Simply cutting
    // it to its low 32 bits would give 0.
    economy->SetDeposit(std::int64_t{1} << 40);
    dead.clear();
    statistic->EvaluateMonth();
    EXPECT_EQ(Leaderboard("bank_balance"), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(Leaderboard("happy_animals"), 3);

    // Fewer happy animals later leave the leaderboard and the stat as they were.
    for (const auto& [id, object] : GAMEOBJECTMANAGER()->GetFlaggedObjects(ANIMAL))
    {
        *object->FloatAt(SATISFACTION) = 0.0f;
    }
    // All flagged animals now have satisfaction 0, so the count falls from 3 to 0, and neither
    // table may follow it down.
    statistic->EvaluateMonth();
    EXPECT_EQ(Leaderboard("happy_animals"), 3);
    EXPECT_EQ(Stat("happyanimals"), 3);
    EXPECT_TRUE(Unlocked("millionaire"));
}

TEST_F(AchievementChecks, TheParkValueCountsInWholeUnits)
{
    Statistic* statistic = STATISTIC();
    // Sold objects at their offer: the park's sell value is the sum.
    const GameObjectPtr estate = Make(L"estate", [](GameObject& o) { o.AddLong("saleoffer", 499999); });
    statistic->EvaluateMonth();
    // One below the goal: 499999 reaches the leaderboard but leaves the achievement locked, while
    // exactly 500000 unlocks it.
    EXPECT_EQ(Leaderboard("parkvalue"), 499999);
    EXPECT_FALSE(Unlocked("parkvalue"));
    *estate->LongAt(SALEOFFER) = 500000;
    statistic->EvaluateMonth();
    EXPECT_EQ(Leaderboard("parkvalue"), 500000);
    EXPECT_TRUE(Unlocked("parkvalue"));
}

TEST_F(AchievementChecks, MonthRecordsUnlockIncomeAndProfitAchievements)
{
    Statistic* statistic = STATISTIC();
    // Amounts are positive in both directions; the outgo flag decides whether the sum is income or
    // expense.
    const auto book = [&](const char* type, std::int32_t amount, bool outgo)
    { economy->Transaction(type, amount, 1.0f, outgo, false, false); };
    // Month 1: just short of the entrance and service goals, a profit of 5399.
    book("entrancefee", 2999, false);
    book("service", 2400, false);
    statistic->EvaluateMonth();
    // The running month's record shows the bookings only after this day's check.
    EXPECT_FALSE(Unlocked("profit"));
    // The second call is needed: the first runs its checks before it writes the bookings into the
    // month's record. The pairs of calls further down are there for the same reason.
    statistic->EvaluateMonth();
    EXPECT_TRUE(Unlocked("profit"));
    EXPECT_FALSE(Unlocked("entranceincome"));
    EXPECT_FALSE(Unlocked("serviceprofit"));

    // Month 2: 3000 of entrance fees.
    statistic->CollectMonth(false);
    book("entrancefee", 3000, false);
    statistic->EvaluateMonth();
    statistic->EvaluateMonth();
    EXPECT_TRUE(Unlocked("entranceincome"));

    // Month 3 has nothing yet: the older months still qualify.
    statistic->CollectMonth(false);
    // Locks everything again, so what is unlocked after the next check can come only from the
    // stored months and not from an earlier unlock.
    ACHIEVEMENT()->ApplyNames(ParkNames());
    statistic->EvaluateMonth();
    EXPECT_TRUE(Unlocked("entranceincome"));
    EXPECT_TRUE(Unlocked("profit"));
    // Month 1 is still looked at, but its service income of 2400 is short of the 2500 needed.
    EXPECT_FALSE(Unlocked("serviceprofit"));

    // 2600 in and 100 out on "service": a service profit of 2500.
    book("service", 2600, false);
    book("service", 100, true);
    statistic->EvaluateMonth();
    statistic->EvaluateMonth();
    EXPECT_TRUE(Unlocked("serviceprofit"));
    EXPECT_EQ(statistic->GetMonthCount(), 3u);
}

namespace
{
// A saved game's month with the "service" income 2600 and the outgo map given: a game saved
// with an account type that the data no longer has keeps its entries as they were saved.
std::string ServiceMonthText(const std::string& outgoKeys, const std::string& outgoValues, int outgoCount)
{
    std::string text = "<monthdata><monthdatasize.ul>1</monthdatasize.ul><0>";
    for (const char* name :
         {"animalsatisfaction", "visitorsatisfaction", "visitoradrenalin", "staffsatisfaction", "plantsatisfaction"})
    {
        text += std::string("<") + name + ".f>0</" + name + ".f>";
    }
    for (const char* name :
         {"visitors", "staffs", "animals", "animaldevices", "services", "plants", "decorations", "newvisitors"})
    {
        text += std::string("<") + name + ".ul>0</" + name + ".ul>";
    }
    text += "<parklevel.i>1</parklevel.i><moneyaccount.ll>0</moneyaccount.ll><totalincome.ll>2600</totalincome.ll>"
            "<totaloutgo.ll>0</totaloutgo.ll><monthcounter.us>0</monthcounter.us><year.us>1</year.us>"
            "<month.us>1</month.us>";
    // Keys and values are two parallel lists joined by their index: key 0 "service" belongs to
    // value 0, the 2600.
    text += "<incomeaccounts><size.ui>1</size.ui><keys><0.st>service</0.st></keys><values><0.l>2600</0.l></values>"
            "</incomeaccounts>";
    text += "<outgoaccounts><size.ui>" + std::to_string(outgoCount) + "</size.ui><keys>" + outgoKeys +
            "</keys><values>" + outgoValues + "</values></outgoaccounts>";
    return text + "</0></monthdata>";
}
} // namespace

TEST_F(AchievementChecks, AServiceIncomeWithoutAnOutgoEntryIsNoServiceProfit)
{
    // The data's account types no longer include "service": the loaded record keeps what it held.
    economy->ApplySettings({{"entrancefee", "food"}, {}, {}, 0.0f});
    // The income is 2600 in each row. An outgo of 100 leaves 2500 and unlocks, 101 leaves 2499 and
    // does not. An entry of 0 unlocks, yet no entry at all does not: the check needs "service" on
    // both sides.
    const struct
    {
        const char* label;
        std::string outgoKeys;
        std::string outgoValues;
        int outgoCount;
        bool unlocked;
    } kCases[] = {
        {"no outgo entry", "", "", 0, false},
        {"an outgo entry of 0", "<0.st>service</0.st>", "<0.l>0</0.l>", 1, true},
        {"an outgo of 101", "<0.st>service</0.st>", "<0.l>101</0.l>", 1, false},
        {"an outgo of 100", "<0.st>service</0.st>", "<0.l>100</0.l>", 1, true},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.label);
        // Relocks the achievements, so an unlock from one row cannot carry over into the next.
        ACHIEVEMENT()->ApplyNames(ParkNames());
        Statistic* statistic = STATISTIC();
        XMLDocument document;
        ASSERT_TRUE(document.OpenText(ServiceMonthText(c.outgoKeys, c.outgoValues, c.outgoCount)));
        ASSERT_TRUE(statistic->Load(document, 27));
        // Still 1 after the later rows, so loading replaces the months held before and does not
        // add to them.
        ASSERT_EQ(statistic->GetMonthCount(), 1u);
        // Runs the achievement checks alone on the record just loaded, without the rest of the
        // monthly evaluation.
        statistic->AdvanceAchievements();
        EXPECT_EQ(Unlocked("serviceprofit"), c.unlocked);
    }
}

TEST_F(AchievementChecks, KindsInTheirFoldersUnlockAndRaiseTheirStats)
{
    Statistic* statistic = STATISTIC();
    // A happy but inactive gazelle, a gazelle kind in the wrong folder and an unhappy cougar
    // unlock nothing.
    Member(L"animal\\gazelle", "gazelle", 1.0f, false);
    Member(L"animal\\antelope", "gazelle", 1.0f);
    const GameObjectPtr cougar = Member(L"animal\\cougar", "cougar", 0.5f);
    // The satisfaction stays at 0.1 for the whole test. The hippo achievement unlocks later
    // through the "mutated" flag, so it does not ask for a happy animal.
    const GameObjectPtr hippo = Member(L"animal\\hippo", "hippo", 0.1f);
    for (int i = 0; i < 3; ++i)
    {
        Member(L"animal\\kingpenguin", "kingpenguin", 1.0f);
    }
    Member(L"plant\\raintree", "raintree", 1.0f);
    statistic->EvaluateMonth();
    // The last two names have nothing to go on yet: food production is 0 and there is no gorilla.
    for (const char* name : {"happy_gazelle", "happy_cougar", "hippo_breeder", "production", "gorilla_family"})
    {
        EXPECT_FALSE(Unlocked(name)) << name;
    }
    EXPECT_EQ(Stat("happy_kingpenguins"), 3);
    EXPECT_EQ(Stat("happy_raintrees"), 1);

    *cougar->FloatAt(SATISFACTION) = 1.0f;
    hippo->AddBool("mutated", true);
    g_foodProduction = 1000.0f;
    // Fewer happy penguins than the stat holds leave the stat.
    ACHIEVEMENT()->SetUserAchievementStatInt("happy_kingpenguins", 5);
    statistic->EvaluateMonth();
    EXPECT_TRUE(Unlocked("happy_cougar"));
    EXPECT_TRUE(Unlocked("hippo_breeder"));
    EXPECT_TRUE(Unlocked("production"));
    EXPECT_FALSE(Unlocked("happy_gazelle"));
    // Three penguins are happy, but the stat was set to 5 by hand, and a lower count does not
    // overwrite it.
    EXPECT_EQ(Stat("happy_kingpenguins"), 5);

    // Once its achievement is unlocked, a stat is no longer raised.
    ACHIEVEMENT()->Unlock("rainforest");
    // Makes two happy raintrees. The stat would go from 1 to 2 if "rainforest" were not already
    // unlocked.
    Member(L"plant\\raintree", "raintree", 1.0f);
    statistic->EvaluateMonth();
    EXPECT_EQ(Stat("happy_raintrees"), 1);
}

TEST_F(AchievementChecks, BirthsAndSpeciesRaiseTheirStats)
{
    Statistic* statistic = STATISTIC();
    const GameObjectPtr tiger = Make(L"tiger",
                                     [](GameObject& o)
                                     {
                                         o.AddBool("animal", true);
                                         o.AddString("kind", "tiger");
                                         o.AddFloat("satisfaction", 1.0f);
                                     });
    // Has a kind but neither the "animal" flag nor a satisfaction. Its birth counts among all
    // births, yet it adds no happy species.
    const GameObjectPtr zebra = Make(L"zebra", [](GameObject& o) { o.AddString("kind", "zebra"); });
    statistic->CountBirth(tiger);
    statistic->CountBirth(tiger);
    statistic->CountBirth(zebra);
    statistic->EvaluateMonth();
    // Two tiger births and one zebra birth: 2 for the tigers, 3 for all animals. The tiger is the
    // one happy species, however many births it had.
    EXPECT_EQ(Stat("breeded_tigers"), 2);
    EXPECT_EQ(Stat("breeded_animals"), 3);
    EXPECT_EQ(Stat("happyspecies"), 1);

    ACHIEVEMENT()->Unlock("tiger_breeder");
    statistic->CountBirth(tiger);
    statistic->EvaluateMonth();
    // The third tiger birth no longer raises the tiger stat, because "tiger_breeder" is unlocked.
    // The stat of all births has no such stop here and goes to 4.
    EXPECT_EQ(Stat("breeded_tigers"), 2);
    EXPECT_EQ(Stat("breeded_animals"), 4);
}

TEST_F(AchievementChecks, AGorillaFamilyIsABreedingPairWithAYoung)
{
    Statistic* statistic = STATISTIC();
    // Gives a gorilla the two values, "needcopulate" and "sex", that the young below is made
    // without. The pair is one of sex 0 and one of sex 1.
    const auto adult = [&](std::int16_t sex)
    {
        const GameObjectPtr gorilla = Member(L"animal\\gorilla", "gorilla", 1.0f);
        gorilla->AddFloat("needcopulate", 0.5f);
        gorilla->AddShort("sex", sex);
        return gorilla;
    };
    adult(0);
    const GameObjectPtr mother = adult(1);
    statistic->EvaluateMonth();
    EXPECT_FALSE(Unlocked("gorilla_family"));
    // A young is there now, but at 0.5 it is not happy, so the family is still incomplete.
    const GameObjectPtr young = Member(L"animal\\gorilla", "gorilla", 0.5f);
    statistic->EvaluateMonth();
    EXPECT_FALSE(Unlocked("gorilla_family"));
    *young->FloatAt(SATISFACTION) = 1.0f;
    *mother->BoolAt(ACTIVE) = false;
    // The young is happy this time, but the mother is inactive and does not count, which leaves
    // one parent. Making her active again is the only change before the unlock.
    statistic->EvaluateMonth();
    EXPECT_FALSE(Unlocked("gorilla_family"));
    *mother->BoolAt(ACTIVE) = true;
    statistic->EvaluateMonth();
    EXPECT_TRUE(Unlocked("gorilla_family"));
}

TEST_F(AchievementChecks, HappyVisitorsNeedTwoHundredFiftyOfThem)
{
    Statistic* statistic = STATISTIC();
    for (int i = 0; i < 249; ++i)
    {
        Visitor(1.0f);
    }
    statistic->EvaluateMonth();
    EXPECT_FALSE(Unlocked("happy_visitors"));
    // The park now has 250 visitors but 249 happy ones, as 0.9 is below 1. This keeps the
    // achievement tied to the happy visitors and not to the number of visitors.
    const GameObjectPtr last = Visitor(0.9f);
    statistic->EvaluateMonth();
    EXPECT_FALSE(Unlocked("happy_visitors"));
    *last->FloatAt(SATISFACTION) = 1.0f;
    statistic->EvaluateMonth();
    EXPECT_TRUE(Unlocked("happy_visitors"));
    EXPECT_EQ(Leaderboard("visitors"), 250);
    EXPECT_EQ(Leaderboard("happy_visitors"), 250);
}
