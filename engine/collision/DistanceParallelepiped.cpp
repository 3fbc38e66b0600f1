#include "engine/collision/ClosestCandidate.h"
#include "engine/collision/GeomDistance.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <utility>

namespace
{
// Box coordinates of a point, unnormalised: det x (s, t, u) with det = V^2 the Gram determinant of
// the edges (V = G0 . (G1 x G2)). Triple products keep the precision the Gram cofactors lose.
struct BoxCoordinates
{
    NiPoint3 m_kCross12;
    NiPoint3 m_kCross20;
    NiPoint3 m_kCross01;
    float m_fVolume = 0.0f;
    float m_fDet = 0.0f;

    explicit BoxCoordinates(const GeomParallelepiped& box)
        : m_kCross12(box.m_kEdge1.Cross(box.m_kEdge2)), m_kCross20(box.m_kEdge2.Cross(box.m_kEdge0)),
          m_kCross01(box.m_kEdge0.Cross(box.m_kEdge1)), m_fVolume(box.m_kEdge0 * m_kCross12),
          m_fDet(m_fVolume * m_fVolume)
    {
    }

    std::array<float, 3> Unnormalised(const NiPoint3& fromOrigin) const
    {
        return {m_fVolume * (fromOrigin * m_kCross12), m_fVolume * (fromOrigin * m_kCross20),
                m_fVolume * (fromOrigin * m_kCross01)};
    }
};

// Where a coordinate lies: 0 below its range, 1 within, 2 above.
int CoordinateClass(float unnormalised, float det)
{
    return unnormalised < 0.0f ? 0 : (unnormalised <= det ? 1 : 2);
}

// The face on one side of one box coordinate: that coordinate is fixed at 0 or 1 and the face's
// two parameters give the other two, in order.
template <int Axis, int Side>
void MeasureFace(const NiPoint3& point, const GeomParallelepiped& box, ClosestCandidate<3>& best)
{
    const NiPoint3* edges[3] = {&box.m_kEdge0, &box.m_kEdge1, &box.m_kEdge2};
    constexpr int First = Axis == 0 ? 1 : 0;
    constexpr int Second = Axis == 2 ? 1 : 2;
    GeomParallelogram face{box.m_kOrigin, *edges[First], *edges[Second]};
    if (Side == 1)
    {
        face.m_kOrigin = face.m_kOrigin + *edges[Axis];
    }
    float a = 0.0f;
    float b = 0.0f;
    const float distance = SqrDistPointParallelogram(point, face, a, b);
    std::array<float, 3> parameters{};
    parameters[Axis] = static_cast<float>(Side);
    parameters[First] = a;
    parameters[Second] = b;
    best.Offer(distance, parameters);
}

// One handler per region outside the box, 3 classes per coordinate: only the faces on the sides
// the point lies beyond can hold the nearest point, measured in the order s, t, u.
template <int ClassS, int ClassT, int ClassU>
float MeasureBoxRegion(const NiPoint3& point, const GeomParallelepiped& box, float& s, float& t, float& u)
{
    ClosestCandidate<3> best;
    if constexpr (ClassS != 1)
    {
        MeasureFace<0, ClassS / 2>(point, box, best);
    }
    if constexpr (ClassT != 1)
    {
        MeasureFace<1, ClassT / 2>(point, box, best);
    }
    if constexpr (ClassU != 1)
    {
        MeasureFace<2, ClassU / 2>(point, box, best);
    }
    s = best.Parameters()[0];
    t = best.Parameters()[1];
    u = best.Parameters()[2];
    return best.Distance();
}

struct SegmentBoxFace
{
    GeomParallelogram m_kFace;
    int m_iFixedAxis;
    int m_iAxisA;
    int m_iAxisB;
    bool m_bFromCorner;
};

using BoxRegionHandler = float (*)(const NiPoint3&, const GeomParallelepiped&, float&, float&, float&);

template <std::size_t Index> constexpr BoxRegionHandler BoxRegionEntry()
{
    if constexpr (Index == 13)
    {
        return nullptr; // inside: no face to measure
    }
    else
    {
        return &MeasureBoxRegion<Index / 9, (Index / 3) % 3, Index % 3>;
    }
}

template <std::size_t... Indices>
constexpr std::array<BoxRegionHandler, 27> MakeBoxRegionTable(std::index_sequence<Indices...>)
{
    return {BoxRegionEntry<Indices>()...};
}

constexpr std::array<BoxRegionHandler, 27> BoxRegionTable = MakeBoxRegionTable(std::make_index_sequence<27>());
} // namespace

float SqrDistPointParallelepiped(const NiPoint3& point, const GeomParallelepiped& box, float& s, float& t, float& u)
{
    const BoxCoordinates coordinates(box);
    const float det = coordinates.m_fDet;
    if (det >= 1e-5f)
    {
        const std::array<float, 3> unnormalised = coordinates.Unnormalised(point - box.m_kOrigin);
        const int region = 9 * CoordinateClass(unnormalised[0], det) + 3 * CoordinateClass(unnormalised[1], det) +
                           CoordinateClass(unnormalised[2], det);
        if (region == 13)
        {
            const float inverse = 1.0f / det;
            s = unnormalised[0] * inverse;
            t = unnormalised[1] * inverse;
            u = unnormalised[2] * inverse;
            return 0.0f;
        }
        return BoxRegionTable[region](point, box, s, t, u);
    }
    // A flat box is the union of its faces (some of them degenerate): all six are measured.
    ClosestCandidate<3> best;
    MeasureFace<0, 0>(point, box, best);
    MeasureFace<0, 1>(point, box, best);
    MeasureFace<1, 0>(point, box, best);
    MeasureFace<1, 1>(point, box, best);
    MeasureFace<2, 0>(point, box, best);
    MeasureFace<2, 1>(point, box, best);
    s = best.Parameters()[0];
    t = best.Parameters()[1];
    u = best.Parameters()[2];
    return best.Distance();
}

float SqrDistSegmentParallelepiped(const GeomSegment& segment, const GeomParallelepiped& box, float& r, float& s,
                                   float& t, float& u)
{
    const NiPoint3& g0 = box.m_kEdge0;
    const NiPoint3& g1 = box.m_kEdge1;
    const NiPoint3& g2 = box.m_kEdge2;
    const NiPoint3 corner = box.m_kOrigin + g0 + g1 + g2;
    // The faces through the origin, then those through the far corner (whose face parameters
    // count back from 1).
    const SegmentBoxFace faces[6] = {
        {{box.m_kOrigin, g0, g1}, 2, 0, 1, false}, {{box.m_kOrigin, g0, g2}, 1, 0, 2, false},
        {{box.m_kOrigin, g1, g2}, 0, 1, 2, false}, {{corner, -g0, -g1}, 2, 0, 1, true},
        {{corner, -g0, -g2}, 1, 0, 2, true},       {{corner, -g1, -g2}, 0, 1, 2, true}};

    // Only faces whose plane the segment reaches from outside can hold the nearest point (at the
    // nearest pair, the segment's point lies strictly outside one of the faces that hold the
    // box's point), and only they can be met. The others are not measured, unless the segment
    // lies wholly inside, where every face is measured for the nearest one. The margin, a
    // ten-thousandth of the box, keeps rounding from ever leaving out a face that counts.
    const BoxCoordinates coordinates(box);
    const float det = coordinates.m_fDet;
    const std::array<float, 3> start = coordinates.Unnormalised(segment.m_kOrigin - box.m_kOrigin);
    const std::array<float, 3> end = coordinates.Unnormalised(segment.m_kOrigin + segment.m_kDirection - box.m_kOrigin);
    const float margin = 1e-4f * det;
    unsigned reached = 0;
    for (unsigned i = 0; i < 6; ++i)
    {
        const int axis = faces[i].m_iFixedAxis;
        const bool reaches = faces[i].m_bFromCorner ? std::max(start[axis], end[axis]) > det - margin
                                                    : std::min(start[axis], end[axis]) < margin;
        reached |= static_cast<unsigned>(reaches) << i;
    }
    // A flat box, or a segment wholly inside: every face.
    const bool flat = det < 1e-5f;
    if (flat || reached == 0)
    {
        reached = 0x3Fu;
    }

    // A face also cannot beat the best so far when the segment lies wholly beyond the face's
    // plane, further from it than the best distance (not used on a flat box, whose coordinates
    // mean little).
    const float normalLength2[3] = {coordinates.m_kCross12.SqrLength(), coordinates.m_kCross20.SqrLength(),
                                    coordinates.m_kCross01.SqrLength()};
    float planeBound[6];
    for (unsigned i = 0; i < 6; ++i)
    {
        const int axis = faces[i].m_iFixedAxis;
        const float length2 = normalLength2[axis];
        const float a = faces[i].m_bFromCorner ? start[axis] - det : -start[axis];
        const float b = faces[i].m_bFromCorner ? end[axis] - det : -end[axis];
        const float nearer = std::min(a, b);
        planeBound[i] = !flat && nearer > 0.0f && length2 > 0.0f ? nearer * nearer / (det * length2) : 0.0f;
    }

    ClosestCandidate<4> best;
    bool measured = false;
    for (; reached != 0; reached &= reached - 1)
    {
        const unsigned i = static_cast<unsigned>(std::countr_zero(reached));
        const SegmentBoxFace& face = faces[i];
        if (measured && planeBound[i] > best.Distance() * 1.001f)
        {
            continue;
        }
        measured = true;
        float segmentR = 0.0f;
        float a = 0.0f;
        float b = 0.0f;
        const float distance = SqrDistSegmentParallelogram(segment, face.m_kFace, segmentR, a, b);
        std::array<float, 4> parameters{};
        parameters[0] = segmentR;
        parameters[1 + face.m_iFixedAxis] = face.m_bFromCorner ? 1.0f : 0.0f;
        parameters[1 + face.m_iAxisA] = face.m_bFromCorner ? 1.0f - a : a;
        parameters[1 + face.m_iAxisB] = face.m_bFromCorner ? 1.0f - b : b;
        if (distance == 0.0f)
        {
            // The segment meets this face.
            r = parameters[0];
            s = parameters[1];
            t = parameters[2];
            u = parameters[3];
            return 0.0f;
        }
        best.Offer(distance, parameters);
    }
    r = best.Parameters()[0];
    s = best.Parameters()[1];
    t = best.Parameters()[2];
    u = best.Parameters()[3];

    // No face is met: the segment lies either wholly outside or wholly inside the box.
    if (det > 0.0f)
    {
        NiPoint3 nearest;
        SegmentPointAt(segment, r, nearest);
        const std::array<float, 3> unnormalised = coordinates.Unnormalised(nearest - box.m_kOrigin);
        if (CoordinateClass(unnormalised[0], det) == 1 && CoordinateClass(unnormalised[1], det) == 1 &&
            CoordinateClass(unnormalised[2], det) == 1)
        {
            return 0.0f;
        }
    }
    return best.Distance();
}
