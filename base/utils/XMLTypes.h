#pragma once
// The value types of the framework's XML dialect and the nodes of its in-memory tree.
// A value's type is named by its XMLType, never by its C++ type: a long and an int are both
// 32-bit signed here, yet a value stored as one does not read as the other.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

enum class XMLType : std::int32_t
{
    None = 0,
    Element = 1,
    Long = 2,
    Short = 3,
    Char = 4,
    Float = 5,
    Double = 6,
    String = 7,
    WString = 8,
    Bool = 9,
    ULong = 10,
    UShort = 11,
    UChar = 12,
    Int = 13,
    UInt = 14,
    Int64 = 15,
    UInt64 = 16,
};

template <XMLType T> struct XMLTypeTraits;
#define MENAGERIE_XML_TRAITS(type, cpp)                                                                                \
    template <> struct XMLTypeTraits<XMLType::type>                                                                    \
    {                                                                                                                  \
        using Value = cpp;                                                                                             \
    };
MENAGERIE_XML_TRAITS(Long, std::int32_t)
MENAGERIE_XML_TRAITS(Short, std::int16_t)
MENAGERIE_XML_TRAITS(Char, std::int8_t)
MENAGERIE_XML_TRAITS(Float, float)
MENAGERIE_XML_TRAITS(Double, double)
MENAGERIE_XML_TRAITS(String, std::string)
MENAGERIE_XML_TRAITS(WString, std::wstring)
MENAGERIE_XML_TRAITS(Bool, bool)
MENAGERIE_XML_TRAITS(ULong, std::uint32_t)
MENAGERIE_XML_TRAITS(UShort, std::uint16_t)
MENAGERIE_XML_TRAITS(UChar, std::uint8_t)
MENAGERIE_XML_TRAITS(Int, std::int32_t)
MENAGERIE_XML_TRAITS(UInt, std::uint32_t)
MENAGERIE_XML_TRAITS(Int64, std::int64_t)
MENAGERIE_XML_TRAITS(UInt64, std::uint64_t)
#undef MENAGERIE_XML_TRAITS

template <XMLType T> using XMLValueOf = typename XMLTypeTraits<T>::Value;

// The type code as a number (2..16 for values, 1 for elements, 0 for none).
constexpr std::int32_t XMLTypeCode(XMLType type)
{
    return static_cast<std::int32_t>(type);
}
// "l", "s", ... for the value types; empty for the others.
std::string_view XMLTypeCodeText(XMLType type);
// The value type of a code text, XMLType::None when the text names none.
XMLType XMLTypeFromCodeText(std::string_view text);
// Bytes per vector element; 0 for the string types, which have no vector form.
std::uint32_t XMLVectorElementSize(XMLType type);

struct XMLValue;
struct XMLNodeEntry;
class XMLNodePool;

// The children of one element, each name once. Iteration runs in name order (the order the
// writer needs); children are kept in the order they came and sorted only when iterated after
// one came out of order, which files written by the tree never do. Entries stay where they
// are while others come and go, so pointers to values and child maps remain valid. Large maps
// keep a hash index for lookups. All maps of one tree take their entries from the tree's pool
// (none: from the heap); a child map always uses its parent's, and a map keeps its pool for
// life (moving from a map of another pool moves every entry and child map below into its own).
class XMLNodeMap
{
public:
    template <class Entry> class Iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = XMLNodeEntry;
        using difference_type = std::ptrdiff_t;
        using pointer = Entry*;
        using reference = Entry&;

        Iterator() = default;
        explicit Iterator(Entry* entry) : m_entry(entry) {}
        template <class Other> Iterator(const Iterator<Other>& other) : m_entry(other.m_entry) {}

        Entry& operator*() const { return *m_entry; }
        Entry* operator->() const { return m_entry; }
        Iterator& operator++();
        Iterator operator++(int)
        {
            Iterator before = *this;
            ++*this;
            return before;
        }
        friend bool operator==(const Iterator& a, const Iterator& b) { return a.m_entry == b.m_entry; }

    private:
        template <class Other> friend class Iterator;
        friend class XMLNodeMap;
        Entry* m_entry = nullptr;
    };
    using iterator = Iterator<XMLNodeEntry>;
    using const_iterator = Iterator<const XMLNodeEntry>;

    explicit XMLNodeMap(XMLNodePool* pool = nullptr);
    ~XMLNodeMap();
    XMLNodeMap(XMLNodeMap&& other) noexcept;
    XMLNodeMap& operator=(XMLNodeMap&& other) noexcept;
    XMLNodeMap(const XMLNodeMap&) = delete;
    XMLNodeMap& operator=(const XMLNodeMap&) = delete;

    iterator begin();
    iterator end() { return iterator(); }
    const_iterator begin() const;
    const_iterator end() const { return const_iterator(); }

    bool empty() const { return m_count == 0; }
    std::size_t size() const { return m_count; }

    iterator find(std::string_view name);
    const_iterator find(std::string_view name) const;
    std::size_t count(std::string_view name) const { return find(name) != end() ? 1 : 0; }
    // Throws std::out_of_range for a name the map does not hold.
    XMLValue& at(std::string_view name);
    const XMLValue& at(std::string_view name) const;

    // Adds the value under the name unless the name is taken; the iterator names the entry
    // that holds the name either way, the flag whether the value went in.
    std::pair<iterator, bool> emplace(std::string_view name, XMLValue&& value);
    std::pair<iterator, bool> emplace(std::string_view name);
    // Returns the entry after the erased one.
    iterator erase(iterator position);
    // Empties the map and every map below it, without nesting calls however deep the tree is.
    void clear();

    XMLNodePool* Pool() const { return m_pool; }

private:
    struct Index;

    XMLNodeEntry* Find(std::string_view name, std::uint32_t hash) const;
    XMLNodeEntry* NewEntry(std::string_view name, std::uint32_t hash);
    void Append(XMLNodeEntry* entry);
    void SortByName() const;
    void BuildIndex() const;

    XMLNodePool* m_pool = nullptr;
    mutable XMLNodeEntry* m_head = nullptr;
    mutable XMLNodeEntry* m_tail = nullptr;
    mutable std::unique_ptr<Index> m_index;
    std::uint32_t m_count = 0;
    mutable bool m_sorted = true;
};

// Child maps live in the pool of their tree, like its entries.
struct XMLNodeMapDeleter
{
    void operator()(XMLNodeMap* map) const;
};
using XMLChildMap = std::unique_ptr<XMLNodeMap, XMLNodeMapDeleter>;
// A new empty map that takes itself and its entries from the pool (none: the heap).
XMLChildMap MakeXMLChildMap(XMLNodePool* pool);

// Room for the bytes of vector leaves: those that fit take a block of the pool (a tree holds
// many short vectors), the rest and those without a pool are on the heap.
class XMLByteAllocator
{
public:
    using value_type = std::uint8_t;
    using propagate_on_container_move_assignment = std::true_type;
    using propagate_on_container_swap = std::true_type;
    template <class U> struct rebind
    {
        using other = XMLByteAllocator;
    };

    XMLByteAllocator(XMLNodePool* pool = nullptr) noexcept : m_pool(pool) {}
    std::uint8_t* allocate(std::size_t count);
    void deallocate(std::uint8_t* bytes, std::size_t count) noexcept;
    XMLNodePool* Pool() const { return m_pool; }
    friend bool operator==(const XMLByteAllocator& a, const XMLByteAllocator& b) { return a.m_pool == b.m_pool; }

private:
    XMLNodePool* m_pool;
};
using XMLElementBytes = std::vector<std::uint8_t, XMLByteAllocator>;

// One child of an element: an element (its own map), a scalar leaf or a vector leaf.
// Numeric and bool scalars keep the bytes of their value; vectors keep their elements' bytes in
// memory order, as the file writes them. A tree holds millions of these, so a value is 16 bytes:
// the bytes of a scalar, or a pointer to what is larger (child maps, texts and vectors), which
// lives in the pool given when it was set (none: the heap).
struct XMLValue
{
    XMLType type = XMLType::None;
    bool isVector = false;

    XMLValue() = default;
    ~XMLValue() { Reset(); }
    XMLValue(XMLValue&& other) noexcept;
    XMLValue& operator=(XMLValue&& other) noexcept;
    XMLValue(const XMLValue&) = delete;
    XMLValue& operator=(const XMLValue&) = delete;

    // What the value holds; none when it holds something else.
    XMLNodeMap* Children() const;
    XMLElementBytes* Elements();
    const XMLElementBytes* Elements() const;
    const std::string* Text() const;
    const std::wstring* WideText() const;
    const std::uint64_t* Raw() const { return m_held == Held::Raw ? &m_data.raw : nullptr; }
    bool Empty() const { return m_held == Held::Nothing; }

    // Each replaces what the value held (type and isVector are the caller's).
    XMLNodeMap* SetChildren(XMLChildMap children);
    void SetRaw(std::uint64_t raw);
    void SetText(std::string text, XMLNodePool* pool = nullptr);
    void SetWideText(std::wstring text, XMLNodePool* pool = nullptr);
    // An empty vector whose bytes, like itself, take room from the pool.
    XMLElementBytes& SetElements(XMLNodePool* pool = nullptr);
    XMLElementBytes& SetElements(XMLElementBytes elements, XMLNodePool* pool = nullptr);
    // Moves a text or vector kept in another pool into this one (none: the heap), so that the
    // other pool may go; one on the heap stays there.
    void Rehome(XMLNodePool* pool);
    // Lets go of the child map without destroying it.
    XMLChildMap TakeChildren();
    void Reset();

private:
    enum class Held : std::uint8_t
    {
        Nothing,
        Children,
        Raw,
        Text,
        WideText,
        Elements,
    };
    Held m_held = Held::Nothing;
    union
    {
        std::uint64_t raw;
        XMLNodeMap* children;
        void* held; // a text or vector with its pool
    } m_data{0};
};

// A named child in its map. Names of up to 16 bytes are kept in the entry itself.
struct XMLNodeEntry
{
    XMLNodeEntry(std::string_view name, std::uint32_t nameHash);
    ~XMLNodeEntry();
    XMLNodeEntry(const XMLNodeEntry&) = delete;
    XMLNodeEntry& operator=(const XMLNodeEntry&) = delete;

    std::string_view Name() const { return {m_nameSize <= kInlineName ? m_name.inside : m_name.outside, m_nameSize}; }

    XMLValue value;

private:
    friend class XMLNodeMap;
    static constexpr std::uint32_t kInlineName = 16;

    XMLNodeEntry* m_next = nullptr;
    std::uint32_t m_hash = 0;
    std::uint32_t m_nameSize = 0;
    union
    {
        char inside[kInlineName];
        char* outside;
    } m_name;
};

template <class Entry> XMLNodeMap::Iterator<Entry>& XMLNodeMap::Iterator<Entry>::operator++()
{
    m_entry = m_entry->m_next;
    return *this;
}

// Lists of the value types, for the explicit instantiations of the typed operations.
#define MENAGERIE_XML_NUMBER_TYPES(X)                                                                                  \
    X(Long) X(Short) X(Char) X(Float) X(Double) X(Bool) X(ULong) X(UShort) X(UChar) X(Int) X(UInt) X(Int64) X(UInt64)
#define MENAGERIE_XML_VALUE_TYPES(X) MENAGERIE_XML_NUMBER_TYPES(X) X(String) X(WString)
