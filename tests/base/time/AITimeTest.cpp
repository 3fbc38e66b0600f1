// AI time: SetCount keeps the total count and sets the terrain clock from it, writes its action
// line (the count's low 32 bits) only into an open action log; the speed pauses when not positive.
#include "TimeFixture.h"

#include "base/Application/EventSystem.h"
#include "base/terrain/TerrainImpl.h"
#include "base/time/AITime.h"

TEST_F(TimeFixture, SetCountKeepsTheTotalAndSetsTheTerrainClockFromIt)
{
    AITime* time = AITIME();
    for (int i = 0; i < 1000; ++i)
    {
        time->IncCount();
    }
    TERRAIN()->SetTime(-1.0f);
    time->SetCount(5);
    EXPECT_EQ(time->m_Count, 5);
    EXPECT_EQ(time->m_TotalCount, 1000);
    EXPECT_FLOAT_EQ(TERRAIN()->GetTime(), 20.0f);
    EXPECT_FLOAT_EQ(TERRAIN()->GetTargetTime(), 0.0f) << "set directly, no steps run";

    time->m_TotalCount = 50;
    time->SyncTerrainClock();
    EXPECT_FLOAT_EQ(TERRAIN()->GetTime(), 1.0f);
    EXPECT_EQ(time->m_Count, 5);
}

TEST_F(TimeFixture, SetCountWritesItsActionLineOnlyIntoAnOpenLog)
{
    AITime* time = AITIME();
    const std::int64_t count = (std::int64_t{1} << 32) + 7;
    time->SetCount(count); // no log open: nothing to write, the count is still set
    EXPECT_EQ(time->m_Count, count);

    ASSERT_TRUE(EVENTSYSTEM()->OpenEventLog(folder.ProgramPath() + L"\\events.log"));
    time->SetCount(count);
    time->SetCount(-2);
    EVENTSYSTEM()->Reset(); // closes the log
    EXPECT_EQ(folder.Read("events.log"), "action:AITime::SetCount(7)\naction:AITime::SetCount(-2)\n");
    EXPECT_EQ(time->m_Count, -2);
}

TEST_F(TimeFixture, OnlyAPositiveSpeedTakesSteps)
{
    AITime* time = AITIME();
    EXPECT_EQ(time->m_Speed, 1);
    for (const auto& [speed, steps] : {std::pair{0, 0}, {1, 1}, {2, 2}, {-4, 0}})
    {
        time->m_Speed = speed;
        EXPECT_EQ(time->StepsPerTick(), steps) << speed;
    }
}
