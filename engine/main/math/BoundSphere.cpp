/*
 * Fits, merges, moves and serialises bounding spheres. Spheres are fitted from a bounding box and
 * merged pairwise, so the results enclose their input but need not be the smallest possible. The
 * stream methods use centre then radius, and reading must keep the order of writing.
 */
#include "engine/main/math/BoundSphere.h"

#include "engine/main/core/NiStream.h"
#include "engine/main/core/ViewerStrings.h"
#include "engine/main/math/Transform.h"

#include <algorithm>
#include <cmath>

void BoundSphere::ComputeFromPoints(std::uint32_t count, const NiPoint3* points)
{
    if (count < 1 || !points)
    {
        Set(NiPoint3::ZERO, 0.0f);
        return;
    }
    NiPoint3 low = points[0];
    NiPoint3 high = points[0];
    for (std::uint32_t i = 1; i < count; ++i)
    {
        low = NiPoint3(std::min(low.x, points[i].x), std::min(low.y, points[i].y), std::min(low.z, points[i].z));
        high = NiPoint3(std::max(high.x, points[i].x), std::max(high.y, points[i].y), std::max(high.z, points[i].z));
    }
    // The centre is the middle of the box, not the mean of the points: (0,0,0), (2,0,0) and
    // (0,2,0) give (1,1,0) and radius sqrt(2).
    m_kCenter = (low + high) * 0.5f;
    float largest = 0.0f;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        largest = std::max(largest, (points[i] - m_kCenter).SqrLength());
    }
    m_fRadius = std::sqrt(largest);
}

void BoundSphere::EncloseSphere(const BoundSphere& other)
{
    const NiPoint3 v = m_kCenter - other.m_kCenter;
    const float d2 = v.SqrLength();
    const float a = other.m_fRadius - m_fRadius;
    // One sphere lies inside the other when the centre distance is at most the radius difference;
    // the larger one is kept. Comparing squares avoids the root.
    if (d2 <= a * a)
    {
        if (a >= 0.0f)
        {
            *this = other;
        }
        return;
    }
    const float d = std::sqrt(d2);
    if (d > 1e-6f)
    {
        // Centres 0 and 10 on one axis with radii 2 and 4 give a = 2, d = 10, centre 6 and radius
        // 8, spanning -2 to 14.
        m_kCenter = other.m_kCenter + v * ((d - a) / (2.0f * d));
    }
    m_fRadius = (m_fRadius + d + other.m_fRadius) * 0.5f;
}

void BoundSphere::Transform(const BoundSphere& bound, const ::Transform& transform)
{
    m_kCenter = transform.Apply(bound.m_kCenter);
    m_fRadius = bound.m_fRadius * transform.m_fScale;
}

bool BoundSphere::Equals(const BoundSphere& other) const
{
    return m_fRadius == other.m_fRadius && m_kCenter == other.m_kCenter;
}

std::string BoundSphere::MakeViewerString(const char* label) const
{
    return FormatViewerText("%s = (%g, %g, %g) , %g", label, static_cast<double>(m_kCenter.x),
                            static_cast<double>(m_kCenter.y), static_cast<double>(m_kCenter.z),
                            static_cast<double>(m_fRadius));
}

void BoundSphere::ReadFromStream(NiStream& stream)
{
    m_kCenter.ReadFromStream(stream);
    stream.Read(m_fRadius);
}

void BoundSphere::WriteToStream(NiStream& stream) const
{
    m_kCenter.WriteToStream(stream);
    stream.Write(m_fRadius);
}
