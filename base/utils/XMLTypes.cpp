/*
 * Translates between type codes and their short texts, and manages what an XMLValue owns. A text
 * or vector sits in a Held block beside the pool it came from, so it can be freed without asking
 * the caller. m_held tells which member of the union is in use and must change together with it.
 * Texts and vectors are made by NewHeld, freed by DeleteHeld when the value is reset, and moved
 * between pools by RehomeHeld.
 */
#include "base/utils/XMLTypes.h"

#include "base/utils/XMLNodePool.h"

#include <new>
#include <utility>

namespace
{
// Indexed by the number of the XMLType, so the order must follow the enum: String is 7 and finds
// "st". None and Element have empty texts.
constexpr std::string_view kCodeTexts[] = {"",  "",   "l",  "s",  "c", "f",  "d",  "st", "wst",
                                           "b", "ul", "us", "uc", "i", "ui", "ll", "ull"};
constexpr std::uint32_t kElementSizes[] = {0, 0, 4, 2, 1, 4, 8, 0, 0, 1, 4, 2, 1, 4, 4, 8, 8};
} // namespace

std::string_view XMLTypeCodeText(XMLType type)
{
    const auto code = static_cast<std::size_t>(type);
    // A negative code becomes a huge size_t in the cast and fails this test too.
    return code < std::size(kCodeTexts) ? kCodeTexts[code] : std::string_view();
}

// Must know the same codes as kCodeTexts; one added to the table is not found here until it gets
// its own case.
XMLType XMLTypeFromCodeText(std::string_view text)
{
    // Every leaf of a document passes here: a few comparisons instead of a search of the table.
    const auto is = [text](const char* code) { return text == code; };
    switch (text.size())
    {
    case 1:
        switch (text[0])
        {
        case 'l':
            return XMLType::Long;
        case 's':
            return XMLType::Short;
        case 'c':
            return XMLType::Char;
        case 'f':
            return XMLType::Float;
        case 'd':
            return XMLType::Double;
        case 'b':
            return XMLType::Bool;
        case 'i':
            return XMLType::Int;
        default:
            return XMLType::None;
        }
    case 2:
        return is("st")   ? XMLType::String
               : is("ul") ? XMLType::ULong
               : is("us") ? XMLType::UShort
               : is("uc") ? XMLType::UChar
               : is("ui") ? XMLType::UInt
               : is("ll") ? XMLType::Int64
                          : XMLType::None;
    case 3:
        return is("wst") ? XMLType::WString : is("ull") ? XMLType::UInt64 : XMLType::None;
    default:
        return XMLType::None;
    }
}

std::uint32_t XMLVectorElementSize(XMLType type)
{
    const auto code = static_cast<std::size_t>(type);
    return code < std::size(kElementSizes) ? kElementSizes[code] : 0;
}

namespace
{
// A text or vector of a value, with the pool whose room it takes (none: the heap).
template <class T> struct Held
{
    T value;
    XMLNodePool* pool;
};
static_assert(sizeof(Held<std::string>) <= sizeof(XMLNodeEntry) && sizeof(Held<std::wstring>) <= sizeof(XMLNodeEntry) &&
                  sizeof(Held<XMLElementBytes>) <= sizeof(XMLNodeEntry) &&
                  alignof(Held<std::string>) <= alignof(XMLNodeEntry),
              "a pool block holds an entry, so it holds a text or vector too");

// Call it with an rvalue only: from an lvalue, T would be deduced as a reference. The pool places
// just the Held block; a vector's bytes stay where its allocator put them.
template <class T> Held<T>* NewHeld(T&& value, XMLNodePool* pool)
{
    void* room = pool ? pool->Allocate() : ::operator new(sizeof(Held<T>));
    return new (room) Held<T>{std::move(value), pool};
}

template <class T> void DeleteHeld(void* block)
{
    auto* held = static_cast<Held<T>*>(block);
    // Read before the destructor ends the life of the object that stores it.
    XMLNodePool* pool = held->pool;
    held->~Held<T>();
    if (pool)
    {
        pool->Release(held);
    }
    else
    {
        ::operator delete(held);
    }
}

// Where the held value's own room is: only vector bytes may be in a pool.
template <class T> XMLNodePool* InnerPool(const T&)
{
    return nullptr;
}
// Chosen over the template for vectors, because a plain function wins an equal match.
XMLNodePool* InnerPool(const XMLElementBytes& bytes)
{
    return bytes.get_allocator().Pool();
}

template <class T> void* RehomeHeld(void* block, XMLNodePool* pool)
{
    auto* held = static_cast<Held<T>*>(block);
    XMLNodePool* inner = InnerPool(held->value);
    // Two places count: the block and the vector's bytes. The value stays only if each is in the
    // target pool or on the heap; a block in pool A is moved when the target is pool B or the
    // heap.
    if ((held->pool == pool || !held->pool) && (inner == pool || !inner))
    {
        return block; // what is on the heap depends on no pool
    }
    Held<T>* moved = nullptr;
    if constexpr (std::is_same_v<T, XMLElementBytes>)
    {
        // Copied, not moved: a moved vector would bring its allocator along, and with it the old
        // pool.
        moved = NewHeld(XMLElementBytes(held->value.begin(), held->value.end(), XMLByteAllocator(pool)), pool);
    }
    else
    {
        moved = NewHeld(std::move(held->value), pool);
    }
    DeleteHeld<T>(block);
    return moved;
}
} // namespace

std::uint8_t* XMLByteAllocator::allocate(std::size_t count)
{
    if (m_pool && count <= sizeof(XMLNodeEntry))
    {
        return static_cast<std::uint8_t*>(m_pool->Allocate());
    }
    return static_cast<std::uint8_t*>(::operator new(count));
}

void XMLByteAllocator::deallocate(std::uint8_t* bytes, std::size_t count) noexcept
{
    // Must be the same test as in allocate. The vector hands back the count it asked for, so the
    // bytes return to where they came from.
    if (m_pool && count <= sizeof(XMLNodeEntry))
    {
        m_pool->Release(bytes);
    }
    else
    {
        ::operator delete(bytes);
    }
}

XMLValue::XMLValue(XMLValue&& other) noexcept
    : type(other.type), isVector(other.isVector), m_held(std::exchange(other.m_held, Held::Nothing)),
      m_data(other.m_data)
{
    // The source now holds nothing, so its destructor frees nothing; its type and isVector remain.
    other.m_data.raw = 0;
}

XMLValue& XMLValue::operator=(XMLValue&& other) noexcept
{
    if (this != &other)
    {
        Reset();
        type = other.type;
        isVector = other.isVector;
        m_held = std::exchange(other.m_held, Held::Nothing);
        m_data = other.m_data;
        other.m_data.raw = 0;
    }
    return *this;
}

XMLNodeMap* XMLValue::Children() const
{
    return m_held == Held::Children ? m_data.children : nullptr;
}

XMLElementBytes* XMLValue::Elements()
{
    // Inside the class, Held means the private enum; ::Held is the template above.
    return m_held == Held::Elements ? &static_cast<::Held<XMLElementBytes>*>(m_data.held)->value : nullptr;
}

const XMLElementBytes* XMLValue::Elements() const
{
    return m_held == Held::Elements ? &static_cast<::Held<XMLElementBytes>*>(m_data.held)->value : nullptr;
}

const std::string* XMLValue::Text() const
{
    return m_held == Held::Text ? &static_cast<::Held<std::string>*>(m_data.held)->value : nullptr;
}

const std::wstring* XMLValue::WideText() const
{
    return m_held == Held::WideText ? &static_cast<::Held<std::wstring>*>(m_data.held)->value : nullptr;
}

XMLNodeMap* XMLValue::SetChildren(XMLChildMap children)
{
    Reset();
    if (children)
    {
        m_data.children = children.release();
        m_held = Held::Children;
    }
    return m_data.children;
}

void XMLValue::SetRaw(std::uint64_t raw)
{
    Reset();
    m_data.raw = raw;
    // A raw 0 counts as held: Raw() then points to 0 and Empty() is false.
    m_held = Held::Raw;
}

void XMLValue::SetText(std::string text, XMLNodePool* pool)
{
    // Made before Reset, so an allocation that throws leaves the old value in place.
    void* held = NewHeld(std::move(text), pool);
    Reset();
    m_data.held = held;
    m_held = Held::Text;
}

void XMLValue::SetWideText(std::wstring text, XMLNodePool* pool)
{
    void* held = NewHeld(std::move(text), pool);
    Reset();
    m_data.held = held;
    m_held = Held::WideText;
}

XMLElementBytes& XMLValue::SetElements(XMLNodePool* pool)
{
    // The allocator places the bytes, the second argument the vector object itself.
    return SetElements(XMLElementBytes(XMLByteAllocator(pool)), pool);
}

XMLElementBytes& XMLValue::SetElements(XMLElementBytes elements, XMLNodePool* pool)
{
    auto* held = NewHeld(std::move(elements), pool);
    Reset();
    m_data.held = held;
    m_held = Held::Elements;
    // The reference holds until the value is set anew, reset or moved to another pool by Rehome.
    return held->value;
}

void XMLValue::Rehome(XMLNodePool* pool)
{
    switch (m_held)
    {
    case Held::Text:
        m_data.held = RehomeHeld<std::string>(m_data.held, pool);
        break;
    case Held::WideText:
        m_data.held = RehomeHeld<std::wstring>(m_data.held, pool);
        break;
    case Held::Elements:
        m_data.held = RehomeHeld<XMLElementBytes>(m_data.held, pool);
        break;
    default:
        // Raw numbers own no block, and a child map is left in the pool it has.
        break;
    }
}

XMLChildMap XMLValue::TakeChildren()
{
    if (m_held != Held::Children)
    {
        return XMLChildMap();
    }
    XMLChildMap children(m_data.children);
    // Ownership passes to the returned pointer, so a later Reset must not delete the map again.
    m_held = Held::Nothing;
    m_data.raw = 0;
    return children;
}

void XMLValue::Reset()
{
    // Marked as empty before the freeing, so a second Reset does nothing. type and isVector are
    // left as they were.
    switch (std::exchange(m_held, Held::Nothing))
    {
    case Held::Children:
        XMLNodeMapDeleter()(m_data.children);
        break;
    case Held::Text:
        DeleteHeld<std::string>(m_data.held);
        break;
    case Held::WideText:
        DeleteHeld<std::wstring>(m_data.held);
        break;
    case Held::Elements:
        DeleteHeld<XMLElementBytes>(m_data.held);
        break;
    case Held::Nothing:
    case Held::Raw:
        break;
    }
    m_data.raw = 0;
}
