// Sphere against sphere and against a triangle.
#include "engine/collision/BoundingVolumeRoutines.h"
#include "engine/collision/FirstRootFinder.h"
#include "engine/collision/GeomDistance.h"
#include "engine/collision/NiSphereBV.h"
#include "engine/collision/TriangleSearchContext.h"

#include <cmath>

// Whether the spheres touch within timeSpan. The squared centre distance at time t is qa * t * t +
// 2 * qb * t + qc, and its minimum over the step is compared with the squared radius sum, without
// a root or a division.
MENAGERIE_PAIR_TEST(SphereSphereTest)
{
    const auto& s0 = static_cast<const NiSphereBV&>(a);
    const auto& s1 = static_cast<const NiSphereBV&>(b);
    const NiPoint3 dv = velocityB - velocityA;
    const float qa = dv * dv;
    const NiPoint3 dc = s1.GetCenter() - s0.GetCenter();
    const float qc = dc * dc;
    const float qb = dc * dv;
    const float sum = s0.GetRadius() + s1.GetRadius();
    const float sum2 = sum * sum;
    // A negative qb means the centres approach. Otherwise the distance is smallest at the start,
    // and the last return decides.
    if (qa > 0.0f && qb <= 0.0f)
    {
        if (qb >= -timeSpan * qa)
        {
            // The minimum at t = -qb / qa falls within the step, and both sides are multiplied by
            // qa. For dc = (10, 0, 0) and dv = (-2, 0, 0), qa is 4, qb is -20 and qc is 100, so
            // from a timeSpan of 5 the left side is 400 - 400 = 0: a hit.
            return qa * qc - qb * qb <= qa * sum2;
        }
        // Still approaching when the step ends, so the end distance is the smallest.
        return qc + timeSpan * (timeSpan * qa + 2.0f * qb) <= sum2;
    }
    return qc <= sum2;
}

// Solves the same quadratic as SphereSphereTest for the first time the distance equals the radius
// sum, and adds a contact point and normals. Spheres that do not approach can only meet by
// overlapping at the start.
MENAGERIE_PAIR_FIND(SphereSphereFind)
{
    const auto& s0 = static_cast<const NiSphereBV&>(a);
    const auto& s1 = static_cast<const NiSphereBV&>(b);
    const NiPoint3& c0 = s0.GetCenter();
    const NiPoint3& c1 = s1.GetCenter();
    const float r0 = s0.GetRadius();
    const float r1 = s1.GetRadius();
    const NiPoint3 dv = velocityB - velocityA;
    const float qa = dv * dv;
    const NiPoint3 dc = c1 - c0;
    const float qc = dc * dc;
    const float qb = dc * dv;
    const float sum = r0 + r1;
    const float sum2 = sum * sum;
    if (qa > 0.0f && qb <= 0.0f)
    {
        // Closest at the end of the step and still apart there. The small tolerance lets a contact
        // right at the end through to the root below.
        if (qb < -timeSpan * qa && qc + timeSpan * (timeSpan * qa + 2.0f * qb) > sum2 + 0.00001f)
        {
            return false;
        }
        const float d = qc - sum2;
        const float q = qb * qb - qa * d;
        if (q < 0.0f)
        {
            return false;
        }
        // Already overlapping: time is zero and the point lies halfway between the centres.
        if (d <= 0.0f)
        {
            time = 0.0f;
            point = (c0 + c1) * 0.5f;
            if (computeNormals)
            {
                if (qc > 1.1920929e-7f)
                {
                    normalA = dc;
                    Point3Unitize(normalA);
                }
                else
                {
                    // Centres that nearly coincide give no usable direction, so a fixed one stands
                    // in.
                    normalA = NiPoint3(1.0f, 0.0f, 0.0f);
                }
                normalB = -normalA;
            }
            return true;
        }
        // The smaller root is the first contact. With dc = (10, 0, 0), dv = (-2, 0, 0) and radius
        // sum 2, d is 96, q is 400 - 384 = 16 and t = -(-20 + 4) / 4 = 4, where the centres are 2
        // apart. The clamp keeps a contact let in by the tolerance within the step.
        float t = -(qb + std::sqrt(q)) / qa;
        t = t < 0.0f ? 0.0f : (t > timeSpan ? timeSpan : t);
        time = t;
        const NiPoint3 offset = dc + t * dv;
        // A zero radius sum touches only where the centres meet: the point is the centre itself.
        const float share = sum != 0.0f ? r0 / sum : 0.0f;
        // The first sphere is moved to time t, then the point lies on the line of centres in
        // proportion to the radii: radii 1 and 3 put it a quarter of the way along.
        point = c0 + t * velocityA + share * offset;
        if (computeNormals)
        {
            normalA = offset;
            Point3Unitize(normalA);
            normalB = -normalA;
        }
        return true;
    }
    if (qc > sum2)
    {
        return false;
    }
    time = 0.0f;
    // Overlapping without approaching. The centre of the faster sphere is set back against its
    // motion by twice the other's radius, and the direction from there gives the normal. The
    // normals are worked out even without computeNormals, because the point is derived from them.
    if (velocityA * velocityA >= velocityB * velocityB)
    {
        NiPoint3 u = velocityA;
        Point3Unitize(u);
        normalB = c0 - 2.0f * r1 * u - c1;
        Point3Unitize(normalB);
        point = c1 + r1 * normalB;
        normalA = -normalB;
    }
    else
    {
        NiPoint3 u = velocityB;
        Point3Unitize(u);
        normalA = c1 - 2.0f * r0 * u - c0;
        Point3Unitize(normalA);
        point = c0 + r0 * normalA;
        normalB = -normalA;
    }
    return true;
}

// With the triangle held still, the sphere's centre sweeps a segment, and the spheres along it
// touch when the segment comes within the radius. Distances are squared throughout, so no root is
// needed.
MENAGERIE_TRIANGLE_TEST(SphereTriangleTest)
{
    const auto& sphere = static_cast<const NiSphereBV&>(volume);
    const GeomTriangle triangle{v0, v1 - v0, v2 - v0};
    const NiPoint3 w = velocity - triangleVelocity;
    float r = 0.0f;
    float s = 0.0f;
    float t = 0.0f;
    float distance = 0.0f;
    // Without relative motion the path is a single point, so the point query is used instead of a
    // segment of zero length.
    if (w == NiPoint3::ZERO)
    {
        distance = SqrDistPointTriangle(sphere.GetCenter(), triangle, s, t);
    }
    else
    {
        const GeomSegment path{sphere.GetCenter(), timeSpan * w};
        distance = SqrDistSegmentTriangle(path, triangle, r, s, t);
    }
    return distance <= sphere.GetRadius() * sphere.GetRadius();
}

// The function whose first zero is the contact time: squared distance minus squared radius,
// positive while apart. Each call also overwrites m_fS and m_fT, the triangle coordinates of the
// closest point.
float SphereTriangleGap(float time, void* context)
{
    auto& search = *static_cast<SphereTriangleContext*>(context);
    const NiPoint3 center = search.m_kCenter + time * search.m_kVelocity;
    return SqrDistPointTriangle(center, search.m_kTriangle, search.m_fS, search.m_fT) - search.m_fRadiusSquared;
}

// Settles the cheap cases first, namely contact at the start, hardly any motion and no approach to
// the plane, and only then runs the numeric search over the step.
MENAGERIE_TRIANGLE_FIND(SphereTriangleFind)
{
    const auto& sphere = static_cast<const NiSphereBV&>(volume);
    const NiPoint3& c = sphere.GetCenter();
    const float radius = sphere.GetRadius();
    SphereTriangleContext search;
    search.m_kCenter = c;
    search.m_kTriangle = GeomTriangle{v0, v1 - v0, v2 - v0};
    search.m_fRadiusSquared = radius * radius;
    const float f0 = SqrDistPointTriangle(c, search.m_kTriangle, search.m_fS, search.m_fT) - search.m_fRadiusSquared;
    const GeomTriangle& triangle = search.m_kTriangle;
    if (f0 <= 0.0f)
    {
        time = 0.0f;
        // The distance query has just left the closest point's edge coordinates in the context, so
        // the point lies on the triangle.
        point = v0 + search.m_fS * triangle.m_kEdge0 + search.m_fT * triangle.m_kEdge1;
        if (computeNormals)
        {
            TriangleUnitNormal(triangle, triangleNormal);
            volumeNormal = -triangleNormal;
        }
        return true;
    }
    const NiPoint3 w = velocity - triangleVelocity;
    if ((w * w) * timeSpan <= 0.00001f)
    {
        return false;
    }
    NiPoint3 n = -triangle.m_kEdge0.Cross(triangle.m_kEdge1);
    const float planeA = n * c;
    const float planeB = n * v0;
    // Compares the centre's distance from the triangle's plane with the radius in squared form,
    // before n is made unit. A triangle without area has a zero n and skips this block.
    if ((planeA - planeB) * (planeA - planeB) > (n * n) * search.m_fRadiusSquared)
    {
        Point3Unitize(n);
        NiPoint3 leading;
        // planeA and planeB predate the scaling of n, but only their order is used, and that does
        // not change. The leading point is the part of the sphere nearest the plane; motion
        // parallel to the plane or away from it cannot bring contact.
        if (planeA > planeB)
        {
            if (n * w >= 0.0f)
            {
                return false;
            }
            leading = c - radius * n;
        }
        else
        {
            if (n * w <= 0.0f)
            {
                return false;
            }
            leading = c + radius * n;
        }
        const float limit = n * v0 + 0.001f;
        // Linear motion that starts and ends beyond the plane, on the side n points to, never
        // crosses it in between.
        if (n * leading > limit && n * (leading + timeSpan * w) > limit)
        {
            return false;
        }
    }
    // The gap function reads the velocity from the context, so it must be set before the first
    // call to it.
    search.m_kVelocity = w;
    const FirstRootFinder finder(&SphereTriangleGap, 4, 4, &search);
    const float fEnd = SphereTriangleGap(timeSpan, &search);
    float found = 0.0f;
    if (!finder.Find(0.0f, f0, timeSpan, fEnd, found))
    {
        return false;
    }
    time = found;
    // The search ran with the triangle at rest, so the triangle's own travel is added back. The
    // edge coordinates are those left by the latest gap evaluation.
    point = v0 + found * triangleVelocity + search.m_fS * triangle.m_kEdge0 + search.m_fT * triangle.m_kEdge1;
    if (computeNormals)
    {
        TriangleUnitNormal(triangle, triangleNormal);
        volumeNormal = -triangleNormal;
    }
    return true;
}
