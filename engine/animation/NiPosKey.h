#pragma once
// Position keys: linear and step keys, Bezier keys with tangents and TCB keys. Both smooth kinds
// store the cubic coefficients of each segment so that evaluation is three multiply-adds.
#include "engine/animation/NiAnimKey.h"
#include "engine/main/math/NiPoint3.h"

// LINKEY, HOLDKEY and NOKEY: 16 bytes.
struct NiPosKey : NiAnimKey
{
    NiPoint3 m_kValue;

    // (0, 0, 0) without keys; the first value before the first key, the last after the last.
    static NiPoint3 Evaluate(float t, const NiAnimKey* keys, KeyForm type, std::uint32_t count, std::uint8_t keySize);
    static NiPoint3 EvaluateFrom(float t, const NiAnimKey* keys, KeyForm type, std::uint32_t count,
                                 std::uint32_t& lastIndex, std::uint8_t keySize);
    // At u of the segment from key0 to key1: unit tangent, unit normal, binormal and curvature.
    // Where the curve is straight the normal is any unit vector across the tangent; where it
    // stands still (no first derivative) the tangent is the X axis.
    static void CurvatureFrame(float u, const NiAnimKey* key0, const NiAnimKey* key1, KeyForm type, NiPoint3& tangent,
                               NiPoint3& normal, NiPoint3& binormal, float& curvature);
};

// BEZKEY: 64 bytes; A and B are derived.
struct NiBezPosKey : NiPosKey
{
    NiPoint3 m_kInTangent;
    NiPoint3 m_kOutTangent;
    NiPoint3 m_kCoeffA;
    NiPoint3 m_kCoeffB;
};

// TCBKEY: 76 bytes; the derivatives and A and B are derived.
struct NiTCBPosKey : NiPosKey
{
    float m_fTension = 0.0f;
    float m_fContinuity = 0.0f;
    float m_fBias = 0.0f;
    NiPoint3 m_kInDerivative;
    NiPoint3 m_kOutDerivative;
    NiPoint3 m_kCoeffA;
    NiPoint3 m_kCoeffB;
};

static_assert(sizeof(NiPosKey) == 16 && sizeof(NiBezPosKey) == 64 && sizeof(NiTCBPosKey) == 76);

// The rows of position keys; the first fills the NOKEY row.
bool RegisterPosKeyFunctions();
bool RegisterLinPosKeyFunctions();
bool RegisterBezPosKeyFunctions();
bool RegisterTCBPosKeyFunctions();
bool RegisterStepPosKeyFunctions();
