#include "base/utils/XMLNodePool.h"

#include "base/utils/XMLTypes.h"
#include "platform/win32/LargeMemory.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <sys/mman.h>
#include <system_error>

namespace
{
constexpr std::size_t kFirstChunkBlocks = 64;
constexpr std::size_t kLargestHeapChunkBlocks = 4096;
// Blocks hold an entry or a child map.
constexpr std::size_t kBlockAlignment = std::max(alignof(XMLNodeEntry), alignof(XMLNodeMap));
constexpr std::size_t kBlockSize =
    (std::max(sizeof(XMLNodeEntry), sizeof(XMLNodeMap)) + kBlockAlignment - 1) / kBlockAlignment * kBlockAlignment;
static_assert(kBlockAlignment <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
static_assert(kBlockSize >= sizeof(void*));
// Below this a reserve is not worth a thread: the chunks are quick enough.
constexpr std::size_t kSmallestReserveBytes = 8 * win32::kLargeMemoryAlignment;
} // namespace

XMLNodePool::~XMLNodePool()
{
    Reset();
}

void* XMLNodePool::Allocate()
{
    ++m_live;
    if (m_free)
    {
        FreeBlock* block = m_free;
        m_free = block->next;
        return block;
    }
    if (m_next == m_end)
    {
        NewChunk();
    }
    void* block = m_next;
    m_next += kBlockSize;
    return block;
}

void XMLNodePool::Release(void* block)
{
    --m_live;
    auto* free = static_cast<FreeBlock*>(block);
    free->next = m_free;
    m_free = free;
}

void XMLNodePool::Reserve(std::size_t blocks)
{
    if (blocks > SIZE_MAX / kBlockSize / 2 || blocks * kBlockSize < kSmallestReserveBytes)
    {
        return;
    }
    const std::size_t bytes = blocks * kBlockSize;
    auto* memory = static_cast<std::byte*>(win32::AllocateLargeMemory(bytes));
    if (!memory)
    {
        return; // the chunks take over as they would have
    }
    StopPreparing(); // at most one helper: an earlier reserve is mostly used by now
    m_chunks.reserve(m_chunks.size() + 1);
    m_chunks.push_back({memory, bytes, true});
    // What is left of the current chunk is given up: a reserve comes before a large tree, when
    // the pool is new.
    m_next = memory;
    m_end = memory + bytes / kBlockSize * kBlockSize;
#ifdef MADV_POPULATE_WRITE
    try
    {
        m_preparer = std::thread(
            [this, memory, bytes]
            {
                // A huge page at a time, so that a reset does not wait for the rest.
                for (std::size_t done = 0; done < bytes && !m_stopPreparing.load(std::memory_order_relaxed);
                     done += win32::kLargeMemoryAlignment)
                {
                    if (madvise(memory + done, std::min(win32::kLargeMemoryAlignment, bytes - done),
                                MADV_POPULATE_WRITE) != 0)
                    {
                        return; // not offered here: the pages come as they are touched
                    }
                }
            });
    }
    catch (const std::system_error&)
    {
        // No thread to spare: the pages come as they are touched.
    }
#endif
}

void XMLNodePool::StopPreparing()
{
    if (m_preparer.joinable())
    {
        m_stopPreparing = true;
        m_preparer.join();
        m_stopPreparing = false;
    }
}

void XMLNodePool::Reset()
{
    StopPreparing();
    for (const Chunk& chunk : m_chunks)
    {
        if (chunk.large)
        {
            win32::FreeLargeMemory(chunk.memory, chunk.bytes);
        }
        else
        {
            delete[] chunk.memory;
        }
    }
    m_chunks.clear();
    m_free = nullptr;
    m_next = m_end = nullptr;
    m_chunkBlocks = 0;
    m_live = 0;
}

void XMLNodePool::NewChunk()
{
    m_chunks.reserve(m_chunks.size() + 1);
    Chunk chunk{nullptr, 0, false};
    if (m_chunkBlocks >= kLargestHeapChunkBlocks)
    {
        chunk.bytes = win32::kLargeMemoryAlignment;
        chunk.memory = static_cast<std::byte*>(win32::AllocateLargeMemory(chunk.bytes));
        chunk.large = chunk.memory != nullptr;
    }
    if (!chunk.memory)
    {
        m_chunkBlocks = std::clamp(m_chunkBlocks * 2, kFirstChunkBlocks, kLargestHeapChunkBlocks);
        chunk.bytes = m_chunkBlocks * kBlockSize;
        chunk.memory = new std::byte[chunk.bytes];
    }
    m_chunks.push_back(chunk);
    m_next = chunk.memory;
    m_end = chunk.memory + chunk.bytes / kBlockSize * kBlockSize;
}
