#pragma once
// The calendar clock of the C run-time: seconds since 1970 (_time64) and their local time
// (_localtime64_s, over the thread-safe localtime_r with the process's time zone, TZ). Tests put
// a clock of their own behind _time64; null brings back the real one.
#include <cstdint>
#include <ctime>

using __time64_t = std::int64_t;
using errno_t = int;

// Seconds since 1970-01-01 00:00:00 UTC, also stored into *out when out is not null; -1 when the
// clock cannot be read.
__time64_t _time64(__time64_t* out);
// The local time of the seconds; 0, or EINVAL (and *out zeroed) for a null argument, a negative
// time or a time the conversion refuses.
errno_t _localtime64_s(std::tm* out, const __time64_t* time);

// A clock answering seconds since 1970 (-1: it failed). Any thread may read it while it is set.
using CalendarClock = __time64_t (*)();
void SetCalendarClock(CalendarClock clock);
