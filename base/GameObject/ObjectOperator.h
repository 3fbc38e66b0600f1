#pragma once
// The codes of the operators that object operations and quest commands apply to one game-object
// variable; quest files name them by the words in the comments.
#include <cstdint>
#include <string_view>

enum ObjectOperator : std::uint8_t
{
    kOperatorNone = 0,
    kOperatorAdd = 1,      // "add"
    kOperatorSubtract = 2, // "subtract"
    kOperatorMultiply = 3, // "multiply"
    kOperatorDivide = 4,   // "divide"
    kOperatorSet = 5,      // "set"
    kOperatorAppend = 6,   // "append": lists only, as are the two below
    kOperatorErase = 7,    // "erase"
    kOperatorClear = 8,    // "clear"
};

// Whether the code is one of the list operators (append, erase, clear).
constexpr bool IsListOperator(std::uint8_t code)
{
    return code >= kOperatorAppend && code <= kOperatorClear;
}

// The code of an operator word as quest files give it: exact comparison, letter case included;
// any other word (an empty one too) is kOperatorNone.
std::uint8_t ParseOperator(std::string_view word);
