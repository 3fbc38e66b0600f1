#pragma once
// The debugger channel. Text goes to stderr only when MENAGERIE_DEBUG_OUTPUT is set, because
// the program writes to it freely and expects nobody to see it without a debugger.
#include "platform/win32/Win32Types.h"

void OutputDebugStringA(const char* text);
void OutputDebugStringW(const wchar_t* text);
// True when a tracer (a debugger) is attached to the process.
BOOL IsDebuggerPresent();
