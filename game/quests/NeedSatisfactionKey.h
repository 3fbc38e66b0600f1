#pragma once
// The satisfaction variable a need objective reads: the "sat" key of the need's code, or, for a
// text that is no need, the key of one of the class's special words; anything else reads the key
// of need code 0. Also the need's display text.
#include "base/GameObject/KeyId.h"

#include <cstddef>
#include <string>

struct NeedSpecialWord
{
    const char* word;
    KeyId key;
};

KeyId NeedSatisfactionKey(const std::string& need, const NeedSpecialWord* words, std::size_t count);
template <std::size_t N> KeyId NeedSatisfactionKey(const std::string& need, const NeedSpecialWord (&words)[N])
{
    return NeedSatisfactionKey(need, words, N);
}
// Whether the text names a need of the need code table.
bool IsNeedName(const std::string& need);
// A float in the wide stream's default form with the given precision (classic locale).
std::wstring FloatText(float value, int precision = 6);
