#pragma once
// Clocks of the program: the high-resolution counter, the millisecond timer and sleeping.
#include "platform/win32/Win32Types.h"

BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);
// Milliseconds since the process started (wraps after 49 days, as on Windows).
DWORD timeGetTime();
DWORD GetTickCount();
void Sleep(DWORD milliseconds);
