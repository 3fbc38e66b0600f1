#pragma once
// The framework's own heap for long-lived objects: memory comes in regions of whole 64 KB
// units, blocks carry an 8-byte header, allocation cuts from the spare block first and then
// takes the best fit among the free blocks above 64 bytes; release merges with free neighbours.
// Free blocks of 64 bytes or less are filed but never searched: only merging reuses them.
// One thread at a time.
#include <cstddef>
#include <cstdint>
#include <map>
#include <unordered_set>
#include <vector>

class MemAlloc
{
public:
    MemAlloc();
    virtual ~MemAlloc();
    MemAlloc(const MemAlloc&) = delete;
    MemAlloc& operator=(const MemAlloc&) = delete;

    // Null only when no new region can be obtained.
    void* Allocate(std::uint32_t size);
    void Release(void* address);

    // Figures for reports and tests.
    std::uint64_t GetReservedBytes() const;
    static std::uint32_t PayloadSize(const void* address);
    std::size_t SmallFreeCount() const;
    std::size_t TreeFreeCount() const;
    const void* SpareBlock() const;

    void AddReference() { ++m_references; }

private:
    struct Heap;
    Heap* m_heap;
    std::int32_t m_references = 1;
};
