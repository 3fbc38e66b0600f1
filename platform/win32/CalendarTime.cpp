/*
 * Answers the current time from a replaceable clock or the system's, and converts seconds to local
 * time.
 */
#include "platform/win32/CalendarTime.h"

#include <atomic>
#include <cerrno>
#include <ctime>

namespace
{
std::atomic<CalendarClock> g_calendarClock{nullptr};
} // namespace

void SetCalendarClock(CalendarClock clock)
{
    g_calendarClock.store(clock);
}

__time64_t _time64(__time64_t* out)
{
    __time64_t now = -1;
    // Loaded once into a local, so a clock reset by another thread cannot turn null between the
    // test and the call.
    if (const CalendarClock clock = g_calendarClock.load())
    {
        now = clock();
    }
    else
    {
        const std::time_t seconds = std::time(nullptr);
        now = seconds == static_cast<std::time_t>(-1) ? -1 : static_cast<__time64_t>(seconds);
    }
    if (out)
    {
        *out = now;
    }
    return now;
}

errno_t _localtime64_s(std::tm* out, const __time64_t* time)
{
    if (!out)
    {
        return EINVAL;
    }
    *out = std::tm{};
    // A -1 from a failed _time64 is refused here as well.
    if (!time || *time < 0)
    {
        return EINVAL;
    }
    const std::time_t seconds = static_cast<std::time_t>(*time);
    return localtime_r(&seconds, out) ? 0 : EINVAL;
}
