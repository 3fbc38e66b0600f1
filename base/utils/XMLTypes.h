#pragma once
// The value types of the framework's XML dialect and the nodes of its in-memory tree.
// A value's type is named by its XMLType, never by its C++ type: a long and an int are both
// 32-bit signed here, yet a value stored as one does not read as the other.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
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
using XMLNodeMap = std::map<std::string, XMLValue, std::less<>>;

// One child of an element: an element (its own map), a scalar leaf or a vector leaf.
// Numeric and bool scalars keep the bytes of their value; vectors keep their elements' bytes in
// memory order, as the file writes them.
struct XMLValue
{
    XMLType type = XMLType::None;
    bool isVector = false;
    std::variant<std::monostate, std::unique_ptr<XMLNodeMap>, std::uint64_t, std::string, std::wstring,
                 std::vector<std::uint8_t>>
        data;

    XMLNodeMap* Children() const;
    std::vector<std::uint8_t>* Elements();
    const std::vector<std::uint8_t>* Elements() const;
};

// Lists of the value types, for the explicit instantiations of the typed operations.
#define MENAGERIE_XML_NUMBER_TYPES(X)                                                                                  \
    X(Long) X(Short) X(Char) X(Float) X(Double) X(Bool) X(ULong) X(UShort) X(UChar) X(Int) X(UInt) X(Int64) X(UInt64)
#define MENAGERIE_XML_VALUE_TYPES(X) MENAGERIE_XML_NUMBER_TYPES(X) X(String) X(WString)
