// Half-space against sphere, box, capsule, half-space and triangle. The half-space is always the
// first operand; its outward normal is -n.
#include "engine/collision/BoundingVolumeRoutines.h"
#include "engine/collision/NiBoxBV.h"
#include "engine/collision/NiCapsuleBV.h"
#include "engine/collision/NiHalfSpaceBV.h"
#include "engine/collision/NiSphereBV.h"

#include <cmath>

namespace half_space_routines
{
// Half the length of the box's shadow on n. The signed share of each axis stays in rho, so a
// caller can tell which corner lies furthest along n. For n = (0.6, 0.8, 0) and a box along the
// coordinate axes with extents 2, 1, 3, rho is 1.2, 0.8, 0 and the sum is 2.
float ProjectedRadius(const NiPoint3& n, const OrientedBox& box, float rho[3])
{
    float sum = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        rho[i] = (n * box.m_akAxis[i]) * box.m_afExtent[i];
        sum += std::fabs(rho[i]);
    }
    return sum;
}

// Leaves both normals untouched when they are not wanted. The other shape's outward normal at the
// contact is n, since it meets the half-space on its side furthest along n.
void SetNormals(const NiPoint3& n, bool computeNormals, NiPoint3& halfSpaceNormal, NiPoint3& otherNormal)
{
    if (computeNormals)
    {
        otherNormal = n;
        halfSpaceNormal = -n;
    }
}

// The sphere search on a stand-in sphere, for the capsule's ends.
bool SphereFind(float timeSpan, const NiHalfSpaceBV& halfSpace, const NiPoint3& velocityH, float radius,
                const NiPoint3& center, const NiPoint3& velocity, float& time, NiPoint3& point, bool computeNormals,
                NiPoint3& normalH, NiPoint3& normalOther)
{
    // The probe lives only for this call; time, point and normals are plain values written to the
    // caller's variables.
    const NiSphereBV probe(radius, center);
    return HalfSpaceSphereFind(timeSpan, halfSpace, velocityH, probe, velocity, time, point, computeNormals, normalH,
                               normalOther);
}
} // namespace half_space_routines

MENAGERIE_PAIR_TEST(HalfSpaceSphereTest)
{
    const auto& h = static_cast<const NiHalfSpaceBV&>(a);
    const auto& sphere = static_cast<const NiSphereBV&>(b);
    const float r = sphere.GetRadius();
    const float d = h.Distance(sphere.GetCenter());
    // Distance grows along n, into the half-space, so a sphere touches as soon as its centre is no
    // more than r short of the plane.
    if (d >= -r)
    {
        return true;
    }
    // How fast d grows, from the motion of the sphere relative to the half-space. With r = 1, d =
    // -5 and rate = 2, a span of 3 reaches d = 1 and hits, while a span of 1 stops at -3 and
    // misses. A rate of zero or less can never close the gap.
    const float rate = h.GetNormal() * (velocityB - velocityA);
    return rate > 0.0f && d + rate * timeSpan >= -r;
}

MENAGERIE_PAIR_TEST(HalfSpaceBoxTest)
{
    const auto& h = static_cast<const NiHalfSpaceBV&>(a);
    const OrientedBox& box = static_cast<const NiBoxBV&>(b).GetBox();
    float rho[3];
    // From here the box is treated as a sphere whose radius is its reach along n; rho itself is
    // not needed for a yes or no.
    const float radius = half_space_routines::ProjectedRadius(h.GetNormal(), box, rho);
    const float d = h.Distance(box.m_kCenter);
    if (d >= -radius)
    {
        return true;
    }
    const float rate = h.GetNormal() * (velocityB - velocityA);
    return rate > 0.0f && d + rate * timeSpan >= -radius;
}

MENAGERIE_PAIR_TEST(HalfSpaceCapsuleTest)
{
    const auto& h = static_cast<const NiHalfSpaceBV&>(a);
    const auto& capsule = static_cast<const NiCapsuleBV&>(b);
    const float r = capsule.GetRadius();
    const float d0 = h.Distance(capsule.GetSegment().m_kOrigin);
    if (d0 >= -r)
    {
        return true;
    }
    const float d1 = d0 + h.GetNormal() * capsule.GetSegment().m_kDirection;
    if (d1 >= -r)
    {
        return true;
    }
    const float rate = h.GetNormal() * (velocityB - velocityA);
    if (rate <= 0.0f)
    {
        return false;
    }
    // The lowest starting distance from which an end still gets to -r within the span. With rate =
    // 2, a span of 3 and r = 1 it is -7, and one end at or above that is enough.
    const float m = -(rate * timeSpan + r);
    return !(d0 < m && d1 < m);
}

MENAGERIE_PAIR_TEST(HalfSpaceHalfSpaceTest)
{
    const auto& h0 = static_cast<const NiHalfSpaceBV&>(a);
    const auto& h1 = static_cast<const NiHalfSpaceBV&>(b);
    // Unless the normals are practically opposite, two unbounded half-spaces share points wherever
    // their planes lie.
    if (h0.GetNormal() * h1.GetNormal() > -0.999999f)
    {
        return true;
    }
    const float k0 = h0.GetConstant();
    const float k1 = h1.GetConstant();
    // With n1 = -n0 the second half-space is the set n0 . x <= -k1. For k0 = 2 and k1 = -5 the two
    // share the slab from 2 to 5, so they overlap.
    if (k0 <= -k1)
    {
        return true;
    }
    const float rate = h0.GetNormal() * (velocityB - velocityA);
    return rate > 0.0f && k0 <= timeSpan * rate - k1;
}

MENAGERIE_TRIANGLE_TEST(HalfSpaceTriangleTest)
{
    const auto& h = static_cast<const NiHalfSpaceBV&>(volume);
    const float d0 = h.Distance(v0);
    const float d1 = h.Distance(v1);
    const float d2 = h.Distance(v2);
    // The point of a triangle furthest along n is one of its vertices, so testing the three
    // vertices is enough, here and for the moving case below.
    if (d0 >= 0.0f || d1 >= 0.0f || d2 >= 0.0f)
    {
        return true;
    }
    const float rate = h.GetNormal() * (triangleVelocity - velocity);
    if (rate <= 0.0f)
    {
        return false;
    }
    const float m = -timeSpan * rate;
    return d0 >= m || d1 >= m || d2 >= m;
}

MENAGERIE_PAIR_FIND(HalfSpaceSphereFind)
{
    const auto& h = static_cast<const NiHalfSpaceBV&>(a);
    const auto& sphere = static_cast<const NiSphereBV&>(b);
    const NiPoint3& n = h.GetNormal();
    const NiPoint3& c = sphere.GetCenter();
    const float r = sphere.GetRadius();
    const float d = h.Distance(c);
    if (d >= -r)
    {
        time = 0.0f;
        // For an overlap at the start the reported point is the centre dropped onto the plane, not
        // a point on the sphere's surface.
        point = c - d * n;
        half_space_routines::SetNormals(n, computeNormals, normalA, normalB);
        return true;
    }
    const float rate = n * (velocityB - velocityA);
    if (rate <= 0.0f || d + rate * timeSpan < -r)
    {
        return false;
    }
    // Solves d + rate * t = -r. The checks above give d < -r and rate > 0, so t is positive: d =
    // -5, r = 1 and rate = 2 give t = 2.
    const float t = -(d + r) / rate;
    time = t;
    // The centre is carried along by the sphere's own velocity, then moved r along n to the
    // surface point that meets the plane.
    point = c + t * velocityB + r * n;
    half_space_routines::SetNormals(n, computeNormals, normalA, normalB);
    return true;
}

MENAGERIE_PAIR_FIND(HalfSpaceBoxFind)
{
    const auto& h = static_cast<const NiHalfSpaceBV&>(a);
    const auto& boxVolume = static_cast<const NiBoxBV&>(b);
    const OrientedBox& box = boxVolume.GetBox();
    const NiPoint3& n = h.GetNormal();
    float rho[3];
    const float radius = half_space_routines::ProjectedRadius(n, box, rho);
    const float d = h.Distance(box.m_kCenter);
    if (d >= -radius)
    {
        time = 0.0f;
        point = box.m_kCenter - d * n;
        half_space_routines::SetNormals(n, computeNormals, normalA, normalB);
        return true;
    }
    const float rate = n * (velocityB - velocityA);
    if (rate <= 0.0f || d + rate * timeSpan < -radius)
    {
        return false;
    }
    const float t = -(d + radius) / rate;
    time = t;
    point = box.m_kCenter + t * velocityB;
    // Steps from the moved centre to the feature furthest along n. An axis whose share is within
    // 0.001 of zero keeps sign 0 and adds nothing, which leaves the point in the middle of an edge
    // or face. Shares of 1.2, 0.8 and 0 give signs 1, 1, 0: the midpoint of an edge.
    std::int32_t signs[3];
    for (int i = 0; i < 3; ++i)
    {
        signs[i] = 0;
        if (std::fabs(rho[i]) > 0.001f)
        {
            signs[i] = rho[i] > 0.0f ? 1 : -1;
            point += static_cast<float>(signs[i]) * box.m_afExtent[i] * box.m_akAxis[i];
        }
    }
    if (computeNormals)
    {
        // The box meets the plane with its corner, edge or face furthest along n: its outward
        // normal there, with the axes lying in the plane left out.
        normalA = -n;
        normalB = boxVolume.FeatureNormal(signs[0], signs[1], signs[2], NiPoint3::ZERO);
    }
    return true;
}

MENAGERIE_PAIR_FIND(HalfSpaceCapsuleFind)
{
    const auto& h = static_cast<const NiHalfSpaceBV&>(a);
    const auto& capsule = static_cast<const NiCapsuleBV&>(b);
    const NiPoint3& n = h.GetNormal();
    const float r = capsule.GetRadius();
    const GeomSegment& segment = capsule.GetSegment();
    const NiPoint3 end = capsule.GetSegmentEnd();
    const float d0 = h.Distance(segment.m_kOrigin);
    const float d1 = h.Distance(end);
    // The ends lie strictly on opposite sides, so the segment itself pierces the plane. d0 / (d0 -
    // d1) is the fraction along it: d0 = -1 and d1 = 3 give 0.25.
    if ((d0 < 0.0f && d1 > 0.0f) || (d0 > 0.0f && d1 < 0.0f))
    {
        time = 0.0f;
        point = segment.m_kOrigin + (d0 / (d0 - d1)) * segment.m_kDirection;
        half_space_routines::SetNormals(n, computeNormals, normalA, normalB);
        return true;
    }
    if (d0 >= -r)
    {
        // If only the origin end reaches the plane, that end is the contact sphere; if both do,
        // the capsule's centre stands in for them.
        const NiPoint3& center = d1 < -r ? segment.m_kOrigin : capsule.GetCenter();
        return half_space_routines::SphereFind(timeSpan, h, velocityA, r, center, velocityB, time, point,
                                               computeNormals, normalA, normalB);
    }
    if (d1 >= -r)
    {
        return half_space_routines::SphereFind(timeSpan, h, velocityA, r, end, velocityB, time, point, computeNormals,
                                               normalA, normalB);
    }
    const float rate = n * (velocityB - velocityA);
    const float m = -(rate * timeSpan + r);
    if (rate <= 0.0f || (d0 < m && d1 < m))
    {
        return false;
    }
    float t = 0.0f;
    // Both ends are still short of the plane, so the one with the larger distance arrives first.
    // Ends within 0.000001 of each other arrive together and the contact goes to the middle of the
    // segment. With d0 = -4, d1 = -6, r = 1 and rate = 1 the origin end leads and t = 3.
    if (d0 <= d1 + 0.000001f)
    {
        t = -(d1 + r) / rate;
        point = (d1 <= d0 + 0.000001f ? segment.m_kOrigin + 0.5f * segment.m_kDirection : end) + t * velocityB + r * n;
    }
    else
    {
        t = -(d0 + r) / rate;
        point = segment.m_kOrigin + t * velocityB + r * n;
    }
    time = t;
    half_space_routines::SetNormals(n, computeNormals, normalA, normalB);
    return true;
}

MENAGERIE_PAIR_FIND(HalfSpaceHalfSpaceFind)
{
    const auto& h0 = static_cast<const NiHalfSpaceBV&>(a);
    const auto& h1 = static_cast<const NiHalfSpaceBV&>(b);
    const NiPoint3& n0 = h0.GetNormal();
    const NiPoint3& n1 = h1.GetNormal();
    const float k0 = h0.GetConstant();
    const float k1 = h1.GetConstant();
    const float e = n0 * n1;
    if (e > -0.999999f)
    {
        time = 0.0f;
        const float denominator = 1.0f - e * e;
        if (denominator > 0.000001f)
        {
            // The point in the span of n0 and n1 that lies on both planes. For perpendicular
            // normals e is 0 and it becomes k0 n0 + k1 n1.
            point = ((k0 - k1 * e) / denominator) * n0 + ((k1 - k0 * e) / denominator) * n1;
        }
        else
        {
            // (Nearly) the same plane direction: the planes have no common line to speak of.
            point = k0 * n0;
        }
        if (computeNormals)
        {
            normalA = -n0;
            normalB = -n1;
        }
        return true;
    }
    if (k0 <= -k1)
    {
        time = 0.0f;
        point = (k0 - k1) * n0;
        if (computeNormals)
        {
            normalA = n1;
            normalB = n0;
        }
        return true;
    }
    const float rate = n0 * (velocityB - velocityA);
    if (rate <= 0.0f || k0 > timeSpan * rate - k1)
    {
        return false;
    }
    // k0 + k1 is the gap between the planes along n0. With k0 = 5 and k1 = -2 the first half-space
    // starts at 5, the second ends at 2, and a rate of 1.5 closes the gap of 3 at t = 2.
    const float t = (k0 + k1) / rate;
    time = t;
    // k0 n0 lies on the first plane, so it moves with the first half-space's velocity.
    point = k0 * n0 + t * velocityA;
    if (computeNormals)
    {
        // The normals are opposed within the tolerance, so n1 serves as the outward -n0, and n0 as
        // -n1.
        normalA = n1;
        normalB = n0;
    }
    return true;
}

MENAGERIE_TRIANGLE_FIND(HalfSpaceTriangleFind)
{
    const auto& h = static_cast<const NiHalfSpaceBV&>(volume);
    const NiPoint3& n = h.GetNormal();
    const NiPoint3* vertices[3] = {&v0, &v1, &v2};
    const float d[3] = {h.Distance(v0), h.Distance(v1), h.Distance(v2)};
    // The first vertex in index order that is inside gives the point, even if a later one lies
    // deeper.
    for (int i = 0; i < 3; ++i)
    {
        if (d[i] >= 0.0f)
        {
            time = 0.0f;
            point = *vertices[i];
            half_space_routines::SetNormals(n, computeNormals, volumeNormal, triangleNormal);
            return true;
        }
    }
    const float rate = n * (triangleVelocity - velocity);
    if (rate <= 0.0f)
    {
        return false;
    }
    const float m = -timeSpan * rate;
    if (d[0] < m && d[1] < m && d[2] < m)
    {
        return false;
    }
    // Picks the vertex with the largest distance, which reaches the plane first; on a tie the
    // lower index wins. Distances -4, -2, -3 pick vertex 1, and a rate of 1 gives t = 2.
    int lead = 0;
    if (d[0] < d[1])
    {
        lead = d[2] > d[1] ? 2 : 1;
    }
    else
    {
        lead = d[2] <= d[0] ? 0 : 2;
    }
    const float t = -d[lead] / rate;
    time = t;
    point = *vertices[lead] + t * triangleVelocity;
    half_space_routines::SetNormals(n, computeNormals, volumeNormal, triangleNormal);
    return true;
}
