#pragma once
// Threads with Win32 semantics over POSIX threads: creation (optionally suspended), suspend
// counts emulated exactly, affinity masks relative to the process's processors, and waiting.
// A thread can only be stopped where it suspends itself; SuspendThread on another running
// thread raises its count, which takes effect when that thread next suspends itself or
// starts. Handles are kernel objects (CloseHandle).
#include "platform/win32/Security.h"
#include "platform/win32/Win32Types.h"

using DWORD_PTR = std::uintptr_t;
using LPTHREAD_START_ROUTINE = DWORD (*)(void* parameter);

constexpr DWORD CREATE_SUSPENDED = 0x4;
constexpr DWORD INFINITE = 0xFFFFFFFFu;
constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFFu;

struct SYSTEM_INFO
{
    WORD wProcessorArchitecture;
    WORD wReserved;
    DWORD dwPageSize;
    void* lpMinimumApplicationAddress;
    void* lpMaximumApplicationAddress;
    DWORD_PTR dwActiveProcessorMask;
    DWORD dwNumberOfProcessors;
    DWORD dwProcessorType;
    DWORD dwAllocationGranularity;
    WORD wProcessorLevel;
    WORD wProcessorRevision;
};

HANDLE CreateThread(void* security, std::size_t stackSize, LPTHREAD_START_ROUTINE start, void* parameter, DWORD flags,
                    DWORD* threadId);
// Both answer the previous suspend count, or (DWORD)-1 on a bad handle.
DWORD ResumeThread(HANDLE thread);
DWORD SuspendThread(HANDLE thread);
// A pseudo handle meaning "the calling thread" (valid for the calls here, never closed).
HANDLE GetCurrentThread();
DWORD GetCurrentThreadId();
DWORD_PTR SetThreadAffinityMask(HANDLE thread, DWORD_PTR mask);
DWORD SetThreadIdealProcessor(HANDLE thread, DWORD processor);
BOOL GetProcessAffinityMask(HANDLE process, DWORD_PTR* processMask, DWORD_PTR* systemMask);
void GetSystemInfo(SYSTEM_INFO* info);
void GetNativeSystemInfo(SYSTEM_INFO* info);
BOOL IsWow64Process(HANDLE process, BOOL* wow64);
// Waits for a thread to end.
DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds);
BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode);
