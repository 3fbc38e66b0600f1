#include "base/GameObject/VariableTypeName.h"

#include "base/GameObject/ValueText.h"

namespace
{
// In map order, byte for byte: "datatypes.ini" names parameter types by these words. The types
// outside the data store's own vocabulary carry the name the run-time type information of the
// original platform gave them, which no compiler here reproduces, so the table is fixed.
constexpr const char* kTypeNames[kVariableMapCount] = {
    "long",
    "short",
    "char",
    "ulong",
    "ushort",
    "uchar",
    "float",
    "double",
    "string",
    "wstring",
    "bool",
    "__int64",
    "vec3float",
    "int",
    "enum AnimCode",
    "enum NeedCode",
    "color3",
    "color4",
    "Matrix3x3",
    "class cPosition",
    "long_vector",
    "short_vector",
    "char_vector",
    "ulong_vector",
    "ushort_vector",
    "uchar_vector",
    "float_vector",
    "double_vector",
    "string_vector",
    "wstring_vector",
    "bool_vector",
    "class STDvector<__int64>",
    "class STDvector<int>",
    "class STDvector<enum AnimCode>",
    "class STDvector<enum NeedCode>",
    "class STDvector<class cPosition>",
};
} // namespace

const char* VariableTypeName(VariableMap map)
{
    const int index = static_cast<int>(map);
    return index >= 0 && index < kVariableMapCount ? kTypeNames[index] : "";
}

float ParseFloatText(const std::wstring& text)
{
    return FromWString<VariableMap::Float>(text);
}
