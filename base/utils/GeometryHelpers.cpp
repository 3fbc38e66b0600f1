/*
 * Collects angle and vector helpers, some exact and some approximate. ApproxAngle and HeadingAngle
 * both turn from +X towards -Y, but only HeadingAngle brings its result into the range from 0 up
 * to 2 pi. RolledUpElevation builds on ApproxAngle, and CellIndexAt passes its question on through
 * UtilsHooks.
 */
#include "base/utils/GeometryHelpers.h"

#include "base/utils/UtilsHooks.h"
#include "engine/main/math/EngineMath.h"
#include "engine/main/math/Matrix3x3.h"

#include <cmath>

// Replaces the arc tangent by a straight line within each eighth of a turn, so it is exact at
// multiples of 45 degrees. With a = 1 and b = 2 it gives 0.5 octants, 0.393 against the true
// 0.464. Just below the +b axis the result is negative, down to -pi/4; elsewhere it runs up to 7
// pi/4. Both arguments must not be zero.
float ApproxPolarAngle(float a, float b)
{
    const float x = b;
    const float y = a;
    float octants;
    if (x > 0.0f)
    {
        if (y > 0.0f)
        {
            octants = x > y ? y / x : 2.0f - x / y;
        }
        else
        {
            octants = x > -y ? y / x : 6.0f + x / (-y);
        }
    }
    else if (y > 0.0f)
    {
        octants = y < -x ? 4.0f - y / (-x) : 2.0f + (-x) / y;
    }
    else
    {
        octants = -y < -x ? 4.0f + (-y) / (-x) : 6.0f - (-x) / (-y);
    }
    return octants * 0.7853982f;
}

float ApproxAngle(float x, float y)
{
    // Answering a near-zero x here also keeps the pair (0, 0) away from the division in
    // ApproxPolarAngle.
    if (x > -0.0001f && x < 0.0001f)
    {
        if (y == 0.0f)
        {
            return 0.0f;
        }
        return y > 0.0f ? -EngineMathConstants::HalfPi : EngineMathConstants::HalfPi;
    }
    return -ApproxPolarAngle(y, x);
}

float HeadingAngle(const NiPoint3& a, const NiPoint3& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    float ux = 0.0f;
    float uy = 0.0f;
    // Coinciding points leave both parts 0, and the heading comes out as 3 pi/2, the same as for
    // +Y.
    if (length > 0.000001f)
    {
        ux = dx / length;
        uy = dy / length;
    }
    // Half pi in double precision: the float constant would turn the heading of +X into a tiny
    // negative angle, which wraps to 2 pi instead of 0.
    float heading =
        static_cast<float>(std::atan2(static_cast<double>(ux), static_cast<double>(uy)) - 1.5707963267948966);
    while (heading < 0.0f)
    {
        heading += EngineMathConstants::TwoPi;
    }
    while (heading >= EngineMathConstants::TwoPi)
    {
        heading -= EngineMathConstants::TwoPi;
    }
    return heading;
}

// The rotation and result stay local, so two threads may call it at once.
void RotateOffsetAroundZ(NiPoint3& out, const NiPoint3& base, float angle, const NiPoint3& offset)
{
    Matrix3x3 rotation;
    rotation.SetRotationAboutZ(angle);
    out = base + rotation.MultiplyPoint(offset);
}

float MidAngle(float a, float b)
{
    if (std::fabs(a - b) <= EngineMathConstants::Pi)
    {
        return (a + b) * 0.5f;
    }
    const float high = a > b ? a : b;
    const float low = a > b ? b : a;
    // The short way round crosses zero, so half of that gap is added to the larger angle: 6.0 and
    // 0.2 give 6.0 + 0.483 / 2 = 6.242, where the plain mean would be 3.1 on the far side.
    float result = high + (EngineMathConstants::TwoPi - high + low) * 0.5f;
    while (result >= EngineMathConstants::TwoPi)
    {
        result -= EngineMathConstants::TwoPi;
    }
    while (result < 0.0f)
    {
        result += EngineMathConstants::TwoPi;
    }
    return result;
}

float RolledUpElevation(const NiPoint3& v, float angle)
{
    // This vector is perpendicular to v and leans upwards in the vertical plane through v; for v =
    // (1, 0, 0) it is (0, 0, 1).
    const NiPoint3 e{-v.x * v.z, -v.y * v.z, v.x * v.x + v.y * v.y};
    const float heading = ApproxAngle(e.x, e.y);
    // The axis is v as given, unit or not.
    Matrix3x3 rotation;
    rotation.SetRotationAboutAxis(angle - heading, v.x, v.y, v.z);
    NiPoint3 r;
    TransposeMultiplyPoint(r, e, rotation);
    const float length = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
    const float nz = length > 0.000001f ? r.z / length : 0.0f;
    // Equals the arc sine of nz: 0 for a level vector and pi/2 for one pointing straight up.
    return std::acos(-nz) - EngineMathConstants::HalfPi;
}

float DotProduct(const NiPoint3& a, const NiPoint3& b)
{
    return a * b;
}

float ClampedArcSine(float x)
{
    if (x > -1.0f)
    {
        if (x < 1.0f)
        {
            return std::asin(x);
        }
        return EngineMathConstants::HalfPi;
    }
    if (x <= -1.0f)
    {
        return -EngineMathConstants::HalfPi;
    }
    // Only a NaN gets here, as it fails both comparisons above.
    return EngineMathConstants::HalfPi;
}

bool IntersectLinePlane(const NiPoint3& d, const NiPoint3& n, float c, const NiPoint3& p, NiPoint3& out)
{
    const float denominator = n * d;
    if (denominator == 0.0f)
    {
        return false;
    }
    // Solves n * (p + t * d) = c. With p.z = 10, d.z = -2, n = (0, 0, 1) and c = 0, t is 5 and the
    // point has z = 0. A negative t is accepted too, so the hit may lie behind p.
    const float t = (c - n * p) / denominator;
    out = {p.x + t * d.x, p.y + t * d.y, p.z + t * d.z};
    return true;
}

std::int32_t CellIndexAt(std::int32_t x, std::int32_t y)
{
    return UtilsHooks::Ask(&UtilsHooks::cellIndexAt, -1, static_cast<float>(x), static_cast<float>(y));
}
