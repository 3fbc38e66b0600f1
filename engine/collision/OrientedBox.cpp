/*
 * Stores, compares and places an oriented box and answers contact, normal and ray queries about
 * it. UpdateWorld derives a world box from a model box, and the queries work on boxes given in one
 * common space. OverlapsSwept is the quick yes or no, leaving at the first axis that separates the
 * boxes, while FindContactTime hands the search for a time and a point to the swept box helpers.
 * The queries read the extents as half lengths along unit axes, so unnormalised axes would distort
 * the results.
 */
#include "engine/collision/OrientedBox.h"

#include "engine/collision/SweptBoxContact.h"
#include "engine/main/core/NiStream.h"
#include "engine/main/math/Transform.h"

#include <algorithm>
#include <cmath>

// The order of the fields must match WriteToStream, since nothing in the record names them.
void OrientedBox::ReadFromStream(NiStream& stream)
{
    m_kCenter.ReadFromStream(stream);
    for (NiPoint3& axis : m_akAxis)
    {
        axis.ReadFromStream(stream);
    }
    stream.ReadBytes(m_afExtent, sizeof(m_afExtent));
}

void OrientedBox::WriteToStream(NiStream& stream) const
{
    m_kCenter.WriteToStream(stream);
    for (const NiPoint3& axis : m_akAxis)
    {
        axis.WriteToStream(stream);
    }
    stream.WriteBytes(m_afExtent, sizeof(m_afExtent));
}

bool OrientedBox::IsEqual(const OrientedBox& other) const
{
    return m_kCenter == other.m_kCenter && m_akAxis[0] == other.m_akAxis[0] && m_akAxis[1] == other.m_akAxis[1] &&
           m_akAxis[2] == other.m_akAxis[2] && m_afExtent[0] == other.m_afExtent[0] &&
           m_afExtent[1] == other.m_afExtent[1] && m_afExtent[2] == other.m_afExtent[2];
}

void OrientedBox::UpdateWorld(const OrientedBox& model, const Transform& transform)
{
    m_kCenter = transform.Apply(model.m_kCenter);
    for (int i = 0; i < 3; ++i)
    {
        m_akAxis[i] = transform.m_Rotate * model.m_akAxis[i];
        // Only the extents take the scale, so the axes keep their length: a scale of 2 turns an
        // extent of 3 into 6.
        m_afExtent[i] = transform.m_fScale * model.m_afExtent[i];
    }
}

// Looks for an axis on which the projected boxes stay apart. The other box is treated as moving
// and this one as still, so only the centre offset changes, from d0 to d1.
bool OrientedBox::OverlapsSwept(const OrientedBox& other, const NiPoint3& relativeVelocity, float timeStep) const
{
    const NiPoint3* a = m_akAxis;
    const NiPoint3* b = other.m_akAxis;
    const float* ea = m_afExtent;
    const float* eb = other.m_afExtent;
    const NiPoint3 d0 = other.m_kCenter - m_kCenter;
    const NiPoint3 motion = timeStep * relativeVelocity;
    const NiPoint3 d1 = d0 + motion;
    // Without motion both ends are one: each axis is projected once.
    const bool moving = motion != NiPoint3::ZERO;
    // The offset's projection changes linearly, so both ends beyond the same side mean apart for
    // the whole step. With radius 2, going from 3 to 5 separates, but 3 to -3 passes through and
    // does not. The strict comparisons make touching count as meeting.
    const auto separated = [](float radius, float s0, float s1)
    { return (s0 > radius && s1 > radius) || (s0 < -radius && s1 < -radius); };
    // Row by row, so a pair apart on one of this box's axes skips the rest of the matrix. The
    // loops are unrolled by request: left as loops they keep the matrix in memory, and a tree
    // walk spends most of its time here.
    float r[3][3];
    float absR[3][3];
    float ad0[3];
    float ad1[3];
#pragma GCC unroll 3
    for (int i = 0; i < 3; ++i)
    {
#pragma GCC unroll 3
        for (int j = 0; j < 3; ++j)
        {
            r[i][j] = a[i] * b[j];
            absR[i][j] = std::fabs(r[i][j]);
        }
        ad0[i] = a[i] * d0;
        ad1[i] = moving ? a[i] * d1 : ad0[i];
        // This box reaches its own extent along its axis; the other box adds each of its extents
        // times the cosine between the axes.
        const float radius = ea[i] + eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2];
        if (separated(radius, ad0[i], ad1[i]))
        {
            return false;
        }
    }
#pragma GCC unroll 3
    for (int j = 0; j < 3; ++j)
    {
        const float radius = eb[j] + ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j];
        const float s0 = b[j] * d0;
        if (separated(radius, s0, moving ? b[j] * d1 : s0))
        {
            return false;
        }
    }
#pragma GCC unroll 3
    // Cross products of one edge direction from each box. They are never formed: their projections
    // follow from the matrix and the offsets already computed, which is why the loops above must
    // have finished. Exactly parallel edges give 0 against 0, which separates nothing.
    for (int i = 0; i < 3; ++i)
    {
        const int i1 = (i + 1) % 3;
        const int i2 = (i + 2) % 3;
#pragma GCC unroll 3
        for (int j = 0; j < 3; ++j)
        {
            const int j1 = (j + 1) % 3;
            const int j2 = (j + 2) % 3;
            // The axis is not made unit, but radius and offset both carry its length, so the
            // comparison holds.
            const float radius =
                ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j] + eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
            const float s0 = r[i1][j] * ad0[i2] - r[i2][j] * ad0[i1];
            const float s1 = moving ? r[i1][j] * ad1[i2] - r[i2][j] * ad1[i1] : s0;
            if (separated(radius, s0, s1))
            {
                return false;
            }
        }
    }
    // Without a velocity the cross products below would all be zero and could separate nothing.
    if (relativeVelocity == NiPoint3::ZERO)
    {
        return true;
    }
    // Across the motion the projection of the centre offset stays what it was at the start.
#pragma GCC unroll 6
    for (int k = 0; k < 6; ++k)
    {
        const NiPoint3 axis = (k < 3 ? a[k] : b[k - 3]).Cross(relativeVelocity);
        const float radius = ea[0] * std::fabs(a[0] * axis) + ea[1] * std::fabs(a[1] * axis) +
                             ea[2] * std::fabs(a[2] * axis) + eb[0] * std::fabs(b[0] * axis) +
                             eb[1] * std::fabs(b[1] * axis) + eb[2] * std::fabs(b[2] * axis);
        // The axis is perpendicular to the motion, so the starting offset alone decides for the
        // whole step.
        if (std::fabs(axis * d0) > radius)
        {
            return false;
        }
    }
    return true;
}

bool OrientedBox::FindContactTime(const OrientedBox& other, const NiPoint3& velocity, const NiPoint3& otherVelocity,
                                  float timeStep, float& time, NiPoint3& point) const
{
    // The outputs are written only on success; on false the caller's time and point stay as they
    // were.
    SweptBoxAxis axis;
    if (!FindSweptBoxAxis(timeStep, *this, velocity, other, otherVelocity, axis))
    {
        return false;
    }
    time = axis.m_fTime;
    point = SweptBoxContactPoint(*this, velocity, other, otherVelocity, axis);
    return true;
}

NiPoint3 OrientedBox::NormalAt(const NiPoint3& point) const
{
    // Flatness is judged against the box's overall size: extents 1000, 1000, 0.05 scale to about
    // 0.00004 in z, so the box counts as flat there.
    NiPoint3 extents(m_afExtent[0], m_afExtent[1], m_afExtent[2]);
    Point3Unitize(extents);
    constexpr float Flat = 0.0001f;
    if (extents.x <= Flat)
    {
        return m_akAxis[0];
    }
    if (extents.y <= Flat)
    {
        return m_akAxis[1];
    }
    if (extents.z <= Flat)
    {
        return m_akAxis[2];
    }
    const NiPoint3 d = point - m_kCenter;
    NiPoint3 normal;
    for (int i = 0; i < 3; ++i)
    {
        // Dividing by the squared extent leans the normal towards the short axes. With extents 2
        // and 1, an offset of (1, 0.5) gives (0.25, 0.5) before scaling to unit length. The flat
        // cases above also keep this division away from a zero extent.
        normal += ((d * m_akAxis[i]) / (m_afExtent[i] * m_afExtent[i])) * m_akAxis[i];
    }
    Point3Unitize(normal);
    return normal;
}

// Each pair of faces limits the ray to an interval of t, and the ray hits when the three intervals
// share a t that is not negative. The direction need not be unit length, as t is never returned.
bool OrientedBox::IntersectsRay(const NiPoint3& origin, const NiPoint3& direction) const
{
    float nearest = -3.4028235e38f;
    float farthest = 3.4028235e38f;
    const NiPoint3 offset = m_kCenter - origin;
    for (int i = 0; i < 3; ++i)
    {
        // A negative extent, as a negative scale in UpdateWorld would give, still describes the
        // same slab.
        const float half = std::fabs(m_afExtent[i]);
        const float c = offset * m_akAxis[i];
        const float f = m_akAxis[i] * direction;
        if (std::fabs(f) > 1e-7f)
        {
            // With the centre 5 ahead, half-extent 1 and f = 1, the slab covers t from 4 to 6. A
            // negative f swaps the two ends, so they are sorted.
            float t1 = (c - half) / f;
            float t2 = (c + half) / f;
            if (t1 > t2)
            {
                std::swap(t1, t2);
            }
            nearest = std::max(nearest, t1);
            farthest = std::min(farthest, t2);
            // An empty interval misses the box, and one ending below zero lies behind the origin.
            // An origin inside the box passes, since only the far end must not be negative.
            if (farthest < nearest || farthest < 0.0f)
            {
                return false;
            }
        }
        else if (std::fabs(c) > half)
        {
            return false;
        }
    }
    return true;
}
