// The park level command: read and written through the quest file's keys, setting the level with
// its notice and raising the leaderboard (never lowering it), and on the offline platform showing
// the progress from the value the leaderboard held before.
#include "AchievementPlatformFixture.h"
#include "MinimalApplication.h"
#include "StatisticFixture.h"

#include "base/Application/LocationState.h"
#include "base/utils/XMLDocument.h"
#include "game/economy/Achievement.h"
#include "game/economy/Statistic.h"
#include "game/quests/SystemCommands.h"
#include "platform/steam/SteamApi.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
class SetParkLevelTest : public StatisticFixture
{
protected:
    static std::int32_t Leaderboard(const std::string& name)
    {
        std::int32_t value = -99;
        EXPECT_TRUE(ACHIEVEMENT()->GetLeaderboardInt(name, value)) << name;
        return value;
    }
};

class SetParkLevelPlatformTest : public AchievementPlatformFixture
{
};

struct ProgressListener
{
    void OnAchievement(UserAchievementStored_t* notification) { shown.push_back(*notification); }

    std::vector<UserAchievementStored_t> shown;
    CCallback<ProgressListener, UserAchievementStored_t> binding{this, &ProgressListener::OnAchievement};
};
} // namespace

TEST_F(SetParkLevelTest, SetParkLevelSetsAnnouncesAndRaisesTheLeaderboard)
{
    LocationState park("park");
    MinimalApplication application;
    application.AddState(&park);
    application.RequestState("park", true);
    application.StringStateMachine::Update();
    ACHIEVEMENT()->ApplyNames({{}, {}, {"parklevel"}});

    // Written and read back through the quest file's keys.
    SetParkLevel written;
    written.m_level = 4;
    XMLDocument saved;
    ASSERT_TRUE(written.Save(&saved));
    XMLDocument document;
    ASSERT_TRUE(document.OpenText(saved.Tree().WriteText()));
    SetParkLevel command;
    ASSERT_TRUE(command.Load(&document));
    EXPECT_EQ(command.m_level, 4);

    struct Case
    {
        std::int16_t level;
        std::int32_t leaderboard;
        const wchar_t* notice;
    };
    const Case cases[] = {
        {4, 4, L"newparklevel"},
        // Equal to the leaderboard: the level and the notice, the leaderboard as it was.
        {4, 4, L"newparklevel"},
        // The sign is kept; the leaderboard never falls.
        {-1, 4, L"newparklevel"},
        {6, 6, L"highestparklevel"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.level);
        command.m_level = c.level;
        EXPECT_TRUE(command.Execute());
        EXPECT_EQ(STATISTIC()->m_parkLevel, c.level);
        EXPECT_EQ(Leaderboard("parklevel"), c.leaderboard);
        EXPECT_EQ(TakeNotices(), std::vector<std::wstring>{c.notice});
    }

    // Without the leaderboard the level is still set.
    ACHIEVEMENT()->ApplyNames({});
    command.m_level = 5;
    EXPECT_TRUE(command.Execute());
    EXPECT_EQ(STATISTIC()->m_parkLevel, 5);

    // "value" is required.
    XMLDocument other;
    ASSERT_TRUE(other.SetString("questname", "x"));
    XMLDocument empty;
    ASSERT_TRUE(empty.OpenText(other.Tree().WriteText()));
    SetParkLevel broken;
    EXPECT_FALSE(broken.Load(&empty));
    EXPECT_EQ(CountConsole(L"Could not load level parameter"), 1);
    EXPECT_FALSE(broken.LoadParameters(nullptr));
    EXPECT_FALSE(broken.SaveParameters(nullptr));
}

TEST_F(SetParkLevelPlatformTest, AParkLevelAboveTheLeaderboardShowsTheProgressFromTheOldValue)
{
    NewRun({{}, {}, {"parklevel"}});
    Update(2);
    ASSERT_TRUE(achievement->AreStatsValid());
    ProgressListener progress;
    const struct
    {
        std::int16_t level;
        std::int32_t board;
        // The progress shown (from the value read before), -1 for none.
        std::int32_t shownFrom;
    } cases[] = {
        {3, 3, 0},
        // Equal to the leaderboard: neither the leaderboard nor the progress is touched.
        {3, 3, -1},
        {-1, 3, -1},
        {5, 5, 3},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.level);
        progress.shown.clear();
        SetParkLevel command;
        command.m_level = c.level;
        EXPECT_TRUE(command.Execute());
        SteamAPI_RunCallbacks();
        std::int32_t board = -99;
        ASSERT_TRUE(achievement->GetLeaderboardInt("parklevel", board));
        EXPECT_EQ(board, c.board);
        if (c.shownFrom < 0)
        {
            EXPECT_TRUE(progress.shown.empty());
            continue;
        }
        ASSERT_EQ(progress.shown.size(), 1u);
        EXPECT_STREQ(progress.shown[0].m_rgchAchievementName, "parklevel");
        EXPECT_EQ(progress.shown[0].m_nCurProgress, static_cast<std::uint32_t>(c.shownFrom));
        EXPECT_EQ(progress.shown[0].m_nMaxProgress, 6u);
    }
}
