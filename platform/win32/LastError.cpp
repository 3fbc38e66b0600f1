/*
 * Holds one last-error code per thread, 0 until first set.
 */
#include "platform/win32/Win32Types.h"

namespace
{
thread_local DWORD t_lastError = 0;
}

void SetLastError(DWORD code)
{
    t_lastError = code;
}

DWORD GetLastError()
{
    return t_lastError;
}
