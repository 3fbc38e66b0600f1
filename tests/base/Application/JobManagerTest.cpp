/*
 * Drives the job manager by advancing the event system tick by tick and checks at which ticks jobs
 * run and when they leave the list. CountingJob writes the tick of each call into a vector owned
 * by the test and reports itself finished after a given number of calls. The fixture resets the
 * event system and clears the job list before it initializes the manager, so no test sees jobs or
 * ticks of another.
 */
#include "base/Application/JobManager.h"
#include "base/Application/EventSystem.h"
#include "base/utils/Singleton.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct CountingJob : Job
{
    CountingJob(std::vector<std::uint32_t>* calls, int finishAfter) : calls(calls), finishAfter(finishAfter) {}
    bool Execute() override
    {
        calls->push_back(EVENTSYSTEM()->GetTicks());
        return static_cast<int>(calls->size()) >= finishAfter;
    }
    std::vector<std::uint32_t>* calls;
    int finishAfter;
};

class JobManagerFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EVENTSYSTEM()->Reset();
        JobManager::Clear();
        ASSERT_TRUE(JobManager::Initialize());
        m_time = EVENTSYSTEM()->GetCurrentTime();
    }
    void TearDown() override
    {
        JobManager::Clear();
        DestroySingletons();
    }
    // Advances the event system by whole ticks, one update per tick.
    void Ticks(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            m_time += EVENTSYSTEM()->GetTickInterval();
            // The small addition pushes the time just past the tick boundary, so float rounding
            // cannot lose a tick. It is not stored in m_time and so does not add up.
            EVENTSYSTEM()->Update(m_time + 0.0001f);
        }
    }
    float m_time = 0.0f;
};

TEST_F(JobManagerFixture, IntervalJobRunsEveryTenTicksUntilDone)
{
    Ticks(1);
    std::vector<std::uint32_t> calls;
    auto* job = new CountingJob(&calls, 3);
    job->interval = 10;
    JobManager::AddJob(job);
    const std::uint32_t start = job->startTick;
    // 45 ticks would have room for a fourth call at start + 40; it must not come, because the
    // third call returned true.
    Ticks(45);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0], start + 10);
    EXPECT_EQ(calls[1], start + 20);
    EXPECT_EQ(calls[2], start + 30);
    EXPECT_EQ(JobManager::GetJobCount(), 0u);
}

TEST_F(JobManagerFixture, JobFinishedOnFirstCallRunsOnce)
{
    std::vector<std::uint32_t> calls;
    JobManager::AddJob(new CountingJob(&calls, 1));
    Ticks(5);
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(JobManager::GetJobCount(), 0u);
}

TEST_F(JobManagerFixture, IntervalStaysInStepAcrossTheTickWrap)
{
    EVENTSYSTEM()->SetTicks(kTickWrap - 3);
    std::vector<std::uint32_t> calls;
    auto* job = new CountingJob(&calls, 2);
    job->interval = 5;
    JobManager::AddJob(job);
    Ticks(12);
    // The job starts at kTickWrap - 3, so five ticks later the counter has wrapped to 2, and the
    // next call is at 7. Twelve ticks end at 9.
    EXPECT_EQ(calls, (std::vector<std::uint32_t>{2, 7}));
}

TEST_F(JobManagerFixture, NullEntriesAreDroppedAndTheTimerIsNeverConsumed)
{
    JobManager::AddJob(nullptr);
    EXPECT_FALSE(JobManager::Update(EventData{}));
    EXPECT_EQ(JobManager::GetJobCount(), 0u);
}
} // namespace
