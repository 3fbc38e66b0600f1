#pragma once
// A set of pointers in an open-addressing table: searches ask whether they know an obstacle
// thousands of times, and a node-based set spends more on the asking than on the answer.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace pathfinding
{
class PointerSet
{
public:
    // False when the pointer was in the set already. Null is never stored.
    bool Insert(const void* key);
    bool Contains(const void* key) const;
    std::size_t Size() const { return m_used; }

private:
    std::size_t SlotOf(const void* key) const;
    void Grow();

    std::vector<const void*> m_slots;
    std::size_t m_used = 0;
};
} // namespace pathfinding
