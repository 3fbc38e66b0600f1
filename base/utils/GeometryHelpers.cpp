#include "base/utils/GeometryHelpers.h"

#include "base/utils/UtilsHooks.h"

#include <cmath>

using smallmath::kHalfPi;
using smallmath::kPi;
using smallmath::kTwoPi;
using smallmath::Point3;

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
    if (x > -0.0001f && x < 0.0001f)
    {
        if (y == 0.0f)
        {
            return 0.0f;
        }
        return y > 0.0f ? -kHalfPi : kHalfPi;
    }
    return -ApproxPolarAngle(y, x);
}

float HeadingAngle(const Point3& a, const Point3& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    float ux = 0.0f;
    float uy = 0.0f;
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
        heading += kTwoPi;
    }
    while (heading >= kTwoPi)
    {
        heading -= kTwoPi;
    }
    return heading;
}

// The rotation and result stay local, so two threads may call it at once.
void RotateOffsetAroundZ(Point3& out, const Point3& base, float angle, const Point3& offset)
{
    smallmath::Matrix3 rotation;
    smallmath::SetRotationAboutZ(rotation, angle);
    const Point3 turned = smallmath::MultiplyPoint(rotation, offset);
    out = {base.x + turned.x, base.y + turned.y, base.z + turned.z};
}

float MidAngle(float a, float b)
{
    if (std::fabs(a - b) <= kPi)
    {
        return (a + b) * 0.5f;
    }
    const float high = a > b ? a : b;
    const float low = a > b ? b : a;
    float result = high + (kTwoPi - high + low) * 0.5f;
    while (result >= kTwoPi)
    {
        result -= kTwoPi;
    }
    while (result < 0.0f)
    {
        result += kTwoPi;
    }
    return result;
}

float RolledUpElevation(const Point3& v, float angle)
{
    const Point3 e{-v.x * v.z, -v.y * v.z, v.x * v.x + v.y * v.y};
    const float heading = ApproxAngle(e.x, e.y);
    smallmath::Matrix3 rotation;
    smallmath::SetRotationAboutAxis(rotation, angle - heading, v.x, v.y, v.z);
    const Point3 r = smallmath::TransposeMultiplyPoint(e, rotation);
    const float length = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
    const float nz = length > 0.000001f ? r.z / length : 0.0f;
    return std::acos(-nz) - kHalfPi;
}

float DotProduct(const Point3& a, const Point3& b)
{
    return smallmath::Dot(a, b);
}

float ClampedArcSine(float x)
{
    if (x > -1.0f)
    {
        if (x < 1.0f)
        {
            return std::asin(x);
        }
        return kHalfPi;
    }
    if (x <= -1.0f)
    {
        return -kHalfPi;
    }
    return kHalfPi;
}

bool IntersectLinePlane(const Point3& d, const Point3& n, float c, const Point3& p, Point3& out)
{
    const float denominator = smallmath::Dot(n, d);
    if (denominator == 0.0f)
    {
        return false;
    }
    const float t = (c - smallmath::Dot(n, p)) / denominator;
    out = {p.x + t * d.x, p.y + t * d.y, p.z + t * d.z};
    return true;
}

std::int32_t CellIndexAt(std::int32_t x, std::int32_t y)
{
    auto lookup = GetUtilsHooks().cellIndexAt;
    return lookup ? lookup(static_cast<float>(x), static_cast<float>(y)) : -1;
}
