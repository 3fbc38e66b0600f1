#pragma once
// The Euler rotation key: one key holding three float curves, the angles about X, Y and Z. Its
// axis arrays are owned; copying the key copies them.
#include "engine/animation/NiRotKey.h"

struct NiEulerRotKey : NiRotKey
{
    static constexpr std::uint32_t AxisCount = 3;

    std::uint32_t m_auiNumKeys[AxisCount] = {};
    KeyForm m_aeType[AxisCount] = {NOKEY, NOKEY, NOKEY};
    std::uint8_t m_aucKeySize[AxisCount] = {};
    NiAnimKey* m_apkKeys[AxisCount] = {};
    // Each axis's cached segment, kept by evaluation.
    mutable std::uint32_t m_auiLastIndex[AxisCount] = {};

    // The rotation at the absolute time t: Z, then Y, then X applied last (q = qZ qY qX). An axis
    // without keys gives angle 0; an axis is not clamped to its keys beyond its end values.
    Quaternion Interpolate(float t) const;
};

// The record holds pointers, so it is larger than the 72 bytes of a 32-bit build; its key size
// is what the arrays are walked with.
static_assert(sizeof(NiEulerRotKey) <= 255);

// Stores the three axes (freeing old arrays that are not kept): counts, forms, arrays, each
// non-empty axis's key size from its float row, indices 0.
void InitEulerRotKey(NiEulerRotKey& key, const std::uint32_t counts[NiEulerRotKey::AxisCount],
                     const KeyForm types[NiEulerRotKey::AxisCount], NiAnimKey* const arrays[NiEulerRotKey::AxisCount]);

bool RegisterEulerRotKeyFunctions();
