#include "engine/collision/RayTests.h"

#include "engine/main/scene/NiAVObject.h"

bool RayTriangleIntersect(const NiPoint3& origin, const NiPoint3& direction, const NiPoint3& v0, const NiPoint3& v1,
                          const NiPoint3& v2, bool frontOnly, NiPoint3& point, float& t, float& u, float& v)
{
    const NiPoint3 edge1 = v1 - v0;
    const NiPoint3 edge2 = v2 - v0;
    const NiPoint3 p = direction.Cross(edge2);
    const float det = edge1 * p;
    float hitU;
    float hitV;
    float hitT;
    if (det >= 1e-5f)
    {
        const NiPoint3 w = origin - v0;
        hitU = w * p;
        if (hitU < 0.0f || hitU > det)
        {
            return false;
        }
        const NiPoint3 q = w.Cross(edge1);
        hitV = direction * q;
        if (hitV < 0.0f || hitU + hitV > det)
        {
            return false;
        }
        hitT = edge2 * q;
        if (hitT < 0.0f)
        {
            return false;
        }
    }
    else if (det <= -1e-5f && !frontOnly)
    {
        const NiPoint3 w = origin - v0;
        hitU = w * p;
        if (hitU > 0.0f || hitU < det)
        {
            return false;
        }
        const NiPoint3 q = w.Cross(edge1);
        hitV = direction * q;
        if (hitV > 0.0f || hitU + hitV < det)
        {
            return false;
        }
        hitT = edge2 * q;
        if (hitT > 0.0f)
        {
            return false;
        }
    }
    else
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
