/*
 * Keeps fixed-size entries in one aligned, growing block and sorts them for drawing. Append hands
 * out the next raw slot for the caller to fill, the typed lists sort the filled slots, and the two
 * cursors mark where walks from either end begin. Reset empties the list but keeps its memory for
 * the next filling.
 */
#include "base/graphic/system/RenderList.h"

#include "base/graphic/objects/RenderKey.h"

#include <cstdlib>
#include <cstring>
#include <new>

std::uint16_t RenderListStorage::NextCapacity(std::uint16_t capacity)
{
    if (capacity == 0)
    {
        return kInitialCapacity;
    }
    // Doubling 32768 would wrap to 0 in 16 bits, so growth ends at kMaxCapacity.
    if (capacity >= 32768)
    {
        return kMaxCapacity;
    }
    return static_cast<std::uint16_t>(capacity * 2);
}

RenderListStorage::RenderListStorage(std::size_t entrySize, std::size_t entryAlignment)
    : m_entrySize(entrySize), m_entryAlignment(entryAlignment)
{
    m_entries = ::operator new(entrySize* kInitialCapacity, std::align_val_t(entryAlignment));
    m_capacity = kInitialCapacity;
}

RenderListStorage::~RenderListStorage()
{
    ::operator delete(m_entries, std::align_val_t(m_entryAlignment));
}

void RenderListStorage::Reset()
{
    backwardCursor = m_count;
    m_count = 0;
    forwardCursor = 0;
    m_dropped = 0;
}

// Call after filling, since backwardCursor takes the count of this moment.
void RenderListStorage::RewindCursors()
{
    forwardCursor = 0;
    backwardCursor = m_count;
}

void* RenderListStorage::Append()
{
    if (m_count == m_capacity)
    {
        const std::uint16_t capacity = NextCapacity(m_capacity);
        if (capacity == m_capacity)
        {
            // Already at the maximum: the entry is counted as dropped and the caller gets null.
            ++m_dropped;
            return nullptr;
        }
        void* grown = ::operator new(m_entrySize* capacity, std::align_val_t(m_entryAlignment));
        // Entries move as plain bytes, so they must be trivially copyable, and pointers from
        // earlier Append calls become invalid.
        std::memcpy(grown, m_entries, m_entrySize * m_count);
        ::operator delete(m_entries, std::align_val_t(m_entryAlignment));
        m_entries = grown;
        m_capacity = capacity;
    }
    return static_cast<std::byte*>(m_entries) + m_entrySize * m_count++;
}

void RenderListStorage::SortWith(int (*compare)(const void*, const void*))
{
    if (m_count > 1)
    {
        std::qsort(m_entries, m_count, m_entrySize, compare);
    }
}

template <class Entry> void RenderList<Entry>::SortDrawOrder()
{
    SortWith(CompareRenderOrder);
}

template <class Entry> void RenderList<Entry>::SortByDistance()
{
    SortWith(CompareFarToNear);
}

template class RenderList<OpaqueListEntry>;
template class RenderList<IconListEntry>;
