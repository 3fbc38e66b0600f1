#pragma once
// Widens a time span by the first and last key of one channel; an Euler rotation key counts by
// each of its axes that has keys, since its own time says nothing.
#include "engine/animation/NiAnimKey.h"

#include <cstdint>

void WidenRangeByKeys(const NiAnimKey* keys, std::uint32_t count, KeyForm type, std::uint8_t keySize, float& start,
                      float& end);
// True when the channel is one constant value: exactly one key (not an Euler key), or linear
// or step keys whose values all equal the first one's.
bool KeysAreConstant(KeyKind content, const NiAnimKey* keys, std::uint32_t count, KeyForm type, std::uint8_t keySize);
