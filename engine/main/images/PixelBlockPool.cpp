#include "engine/main/images/PixelBlockPool.h"

#include "platform/win32/LargeMemory.h"

#include <bit>
#include <cstdint>
#include <mutex>
#include <unordered_map>

#if defined(__has_include)
#if __has_include(<sanitizer/asan_interface.h>)
#include <sanitizer/asan_interface.h>
#endif
#endif
#ifndef ASAN_POISON_MEMORY_REGION
#define ASAN_POISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#endif

namespace PixelBlockPool
{
namespace
{
constexpr std::size_t kChunkBytes = win32::kLargeMemoryAlignment;
constexpr std::size_t kSmallestBlock = kChunkBytes / 8;

struct PoolChunk
{
    std::size_t blockBytes = 0;
    std::uint8_t used = 0; // one bit a block
};

struct PoolState
{
    std::mutex mutex;
    std::unordered_map<std::uintptr_t, PoolChunk> chunks; // by their start
};

PoolState& State()
{
    // Never destroyed: images released during the program's exit still give their blocks back.
    static PoolState* state = new PoolState;
    return *state;
}

std::uint8_t FullMask(std::size_t blockBytes)
{
    return static_cast<std::uint8_t>((1u << (kChunkBytes / blockBytes)) - 1u);
}
} // namespace

bool Serves(std::size_t bytes)
{
    return bytes >= kSmallestBlock && bytes <= kChunkBytes && std::has_single_bit(bytes);
}

void* Allocate(std::size_t bytes)
{
    if (!Serves(bytes))
    {
        return nullptr;
    }
    PoolState& state = State();
    const std::lock_guard<std::mutex> lock(state.mutex);
    const std::uint8_t full = FullMask(bytes);
    for (auto& [start, chunk] : state.chunks)
    {
        if (chunk.blockBytes == bytes && chunk.used != full)
        {
            const auto slot = static_cast<std::size_t>(std::countr_one(chunk.used));
            chunk.used = static_cast<std::uint8_t>(chunk.used | (1u << slot));
            void* block = reinterpret_cast<void*>(start + slot * bytes);
            ASAN_UNPOISON_MEMORY_REGION(block, bytes);
            return block;
        }
    }
    void* memory = win32::AllocateLargeMemory(kChunkBytes);
    if (!memory)
    {
        return nullptr;
    }
    state.chunks[reinterpret_cast<std::uintptr_t>(memory)] = PoolChunk{bytes, 1};
    // Under AddressSanitizer the blocks nobody holds are poisoned, so that a write through a
    // dropped image or past the end of a block into a free one is reported as on the heap.
    ASAN_POISON_MEMORY_REGION(static_cast<std::uint8_t*>(memory) + bytes, kChunkBytes - bytes);
    return memory;
}

bool Free(void* block, std::size_t bytes)
{
    if (!block || !Serves(bytes))
    {
        return false;
    }
    const auto address = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t start = address & ~static_cast<std::uintptr_t>(kChunkBytes - 1);
    PoolState& state = State();
    const std::lock_guard<std::mutex> lock(state.mutex);
    const auto found = state.chunks.find(start);
    if (found == state.chunks.end() || found->second.blockBytes != bytes)
    {
        return false;
    }
    PoolChunk& chunk = found->second;
    chunk.used = static_cast<std::uint8_t>(chunk.used & ~(1u << ((address - start) / bytes)));
    if (chunk.used == 0)
    {
        // Memory the system maps here later must not inherit the poison.
        ASAN_UNPOISON_MEMORY_REGION(reinterpret_cast<void*>(start), kChunkBytes);
        win32::FreeLargeMemory(reinterpret_cast<void*>(start), kChunkBytes);
        state.chunks.erase(found);
    }
    else
    {
        ASAN_POISON_MEMORY_REGION(block, bytes);
    }
    return true;
}

std::size_t ChunkCount()
{
    PoolState& state = State();
    const std::lock_guard<std::mutex> lock(state.mutex);
    return state.chunks.size();
}
} // namespace PixelBlockPool
