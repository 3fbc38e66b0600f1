/*
 * Keeps the named children of a node in a singly linked list that is sorted by name only when
 * someone iterates from begin. New entries go to the tail, and m_sorted records whether the list
 * is still in order. Small maps are searched by walking the list; larger ones build a hash index
 * on the first search. Entries and child maps take their room from the map's pool, or from the
 * heap without one, and must go back to the same place. Sorting and index building also happen in
 * const calls, so reading one map from several threads needs outside locking.
 */
#include "base/utils/XMLBytes.h"
#include "base/utils/XMLNodePool.h"
#include "base/utils/XMLTypes.h"
#include "platform/win32/LargeMemory.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>
#include <tuple>
#include <utility>

namespace
{
// Maps up to this size are searched entry by entry; larger ones build a hash index.
constexpr std::uint32_t kLargestWalkedMap = 32;
// Index sizes must be powers of two, because slots are chosen with a mask; doubling from this
// start keeps them so.
constexpr std::size_t kSmallestIndex = 128;

// A multiplication carries only towards the higher bits, so the upper half is folded back into the
// lower one, from which the slot is taken.
std::uint64_t MixWord(std::uint64_t hash, std::uint64_t word)
{
    hash = (hash ^ word) * 0xFF51AFD7ED558CCDull;
    return hash ^ (hash >> 32);
}

// Names are short: whole words, the last one overlapping the one before.
std::uint32_t NameHash(std::string_view name)
{
    const char* bytes = name.data();
    const std::size_t size = name.size();
    // The length goes into the start value, so names that load the same bytes but differ in length
    // still hash apart.
    std::uint64_t hash = 0x9E3779B97F4A7C15ull ^ size;
    if (size >= 8)
    {
        // A name of 20 bytes loads words at 0 and 8 here and the last one at 12. A name of exactly
        // eight skips the loop and is read once below.
        for (std::size_t at = 0; at + 8 < size; at += 8)
        {
            hash = MixWord(hash, LoadXMLWord64(bytes + at));
        }
        hash = MixWord(hash, LoadXMLWord64(bytes + size - 8));
    }
    else if (size >= 4)
    {
        // Two four-byte words that overlap for lengths five to seven cover every byte without
        // reading past the name.
        hash = MixWord(hash, LoadXMLWord32(bytes) | std::uint64_t{LoadXMLWord32(bytes + size - 4)} << 32);
    }
    else if (size > 0)
    {
        const auto byte = [bytes](std::size_t at) { return std::uint64_t{static_cast<unsigned char>(bytes[at])}; };
        // First, middle and last byte cover every byte of names up to three long; for a single
        // character all three are the same one.
        hash = MixWord(hash, byte(0) | byte(size / 2) << 8 | byte(size - 1) << 16);
    }
    hash *= 0xC4CEB9FE1A85EC53ull;
    return static_cast<std::uint32_t>(hash ^ (hash >> 29));
}

// Zeroed room for the index and the sort of a map. Those of large maps take large memory, which
// comes zeroed and costs a fresh process one fault per 2 MB instead of one per 4 KB.
template <class T> class ZeroedArray
{
public:
    explicit ZeroedArray(std::size_t count) : m_bytes(count * sizeof(T))
    {
        // From 256 KB on large memory is tried first; 32768 pointers of eight bytes just reach
        // that. No constructors run there, so T must be a type for which all-zero bytes are a
        // valid value.
        if (m_bytes >= kLargeFrom)
        {
            m_data = static_cast<T*>(win32::AllocateLargeMemory(m_bytes));
            m_large = m_data != nullptr;
        }
        // Also reached when the large allocation returned null, so large memory is an optimisation
        // and not a requirement. The parentheses zero the array.
        if (!m_data)
        {
            m_data = new T[count]();
        }
    }
    ~ZeroedArray()
    {
        // The flag, not the size, says where the room came from, because a big array may have
        // fallen back to the heap.
        if (m_large)
        {
            win32::FreeLargeMemory(m_data, m_bytes);
        }
        else
        {
            delete[] m_data;
        }
    }
    ZeroedArray(const ZeroedArray&) = delete;
    ZeroedArray& operator=(const ZeroedArray&) = delete;

    T& operator[](std::size_t at) const { return m_data[at]; }
    T* data() const { return m_data; }

private:
    static constexpr std::size_t kLargeFrom = 256 * 1024;
    T* m_data = nullptr;
    std::size_t m_bytes;
    bool m_large = false;
};

// An entry with the first sixteen bytes of its name as two numbers that order like the bytes
// (zero after the end of a shorter name; equal numbers leave the order to the whole names).
struct SortKey
{
    std::uint64_t high;
    std::uint64_t low;
    XMLNodeEntry* entry;

    static SortKey Of(XMLNodeEntry* entry)
    {
        const std::string_view name = entry->Name();
        char bytes[16] = {};
        std::memcpy(bytes, name.data(), std::min<std::size_t>(name.size(), sizeof(bytes)));
        // Swapping the bytes puts the first character in the highest place, so comparing numbers
        // compares names: "ab" gives 0x6162000000000000, which is below "abc" with
        // 0x6162630000000000.
        return {__builtin_bswap64(LoadXMLWord64(bytes)), __builtin_bswap64(LoadXMLWord64(bytes + 8)), entry};
    }
    bool operator<(const SortKey& other) const
    {
        if (high != other.high)
        {
            return high < other.high;
        }
        if (low != other.low)
        {
            return low < other.low;
        }
        // Reached only when the first sixteen bytes tie. The order of the numbers has to match
        // XMLNameLess, because emplace uses that function to decide whether the list is still
        // sorted.
        return XMLNameLess(entry->Name(), other.entry->Name());
    }
};

bool SameName(std::string_view entryName, std::string_view name)
{
    return entryName.size() == name.size() && SameXMLBytes(entryName.data(), name.data(), name.size());
}
} // namespace

// The pool is read first because the map that knows it is gone after the destructor.
void XMLNodeMapDeleter::operator()(XMLNodeMap* map) const
{
    XMLNodePool* pool = map->Pool();
    map->~XMLNodeMap();
    if (pool)
    {
        pool->Release(map);
    }
    else
    {
        ::operator delete(map);
    }
}

// Allocate takes no size, so one pool slot must have room for a map as well as for an entry. The
// matching release is in XMLNodeMapDeleter.
XMLChildMap MakeXMLChildMap(XMLNodePool* pool)
{
    void* room = pool ? pool->Allocate() : ::operator new(sizeof(XMLNodeMap));
    return XMLChildMap(new (room) XMLNodeMap(pool));
}

// Names longer than kInlineName get their own heap block, shorter ones lie in the entry. Neither
// has a terminating zero, so m_nameSize is needed to read them.
XMLNodeEntry::XMLNodeEntry(std::string_view name, std::uint32_t nameHash)
    : m_hash(nameHash), m_nameSize(static_cast<std::uint32_t>(name.size()))
{
    if (name.size() > kInlineName)
    {
        m_name.outside = new char[name.size()];
    }
    std::memcpy(name.size() > kInlineName ? m_name.outside : m_name.inside, name.data(), name.size());
}

XMLNodeEntry::~XMLNodeEntry()
{
    // The size also tells which member of the name storage is in use, so it must not change during
    // the entry's life.
    if (m_nameSize > kInlineName)
    {
        delete[] m_name.outside;
    }
}

// Open addressing with linear probing. Searches end only at a free slot, so the table must never
// fill up; Append and BuildIndex keep at least half of it free. Entries are not owned here.
struct XMLNodeMap::Index
{
    explicit Index(std::size_t count) : slots(count), size(count) {}

    // Does not look for duplicates; callers insert each entry once. Probing wraps at the end: with
    // 128 slots a hash of 255 starts at slot 127 and goes on at slot 0.
    void Insert(XMLNodeEntry* entry)
    {
        const std::size_t mask = size - 1;
        std::size_t at = entry->m_hash & mask;
        while (slots[at])
        {
            at = (at + 1) & mask;
        }
        slots[at] = entry;
    }

    XMLNodeEntry* Find(std::string_view name, std::uint32_t hash) const
    {
        const std::size_t mask = size - 1;
        for (std::size_t at = hash & mask; slots[at]; at = (at + 1) & mask)
        {
            // The stored hash is compared first, so names are read only for likely matches; the
            // name still decides, since different names can share a hash.
            if (slots[at]->m_hash == hash && SameName(slots[at]->Name(), name))
            {
                return slots[at];
            }
        }
        return nullptr;
    }

    // A power of two of slots; none marks a free slot.
    ZeroedArray<XMLNodeEntry*> slots;
    std::size_t size;
};

XMLNodeMap::XMLNodeMap(XMLNodePool* pool) : m_pool(pool) {}

XMLNodeMap::~XMLNodeMap()
{
    clear();
}

// The list changes hands without touching an entry. The source keeps its pool and is left empty
// and sorted, ready for use.
XMLNodeMap::XMLNodeMap(XMLNodeMap&& other) noexcept
    : m_pool(other.m_pool), m_head(std::exchange(other.m_head, nullptr)), m_tail(std::exchange(other.m_tail, nullptr)),
      m_index(std::move(other.m_index)), m_count(std::exchange(other.m_count, 0u)),
      m_sorted(std::exchange(other.m_sorted, true))
{
}

XMLNodeMap& XMLNodeMap::operator=(XMLNodeMap&& other) noexcept
{
    if (this == &other)
    {
        return *this;
    }
    clear();
    // Entries must be released to the pool they came from, so the list can be taken over only when
    // both maps share one.
    if (m_pool != other.m_pool)
    {
        // Every entry and child map below moves into this map's pool, so the other pool may go.
        for (XMLNodeEntry& entry : other)
        {
            // Iterating sorts the other map first, so the names arrive in order and emplace
            // appends each one without a search.
            XMLValue& mine = emplace(entry.Name()).first->value;
            if (XMLNodeMap* children = entry.value.Children())
            {
                // The assignment recurses into this same branch while the child's pool differs, so
                // whole subtrees are rebuilt level by level.
                XMLChildMap moved = MakeXMLChildMap(m_pool);
                *moved = std::move(*children);
                mine.type = entry.value.type;
                mine.isVector = entry.value.isVector;
                mine.SetChildren(std::move(moved));
            }
            else
            {
                mine = std::move(entry.value);
                mine.Rehome(m_pool);
            }
        }
        // Returns the emptied entries of the other map to its own pool.
        other.clear();
        return *this;
    }
    m_head = std::exchange(other.m_head, nullptr);
    m_tail = std::exchange(other.m_tail, nullptr);
    m_index = std::move(other.m_index);
    m_count = std::exchange(other.m_count, 0u);
    m_sorted = std::exchange(other.m_sorted, true);
    return *this;
}

XMLNodeMap::iterator XMLNodeMap::begin()
{
    if (!m_sorted)
    {
        SortByName();
    }
    return iterator(m_head);
}

XMLNodeMap::const_iterator XMLNodeMap::begin() const
{
    if (!m_sorted)
    {
        SortByName();
    }
    return const_iterator(m_head);
}

// Does not sort, so stepping on from the result follows the list as it is linked at that moment,
// which may be insertion order.
XMLNodeMap::iterator XMLNodeMap::find(std::string_view name)
{
    return iterator(Find(name, NameHash(name)));
}

XMLNodeMap::const_iterator XMLNodeMap::find(std::string_view name) const
{
    return const_iterator(Find(name, NameHash(name)));
}

XMLValue& XMLNodeMap::at(std::string_view name)
{
    XMLNodeEntry* entry = Find(name, NameHash(name));
    if (!entry)
    {
        throw std::out_of_range("XMLNodeMap::at");
    }
    return entry->value;
}

const XMLValue& XMLNodeMap::at(std::string_view name) const
{
    return const_cast<XMLNodeMap*>(this)->at(name);
}

// Returns the existing entry and false for a known name, otherwise a new entry with a default
// value and true.
std::pair<XMLNodeMap::iterator, bool> XMLNodeMap::emplace(std::string_view name)
{
    const std::uint32_t hash = NameHash(name);
    // Names that come in order (every file the tree wrote) need no search: a name after the
    // last one is new.
    const bool last = !m_tail || XMLNameLess(m_tail->Name(), name);
    // In an unsorted list the last name need not be the largest: after a, c, b a second c comes
    // after b and would look new, so the shortcut holds only while m_sorted is set.
    if (!last || !m_sorted)
    {
        if (XMLNodeEntry* found = Find(name, hash))
        {
            return {iterator(found), false};
        }
    }
    XMLNodeEntry* entry = NewEntry(name, hash);
    if (!last)
    {
        // A name that does come last leaves the flag alone, since it cannot repair an earlier
        // disorder.
        m_sorted = false;
    }
    Append(entry);
    return {iterator(entry), true};
}

std::pair<XMLNodeMap::iterator, bool> XMLNodeMap::emplace(std::string_view name, XMLValue&& value)
{
    auto placed = emplace(name);
    // For a name already present the stored value wins, and the argument is not moved from.
    if (placed.second)
    {
        placed.first->value = std::move(value);
    }
    return placed;
}

// The position must name an entry, not the end. The list has no back links, so finding the
// predecessor walks from the head; an entry that is not in this map is left alone and gives end().
XMLNodeMap::iterator XMLNodeMap::erase(iterator position)
{
    XMLNodeEntry* target = position.m_entry;
    XMLNodeEntry* before = nullptr;
    if (m_head != target)
    {
        before = m_head;
        while (before && before->m_next != target)
        {
            before = before->m_next;
        }
        if (!before)
        {
            return end();
        }
    }
    XMLNodeEntry* next = target->m_next;
    (before ? before->m_next : m_head) = next;
    if (m_tail == target)
    {
        m_tail = before;
    }
    if (--m_count == 0)
    {
        m_sorted = true;
    }
    // Emptying one slot would cut the probe chains running through it, so the whole index is
    // dropped and the next search of a large map builds it anew.
    m_index.reset();
    target->~XMLNodeEntry();
    if (m_pool)
    {
        m_pool->Release(target);
    }
    else
    {
        ::operator delete(target);
    }
    return iterator(next);
}

// Uses its own stack instead of letting destructors recurse, so deeply nested trees cannot exhaust
// the call stack. For a with children b and c, followed by d, the order is a, b, c, d, with d
// pending meanwhile.
void XMLNodeMap::clear()
{
    if (!m_head)
    {
        return;
    }
    // Depth first, in the order the entries were made (which is mostly their order in memory);
    // each pending list is the rest of one map and goes back to that map's pool.
    std::vector<std::pair<XMLNodeEntry*, XMLNodePool*>> pending;
    XMLNodeEntry* entry = m_head;
    XMLNodePool* pool = m_pool;
    m_head = m_tail = nullptr;
    m_count = 0;
    m_index.reset();
    m_sorted = true;
    while (true)
    {
        if (!entry)
        {
            if (pending.empty())
            {
                break;
            }
            std::tie(entry, pool) = pending.back();
            pending.pop_back();
        }
        XMLNodeEntry* next = entry->m_next;
        XMLNodePool* nextPool = pool;
        if (XMLNodeMap* children = entry->value.Children(); children && children->m_head)
        {
            if (next)
            {
                // Only a non-empty rest is stored, so the stack grows with the nesting and not
                // with the number of entries.
                pending.emplace_back(next, pool);
            }
            next = children->m_head;
            nextPool = children->m_pool;
            // Detaches the child list before the entry is destroyed; the child map's own clear
            // then finds no head and returns at once, and its entries are not released twice.
            children->m_head = children->m_tail = nullptr;
            children->m_count = 0;
        }
        entry->~XMLNodeEntry();
        if (pool)
        {
            pool->Release(entry);
        }
        else
        {
            ::operator delete(entry);
        }
        entry = next;
        pool = nextPool;
    }
}

XMLNodeEntry* XMLNodeMap::Find(std::string_view name, std::uint32_t hash) const
{
    // The index is made on the first search that needs it, so a map filled in name order and only
    // iterated never pays for one.
    if (m_count > kLargestWalkedMap)
    {
        if (!m_index)
        {
            BuildIndex();
        }
        return m_index->Find(name, hash);
    }
    for (XMLNodeEntry* entry = m_head; entry; entry = entry->m_next)
    {
        if (entry->m_hash == hash && SameName(entry->Name(), name))
        {
            return entry;
        }
    }
    return nullptr;
}

XMLNodeEntry* XMLNodeMap::NewEntry(std::string_view name, std::uint32_t hash)
{
    void* room = m_pool ? m_pool->Allocate() : ::operator new(sizeof(XMLNodeEntry));
    try
    {
        return new (room) XMLNodeEntry(name, hash);
    }
    catch (...)
    {
        // The entry's constructor can fail when it allocates a long name; its room then goes back
        // to where it came from before the error travels on.
        if (m_pool)
        {
            m_pool->Release(room);
        }
        else
        {
            ::operator delete(room);
        }
        throw;
    }
}

// Links an entry whose name the caller knows to be new. Keeping m_sorted right is also the
// caller's task.
void XMLNodeMap::Append(XMLNodeEntry* entry)
{
    (m_tail ? m_tail->m_next : m_head) = entry;
    m_tail = entry;
    ++m_count;
    if (m_index)
    {
        if (m_count * 2 > m_index->size)
        {
            // The entry is already in the list, so the rebuild picks it up and no Insert may
            // follow. With 128 slots this happens at the 65th entry.
            BuildIndex();
        }
        else
        {
            m_index->Insert(entry);
        }
    }
}

// Relinks the entries without moving them, so pointers to entries and the index stay valid; only
// the next links, head and tail change. Names are unique, so an unstable sort gives one definite
// order.
void XMLNodeMap::SortByName() const
{
    if (!m_head)
    {
        m_sorted = true;
        return;
    }
    // The names' first sixteen bytes, in order, lie beside each entry, so most comparisons stay
    // in one array instead of visiting two entries far apart in the pool.
    const std::size_t count = m_count;
    ZeroedArray<SortKey> keys(count);
    std::size_t at = 0;
    for (XMLNodeEntry* entry = m_head; entry; entry = entry->m_next)
    {
        keys[at++] = SortKey::Of(entry);
    }
    std::sort(keys.data(), keys.data() + count);
    for (std::size_t i = 0; i + 1 < count; ++i)
    {
        keys[i].entry->m_next = keys[i + 1].entry;
    }
    // The new last entry may have had a successor before, and without this line the list could run
    // in a circle.
    keys[count - 1].entry->m_next = nullptr;
    m_head = keys[0].entry;
    m_tail = keys[count - 1].entry;
    m_sorted = true;
}

// Keeps at most half of the slots in use: 33 entries need 68 and get 128, while 64 entries need
// 130 and get 256.
void XMLNodeMap::BuildIndex() const
{
    std::size_t size = kSmallestIndex;
    while (size < 2 * static_cast<std::size_t>(m_count) + 2)
    {
        size *= 2;
    }
    auto index = std::make_unique<Index>(size);
    for (XMLNodeEntry* entry = m_head; entry; entry = entry->m_next)
    {
        index->Insert(entry);
    }
    m_index = std::move(index);
}
