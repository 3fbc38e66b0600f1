#pragma once
// The plain float records the collision routines measure. A shape is an origin plus edge vectors;
// edges need not be orthogonal or of unit length.
#include "engine/main/math/NiPoint3.h"

// Points O + r D, r in [0, 1]; the end point is O + D.
struct GeomSegment
{
    NiPoint3 m_kOrigin;
    NiPoint3 m_kDirection;
};

// Points V0 + s E0 + t E1 with s, t >= 0 and s + t <= 1 (E0 = V1 - V0, E1 = V2 - V0).
struct GeomTriangle
{
    NiPoint3 m_kOrigin;
    NiPoint3 m_kEdge0;
    NiPoint3 m_kEdge1;
};

// Points Q + s F0 + t F1 with s, t in [0, 1].
struct GeomParallelogram
{
    NiPoint3 m_kOrigin;
    NiPoint3 m_kEdge0;
    NiPoint3 m_kEdge1;
};

// Points B + s G0 + t G1 + u G2 with s, t, u in [0, 1].
struct GeomParallelepiped
{
    NiPoint3 m_kOrigin;
    NiPoint3 m_kEdge0;
    NiPoint3 m_kEdge1;
    NiPoint3 m_kEdge2;
};

// The segment swept by a sphere of the radius.
struct GeomCapsule
{
    GeomSegment m_kSegment;
    float m_fRadius = 0.0f;
};

// E0 x E1 made unit; a degenerate triangle gives the zero vector.
NiPoint3& TriangleUnitNormal(const GeomTriangle& triangle, NiPoint3& normal);
// O + r D.
NiPoint3& SegmentPointAt(const GeomSegment& segment, float r, NiPoint3& point);
// Exact float equality of all fields.
bool SegmentEquals(const GeomSegment& a, const GeomSegment& b);
bool CapsuleShapeEquals(const GeomCapsule& a, const GeomCapsule& b);
