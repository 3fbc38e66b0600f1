// The frame's AI steps: pending ticks, game speed, the wall-time budget and the step itself.
#include "HubFixture.h"

#include "base/Application/EventData.h"
#include "base/Application/EventSystem.h"
#include "base/ai/AISystemImpl.h"
#include "base/ai/AIWeatherSystemImpl.h"
#include "base/terrain/TerrainImpl.h"
#include "base/time/AITime.h"
#include "base/time/CDateImpl.h"
#include "game/ai/AppAI.h"
#include "game/ai/AppAIHooks.h"

#include <cstdint>
#include <limits>
#include <vector>

namespace
{
// The scripted millisecond timer: the frame's start, then one reading after each step; the last
// reading repeats.
std::vector<std::uint32_t> g_readings;
// Counts calls and may run past the end of g_readings. Set it back to 0 whenever a new script is
// assigned, or the script starts in the middle.
std::size_t g_next = 0;

// The hub takes the clock as a plain function, so the script lives in globals. With {1000, 1090}
// the calls return 1000, 1090, 1090 and so on. g_readings must not be empty: size() - 1 would wrap
// around and the index would be out of range.
std::uint32_t ScriptedClock()
{
    const std::uint32_t value = g_readings[std::min(g_next, g_readings.size() - 1)];
    ++g_next;
    return value;
}

class AppAITickTest : public HubFixture
{
protected:
    void SetUp() override
    {
        HubFixture::SetUp();
        // One repeated reading means that no time passes, so the budget can't end a frame unless a
        // test scripts it.
        g_readings = {1000};
        g_next = 0;
        APPAI()->SetMillisecondClock(&ScriptedClock);
    }
};

// One frame: the speed and pending ticks it starts with, the timer script, and the number of AI
// steps by which both time counters should grow.
struct FrameCase
{
    const char* name;
    std::int32_t speed;
    std::int32_t pending;
    std::vector<std::uint32_t> readings;
    std::int64_t steps;
};

// Without time pressure a frame runs speed times pending steps, so 2 and 3 give 6. The budget is
// checked after a step, so the first one runs however slow it is. At speed 2 with readings 1000,
// 1010, 1081 the second step ends 81 ms after the start, over the 80 allowed, and the other four
// steps are dropped. In the last case only 19 ms pass modulo 2^32, yet the frame ends once the
// reading falls below its start.
TEST_F(AppAITickTest, FrameRunsSpeedStepsPerPendingTickWithinTheBudget)
{
    const FrameCase cases[] = {
        {"speed 1, 3 pending", 1, 3, {1000}, 3},
        {"speed 2, 3 pending", 2, 3, {1000}, 6},
        {"speed 0, 5 pending: consumed without a step", 0, 5, {1000}, 0},
        {"speed 1, 5 pending", 1, 5, {1000}, 5},
        {"speed 2, 5 pending", 2, 5, {1000}, 10},
        {"paused by a negative speed", -1, 4, {1000}, 0},
        {"no pending tick", 1, 0, {1000}, 0},
        {"a first step of 90 ms ends the frame", 1, 5, {1000, 1090}, 1},
        {"exactly 80 ms is still within the budget", 1, 3, {1000, 1080, 1080, 1081}, 3},
        {"the budget is spent in the middle of a tick's steps", 2, 3, {1000, 1010, 1081}, 2},
        {"a start whose budget end passes the wrap keeps its budget", 1, 3, {0xFFFFFFD0u, 0xFFFFFFE0u, 0xFFFFFFF0u}, 3},
        {"the timer wraps during the second step", 1, 5, {0xFFFFFFF0u, 0xFFFFFFF5u, 3u}, 2},
    };
    for (const FrameCase& entry : cases)
    {
        SCOPED_TRACE(entry.name);
        AppAI* hub = APPAI();
        AITime* time = AITIME();
        time->m_Speed = entry.speed;
        hub->m_PendingTicks = entry.pending;
        g_readings = entry.readings;
        g_next = 0;
        // The time object is shared by all cases and keeps counting, so only the differences can
        // be compared.
        const std::int64_t before = time->m_Count;
        const std::int64_t totalBefore = time->m_TotalCount;

        hub->TickFromFrame();

        EXPECT_EQ(time->m_Count - before, entry.steps);
        EXPECT_EQ(time->m_TotalCount - totalBefore, entry.steps);
        // Holds for each case, including paused frames and those cut short by the budget.
        EXPECT_EQ(hub->m_PendingTicks, 0);
    }
}

TEST_F(AppAITickTest, DroppedTicksAreNotCaughtUpByTheNextFrame)
{
    AppAI* hub = APPAI();
    hub->m_PendingTicks = 4;
    // The first step ends 200 ms after the start, so one of the four ticks runs and three are
    // dropped.
    g_readings = {0, 200};
    hub->TickFromFrame();
    ASSERT_EQ(AITIME()->m_Count, 1);
    // No time passes in the second frame, so a tick left over from the first would run and raise
    // the count above 1.
    g_readings = {500};
    g_next = 0;
    hub->TickFromFrame();
    EXPECT_EQ(AITIME()->m_Count, 1);
}

// Tick is the bare step: it looks at neither the speed nor the pending count. Both belong to
// TickFromFrame.
TEST_F(AppAITickTest, SingleStepRunsAtSpeedZeroAndLeavesPendingTicks)
{
    AppAI* hub = APPAI();
    AITIME()->m_Speed = 0;
    hub->m_PendingTicks = 7;
    hub->Tick();
    EXPECT_EQ(AITIME()->m_Count, 1);
    EXPECT_EQ(AITIME()->m_TotalCount, 1);
    EXPECT_EQ(hub->m_PendingTicks, 7);
}

TEST_F(AppAITickTest, StepMovesDateAndTerrainClockWithAITime)
{
    AppAI* hub = APPAI();
    ASSERT_TRUE(hub->Initialize());
    AITIME()->m_Speed = 1;
    for (int step = 0; step < 500; ++step)
    {
        hub->Tick();
    }
    const CDateImpl* date = GLOBALDATE();
    EXPECT_EQ(date->m_Year, 2012);
    EXPECT_EQ(date->m_Month, 1);
    EXPECT_EQ(date->m_Day, 2);
    // 500 ticks of 0.02 s.
    EXPECT_NEAR(TERRAIN()->GetTargetTime(), 10.0f, 1e-3f);
    // The wider margin is one and a half steps of 0.02 s: the current time may trail the target by
    // one step, not by two.
    EXPECT_NEAR(TERRAIN()->GetTime(), 10.0f, 0.03f);

    // Paused frames leave time, date and terrain clock where they are.
    AITIME()->m_Speed = 0;
    hub->m_PendingTicks = 5;
    hub->TickFromFrame();
    EXPECT_EQ(AITIME()->m_Count, 500);
    EXPECT_EQ(date->m_Day, 2);
    EXPECT_NEAR(TERRAIN()->GetTargetTime(), 10.0f, 1e-3f);
}

// Through the hub's hooks: its timer listener moves the terraform clock to the event time, and
// its step leaves the terrain clock alone while the tools changed the ground.
TEST_F(AppAITickTest, TerraformToolsHoldTheTerrainClockWhileTheyChangeTheGround)
{
    // Static, so the lambdas below can use them without a capture. Statics keep their values when
    // a test is repeated, hence the assignments that follow.
    static float advancedTo = -1.0f;
    static bool changing = false;
    advancedTo = -1.0f;
    changing = true;
    AppAIHooks hooks;
    hooks.advanceTerraform = [](float eventTime) { advancedTo = eventTime; };
    hooks.terraformChangedGround = []() { return changing; };
    AppAIHooks::Install(hooks);

    AppAI* hub = APPAI();
    EVENTSYSTEM()->Update(2.5f);
    // Discards whatever the event update may have counted, so the 1 expected below comes from the
    // direct call.
    hub->m_PendingTicks = 0;
    hub->UpdateAI(EventData{evtTimer});
    EXPECT_EQ(advancedTo, EVENTSYSTEM()->GetCurrentTime());
    EXPECT_EQ(hub->m_PendingTicks, 1);

    AITIME()->m_Speed = 1;
    for (int step = 0; step < 50; ++step)
    {
        hub->Tick();
    }
    EXPECT_EQ(TERRAIN()->GetTargetTime(), 0.0f);
    changing = false;
    hub->Tick();
    // One step after the hold the target is 1.02 s, not 0.02: it follows the AI tick count and
    // isn't summed up step by step, so the 50 held steps are made up at once.
    EXPECT_NEAR(TERRAIN()->GetTargetTime(), 51 * 0.02f, 1e-3f);
    // The hooks were installed through a static call, not on this test's hub, so they are taken
    // out again here.
    AppAIHooks::Reset();
}

TEST_F(AppAITickTest, WeatherStepsFollowTheWeathersTickCounter)
{
    AppAI* hub = APPAI();
    CAIWeatherSystemImpl* weather = AIWEATHERSYSTEM();
    weather->m_WeatherInterval = 2;
    // Not positive: the temperature step is skipped, never a division by zero.
    weather->m_TemperatureInterval = 0;
    // Far more than six steps use up, so the current weather can't run out during the test.
    weather->m_WeatherTimeRemaining = 1000;
    weather->m_TickCounter = 0;
    AITIME()->m_Speed = 1;
    for (int step = 0; step < 6; ++step)
    {
        hub->Tick();
    }
    EXPECT_EQ(weather->m_TickCounter, 6);
    // Weather steps at counters 0, 2 and 4, that is in AI steps 1, 3 and 5.
    EXPECT_EQ(weather->m_WeatherTimeRemaining, 1000 - 3 * 2);
    // Holds the AI tick count of the last weather step, not the weather's own counter, which was 4
    // at that moment.
    EXPECT_EQ(weather->m_LastWeatherCount, 5);

    // The counter has to restart at 0 from its largest value, since adding 1 would overflow a
    // signed integer.
    weather->m_TickCounter = std::numeric_limits<std::int32_t>::max();
    hub->Tick();
    EXPECT_EQ(weather->m_TickCounter, 0);
}

TEST_F(AppAITickTest, TimerListenerCountsEveryEventSystemTick)
{
    AppAI* hub = APPAI();
    ASSERT_TRUE(hub->Initialize());
    // The listener counts a call whatever the event holds; a default EventData will do.
    EXPECT_FALSE(hub->UpdateAI(EventData{}));
    EXPECT_EQ(hub->m_PendingTicks, 1);

    // A second initialisation neither keeps the count nor adds a second listener.
    ASSERT_TRUE(hub->Initialize());
    EXPECT_EQ(hub->m_PendingTicks, 0);
    EventSystem* events = EVENTSYSTEM();
    events->Update(0.0f);
    events->Update(0.1f);
    // The exact number depends on the event system's tick interval, so only its sign is checked.
    EXPECT_GT(hub->m_PendingTicks, 0);
    const std::size_t listeners = events->GetListenerCount(evtTimer);
    EXPECT_EQ(listeners, 1u);

    hub->Shutdown();
    events->Update(0.2f);
    EXPECT_EQ(events->GetListenerCount(evtTimer), listeners - 1);
}
} // namespace
