#include "engine/collision/GeomDistance.h"
#include "engine/collision/UnitSquareQuadratic.h"

#include <algorithm>
#include <cmath>

float SqrDistPointSegment(const NiPoint3& point, const GeomSegment& segment, float& r)
{
    const NiPoint3 diff = point - segment.m_kOrigin;
    const float projection = diff * segment.m_kDirection;
    if (projection <= 0.0f)
    {
        r = 0.0f;
        return diff.SqrLength();
    }
    const float length2 = segment.m_kDirection.SqrLength();
    if (projection >= length2)
    {
        r = 1.0f;
        return (diff - segment.m_kDirection).SqrLength();
    }
    r = projection / length2;
    return (diff - segment.m_kDirection * r).SqrLength();
}

namespace
{
// Nearly parallel segments: the lines' distance is about constant, so the nearest pair is found
// from where one segment's ends project onto the other.
void ParallelSegmentParameters(const UnitSquareQuadratic& q, float& rA, float& rB)
{
    if (q.b > 0.0f)
    {
        // Opposed directions.
        if (q.d >= 0.0f)
        {
            rA = 0.0f;
            rB = 0.0f;
        }
        else if (q.d < -q.a)
        {
            rA = 1.0f;
            rB = std::min(1.0f, -(q.a + q.d) / q.b);
        }
        else
        {
            rA = -q.d / q.a;
            rB = 0.0f;
        }
        return;
    }
    if (q.a <= -q.d)
    {
        rA = 1.0f;
        rB = 0.0f;
    }
    else if (q.d > 0.0f)
    {
        rA = 0.0f;
        rB = q.d >= -q.b ? 1.0f : -q.d / q.b;
    }
    else
    {
        rA = -q.d / q.a;
        rB = 0.0f;
    }
}
} // namespace

float SqrDistSegmentSegment(const GeomSegment& a, const GeomSegment& b, float& rA, float& rB)
{
    const NiPoint3& directionA = a.m_kDirection;
    const NiPoint3& directionB = b.m_kDirection;
    const NiPoint3 diff = a.m_kOrigin - b.m_kOrigin;
    UnitSquareQuadratic q;
    q.a = directionA.SqrLength();
    q.b = -(directionA * directionB);
    q.c = directionB.SqrLength();
    q.d = diff * directionA;
    q.e = -(diff * directionB);
    q.f = diff.SqrLength();

    // A zero-length segment is a point: measured as one, so its own parameter is simply 0.
    if (q.a == 0.0f)
    {
        rA = 0.0f;
        return SqrDistPointSegment(a.m_kOrigin, b, rB);
    }
    if (q.c == 0.0f)
    {
        rB = 0.0f;
        return SqrDistPointSegment(b.m_kOrigin, a, rA);
    }

    const float det = std::fabs(q.a * q.c - q.b * q.b);
    // A determinant that rounds to 0 would divide by zero in the interior region.
    if (directionA.Cross(directionB).SqrLength() > 1e-6f && det > 0.0f)
    {
        rA = q.b * q.e - q.c * q.d;
        rB = q.b * q.d - q.a * q.e;
        return std::fabs(q.Minimise(det, rA, rB));
    }
    ParallelSegmentParameters(q, rA, rB);
    return std::fabs(q.At(rA, rB));
}
