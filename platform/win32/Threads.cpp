/*
 * Runs Win32-style threads on std::thread and pthreads, with suspend counts, exit codes and
 * waiting built on a shared ThreadState. CreateThread gives the same state to the new thread,
 * through t_self, and to the returned handle; threads started elsewhere get theirs on first use in
 * CurrentState. The calls that take a thread handle find the state through StateOf, then work
 * under its mutex. One condition variable reports both resuming and ending. Processor masks count
 * positions in the list read at startup, not Linux processor numbers.
 */
#include "platform/win32/Threads.h"

#include "platform/win32/KernelObject.h"
#include "platform/win32/Mutex.h"
#include "platform/win32/Processes.h"
#include "platform/win32/Security.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <sched.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
// Shared by created and adopted threads, so their ids come from one sequence, starting at 1.
std::atomic<DWORD> g_nextThreadId{1};

// The state a thread and its handles share; it lives until the thread has ended and every
// handle is closed.
struct ThreadState
{
    std::mutex mutex;
    // Signalled both when the suspend count drops to 0 and when the thread ends, so waiters must
    // test their own condition.
    std::condition_variable changed;
    DWORD suspendCount = 0;
    bool finished = false;
    DWORD exitCode = STILL_ACTIVE;
    DWORD id = 0;
    pthread_t native{};
    // Stays false until native has been filled in; native must not be used before that.
    bool nativeValid = false;
};

// Empty in a thread that CreateThread did not start, until CurrentState fills it.
thread_local std::shared_ptr<ThreadState> t_self;

// Holds a share of the state, so the exit code can still be read after the thread has ended.
class ThreadHandle final : public win32::KernelObject
{
public:
    explicit ThreadHandle(std::shared_ptr<ThreadState> state) : state(std::move(state)) {}
    std::shared_ptr<ThreadState> state;
};

// The pseudo handle of GetCurrentThread.
HANDLE const kCurrentThread = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-2));

// Adopts the calling thread on first use, for instance the main thread, so it too has an id and a
// suspend count.
std::shared_ptr<ThreadState> CurrentState()
{
    if (!t_self)
    {
        t_self = std::make_shared<ThreadState>();
        t_self->id = g_nextThreadId++;
        t_self->native = pthread_self();
        t_self->nativeValid = true;
    }
    return t_self;
}

// The two special values are not addresses of objects, so they must be sorted out before the cast.
// The dynamic_cast then turns other kinds of kernel object into a null result.
std::shared_ptr<ThreadState> StateOf(HANDLE thread)
{
    if (thread == kCurrentThread)
    {
        return CurrentState();
    }
    if (!thread || thread == INVALID_HANDLE_VALUE)
    {
        return nullptr;
    }
    auto* handle = dynamic_cast<ThreadHandle*>(static_cast<win32::KernelObject*>(thread));
    return handle ? handle->state : nullptr;
}

// Blocks the thread that calls it, so a thread must pass its own state. The caller must not hold
// the mutex, which is locked here.
void WaitWhileSuspended(ThreadState& state)
{
    std::unique_lock<std::mutex> lock(state.mutex);
    state.changed.wait(lock, [&] { return state.suspendCount == 0; });
}

std::vector<int> ReadProcessProcessors()
{
    std::vector<int> cpus;
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0)
    {
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        {
            if (CPU_ISSET(cpu, &set))
            {
                cpus.push_back(cpu);
            }
        }
    }
    // If the mask cannot be read, processor 0 stands in, so the count and the mask are not zero.
    if (cpus.empty())
    {
        cpus.push_back(0);
    }
    return cpus;
}

// Linux keeps affinity per thread; the process's mask is the one the program started with, read
// before any thread (the main thread included) narrows its own.
const std::vector<int> g_processProcessors = ReadProcessProcessors();

const std::vector<int>& ProcessProcessors()
{
    return g_processProcessors;
}

void FillSystemInfo(SYSTEM_INFO* info)
{
    if (!info)
    {
        return;
    }
    *info = SYSTEM_INFO{};
    const auto cpus = ProcessProcessors();
    info->wProcessorArchitecture = 9; // AMD64
    info->dwPageSize = static_cast<DWORD>(sysconf(_SC_PAGESIZE));
    info->dwNumberOfProcessors = static_cast<DWORD>(cpus.size());
    // One bit for each processor: 4 processors give 0xF. From 64 on, the shift would be as wide as
    // the type, which is undefined, so all bits are set directly.
    info->dwActiveProcessorMask = cpus.size() >= 64 ? ~DWORD_PTR{0} : ((DWORD_PTR{1} << cpus.size()) - 1);
    info->dwAllocationGranularity = 65536;
}
} // namespace

// Starts a detached thread and returns a handle that the caller must close. The thread and the
// handle each hold the state, so either may go first. The thread begins running at once even with
// CREATE_SUSPENDED, but waits in WaitWhileSuspended before it reaches start.
HANDLE CreateThread(void*, std::size_t, LPTHREAD_START_ROUTINE start, void* parameter, DWORD flags, DWORD* threadId)
{
    if (!start)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto state = std::make_shared<ThreadState>();
    state->id = g_nextThreadId++;
    state->suspendCount = (flags & CREATE_SUSPENDED) ? 1 : 0;
    const auto processCpus = ProcessProcessors();
    try
    {
        std::thread worker(
            [state, start, parameter, processCpus]
            {
                // Must come before start runs; otherwise CurrentState would adopt the thread anew,
                // with another id than the one reported to the creator.
                t_self = state;
                // A new thread runs on the process's processors, not on its creator's.
                cpu_set_t set;
                CPU_ZERO(&set);
                for (int cpu : processCpus)
                {
                    CPU_SET(cpu, &set);
                }
                pthread_setaffinity_np(pthread_self(), sizeof(set), &set);
                WaitWhileSuspended(*state);
                // The lock is taken only after start returns, so other threads can query or
                // suspend this one meanwhile. The exit code and finished then change together.
                const DWORD code = start(parameter);
                std::lock_guard<std::mutex> lock(state->mutex);
                state->exitCode = code;
                state->finished = true;
                state->changed.notify_all();
            });
        {
            std::lock_guard<std::mutex> lock(state->mutex);
            // The handle has to be taken before detach, after which worker no longer refers to the
            // thread. The lock is needed because the thread may already be running.
            state->native = worker.native_handle();
            state->nativeValid = true;
        }
        worker.detach();
    }
    catch (const std::system_error&)
    {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (threadId)
    {
        *threadId = state->id;
    }
    return new ThreadHandle(state);
}

// Lowers the count by one and wakes the thread only on reaching 0: a count of 2 answers 2 and
// leaves it waiting with 1. A count of 0 stays 0.
DWORD ResumeThread(HANDLE thread)
{
    auto state = StateOf(thread);
    if (!state)
    {
        return static_cast<DWORD>(-1);
    }
    std::lock_guard<std::mutex> lock(state->mutex);
    const DWORD previous = state->suspendCount;
    if (previous > 0 && --state->suspendCount == 0)
    {
        state->changed.notify_all();
    }
    return previous;
}

DWORD SuspendThread(HANDLE thread)
{
    auto state = StateOf(thread);
    if (!state)
    {
        return static_cast<DWORD>(-1);
    }
    DWORD previous = 0;
    {
        std::lock_guard<std::mutex> lock(state->mutex);
        if (state->finished)
        {
            return static_cast<DWORD>(-1);
        }
        previous = state->suspendCount++;
    }
    // The wait comes after the block above has released the mutex, because WaitWhileSuspended
    // locks it again. A thread that suspends itself returns from here once others have resumed it.
    if (state == t_self)
    {
        WaitWhileSuspended(*state);
    }
    return previous;
}

HANDLE GetCurrentThread()
{
    return kCurrentThread;
}

DWORD GetCurrentThreadId()
{
    return CurrentState()->id;
}

DWORD_PTR SetThreadAffinityMask(HANDLE thread, DWORD_PTR mask)
{
    auto state = StateOf(thread);
    if (!state || mask == 0)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const auto cpus = ProcessProcessors();
    cpu_set_t set;
    CPU_ZERO(&set);
    bool any = false;
    // Bit i selects the i-th processor of the process: if it may use processors 2 and 3, mask 1
    // means processor 2. Bits beyond the list are ignored, but at least one must match.
    for (std::size_t i = 0; i < cpus.size() && i < 64; ++i)
    {
        if (mask & (DWORD_PTR{1} << i))
        {
            CPU_SET(cpus[i], &set);
            any = true;
        }
    }
    if (!any)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::lock_guard<std::mutex> lock(state->mutex);
    // The thread sets finished under this mutex, so while the lock is held and finished is false,
    // native still names a living thread.
    if (!state->nativeValid || state->finished || pthread_setaffinity_np(state->native, sizeof(set), &set) != 0)
    {
        return 0;
    }
    return cpus.size() >= 64 ? ~DWORD_PTR{0} : ((DWORD_PTR{1} << cpus.size()) - 1);
}

DWORD SetThreadIdealProcessor(HANDLE thread, DWORD)
{
    // The scheduler places threads itself; the hint is accepted and has no effect.
    return StateOf(thread) ? 0 : static_cast<DWORD>(-1);
}

// Both masks get the same value, as the process's processors are treated as the whole system.
// Either pointer may be null.
BOOL GetProcessAffinityMask(HANDLE, DWORD_PTR* processMask, DWORD_PTR* systemMask)
{
    SYSTEM_INFO info;
    FillSystemInfo(&info);
    if (processMask)
    {
        *processMask = info.dwActiveProcessorMask;
    }
    if (systemMask)
    {
        *systemMask = info.dwActiveProcessorMask;
    }
    return TRUE;
}

void GetSystemInfo(SYSTEM_INFO* info)
{
    FillSystemInfo(info);
}

void GetNativeSystemInfo(SYSTEM_INFO* info)
{
    FillSystemInfo(info);
}

BOOL IsWow64Process(HANDLE, BOOL* wow64)
{
    if (wow64)
    {
        *wow64 = FALSE;
    }
    return TRUE;
}

// Offers the object to the mutex code, then to the process code, and treats it as a thread only
// when both decline. A thread waiting for itself gets WAIT_FAILED, since that wait could not end.
DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds)
{
    DWORD mutexResult = WAIT_FAILED;
    if (win32::WaitForMutex(object, milliseconds, mutexResult))
    {
        return mutexResult;
    }
    DWORD processResult = WAIT_FAILED;
    if (win32::WaitForProcess(object, milliseconds, processResult))
    {
        return processResult;
    }
    auto state = StateOf(object);
    if (!state || state == t_self)
    {
        return WAIT_FAILED;
    }
    std::unique_lock<std::mutex> lock(state->mutex);
    if (milliseconds == INFINITE)
    {
        state->changed.wait(lock, [&] { return state->finished; });
        return WAIT_OBJECT_0;
    }
    // The result is the state of finished when the wait ends, so a timeout of 0 simply polls.
    return state->changed.wait_for(lock, std::chrono::milliseconds(milliseconds), [&] { return state->finished; })
               ? WAIT_OBJECT_0
               : WAIT_TIMEOUT;
}

// Does not wait: until the thread has ended, the answer is STILL_ACTIVE.
BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode)
{
    auto state = StateOf(thread);
    if (!state || !exitCode)
    {
        return FALSE;
    }
    std::lock_guard<std::mutex> lock(state->mutex);
    *exitCode = state->exitCode;
    return TRUE;
}
