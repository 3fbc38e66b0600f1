#include "engine/main/math/Quaternion.h"

#include "engine/main/core/NiStream.h"
#include "engine/main/core/ViewerStrings.h"
#include "engine/main/math/EngineMath.h"

#include <cfloat>
#include <cmath>

const Quaternion Quaternion::INVALID{-FLT_MAX, -FLT_MAX, -FLT_MAX, -FLT_MAX};

namespace
{
// Newton's iteration, so that the start-up constants below are fixed at compile time and no
// static initialiser can see them unset.
constexpr double QuaternionConstantSqrt(double value)
{
    double root = value;
    for (int i = 0; i < 64; ++i)
    {
        root = 0.5 * (root + value / root);
    }
    return root;
}

// ApproximateNormalize expands 1/sqrt(m) around m0; r is its value there (scaled slightly so the
// error is spread evenly) and o its slope.
constexpr double NormalizeExpansionPoint = 0.9590659737586975;
constexpr double NormalizeErrorSpread = 1.000311017036438;
constexpr float NormalizeM0 = static_cast<float>(NormalizeExpansionPoint);
constexpr float NormalizeR = static_cast<float>(NormalizeErrorSpread / QuaternionConstantSqrt(NormalizeExpansionPoint));
constexpr float NormalizeO = static_cast<float>(
    -0.5 * NormalizeErrorSpread / (QuaternionConstantSqrt(NormalizeExpansionPoint) * NormalizeExpansionPoint));
constexpr float NormalizeOneRefinement = 0.9152119755744934f;
constexpr float NormalizeTwoRefinements = 0.6521196961402893f;

constexpr float BlendDotScale = 0.8227968811988831f;
constexpr float BlendStrength = 0.5854921936988831f;

// The corrected blend weight for t <= 0.5; the grouping keeps t = 0.5 exactly at 0.5.
float BlendWeight(float t, float k)
{
    return t * (1.0f + (k + k * t * (2.0f * t - 3.0f)));
}

// The bodies of ApproximateNormalize and ApproximateSphericalBlend, forced inline so that Squad's
// three blends run without calls and its two independent blends interleave: left to itself the
// compiler kept one blend as a call, and Squad took about 1.6 times as long.
[[gnu::always_inline]] inline void NormalizeQuaternionApproximately(Quaternion& q)
{
    const float m = q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z;
    float t = (m - NormalizeM0) * NormalizeO + NormalizeR;
    if (m <= NormalizeOneRefinement)
    {
        t = t * (NormalizeR + NormalizeO * (m * (t * t) - NormalizeM0));
        if (m <= NormalizeTwoRefinements)
        {
            t = t * (NormalizeR + NormalizeO * (m * (t * t) - NormalizeM0));
        }
    }
    q.Set(q.w * t, q.x * t, q.y * t, q.z * t);
}

[[gnu::always_inline]] inline Quaternion BlendQuaternionsApproximately(float t, const Quaternion& p,
                                                                       const Quaternion& q)
{
    const float c = p.Dot(q);
    const float a = 1.0f - BlendDotScale * c;
    const float k = a * a * BlendStrength;
    const float weight = t <= 0.5f ? BlendWeight(t, k) : 1.0f - BlendWeight(1.0f - t, k);
    Quaternion result(p.w + weight * (q.w - p.w), p.x + weight * (q.x - p.x), p.y + weight * (q.y - p.y),
                      p.z + weight * (q.z - p.z));
    NormalizeQuaternionApproximately(result);
    return result;
}

float ClampedAcos(float w)
{
    if (w <= -1.0f)
    {
        return EngineMathConstants::Pi;
    }
    if (w >= 1.0f)
    {
        return 0.0f;
    }
    return std::acos(w);
}
} // namespace

void Quaternion::Set(float fw, float fx, float fy, float fz)
{
    w = fw;
    x = fx;
    y = fy;
    z = fz;
}

Quaternion Quaternion::Multiply(const Quaternion& q) const
{
    return {w * q.w - x * q.x - y * q.y - z * q.z, w * q.x + x * q.w + y * q.z - z * q.y,
            w * q.y + y * q.w + z * q.x - x * q.z, w * q.z + z * q.w + x * q.y - y * q.x};
}

void Quaternion::FromAngleAxis(float angle, const NiPoint3& axis)
{
    const float half = angle * 0.5f;
    const float s = std::sin(half);
    Set(std::cos(half), axis.x * s, axis.y * s, axis.z * s);
}

void Quaternion::ToAngleAxis(float& angle, NiPoint3& axis) const
{
    const float length = std::sqrt(x * x + y * y + z * z);
    if (length < 0.001f)
    {
        angle = 0.0f;
        axis = NiPoint3::ZERO;
        return;
    }
    angle = 2.0f * ClampedAcos(w);
    const float inverse = 1.0f / length;
    axis = NiPoint3(x * inverse, y * inverse, z * inverse);
}

Matrix3x3 Quaternion::ToRotation() const
{
    const float xx = x * x;
    const float yy = y * y;
    const float zz = z * z;
    const float xy = x * y;
    const float xz = x * z;
    const float yz = y * z;
    const float wx = w * x;
    const float wy = w * y;
    const float wz = w * z;
    return Matrix3x3(1.0f - 2.0f * (yy + zz), 2.0f * (xy - wz), 2.0f * (xz + wy), 2.0f * (xy + wz),
                     1.0f - 2.0f * (xx + zz), 2.0f * (yz - wx), 2.0f * (xz - wy), 2.0f * (yz + wx),
                     1.0f - 2.0f * (xx + yy));
}

void Quaternion::FromRotation(const Matrix3x3& matrix)
{
    const auto& m = matrix.m;
    const float trace = m[0][0] + m[1][1] + m[2][2];
    if (trace > 0.0f)
    {
        float root = std::sqrt(trace + 1.0f);
        w = root * 0.5f;
        root = 0.5f / root;
        x = (m[2][1] - m[1][2]) * root;
        y = (m[0][2] - m[2][0]) * root;
        z = (m[1][0] - m[0][1]) * root;
        return;
    }
    static const int next[3] = {1, 2, 0};
    int i = m[0][0] < m[1][1] ? 1 : 0;
    if (m[i][i] < m[2][2])
    {
        i = 2;
    }
    const int j = next[i];
    const int k = next[j];
    float root = std::sqrt(m[i][i] - m[j][j] - m[k][k] + 1.0f);
    float* q[3] = {&x, &y, &z};
    *q[i] = root * 0.5f;
    root = 0.5f / root;
    w = (m[k][j] - m[j][k]) * root;
    *q[j] = (m[i][j] + m[j][i]) * root;
    *q[k] = (m[i][k] + m[k][i]) * root;
}

Quaternion& Quaternion::Log(Quaternion& out, const Quaternion& q)
{
    const float angle = ClampedAcos(q.w);
    const float s = std::sin(angle);
    const float f = std::fabs(s) < 0.001f ? 1.0f : angle / s;
    out = Quaternion(0.0f, q.x * f, q.y * f, q.z * f);
    return out;
}

Quaternion& Quaternion::Squad(Quaternion& out, float t, const Quaternion& p, const Quaternion& a, const Quaternion& b,
                              const Quaternion& q)
{
    const Quaternion outer = BlendQuaternionsApproximately(t, p, q);
    const Quaternion inner = BlendQuaternionsApproximately(t, a, b);
    out = BlendQuaternionsApproximately(2.0f * t * (1.0f - t), outer, inner);
    return out;
}

Quaternion& Quaternion::Intermediate(Quaternion& out, const Quaternion& previous, const Quaternion& current,
                                     const Quaternion& next)
{
    const Quaternion inverse = current.Conjugate();
    Quaternion logNext;
    Quaternion logPrevious;
    Log(logNext, inverse.Multiply(next));
    Log(logPrevious, inverse.Multiply(previous));
    const Quaternion sum = logNext.Add(logPrevious);
    out = current.Multiply(ExpOfPureQuaternion(ScaleQuaternion(-0.25f, sum)));
    return out;
}

void Quaternion::Normalize()
{
    const float inverse = 1.0f / std::sqrt(w * w + x * x + y * y + z * z);
    Set(w * inverse, x * inverse, y * inverse, z * inverse);
}

void Quaternion::ApproximateNormalize()
{
    NormalizeQuaternionApproximately(*this);
}

void Quaternion::SnapNearZero()
{
    for (float* v : {&w, &x, &y, &z})
    {
        if (*v != 0.0f && std::fabs(*v) <= 1e-8f)
        {
            *v = 0.0f;
        }
    }
}

void Quaternion::ReadFromStream(NiStream& stream)
{
    stream.Read(w);
    stream.Read(x);
    stream.Read(y);
    stream.Read(z);
}

void Quaternion::WriteToStream(NiStream& stream)
{
    SnapNearZero();
    stream.Write(w);
    stream.Write(x);
    stream.Write(y);
    stream.Write(z);
}

std::string Quaternion::MakeViewerString(const char* label) const
{
    return FormatViewerText("%s: (w=%g,x=%g,y=%g,z=%g)", label, static_cast<double>(w), static_cast<double>(x),
                            static_cast<double>(y), static_cast<double>(z));
}

Quaternion ExpOfPureQuaternion(const Quaternion& q)
{
    const float angle = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
    const float s = std::sin(angle);
    const float f = std::fabs(s) < 0.001f ? 1.0f : s / angle;
    return {std::cos(angle), f * q.x, f * q.y, f * q.z};
}

Quaternion ApproximateSphericalBlend(float t, const Quaternion& p, const Quaternion& q)
{
    return BlendQuaternionsApproximately(t, p, q);
}
