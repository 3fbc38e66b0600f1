// The offline user stats behind ISteamUserStats: values reach the file only through a store,
// every answer arrives on a later callback run, leaderboards keep the best score, faults come
// from the environment, and a damaged or half-written file never loses the user's state.
#include "platform/steam/SteamApi.h"
#include "platform/steam/SteamUserStatsFile.h"

#include "SafeWriteCalls.h"
#include "ScopedEnv.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// Records every notification and call result of user stats.
struct Listener
{
    void OnReceived(UserStatsReceived_t* notification) { received.push_back(*notification); }
    void OnStored(UserStatsStored_t* notification) { stored.push_back(*notification); }
    void OnAchievement(UserAchievementStored_t* notification) { achievements.push_back(*notification); }
    void OnFind(LeaderboardFindResult_t* result, bool ioFailure)
    {
        found.push_back(*result);
        failed = ioFailure;
    }
    void OnUpload(LeaderboardScoreUploaded_t* result, bool ioFailure)
    {
        uploaded.push_back(*result);
        failed = ioFailure;
    }

    std::vector<UserStatsReceived_t> received;
    std::vector<UserStatsStored_t> stored;
    std::vector<UserAchievementStored_t> achievements;
    std::vector<LeaderboardFindResult_t> found;
    std::vector<LeaderboardScoreUploaded_t> uploaded;
    bool failed = false;
    CCallback<Listener, UserStatsReceived_t> receivedBinding{this, &Listener::OnReceived};
    CCallback<Listener, UserStatsStored_t> storedBinding{this, &Listener::OnStored};
    CCallback<Listener, UserAchievementStored_t> achievementBinding{this, &Listener::OnAchievement};
    CCallResult<Listener, LeaderboardFindResult_t> findBinding;
    CCallResult<Listener, LeaderboardScoreUploaded_t> uploadBinding;
};

class UserStatsTest : public ::testing::Test
{
protected:
    void SetUp() override { Start(); }
    void TearDown() override { SteamAPI_Shutdown(); }

    void Start()
    {
        ASSERT_TRUE(SteamAPI_Init());
        stats = SteamUserStats();
        ASSERT_NE(stats, nullptr);
    }
    // A new run of the program: everything in memory is gone, the file stays.
    void Restart()
    {
        SteamAPI_Shutdown();
        Start();
    }
    void Request()
    {
        ASSERT_TRUE(stats->RequestCurrentStats());
        SteamAPI_RunCallbacks();
    }
    SteamLeaderboard_t Find(const char* name)
    {
        listener.findBinding.Set(stats->FindLeaderboard(name), &listener, &Listener::OnFind);
        SteamAPI_RunCallbacks();
        return listener.found.empty() ? 0 : listener.found.back().m_hSteamLeaderboard;
    }
    LeaderboardScoreUploaded_t Upload(SteamLeaderboard_t board, std::int32_t score)
    {
        listener.uploadBinding.Set(
            stats->UploadLeaderboardScore(board, k_ELeaderboardUploadScoreMethodKeepBest, score, nullptr, 0), &listener,
            &Listener::OnUpload);
        SteamAPI_RunCallbacks();
        return listener.uploaded.empty() ? LeaderboardScoreUploaded_t{} : listener.uploaded.back();
    }
    steam::UserStatsData FileData()
    {
        steam::UserStatsData data;
        EXPECT_TRUE(steam::ParseUserStats(testsupport::ReadFile(file), data));
        return data;
    }

    testsupport::TempFolder temp;
    fs::path file = temp.Path() / "platform" / "userstats.txt";
    testsupport::ScopedEnv fileEnv{"MENAGERIE_USERSTATS_FILE", file.string()};
    ISteamUserStats* stats = nullptr;
    Listener listener;
};
} // namespace

TEST_F(UserStatsTest, ValuesAreReachableOnlyAfterTheRequestAndAnswerOnALaterRun)
{
    std::int32_t value = -1;
    bool achieved = true;
    EXPECT_FALSE(stats->GetStat("sold", &value));
    EXPECT_FALSE(stats->SetStat("sold", 3));
    EXPECT_FALSE(stats->GetAchievement("feeder", &achieved));
    EXPECT_FALSE(stats->SetAchievement("feeder"));
    EXPECT_FALSE(stats->StoreStats());
    EXPECT_FALSE(stats->IndicateAchievementProgress("feeder", 1, 2));

    ASSERT_TRUE(stats->RequestCurrentStats());
    EXPECT_TRUE(listener.received.empty()) << "answered inside the call";
    SteamAPI_RunCallbacks();
    ASSERT_EQ(listener.received.size(), 1u);
    EXPECT_EQ(listener.received[0].m_nGameID, SteamUtils()->GetAppID());
    EXPECT_EQ(listener.received[0].m_eResult, k_EResultOK);

    // No schema offline: a name never written reads as 0 and not achieved; bad names are refused.
    EXPECT_TRUE(stats->GetStat("sold", &value));
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(stats->GetAchievement("feeder", &achieved));
    EXPECT_FALSE(achieved);
    const std::string tooLong(k_cchStatNameMax, 'a');
    for (const char* bad : {"", "two words", "tab\tname", tooLong.c_str()})
    {
        EXPECT_FALSE(stats->SetStat(bad, 1)) << bad;
        EXPECT_FALSE(stats->SetAchievement(bad)) << bad;
    }
    EXPECT_FALSE(stats->GetStat("sold", nullptr));
}

TEST_F(UserStatsTest, StoredValuesOutliveTheRunAndUnlocksAreAnnounced)
{
    Request();
    ASSERT_TRUE(stats->SetStat("sold", 7));
    ASSERT_TRUE(stats->SetAchievement("feeder"));
    ASSERT_TRUE(stats->IndicateAchievementProgress("baby_boomer", 30, 300));
    // Changed but not stored: a new run does not see them.
    Restart();
    Request();
    std::int32_t value = -1;
    ASSERT_TRUE(stats->GetStat("sold", &value));
    EXPECT_EQ(value, 0);

    ASSERT_TRUE(stats->SetStat("sold", 7));
    ASSERT_TRUE(stats->SetStat("negative", -12));
    ASSERT_TRUE(stats->SetAchievement("feeder"));
    listener.achievements.clear();
    ASSERT_TRUE(stats->StoreStats());
    SteamAPI_RunCallbacks();
    ASSERT_EQ(listener.stored.size(), 1u);
    EXPECT_EQ(listener.stored[0].m_eResult, k_EResultOK);
    ASSERT_EQ(listener.achievements.size(), 1u);
    EXPECT_STREQ(listener.achievements[0].m_rgchAchievementName, "feeder");
    EXPECT_EQ(listener.achievements[0].m_nMaxProgress, 0u);
    // A second store announces no unlock again, and progress of an unlocked one is refused.
    ASSERT_TRUE(stats->StoreStats());
    SteamAPI_RunCallbacks();
    EXPECT_EQ(listener.achievements.size(), 1u);
    EXPECT_FALSE(stats->IndicateAchievementProgress("feeder", 1, 2));

    Restart();
    Request();
    bool achieved = false;
    ASSERT_TRUE(stats->GetStat("sold", &value));
    EXPECT_EQ(value, 7);
    ASSERT_TRUE(stats->GetStat("negative", &value));
    EXPECT_EQ(value, -12);
    ASSERT_TRUE(stats->GetAchievement("feeder", &achieved));
    EXPECT_TRUE(achieved);
}

TEST_F(UserStatsTest, ProgressIndicationsArriveAsAchievementNotifications)
{
    Request();
    ASSERT_TRUE(stats->IndicateAchievementProgress("parklevel", 3, 6));
    EXPECT_FALSE(stats->IndicateAchievementProgress("parklevel", 7, 6));
    EXPECT_FALSE(stats->IndicateAchievementProgress("parklevel", 0, 0));
    SteamAPI_RunCallbacks();
    ASSERT_EQ(listener.achievements.size(), 1u);
    EXPECT_STREQ(listener.achievements[0].m_rgchAchievementName, "parklevel");
    EXPECT_EQ(listener.achievements[0].m_nCurProgress, 3u);
    EXPECT_EQ(listener.achievements[0].m_nMaxProgress, 6u);
    EXPECT_EQ(listener.achievements[0].m_nGameID, steam::kOfflineAppId);
}

TEST_F(UserStatsTest, LeaderboardsKeepTheBestScore)
{
    const SteamLeaderboard_t visitors = Find("visitors");
    ASSERT_NE(visitors, 0u);
    EXPECT_EQ(listener.found.back().m_bLeaderboardFound, 1);
    EXPECT_STREQ(stats->GetLeaderboardName(visitors), "visitors");
    EXPECT_EQ(Find("visitors"), visitors) << "one handle per name";
    EXPECT_NE(Find("parklevel"), visitors);
    EXPECT_STREQ(stats->GetLeaderboardName(999), "");

    struct Case
    {
        std::int32_t score;
        bool changed;
        std::int32_t best;
    };
    const Case cases[] = {{50, true, 50}, {30, false, 50}, {50, false, 50}, {70, true, 70}};
    for (const Case& c : cases)
    {
        const LeaderboardScoreUploaded_t result = Upload(visitors, c.score);
        EXPECT_EQ(result.m_bSuccess, 1) << c.score;
        EXPECT_EQ(result.m_bScoreChanged, c.changed ? 1 : 0) << c.score;
        EXPECT_EQ(FileData().leaderboards["visitors"], c.best) << c.score;
    }
    // A handle that was never found is answered too, as a failure.
    EXPECT_EQ(Upload(999, 5).m_bSuccess, 0);

    // Handles are per run; the best is kept across runs.
    Restart();
    const SteamLeaderboard_t again = Find("visitors");
    EXPECT_EQ(Upload(again, 60).m_bScoreChanged, 0);
    EXPECT_EQ(FileData().leaderboards["visitors"], 70);
}

TEST_F(UserStatsTest, FaultsFromTheEnvironment)
{
    Request();
    ASSERT_TRUE(stats->SetStat("sold", 2));
    ASSERT_TRUE(stats->StoreStats());
    SteamAPI_RunCallbacks();
    ASSERT_TRUE(stats->SetStat("sold", 9));
    const std::string before = testsupport::ReadFile(file);

    struct Case
    {
        const char* fault;
        bool storeAccepted;
        EResult result;
        std::int32_t valueAfter;
    };
    const Case cases[] = {
        {"notloggedon", false, k_EResultNone, 9},
        {"storerefused", false, k_EResultNone, 9},
        {"storefail", true, k_EResultFail, 9},
        {"iofailure", true, k_EResultIOFailure, 9},
        // The platform rejects the values and goes back to those it holds.
        {"storeinvalid", true, k_EResultInvalidParam, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fault);
        testsupport::ScopedEnv fault("MENAGERIE_STEAM_FAULTS", c.fault);
        listener.stored.clear();
        EXPECT_EQ(stats->StoreStats(), c.storeAccepted);
        SteamAPI_RunCallbacks();
        if (c.storeAccepted)
        {
            ASSERT_EQ(listener.stored.size(), 1u);
            EXPECT_EQ(listener.stored[0].m_eResult, c.result);
        }
        EXPECT_EQ(testsupport::ReadFile(file), before);
        std::int32_t value = -1;
        ASSERT_TRUE(stats->GetStat("sold", &value));
        EXPECT_EQ(value, c.valueAfter);
    }

    {
        testsupport::ScopedEnv fault("MENAGERIE_STEAM_FAULTS", "othergame,requestrefused");
        EXPECT_FALSE(stats->RequestCurrentStats());
        ASSERT_TRUE(stats->StoreStats());
        listener.stored.clear();
        SteamAPI_RunCallbacks();
        ASSERT_EQ(listener.stored.size(), 1u);
        EXPECT_NE(listener.stored[0].m_nGameID, SteamUtils()->GetAppID());
    }
    {
        testsupport::ScopedEnv fault("MENAGERIE_STEAM_FAULTS", "notloggedon");
        EXPECT_FALSE(SteamUser()->BLoggedOn());
        EXPECT_FALSE(stats->RequestCurrentStats());
        listener.findBinding.Set(stats->FindLeaderboard("visitors"), &listener, &Listener::OnFind);
        SteamAPI_RunCallbacks();
        ASSERT_EQ(listener.found.size(), 1u);
        EXPECT_EQ(listener.found[0].m_bLeaderboardFound, 0);
    }
    {
        testsupport::ScopedEnv fault("MENAGERIE_STEAM_FAULTS", "iofailure");
        listener.findBinding.Set(stats->FindLeaderboard("visitors"), &listener, &Listener::OnFind);
        SteamAPI_RunCallbacks();
        EXPECT_TRUE(listener.failed);
    }
}

TEST_F(UserStatsTest, ADamagedFileIsKeptAsideAndTheUserStartsEmpty)
{
    const std::string damaged = "menagerie-userstats 1\nstat sold 12\nstat so";
    temp.Write("platform/userstats.txt", damaged);
    std::vector<std::string> warnings;
    static std::vector<std::string>* seen = nullptr;
    seen = &warnings;
    SteamClient()->SetWarningMessageHook([](int, const char* text) { seen->push_back(text); });

    Request();
    std::int32_t value = -1;
    ASSERT_TRUE(stats->GetStat("sold", &value));
    EXPECT_EQ(value, 0);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("damaged"), std::string::npos) << warnings[0];
    EXPECT_EQ(testsupport::ReadFile(temp.Path() / "platform/userstats.txt.damaged"), damaged);

    // The next store writes a new file; a second damaged one does not replace the first copy.
    ASSERT_TRUE(stats->SetStat("sold", 4));
    ASSERT_TRUE(stats->StoreStats());
    EXPECT_EQ(FileData().stats["sold"], 4);
    temp.Write("platform/userstats.txt", "rubbish\n");
    Restart();
    Request();
    EXPECT_EQ(testsupport::ReadFile(temp.Path() / "platform/userstats.txt.damaged"), damaged);
    EXPECT_EQ(testsupport::ReadFile(temp.Path() / "platform/userstats.txt.damaged.1"), "rubbish\n");
    seen = nullptr;
}

TEST_F(UserStatsTest, AStoreKilledAtAnyStepLeavesALoadableFile)
{
    Request();
    ASSERT_TRUE(stats->SetStat("sold", 1));
    ASSERT_TRUE(stats->StoreStats());
    const std::string oldText = testsupport::ReadFile(file);
    ASSERT_TRUE(stats->SetStat("sold", 2));
    int steps = 0;
    {
        testsupport::SafeWriteCalls calls;
        ASSERT_TRUE(stats->StoreStats());
        steps = static_cast<int>(calls.Log().size());
        EXPECT_EQ(calls.CheckSyncedSave(file.string()), "");
    }
    const std::string newText = testsupport::ReadFile(file);
    ASSERT_GE(steps, 4);
    for (int step = 1; step <= steps; ++step)
    {
        SCOPED_TRACE(step);
        temp.Write("platform/userstats.txt", oldText);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            testsupport::SafeWriteCalls calls;
            calls.KillAt(step);
            stats->StoreStats();
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        const std::string left = testsupport::ReadFile(file);
        EXPECT_TRUE(left == oldText || left == newText);
        steam::UserStatsData data;
        EXPECT_TRUE(steam::ParseUserStats(left, data));
    }
}

TEST(UserStatsFileTest, ReaderTakesOnlyWholeFiles)
{
    steam::UserStatsData data;
    data.stats = {{"sold", -2147483647 - 1}, {"zoo", 2147483647}};
    data.achievements = {{"feeder", true}, {"profit", false}};
    data.leaderboards = {{"visitors", 12}};
    steam::UserStatsData read;
    ASSERT_TRUE(steam::ParseUserStats(steam::FormatUserStats(data), read));
    EXPECT_EQ(read, data);

    const char* const damaged[] = {
        "",
        "menagerie-userstats 1\n",
        "menagerie-userstats 1\nend",
        "menagerie-userstats 2\nend\n",
        "menagerie-userstats 1\nend\nstat a 1\n",
        "menagerie-userstats 1\nstat a 1\nstat a 2\nend\n",
        "menagerie-userstats 1\nstat a 2147483648\nend\n",
        "menagerie-userstats 1\nstat a +1\nend\n",
        "menagerie-userstats 1\nstat a 1 2\nend\n",
        "menagerie-userstats 1\nachievement a 2\nend\n",
        "menagerie-userstats 1\nbadge a 1\nend\n",
        "menagerie-userstats 1\r\nend\r\n",
    };
    for (const char* text : damaged)
    {
        steam::UserStatsData untouched = data;
        EXPECT_FALSE(steam::ParseUserStats(text, untouched)) << text;
        EXPECT_EQ(untouched, data) << text;
    }
}

TEST(UserStatsFileTest, ADamagedFileWithNoFreeCopyNameIsLeftInPlace)
{
    testsupport::TempFolder temp;
    const std::string path = (temp.Path() / "userstats.txt").string();
    temp.Write("userstats.txt", "rubbish\n");
    temp.Write("userstats.txt.damaged", "first\n");
    for (int n = 1; n < 1000; ++n)
    {
        temp.Write("userstats.txt.damaged." + std::to_string(n), "copy\n");
    }
    temp.Write("userstats.txt.damaged.999", "last\n");

    steam::UserStatsData data;
    EXPECT_EQ(steam::LoadUserStatsFile(path, data), steam::UserStatsLoad::blocked);
    EXPECT_EQ(testsupport::ReadFile(path), "rubbish\n");
    EXPECT_EQ(testsupport::ReadFile(path + ".damaged"), "first\n");
    EXPECT_EQ(testsupport::ReadFile(path + ".damaged.999"), "last\n");
}

TEST(SteamNotificationTest, ReceiversOfTheKindGetEachNotificationOnce)
{
    ASSERT_TRUE(SteamAPI_Init());
    testsupport::TempFolder temp;
    testsupport::ScopedEnv fileEnv("MENAGERIE_USERSTATS_FILE", (temp.Path() / "stats.txt").string());
    Listener first;
    auto second = std::make_unique<Listener>();
    ASSERT_TRUE(SteamUserStats()->RequestCurrentStats());
    // Gone before the run: never reached.
    auto gone = std::make_unique<Listener>();
    gone.reset();
    SteamAPI_RunCallbacks();
    SteamAPI_RunCallbacks();
    EXPECT_EQ(first.received.size(), 1u);
    EXPECT_EQ(second->received.size(), 1u);
    EXPECT_TRUE(first.stored.empty());
    // Registrations outlive a restart of the library.
    SteamAPI_Shutdown();
    ASSERT_TRUE(SteamAPI_Init());
    ASSERT_TRUE(SteamUserStats()->RequestCurrentStats());
    second.reset();
    SteamAPI_RunCallbacks();
    EXPECT_EQ(first.received.size(), 2u);
    SteamAPI_Shutdown();
}
