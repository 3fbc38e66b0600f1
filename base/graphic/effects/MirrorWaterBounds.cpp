/*
 * Finds the screen box that covers the ground triangles reaching down to a water level. Measure
 * empties one box per slot, runs the inherited Collect, whose walk uses the overrides to reject or
 * add triangles, and then merges the boxes. The merge relies on all jobs being finished when
 * Collect returns.
 */
#include "base/graphic/effects/MirrorWaterBounds.h"

#include "engine/main/scene/NiCamera.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr std::uint32_t kSidePlanes[] = {FrustumPlanes::LEFT_PLANE, FrustumPlanes::RIGHT_PLANE,
                                         FrustumPlanes::TOP_PLANE, FrustumPlanes::BOTTOM_PLANE};
constexpr float kLargest = std::numeric_limits<float>::max();

float Held(float value)
{
    return std::clamp(value, 0.0f, 1.0f);
}
} // namespace

MirrorWaterBounds::MirrorWaterBounds(NiCamera* camera, ThreadManager* pool)
    : TriangleCollector(camera, pool), m_pool(pool ? pool : THREADMANAGER())
{
    // Triangles facing away from the camera widen the box too.
    backFaceTest = false;
    // Each worker widens only the box of its own slot, so the triangles need no lock.
    multiThreaded = false;
}

bool MirrorWaterBounds::Measure(NiAVObject* ground, float waterLevel, Point& minimum, Point& maximum)
{
    m_waterLevel = waterLevel;
    const std::size_t slots = static_cast<std::size_t>(m_pool->GetWorkerCount()) + 1;
    // An inverted box counts as empty: the first corner replaces both limits, and a slot that got
    // no triangle changes nothing in the merge.
    m_minima.assign(slots, Point{kLargest, kLargest});
    m_maxima.assign(slots, Point{-kLargest, -kLargest});
    m_added = false;
    minimum = {kLargest, kLargest};
    maximum = {-kLargest, -kLargest};
    Collect(ground);
    for (std::size_t i = 0; i < slots; ++i)
    {
        for (int axis = 0; axis < 2; ++axis)
        {
            minimum[axis] = std::min(minimum[axis], m_minima[i][axis]);
            maximum[axis] = std::max(maximum[axis], m_maxima[i][axis]);
        }
    }
    return m_added;
}

bool MirrorWaterBounds::IsTriangleCulled(const Triangle& triangle) const
{
    // One corner at or below the level keeps the triangle: at level -100, heights of -50, -90 and
    // -120 pass.
    if (triangle[0].z > m_waterLevel && triangle[1].z > m_waterLevel && triangle[2].z > m_waterLevel)
    {
        return true;
    }
    const FrustumPlanes& planes = GetCamera()->GetFrustumPlanes();
    for (const std::uint32_t side : kSidePlanes)
    {
        const Plane& plane = planes.m_akPlanes[side];
        // All three corners must lie outside the same plane. A triangle whose corners are outside
        // different planes may still cross the view, so it is kept.
        if (plane.Distance(triangle[0]) < 0.0f && plane.Distance(triangle[1]) < 0.0f &&
            plane.Distance(triangle[2]) < 0.0f)
        {
            return true;
        }
    }
    return false;
}

void MirrorWaterBounds::AddTriangleToBounds(const Triangle& triangle, std::uint32_t slot)
{
    if (slot >= m_minima.size())
    {
        slot = 0;
    }
    Point& low = m_minima[slot];
    Point& high = m_maxima[slot];
    const NiCamera& camera = *GetCamera();
    const ViewportRect& port = camera.GetViewPort();
    for (const NiPoint3& corner : triangle)
    {
        // NaN marks a result that was never written, which tells a corner without a usable
        // projection from one that is merely outside the view.
        float x = std::numeric_limits<float>::quiet_NaN();
        float y = x;
        if (!WorldToScreenPoint(camera, corner, x, y))
        {
            if (std::isnan(x) || std::isnan(y))
            {
                low = {0.0f, 0.0f};
                high = {1.0f, 1.0f};
                continue;
            }
            // Outside the view: clip coordinates, mapped like the view's own and held to it.
            x = (port.m_right - port.m_left) * 0.5f * x + (port.m_right + port.m_left) * 0.5f;
            // With a port from 0 to 1, a clip coordinate of 1.5 maps to 1.25 and is then held at
            // 1.
            y = (port.m_top - port.m_bottom) * 0.5f * y + (port.m_top + port.m_bottom) * 0.5f;
        }
        x = Held(x);
        y = Held(y);
        low = {std::min(low[0], x), std::min(low[1], y)};
        high = {std::max(high[0], x), std::max(high[1], y)};
    }
    m_added = true;
}
