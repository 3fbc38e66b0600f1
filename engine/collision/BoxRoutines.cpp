// Box against sphere, capsule and box.
#include "engine/collision/BoundingVolumeRoutines.h"
#include "engine/collision/FirstRootFinder.h"
#include "engine/collision/GeomDistance.h"
#include "engine/collision/NiBoxBV.h"
#include "engine/collision/NiCapsuleBV.h"
#include "engine/collision/NiSphereBV.h"

#include <cmath>

namespace box_routines
{
// Measures the offset along each box axis against its extent, which relies on unit axes. A point
// exactly on a face counts as inside.
bool CenterInside(const OrientedBox& box, const NiPoint3& point)
{
    const NiPoint3 d = point - box.m_kCenter;
    return std::fabs(d * box.m_akAxis[0]) <= box.m_afExtent[0] && std::fabs(d * box.m_akAxis[1]) <= box.m_afExtent[1] &&
           std::fabs(d * box.m_akAxis[2]) <= box.m_afExtent[2];
}

// The parameters run from 0 to 1 along the edges: all 0 gives the origin corner, all 1 the
// opposite one.
NiPoint3 BoxPoint(const GeomParallelepiped& box, const float s[3])
{
    return box.m_kOrigin + s[0] * box.m_kEdge0 + s[1] * box.m_kEdge1 + s[2] * box.m_kEdge2;
}

// True when the volume, inside a sphere of the radius around the centre, moving by w relative
// to the box over the span, stays clear of the box's enclosing sphere by more than the margin.
// The margin lies above the distance at which the gap searches (squared distance minus r^2
// within 0.001) could still report a touch, so rejecting these pairs first changes no answer;
// it only spares the distance routines the pairs far apart.
bool ClearOfBoxSphere(const OrientedBox& box, const NiPoint3& center, float radius, const NiPoint3& w, float span)
{
    constexpr float Margin = 0.05f;
    const float boxRadius = std::sqrt(box.m_afExtent[0] * box.m_afExtent[0] + box.m_afExtent[1] * box.m_afExtent[1] +
                                      box.m_afExtent[2] * box.m_afExtent[2]);
    // Extents 3, 4 and 12 give a box radius of 13, so a sphere of radius 1 has a reach of 14.05: a
    // path staying 15 away is rejected, one passing at 14 goes on to the exact distance.
    const float reach = boxRadius + radius + Margin;
    float r = 0.0f;
    const float distance = SqrDistPointSegment(box.m_kCenter, GeomSegment{center, span * w}, r);
    return distance > reach * reach;
}

// The capsule lies within max(extent, radius) of its centre when its axis is a unit vector; an
// axis of another length is measured through its segment's ends instead.
float CapsuleReach(const NiCapsuleBV& capsule, NiPoint3& center)
{
    const GeomSegment& segment = capsule.GetSegment();
    center = segment.m_kOrigin + 0.5f * segment.m_kDirection;
    // A segment of length 4 with radius 1 reaches 3 from its middle, which is the tip of either
    // cap.
    return 0.5f * segment.m_kDirection.Length() + std::fabs(capsule.GetRadius());
}

// Input of PointBoxGap, handed through the finder's untyped context. The box stands still and the
// point carries the whole relative velocity.
struct PointGapContext
{
    GeomParallelepiped m_kBox;
    NiPoint3 m_kStart;
    NiPoint3 m_kVelocity;
    float m_fRadiusSquared = 0.0f;
};

// Positive while apart, zero at touch and negative in overlap, so the first root is the contact
// time. At distance 5 with radius 3 the gap is 25 - 9 = 16.
float PointBoxGap(float time, void* context)
{
    const auto& search = *static_cast<const PointGapContext*>(context);
    float s[3];
    return SqrDistPointParallelepiped(search.m_kStart + time * search.m_kVelocity, search.m_kBox, s[0], s[1], s[2]) -
           search.m_fRadiusSquared;
}

// The same resting-box frame for a moving segment, but also an output: m_afS receives the box
// parameters of the latest gap evaluation.
struct SegmentGapContext
{
    GeomParallelepiped m_kBox;
    GeomSegment m_kSegment;
    NiPoint3 m_kVelocity;
    float m_fRadiusSquared = 0.0f;
    float m_afS[3] = {};
    // Members initialise in declaration order, so this must stay below m_kVelocity; placed above
    // it, the speed would be computed from an unset vector.
    float m_fSpeed = m_kVelocity.Length();
};

// Adding the squared radius to a gap gives back the squared distance, and that distance cannot
// change faster than the relative speed, so both values are passed along with the two samples.
bool SegmentBoxStaysClear(float t0, float f0, float t1, float f1, const void* context)
{
    const auto& search = *static_cast<const SegmentGapContext*>(context);
    return SquaredGapStaysClear(t0, f0, t1, f1, search.m_fRadiusSquared, search.m_fSpeed);
}

// Only the segment's origin moves, as the motion has no rotation. Every call overwrites m_afS, so
// callers reading it depend on which evaluation came last.
float SegmentBoxGap(float time, void* context)
{
    auto& search = *static_cast<SegmentGapContext*>(context);
    const GeomSegment moved{search.m_kSegment.m_kOrigin + time * search.m_kVelocity, search.m_kSegment.m_kDirection};
    float r = 0.0f;
    return SqrDistSegmentParallelepiped(moved, search.m_kBox, r, search.m_afS[0], search.m_afS[1], search.m_afS[2]) -
           search.m_fRadiusSquared;
}
} // namespace box_routines

// Treats the box as resting and the sphere's centre as sweeping a segment, so one distance from
// that segment to the box settles the whole span without a time search.
MENAGERIE_PAIR_TEST(BoxSphereTest)
{
    const auto& box = static_cast<const NiBoxBV&>(a);
    const auto& sphere = static_cast<const NiSphereBV&>(b);
    const NiPoint3& p = sphere.GetCenter();
    if (box_routines::CenterInside(box.GetBox(), p))
    {
        return true;
    }
    const NiPoint3 w = velocityB - velocityA;
    if (box_routines::ClearOfBoxSphere(box.GetBox(), p, std::fabs(sphere.GetRadius()), w, timeSpan))
    {
        return false;
    }
    const GeomParallelepiped shape = box.GetParallelepiped();
    float s[4];
    float distance = 0.0f;
    // Without relative motion the path would be a segment of zero length, so the point distance is
    // used instead.
    if (w == NiPoint3::ZERO)
    {
        distance = SqrDistPointParallelepiped(p, shape, s[0], s[1], s[2]);
    }
    else
    {
        distance = SqrDistSegmentParallelepiped(GeomSegment{p, timeSpan * w}, shape, s[3], s[0], s[1], s[2]);
    }
    return distance <= sphere.GetRadius() * sphere.GetRadius();
}

// An overlap at the start reports time 0 and picks the contact by comparing speeds; otherwise the
// first root of the gap gives the time. The outputs are written only when a contact is found.
MENAGERIE_PAIR_FIND(BoxSphereFind)
{
    const auto& box = static_cast<const NiBoxBV&>(a);
    const auto& sphere = static_cast<const NiSphereBV&>(b);
    const NiPoint3& p = sphere.GetCenter();
    const float r = sphere.GetRadius();
    const GeomParallelepiped shape = box.GetParallelepiped();
    float s[3];
    const float g0 = SqrDistPointParallelepiped(p, shape, s[0], s[1], s[2]) - r * r;
    if (g0 <= 0.0f)
    {
        time = 0.0f;
        // Negative when the box is the faster body, positive when the sphere is; the small band
        // around zero treats them as equally fast.
        const float k = velocityB * velocityB - velocityA * velocityA;
        if (k < -0.00001f)
        {
            NiPoint3 u = velocityA;
            Point3Unitize(u);
            // Aims from the sphere at a spot 2r behind the box's centre, against its motion. With
            // the box at the origin moving along +x and a unit sphere at (2, 0, 0), the aim is
            // (-2, 0, 0) and the contact (1, 0, 0). The velocity can be unitized here because a
            // negative k rules out a zero one.
            NiPoint3 towards = (box.GetBox().m_kCenter - 2.0f * r * u) - p;
            Point3Unitize(towards);
            point = p + r * towards;
            if (computeNormals)
            {
                normalB = towards;
                normalA = -normalB;
            }
            return true;
        }
        // A faster sphere takes the box point found with g0, whose parameters are still in s;
        // near-equal speeds take the midpoint of the two centres.
        point = k > 0.00001f ? box_routines::BoxPoint(shape, s) : (box.GetBox().m_kCenter + p) * 0.5f;
        if (computeNormals)
        {
            normalB = point - p;
            Point3Unitize(normalB);
            normalA = -normalB;
        }
        return true;
    }
    const NiPoint3 w = velocityB - velocityA;
    // The pair is already known to be apart, so with next to no relative motion there is nothing
    // to search for.
    if ((w * w) * timeSpan <= 0.00001f)
    {
        return false;
    }
    box_routines::PointGapContext search{shape, p, w, r * r};
    const FirstRootFinder finder(&box_routines::PointBoxGap, 4, 4, &search);
    float found = 0.0f;
    if (!finder.Find(0.0f, g0, timeSpan, box_routines::PointBoxGap(timeSpan, &search), found))
    {
        return false;
    }
    time = found;
    GeomParallelepiped moved = shape;
    // The search held the box still, so each body is now advanced by its own velocity to place the
    // contact in the world. The distance is then taken again only for its parameters s.
    moved.m_kOrigin += found * velocityA;
    const NiPoint3 movedCenter = p + found * velocityB;
    SqrDistPointParallelepiped(movedCenter, moved, s[0], s[1], s[2]);
    point = box_routines::BoxPoint(moved, s);
    if (computeNormals)
    {
        normalB = point - movedCenter;
        Point3Unitize(normalB);
        normalA = -normalB;
    }
    return true;
}

// Runs from cheap to costly: centre inside, enclosing spheres, overlap at the start, swept sphere
// against the real box, and last the root search.
MENAGERIE_PAIR_TEST(BoxCapsuleTest)
{
    const auto& box = static_cast<const NiBoxBV&>(a);
    const auto& capsule = static_cast<const NiCapsuleBV&>(b);
    if (box_routines::CenterInside(box.GetBox(), capsule.GetCenter()))
    {
        return true;
    }
    const NiPoint3 w = velocityB - velocityA;
    NiPoint3 middle;
    const float reach = box_routines::CapsuleReach(capsule, middle);
    if (box_routines::ClearOfBoxSphere(box.GetBox(), middle, reach, w, timeSpan))
    {
        return false;
    }
    box_routines::SegmentGapContext search{box.GetParallelepiped(), capsule.GetSegment(), w,
                                           capsule.GetRadius() * capsule.GetRadius()};
    const float g0 = box_routines::SegmentBoxGap(0.0f, &search);
    if (g0 <= 0.0f)
    {
        return true;
    }
    if ((w * w) * timeSpan <= 0.00001f)
    {
        return false;
    }
    // The capsule's enclosing sphere, swept, staying clear of the box itself: the same margin
    // argument as above, with one distance in place of the search's up to sixteen.
    float s[4];
    const float clearance = reach + 0.05f;
    // Catches what the box's enclosing sphere is too coarse for: with extents 10, 1 and 1, a
    // capsule of reach 1 sliding lengthwise 5 above the centre is inside that sphere's reach, yet
    // stays 4 from the box, beyond 1.05.
    if (SqrDistSegmentParallelepiped(GeomSegment{middle, timeSpan * w}, search.m_kBox, s[0], s[1], s[2], s[3]) >
        clearance * clearance)
    {
        return false;
    }
    const FirstRootFinder finder(&box_routines::SegmentBoxGap, &box_routines::SegmentBoxStaysClear, 4, 1, &search);
    float found = 0.0f;
    return finder.Find(0.0f, g0, timeSpan, box_routines::SegmentBoxGap(timeSpan, &search), found);
}

// A pair touching at the start skips the search and keeps time 0. The contact point and normal
// both come from the box parameters the gap function leaves in m_afS.
MENAGERIE_PAIR_FIND(BoxCapsuleFind)
{
    const auto& box = static_cast<const NiBoxBV&>(a);
    const auto& capsule = static_cast<const NiCapsuleBV&>(b);
    const NiPoint3 w = velocityB - velocityA;
    box_routines::SegmentGapContext search{box.GetParallelepiped(), capsule.GetSegment(), w,
                                           capsule.GetRadius() * capsule.GetRadius()};
    const float g0 = box_routines::SegmentBoxGap(0.0f, &search);
    float found = 0.0f;
    if (g0 > 0.0f)
    {
        if ((w * w) * timeSpan <= 0.00001f)
        {
            return false;
        }
        const FirstRootFinder finder(&box_routines::SegmentBoxGap, &box_routines::SegmentBoxStaysClear, 4, 4, &search);
        // Evaluated ahead of the search because it overwrites m_afS; run afterwards, it would
        // replace the contact's parameters with those at the end of the span.
        const float gEnd = box_routines::SegmentBoxGap(timeSpan, &search);
        if (!finder.Find(0.0f, g0, timeSpan, gEnd, found))
        {
            return false;
        }
    }
    time = found;
    GeomParallelepiped moved = search.m_kBox;
    moved.m_kOrigin += found * velocityA;
    // The parameters are relative to the box, so they stay valid after it is moved to its place at
    // the contact time.
    point = box_routines::BoxPoint(moved, search.m_afS);
    if (!computeNormals)
    {
        return true;
    }
    std::int32_t signs[3];
    for (int i = 0; i < 3; ++i)
    {
        // Turns each parameter into a side: 0 is the low face, 1 the high face, anything between
        // is neither. Parameters 1, 0.3 and 0 give 1, 0 and -1, naming an edge. The exact
        // comparison relies on clamped values being exactly 0 or 1.
        signs[i] = search.m_afS[i] == 0.0f ? -1 : (search.m_afS[i] == 1.0f ? 1 : 0);
    }
    normalA = box.FeatureNormal(signs[0], signs[1], signs[2], w);
    normalB = -normalA;
    return true;
}

// Looks for an axis that keeps the boxes apart for the whole span: three face normals of each,
// nine edge cross products, then six axes perpendicular to the relative motion. Only when none of
// the 21 does so is it a hit.
MENAGERIE_PAIR_TEST(BoxBoxTest)
{
    const OrientedBox& boxA = static_cast<const NiBoxBV&>(a).GetBox();
    const OrientedBox& boxB = static_cast<const NiBoxBV&>(b).GetBox();
    const NiPoint3* A = boxA.m_akAxis;
    const NiPoint3* B = boxB.m_akAxis;
    const float* e = boxA.m_afExtent;
    const float* f = boxB.m_afExtent;
    const NiPoint3 D = boxB.m_kCenter - boxA.m_kCenter;
    const NiPoint3 w = velocityB - velocityA;
    const NiPoint3 D1 = D + timeSpan * w;
    float C[3][3];
    float absC[3][3];
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 3; ++j)
        {
            C[i][j] = A[i] * B[j];
            absC[i][j] = std::fabs(C[i][j]);
        }
    }
    // A projection changes linearly with time, so both ends beyond the same side mean apart
    // throughout. With R = 2, going from 5 to 3 separates, while 5 to -5 passes through and does
    // not. Touching is no separation.
    const auto separated = [](float p0, float p1, float R) { return (p0 > R && p1 > R) || (p0 < -R && p1 < -R); };
    for (int i = 0; i < 3; ++i)
    {
        const float R = e[i] + f[0] * absC[i][0] + f[1] * absC[i][1] + f[2] * absC[i][2];
        if (separated(A[i] * D, A[i] * D1, R))
        {
            return false;
        }
    }
    for (int j = 0; j < 3; ++j)
    {
        const float R = f[j] + e[0] * absC[0][j] + e[1] * absC[1][j] + e[2] * absC[2][j];
        if (separated(B[j] * D, B[j] * D1, R))
        {
            return false;
        }
    }
    float AD[3];
    float AD1[3];
    for (int i = 0; i < 3; ++i)
    {
        AD[i] = A[i] * D;
        AD1[i] = A[i] * D1;
    }
    for (int i = 0; i < 3; ++i)
    {
        const int i1 = (i + 1) % 3;
        const int i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j)
        {
            const int j1 = (j + 1) % 3;
            const int j2 = (j + 2) % 3;
            // The cross axis is not normalised; R and both projections scale with its length
            // alike. For parallel edges all of them are 0, and the strict comparison then rejects
            // nothing.
            const float R = e[i1] * absC[i2][j] + e[i2] * absC[i1][j] + f[j1] * absC[i][j2] + f[j2] * absC[i][j1];
            const float p0 = C[i1][j] * AD[i2] - C[i2][j] * AD[i1];
            const float p1 = C[i1][j] * AD1[i2] - C[i2][j] * AD1[i1];
            if (separated(p0, p1, R))
            {
                return false;
            }
        }
    }
    // The axes w x A[i] and w x B[j] are perpendicular to the motion, so projections on them do
    // not change with time and one comparison replaces two. If w is zero both sides are 0 and
    // nothing separates.
    const NiPoint3 k = w.Cross(D);
    float wA[3];
    float wB[3];
    for (int i = 0; i < 3; ++i)
    {
        wA[i] = w * A[i];
        wB[i] = w * B[i];
    }
    for (int i = 0; i < 3; ++i)
    {
        const int i1 = (i + 1) % 3;
        const int i2 = (i + 2) % 3;
        float R = e[i1] * std::fabs(wA[i2]) + e[i2] * std::fabs(wA[i1]);
        for (int j = 0; j < 3; ++j)
        {
            R += f[j] * std::fabs(C[i1][j] * wA[i2] - C[i2][j] * wA[i1]);
        }
        // Two aligned boxes with extents 1, D = (0, 5, 0), w = (10, -10, 0) and a span of 1 pass
        // every earlier axis, but for i = 2 R is 40 against 50: they slide past each other
        // diagonally.
        if (R < std::fabs(A[i] * k))
        {
            return false;
        }
    }
    for (int j = 0; j < 3; ++j)
    {
        const int j1 = (j + 1) % 3;
        const int j2 = (j + 2) % 3;
        float R = f[j1] * std::fabs(wB[j2]) + f[j2] * std::fabs(wB[j1]);
        for (int i = 0; i < 3; ++i)
        {
            // Mirrors the loop above with the roles swapped, so C is read with its box A index
            // first and the cyclic pair in the second.
            R += e[i] * std::fabs(C[i][j1] * wB[j2] - C[i][j2] * wB[j1]);
        }
        if (R < std::fabs(B[j] * k))
        {
            return false;
        }
    }
    return true;
}
