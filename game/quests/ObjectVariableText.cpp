/*
 * Bridges variable types known only at run time to code templated on the type. A type name is
 * searched in a table to get its map, a switch on the map picks the matching template instance,
 * and that instance reads the text with FromText and reaches the variable through FindValue. The
 * direct functions handle one object per call, while the Make functions read the text once and
 * return a function that can be run over many objects. The tables and the switches must list the
 * same maps, since a map with a name but no case falls through to the default.
 */
#include "game/quests/ObjectVariableText.h"
#include "game/quests/ObjectSelection.h"

#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/OperationFromText.h"
#include "base/GameObject/ValueText.h"
#include "base/GameObject/VariableTypeName.h"

#include <initializer_list>

namespace
{
// Each entry needs a case in both SetObjectVariableFromText and MakeVariableAssignment.
// Comparisons start from this table too, so a map added here also becomes comparable by name
// unless ComparableMapOf excludes it.
constexpr VariableMap kAssignableMaps[] = {
    VariableMap::Float,  VariableMap::ULong, VariableMap::Bool,   VariableMap::Long,
    VariableMap::UShort, VariableMap::Short, VariableMap::Double, VariableMap::Char,
    VariableMap::UChar,  VariableMap::Int64, VariableMap::String, VariableMap::WString,
};

// Bool and the two single texts are absent, while the lists appear only here. Each entry needs a
// case in the run-time ApplyOperationFromText.
constexpr VariableMap kOperableMaps[] = {
    VariableMap::Float,      VariableMap::ULong,     VariableMap::Long,       VariableMap::UShort,
    VariableMap::Short,      VariableMap::Double,    VariableMap::Char,       VariableMap::UChar,
    VariableMap::Int64,      VariableMap::FloatList, VariableMap::ULongList,  VariableMap::LongList,
    VariableMap::UShortList, VariableMap::ShortList, VariableMap::DoubleList, VariableMap::CharList,
    VariableMap::UCharList,  VariableMap::Int64List, VariableMap::StringList, VariableMap::WStringList,
};

// N is deduced from the array, which lets tables of different lengths share this search. An
// unknown name gives an empty optional.
template <std::size_t N> std::optional<VariableMap> NamedMap(const VariableMap (&maps)[N], const std::string& name)
{
    for (VariableMap map : maps)
    {
        if (name == VariableTypeName(map))
        {
            return map;
        }
    }
    return std::nullopt;
}

// The type decides the ordering: with text "10" and code 1, a Long variable of 9 passes, but a
// String variable "9" does not, because the character '9' sorts after '1'.
template <VariableMap M> VariableComparison ComparisonOf(const std::string& text, std::int32_t code)
{
    // The converted value and the code are captured by copy, so the function stays valid after the
    // text is gone.
    return [right = FromText<M>(text), code](GameObject& object, KeyId key)
    {
        const VariableValue<M>* value = FindValue<M>(object, key);
        // The pointer is tested first, so an object without the variable fails the comparison
        // instead of being dereferenced.
        return value && ComparedValues(*value, right, code);
    };
}

template <VariableMap M>
bool OperatedVariable(KeyId key, const std::string& text, std::uint8_t code, GameObjectPtr object)
{
    // The explicit template argument selects the template, not the run-time function of the same
    // name further down, which is not a template.
    return ApplyOperationFromText<M>(key, text, code, std::move(object));
}
template <VariableMap M> VariableAssignment AssignmentOf(const std::string& text)
{
    // The closure holds the converted value, and each run copies it into the variable found.
    return [value = FromText<M>(text)](GameObject& object, KeyId key)
    {
        if (VariableValue<M>* variable = FindValue<M>(object, key))
        {
            *variable = value;
        }
    };
}
} // namespace

std::optional<VariableMap> AssignableMapOf(const std::string& dataType)
{
    return NamedMap(kAssignableMaps, dataType);
}

std::optional<VariableMap> OperableMapOf(const std::string& dataType)
{
    return NamedMap(kOperableMaps, dataType);
}

std::optional<VariableMap> ComparableMapOf(const std::string& dataType)
{
    const std::optional<VariableMap> map = AssignableMapOf(dataType);
    // An empty optional never equals WString, so an unknown name passes through as empty. WString
    // has to be dropped here because MakeVariableComparison has no case for it.
    return map == VariableMap::WString ? std::nullopt : map;
}

template <VariableMap M> void SetObjectVariableFromText(KeyId key, const std::string& text, GameObjectPtr object)
{
    // The handle is tested before it is dereferenced, so a null handle ends up like a missing
    // variable: nothing is written. The text is read only once the variable has been found.
    if (VariableValue<M>* value = object ? FindValue<M>(*object, key) : nullptr)
    {
        *value = FromText<M>(text);
    }
}

void SetObjectVariableFromText(VariableMap map, KeyId key, const std::string& text, GameObjectPtr object)
{
    switch (map)
    {
// Expands to one case per map, and its argument must be a VariableMap enumerator. Only one case
// runs per call, so the handle is moved at most once.
#define MENAGERIE_ASSIGN_CASE(name)                                                                                    \
    case VariableMap::name:                                                                                            \
        SetObjectVariableFromText<VariableMap::name>(key, text, std::move(object));                                    \
        break;
        MENAGERIE_ASSIGN_CASE(Float)
        MENAGERIE_ASSIGN_CASE(ULong)
        MENAGERIE_ASSIGN_CASE(Bool)
        MENAGERIE_ASSIGN_CASE(Long)
        MENAGERIE_ASSIGN_CASE(UShort)
        MENAGERIE_ASSIGN_CASE(Short)
        MENAGERIE_ASSIGN_CASE(Double)
        MENAGERIE_ASSIGN_CASE(Char)
        MENAGERIE_ASSIGN_CASE(UChar)
        MENAGERIE_ASSIGN_CASE(Int64)
        MENAGERIE_ASSIGN_CASE(String)
        MENAGERIE_ASSIGN_CASE(WString)
#undef MENAGERIE_ASSIGN_CASE
    default:
        // Maps without a case, such as the lists, leave the object untouched.
        break;
    }
}

VariableAssignment MakeVariableAssignment(VariableMap map, const std::string& text)
{
    switch (map)
    {
// Each case returns a function already bound to its type, so the switch runs once however many
// objects are assigned afterwards.
#define MENAGERIE_ASSIGNMENT_CASE(name)                                                                                \
    case VariableMap::name:                                                                                            \
        return AssignmentOf<VariableMap::name>(text);
        MENAGERIE_ASSIGNMENT_CASE(Float)
        MENAGERIE_ASSIGNMENT_CASE(ULong)
        MENAGERIE_ASSIGNMENT_CASE(Bool)
        MENAGERIE_ASSIGNMENT_CASE(Long)
        MENAGERIE_ASSIGNMENT_CASE(UShort)
        MENAGERIE_ASSIGNMENT_CASE(Short)
        MENAGERIE_ASSIGNMENT_CASE(Double)
        MENAGERIE_ASSIGNMENT_CASE(Char)
        MENAGERIE_ASSIGNMENT_CASE(UChar)
        MENAGERIE_ASSIGNMENT_CASE(Int64)
        MENAGERIE_ASSIGNMENT_CASE(String)
        MENAGERIE_ASSIGNMENT_CASE(WString)
#undef MENAGERIE_ASSIGNMENT_CASE
    default:
        // Calling an empty std::function throws std::bad_function_call, so a caller has to test
        // the result before using it.
        return {};
    }
}

bool ApplyOperationFromText(VariableMap map, KeyId key, const std::string& text, std::uint8_t code,
                            GameObjectPtr object)
{
    switch (map)
    {
// The operator code is passed on uninterpreted; the switch decides only by map.
#define MENAGERIE_OPERATE_CASE(name)                                                                                   \
    case VariableMap::name:                                                                                            \
        return OperatedVariable<VariableMap::name>(key, text, code, std::move(object));
        MENAGERIE_OPERATE_CASE(Float)
        MENAGERIE_OPERATE_CASE(ULong)
        MENAGERIE_OPERATE_CASE(Long)
        MENAGERIE_OPERATE_CASE(UShort)
        MENAGERIE_OPERATE_CASE(Short)
        MENAGERIE_OPERATE_CASE(Double)
        MENAGERIE_OPERATE_CASE(Char)
        MENAGERIE_OPERATE_CASE(UChar)
        MENAGERIE_OPERATE_CASE(Int64)
        MENAGERIE_OPERATE_CASE(FloatList)
        MENAGERIE_OPERATE_CASE(ULongList)
        MENAGERIE_OPERATE_CASE(LongList)
        MENAGERIE_OPERATE_CASE(UShortList)
        MENAGERIE_OPERATE_CASE(ShortList)
        MENAGERIE_OPERATE_CASE(DoubleList)
        MENAGERIE_OPERATE_CASE(CharList)
        MENAGERIE_OPERATE_CASE(UCharList)
        MENAGERIE_OPERATE_CASE(Int64List)
        MENAGERIE_OPERATE_CASE(StringList)
        MENAGERIE_OPERATE_CASE(WStringList)
#undef MENAGERIE_OPERATE_CASE
    default:
        // Bool, String and WString end here although they can be assigned.
        return false;
    }
}

VariableComparison MakeVariableComparison(VariableMap map, const std::string& text, std::int32_t code)
{
    switch (map)
    {
// The comparison code is not checked here. An unknown code still gives a callable function, one
// that returns false for every object.
#define MENAGERIE_COMPARE_CASE(name)                                                                                   \
    case VariableMap::name:                                                                                            \
        return ComparisonOf<VariableMap::name>(text, code);
        MENAGERIE_COMPARE_CASE(Float)
        MENAGERIE_COMPARE_CASE(ULong)
        MENAGERIE_COMPARE_CASE(Bool)
        MENAGERIE_COMPARE_CASE(Long)
        MENAGERIE_COMPARE_CASE(UShort)
        MENAGERIE_COMPARE_CASE(Short)
        MENAGERIE_COMPARE_CASE(Double)
        MENAGERIE_COMPARE_CASE(Char)
        MENAGERIE_COMPARE_CASE(UChar)
        MENAGERIE_COMPARE_CASE(Int64)
        MENAGERIE_COMPARE_CASE(String)
#undef MENAGERIE_COMPARE_CASE
    default:
        // Only the map leads to an empty function, so testing the result tells whether the type is
        // comparable, not whether the code is valid.
        return {};
    }
}
