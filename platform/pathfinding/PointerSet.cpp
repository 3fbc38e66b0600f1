/*
 * An open-addressing hash set of non-null pointers, kept at most half full so that linear probing
 * in SlotOf always ends at the key or an empty slot.
 */
#include "platform/pathfinding/PointerSet.h"

#include <utility>

namespace pathfinding
{
std::size_t PointerSet::SlotOf(const void* key) const
{
    // Objects lie at least a few bytes apart: mix the bits above the alignment into the index.
    std::uint64_t h = std::uint64_t(reinterpret_cast<std::uintptr_t>(key)) * 0x9e3779b97f4a7c15ull;
    h ^= h >> 32;
    // Works as a mask only because sizes are powers of two; an empty table must not get here.
    const std::size_t mask = m_slots.size() - 1;
    std::size_t i = std::size_t(h) & mask;
    while (m_slots[i] && m_slots[i] != key)
    {
        i = (i + 1) & mask;
    }
    return i;
}

bool PointerSet::Insert(const void* key)
{
    if (!key)
    {
        return false;
    }
    // With 64 slots the 33rd key doubles the table first, even if it turns out a duplicate.
    if ((m_used + 1) * 2 > m_slots.size())
    {
        Grow();
    }
    const std::size_t i = SlotOf(key);
    if (m_slots[i])
    {
        return false;
    }
    m_slots[i] = key;
    ++m_used;
    return true;
}

bool PointerSet::Contains(const void* key) const
{
    return key && !m_slots.empty() && m_slots[SlotOf(key)] == key;
}

void PointerSet::Grow()
{
    std::vector<const void*> old = std::move(m_slots);
    m_slots.assign(old.empty() ? 64 : old.size() * 2, nullptr);
    for (const void* key : old)
    {
        if (key)
        {
            // The mask changed, so each key needs a new probe; m_used stays the same.
            m_slots[SlotOf(key)] = key;
        }
    }
}
} // namespace pathfinding
