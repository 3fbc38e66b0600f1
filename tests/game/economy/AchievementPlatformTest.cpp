// The achievements on the offline platform: the timed update asks for the stats until asked,
// stores what changed once they arrived and uploads the leaderboards once every handle is known;
// the platform's answers (another game's, result 8, refusals) are handled as they come.
#include "AchievementPlatformFixture.h"

#include "base/Application/EventSystem.h"
#include "base/utils/Singleton.h"
#include "game/economy/CSteamLeaderboards.h"
#include "platform/steam/SteamApi.h"

#include "SafeWriteCalls.h"
#include "ScopedEnv.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
class AchievementPlatformTest : public AchievementPlatformFixture
{
};
} // namespace

TEST_F(AchievementPlatformTest, UnlocksStatsAndLeaderboardsReachThePlatformAndOutliveTheRun)
{
    bool listed = false;
    for (const EventListener* listener : EVENTSYSTEM()->GetListeners(evtTimer))
    {
        listed = listed || (listener->name == "Achievement::Update" && listener->interval == 50);
    }
    EXPECT_TRUE(listed) << "the timed update runs once a second";

    Update();
    EXPECT_FALSE(achievement->AreStatsValid()) << "answered on a later run";
    Update();
    ASSERT_TRUE(achievement->AreStatsValid());

    achievement->Unlock("feeder");
    ASSERT_TRUE(achievement->SetUserAchievementStatInt("sold", 4));
    ASSERT_TRUE(achievement->SetLeaderboardInt("visitors", 30));
    Update();
    steam::UserStatsData stored = Stored();
    EXPECT_TRUE(stored.achievements["feeder"]);
    EXPECT_FALSE(stored.achievements.count("profit") && stored.achievements["profit"]);
    EXPECT_EQ(stored.stats["sold"], 4);
    EXPECT_EQ(stored.leaderboards["visitors"], 30);
    EXPECT_FALSE(achievement->AreStatsDirty());
    EXPECT_FALSE(achievement->AreLeaderboardsDirty());
    Update();
    EXPECT_EQ(lines->Console(L"Achievement 'feeder' unlocked!"), 1);

    // A second unlock changes nothing and stores nothing.
    {
        testsupport::SafeWriteCalls calls;
        achievement->Unlock("feeder");
        Update(2);
        EXPECT_EQ(calls.Count("rename"), 0);
    }

    NewRun();
    EXPECT_FALSE(achievement->IsUserAchievementUnlocked("feeder")) << "not read before the stats arrive";
    Update(2);
    EXPECT_TRUE(achievement->IsUserAchievementUnlocked("feeder"));
    EXPECT_FALSE(achievement->IsUserAchievementUnlocked("profit"));
    EXPECT_EQ(Stat("sold"), 4);
    std::int32_t board = -1;
    ASSERT_TRUE(achievement->GetLeaderboardInt("visitors", board));
    EXPECT_EQ(board, 0) << "leaderboard values are never read from the platform";
}

TEST_F(AchievementPlatformTest, AStatSetToItsValueIsStoredALeaderboardSetToItsValueIsNot)
{
    Update(3);
    testsupport::SafeWriteCalls calls;
    ASSERT_TRUE(achievement->SetUserAchievementStatInt("sold", 0));
    ASSERT_TRUE(achievement->SetLeaderboardInt("visitors", 0));
    Update();
    EXPECT_EQ(calls.Count("rename"), 1) << "one store of the stats, no upload";
    EXPECT_EQ(Stored().leaderboards.count("visitors"), 0u) << "0 is never uploaded";

    // The platform keeps the best; the game's table keeps what it was told.
    struct Case
    {
        std::int32_t value;
        std::int32_t best;
    };
    for (const Case c : {Case{5, 5}, Case{3, 5}, Case{8, 8}})
    {
        ASSERT_TRUE(achievement->SetLeaderboardInt("visitors", c.value));
        Update();
        EXPECT_EQ(Stored().leaderboards["visitors"], c.best) << c.value;
    }
    calls.Clear();
    ASSERT_TRUE(achievement->SetLeaderboardInt("visitors", 8));
    Update();
    EXPECT_EQ(calls.Count("rename"), 0);
}

TEST_F(AchievementPlatformTest, ThreeLeaderboardsUploadOnlyOnceEveryHandleArrived)
{
    NewRun({{}, {}, {"a", "b", "c"}});
    for (const char* name : {"a", "b", "c"})
    {
        ASSERT_TRUE(achievement->SetLeaderboardInt(name, 7));
    }
    // The first update asks for the stats; from the second on one handle arrives per second.
    Update(4);
    EXPECT_TRUE(Stored().leaderboards.empty());
    EXPECT_TRUE(achievement->AreLeaderboardsDirty());
    Update();
    EXPECT_EQ(Stored().leaderboards, (std::map<std::string, std::int32_t>{{"a", 7}, {"b", 7}, {"c", 7}}));
    EXPECT_EQ(lines->Console(L"OnUploadScore"), 0);
}

TEST_F(AchievementPlatformTest, PlatformAnswersAndRefusals)
{
    struct Case
    {
        const char* name;
        // Faults while the first updates run, then cleared.
        const char* early;
        int earlyUpdates;
        // Updates without faults after them.
        int laterUpdates;
        bool valid;
    };
    const Case cases[] = {
        // Not logged on at the first update: never asked again in this run.
        {"not logged on", "notloggedon", 1, 4, false},
        // A refused request is asked again the next second.
        {"refused request", "requestrefused", 1, 2, true},
        // Another game's answer is not ours.
        {"another game", "othergame", 3, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        NewRun();
        {
            testsupport::ScopedEnv fault("MENAGERIE_STEAM_FAULTS", c.early);
            Update(c.earlyUpdates);
        }
        Update(c.laterUpdates);
        EXPECT_EQ(achievement->AreStatsValid(), c.valid);
    }
    EXPECT_EQ(lines->Console(L"RequestStats - failed"), 0);

    // A store the platform refuses is tried again next second.
    NewRun();
    Update(2);
    achievement->Unlock("profit");
    {
        testsupport::ScopedEnv fault("MENAGERIE_STEAM_FAULTS", "storerefused");
        Update();
        EXPECT_TRUE(achievement->AreStatsDirty());
    }
    Update();
    EXPECT_FALSE(achievement->AreStatsDirty());
    EXPECT_TRUE(Stored().achievements["profit"]);

    // A failed store is logged with its result.
    ASSERT_TRUE(achievement->SetUserAchievementStatInt("sold", 1));
    {
        testsupport::ScopedEnv fault("MENAGERIE_STEAM_FAULTS", "storefail");
        Update(2);
    }
    EXPECT_EQ(lines->Console(L"StoreStats - failed, 2"), 1);
}

TEST_F(AchievementPlatformTest, ResultEightReadsEverythingBack)
{
    Update(2);
    ASSERT_TRUE(achievement->SetUserAchievementStatInt("sold", 6));
    Update();
    ASSERT_EQ(Stored().stats["sold"], 6);

    achievement->Unlock("feeder");
    ASSERT_TRUE(achievement->SetUserAchievementStatInt("sold", 9));
    {
        testsupport::ScopedEnv fault("MENAGERIE_STEAM_FAULTS", "storeinvalid");
        Update(2);
    }
    // The platform went back to what it held, and so did the tables.
    EXPECT_FALSE(achievement->IsUserAchievementUnlocked("feeder"));
    EXPECT_EQ(Stat("sold"), 6);
    EXPECT_EQ(Stored().stats["sold"], 6);
}

TEST_F(AchievementPlatformTest, WithoutThePlatformTheTablesStillWork)
{
    DeleteSingleton<Achievement>();
    SteamAPI_Shutdown();
    achievement = ACHIEVEMENT();
    achievement->InitFromNames({{"feeder"}, {"sold"}, {"visitors"}});
    achievement->Unlock("feeder");
    EXPECT_TRUE(achievement->IsUserAchievementUnlocked("feeder"));
    EXPECT_TRUE(achievement->SetUserAchievementStatInt("sold", 3));
    Update(5);
    EXPECT_FALSE(achievement->AreStatsValid());
    EXPECT_FALSE(std::filesystem::exists(file));

    // Shut down, the timed update is gone.
    achievement->Shutdown();
    for (const EventListener* listener : EVENTSYSTEM()->GetListeners(evtTimer))
    {
        EXPECT_NE(listener->name, "Achievement::Update");
    }
}

TEST_F(AchievementPlatformTest, LeaderboardFailuresAreLogged)
{
    CSteamLeaderboards boards;
    EXPECT_FALSE(boards.UploadScore("visitors", 5));
    EXPECT_EQ(lines->Console(L"UploadScore: leaderboard not registered: visitors"), 1);
    {
        testsupport::ScopedEnv fault("MENAGERIE_STEAM_FAULTS", "notloggedon");
        EXPECT_FALSE(boards.RequestFind("visitors"));
        SteamAPI_RunCallbacks();
    }
    EXPECT_EQ(lines->Console(L"OnFindLeaderboard: leaderboard not registered"), 1);
    EXPECT_FALSE(boards.RequestFind("visitors"));
    SteamAPI_RunCallbacks();
    ASSERT_TRUE(boards.RequestFind("visitors"));
    {
        testsupport::ScopedEnv fault("MENAGERIE_STEAM_FAULTS", "iofailure");
        EXPECT_TRUE(boards.UploadScore("visitors", 5));
        SteamAPI_RunCallbacks();
    }
    EXPECT_EQ(lines->Console(L"OnUploadScore: upload failed: visitors"), 1);
    EXPECT_TRUE(boards.UploadScore("visitors", 5));
    SteamAPI_RunCallbacks();
    EXPECT_EQ(lines->Console(L"OnUploadScore"), 1) << "success is silent";
    EXPECT_EQ(Stored().leaderboards["visitors"], 5);
}
