// A recorded run replayed: the AI ticks come from the record file, and the replay ends with the
// AI count and the date the recorded run ended with.
#include "HubFixture.h"

#include "base/Application/EventSystem.h"
#include "base/time/AITime.h"
#include "base/time/CDateImpl.h"
#include "base/utils/Singleton.h"
#include "game/ai/AppAI.h"
#include "game/economy/EcoSimImpl.h"

#include <cstdint>
#include <tuple>

namespace
{
constexpr int kFrames = 240;

std::uint32_t StillClock()
{
    return 5000;
}

// A machine far too slow for the frame budget: every reading is 100 ms later.
std::uint32_t CrawlingClock()
{
    static std::uint32_t now = 0;
    now += 100;
    return now;
}

class AppAIReplayTest : public HubFixture
{
protected:
    // A fresh game at 1 January 2012 with days of 20 ticks, the hub started.
    void StartGame()
    {
        DeleteSingleton<AppAI>();
        DeleteSingleton<AITime>();
        DeleteSingleton<EcoSimImpl>();
        CDateImpl* date = GLOBALDATE();
        date->m_TicksPerDay = 20;
        date->SetStartDate(2012, 1, 1);
        ASSERT_TRUE(APPAI()->Initialize());
        APPAI()->SetMillisecondClock(&StillClock);
    }

    // Frames of uneven length (16 to 40 ms), each with the event system's update and the AI.
    static void RunFrames()
    {
        float time = 0.0f;
        for (int frame = 0; frame < kFrames; ++frame)
        {
            time += 0.016f + 0.008f * static_cast<float>(frame % 4);
            EVENTSYSTEM()->Update(time);
            APPAI()->TickFromFrame();
        }
    }

    static std::tuple<std::int64_t, std::int32_t, std::int32_t> Now()
    {
        const CDateImpl* date = GLOBALDATE();
        return {AITIME()->m_Count, date->m_Month, date->m_Day};
    }
};

TEST_F(AppAIReplayTest, ReplayEndsWhereTheRecordedRunEnded)
{
    const std::wstring record = folder.ProgramPath() + L"\\run.rec";
    StartGame();
    ASSERT_TRUE(EVENTSYSTEM()->OpenRecordFile(record));
    RunFrames();
    const auto recorded = Now();
    ASSERT_GT(std::get<0>(recorded), 200);
    // The recording is complete once the event system closes it.
    DeleteSingleton<EventSystem>();

    StartGame();
    ASSERT_EQ(std::get<0>(Now()), 0);
    // Live ticks at this interval would come 2.5 times slower: the count below is the record's.
    EVENTSYSTEM()->SetTickInterval(0.05f);
    ASSERT_TRUE(EVENTSYSTEM()->OpenReplayFile(record));
    RunFrames();
    EXPECT_EQ(Now(), recorded);
}

TEST_F(AppAIReplayTest, AReplayOnAMachineTooSlowForTheFrameBudgetDropsNoTick)
{
    const std::wstring record = folder.ProgramPath() + L"\\slow.rec";
    StartGame();
    ASSERT_TRUE(EVENTSYSTEM()->OpenRecordFile(record));
    RunFrames();
    const auto recorded = Now();
    DeleteSingleton<EventSystem>();

    StartGame();
    APPAI()->SetMillisecondClock(&CrawlingClock);
    ASSERT_TRUE(EVENTSYSTEM()->OpenReplayFile(record));
    RunFrames();
    EXPECT_EQ(Now(), recorded);
    // Live, the same machine steps once per frame and drops the rest of the frame's ticks.
    ASSERT_FALSE(EVENTSYSTEM()->IsReplaying());
    const std::int64_t before = AITIME()->m_Count;
    APPAI()->m_PendingTicks = 3;
    APPAI()->TickFromFrame();
    EXPECT_EQ(AITIME()->m_Count, before + 1);
    EXPECT_EQ(APPAI()->m_PendingTicks, 0);
}
} // namespace
