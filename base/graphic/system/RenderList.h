#pragma once
// The graphics a pass draws, gathered by the scene update and read by the scene draw and the pick
// pass. A list is reused from frame to frame: it grows by doubling from 1024 entries and stops at
// 65535, the most its 16-bit count can hold; an entry beyond that is dropped without a word (the
// farthest of a crowded view go missing rather than the frame). Two read cursors, one forward and
// one backward, let the draw walk the list from either end.
#include <cstddef>
#include <cstdint>
#include <type_traits>

class GameObject;
class GraphicObject;

// An entry of the list of graphics to draw. The graphic comes first: the sort orders compare the
// graphic each entry begins with.
struct OpaqueListEntry
{
    GraphicObject* graphic = nullptr;
    GameObject* object = nullptr;
    // The object's icon kind and icon sprite, for the pick pass.
    std::uint32_t iconKind = 0;
    std::uint32_t iconSprite = 0;
};

// An entry of the list of icons over objects.
struct IconListEntry
{
    GraphicObject* graphic = nullptr;
    GameObject* object = nullptr;
    // Never 0 in the list.
    std::uint32_t iconKind = 0;
    std::uint32_t iconSprite = 0;
    std::uint32_t secondIconSprite = 0;
    // How far the second sprite covers the first, 0 to 1.
    float overlay = 0.0f;
};

// The list's storage, independent of the entry type.
class RenderListStorage
{
public:
    static constexpr std::uint16_t kInitialCapacity = 1024;
    static constexpr std::uint16_t kMaxCapacity = 65535;

    // The capacity after `capacity` when the list is full: doubled, 65535 from 32768 on, and
    // 65535 stays (no more room).
    static std::uint16_t NextCapacity(std::uint16_t capacity);

    std::uint16_t GetCount() const { return m_count; }
    std::uint16_t GetCapacity() const { return m_capacity; }
    bool IsEmpty() const { return m_count == 0; }
    // Entries dropped since the last Reset because the list was at its largest.
    std::uint32_t GetDroppedCount() const { return m_dropped; }

    // The count and the forward cursor go to 0, the backward cursor to the old count.
    void Reset();
    // Forward cursor to 0, backward cursor to the count (a fresh walk over the same entries).
    void RewindCursors();
    std::uint16_t forwardCursor = 0;
    std::uint16_t backwardCursor = 0;

protected:
    RenderListStorage(std::size_t entrySize, std::size_t entryAlignment);
    ~RenderListStorage();
    RenderListStorage(const RenderListStorage&) = delete;
    RenderListStorage& operator=(const RenderListStorage&) = delete;

    // Room for one more entry (growing the storage when needed; entries are trivially
    // copyable), null when the list is at its largest and full.
    void* Append();
    void* Data() const { return m_entries; }
    // The standard quick sort over the entries (not stable).
    void SortWith(int (*compare)(const void*, const void*));

private:
    void* m_entries = nullptr;
    std::size_t m_entrySize;
    std::size_t m_entryAlignment;
    std::uint16_t m_count = 0;
    std::uint16_t m_capacity = 0;
    std::uint32_t m_dropped = 0;
};

template <class Entry> class RenderList final : public RenderListStorage
{
    static_assert(std::is_trivially_copyable_v<Entry>, "entries are moved as bytes when the list grows");

public:
    RenderList() : RenderListStorage(sizeof(Entry), alignof(Entry)) {}

    // False when the list is full at 65535 entries: the entry is dropped.
    bool Add(const Entry& entry)
    {
        void* slot = Append();
        if (!slot)
        {
            return false;
        }
        *static_cast<Entry*>(slot) = entry;
        return true;
    }
    Entry& operator[](std::size_t index) { return Entries()[index]; }
    const Entry& operator[](std::size_t index) const { return Entries()[index]; }
    Entry* begin() { return Entries(); }
    Entry* end() { return Entries() + GetCount(); }
    const Entry* begin() const { return Entries(); }
    const Entry* end() const { return Entries() + GetCount(); }

    // Ascending render group; equal groups far to near (distances less than 1 apart are equal).
    void SortDrawOrder();
    // Far to near, distances less than 1 apart equal.
    void SortByDistance();

private:
    Entry* Entries() const { return static_cast<Entry*>(Data()); }
};

extern template class RenderList<OpaqueListEntry>;
extern template class RenderList<IconListEntry>;

using OpaqueList = RenderList<OpaqueListEntry>;
using IconList = RenderList<IconListEntry>;
