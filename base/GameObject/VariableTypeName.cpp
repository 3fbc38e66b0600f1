#include "base/GameObject/VariableTypeName.h"

#include <sstream>

namespace
{
// In map order. The types outside the data store's vocabulary carry the name the run-time type
// information of the original platform gives them.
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
    "AnimCode",
    "NeedCode",
    "color3",
    "color4",
    "Matrix3x3",
    "cPosition",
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
    "__int64_vector",
    "int_vector",
    "AnimCode_vector",
    "NeedCode_vector",
    "cPosition_vector",
};
} // namespace

const char* VariableTypeName(VariableMap map)
{
    const int index = static_cast<int>(map);
    return index >= 0 && index < kVariableMapCount ? kTypeNames[index] : "";
}

float ParseFloatText(const std::wstring& text)
{
    std::wistringstream stream(text);
    float value = 0.0f;
    if (!(stream >> value))
    {
        return 0.0f;
    }
    return value;
}
