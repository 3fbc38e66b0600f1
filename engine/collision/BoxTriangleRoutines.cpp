// Box against a triangle: the separating-axis method on the 13 axes that can part a box from a
// triangle, the triangle's projection taken as an interval, both bodies moving linearly.
#include "engine/collision/BoundingVolumeRoutines.h"
#include "engine/collision/NiBoxBV.h"

#include <algorithm>
#include <cmath>

namespace
{
float Sign(float value)
{
    return value > 0.0f ? 1.0f : (value < 0.0f ? -1.0f : 0.0f);
}

enum class Feature
{
    Face,
    Vertex0,
    Vertex1,
    Vertex2,
    // The edge along the cross axis' triangle edge, as opposed to the vertex off it.
    Edge
};

// One axis of the 13: numbered 0 (N), 1-3 (Ak), 4 + 3i + j (Ai x Ej).
struct TriangleAxis
{
    NiPoint3 m_kDirection;
    float m_fRadius = 0.0f;
    // Projection of V0 relative to the box centre, and of V1 and V2 relative to it.
    float m_fStart = 0.0f;
    float m_fOffset1 = 0.0f;
    float m_fOffset2 = 0.0f;

    float Low() const { return m_fStart + std::min({0.0f, m_fOffset1, m_fOffset2}); }
    float High() const { return m_fStart + std::max({0.0f, m_fOffset1, m_fOffset2}); }
};

class BoxTriangle
{
public:
    BoxTriangle(const OrientedBox& box, const NiPoint3& v0, const NiPoint3& v1, const NiPoint3& v2) : m_kBox(box)
    {
        m_akEdge[0] = v1 - v0;
        m_akEdge[1] = v2 - v0;
        m_akEdge[2] = m_akEdge[1] - m_akEdge[0];
        m_kNormal = m_akEdge[0].Cross(m_akEdge[1]);
        m_kOffset = v0 - box.m_kCenter;
    }

    const NiPoint3& Normal() const { return m_kNormal; }
    const NiPoint3& Edge(int j) const { return m_akEdge[j]; }

    TriangleAxis Axis(int index) const
    {
        TriangleAxis axis;
        const NiPoint3* a = m_kBox.m_akAxis;
        const float* e = m_kBox.m_afExtent;
        if (index == 0)
        {
            axis.m_kDirection = m_kNormal;
            axis.m_fRadius = e[0] * std::fabs(a[0] * m_kNormal) + e[1] * std::fabs(a[1] * m_kNormal) +
                             e[2] * std::fabs(a[2] * m_kNormal);
        }
        else if (index < 4)
        {
            const int k = index - 1;
            axis.m_kDirection = a[k];
            axis.m_fRadius = e[k];
            axis.m_fOffset1 = a[k] * m_akEdge[0];
            axis.m_fOffset2 = a[k] * m_akEdge[1];
        }
        else
        {
            const int i = (index - 4) / 3;
            const int j = (index - 4) % 3;
            const int i1 = (i + 1) % 3;
            const int i2 = (i + 2) % 3;
            axis.m_kDirection = a[i].Cross(m_akEdge[j]);
            axis.m_fRadius = e[i1] * std::fabs(a[i2] * m_akEdge[j]) + e[i2] * std::fabs(a[i1] * m_akEdge[j]);
            const float lift = a[i] * m_kNormal;
            if (j == 0)
            {
                axis.m_fOffset2 = lift;
            }
            else if (j == 1)
            {
                axis.m_fOffset1 = -lift;
            }
            else
            {
                axis.m_fOffset1 = -lift;
                axis.m_fOffset2 = -lift;
            }
        }
        axis.m_fStart = axis.m_kDirection * m_kOffset;
        return axis;
    }

private:
    const OrientedBox& m_kBox;
    NiPoint3 m_akEdge[3];
    NiPoint3 m_kNormal;
    NiPoint3 m_kOffset;
};

// The triangle's feature nearest the box on an axis: below the box (side -1) the one giving the
// interval's high end, above it (side +1) the one giving the low end.
Feature NearestFeature(int index, const TriangleAxis& axis, float side)
{
    if (index == 0)
    {
        return Feature::Face;
    }
    const float d1 = axis.m_fOffset1;
    const float d2 = axis.m_fOffset2;
    if (index < 4)
    {
        if (side < 0.0f)
        {
            if (d1 > 0.0f && d1 > d2)
            {
                return Feature::Vertex1;
            }
            return d2 > 0.0f ? Feature::Vertex2 : Feature::Vertex0;
        }
        if (d1 <= 0.0f)
        {
            return d2 <= d1 ? Feature::Vertex2 : Feature::Vertex1;
        }
        return d2 < 0.0f ? Feature::Vertex2 : Feature::Vertex0;
    }
    // Two vertices share one projection, the third is offset from it.
    const int j = (index - 4) % 3;
    const float single = j == 0 ? d2 : (j == 1 ? d1 : -d1);
    // For E2 the edge (V1 V2) is offset by -lift from V0, so the single vertex V0 is at +lift
    // relative to the edge; measure the single vertex against the edge in every case.
    const bool singleWins = side < 0.0f ? single > 0.0f : single < 0.0f;
    if (single == 0.0f)
    {
        return j == 2 ? Feature::Vertex0 : Feature::Edge;
    }
    if (j == 2)
    {
        return singleWins ? Feature::Vertex0 : Feature::Edge;
    }
    return singleWins ? (j == 0 ? Feature::Vertex2 : Feature::Vertex1) : Feature::Edge;
}

// A point of the feature the cross axis Ai x Ej names: a vertex of the edge along Ej, or the
// vertex off it.
NiPoint3 CrossFeaturePoint(int j, Feature feature, const NiPoint3& v0, const NiPoint3& v1, const NiPoint3& v2)
{
    switch (feature)
    {
    case Feature::Vertex0:
        return v0;
    case Feature::Vertex1:
        return v1;
    case Feature::Vertex2:
        return v2;
    default:
        return j == 2 ? v1 : v0;
    }
}
} // namespace

MENAGERIE_TRIANGLE_TEST(BoxTriangleTest)
{
    const OrientedBox& box = static_cast<const NiBoxBV&>(volume).GetBox();
    const BoxTriangle shape(box, v0, v1, v2);
    const NiPoint3 w = triangleVelocity - velocity;
    for (int index = 0; index < 13; ++index)
    {
        const TriangleAxis axis = shape.Axis(index);
        const float r = axis.m_fRadius;
        if (axis.m_fStart < -r)
        {
            const float high = axis.High();
            if (high < -r && high + (axis.m_kDirection * w) * timeSpan < -r)
            {
                return false;
            }
        }
        else if (axis.m_fStart > r)
        {
            const float low = axis.Low();
            if (low > r && low + (axis.m_kDirection * w) * timeSpan > r)
            {
                return false;
            }
        }
    }
    return true;
}

MENAGERIE_TRIANGLE_FIND(BoxTriangleFind)
{
    const OrientedBox& box = static_cast<const NiBoxBV&>(volume).GetBox();
    const BoxTriangle shape(box, v0, v1, v2);
    const NiPoint3 w = triangleVelocity - velocity;
    float contactTime = 0.0f;
    int lastAxis = -1;
    float side = 0.0f;
    Feature feature = Feature::Face;
    for (int index = 0; index < 13; ++index)
    {
        const TriangleAxis axis = shape.Axis(index);
        const float r = axis.m_fRadius;
        const float motion = (axis.m_kDirection * w) * timeSpan;
        float tau = 0.0f;
        float axisSide = 0.0f;
        if (axis.m_fStart < -r)
        {
            const float high = axis.High();
            if (high >= -r)
            {
                continue;
            }
            if (high + motion < -r)
            {
                return false;
            }
            tau = -(high + r) / (axis.m_kDirection * w);
            axisSide = -1.0f;
        }
        else if (axis.m_fStart > r)
        {
            const float low = axis.Low();
            if (low <= r)
            {
                continue;
            }
            if (low + motion > r)
            {
                return false;
            }
            tau = (r - low) / (axis.m_kDirection * w);
            axisSide = 1.0f;
        }
        else
        {
            continue;
        }
        if (tau > contactTime)
        {
            contactTime = tau;
            lastAxis = index;
            side = axisSide;
            feature = NearestFeature(index, axis, axisSide);
        }
    }

    const NiPoint3 boxCenter = box.m_kCenter + contactTime * velocity;
    const NiPoint3 move = contactTime * triangleVelocity;
    if (lastAxis < 0)
    {
        point = (box.m_kCenter + (v0 + v1 + v2) * (1.0f / 3.0f)) * 0.5f;
    }
    else if (lastAxis == 0)
    {
        point = boxCenter;
        for (int k = 0; k < 3; ++k)
        {
            point += (side * Sign(box.m_akAxis[k] * shape.Normal()) * box.m_afExtent[k]) * box.m_akAxis[k];
        }
    }
    else if (lastAxis < 4)
    {
        const NiPoint3& vertex = feature == Feature::Vertex1 ? v1 : (feature == Feature::Vertex2 ? v2 : v0);
        point = vertex + move;
    }
    else
    {
        const int i = (lastAxis - 4) / 3;
        const int j = (lastAxis - 4) % 3;
        const NiPoint3& edge = shape.Edge(j);
        const NiPoint3 direction = box.m_akAxis[i].Cross(edge);
        NiPoint3 corner = boxCenter;
        for (int m = 0; m < 3; ++m)
        {
            if (m != i)
            {
                corner += (side * Sign(direction * box.m_akAxis[m]) * box.m_afExtent[m]) * box.m_akAxis[m];
            }
        }
        const NiPoint3 on = CrossFeaturePoint(j, feature, v0, v1, v2) + move;
        const float along = ((on - corner).Cross(edge) * direction) / direction.SqrLength();
        point = corner + along * box.m_akAxis[i];
    }
    time = contactTime;
    if (computeNormals)
    {
        NiPoint3 normal = shape.Normal();
        Point3Unitize(normal);
        triangleNormal = normal;
        volumeNormal = -normal;
    }
    return true;
}
