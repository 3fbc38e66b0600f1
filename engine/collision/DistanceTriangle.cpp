/*
 * Finds the squared distance from a point or a segment to a triangle, with the parameters of the
 * nearest points. The point routine minimises a quadratic in s and t, choosing an edge or the
 * interior by where the unconstrained minimum falls, and turns to the three edges when the
 * triangle is too thin for that. The segment routine first looks for a crossing with the triangle.
 * Without one it compares segment-to-edge distances and the distances of the segment's end points,
 * which go through the point routine.
 */
#include "engine/collision/ClosestCandidate.h"
#include "engine/collision/GeomDistance.h"
#include "engine/collision/UnitSquareQuadratic.h"

#include <cmath>

namespace
{
// Below this share of |E0|^2 |E1|^2 the determinant is rounding noise: the edges are (nearly)
// parallel or one is empty, and the triangle is measured as its three edges.
constexpr float DegenerateTriangleShare = 1e-6f;

// Needs no determinant, so it also works for a triangle squashed to a line or a point. On the
// third edge, from V1 to V2, w is t and 1 - w is s.
float PointTriangleByEdges(const NiPoint3& point, const GeomTriangle& triangle, float& s, float& t)
{
    ClosestCandidate<2> best;
    float w = 0.0f;
    float distance = SqrDistPointSegment(point, {triangle.m_kOrigin, triangle.m_kEdge0}, w);
    best.Offer(distance, {w, 0.0f});
    distance = SqrDistPointSegment(point, {triangle.m_kOrigin, triangle.m_kEdge1}, w);
    best.Offer(distance, {0.0f, w});
    distance =
        SqrDistPointSegment(point, {triangle.m_kOrigin + triangle.m_kEdge0, triangle.m_kEdge1 - triangle.m_kEdge0}, w);
    best.Offer(distance, {1.0f - w, w});
    s = best.Parameters()[0];
    t = best.Parameters()[1];
    return best.Distance();
}

// The edge s + t = 1, measured by s.
float AlongHypotenuseByS(const UnitSquareQuadratic& q, float& s, float& t)
{
    // Putting t = 1 - s into the quadratic and setting its derivative to zero gives s = numer /
    // denom, where denom is |E0 - E1|^2. The division happens only for 0 < numer < denom, so the
    // quotient stays between 0 and 1 and denom cannot be zero.
    const float numer = (q.c + q.e) - (q.b + q.d);
    if (numer <= 0.0f)
    {
        s = 0.0f;
    }
    else
    {
        const float denom = q.a - 2.0f * q.b + q.c;
        s = numer >= denom ? 1.0f : numer / denom;
    }
    t = 1.0f - s;
    return q.At(s, t);
}
} // namespace

float SqrDistPointTriangle(const NiPoint3& point, const GeomTriangle& triangle, float& s, float& t)
{
    const NiPoint3& edge0 = triangle.m_kEdge0;
    const NiPoint3& edge1 = triangle.m_kEdge1;
    const NiPoint3 diff = triangle.m_kOrigin - point;
    UnitSquareQuadratic q;
    q.a = edge0.SqrLength();
    q.b = edge0 * edge1;
    q.c = edge1.SqrLength();
    q.d = diff * edge0;
    q.e = diff * edge1;
    q.f = diff.SqrLength();
    const float det = std::fabs(q.a * q.c - q.b * q.b);
    // The share equals the squared sine of the angle between the edges, so the test does not
    // depend on the triangle's size. E0 = (1, 0, 0) with E1 = (2, 0, 0) gives det = 4 - 4 = 0 and
    // goes to the edges. An empty edge does too, since 0 > 0 is false, and so does a NaN because
    // of the negated comparison.
    if (!(det > DegenerateTriangleShare * q.a * q.c))
    {
        return PointTriangleByEdges(point, triangle, s, t);
    }

    // Both values are still multiplied by det, which is why their sum is compared with det rather
    // than 1. Signs are unaffected as det is positive here, and only the interior case has to
    // divide.
    s = q.b * q.e - q.c * q.d;
    t = q.b * q.d - q.a * q.e;
    float value;
    if (s + t <= det)
    {
        if (s < 0.0f)
        {
            if (t < 0.0f)
            {
                // Vertex V0: the leg t = 0 when the distance still falls along E0, else s = 0.
                value = q.d < 0.0f ? q.AlongT0(s, t) : q.AlongS0(s, t);
            }
            else
            {
                value = q.AlongS0(s, t);
            }
        }
        else if (t < 0.0f)
        {
            value = q.AlongT0(s, t);
        }
        else
        {
            const float inverse = 1.0f / det;
            s *= inverse;
            t *= inverse;
            value = q.At(s, t);
        }
    }
    else if (s < 0.0f)
    {
        // Vertex V2: the edge s + t = 1 when the distance falls towards V1 there, else s = 0.
        const float towardsV2 = q.b + q.d;
        const float alongLeg = q.c + q.e;
        if (alongLeg > towardsV2)
        {
            // Take E0 = (4, 0, 0), E1 = (1, 1, 0), V0 at the origin and the point (2, 2.5, 0).
            // Then towardsV2 = -4 and alongLeg = -2.5, so numer = 1.5, denom = 10, and the nearest
            // point has s = 0.15 and t = 0.85.
            const float numer = alongLeg - towardsV2;
            const float denom = q.a - 2.0f * q.b + q.c;
            if (numer >= denom)
            {
                s = 1.0f;
                t = 0.0f;
                value = q.a + 2.0f * q.d + q.f;
            }
            else
            {
                s = numer / denom;
                t = 1.0f - s;
                value = q.At(s, t);
            }
        }
        else
        {
            value = q.AlongS0(s, t);
        }
    }
    else if (t < 0.0f)
    {
        // Vertex V1: the edge s + t = 1 when the distance falls towards V2 there, else t = 0.
        const float towardsV1 = q.b + q.e;
        const float alongLeg = q.a + q.d;
        if (alongLeg > towardsV1)
        {
            // Mirror image of the V2 case with t as the unknown: the clamp at t = 1 ends on V2,
            // where the quadratic reduces to c + 2e + f.
            const float numer = alongLeg - towardsV1;
            const float denom = q.a - 2.0f * q.b + q.c;
            if (numer >= denom)
            {
                t = 1.0f;
                s = 0.0f;
                value = q.c + 2.0f * q.e + q.f;
            }
            else
            {
                t = numer / denom;
                s = 1.0f - t;
                value = q.At(s, t);
            }
        }
        else
        {
            value = q.AlongT0(s, t);
        }
    }
    else
    {
        value = AlongHypotenuseByS(q, s, t);
    }
    // For a point on the triangle the terms cancel and rounding can leave a tiny negative value;
    // callers expect a squared distance.
    return std::fabs(value);
}

float SqrDistSegmentTriangle(const GeomSegment& segment, const GeomTriangle& triangle, float& r, float& s, float& t)
{
    const NiPoint3& direction = segment.m_kDirection;
    const NiPoint3& edge0 = triangle.m_kEdge0;
    const NiPoint3& edge1 = triangle.m_kEdge1;
    const NiPoint3 normal = edge0.Cross(edge1);
    const float normalDotDirection = normal * direction;

    const GeomSegment legT0{triangle.m_kOrigin, edge0};
    const GeomSegment legS0{triangle.m_kOrigin, edge1};
    // Starts at V1, so its own parameter is the triangle's t, and s is one minus it.
    const GeomSegment hypotenuse{triangle.m_kOrigin + edge0, edge1 - edge0};
    const NiPoint3 end = segment.m_kOrigin + direction;

    bool tryLegT0 = true;
    bool tryLegS0 = true;
    bool tryHypotenuse = true;
    bool tryStart = true;
    bool tryEnd = true;
    // Not parallel: |N . D| > 1e-5 |N| |D|, compared squared.
    if (normalDotDirection * normalDotDirection > 1e-10f * normal.SqrLength() * direction.SqrLength())
    {
        // The segment's line crosses the plane at r; (s, t) is where, in triangle coordinates.
        const NiPoint3 diff = segment.m_kOrigin - triangle.m_kOrigin;
        // Each parameter is a triple product divided by N . D. The strict comparison above rules
        // out a zero divisor: an empty segment or a flat triangle makes both of its sides zero and
        // skips this block.
        const float inverse = 1.0f / normalDotDirection;
        const float crossR = -(normal * diff) * inverse;
        const float crossS = (diff * edge1.Cross(direction)) * inverse;
        const float crossT = (diff * direction.Cross(edge0)) * inverse;
        const bool inTriangle = crossS >= 0.0f && crossT >= 0.0f && crossS + crossT <= 1.0f;
        if (crossR >= 0.0f && crossR <= 1.0f && inTriangle)
        {
            r = crossR;
            s = crossS;
            t = crossT;
            return 0.0f;
        }
        // Only the sides the crossing lies beyond can hold the nearest points.
        tryLegT0 = crossT < 0.0f;
        tryLegS0 = crossS < 0.0f;
        tryHypotenuse = crossS + crossT > 1.0f;
        tryStart = crossR < 0.0f;
        tryEnd = crossR > 1.0f;
    }

    // A parallel segment keeps all five candidates. Otherwise a missed crossing has set at least
    // one flag, so best is never read without an offer.
    ClosestCandidate<3> best;
    float segmentR = 0.0f;
    float w = 0.0f;
    if (tryLegT0)
    {
        const float distance = SqrDistSegmentSegment(segment, legT0, segmentR, w);
        best.Offer(distance, {segmentR, w, 0.0f});
    }
    if (tryLegS0)
    {
        const float distance = SqrDistSegmentSegment(segment, legS0, segmentR, w);
        best.Offer(distance, {segmentR, 0.0f, w});
    }
    if (tryHypotenuse)
    {
        const float distance = SqrDistSegmentSegment(segment, hypotenuse, segmentR, w);
        best.Offer(distance, {segmentR, 1.0f - w, w});
    }
    float pointS = 0.0f;
    float pointT = 0.0f;
    if (tryStart)
    {
        const float distance = SqrDistPointTriangle(segment.m_kOrigin, triangle, pointS, pointT);
        best.Offer(distance, {0.0f, pointS, pointT});
    }
    if (tryEnd)
    {
        const float distance = SqrDistPointTriangle(end, triangle, pointS, pointT);
        best.Offer(distance, {1.0f, pointS, pointT});
    }
    r = best.Parameters()[0];
    s = best.Parameters()[1];
    t = best.Parameters()[2];
    return best.Distance();
}
