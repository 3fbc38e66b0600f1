/*
 * Measures how close a point, a segment or a triangle comes to a parallelogram, giving a squared
 * distance and the parameters of the nearest points. The routines build on each other: the
 * triangle one runs the edges of both shapes through the segment tests, the segment one falls back
 * on the parallelogram's sides and the segment's end points, and those end points go to the point
 * routine. That last one minimises a quadratic in s and t over the unit square. Candidates are
 * offered together with their parameters, so the distance and the parameters returned belong to
 * the same pair.
 */
#include "engine/collision/ClosestCandidate.h"
#include "engine/collision/GeomDistance.h"
#include "engine/collision/UnitSquareQuadratic.h"

#include <cmath>

float SqrDistPointParallelogram(const NiPoint3& point, const GeomParallelogram& parallelogram, float& s, float& t)
{
    const NiPoint3& edge0 = parallelogram.m_kEdge0;
    const NiPoint3& edge1 = parallelogram.m_kEdge1;
    const NiPoint3 diff = parallelogram.m_kOrigin - point;
    UnitSquareQuadratic q;
    q.a = edge0.SqrLength();
    q.b = edge0 * edge1;
    q.c = edge1.SqrLength();
    q.d = diff * edge0;
    q.e = diff * edge1;
    q.f = diff.SqrLength();
    // In exact arithmetic this is |F0 x F1|^2 and cannot be negative; fabs absorbs the rounding
    // that could push it just below zero.
    const float det = std::fabs(q.a * q.c - q.b * q.b);
    if (det >= 1e-5f)
    {
        // The unconstrained minimum, still multiplied by det. Minimise gets det along with the
        // scaled values and leaves the final parameters in s and t.
        s = q.b * q.e - q.c * q.d;
        t = q.b * q.d - q.a * q.e;
        return std::fabs(q.Minimise(det, s, t));
    }
    // Degenerate: measured along the longer edge from the origin.
    float r = 0.0f;
    // With |F0|^2 = 4 and |F1|^2 = 0 the point is measured against F0, so t stays 0. Equal lengths
    // also choose F0.
    if (q.c <= q.a)
    {
        const float distance = SqrDistPointSegment(point, {parallelogram.m_kOrigin, edge0}, r);
        s = r;
        t = 0.0f;
        return distance;
    }
    const float distance = SqrDistPointSegment(point, {parallelogram.m_kOrigin, edge1}, r);
    s = 0.0f;
    t = r;
    return distance;
}

float SqrDistSegmentParallelogram(const GeomSegment& segment, const GeomParallelogram& parallelogram, float& r,
                                  float& s, float& t)
{
    const NiPoint3& direction = segment.m_kDirection;
    const NiPoint3& edge0 = parallelogram.m_kEdge0;
    const NiPoint3& edge1 = parallelogram.m_kEdge1;
    const NiPoint3 normal = edge0.Cross(edge1);
    const float normalDotDirection = normal * direction;
    // The determinant of the 3 x 3 system (the Gram determinant of D, F0, F1) is (N . D)^2.
    const float det = normalDotDirection * normalDotDirection;

    bool tryT0 = true;
    bool tryS0 = true;
    bool tryT1 = true;
    bool tryS1 = true;
    bool tryStart = true;
    bool tryEnd = true;
    // Not parallel: |N . D| > 1e-5 |N| |D| (compared squared) and a usable determinant.
    if (det > 1e-10f * normal.SqrLength() * direction.SqrLength() && det >= 1e-5f)
    {
        // Solves O + r D = Q + s F0 + t F1 by Cramer's rule. For the unit square in the xy plane
        // and a segment from (2, 0.5, 1) along (0, 0, -2), N . D is -2 and the line crosses at r =
        // 0.5, s = 2, t = 0.5.
        const NiPoint3 diff = segment.m_kOrigin - parallelogram.m_kOrigin;
        const float inverse = 1.0f / normalDotDirection;
        const float crossR = -(normal * diff) * inverse;
        const float crossS = (diff * edge1.Cross(direction)) * inverse;
        const float crossT = (diff * direction.Cross(edge0)) * inverse;
        if (crossR >= 0.0f && crossR <= 1.0f && crossS >= 0.0f && crossS <= 1.0f && crossT >= 0.0f && crossT <= 1.0f)
        {
            r = crossR;
            s = crossS;
            t = crossT;
            return 0.0f;
        }
        // The crossing was out of range in at least one parameter, so at least one flag is set and
        // best receives a candidate. In the example above only tryS1 holds, and the side s = 1
        // gives a squared distance of 1. When the segment counts as parallel, all six flags keep
        // their initial true.
        tryT0 = crossT < 0.0f;
        tryS0 = crossS < 0.0f;
        tryT1 = crossT > 1.0f;
        tryS1 = crossS > 1.0f;
        tryStart = crossR < 0.0f;
        tryEnd = crossR > 1.0f;
    }

    ClosestCandidate<3> best;
    float segmentR = 0.0f;
    float w = 0.0f;
    if (tryT0)
    {
        const float distance = SqrDistSegmentSegment(segment, {parallelogram.m_kOrigin, edge0}, segmentR, w);
        best.Offer(distance, {segmentR, w, 0.0f});
    }
    if (tryS0)
    {
        const float distance = SqrDistSegmentSegment(segment, {parallelogram.m_kOrigin, edge1}, segmentR, w);
        best.Offer(distance, {segmentR, 0.0f, w});
    }
    if (tryT1)
    {
        // This side starts at Q + F1 and runs along F0, so w is s while t is fixed at 1.
        const float distance = SqrDistSegmentSegment(segment, {parallelogram.m_kOrigin + edge1, edge0}, segmentR, w);
        best.Offer(distance, {segmentR, w, 1.0f});
    }
    if (tryS1)
    {
        const float distance = SqrDistSegmentSegment(segment, {parallelogram.m_kOrigin + edge0, edge1}, segmentR, w);
        best.Offer(distance, {segmentR, 1.0f, w});
    }
    float pointS = 0.0f;
    float pointT = 0.0f;
    if (tryStart)
    {
        const float distance = SqrDistPointParallelogram(segment.m_kOrigin, parallelogram, pointS, pointT);
        best.Offer(distance, {0.0f, pointS, pointT});
    }
    if (tryEnd)
    {
        const float distance = SqrDistPointParallelogram(segment.m_kOrigin + direction, parallelogram, pointS, pointT);
        best.Offer(distance, {1.0f, pointS, pointT});
    }
    r = best.Parameters()[0];
    s = best.Parameters()[1];
    t = best.Parameters()[2];
    return best.Distance();
}

float SqrDistParallelogramTriangle(const GeomTriangle& triangle, const GeomParallelogram& parallelogram,
                                   float& triangleS, float& triangleT, float& parallelogramS, float& parallelogramT)
{
    // Two flat convex shapes are nearest (or cross) at an edge of one of them.
    ClosestCandidate<4> best;
    float edgeR = 0.0f;
    float s = 0.0f;
    float t = 0.0f;

    const NiPoint3& v0 = triangle.m_kOrigin;
    const NiPoint3& e0 = triangle.m_kEdge0;
    const NiPoint3& e1 = triangle.m_kEdge1;
    float distance = SqrDistSegmentParallelogram({v0, e0}, parallelogram, edgeR, s, t);
    best.Offer(distance, {edgeR, 0.0f, s, t});
    distance = SqrDistSegmentParallelogram({v0, e1}, parallelogram, edgeR, s, t);
    best.Offer(distance, {0.0f, edgeR, s, t});
    // The third edge runs from V1 to V2. A point at edgeR on it is V0 + (1 - edgeR) E0 + edgeR E1,
    // hence the triangle parameters offered below.
    distance = SqrDistSegmentParallelogram({v0 + e0, e1 - e0}, parallelogram, edgeR, s, t);
    best.Offer(distance, {1.0f - edgeR, edgeR, s, t});

    const NiPoint3& q = parallelogram.m_kOrigin;
    const NiPoint3& f0 = parallelogram.m_kEdge0;
    const NiPoint3& f1 = parallelogram.m_kEdge1;
    // The roles swap here: s and t are now the triangle's parameters and edgeR runs along a
    // parallelogram side. They still go in as triangle first, parallelogram second, the order read
    // back at the end.
    distance = SqrDistSegmentTriangle({q, f0}, triangle, edgeR, s, t);
    best.Offer(distance, {s, t, edgeR, 0.0f});
    distance = SqrDistSegmentTriangle({q, f1}, triangle, edgeR, s, t);
    best.Offer(distance, {s, t, 0.0f, edgeR});
    distance = SqrDistSegmentTriangle({q + f1, f0}, triangle, edgeR, s, t);
    best.Offer(distance, {s, t, edgeR, 1.0f});
    distance = SqrDistSegmentTriangle({q + f0, f1}, triangle, edgeR, s, t);
    best.Offer(distance, {s, t, 1.0f, edgeR});

    triangleS = best.Parameters()[0];
    triangleT = best.Parameters()[1];
    parallelogramS = best.Parameters()[2];
    parallelogramT = best.Parameters()[3];
    return best.Distance();
}
