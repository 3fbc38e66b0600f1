/*
 * Hands out equal blocks of raw memory cut from growing chunks. Allocate takes the most recently
 * released block first, then the next uncut part of the newest chunk, and turns to NewChunk when
 * that runs out. Release only links the block into the free list; chunks are given back in Reset,
 * which the destructor also runs.
 */
#include "base/utils/XMLNodePool.h"

#include "base/utils/XMLTypes.h"
#include "platform/win32/LargeMemory.h"

#include <algorithm>
#include <new>

namespace
{
constexpr std::size_t kFirstChunkBlocks = 64;
constexpr std::size_t kLargestHeapChunkBlocks = 4096;
// Blocks hold an entry or a child map.
constexpr std::size_t kBlockAlignment = std::max(alignof(XMLNodeEntry), alignof(XMLNodeMap));
// Rounded up so that neighbours in a chunk stay aligned: 41 bytes with alignment 8 would give (41
// + 7) / 8 * 8 = 48.
constexpr std::size_t kBlockSize =
    (std::max(sizeof(XMLNodeEntry), sizeof(XMLNodeMap)) + kBlockAlignment - 1) / kBlockAlignment * kBlockAlignment;
static_assert(kBlockAlignment <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
static_assert(kBlockSize >= sizeof(void*));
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

void XMLNodePool::Reset()
{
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
    // Makes room first, so the push_back below cannot throw and lose the new memory.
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
        // From 0 this gives 64, then 128, up to 4096 blocks. Large memory is tried only after
        // that, and when it is refused another 4096-block heap chunk is made.
        m_chunkBlocks = std::clamp(m_chunkBlocks * 2, kFirstChunkBlocks, kLargestHeapChunkBlocks);
        chunk.bytes = m_chunkBlocks * kBlockSize;
        chunk.memory = new std::byte[chunk.bytes];
    }
    m_chunks.push_back(chunk);
    m_next = chunk.memory;
    // Whole blocks only, so m_next meets m_end exactly.
    m_end = chunk.memory + chunk.bytes / kBlockSize * kBlockSize;
}
