/*
 * Finds when two linearly moving oriented boxes stop being separated, and turns the deciding axis
 * into a direction and a contact point. The motion is reduced to the centre offset at both ends of
 * the span, so each axis needs only a radius and two projections. The search fills a result that
 * the contact point function reads later, and it must be given the same boxes and velocities. All
 * the functions rely on one axis numbering, and the formulas take each box's axes as unit length,
 * perpendicular and right-handed.
 */
#include "engine/collision/SweptBoxContact.h"

#include <cmath>

namespace
{
// Zero maps to 0, not to a side: a box axis exactly perpendicular to the deciding direction then
// adds no offset, and the contact lands mid-edge or mid-face instead of at a corner.
float Sign(float value)
{
    return value > 0.0f ? 1.0f : (value < 0.0f ? -1.0f : 0.0f);
}

// Radius and the projections of the centre offset at both ends of the span on one axis.
struct AxisProjection
{
    float m_fRadius;
    float m_fStart;
    float m_fEnd;
};

// Keeps references to both boxes, so they must outlive it.
class BoxPair
{
public:
    BoxPair(float span, const OrientedBox& a, const NiPoint3& velocityA, const OrientedBox& b,
            const NiPoint3& velocityB)
        : m_kA(a), m_kB(b)
    {
        const NiPoint3 d0 = b.m_kCenter - a.m_kCenter;
        // Only relative motion matters, so A is held still and B carries the velocity difference.
        const NiPoint3 d1 = d0 + span * (velocityB - velocityA);
        for (int i = 0; i < 3; ++i)
        {
            for (int j = 0; j < 3; ++j)
            {
                m_afC[i][j] = a.m_akAxis[i] * b.m_akAxis[j];
            }
            m_afAD0[i] = a.m_akAxis[i] * d0;
            m_afAD1[i] = a.m_akAxis[i] * d1;
            m_afBD0[i] = b.m_akAxis[i] * d0;
            m_afBD1[i] = b.m_akAxis[i] * d1;
        }
    }

    AxisProjection Axis(int axis) const
    {
        const float* e = m_kA.m_afExtent;
        const float* f = m_kB.m_afExtent;
        if (axis < 3)
        {
            const int i = axis;
            return {e[i] + f[0] * std::fabs(m_afC[i][0]) + f[1] * std::fabs(m_afC[i][1]) +
                        f[2] * std::fabs(m_afC[i][2]),
                    m_afAD0[i], m_afAD1[i]};
        }
        if (axis < 6)
        {
            const int j = axis - 3;
            return {f[j] + e[0] * std::fabs(m_afC[0][j]) + e[1] * std::fabs(m_afC[1][j]) +
                        e[2] * std::fabs(m_afC[2][j]),
                    m_afBD0[j], m_afBD1[j]};
        }
        // Undoes 6 + 3i + j: axis 10 gives i = 1, j = 1.
        const int i = (axis - 6) / 3;
        const int j = (axis - 6) % 3;
        const int i1 = (i + 1) % 3;
        const int i2 = (i + 2) % 3;
        const int j1 = (j + 1) % 3;
        const int j2 = (j + 2) % 3;
        // The cross product is not made unit, but radius and projections shrink by the same
        // factor, so the closing time is unaffected. For exactly parallel edges all three are 0
        // and the axis never separates.
        const float radius = e[i1] * std::fabs(m_afC[i2][j]) + e[i2] * std::fabs(m_afC[i1][j]) +
                             f[j1] * std::fabs(m_afC[i][j2]) + f[j2] * std::fabs(m_afC[i][j1]);
        return {radius, m_afC[i1][j] * m_afAD0[i2] - m_afC[i2][j] * m_afAD0[i1],
                m_afC[i1][j] * m_afAD1[i2] - m_afC[i2][j] * m_afAD1[i1]};
    }

private:
    const OrientedBox& m_kA;
    const OrientedBox& m_kB;
    float m_afC[3][3];
    float m_afAD0[3];
    float m_afAD1[3];
    float m_afBD0[3];
    float m_afBD1[3];
};
} // namespace

// Read the result only after true: on false it may still hold an axis recorded before the
// separating one was reached.
bool FindSweptBoxAxis(float span, const OrientedBox& a, const NiPoint3& velocityA, const OrientedBox& b,
                      const NiPoint3& velocityB, SweptBoxAxis& result)
{
    result = SweptBoxAxis();
    const BoxPair pair(span, a, velocityA, b, velocityB);
    for (int axis = 0; axis < 15; ++axis)
    {
        const AxisProjection p = pair.Axis(axis);
        float time = 0.0f;
        float side = 0.0f;
        // The comparison is strict, so boxes that just touch on an axis count as overlapping
        // there.
        if (p.m_fStart > p.m_fRadius)
        {
            if (p.m_fEnd > p.m_fRadius)
            {
                return false;
            }
            // Start 5, end 1, radius 3 and span 2 give 2 * (3 - 5) / (1 - 5) = 1. The end is not
            // beyond the radius while the start is, so the divisor cannot be 0.
            time = span * (p.m_fRadius - p.m_fStart) / (p.m_fEnd - p.m_fStart);
            side = 1.0f;
        }
        else if (p.m_fStart < -p.m_fRadius)
        {
            if (p.m_fEnd < -p.m_fRadius)
            {
                return false;
            }
            time = span * (-p.m_fRadius - p.m_fStart) / (p.m_fEnd - p.m_fStart);
            side = -1.0f;
        }
        else
        {
            continue;
        }
        if (time > result.m_fTime)
        {
            result.m_fTime = time;
            result.m_iAxis = axis;
            result.m_fSide = side;
        }
    }
    return true;
}

NiPoint3 SweptBoxAxisDirection(const OrientedBox& a, const OrientedBox& b, std::int32_t axis)
{
    if (axis < 0 || axis >= 15)
    {
        return NiPoint3::ZERO;
    }
    if (axis < 3)
    {
        return a.m_akAxis[axis];
    }
    if (axis < 6)
    {
        return b.m_akAxis[axis - 3];
    }
    return a.m_akAxis[(axis - 6) / 3].Cross(b.m_akAxis[(axis - 6) % 3]);
}

NiPoint3 SweptBoxContactPoint(const OrientedBox& a, const NiPoint3& velocityA, const OrientedBox& b,
                              const NiPoint3& velocityB, const SweptBoxAxis& axis)
{
    if (axis.m_iAxis < 0)
    {
        return (a.m_kCenter + b.m_kCenter) * 0.5f;
    }
    const float t = axis.m_fTime;
    const float side = axis.m_fSide;
    const NiPoint3 centerA = a.m_kCenter + t * velocityA;
    const NiPoint3 centerB = b.m_kCenter + t * velocityB;
    if (axis.m_iAxis < 3)
    {
        // The feature of B facing A's face.
        const NiPoint3& face = a.m_akAxis[axis.m_iAxis];
        NiPoint3 point = centerB;
        for (int n = 0; n < 3; ++n)
        {
            // Steps from B's centre back towards A: with side +1 and a positive dot product the
            // step is minus the extent.
            point += (-side * Sign(face * b.m_akAxis[n]) * b.m_afExtent[n]) * b.m_akAxis[n];
        }
        return point;
    }
    if (axis.m_iAxis < 6)
    {
        const NiPoint3& face = b.m_akAxis[axis.m_iAxis - 3];
        NiPoint3 point = centerA;
        for (int m = 0; m < 3; ++m)
        {
            // The sign is opposite to the case above because here A's feature must reach towards
            // B.
            point += (side * Sign(a.m_akAxis[m] * face) * a.m_afExtent[m]) * a.m_akAxis[m];
        }
        return point;
    }
    const int i = (axis.m_iAxis - 6) / 3;
    const int j = (axis.m_iAxis - 6) % 3;
    const NiPoint3 direction = a.m_akAxis[i].Cross(b.m_akAxis[j]);
    float x[3] = {0.0f, 0.0f, 0.0f};
    NiPoint3 offset = centerB - centerA;
    for (int m = 0; m < 3; ++m)
    {
        if (m != i)
        {
            x[m] = side * Sign(direction * a.m_akAxis[m]) * a.m_afExtent[m];
            // Once the loop ends, offset runs from the middle of A's chosen edge to the middle of
            // B's.
            offset = offset - x[m] * a.m_akAxis[m];
        }
        if (m != j)
        {
            offset += (-side * Sign(direction * b.m_akAxis[m]) * b.m_afExtent[m]) * b.m_akAxis[m];
        }
    }
    const float c = a.m_akAxis[i] * b.m_akAxis[j];
    const float denominator = 1.0f - c * c;
    if (std::fabs(denominator) > 0.000001f)
    {
        // Closest point between the lines carrying the two edges, as a distance along Ai from the
        // edge's middle. With c = 0 it is simply the offset's component along Ai.
        x[i] = (a.m_akAxis[i] * offset - c * (b.m_akAxis[j] * offset)) / denominator;
    }
    return centerA + x[0] * a.m_akAxis[0] + x[1] * a.m_akAxis[1] + x[2] * a.m_akAxis[2];
}
