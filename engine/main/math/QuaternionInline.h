#pragma once
// The bodies of Quaternion::ApproximateNormalize, ApproximateSphericalBlend and
// Quaternion::ToRotation, inline for the per-frame paths that run them for every bone (a call
// into another library costs as much as the work). Both forms give the same bits: the
// out-of-line functions use these bodies.
#include "engine/main/math/Quaternion.h"

namespace QuaternionInline
{
// Newton's iteration, so that the constants below are fixed at compile time and no static
// initialiser can see them unset.
constexpr double ConstantSqrt(double value)
{
    double root = value;
    for (int i = 0; i < 64; ++i)
    {
        root = 0.5 * (root + value / root);
    }
    return root;
}

// The normalisation expands 1/sqrt(m) around m0; r is its value there (scaled slightly so the
// error is spread evenly) and o its slope.
constexpr double ExpansionPoint = 0.9590659737586975;
constexpr double ErrorSpread = 1.000311017036438;
constexpr float M0 = static_cast<float>(ExpansionPoint);
constexpr float R = static_cast<float>(ErrorSpread / ConstantSqrt(ExpansionPoint));
constexpr float O = static_cast<float>(-0.5 * ErrorSpread / (ConstantSqrt(ExpansionPoint) * ExpansionPoint));
constexpr float OneRefinement = 0.9152119755744934f;
constexpr float TwoRefinements = 0.6521196961402893f;

constexpr float BlendDotScale = 0.8227968811988831f;
constexpr float BlendStrength = 0.5854921936988831f;

// The corrected blend weight for t <= 0.5; the grouping keeps t = 0.5 exactly at 0.5.
inline float BlendWeight(float t, float k)
{
    return t * (1.0f + (k + k * t * (2.0f * t - 3.0f)));
}

// Forced inline so that callers running several blends (Squad runs three) interleave them: left
// to itself the compiler kept one blend as a call, and Squad took about 1.6 times as long.
[[gnu::always_inline]] inline void Normalize(Quaternion& q)
{
    const float m = q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z;
    float t = (m - M0) * O + R;
    if (m <= OneRefinement)
    {
        t = t * (R + O * (m * (t * t) - M0));
        if (m <= TwoRefinements)
        {
            t = t * (R + O * (m * (t * t) - M0));
        }
    }
    q = Quaternion(q.w * t, q.x * t, q.y * t, q.z * t);
}

[[gnu::always_inline]] inline Quaternion Blend(float t, const Quaternion& p, const Quaternion& q)
{
    const float c = p.Dot(q);
    const float a = 1.0f - BlendDotScale * c;
    const float k = a * a * BlendStrength;
    const float weight = t <= 0.5f ? BlendWeight(t, k) : 1.0f - BlendWeight(1.0f - t, k);
    Quaternion result(p.w + weight * (q.w - p.w), p.x + weight * (q.x - p.x), p.y + weight * (q.y - p.y),
                      p.z + weight * (q.z - p.z));
    Normalize(result);
    return result;
}
// The rotation matrix of a unit quaternion.
[[gnu::always_inline]] inline Matrix3x3 ToRotation(const Quaternion& q)
{
    const float xx = q.x * q.x;
    const float yy = q.y * q.y;
    const float zz = q.z * q.z;
    const float xy = q.x * q.y;
    const float xz = q.x * q.z;
    const float yz = q.y * q.z;
    const float wx = q.w * q.x;
    const float wy = q.w * q.y;
    const float wz = q.w * q.z;
    Matrix3x3 rotation;
    rotation.m[0][0] = 1.0f - 2.0f * (yy + zz);
    rotation.m[0][1] = 2.0f * (xy - wz);
    rotation.m[0][2] = 2.0f * (xz + wy);
    rotation.m[1][0] = 2.0f * (xy + wz);
    rotation.m[1][1] = 1.0f - 2.0f * (xx + zz);
    rotation.m[1][2] = 2.0f * (yz - wx);
    rotation.m[2][0] = 2.0f * (xz - wy);
    rotation.m[2][1] = 2.0f * (yz + wx);
    rotation.m[2][2] = 1.0f - 2.0f * (xx + yy);
    return rotation;
}
} // namespace QuaternionInline
