#pragma once
// ApplyOperationFromText: an operator whose operand comes as text (quest commands), for the nine
// single-value maps and the eleven list maps an operation accepts. The text is read with the
// type's own reader (FromText: a text without a number reads as 0, narrow integers keep the low
// bits) and handed to GameObject::ApplyOperator or ApplyListOperator, whose result it returns;
// false at once for an empty handle. The handle is the call's own reference, released on return.
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/KeyId.h"
#include "base/GameObject/VariableMaps.h"

#include <cstdint>
#include <string>

// Whether an operation accepts variables of the map: the numeric single values (bool and texts
// have no arithmetic) and the lists of numbers and texts.
constexpr bool AcceptsOperation(VariableMap map)
{
    switch (map)
    {
    case VariableMap::Float:
    case VariableMap::ULong:
    case VariableMap::Long:
    case VariableMap::UShort:
    case VariableMap::Short:
    case VariableMap::Double:
    case VariableMap::Char:
    case VariableMap::UChar:
    case VariableMap::Int64:
    case VariableMap::FloatList:
    case VariableMap::ULongList:
    case VariableMap::LongList:
    case VariableMap::UShortList:
    case VariableMap::ShortList:
    case VariableMap::DoubleList:
    case VariableMap::CharList:
    case VariableMap::UCharList:
    case VariableMap::Int64List:
    case VariableMap::StringList:
    case VariableMap::WStringList:
        return true;
    default:
        return false;
    }
}

template <VariableMap M>
requires(AcceptsOperation(M)) bool ApplyOperationFromText(KeyId key, const std::string& text, std::uint8_t code,
                                                          GameObjectPtr object);
