#pragma once
// Colour keys: linear and step keys of r, g, b, a.
#include "engine/animation/NiAnimKey.h"
#include "engine/main/math/NiColor.h"

// LINKEY, HOLDKEY and NOKEY: 20 bytes.
struct NiColorKey : NiAnimKey
{
    NiColorA m_kColor;

    // Opaque black without keys; the first value before the first key, the last after the last.
    static NiColorA Evaluate(float t, const NiAnimKey* keys, KeyForm type, std::uint32_t count, std::uint8_t keySize);
    static NiColorA EvaluateFrom(float t, const NiAnimKey* keys, KeyForm type, std::uint32_t count,
                                 std::uint32_t& lastIndex, std::uint8_t keySize);
};

static_assert(sizeof(NiColorKey) == 20);

// The first fills the NOKEY row.
bool RegisterColorKeyFunctions();
bool RegisterLinColorKeyFunctions();
bool RegisterStepColorKeyFunctions();
