#pragma once
// The text form of every value type of the variable maps, one conversion rule per type for all
// readers and writers: the property editor's wide texts, the data store's narrow parameter texts
// and the single numbers of layouts and objectives.
//
// Reading (FromWString, FromText) works like a stream extraction from the start of the text:
// white space before each item is skipped, reading stops at the first character that cannot
// continue the item and the rest is ignored ("12abc" is 12). Scalars start from 0 and take what
// the stream yields (0 when nothing reads, the limit of the read width on overflow); 16- and
// 8-bit integers are read as 32-bit numbers of their signedness and keep the low bits ("70000" as
// ushort is 4464, "-1" as ushort 65535). A bool reads a number: 1 is true, anything else false.
// Compound values read their components with any one character between them ("1;2;3",
// "1 , 2 , 3"); after the first component that does not read, the rest keep their start values:
// 0 for vectors and colours, -1 for the cell of a position. Strings take the whole text.
//
// Writing (ToWString, ToText): integers in decimal (bytes as numbers, never characters), bool as
// "1" or "0", floating values as the shortest text that reads back to the same value
// (FloatToString), compounds joined by "," without blanks.
//
// The templates exist for the 19 scalar maps (not the matrix); a list's element map is
// ElementMap(list map).
#include "base/GameObject/VariableMaps.h"

#include <cstdint>
#include <string>

// The map of the elements of a list map, and the list map of an element map (Count when none).
constexpr VariableMap ElementMap(VariableMap list)
{
    constexpr VariableMap kElements[] = {
        VariableMap::Long,   VariableMap::Short,    VariableMap::Char,     VariableMap::ULong,
        VariableMap::UShort, VariableMap::UChar,    VariableMap::Float,    VariableMap::Double,
        VariableMap::String, VariableMap::WString,  VariableMap::Bool,     VariableMap::Int64,
        VariableMap::Int,    VariableMap::AnimCode, VariableMap::NeedCode, VariableMap::Position,
    };
    const int index = static_cast<int>(list) - static_cast<int>(VariableMap::LongList);
    return index >= 0 && index < 16 ? kElements[index] : VariableMap::Count;
}

constexpr bool IsListMap(VariableMap map)
{
    return ElementMap(map) != VariableMap::Count;
}

template <VariableMap M> VariableValue<M> FromWString(const std::wstring& text);
// The narrow reader; complete (may be null) tells whether every item of the type was read.
template <VariableMap M> VariableValue<M> FromText(const std::string& text, bool* complete = nullptr);
template <VariableMap M> std::wstring ToWString(const VariableValue<M>& value);
template <VariableMap M> std::string ToText(const VariableValue<M>& value);

// The names other code knows some members by (ULongToWString is in base/utils/LogFormat.h).
std::uint32_t WStringToULong(const std::wstring& text);
std::int32_t WStringToInt(const std::wstring& text);
std::wstring LongToWString(std::int32_t value);
