/*
 * Converts rotations between quaternion, angle-axis and matrix form, and interpolates between
 * them. For smooth curves, Intermediate derives a control quaternion for each key using Log and
 * ExpOfPureQuaternion, and Squad then combines two keys and their controls through three
 * approximate blends. The conversions, Log and Intermediate expect unit quaternions and do not
 * normalise their input.
 */
#include "engine/main/math/Quaternion.h"

#include "engine/main/core/NiStream.h"
#include "engine/main/core/ViewerStrings.h"
#include "engine/main/math/EngineMath.h"
#include "engine/main/math/QuaternionInline.h"

#include <cfloat>
#include <cmath>

// Compare with operator== before any arithmetic: squaring a component of this size overflows to
// infinity.
const Quaternion Quaternion::INVALID{-FLT_MAX, -FLT_MAX, -FLT_MAX, -FLT_MAX};

namespace
{
float ClampedAcos(float w)
{
    // Rounding can push the w of a unit quaternion slightly past 1 or -1, where std::acos would
    // return NaN.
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
    // The axis must be unit length for a unit result. A quarter turn about Z gives w = z = 0.7071.
    const float half = angle * 0.5f;
    const float s = std::sin(half);
    Set(std::cos(half), axis.x * s, axis.y * s, axis.z * s);
}

void Quaternion::ToAngleAxis(float& angle, NiPoint3& axis) const
{
    const float length = std::sqrt(x * x + y * y + z * z);
    // Too short a vector part has no reliable direction to divide out, so the rotation is reported
    // as none, with a zero axis.
    if (length < 0.001f)
    {
        angle = 0.0f;
        axis = NiPoint3::ZERO;
        return;
    }
    // The angle runs from 0 to 2 pi: w = -0.5 gives 4 pi / 3, not the shorter turn about the
    // opposite axis.
    angle = 2.0f * ClampedAcos(w);
    const float inverse = 1.0f / length;
    axis = NiPoint3(x * inverse, y * inverse, z * inverse);
}

Matrix3x3 Quaternion::ToRotation() const
{
    return QuaternionInline::ToRotation(*this);
}

void Quaternion::FromRotation(const Matrix3x3& matrix)
{
    const auto& m = matrix.m;
    const float trace = m[0][0] + m[1][1] + m[2][2];
    if (trace > 0.0f)
    {
        // For a rotation matrix trace + 1 is 4w², so root is 2w. Identity has trace 3, giving root
        // 2 and w = 1.
        float root = std::sqrt(trace + 1.0f);
        w = root * 0.5f;
        root = 0.5f / root;
        x = (m[2][1] - m[1][2]) * root;
        y = (m[0][2] - m[2][0]) * root;
        z = (m[1][0] - m[0][1]) * root;
        return;
    }
    static const int next[3] = {1, 2, 0};
    // With w small, the largest diagonal entry selects the largest of x, y and z, which keeps the
    // later division by root away from zero. A half turn about Z has diagonal (-1, -1, 1): i = 2,
    // root = 2, z = 1 and w = 0.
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
    // angle / s tends to 1 as the angle goes to 0, so 1 replaces a 0 / 0 for the identity.
    const float f = std::fabs(s) < 0.001f ? 1.0f : angle / s;
    out = Quaternion(0.0f, q.x * f, q.y * f, q.z * f);
    return out;
}

Quaternion& Quaternion::Squad(Quaternion& out, float t, const Quaternion& p, const Quaternion& a, const Quaternion& b,
                              const Quaternion& q)
{
    const Quaternion outer = QuaternionInline::Blend(t, p, q);
    const Quaternion inner = QuaternionInline::Blend(t, a, b);
    // The weight is 0 at t = 0 and t = 1 and peaks at 0.5 midway, so the controls bend the curve
    // without moving its ends off p and q.
    out = QuaternionInline::Blend(2.0f * t * (1.0f - t), outer, inner);
    return out;
}

Quaternion& Quaternion::Intermediate(Quaternion& out, const Quaternion& previous, const Quaternion& current,
                                     const Quaternion& next)
{
    // The conjugate equals the inverse only for a unit quaternion.
    const Quaternion inverse = current.Conjugate();
    Quaternion logNext;
    Quaternion logPrevious;
    Log(logNext, inverse.Multiply(next));
    Log(logPrevious, inverse.Multiply(previous));
    const Quaternion sum = logNext.Add(logPrevious);
    // With evenly spaced keys about one axis the two logs cancel, the exponential is the identity
    // and the control equals current.
    out = current.Multiply(ExpOfPureQuaternion(ScaleQuaternion(-0.25f, sum)));
    return out;
}

void Quaternion::Normalize()
{
    // Precondition: at least one component is nonzero, as the length is a divisor.
    const float inverse = 1.0f / std::sqrt(w * w + x * x + y * y + z * z);
    Set(w * inverse, x * inverse, y * inverse, z * inverse);
}

void Quaternion::ApproximateNormalize()
{
    QuaternionInline::Normalize(*this);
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
    // This changes the object itself, so memory and stream hold the same values afterwards.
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
    // Mirrors the small-angle case in Log: a zero vector part gives the identity instead of 0 / 0.
    const float f = std::fabs(s) < 0.001f ? 1.0f : s / angle;
    return {std::cos(angle), f * q.x, f * q.y, f * q.z};
}

Quaternion ApproximateSphericalBlend(float t, const Quaternion& p, const Quaternion& q)
{
    return QuaternionInline::Blend(t, p, q);
}
