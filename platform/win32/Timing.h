#pragma once
// Clocks of the program: the high-resolution counter, the millisecond timer and sleeping.
#include "platform/win32/Win32Types.h"

BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);
// Milliseconds since the process started (wraps after 49 days, as on Windows).
DWORD timeGetTime();
// Tests put a clock of their own behind timeGetTime (and GetTickCount); null brings back the real
// one. Any thread may read the clock while it is set.
using MillisecondClock = DWORD (*)();
void SetMillisecondClock(MillisecondClock clock);
DWORD GetTickCount();
void Sleep(DWORD milliseconds);
