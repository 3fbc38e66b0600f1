#include "platform/pathfinding/ObstacleRelations.h"

namespace pathfinding
{
bool CornerCovered(const Obstacle& o, Vec p, Vec prev, Vec next)
{
    if (!o.box.Contains(p) || !InsideOrOn(*o.polygon, o.offset, p))
    {
        return false;
    }
    if (StrictlyInside(*o.polygon, o.offset, p))
    {
        return true;
    }
    const auto& pts = o.polygon->points;
    for (std::size_t k = 0; k < pts.size(); ++k)
    {
        if (pts[k] + o.offset == p)
        {
            return false;
        }
    }
    // On an edge: covered only when the corner's own obstacle stays on that edge's inner side
    // there. Were it to reach across, the two would meet along a seam that paths may follow.
    for (std::size_t k = 0; k < pts.size(); ++k)
    {
        const Vec e0 = pts[k] + o.offset;
        const Vec e = pts[(k + 1) % pts.size()] + o.offset - e0;
        if (Cross(e, p - e0) == 0)
        {
            return Cross(e, prev - e0) <= 0 && Cross(e, next - e0) <= 0;
        }
    }
    return false;
}

bool ObstaclesTouch(const Obstacle& a, const Obstacle& b)
{
    for (const Vec& v : b.polygon->points)
    {
        if (InsideOrOn(*a.polygon, a.offset, v + b.offset))
        {
            return true;
        }
    }
    for (const Vec& v : a.polygon->points)
    {
        if (InsideOrOn(*b.polygon, b.offset, v + a.offset))
        {
            return true;
        }
    }
    const auto& pa = a.polygon->points;
    const auto& pb = b.polygon->points;
    for (std::size_t i = 0; i < pa.size(); ++i)
    {
        for (std::size_t j = 0; j < pb.size(); ++j)
        {
            if (SegmentsCrossProperly(pa[i] + a.offset, pa[(i + 1) % pa.size()] + a.offset, pb[j] + b.offset,
                                      pb[(j + 1) % pb.size()] + b.offset))
            {
                return true;
            }
        }
    }
    return false;
}
} // namespace pathfinding
