#pragma once
// Where one tree's entries and child maps live: blocks taken from chunks and reused once freed,
// so reading or building a document of a million leaves costs a few dozen allocations, not a
// million. Chunks grow from a few kilobytes to 2 MB; the large ones come from the platform's
// large memory (huge pages where offered), so a large tree is quick to touch the first time.
#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

class XMLNodePool
{
public:
    XMLNodePool() = default;
    ~XMLNodePool();
    XMLNodePool(const XMLNodePool&) = delete;
    XMLNodePool& operator=(const XMLNodePool&) = delete;

    // Raw room for one entry or child map; the caller constructs it.
    void* Allocate();
    // Takes back the room of a destroyed entry or map.
    void Release(void* block);
    // Sets room for about this many further blocks aside in one piece, whose pages a helper
    // thread makes ready ahead of the caller (fresh memory costs most of the time of reading a
    // large document, and on another core it costs the reader nothing). Small counts are left
    // to the chunks.
    void Reserve(std::size_t blocks);
    // Gives every chunk back; only when no entry or map of the pool is alive.
    void Reset();
    // Entries and maps alive.
    std::size_t LiveBlocks() const { return m_live; }

private:
    struct FreeBlock
    {
        FreeBlock* next;
    };
    struct Chunk
    {
        std::byte* memory;
        std::size_t bytes;
        bool large;
    };
    void NewChunk();
    void StopPreparing();

    std::vector<Chunk> m_chunks;
    FreeBlock* m_free = nullptr;
    std::byte* m_next = nullptr;
    std::byte* m_end = nullptr;
    std::size_t m_chunkBlocks = 0;
    std::size_t m_live = 0;
    std::thread m_preparer;
    std::atomic<bool> m_stopPreparing{false};
};
