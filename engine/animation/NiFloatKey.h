#pragma once
// Float keys: linear and step keys (time, value), Bezier keys with tangents and TCB keys whose
// derivatives are filled from tension, continuity and bias.
#include "engine/animation/NiAnimKey.h"

// LINKEY, HOLDKEY and NOKEY: 8 bytes.
struct NiFloatKey : NiAnimKey
{
    float m_fValue = 0.0f;

    // 0 without keys; the first value before the first key, the last after the last.
    static float Evaluate(float t, const NiAnimKey* keys, KeyForm type, std::uint32_t count, std::uint8_t keySize);
    // The same from the caller's cached segment index, which it keeps between calls.
    static float EvaluateFrom(float t, const NiAnimKey* keys, KeyForm type, std::uint32_t count,
                              std::uint32_t& lastIndex, std::uint8_t keySize);
};

// BEZKEY: 16 bytes.
struct NiBezFloatKey : NiFloatKey
{
    float m_fInTangent = 0.0f;
    float m_fOutTangent = 0.0f;
};

// TCBKEY: 28 bytes; the derivatives are derived.
struct NiTCBFloatKey : NiFloatKey
{
    float m_fTension = 0.0f;
    float m_fContinuity = 0.0f;
    float m_fBias = 0.0f;
    float m_fInDerivative = 0.0f;
    float m_fOutDerivative = 0.0f;
};

static_assert(sizeof(NiFloatKey) == 8 && sizeof(NiBezFloatKey) == 16 && sizeof(NiTCBFloatKey) == 28);

// The rows of float keys; the first fills the NOKEY row.
bool RegisterFloatKeyFunctions();
bool RegisterLinFloatKeyFunctions();
bool RegisterBezFloatKeyFunctions();
bool RegisterTCBFloatKeyFunctions();
bool RegisterStepFloatKeyFunctions();
