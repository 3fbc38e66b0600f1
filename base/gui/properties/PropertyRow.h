#pragma once
// The property editor's rows: one per shown variable of a game object, its value as editable
// text. The table is ordered by the variables' names in plain character order (case-sensitive,
// "item10" before "item2"); indexing a missing name inserts an empty row.
#include "base/GameObject/KeyId.h"
#include "base/GameObject/VariableTypes.h"

#include <map>
#include <string>

namespace gui
{
// The value types rows show. Every one has a single-value map of the game object; all but
// vec3float, color3 and color4 also have a list map. Kept in the fillers' calling order.
enum class PropertyValueType : int
{
    Long,
    Short,
    Char,
    ULong,
    UShort,
    UChar,
    Float,
    Double,
    String,
    WString,
    Bool,
    Int64,
    Vec3Float,
    Int,
    AnimCode,
    NeedCode,
    Color3,
    Color4,
    Position,
};
constexpr int kPropertyValueTypeCount = 19;

// X(member) for the 19 types, and for the 16 that have a list map, in the fillers' order.
// clang-format off
#define MENAGERIE_PROPERTY_SCALAR_TYPES(X) \
    X(Long) X(Short) X(Char) X(ULong) X(UShort) X(UChar) X(Float) X(Double) X(String) X(WString) X(Bool) \
    X(Int64) X(Vec3Float) X(Int) X(AnimCode) X(NeedCode) X(Color3) X(Color4) X(Position)
#define MENAGERIE_PROPERTY_LIST_TYPES(X) \
    X(Long) X(Short) X(Char) X(ULong) X(UShort) X(UChar) X(Float) X(Double) X(String) X(WString) X(Bool) \
    X(Int64) X(Int) X(AnimCode) X(NeedCode) X(Position)
// clang-format on

// The map of single values of the type.
constexpr VariableMap ScalarMapOf(PropertyValueType type)
{
    const int index = static_cast<int>(type);
    return type == PropertyValueType::Position ? VariableMap::Position : static_cast<VariableMap>(index);
}

// The list map whose elements are of the type; Count when the type has none.
constexpr VariableMap ListMapOf(PropertyValueType type)
{
    constexpr VariableMap kLists[kPropertyValueTypeCount] = {
        VariableMap::LongList,   VariableMap::ShortList,   VariableMap::CharList,     VariableMap::ULongList,
        VariableMap::UShortList, VariableMap::UCharList,   VariableMap::FloatList,    VariableMap::DoubleList,
        VariableMap::StringList, VariableMap::WStringList, VariableMap::BoolList,     VariableMap::Int64List,
        VariableMap::Count,      VariableMap::IntList,     VariableMap::AnimCodeList, VariableMap::NeedCodeList,
        VariableMap::Count,      VariableMap::Count,       VariableMap::PositionList,
    };
    return kLists[static_cast<int>(type)];
}

struct PropertyRow
{
    // The value in its type's text form; for a list the elements' texts joined by ",".
    std::wstring text;
    // For a list, the type of its elements.
    PropertyValueType valueType = PropertyValueType::Long;
    KeyId key = 0;
    // Whether the data store typed the key name at the last fill: such rows are the ones saved.
    bool isDataStoreParameter = false;
    bool isList = false;
    // Set when an edit field handed its text over; cleared by every fill.
    bool edited = false;
};

using PropertyRowTable = std::map<std::wstring, PropertyRow>;

// What the row families need of the window that owns the rows.
class PropertyRowOwner
{
public:
    virtual PropertyRowTable& PropertyRows() = 0;
    // The row whose edit field last handed its text over; null before any did.
    virtual PropertyRow* CurrentPropertyRow() = 0;

protected:
    ~PropertyRowOwner() = default;
};
} // namespace gui
