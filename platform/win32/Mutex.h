#pragma once
// Mutexes. A named mutex is also visible to other processes: its name becomes a lock file
// (flock) in $XDG_RUNTIME_DIR, or in a per-user folder below the system's temporary folder, so
// a second instance of the program finds it taken (ERROR_ALREADY_EXISTS). The lock ends with
// the last handle (which also removes the file) or with the process (a killed one leaves the file,
// which holds no lock and is taken over by the next).
#include "platform/win32/Win32Types.h"

#include <string>

HANDLE CreateMutexW(void* security, BOOL initialOwner, const wchar_t* name);
BOOL ReleaseMutex(HANDLE mutex);

namespace win32
{
// WaitForSingleObject for mutex handles; false when the handle is no mutex.
bool WaitForMutex(HANDLE mutex, DWORD milliseconds, DWORD& result);
// The lock file of a mutex name (tests).
std::string MutexLockPath(const std::wstring& name);
} // namespace win32
