/*
 * Translates a data type's text name into the variable map and value count that go with it, by a
 * linear search through one constant table.
 */
#include "base/data/DataTypeNames.h"

#include <cstring>

namespace
{
// Names may share a map: "color3" and "nicolor" both lead to Color3 with three values, so a map
// does not lead back to a single name.
constexpr DataTypeInfo kDataTypes[] = {
    {"long", VariableMap::Long, 1},
    {"short", VariableMap::Short, 1},
    {"char", VariableMap::Char, 1},
    {"float", VariableMap::Float, 1},
    {"double", VariableMap::Double, 1},
    {"string", VariableMap::String, 1},
    {"bool", VariableMap::Bool, 1},
    {"ulong", VariableMap::ULong, 1},
    {"ushort", VariableMap::UShort, 1},
    {"uchar", VariableMap::UChar, 1},
    {"vec3float", VariableMap::Vec3, 3},
    {"color3", VariableMap::Color3, 3},
    {"color4", VariableMap::Color4, 4},
    {"long_vector", VariableMap::LongList, 0},
    {"short_vector", VariableMap::ShortList, 0},
    {"char_vector", VariableMap::CharList, 0},
    {"float_vector", VariableMap::FloatList, 0},
    {"double_vector", VariableMap::DoubleList, 0},
    {"string_vector", VariableMap::StringList, 0},
    {"bool_vector", VariableMap::BoolList, 0},
    {"ulong_vector", VariableMap::ULongList, 0},
    {"ushort_vector", VariableMap::UShortList, 0},
    {"uchar_vector", VariableMap::UCharList, 0},
    {"nicolor", VariableMap::Color3, 3},
    {"nicolora", VariableMap::Color4, 4},
};
// Adding or removing a row stops the build until this count is changed as well.
static_assert(sizeof(kDataTypes) / sizeof(kDataTypes[0]) == 25);
} // namespace

// The result points into the constant table, so it stays valid for the whole run and the caller
// must not free it.
const DataTypeInfo* FindDataType(const std::string& typeName)
{
    for (const DataTypeInfo& info : kDataTypes)
    {
        if (typeName == info.name)
        {
            return &info;
        }
    }
    return nullptr;
}
