/*
 * Small helpers on the plain shape records: a triangle's normal, a point along a segment and exact
 * comparisons.
 */
#include "engine/collision/GeomShapes.h"

NiPoint3& TriangleUnitNormal(const GeomTriangle& triangle, NiPoint3& normal)
{
    normal = triangle.m_kEdge0.Cross(triangle.m_kEdge1);
    Point3Unitize(normal);
    return normal;
}

NiPoint3& SegmentPointAt(const GeomSegment& segment, float r, NiPoint3& point)
{
    // r is not clamped, so values outside 0 to 1 give points beyond the segment's ends.
    point = segment.m_kOrigin + segment.m_kDirection * r;
    return point;
}

bool SegmentEquals(const GeomSegment& a, const GeomSegment& b)
{
    return a.m_kOrigin == b.m_kOrigin && a.m_kDirection == b.m_kDirection;
}

bool CapsuleShapeEquals(const GeomCapsule& a, const GeomCapsule& b)
{
    return SegmentEquals(a.m_kSegment, b.m_kSegment) && a.m_fRadius == b.m_fRadius;
}
