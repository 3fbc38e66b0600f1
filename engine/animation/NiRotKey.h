#pragma once
// Rotation keys: linear and step keys, Bezier keys (spherical quadrangle blend through control
// quaternions computed from the neighbours) and TCB keys. Filling the derived values first turns
// every quaternion onto its predecessor's hemisphere, so blends take the short way.
#include "engine/animation/NiAnimKey.h"
#include "engine/main/math/Quaternion.h"

// LINKEY, HOLDKEY and NOKEY: 20 bytes.
struct NiRotKey : NiAnimKey
{
    Quaternion m_kQuat{0.0f, 0.0f, 0.0f, 0.0f};

    // The identity without keys; the first value before the first key, the last after the last.
    // Never used on Euler keys.
    static Quaternion Evaluate(float t, const NiAnimKey* keys, KeyForm type, std::uint32_t count, std::uint8_t keySize);
    // Euler keys are evaluated at the absolute time from the first key, whatever the count.
    static Quaternion EvaluateFrom(float t, const NiAnimKey* keys, KeyForm type, std::uint32_t count,
                                   std::uint32_t& lastIndex, std::uint8_t keySize);
};

// BEZKEY: 36 bytes; the control quaternion is derived.
struct NiBezRotKey : NiRotKey
{
    Quaternion m_kControl{0.0f, 0.0f, 0.0f, 0.0f};
};

// TCBKEY: 64 bytes; both control quaternions are derived.
struct NiTCBRotKey : NiRotKey
{
    float m_fTension = 0.0f;
    float m_fContinuity = 0.0f;
    float m_fBias = 0.0f;
    Quaternion m_kOutControl{0.0f, 0.0f, 0.0f, 0.0f};
    Quaternion m_kInControl{0.0f, 0.0f, 0.0f, 0.0f};
};

static_assert(sizeof(NiRotKey) == 20 && sizeof(NiBezRotKey) == 36 && sizeof(NiTCBRotKey) == 64);

// The rows of rotation keys; the first fills the NOKEY row. The Euler row has its own routine
// (NiEulerRotKey.h).
bool RegisterRotKeyFunctions();
bool RegisterLinRotKeyFunctions();
bool RegisterBezRotKeyFunctions();
bool RegisterTCBRotKeyFunctions();
bool RegisterStepRotKeyFunctions();
