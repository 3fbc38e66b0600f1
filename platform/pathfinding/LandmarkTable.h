#pragma once
// Shortest distances over a corner graph from a few landmarks spread around the mesh. For a goal
// t and any corner v, d(L, t) - d(L, v) is a lower bound on every way from v to t that a search
// over the graph (and any obstacles beyond it) can find, far tighter than the straight line
// where walls force detours. The distances hold only while the graph does not change: an
// obstacle that goes may open shorter ways, and a corner that comes has no distance.
#include "platform/pathfinding/Geometry.h"

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

namespace pathfinding
{
class CornerGraph;

class LandmarkTable
{
public:
    static constexpr int kLandmarks = 8;
    using Goal = std::array<double, kLandmarks>;

    // Works the distances out afresh (every corner's sight is brought up to date on the way).
    void Build(CornerGraph& graph);
    bool Empty() const { return m_distances.empty(); }
    // The distances from each landmark to the corner (infinite where no way leads).
    const double* Distances(std::uint32_t corner) const { return &m_distances[std::size_t(corner) * kLandmarks]; }
    // The distances from each landmark to a point, given the corners the point sees (lines that
    // do not cut into the corner's obstacle); infinite where none leads. False when no landmark
    // reaches the point.
    bool DistancesTo(Vec point, const CornerGraph& graph, const std::vector<std::uint32_t>& seen, Goal& out) const;
    // The lower bound on the way from the corner to the goal whose distances are `goal`.
    double Bound(std::uint32_t corner, const Goal& goal) const
    {
        const double* d = Distances(corner);
        double bound = 0.0;
        for (int l = 0; l < kLandmarks; ++l)
        {
            // A landmark that does not reach the goal gives no bound: its +infinity would hide
            // every corner from a search whose goal is out of reach, and the partial path must
            // still end at the point nearest the goal. An unreached corner gives -infinity.
            if (goal[std::size_t(l)] == std::numeric_limits<double>::infinity())
                continue;
            const double b = goal[std::size_t(l)] - d[l];
            bound = b > bound ? b : bound;
        }
        return bound;
    }

private:
    std::vector<double> m_distances;
};
} // namespace pathfinding
