/*
 * Supplies counters, millisecond time and sleeping from the steady clock, which does not jump when
 * the system time is set. A clock installed with SetMillisecondClock replaces the time in
 * timeGetTime and GetTickCount, but not the performance counter or Sleep.
 */
#include "platform/win32/Timing.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
using Clock = std::chrono::steady_clock;
const Clock::time_point g_start = Clock::now();
std::atomic<MillisecondClock> g_clock{nullptr};
} // namespace

void SetMillisecondClock(MillisecondClock clock)
{
    g_clock.store(clock);
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* count)
{
    if (!count)
    {
        return FALSE;
    }
    count->QuadPart = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
    return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency)
{
    if (!frequency)
    {
        return FALSE;
    }
    // Must match the nanosecond unit used in QueryPerformanceCounter.
    frequency->QuadPart = 1000000000LL;
    return TRUE;
}

DWORD timeGetTime()
{
    if (const MillisecondClock clock = g_clock.load())
    {
        return clock();
    }
    // Wraps to 0 after 2^32 milliseconds, about 49.7 days; unsigned differences stay right across
    // one wrap.
    return static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - g_start).count() &
                              0xFFFFFFFFu);
}

DWORD GetTickCount()
{
    return timeGetTime();
}

void Sleep(DWORD milliseconds)
{
    if (milliseconds == 0)
    {
        std::this_thread::yield();
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
