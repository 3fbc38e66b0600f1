// Capsule against sphere, capsule and triangle.
#include "engine/collision/BoundingVolumeRoutines.h"
#include "engine/collision/FirstRootFinder.h"
#include "engine/collision/GeomDistance.h"
#include "engine/collision/NiCapsuleBV.h"
#include "engine/collision/NiSphereBV.h"
#include "engine/collision/TriangleSearchContext.h"

#include <algorithm>

namespace capsule_routines
{
// False when the bounding sphere of the capsule stays clear of the triangle's plane over the
// span, or moves away from it. Skipped (true) when that sphere reaches the plane at time 0.
bool MayReachPlane(const NiCapsuleBV& capsule, const NiPoint3& w, float timeSpan, const GeomTriangle& triangle)
{
    // The larger of the two lengths is used as the sphere's radius, so the check covers the
    // capsule in whatever direction its segment points.
    const float rho = std::max(capsule.GetExtent(), capsule.GetRadius());
    const NiPoint3& center = capsule.GetCenter();
    // The sign of this normal does not matter, because the branches below handle both sides of the
    // plane. It is not yet of unit length.
    NiPoint3 n = -triangle.m_kEdge0.Cross(triangle.m_kEdge1);
    const float planeA = n * center;
    const float planeB = n * triangle.m_kOrigin;
    // Both sides carry the factor n * n, so the distance to the plane is compared without a square
    // root. A degenerate triangle gives a zero normal, the comparison becomes 0 <= 0, and the
    // function returns here before a zero vector could be normalised.
    if ((planeA - planeB) * (planeA - planeB) <= rho * rho * (n * n))
    {
        return true;
    }
    Point3Unitize(n);
    const float rate = n * w;
    NiPoint3 leading;
    // The two plane values were taken with the unnormalised normal. Scaling by a positive length
    // keeps their order, so they still tell which side the centre is on.
    if (planeA <= planeB)
    {
        // On this side a positive rate means approach. With no relative motion the rate is 0, so
        // both branches return false for a sphere clear of the plane.
        if (rate <= 0.0f)
        {
            return false;
        }
        leading = center + rho * n;
    }
    else
    {
        if (rate >= 0.0f)
        {
            return false;
        }
        leading = center - rho * n;
    }
    const float limit = n * triangle.m_kOrigin + 0.001f;
    return !(n * leading > limit && n * (leading + timeSpan * w) > limit);
}
} // namespace capsule_routines

// Holds the capsule still and lets the sphere carry the whole relative velocity, so its centre
// sweeps a segment. The volumes meet when that path comes within the sum of the radii of the
// capsule's segment.
MENAGERIE_PAIR_TEST(CapsuleSphereTest)
{
    const auto& capsule = static_cast<const NiCapsuleBV&>(a);
    const auto& sphere = static_cast<const NiSphereBV&>(b);
    const NiPoint3 w = velocityB - velocityA;
    float distance = 0.0f;
    float r0 = 0.0f;
    float r1 = 0.0f;
    // Equal velocities leave no path to sweep, so the centre is measured as a point.
    if (w == NiPoint3::ZERO)
    {
        distance = SqrDistPointSegment(sphere.GetCenter(), capsule.GetSegment(), r0);
    }
    else
    {
        const GeomSegment path{sphere.GetCenter(), timeSpan * w};
        distance = SqrDistSegmentSegment(path, capsule.GetSegment(), r0, r1);
    }
    const float sum = capsule.GetRadius() + sphere.GetRadius();
    // Squared values avoid a root, and touching counts as a hit: with radii 1 and 2, squared
    // distances up to 9 pass.
    return distance <= sum * sum;
}

// Works in the frame of the first capsule. The second one's segment, swept along the relative
// motion, covers a parallelogram, and one distance from the first segment to it answers for the
// whole span.
MENAGERIE_PAIR_TEST(CapsuleCapsuleTest)
{
    const auto& c0 = static_cast<const NiCapsuleBV&>(a);
    const auto& c1 = static_cast<const NiCapsuleBV&>(b);
    const NiPoint3 w = velocityB - velocityA;
    float distance = 0.0f;
    float r = 0.0f;
    float s = 0.0f;
    float t = 0.0f;
    if (w == NiPoint3::ZERO)
    {
        distance = SqrDistSegmentSegment(c0.GetSegment(), c1.GetSegment(), r, s);
    }
    else
    {
        const GeomParallelogram swept{c1.GetSegment().m_kOrigin, c1.GetSegment().m_kDirection, timeSpan * w};
        distance = SqrDistSegmentParallelogram(c0.GetSegment(), swept, r, s, t);
    }
    const float sum = c0.GetRadius() + c1.GetRadius();
    return distance <= sum * sum;
}

// Here the capsule moves and the triangle rests, so the relative velocity is volume minus
// triangle. The plane check comes first because it is far cheaper than the swept distance.
MENAGERIE_TRIANGLE_TEST(CapsuleTriangleTest)
{
    const auto& capsule = static_cast<const NiCapsuleBV&>(volume);
    const GeomTriangle triangle{v0, v1 - v0, v2 - v0};
    const NiPoint3 w = velocity - triangleVelocity;
    if (!capsule_routines::MayReachPlane(capsule, w, timeSpan, triangle))
    {
        return false;
    }
    float distance = 0.0f;
    float p[4] = {};
    if (w == NiPoint3::ZERO)
    {
        distance = SqrDistSegmentTriangle(capsule.GetSegment(), triangle, p[0], p[1], p[2]);
    }
    else
    {
        const GeomParallelogram swept{capsule.GetSegment().m_kOrigin, capsule.GetSegment().m_kDirection, timeSpan * w};
        distance = SqrDistParallelogramTriangle(triangle, swept, p[0], p[1], p[2], p[3]);
    }
    // The triangle has no thickness, so the capsule's radius alone is the limit.
    return distance <= capsule.GetRadius() * capsule.GetRadius();
}

// Reduces the capsule to spheres of its own radius placed on its segment and leaves time, point
// and normals to the sphere pair routine reached through FindPair.
MENAGERIE_PAIR_FIND(CapsuleSphereFind)
{
    const auto& capsule = static_cast<const NiCapsuleBV&>(a);
    const auto& sphere = static_cast<const NiSphereBV&>(b);
    const GeomSegment& segment = capsule.GetSegment();
    const float radius = capsule.GetRadius();
    const NiPoint3 w = velocityB - velocityA;
    const float sum = radius + sphere.GetRadius();
    const float sum2 = sum * sum;
    float u = 0.0f;
    NiPoint3 at;
    // The pair already overlaps at the start, so the segment point nearest the centre is the only
    // probe needed.
    if (SqrDistPointSegment(sphere.GetCenter(), segment, u) < sum2)
    {
        const NiSphereBV probe(radius, SegmentPointAt(segment, u, at));
        return NiBoundingVolume::FindPair(timeSpan, probe, velocityA, sphere, velocityB, time, point, computeNormals,
                                          normalA, normalB);
    }
    if (w == NiPoint3::ZERO)
    {
        return false;
    }
    const GeomSegment path{sphere.GetCenter(), timeSpan * w};
    float pathParameter = 0.0f;
    float u2 = 0.0f;
    // The sweep rejects a sphere whose path stays too far away before any candidate is tried.
    if (SqrDistSegmentSegment(path, segment, pathParameter, u2) > sum2)
    {
        return false;
    }
    // The candidates: both ends and the point of the segment nearest the centre's path. The
    // earliest contact wins; ties keep the earlier candidate.
    bool found = false;
    float candidateParameters[3] = {0.0f, 1.0f, u2};
    // When u2 is exactly 0 or 1 it repeats an end that is already in the list, so the third entry
    // is left out.
    const int candidates = (u2 != 0.0f && u2 != 1.0f) ? 3 : 2;
    for (int i = 0; i < candidates; ++i)
    {
        const NiSphereBV probe(radius, SegmentPointAt(segment, candidateParameters[i], at));
        float probeTime = 0.0f;
        NiPoint3 probePoint;
        // Each candidate writes to its own copies, so a later one that loses cannot overwrite the
        // best contact's results.
        NiPoint3 probeNormalA = normalA;
        NiPoint3 probeNormalB = normalB;
        // The caller's time is read only once found is set, so its incoming value has no effect.
        // With probe times 0.4, 0.2 and 0.2 the second candidate wins and the third is dropped.
        if (NiBoundingVolume::FindPair(timeSpan, probe, velocityA, sphere, velocityB, probeTime, probePoint,
                                       computeNormals, probeNormalA, probeNormalB) &&
            (!found || probeTime < time))
        {
            found = true;
            time = probeTime;
            point = probePoint;
            if (computeNormals)
            {
                normalA = probeNormalA;
                normalB = probeNormalB;
            }
        }
    }
    // The swept distance can admit a contact that rounding then denies to every candidate: that
    // is no contact, not one at a time outside the span.
    return found;
}

// A resting pair is solved directly from the nearest points of the two segments. A moving pair is
// reduced to the second capsule against a sphere and handed to CapsuleSphereFind.
MENAGERIE_PAIR_FIND(CapsuleCapsuleFind)
{
    const auto& c0 = static_cast<const NiCapsuleBV&>(a);
    const auto& c1 = static_cast<const NiCapsuleBV&>(b);
    const NiPoint3 w = velocityB - velocityA;
    const float sum = c0.GetRadius() + c1.GetRadius();
    const float sum2 = sum * sum;
    if (w == NiPoint3::ZERO)
    {
        float u0 = 0.0f;
        float u1 = 0.0f;
        if (SqrDistSegmentSegment(c0.GetSegment(), c1.GetSegment(), u0, u1) > sum2)
        {
            return false;
        }
        NiPoint3 p;
        NiPoint3 q;
        SegmentPointAt(c0.GetSegment(), u0, p);
        SegmentPointAt(c1.GetSegment(), u1, q);
        time = 0.0f;
        // The contact lies midway between the nearest axis points, whatever the radii: (0, 0, 0)
        // and (2, 0, 0) give (1, 0, 0), with normalA along +x and normalB along -x.
        point = (p + q) * 0.5f;
        if (computeNormals)
        {
            if (Point3NotEqual(p, q))
            {
                normalA = q - p;
                Point3Unitize(normalA);
            }
            else
            {
                // Segments that cross have no direction between their nearest points, and a zero
                // vector cannot be normalised, so a fixed axis stands in.
                normalA = NiPoint3(0.0f, 0.0f, 1.0f);
            }
            normalB = -normalA;
        }
        return true;
    }
    const GeomParallelogram swept{c1.GetSegment().m_kOrigin, c1.GetSegment().m_kDirection, timeSpan * w};
    float u0 = 0.0f;
    float s = 0.0f;
    float t = 0.0f;
    if (SqrDistSegmentParallelogram(c0.GetSegment(), swept, u0, s, t) > sum2)
    {
        return false;
    }
    NiPoint3 at;
    const NiSphereBV probe(c0.GetRadius(), SegmentPointAt(c0.GetSegment(), u0, at));
    // The second capsule goes first here because CapsuleSphereFind expects the capsule as its
    // first volume. Velocities and normals are exchanged with it, so each normal still returns to
    // its own volume.
    return CapsuleSphereFind(timeSpan, c1, velocityB, probe, velocityA, time, point, computeNormals, normalB, normalA);
}

// The function whose root is the contact time: positive while apart, zero at touch, negative in
// overlap. At distance 3 with radius 2 it gives 9 - 4 = 5. Each call also overwrites the
// nearest-point parameters in the context, which CapsuleTriangleFind reads afterwards.
float CapsuleTriangleGap(float time, void* context)
{
    auto& search = *static_cast<CapsuleTriangleContext*>(context);
    const GeomSegment moved{search.m_kSegment.m_kOrigin + time * search.m_kVelocity, search.m_kSegment.m_kDirection};
    return SqrDistSegmentTriangle(moved, search.m_kTriangle, search.m_fR, search.m_fS, search.m_fT) -
           search.m_fRadiusSquared;
}

MENAGERIE_TRIANGLE_FIND(CapsuleTriangleFind)
{
    const auto& capsule = static_cast<const NiCapsuleBV&>(volume);
    CapsuleTriangleContext search;
    search.m_kSegment = capsule.GetSegment();
    search.m_kTriangle = GeomTriangle{v0, v1 - v0, v2 - v0};
    search.m_fRadiusSquared = capsule.GetRadius() * capsule.GetRadius();
    const GeomTriangle& triangle = search.m_kTriangle;
    const float f0 = SqrDistSegmentTriangle(search.m_kSegment, triangle, search.m_fR, search.m_fS, search.m_fT) -
                     search.m_fRadiusSquared;
    if (f0 <= 0.0f)
    {
        time = 0.0f;
        // S and T weigh the triangle's edges from v0: 0.25 and 0.5 mean a quarter of the first
        // edge plus half of the second.
        point = v0 + search.m_fS * triangle.m_kEdge0 + search.m_fT * triangle.m_kEdge1;
        if (computeNormals)
        {
            TriangleUnitNormal(triangle, triangleNormal);
            volumeNormal = -triangleNormal;
        }
        return true;
    }
    const NiPoint3 w = velocity - triangleVelocity;
    // Too little relative motion is treated as none, since the pair is already known to be apart
    // at time 0. A speed of 0.003 over a span of 1 gives 0.000009 and stops here.
    if ((w * w) * timeSpan <= 0.00001f || !capsule_routines::MayReachPlane(capsule, w, timeSpan, triangle))
    {
        return false;
    }
    // The velocity must be stored before the gap is evaluated for fEnd or by the finder, as both
    // read it from the context.
    search.m_kVelocity = w;
    const FirstRootFinder finder(&CapsuleTriangleGap, 4, 4, &search);
    const float fEnd = CapsuleTriangleGap(timeSpan, &search);
    float found = 0.0f;
    if (!finder.Find(0.0f, f0, timeSpan, fEnd, found))
    {
        return false;
    }
    time = found;
    // The search kept the triangle at rest, so its own travel up to the contact time is added to
    // bring the point back to world space. S and T are those left by the last gap evaluation.
    point = v0 + found * triangleVelocity + search.m_fS * triangle.m_kEdge0 + search.m_fT * triangle.m_kEdge1;
    if (computeNormals)
    {
        TriangleUnitNormal(triangle, triangleNormal);
        volumeNormal = -triangleNormal;
    }
    return true;
}
