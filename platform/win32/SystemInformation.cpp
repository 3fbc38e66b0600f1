/*
 * Answers processor and memory queries from cpuid, sysinfo and /proc/self/status. Each call reads
 * its source afresh and keeps no state between calls. GlobalMemoryStatusEx combines the
 * system-wide figures of sysinfo with the process's own mapped size from MappedBytes.
 */
#include "platform/win32/SystemInformation.h"

#include <cstdio>
#include <cstring>
#include <sys/sysinfo.h>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace
{
constexpr ULONGLONG kUserAddressSpace = ULONGLONG{1} << 47;

// The process's mapped size in bytes (VmSize), 0 when it cannot be read.
ULONGLONG MappedBytes()
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
    {
        return 0;
    }
    ULONGLONG kilobytes = 0;
    char line[256];
    while (std::fgets(line, sizeof(line), status))
    {
        unsigned long long value = 0;
        // The literal text has to match before a number is stored, so other lines give no
        // conversion and the loop reads on.
        if (std::sscanf(line, "VmSize: %llu kB", &value) == 1)
        {
            kilobytes = value;
            break;
        }
    }
    std::fclose(status);
    return kilobytes * 1024;
}
} // namespace

BOOL IsProcessorFeaturePresent(DWORD feature)
{
#if defined(__x86_64__) || defined(__i386__)
    unsigned a = 0;
    unsigned b = 0;
    unsigned c = 0;
    unsigned d = 0;
    switch (feature)
    {
    case PF_MMX_INSTRUCTIONS_AVAILABLE:
        // __get_cpuid answers 0 when the processor lacks the requested leaf, so the feature bit in
        // d is tested only after a successful read.
        return __get_cpuid(1, &a, &b, &c, &d) && (d & (1u << 23)) ? TRUE : FALSE;
    case PF_XMMI_INSTRUCTIONS_AVAILABLE:
        return __get_cpuid(1, &a, &b, &c, &d) && (d & (1u << 25)) ? TRUE : FALSE;
    case PF_XMMI64_INSTRUCTIONS_AVAILABLE:
        return __get_cpuid(1, &a, &b, &c, &d) && (d & (1u << 26)) ? TRUE : FALSE;
    case PF_3DNOW_INSTRUCTIONS_AVAILABLE:
        return __get_cpuid(0x80000001u, &a, &b, &c, &d) && (d & (1u << 31)) ? TRUE : FALSE;
    default:
        return FALSE;
    }
#else
    (void)feature;
    return FALSE;
#endif
}

BOOL GlobalMemoryStatusEx(MEMORYSTATUSEX* status)
{
    if (!status || status->dwLength != sizeof(MEMORYSTATUSEX))
    {
        return FALSE;
    }
    struct sysinfo info
    {
    };
    if (sysinfo(&info) != 0)
    {
        return FALSE;
    }
    // sysinfo counts memory in blocks of mem_unit bytes; a unit of 0 is taken as plain bytes.
    const ULONGLONG unit = info.mem_unit ? info.mem_unit : 1;
    status->ullTotalPhys = info.totalram * unit;
    status->ullAvailPhys = info.freeram * unit;
    status->ullTotalPageFile = (info.totalram + info.totalswap) * unit;
    status->ullAvailPageFile = (info.freeram + info.freeswap) * unit;
    // Percentage in use: with 16 GiB in total and 4 GiB free, 100 - 25 gives 75. A total of zero
    // gives 0 instead of a division by zero.
    status->dwMemoryLoad =
        status->ullTotalPhys ? static_cast<DWORD>(100 - status->ullAvailPhys * 100 / status->ullTotalPhys) : 0;
    const ULONGLONG mapped = MappedBytes();
    status->ullTotalVirtual = kUserAddressSpace;
    // The values are unsigned, so the comparison keeps a larger mapped size from wrapping round to
    // a huge figure.
    status->ullAvailVirtual = mapped < kUserAddressSpace ? kUserAddressSpace - mapped : 0;
    status->ullAvailExtendedVirtual = 0;
    return TRUE;
}
