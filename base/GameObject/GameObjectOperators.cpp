/*
 * Applies a numbered operator to one variable of a game object, in place. Macros generate one
 * member overload per operand type, and each forwards to ApplyScalar or ApplyList with the map for
 * that type. The scalar path finds the stored entry, lets Combine work out the new value and
 * writes it back only if there is one; the list path edits the list directly. True means that the
 * operator was carried out, false that the variable kept its value.
 */
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyRegistry.h"
#include "base/GameObject/ObjectOperator.h"
#include "base/utils/LogFormat.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <type_traits>
#include <utility>

namespace gameobjectoperators
{
// The logs name the places the operators have always reported from.
constexpr const char* kSourceFile = "GameObject";
constexpr std::uint32_t kScalarCodeLine = 777;
constexpr std::uint32_t kListCodeLine = 825;

// The code is widened before formatting because std::uint8_t is normally a character type, which a
// formatter could print as a character instead of a number.
void ReportCode(const wchar_t* format, std::uint32_t line, std::uint8_t code)
{
    ErrorImpl* log = ERROR();
    log->SetSource(kSourceFile, line);
    LogConsoleFormat(log, format, static_cast<std::int32_t>(code));
}

// The new value of v under operator `code` (1 to 5), or nothing when the code is no single-value
// operator or the integer quotient is undefined. Integers are combined in an unsigned type at
// least as wide as int, so the sums and products wrap instead of overflowing.
template <class T> std::optional<T> Combine(T v, T x, std::uint8_t code, bool& undefined)
{
    // Set on every path, so that a caller holding an empty result can tell a refused quotient from
    // a code with no single-value meaning.
    undefined = false;
    // Floating-point division is never refused: with IEEE arithmetic 1.0f / 0.0f stores infinity
    // and 0.0f / 0.0f stores NaN.
    if constexpr (std::is_floating_point_v<T>)
    {
        switch (code)
        {
        case kOperatorAdd:
            return v + x;
        case kOperatorSubtract:
            return v - x;
        case kOperatorMultiply:
            return v * x;
        case kOperatorDivide:
            return v / x;
        case kOperatorSet:
            return x;
        default:
            return std::nullopt;
        }
    }
    else
    {
        using Wide = std::conditional_t<(sizeof(T) < sizeof(unsigned)), unsigned, std::make_unsigned_t<T>>;
        // Example for std::int8_t: 100 + 100 is 200 in Wide and wraps to -56 when cast back. For
        // std::uint16_t, 65535 * 65535 would overflow the int that both operands promote to; in
        // Wide it is 4294836225, whose low 16 bits give 1.
        const Wide a = static_cast<Wide>(v);
        const Wide b = static_cast<Wide>(x);
        switch (code)
        {
        case kOperatorAdd:
            return static_cast<T>(a + b);
        case kOperatorSubtract:
            return static_cast<T>(a - b);
        case kOperatorMultiply:
            return static_cast<T>(a * b);
        case kOperatorDivide:
            if constexpr (std::is_signed_v<T>)
            {
                // Besides zero, the lowest value divided by -1 is refused: for std::int32_t,
                // -2147483648 / -1 would be 2147483648, one more than the type can hold.
                undefined = x == 0 || (v == std::numeric_limits<T>::min() && x == -1);
            }
            else
            {
                undefined = x == 0;
            }
            if (undefined)
            {
                return std::nullopt;
            }
            // Divides the original operands and not a and b, because the sign matters here: -7 / 2
            // gives -3, while the unsigned forms would give a huge quotient.
            return static_cast<T>(v / x);
        case kOperatorSet:
            return x;
        default:
            return std::nullopt;
        }
    }
}

// Reaches the right table through the member pointer in VariableTraits, so one body serves all
// scalar maps. A variable the object lacks is not created; the call just returns false.
template <VariableMap M>
bool ApplyScalar(GameObject& object, KeyId key, const VariableValue<M>& operand, std::uint8_t code)
{
    auto* variable = (object.Maps().*VariableTraits<M>::table).Find(key);
    if (!variable)
    {
        return false;
    }
    bool undefined = false;
    const std::optional<VariableValue<M>> result = Combine(variable->value, operand, code, undefined);
    // Tests whether there is a result, not whether it is nonzero: 5 - 5 must still store 0.
    if (result)
    {
        variable->value = *result;
        return true;
    }
    // Has to come before the report below, since a refused quotient also arrives as an empty
    // result although its code is a valid operator.
    if (undefined)
    {
        LogConsoleFormat(LOGSOURCE(),
                         L"Division of variable \"#\" at game object \"#\" refused: the quotient is undefined",
                         KEYREGISTRY()->GetKeyName(key), object.GetName());
        return false;
    }
    ReportCode(L"No operator action defined for: #", kScalarCodeLine, code);
    return false;
}

template <VariableMap M, class E> bool ApplyList(GameObject& object, KeyId key, const E& element, std::uint8_t code)
{
    bool found = false;
    auto* list = object.GetVariable<M>(key, &found);
    if (!found)
    {
        // The accessor has said so in the debug log; its fallback list is not the object's.
        return false;
    }
    // This check must stay ahead of the switch: the default branch there empties the list, so an
    // unknown code that got through would wipe it.
    if (!IsListOperator(code))
    {
        ReportCode(L"No vectoroperation action defined for: #", kListCodeLine, code);
        return false;
    }
    switch (code)
    {
    case kOperatorAppend:
        list->push_back(element);
        return true;
    case kOperatorErase:
    {
        // Only the first equal element goes: erasing 3 from {3, 5, 3} leaves {5, 3}. A
        // floating-point NaN equals nothing and is therefore never found.
        const auto it = std::find(list->begin(), list->end(), element);
        if (it == list->end())
        {
            return false;
        }
        list->erase(it);
        return true;
    }
    default:
        // Every list operator other than append and erase ends here. Swapping with an empty
        // temporary gives up the storage along with the elements, whereas clear() may keep the
        // capacity.
        std::remove_reference_t<decltype(*list)>().swap(*list);
        return true;
    }
}
} // namespace gameobjectoperators

// The operand's type alone selects the map, so callers must pass exactly the type of the variable
// they mean: a std::int16_t goes to Short, a std::int32_t to Long.
#define MENAGERIE_SCALAR_OPERATOR(type, map)                                                                           \
    bool GameObject::ApplyOperator(KeyId key, type operand, std::uint8_t code)                                         \
    {                                                                                                                  \
        return gameobjectoperators::ApplyScalar<VariableMap::map>(*this, key, operand, code);                          \
    }
MENAGERIE_SCALAR_OPERATOR(std::int8_t, Char)
MENAGERIE_SCALAR_OPERATOR(std::uint8_t, UChar)
MENAGERIE_SCALAR_OPERATOR(std::int16_t, Short)
MENAGERIE_SCALAR_OPERATOR(std::uint16_t, UShort)
MENAGERIE_SCALAR_OPERATOR(std::int32_t, Long)
MENAGERIE_SCALAR_OPERATOR(std::uint32_t, ULong)
MENAGERIE_SCALAR_OPERATOR(std::int64_t, Int64)
MENAGERIE_SCALAR_OPERATOR(float, Float)
MENAGERIE_SCALAR_OPERATOR(double, Double)
#undef MENAGERIE_SCALAR_OPERATOR

#define MENAGERIE_LIST_OPERATOR(type, map)                                                                             \
    bool GameObject::ApplyListOperator(KeyId key, type element, std::uint8_t code)                                     \
    {                                                                                                                  \
        return gameobjectoperators::ApplyList<VariableMap::map>(*this, key, element, code);                            \
    }
MENAGERIE_LIST_OPERATOR(std::int8_t, CharList)
MENAGERIE_LIST_OPERATOR(std::uint8_t, UCharList)
MENAGERIE_LIST_OPERATOR(std::int16_t, ShortList)
MENAGERIE_LIST_OPERATOR(std::uint16_t, UShortList)
MENAGERIE_LIST_OPERATOR(std::int32_t, LongList)
MENAGERIE_LIST_OPERATOR(std::uint32_t, ULongList)
MENAGERIE_LIST_OPERATOR(std::int64_t, Int64List)
MENAGERIE_LIST_OPERATOR(float, FloatList)
MENAGERIE_LIST_OPERATOR(double, DoubleList)
MENAGERIE_LIST_OPERATOR(const std::string&, StringList)
MENAGERIE_LIST_OPERATOR(const std::wstring&, WStringList)
#undef MENAGERIE_LIST_OPERATOR
