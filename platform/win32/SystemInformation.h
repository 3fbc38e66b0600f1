#pragma once
// What the operating system tells about the processor and the memory: the processor features
// (from cpuid) and the process's memory status.
#include "platform/win32/Win32Types.h"

constexpr DWORD PF_MMX_INSTRUCTIONS_AVAILABLE = 3;
constexpr DWORD PF_XMMI_INSTRUCTIONS_AVAILABLE = 6;
constexpr DWORD PF_3DNOW_INSTRUCTIONS_AVAILABLE = 7;
constexpr DWORD PF_XMMI64_INSTRUCTIONS_AVAILABLE = 10;

struct MEMORYSTATUSEX
{
    DWORD dwLength;
    DWORD dwMemoryLoad;
    ULONGLONG ullTotalPhys;
    ULONGLONG ullAvailPhys;
    ULONGLONG ullTotalPageFile;
    ULONGLONG ullAvailPageFile;
    ULONGLONG ullTotalVirtual;
    ULONGLONG ullAvailVirtual;
    ULONGLONG ullAvailExtendedVirtual;
};

// MMX, SSE, SSE2 and 3DNow! as the processor reports them; any other feature is absent.
BOOL IsProcessorFeaturePresent(DWORD feature);
// Physical memory from the system, the page file from its swap space, and the virtual figures
// from the 47-bit user address space less what the process maps. FALSE unless dwLength is set.
BOOL GlobalMemoryStatusEx(MEMORYSTATUSEX* status);
