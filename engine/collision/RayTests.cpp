#include "engine/collision/RayTests.h"

#include "engine/main/scene/NiAVObject.h"

bool RayTriangleIntersect(const NiPoint3& origin, const NiPoint3& direction, const NiPoint3& v0, const NiPoint3& v1,
                          const NiPoint3& v2, bool frontOnly, NiPoint3& point, float& t, float& u, float& v)
{
    const NiPoint3 edge1 = v1 - v0;
    const NiPoint3 edge2 = v2 - v0;
    const NiPoint3 p = direction.Cross(edge2);
    const float det = edge1 * p;
    const bool front = det >= 1e-5f;
    if (!front && (frontOnly || det > -1e-5f))
    {
        return false;
    }
    // All three tests are taken together: on rays that hit or miss at random one combined
    // branch costs less than a branch per test.
    const NiPoint3 w = origin - v0;
    const float hitU = w * p;
    const NiPoint3 q = w.Cross(edge1);
    const float hitV = direction * q;
    const float hitT = edge2 * q;
    // A back face (det <= -1e-5) passes the same tests with the inequalities reversed.
    const bool inside = front
                            ? ((hitU >= 0.0f) & (hitU <= det) & (hitV >= 0.0f) & (hitU + hitV <= det) & (hitT >= 0.0f))
                            : ((hitU <= 0.0f) & (hitU >= det) & (hitV <= 0.0f) & (hitU + hitV >= det) & (hitT <= 0.0f));
    if (!inside)
    {
        return false;
    }
    const float inverse = 1.0f / det;
    t = hitT * inverse;
    u = hitU * inverse;
    v = hitV * inverse;
    point = origin + direction * t;
    return true;
}

bool RayHitsWorldBound(const NiAVObject& object, const NiPoint3& origin, const NiPoint3& direction)
{
    const BoundSphere& bound = object.GetWorldBound();
    const NiPoint3 diff = origin - bound.m_kCenter;
    const float k = diff.SqrLength() - bound.m_fRadius * bound.m_fRadius;
    if (k <= 0.0f)
    {
        return true;
    }
    const float b = diff * direction;
    if (b >= 0.0f)
    {
        return false;
    }
    return k * direction.SqrLength() <= b * b;
}
