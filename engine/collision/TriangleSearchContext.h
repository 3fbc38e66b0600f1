#pragma once
// What the sphere-triangle gap function sees: the centre at time 0, its velocity relative to the
// triangle, the triangle, r^2, and the closest point's edge parameters of the last evaluation.
#include "engine/collision/GeomShapes.h"

struct SphereTriangleContext
{
    NiPoint3 m_kCenter;
    NiPoint3 m_kVelocity;
    GeomTriangle m_kTriangle;
    float m_fRadiusSquared = 0.0f;
    float m_fS = 0.0f;
    float m_fT = 0.0f;
};

// The segment, its velocity relative to the triangle, the triangle, r^2, and the parameters of
// the last evaluation.
struct CapsuleTriangleContext
{
    GeomSegment m_kSegment;
    NiPoint3 m_kVelocity;
    GeomTriangle m_kTriangle;
    float m_fRadiusSquared = 0.0f;
    float m_fR = 0.0f;
    float m_fS = 0.0f;
    float m_fT = 0.0f;
};
