// In a file of their own, so no caller sees the replaced operators inline.
#include "AllocationCounter.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
// The counters are separate tallies that order no other memory, so relaxed operations are enough.
std::atomic<std::uint64_t> g_allocations{0};
std::atomic<std::uint64_t> g_bytes{0};
std::atomic<std::int64_t> g_live{0};

void Freed(void* memory)
{
    if (memory)
    {
        // The size has to be read before the block is freed.
        g_live.fetch_sub(static_cast<std::int64_t>(malloc_usable_size(memory)), std::memory_order_relaxed);
        std::free(memory);
    }
}
} // namespace

std::uint64_t AllocationCount()
{
    return g_allocations.load(std::memory_order_relaxed);
}

std::uint64_t AllocatedBytes()
{
    return g_bytes.load(std::memory_order_relaxed);
}

std::int64_t LiveBytes()
{
    return g_live.load(std::memory_order_relaxed);
}

void* operator new(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    g_bytes.fetch_add(size, std::memory_order_relaxed);
    // A request for zero bytes takes one, since malloc(0) may return null and operator new may
    // not.
    if (void* memory = std::malloc(size ? size : 1))
    {
        // Adds the same usable size that Freed later subtracts, so a block's contribution returns
        // to zero.
        g_live.fetch_add(static_cast<std::int64_t>(malloc_usable_size(memory)), std::memory_order_relaxed);
        return memory;
    }
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept
{
    Freed(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    Freed(memory);
}
