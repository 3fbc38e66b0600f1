#include "engine/collision/FirstRootFinder.h"

#include <algorithm>
#include <cmath>

bool SquaredGapStaysClear(float t0, float f0, float t1, float f1, float radiusSquared, float speed)
{
    // The distance falls at most speed * dt from either end, so between the ends it never falls
    // below the meeting point of the two bounds.
    const float d0 = std::sqrt(std::max(f0 + radiusSquared, 0.0f));
    const float d1 = std::sqrt(std::max(f1 + radiusSquared, 0.0f));
    const float lowest = 0.5f * (d0 + d1 - speed * (t1 - t0));
    if (!(lowest > 0.0f))
    {
        return false;
    }
    // A relative margin covers the rounding of the float distance routines, so a pruned interval
    // is one where the exact search could not have found a touch either.
    const float lowestSquared = lowest * lowest;
    return lowestSquared - radiusSquared > FirstRootFinder::Tolerance + 0.001f * (lowestSquared + radiusSquared);
}

bool FirstRootFinder::Subdivide(std::uint32_t depth, float& t0, float& f0, float& t1, float& f1) const
{
    if (f0 >= -Tolerance && f1 < Tolerance)
    {
        return true;
    }
    if (depth == 0)
    {
        return false;
    }
    if (m_pfnClear && m_pfnClear(t0, f0, t1, f1, m_pvContext))
    {
        return false;
    }
    const float mid = (t0 + t1) * 0.5f;
    const float fm = m_pfnGap(mid, m_pvContext);
    // The earlier half first, so the earliest bracketing piece wins.
    float a0 = t0;
    float g0 = f0;
    float a1 = mid;
    float g1 = fm;
    if (Subdivide(depth - 1, a0, g0, a1, g1))
    {
        t0 = a0;
        f0 = g0;
        t1 = a1;
        f1 = g1;
        return true;
    }
    a0 = mid;
    g0 = fm;
    a1 = t1;
    g1 = f1;
    if (Subdivide(depth - 1, a0, g0, a1, g1))
    {
        t0 = a0;
        f0 = g0;
        t1 = a1;
        f1 = g1;
        return true;
    }
    return false;
}

bool FirstRootFinder::Find(float t0, float f0, float t1, float f1, float& time) const
{
    if (f1 >= -Tolerance && !Subdivide(m_uiDepth, t0, f0, t1, f1))
    {
        return false;
    }
    if (std::fabs(f0) <= Tolerance)
    {
        time = t0;
        return true;
    }
    if (std::fabs(f1) <= Tolerance)
    {
        time = t1;
        return true;
    }
    if (f0 < -Tolerance || f1 >= Tolerance)
    {
        // Interpenetrating from the start.
        time = 0.0f;
        return f0 < Tolerance && f1 < Tolerance;
    }
    // f0 is above and f1 below the tolerance band: bisect, remembering the latest time found
    // touching or apart.
    float best = t0;
    for (std::uint32_t step = 0; step < m_uiSteps; ++step)
    {
        const float mid = (t0 + t1) * 0.5f;
        const float fm = m_pfnGap(mid, m_pvContext);
        if (fm >= -Tolerance)
        {
            best = mid;
        }
        if (f0 >= -Tolerance && fm < Tolerance)
        {
            t1 = mid;
            f1 = fm;
        }
        else if (fm >= -Tolerance && f1 < Tolerance)
        {
            t0 = mid;
            f0 = fm;
        }
        else
        {
            break;
        }
    }
    time = best;
    return true;
}
