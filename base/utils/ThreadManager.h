#pragma once
// The worker-thread pool: one worker per processor but one (the main thread keeps processor 0).
// Jobs travel through a lock-free queue of 256 preallocated nodes; idle workers suspend
// themselves and are resumed when work arrives. Every batch ends with WaitForJobs, in which
// the caller runs what is still queued and then waits until every job is done.
#include <atomic>
#include <cstdint>
#include <vector>

class ThreadJob
{
public:
    virtual ~ThreadJob() = default;
    virtual void Run() = 0;
    virtual void Complete() = 0;
};

class ThreadManager
{
public:
    static constexpr std::uint32_t kNodeCount = 256;

    ThreadManager();
    virtual ~ThreadManager();

    bool Start();
    // Starts exactly that many workers (0: jobs run on the caller), whatever the processor count;
    // unlike Start() it neither pins the caller to processor 0 nor reads the processor count.
    bool Start(std::uint32_t workerCount);
    // Runs the job on a worker; before Start, without workers, or when all 255 queue places are
    // taken, it runs at once on the calling thread. Safe from several threads at once.
    void AddJob(ThreadJob* job);
    void WaitForJobs();
    // Waits for all jobs, then ends the workers and closes their handles.
    void Stop();

    // 0 on a thread that is not one of the workers, else 1 + the worker's place in the pool, so
    // jobs can keep per-thread results without a lock.
    std::uint32_t GetThreadSlot() const;

    std::uint32_t GetWorkerCount() const { return m_workerCount; }
    std::uint32_t GetProcessorCount() const { return m_processorCount; }
    bool IsStarted() const { return m_started; }
    std::int32_t GetPendingCount() const { return m_pending.load(std::memory_order_acquire); }

private:
    struct Node
    {
        std::atomic<ThreadJob*> job{nullptr};
        std::atomic<std::uint32_t> next{0};     // queue link (index + 1, 0 = none)
        std::atomic<std::uint32_t> poolNext{0}; // pool link
    };
    struct Slot
    {
        ThreadManager* owner = nullptr;
        std::uint32_t threadId = 0;
        void* handle = nullptr;
    };

    // {index + 1 (0 = none), tag} packed into one 64-bit word.
    static std::uint64_t Pack(std::uint32_t index, std::uint32_t tag)
    {
        return static_cast<std::uint64_t>(index) | (static_cast<std::uint64_t>(tag) << 32);
    }
    static std::uint32_t IndexOf(std::uint64_t pair) { return static_cast<std::uint32_t>(pair); }
    static std::uint32_t TagOf(std::uint64_t pair) { return static_cast<std::uint32_t>(pair >> 32); }
    Node& At(std::uint32_t index) { return m_nodes[index - 1]; }

    void PushNode(std::uint32_t index);
    std::uint32_t PopNode();
    void Enqueue(std::uint32_t index);
    std::uint32_t Dequeue();
    bool RunOne();

    static std::uint32_t WorkerEntry(void* slot);
    static void WorkerLoop(ThreadManager* manager, std::uint32_t id);

    std::uint32_t m_workerCount = 0;
    std::uint32_t m_processorCount = 0;
    std::vector<Slot> m_slots;
    Node* m_nodes = nullptr;
    std::atomic<std::uint64_t> m_poolTop{0};
    std::uint32_t m_firstNode = 0;
    std::atomic<std::uint64_t> m_head{0};
    std::atomic<std::uint64_t> m_tail{0};
    std::atomic<std::int32_t> m_pending{0};
    std::atomic<bool> m_stopping{false};
    std::atomic<std::uint32_t> m_runningWorkers{0};
    bool m_started = false;
};

ThreadManager* THREADMANAGER();
