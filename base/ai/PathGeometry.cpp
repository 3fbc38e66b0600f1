/*
 * Projects a blocked step onto the line it hit, nudging it off the blocked side, and builds point
 * lists without repeats.
 */
#include "base/ai/PathGeometry.h"

#include <cmath>

bool SlideAlongLine(const std::int32_t line[4], float& dx, float startX, float startY, float& dy)
{
    const double lx = static_cast<double>(line[2]) - line[0];
    const double ly = static_cast<double>(line[3]) - line[1];
    const double squared = lx * lx + ly * ly;
    if (squared == 0.0)
    {
        dx = 0.0f;
        dy = 0.0f;
        return false;
    }
    // For the line (0, 0, 10, 0) and the step (3, -4), t is 30 / 100 = 0.3 and the step becomes
    // (3, 0).
    const double t = (dx * lx + dy * ly) / squared;
    dx = static_cast<float>(lx * t);
    dy = static_cast<float>(ly * t);
    const double nx = static_cast<double>(startX) + dx;
    const double ny = static_cast<double>(startY) + dy;
    // From (2, -1) that step ends at (5, -1), right of the line, so dy grows by 1.
    if ((nx - line[0]) * ly > (ny - line[1]) * lx)
    {
        if (std::fabs(lx) < std::fabs(ly))
        {
            dx += ly <= 0.0 ? 1.0f : -1.0f;
        }
        else
        {
            dy += lx < 0.0 ? -1.0f : 1.0f;
        }
    }
    return true;
}

void AppendDistinctPoint(const NiPoint3& point, std::vector<NiPoint3>& out)
{
    if (out.empty() || out.back().x != point.x || out.back().y != point.y || out.back().z != point.z)
    {
        out.push_back(point);
    }
}
