/*
 * Checks the arithmetic and list operators that change a GameObject's variables, first with typed
 * operands and then with operands given as text. The single-value cases sit in a table whose
 * entries each add a variable, apply one operator and report both the return value and the stored
 * value. The other tests cover list operators, the parsing of operator words and the log lines
 * that go with a refusal. A LogCapture stands at the start of the tests that check logging,
 * because silence is part of the expected result as much as a message is.
 */
#include "LogCapture.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyRegistry.h"
#include "base/GameObject/ObjectOperator.h"
#include "base/GameObject/OperationFromText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Looks the name up in the shared registry, so the key is the one under which the object's Add
// methods stored the variable of that name.
KeyId OperandKey(const char* name)
{
    return KEYREGISTRY()->GetKeyId(name);
}

// One row of the arithmetic table. The std::function hides the map and value type of each case,
// which lets chars, floats and 64-bit integers share one array.
struct OperatorCase
{
    const char* what;
    // Adds the variable and applies the operator: the result, and whether the value is as expected
    // with the changed flag still clear.
    std::function<bool(GameObject&, bool& valueAsExpected)> run;
    // The return value expected from ApplyOperator: false for a refused operation.
    bool result;
};

// Builds a row for map M with values of type T. The calls name T explicitly, because a literal
// such as 100 would otherwise be deduced as int and not match the map. For a refused operation,
// expected is the start value, which proves that the variable was left alone.
template <VariableMap M, class T>
OperatorCase ScalarOperation(const char* what, T start, std::uint8_t code, T operand, T expected, bool result = true)
{
    return {what,
            [=](GameObject& object, bool& valueAsExpected)
            {
                // The lambda captures by value, since it runs long after the parameters of
                // ScalarOperation are gone.
                object.AddVariable<M>("operand", start);
                // The map is not passed on here: the operand's type T alone decides which map of
                // the object is searched for the key.
                const bool applied = object.ApplyOperator(OperandKey("operand"), operand, code);
                const T now = *object.VariableAt<M>(OperandKey("operand"));
                // NaN never equals itself, so an expected NaN needs isnan. The cast to double
                // serves only that test; the comparison itself stays in T, so large 64-bit values
                // lose no digits.
                valueAsExpected =
                    std::isnan(static_cast<double>(expected)) ? std::isnan(static_cast<double>(now)) : now == expected;
                // The changed flag belongs to whoever applies the operation.
                valueAsExpected = valueAsExpected && !object.IsChanged<M>(OperandKey("operand"));
                return applied;
            },
            result};
}
} // namespace

TEST(GameObjectOperatorsTest, SingleVariablesInTheirOwnArithmetic)
{
    using M = VariableMap;
    const float inf = std::numeric_limits<float>::infinity();
    // The results follow the width of the variable: 100 + 100 = 200 becomes 200 - 256 = -56 in a
    // signed char, and 254 + 5 = 259 becomes 3 in an unsigned one. The product 65535 * 65535 =
    // 4294836225 exceeds the int that ushorts promote to, so it has to be computed unsigned; its
    // low 16 bits are 1. Unsigned division gives 4294967295 / 2 = 2147483647, where a signed
    // reading would see -1 / 2 = 0. Dividing the smallest signed value by -1 is refused because
    // the positive result does not fit: -128 / -1 would be 128.
    const OperatorCase cases[] = {
        ScalarOperation<M::Char, std::int8_t>("char 100 + 100 wraps", 100, kOperatorAdd, 100, -56),
        ScalarOperation<M::UChar, std::uint8_t>("uchar 250 + 10 wraps", 250, kOperatorAdd, 10, 4),
        ScalarOperation<M::UChar, std::uint8_t>("uchar 254 + 5", 254, kOperatorAdd, 5, 3),
        ScalarOperation<M::Short, std::int16_t>("short -7 / 2 toward zero", -7, kOperatorDivide, 2, -3),
        ScalarOperation<M::UShort, std::uint16_t>("ushort 10 / 3", 10, kOperatorDivide, 3, 3),
        ScalarOperation<M::UShort, std::uint16_t>("ushort 65535 * 65535 wraps", 65535, kOperatorMultiply, 65535, 1),
        ScalarOperation<M::Long, std::int32_t>("long max + 1 wraps", std::numeric_limits<std::int32_t>::max(),
                                               kOperatorAdd, 1, std::numeric_limits<std::int32_t>::min()),
        ScalarOperation<M::Long, std::int32_t>("long 5 - 9", 5, kOperatorSubtract, 9, -4),
        ScalarOperation<M::ULong, std::uint32_t>("ulong 5 - 9 wraps", 5, kOperatorSubtract, 9, 4294967292u),
        ScalarOperation<M::ULong, std::uint32_t>("ulong division is unsigned", 4294967295u, kOperatorDivide, 2,
                                                 2147483647u),
        ScalarOperation<M::Int64, std::int64_t>("int64 set", 1, kOperatorSet, -9000000000, -9000000000),
        ScalarOperation<M::Int64, std::int64_t>("int64 min * -1 wraps", std::numeric_limits<std::int64_t>::min(),
                                                kOperatorMultiply, -1, std::numeric_limits<std::int64_t>::min()),
        ScalarOperation<M::Float, float>("float 1.25 + 0.5", 1.25f, kOperatorAdd, 0.5f, 1.75f),
        ScalarOperation<M::Float, float>("float set 0.5", 1.25f, kOperatorSet, 0.5f, 0.5f),
        ScalarOperation<M::Float, float>("float / 0 is infinite", 2.0f, kOperatorDivide, 0.0f, inf),
        ScalarOperation<M::Float, float>("float 0 / 0 is NaN", 0.0f, kOperatorDivide, 0.0f, std::nanf("")),
        ScalarOperation<M::Double, double>("double 3 * 2.5", 3.0, kOperatorMultiply, 2.5, 7.5),
        // Undefined quotients are refused and leave the variable.
        ScalarOperation<M::Short, std::int16_t>("short / 0 refused", 9, kOperatorDivide, 0, 9, false),
        ScalarOperation<M::UChar, std::uint8_t>("uchar / 0 refused", 9, kOperatorDivide, 0, 9, false),
        ScalarOperation<M::Char, std::int8_t>("char -128 / -1 refused", -128, kOperatorDivide, -1, -128, false),
        ScalarOperation<M::Long, std::int32_t>("long min / -1 refused", std::numeric_limits<std::int32_t>::min(),
                                               kOperatorDivide, -1, std::numeric_limits<std::int32_t>::min(), false),
        ScalarOperation<M::Int64, std::int64_t>("int64 / 0 refused", 1, kOperatorDivide, 0, 1, false),
        // List operators and unknown codes are not single-value operators.
        ScalarOperation<M::Long, std::int32_t>("long code 9", 5, 9, 1, 5, false),
        ScalarOperation<M::Long, std::int32_t>("long append", 5, kOperatorAppend, 1, 5, false),
    };
    for (const OperatorCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A fresh capture and object for each case, so the line count below belongs to this case
        // alone.
        LogCapture logs;
        GameObject object(L"lion", L"animals");
        bool valueAsExpected = false;
        EXPECT_EQ(c.run(object, valueAsExpected), c.result);
        // Meaningful only after run has filled it in, so this must follow the call above. It is
        // checked for refused operations too.
        EXPECT_TRUE(valueAsExpected);
        // A refusal writes exactly one console line; an operation that was applied writes none.
        EXPECT_EQ(logs.ConsoleLines().size(), c.result ? 0u : 1u);
    }
}

TEST(GameObjectOperatorsTest, RefusalsAndUnknownCodesAreLoggedWhereTheyHaveAlwaysBeen)
{
    LogCapture logs;
    GameObject object(L"lion", L"animals");
    object.AddLong("price", 5);
    object.AddLongList("ids", {1, 2});

    // The operand is an int32 so that it reaches the long variable. Code 9 stands for no operator,
    // and the message repeats the number.
    EXPECT_FALSE(object.ApplyOperator(OperandKey("price"), std::int32_t{1}, 9));
    ASSERT_EQ(logs.ConsoleLines().size(), 1u);
    // The whole line is compared, including the file name and line number inside it. Those are
    // part of the expected text, so moving the code that logs must not alter them.
    EXPECT_EQ(logs.ConsoleLines()[0],
              L"FILE: \"GameObject\", LINE: 777, COMMENT: \"No operator action defined for: 9\"");

    logs.Clear();
    // Set works on single variables only. Lists refuse it with a message of their own, which shows
    // its code, 5, and the contents stay as they were.
    EXPECT_FALSE(object.ApplyListOperator(OperandKey("ids"), std::int32_t{1}, kOperatorSet));
    ASSERT_EQ(logs.ConsoleLines().size(), 1u);
    EXPECT_EQ(logs.ConsoleLines()[0],
              L"FILE: \"GameObject\", LINE: 825, COMMENT: \"No vectoroperation action defined for: 5\"");
    EXPECT_EQ(*object.LongListAt(OperandKey("ids")), (std::vector<std::int32_t>{1, 2}));

    logs.Clear();
    EXPECT_FALSE(object.ApplyOperator(OperandKey("price"), std::int32_t{0}, kOperatorDivide));
    ASSERT_EQ(logs.ConsoleLines().size(), 1u);
    // A refused division names the variable and the object rather than the operator code. Only
    // this part of the line is checked.
    EXPECT_NE(logs.ConsoleLines()[0].find(L"Division of variable \"price\" at game object \"lion\" refused"),
              std::wstring::npos);
    EXPECT_EQ(*object.LongAt(OperandKey("price")), 5);

    // A missing single variable is quiet; a missing list is the accessor's debug line.
    logs.Clear();
    EXPECT_FALSE(object.ApplyOperator(OperandKey("missing"), 1.0f, kOperatorAdd));
    EXPECT_FALSE(object.ApplyListOperator(OperandKey("missing"), 1.0f, kOperatorAppend));
    EXPECT_TRUE(logs.ConsoleLines().empty());
    // The count of 1 belongs to the list call alone; the single-variable call before it left no
    // such line.
    EXPECT_EQ(logs.CountDebug(L"variable \"missing\" does not exist at game object \"animals\\lion\""), 1);
    // The fallback list handed out on the miss was not written to.
    EXPECT_TRUE(object.FloatListAt(OperandKey("missing"))->empty());
}

TEST(GameObjectOperatorsTest, ListsAppendEraseTheFirstMatchAndClear)
{
    LogCapture logs;
    GameObject object(L"lion", L"animals");
    object.AddLongList("counts", {5, 7, 5});
    object.AddFloatList("weights", {});
    object.AddStringList("tags", {"a", "b"});
    object.AddWStringList("names", {L"Leo"});
    object.AddCharList("letters", {'x'});

    // Only the first 5 goes: {5, 7, 5} becomes {7, 5}, with the order of the rest kept.
    EXPECT_TRUE(object.ApplyListOperator(OperandKey("counts"), std::int32_t{5}, kOperatorErase));
    EXPECT_EQ(*object.LongListAt(OperandKey("counts")), (std::vector<std::int32_t>{7, 5}));
    // Erasing a value that is not in the list returns false and changes nothing. It is not treated
    // as an error, as the empty console at the end of the test confirms.
    EXPECT_FALSE(object.ApplyListOperator(OperandKey("counts"), std::int32_t{9}, kOperatorErase));
    EXPECT_EQ(*object.LongListAt(OperandKey("counts")), (std::vector<std::int32_t>{7, 5}));

    // A float operand goes to the float list of the key, not to a single float.
    EXPECT_TRUE(object.ApplyListOperator(OperandKey("weights"), 2.5f, kOperatorAppend));
    EXPECT_EQ(*object.FloatListAt(OperandKey("weights")), (std::vector<float>{2.5f}));
    EXPECT_TRUE(object.ApplyListOperator(OperandKey("weights"), 2.5f, kOperatorErase));
    EXPECT_TRUE(object.ApplyListOperator(OperandKey("weights"), 0.0f, kOperatorClear)); // clearing an empty list

    EXPECT_TRUE(object.ApplyListOperator(OperandKey("tags"), std::string("b"), kOperatorErase));
    // Clear ignores the operand's value, but its type is still needed to pick the string list of
    // the key.
    EXPECT_TRUE(object.ApplyListOperator(OperandKey("tags"), std::string(""), kOperatorClear));
    EXPECT_TRUE(object.StringListAt(OperandKey("tags"))->empty());
    // Clearing also gives up the list's storage, not just its elements. The append that follows
    // shows that the list remains usable.
    EXPECT_EQ(object.StringListAt(OperandKey("tags"))->capacity(), 0u);
    EXPECT_TRUE(object.ApplyListOperator(OperandKey("tags"), std::string("abc"), kOperatorAppend));
    EXPECT_EQ(*object.StringListAt(OperandKey("tags")), (std::vector<std::string>{"abc"}));

    EXPECT_FALSE(
        object.ApplyListOperator(OperandKey("names"), std::wstring(L"leo"), kOperatorErase)); // exact match only
    EXPECT_TRUE(object.ApplyListOperator(OperandKey("names"), std::wstring(L"Leo"), kOperatorErase));
    // An int8 operand selects the char list, so the element type has to be spelled out; a plain
    // int would be of the long list's type.
    EXPECT_TRUE(object.ApplyListOperator(OperandKey("letters"), std::int8_t{'y'}, kOperatorAppend));
    EXPECT_EQ(*object.CharListAt(OperandKey("letters")), (std::vector<std::int8_t>{'x', 'y'}));
    // Covers the whole test, including the two erases that found no match.
    EXPECT_TRUE(logs.ConsoleLines().empty());
}

// A word must match in full: a capital letter, a leading blank or an extra letter gives
// kOperatorNone, with no trimming or case folding.
TEST(GameObjectOperatorsTest, OperatorWordsAreExact)
{
    const std::pair<const char*, std::uint8_t> cases[] = {
        {"add", kOperatorAdd},       {"subtract", kOperatorSubtract}, {"multiply", kOperatorMultiply},
        {"divide", kOperatorDivide}, {"set", kOperatorSet},           {"append", kOperatorAppend},
        {"erase", kOperatorErase},   {"clear", kOperatorClear},       {"Add", kOperatorNone},
        {"", kOperatorNone},         {" add", kOperatorNone},         {"adds", kOperatorNone},
    };
    for (const auto& [word, code] : cases)
    {
        EXPECT_EQ(ParseOperator(word), code) << '"' << word << '"';
    }
}

// Here the template argument names the map, and the text is converted to that map's value type
// before the operator is applied. The same wrapping and refusal rules then hold as for typed
// operands.
TEST(GameObjectOperatorsTest, OperandsGivenAsTextAreReadInTheVariablesType)
{
    LogCapture logs;
    GameObjectPtr object(new GameObject(L"lion", L"animals"));
    object->AddUChar("food", 254);
    object->AddShort("debt", -7);
    object->AddUShort("stock", 7);
    object->AddChar("mood", 0);
    object->AddFloat("rate", 2.0f);
    object->AddInt64("visits", 10);
    object->AddLongList("ids", {3, 5, 3});
    object->AddStringList("tags", {"a", "b"});
    object->AddWStringList("names", {});

    using M = VariableMap;
    // 254 + 5 = 259 wraps to 3, the same result as with a typed operand.
    EXPECT_TRUE(ApplyOperationFromText<M::UChar>(OperandKey("food"), "5", kOperatorAdd, object));
    EXPECT_EQ(*object->UCharAt(OperandKey("food")), 3);
    EXPECT_TRUE(ApplyOperationFromText<M::Short>(OperandKey("debt"), "2", kOperatorDivide, object));
    EXPECT_EQ(*object->ShortAt(OperandKey("debt")), -3);
    // Leading blanks are skipped and reading stops after the number, so this divides by 2: 7 / 2 =
    // 3.
    EXPECT_TRUE(ApplyOperationFromText<M::UShort>(OperandKey("stock"), " 2 boxes", kOperatorDivide, object));
    EXPECT_EQ(*object->UShortAt(OperandKey("stock")), 3);
    // 300 does not fit a signed char; its low eight bits are 300 - 256 = 44.
    EXPECT_TRUE(ApplyOperationFromText<M::Char>(OperandKey("mood"), "300", kOperatorSet, object)); // low bits
    EXPECT_EQ(*object->CharAt(OperandKey("mood")), 44);
    // Division by zero is refused for integers only; a float takes the infinite result and the
    // call succeeds.
    EXPECT_TRUE(ApplyOperationFromText<M::Float>(OperandKey("rate"), "0", kOperatorDivide, object));
    EXPECT_TRUE(std::isinf(*object->FloatAt(OperandKey("rate"))));
    // The operand needs more than 32 bits: 10 - 9000000000 = -8999999990.
    EXPECT_TRUE(ApplyOperationFromText<M::Int64>(OperandKey("visits"), "-9000000000", kOperatorAdd, object));
    EXPECT_EQ(*object->Int64At(OperandKey("visits")), -8999999990);
    // A text without a number is 0: an integer division by it is refused.
    EXPECT_FALSE(ApplyOperationFromText<M::Int64>(OperandKey("visits"), "many", kOperatorDivide, object));
    EXPECT_EQ(*object->Int64At(OperandKey("visits")), -8999999990);
    // The data type names the map: a float operand on the uchar variable finds nothing.
    EXPECT_FALSE(ApplyOperationFromText<M::Float>(OperandKey("food"), "1", kOperatorAdd, object));

    // Each erase takes one match: {3, 5, 3} becomes {5, 3}, then {5}, and the third call finds
    // nothing and returns false.
    EXPECT_TRUE(ApplyOperationFromText<M::LongList>(OperandKey("ids"), "3", kOperatorErase, object));
    EXPECT_EQ(*object->LongListAt(OperandKey("ids")), (std::vector<std::int32_t>{5, 3}));
    EXPECT_TRUE(ApplyOperationFromText<M::LongList>(OperandKey("ids"), "3", kOperatorErase, object));
    EXPECT_FALSE(ApplyOperationFromText<M::LongList>(OperandKey("ids"), "3", kOperatorErase, object));
    EXPECT_EQ(*object->LongListAt(OperandKey("ids")), (std::vector<std::int32_t>{5}));
    EXPECT_TRUE(ApplyOperationFromText<M::StringList>(OperandKey("tags"), "", kOperatorClear, object));
    // Text for a string list is stored whole; blanks and commas do not split it into several
    // elements.
    EXPECT_TRUE(ApplyOperationFromText<M::StringList>(OperandKey("tags"), "a b,c", kOperatorAppend, object));
    EXPECT_EQ(*object->StringListAt(OperandKey("tags")), (std::vector<std::string>{"a b,c"}));
    // The single byte 0xEB becomes the character U+00EB, so the text is not read as UTF-8, where
    // that byte alone would be invalid.
    EXPECT_TRUE(ApplyOperationFromText<M::WStringList>(OperandKey("names"), "Zo\xeb", kOperatorAppend, object));
    EXPECT_EQ(*object->WStringListAt(OperandKey("names")), (std::vector<std::wstring>{L"Zo\u00eb"}));

    // Drops lines left by the refused division above, so that exactly one line can be expected.
    logs.Clear();
    EXPECT_FALSE(ApplyOperationFromText<M::LongList>(OperandKey("ids"), "1", kOperatorSet, object));
    ASSERT_EQ(logs.ConsoleLines().size(), 1u);
    EXPECT_NE(logs.ConsoleLines()[0].find(L"No vectoroperation action defined for: 5"), std::wstring::npos);

    // A null object makes the call return false instead of being dereferenced.
    EXPECT_FALSE(ApplyOperationFromText<M::Long>(OperandKey("ids"), "1", kOperatorAdd, GameObjectPtr()));
}
