/*
 * Gets aligned blocks straight from mmap by mapping too much and trimming both ends. The block
 * carries no header, so the caller must remember the size.
 */
#include "platform/win32/LargeMemory.h"

#include <cstdint>
#include <sys/mman.h>

namespace win32
{
namespace
{
std::size_t RoundedLargeSize(std::size_t size)
{
    return (size + kLargeMemoryAlignment - 1) / kLargeMemoryAlignment * kLargeMemoryAlignment;
}
} // namespace

void* AllocateLargeMemory(std::size_t size)
{
    // The limit leaves room for the rounding and the extra alignment below, so neither sum can
    // wrap.
    if (size == 0 || size > SIZE_MAX - 2 * kLargeMemoryAlignment)
    {
        return nullptr;
    }
    const std::size_t rounded = RoundedLargeSize(size);
    // Map one alignment more than needed and give back the unaligned ends.
    const std::size_t mapped = rounded + kLargeMemoryAlignment;
    void* raw = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
    {
        return nullptr;
    }
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    // For one byte mapped at 3 MB, the mapping ends at 7 MB, the block is 4 to 6 MB and 1 MB goes
    // back at each end.
    const std::uintptr_t aligned = (start + kLargeMemoryAlignment - 1) & ~(kLargeMemoryAlignment - 1);
    if (aligned > start)
    {
        munmap(raw, aligned - start);
    }
    const std::uintptr_t end = start + mapped;
    if (end > aligned + rounded)
    {
        munmap(reinterpret_cast<void*>(aligned + rounded), end - (aligned + rounded));
    }
    void* block = reinterpret_cast<void*>(aligned);
#ifdef MADV_HUGEPAGE
    madvise(block, rounded, MADV_HUGEPAGE); // a hint: without huge pages the block still works
#endif
    return block;
}

void FreeLargeMemory(void* block, std::size_t size)
{
    if (block)
    {
        // Rounding as the allocation did covers the whole block.
        munmap(block, RoundedLargeSize(size));
    }
}
} // namespace win32
