/*
 * Runs jobs on worker threads fed by a lock-free linked queue. Nodes circulate between a free
 * stack and the queue: AddJob pops a node, fills it and enqueues it, and RunOne dequeues a node,
 * takes its job and pushes the node back. Workers and the thread in WaitForJobs both go through
 * RunOne, and m_pending counts jobs queued or still running. Start must come before jobs can reach
 * workers, and Stop has to see every worker gone before the slots and nodes are given up.
 */
#include "base/utils/ThreadManager.h"

#include "base/utils/Singleton.h"
#include "platform/win32/KernelObject.h"
#include "platform/win32/Threads.h"

ThreadManager* THREADMANAGER()
{
    return AccessSingleton<ThreadManager>();
}

// Pushes nodes 1 to 256, so the first pop yields 256 as the dummy and 255 remain for jobs.
ThreadManager::ThreadManager()
{
    m_nodes = new Node[kNodeCount];
    for (std::uint32_t i = 1; i <= kNodeCount; ++i)
    {
        PushNode(i);
    }
    // The queue starts with one dummy node.
    m_firstNode = PopNode();
    At(m_firstNode).next.store(0);
    m_head.store(Pack(m_firstNode, 0));
    m_tail.store(Pack(m_firstNode, 0));
}

ThreadManager::~ThreadManager()
{
    // Workers read the nodes, so they must have ended before the array is deleted.
    Stop();
    delete[] m_nodes;
    m_nodes = nullptr;
    ReleaseSingleton(this);
}

void ThreadManager::PushNode(std::uint32_t index)
{
    std::uint64_t top = m_poolTop.load(std::memory_order_acquire);
    for (;;)
    {
        At(index).poolNext.store(IndexOf(top), std::memory_order_relaxed);
        if (m_poolTop.compare_exchange_weak(top, Pack(index, TagOf(top)), std::memory_order_acq_rel))
        {
            return;
        }
    }
}

// Each pop raises the tag, so a compare-exchange fails if the same node left and returned since
// the top was read; otherwise a stale link could become the top. Pushing may keep the tag for that
// reason. Returns 0 when the stack is empty.
std::uint32_t ThreadManager::PopNode()
{
    std::uint64_t top = m_poolTop.load(std::memory_order_acquire);
    for (;;)
    {
        const std::uint32_t index = IndexOf(top);
        if (index == 0)
        {
            return 0;
        }
        const std::uint32_t link = At(index).poolNext.load(std::memory_order_relaxed);
        if (m_poolTop.compare_exchange_weak(top, Pack(link, TagOf(top) + 1), std::memory_order_acq_rel))
        {
            return index;
        }
    }
}

void ThreadManager::Enqueue(std::uint32_t index)
{
    // A recycled node still holds its old link; it must read 0 before linking, because 0 marks the
    // end of the queue.
    At(index).next.store(0, std::memory_order_relaxed);
    std::uint64_t tail = 0;
    for (;;)
    {
        tail = m_tail.load(std::memory_order_acquire);
        std::uint32_t expected = 0;
        if (At(IndexOf(tail)).next.compare_exchange_strong(expected, index, std::memory_order_acq_rel))
        {
            break;
        }
        // Another producer linked first: help its tail along and retry.
        m_tail.compare_exchange_strong(tail, Pack(expected, TagOf(tail) + 1), std::memory_order_acq_rel);
    }
    // May fail without harm: then another thread has already moved the tail on.
    m_tail.compare_exchange_strong(tail, Pack(index, TagOf(tail) + 1), std::memory_order_acq_rel);
}

std::uint32_t ThreadManager::Dequeue()
{
    for (;;)
    {
        std::uint64_t head = m_head.load(std::memory_order_acquire);
        std::uint64_t tail = m_tail.load(std::memory_order_acquire);
        const std::uint32_t next = At(IndexOf(head)).next.load(std::memory_order_acquire);
        // If the head moved in the meantime, the link just read may belong to a recycled node, so
        // the round starts again.
        if (head != m_head.load(std::memory_order_acquire))
        {
            continue;
        }
        // Head and tail on one node mean an empty queue, or, if a link exists, a tail that lags
        // and is helped forward first.
        if (IndexOf(head) == IndexOf(tail))
        {
            if (next == 0)
            {
                return 0;
            }
            m_tail.compare_exchange_strong(tail, Pack(next, TagOf(tail) + 1), std::memory_order_acq_rel);
            continue;
        }
        if (next == 0)
        {
            continue;
        }
        // The job must be read before the head moves; afterwards another consumer may take that
        // node and reuse it.
        ThreadJob* job = At(next).job.load(std::memory_order_acquire);
        if (m_head.compare_exchange_strong(head, Pack(next, TagOf(head) + 1), std::memory_order_acq_rel))
        {
            // The old head leaves the queue carrying the job of the new head (now the dummy).
            At(IndexOf(head)).job.store(job, std::memory_order_relaxed);
            return IndexOf(head);
        }
    }
}

bool ThreadManager::RunOne()
{
    const std::uint32_t index = Dequeue();
    if (index == 0)
    {
        return false;
    }
    ThreadJob* job = At(index).job.exchange(nullptr, std::memory_order_acq_rel);
    // The node goes back before the job runs, so a long job does not occupy a queue place.
    PushNode(index);
    if (!job)
    {
        return false;
    }
    job->Run();
    job->Complete();
    // Counted down only after Complete, so a waiter that sees zero knows that Complete has
    // returned too.
    m_pending.fetch_sub(1, std::memory_order_acq_rel);
    return true;
}

bool ThreadManager::Start()
{
    if (m_started)
    {
        return true;
    }
    SetThreadAffinityMask(GetCurrentThread(), 1);
    SYSTEM_INFO info{};
    BOOL wow64 = FALSE;
    // A 32-bit process on 64-bit Windows needs the native call to get the real system's figures.
    if (IsWow64Process(GetCurrentProcess(), &wow64) && wow64)
    {
        GetNativeSystemInfo(&info);
    }
    else
    {
        GetSystemInfo(&info);
    }
    m_processorCount = info.dwNumberOfProcessors;
    // Eight processors give seven workers; a single one gives none, and AddJob then runs jobs on
    // its caller.
    return Start(m_processorCount - 1);
}

bool ThreadManager::Start(std::uint32_t workerCount)
{
    if (m_started)
    {
        return true;
    }
    m_workerCount = workerCount;
    if (m_workerCount > 65534)
    {
        m_workerCount = 65535;
    }
    m_stopping.store(false);
    // Sized once before any thread exists, because each thread is given a pointer to its slot and
    // the vector must not reallocate.
    m_slots.assign(m_workerCount, Slot{});
    for (Slot& slot : m_slots)
    {
        slot.owner = this;
        DWORD id = 0;
        // Created suspended, so the thread id is in the slot before the worker searches for it.
        slot.handle = CreateThread(nullptr, 0, &ThreadManager::WorkerEntry, &slot, CREATE_SUSPENDED, &id);
        slot.threadId = id;
        if (!slot.handle)
        {
            // m_started is still false here, so Stop skips the waiting and just ends the workers
            // already created.
            Stop();
            return false;
        }
        m_runningWorkers.fetch_add(1);
    }
    m_pending.store(0);
    m_started = true;
    return true;
}

std::uint32_t ThreadManager::GetThreadSlot() const
{
    const std::uint32_t id = GetCurrentThreadId();
    for (std::size_t i = 0; i < m_slots.size(); ++i)
    {
        if (m_slots[i].threadId == id)
        {
            return static_cast<std::uint32_t>(i + 1);
        }
    }
    return 0;
}

std::uint32_t ThreadManager::WorkerEntry(void* parameter)
{
    auto* slot = static_cast<Slot*>(parameter);
    if (slot && slot->owner)
    {
        ThreadManager* owner = slot->owner;
        WorkerLoop(owner, GetCurrentThreadId());
        owner->m_runningWorkers.fetch_sub(1, std::memory_order_acq_rel);
    }
    return 0;
}

void ThreadManager::WorkerLoop(ThreadManager* manager, std::uint32_t id)
{
    std::size_t index = manager->m_slots.size();
    for (std::size_t i = 0; i < manager->m_slots.size(); ++i)
    {
        if (manager->m_slots[i].threadId == id)
        {
            index = i;
            break;
        }
    }
    if (index == manager->m_slots.size())
    {
        return;
    }
    // The first worker prefers processor 1, the second processor 2, which leaves 0 to the thread
    // pinned by Start().
    SetThreadIdealProcessor(GetCurrentThread(), static_cast<DWORD>(index + 1));
    while (!manager->m_stopping.load(std::memory_order_acquire))
    {
        if (!manager->RunOne())
        {
            // The worker sleeps on its own pseudo handle, which stays valid whatever happens to
            // the handles the pool keeps.
            SuspendThread(GetCurrentThread());
        }
    }
}

void ThreadManager::AddJob(ThreadJob* job)
{
    if (!job)
    {
        return;
    }
    if (!m_started || m_workerCount == 0)
    {
        job->Run();
        job->Complete();
        return;
    }
    const std::uint32_t index = PopNode();
    if (index == 0)
    {
        // Every queue place is taken: the caller does the work itself rather than lose it.
        job->Run();
        job->Complete();
        return;
    }
    At(index).job.store(job, std::memory_order_relaxed);
    // Counted before the job becomes visible; a quick worker could otherwise finish it first and
    // take the count below zero.
    m_pending.fetch_add(1, std::memory_order_acq_rel);
    Enqueue(index);
    for (Slot& slot : m_slots)
    {
        // ResumeThread returns the previous suspend count: 1 means this worker was asleep and now
        // runs, 0 that it was awake already, so the search goes on to the next.
        if (ResumeThread(slot.handle) == 1)
        {
            break;
        }
    }
}

void ThreadManager::WaitForJobs()
{
    if (!m_started)
    {
        return;
    }
    // The caller empties the queue itself, so queued jobs get done even if no worker wakes for
    // them.
    while (RunOne())
    {
    }
    // What is left is running on workers; this spins until they have counted down.
    while (m_pending.load(std::memory_order_acquire) != 0)
    {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }
    m_pending.store(0, std::memory_order_release);
}

void ThreadManager::Stop()
{
    WaitForJobs();
    m_pending.store(0);
    // The workers end here rather than sleep on into the process's exit, where they would
    // still be reading a pool that no longer exists.
    m_stopping.store(true, std::memory_order_release);
    // Resuming is repeated because a worker may have tested the flag just before it was set and
    // suspend itself after an earlier resume.
    while (m_runningWorkers.load(std::memory_order_acquire) != 0)
    {
        for (Slot& slot : m_slots)
        {
            if (slot.handle)
            {
                ResumeThread(slot.handle);
            }
        }
        for (Slot& slot : m_slots)
        {
            if (slot.handle)
            {
                WaitForSingleObject(slot.handle, 1);
            }
        }
    }
    for (Slot& slot : m_slots)
    {
        if (slot.handle)
        {
            CloseHandle(slot.handle);
            slot.handle = nullptr;
        }
    }
    // Taken before the slots are cleared, so GetWorkerCount still gives the last pool size after
    // Stop.
    m_workerCount = static_cast<std::uint32_t>(m_slots.size());
    m_slots.clear();
    m_started = false;
}
