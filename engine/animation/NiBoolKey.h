#pragma once
// Bool keys: step keys only.
#include "engine/animation/NiAnimKey.h"

// HOLDKEY and NOKEY: 8 bytes.
struct NiBoolKey : NiAnimKey
{
    bool m_bValue = false;

    // False without keys; the first value before the first key, the last after the last.
    static bool Evaluate(float t, const NiAnimKey* keys, KeyForm type, std::uint32_t count, std::uint8_t keySize);
    static bool EvaluateFrom(float t, const NiAnimKey* keys, KeyForm type, std::uint32_t count,
                             std::uint32_t& lastIndex, std::uint8_t keySize);
};

static_assert(sizeof(NiBoolKey) == 8);

// The first fills the NOKEY row.
bool RegisterBoolKeyFunctions();
bool RegisterStepBoolKeyFunctions();
