#pragma once
// Where one tree's entries and child maps live: blocks taken from chunks and reused once freed,
// so reading or building a document of a million leaves costs a few dozen allocations, not a
// million. Chunks grow from a few kilobytes to 2 MB; the large ones come from the platform's
// large memory (huge pages where offered), so a large tree is quick to touch the first time.
#include <cstddef>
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

    std::vector<Chunk> m_chunks;
    FreeBlock* m_free = nullptr;
    std::byte* m_next = nullptr;
    std::byte* m_end = nullptr;
    std::size_t m_chunkBlocks = 0;
    std::size_t m_live = 0;
};
