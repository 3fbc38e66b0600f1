/*
 * Tests the job pool with counting jobs: unstarted, started with the default or a given number of
 * workers, fed by several producers, and restarted. A test hands jobs to AddJob, waits in
 * WaitForJobs and only then checks how often Run and Complete were called. The jobs belong to the
 * test and must stay alive until that wait is over. SlotJob records instead which thread slot ran
 * it.
 */
#include "base/utils/ThreadManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <thread>
#include <vector>

namespace
{
// The counters are atomic because workers may run the jobs. Relaxed order is enough, since the
// pooled tests read them only after WaitForJobs.
struct CountingJob : ThreadJob
{
    std::atomic<int> runs{0};
    std::atomic<int> completes{0};
    void Run() override { runs.fetch_add(1, std::memory_order_relaxed); }
    void Complete() override { completes.fetch_add(1, std::memory_order_relaxed); }
};

TEST(ThreadManager, WithoutStartJobsRunAtOnceOnTheCaller)
{
    ThreadManager pool;
    CountingJob job;
    pool.AddJob(&job);
    // A null job is accepted and must not change the counts checked below.
    pool.AddJob(nullptr);
    EXPECT_EQ(job.runs.load(), 1);
    EXPECT_EQ(job.completes.load(), 1);
    pool.WaitForJobs(); // not started: returns at once
}

TEST(ThreadManager, FullQueueOfJobsAllRunExactlyOnce)
{
    ThreadManager pool;
    ASSERT_TRUE(pool.Start());
    // Without an argument, Start leaves one processor for the calling thread.
    EXPECT_EQ(pool.GetWorkerCount(), pool.GetProcessorCount() - 1);
    // The vector gets its full size at once: atomics can be neither copied nor moved, so it could
    // not grow by push_back.
    std::vector<CountingJob> jobs(255);
    for (int round = 0; round < 4; ++round)
    {
        for (CountingJob& job : jobs)
        {
            pool.AddJob(&job);
        }
        // The same jobs are queued again in the next round, so the current round must be finished
        // first. Four rounds give four runs for each job.
        pool.WaitForJobs();
        EXPECT_EQ(pool.GetPendingCount(), 0);
    }
    for (const CountingJob& job : jobs)
    {
        EXPECT_EQ(job.runs.load(), 4);
        EXPECT_EQ(job.completes.load(), 4);
    }
    pool.Stop();
    EXPECT_FALSE(pool.IsStarted());
}

TEST(ThreadManager, ManyProducersNeverLoseOrRepeatAJob)
{
    ThreadManager pool;
    ASSERT_TRUE(pool.Start());
    constexpr int kProducers = 4;
    constexpr int kPerProducer = 2000;
    std::vector<CountingJob> jobs(kProducers * kPerProducer);
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p)
    {
        // p is captured by value because the loop changes it while the thread runs. Producer p
        // owns the indexes from p * 2000 up, for example 2000 to 3999 for p = 1, so no two
        // producers share a job.
        producers.emplace_back(
            [&, p]
            {
                for (int i = 0; i < kPerProducer; ++i)
                {
                    // More jobs than queue places: an exhausted queue runs jobs on the producer.
                    pool.AddJob(&jobs[p * kPerProducer + i]);
                }
            });
    }
    for (std::thread& producer : producers)
    {
        // Joining comes before WaitForJobs, so that no producer can add a job after the wait has
        // ended.
        producer.join();
    }
    pool.WaitForJobs();
    int wrong = 0;
    for (const CountingJob& job : jobs)
    {
        // Adds 1 for a job that was lost, repeated or not completed, so 8000 jobs give one result
        // to check.
        wrong += job.runs.load() != 1 || job.completes.load() != 1;
    }
    EXPECT_EQ(wrong, 0);
    pool.Stop();
}

TEST(ThreadManager, StopAndRestart)
{
    ThreadManager pool;
    ASSERT_TRUE(pool.Start());
    pool.Stop();
    ASSERT_TRUE(pool.Start());
    CountingJob job;
    pool.AddJob(&job);
    pool.WaitForJobs();
    EXPECT_EQ(job.runs.load(), 1);
}
} // namespace

namespace
{
// Records the thread slot each run saw.
struct SlotJob : ThreadJob
{
    ThreadManager* pool = nullptr;
    // The start value is larger than any valid slot here, so a job that never ran fails the upper
    // bound check.
    std::atomic<std::uint32_t> slot{0xFFFFFFFFu};
    void Run() override
    {
        // Long enough that the caller does not take every job itself.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        slot.store(pool->GetThreadSlot());
    }
    void Complete() override {}
};

TEST(ThreadManager, SizedStartsAndThreadSlots)
{
    // With 0 workers the pool is started but the caller has to run the jobs itself; with 3 the
    // slots may go from 0 to 3.
    for (const std::uint32_t workers : {0u, 3u})
    {
        SCOPED_TRACE(workers);
        ThreadManager pool;
        ASSERT_TRUE(pool.Start(workers));
        EXPECT_EQ(pool.GetWorkerCount(), workers);
        EXPECT_EQ(pool.GetThreadSlot(), 0u) << "the caller is no worker";
        std::vector<SlotJob> jobs(64);
        for (SlotJob& job : jobs)
        {
            // Must be set before AddJob, because the job may run as soon as it is added.
            job.pool = &pool;
            pool.AddJob(&job);
        }
        pool.WaitForJobs();
        std::set<std::uint32_t> seen;
        for (const SlotJob& job : jobs)
        {
            seen.insert(job.slot.load());
        }
        // The set is sorted, so its last element is the highest slot seen.
        EXPECT_LE(*seen.rbegin(), workers);
        if (workers == 0)
        {
            EXPECT_EQ(seen, std::set<std::uint32_t>{0});
        }
        else
        {
            EXPECT_GT(*seen.rbegin(), 0u) << "a worker ran at least one job";
        }
        pool.Stop();
    }
}
} // namespace
