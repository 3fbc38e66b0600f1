#include "platform/pathfinding/LandmarkTable.h"

#include "platform/pathfinding/CornerGraph.h"
#include "platform/pathfinding/SightSweep.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <queue>
#include <utility>

namespace pathfinding
{
namespace
{
constexpr double kInfinity = std::numeric_limits<double>::infinity();
// Sums of square roots taken in another order may differ in their last bits: the bounds keep
// this much below the distances they come from.
constexpr double kSlack = 1e-6;

// The live corner nearest to the point; kNoCorner when there is none.
std::uint32_t NearestCorner(const CornerGraph& graph, Vec point)
{
    std::uint32_t best = CornerGraph::kNoCorner;
    std::int64_t bestDistance = std::numeric_limits<std::int64_t>::max();
    for (std::uint32_t c = 0; c < graph.CornerCount(); ++c)
    {
        if (!graph.Live(c))
        {
            continue;
        }
        const Vec d = graph.Corner(c).p - point;
        const std::int64_t distance = Dot(d, d);
        if (distance < bestDistance)
        {
            bestDistance = distance;
            best = c;
        }
    }
    return best;
}
} // namespace

void LandmarkTable::Build(CornerGraph& graph)
{
    const std::size_t count = graph.CornerCount();
    m_distances.assign(count * kLandmarks, kInfinity);
    // Around the border: for most trips one of them lies behind the start, seen from the goal.
    const Box& b = graph.Bounds();
    const std::int64_t midX = b.minX + (b.maxX - b.minX) / 2;
    const std::int64_t midY = b.minY + (b.maxY - b.minY) / 2;
    const Vec places[kLandmarks] = {{b.minX, b.minY}, {midX, b.minY}, {b.maxX, b.minY}, {b.maxX, midY},
                                    {b.maxX, b.maxY}, {midX, b.maxY}, {b.minX, b.maxY}, {b.minX, midY}};
    SightSweep sweep;
    using Item = std::pair<double, std::uint32_t>;
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
    std::vector<double> distance(count);
    for (int l = 0; l < kLandmarks; ++l)
    {
        const std::uint32_t source = NearestCorner(graph, places[l]);
        if (source == CornerGraph::kNoCorner)
        {
            continue;
        }
        // The landmark is a bare point where the corner stands: its first line may leave in any
        // direction, as a search's way to a goal may end in any.
        const Vec from = graph.Corner(source).p;
        std::fill(distance.begin(), distance.end(), kInfinity);
        sweep.Start(graph, from, CornerGraph::kNoCorner);
        sweep.Finish();
        for (const std::uint32_t c : sweep.Seen())
        {
            const double d = Length(graph.Corner(c).p - from);
            if (d < distance[c])
            {
                distance[c] = d;
                open.push({d, c});
            }
        }
        while (!open.empty())
        {
            const auto [d, c] = open.top();
            open.pop();
            if (d > distance[c])
            {
                continue;
            }
            const Vec p = graph.Corner(c).p;
            for (const std::uint32_t n : graph.Neighbours(c))
            {
                if (!graph.Live(n))
                {
                    continue;
                }
                const double through = d + Length(graph.Corner(n).p - p);
                if (through < distance[n])
                {
                    distance[n] = through;
                    open.push({through, n});
                }
            }
        }
        for (std::size_t c = 0; c < count; ++c)
        {
            m_distances[c * kLandmarks + std::size_t(l)] = distance[c];
        }
    }
}

bool LandmarkTable::DistancesTo(Vec point, const CornerGraph& graph, const std::vector<std::uint32_t>& seen,
                                Goal& out) const
{
    out.fill(kInfinity);
    for (const std::uint32_t c : seen)
    {
        if (!graph.Live(c))
        {
            continue;
        }
        const double line = Length(graph.Corner(c).p - point);
        const double* d = Distances(c);
        for (int l = 0; l < kLandmarks; ++l)
        {
            out[std::size_t(l)] = std::min(out[std::size_t(l)], d[l] + line);
        }
    }
    bool reached = false;
    for (double& d : out)
    {
        if (d < kInfinity)
        {
            d -= kSlack;
            reached = true;
        }
    }
    return reached;
}
} // namespace pathfinding
