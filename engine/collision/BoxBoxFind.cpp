// The first contact of two moving boxes.
#include "engine/collision/BoundingVolumeRoutines.h"
#include "engine/collision/NiBoxBV.h"
#include "engine/collision/NiSphereBV.h"
#include "engine/collision/SweptBoxContact.h"

#include <cmath>

namespace
{
// Rebuilds the point from its components along the box's axes, with the centre moved to the given
// time. A component beyond 99 percent of the extent goes to the face: with an extent of 10, both
// 9.95 and 12 become 10, while 9.8 stays.
NiPoint3 ProjectIntoBox(const OrientedBox& box, const NiPoint3& velocity, float time, const NiPoint3& point)
{
    const NiPoint3 center = box.m_kCenter + time * velocity;
    NiPoint3 result = center;
    for (int k = 0; k < 3; ++k)
    {
        const float extent = box.m_afExtent[k];
        float u = (point - center) * box.m_akAxis[k];
        if (u > 0.99f * extent)
        {
            u = extent;
        }
        else if (u < -0.99f * extent)
        {
            u = -extent;
        }
        result += u * box.m_akAxis[k];
    }
    return result;
}
} // namespace

// Leaves the point alone unless a box, swept over the whole span, stays more than 0.01 away from
// it; the point is then pulled into that box as placed at the given time. q goes second, so where
// both miss, the result lies in q's box.
void RefineBoxContactPoint(float timeSpan, const NiBoxBV& p, const NiPoint3& velocityP, const NiBoxBV& q,
                           const NiPoint3& velocityQ, float time, NiPoint3& point)
{
    // A sphere of our own rather than the library's scratch one: the box trees may run this from
    // loader threads.
    const NiSphereBV probe(0.01f, point);
    if (!BoxSphereTest(timeSpan, p, velocityP, probe, NiPoint3::ZERO))
    {
        point = ProjectIntoBox(p.GetBox(), velocityP, time, point);
    }
    if (!BoxSphereTest(timeSpan, q, velocityQ, probe, NiPoint3::ZERO))
    {
        point = ProjectIntoBox(q.GetBox(), velocityQ, time, point);
    }
}

MENAGERIE_PAIR_FIND(BoxBoxFind)
{
    const auto& boxA = static_cast<const NiBoxBV&>(a);
    const auto& boxB = static_cast<const NiBoxBV&>(b);
    SweptBoxAxis axis;
    if (!FindSweptBoxAxis(timeSpan, boxA.GetBox(), velocityA, boxB.GetBox(), velocityB, axis))
    {
        return false;
    }
    time = axis.m_fTime;
    point = SweptBoxContactPoint(boxA.GetBox(), velocityA, boxB.GetBox(), velocityB, axis);
    // Indices 0 to 2 refine against A last and higher ones against B last, giving that box the
    // final say. A negative index skips the refinement.
    if (axis.m_iAxis >= 0 && axis.m_iAxis < 3)
    {
        RefineBoxContactPoint(timeSpan, boxB, velocityB, boxA, velocityA, time, point);
    }
    else if (axis.m_iAxis >= 3)
    {
        RefineBoxContactPoint(timeSpan, boxA, velocityA, boxB, velocityB, time, point);
    }
    if (!computeNormals)
    {
        return true;
    }
    // Without an axis the normal runs from A's starting centre to the point. That can be zero when
    // the two coincide, hence the fixed x direction below.
    NiPoint3 normal = axis.m_iAxis < 0
                          ? point - boxA.GetBox().m_kCenter
                          : axis.m_fSide * SweptBoxAxisDirection(boxA.GetBox(), boxB.GetBox(), axis.m_iAxis);
    constexpr float Epsilon = 1.1920929e-7f;
    const float squared = normal.SqrLength();
    if (std::fabs(squared - 1.0f) > Epsilon)
    {
        if (squared > Epsilon)
        {
            Point3Unitize(normal);
        }
        else
        {
            normal = NiPoint3(1.0f, 0.0f, 0.0f);
        }
    }
    normalA = normal;
    normalB = -normal;
    return true;
}
