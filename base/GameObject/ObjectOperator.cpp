#include "base/GameObject/ObjectOperator.h"

#include <array>

std::uint8_t ParseOperator(std::string_view word)
{
    // In code order, so the index is the code minus one.
    static constexpr std::array<std::string_view, 8> kWords = {"add", "subtract", "multiply", "divide",
                                                               "set", "append",   "erase",    "clear"};
    for (std::size_t i = 0; i < kWords.size(); ++i)
    {
        if (word == kWords[i])
        {
            return static_cast<std::uint8_t>(i + 1);
        }
    }
    return kOperatorNone;
}
