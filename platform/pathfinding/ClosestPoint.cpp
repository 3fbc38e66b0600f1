#include "platform/pathfinding/ClosestPoint.h"

#include "platform/pathfinding/MeshData.h"
#include "platform/pathfinding/MeshImpl.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace pathfinding
{
namespace
{
constexpr std::int64_t kExhaustiveRadius = 16;
constexpr std::size_t kMaxEdgePairs = 40000;

struct Best
{
    bool found = false;
    Vec point;
    std::int64_t distance2 = 0;

    void Offer(Vec q, Vec p)
    {
        const Vec d = q - p;
        const std::int64_t d2 = Dot(d, d);
        if (!found || d2 < distance2 || (d2 == distance2 && (q.y < point.y || (q.y == point.y && q.x < point.x))))
        {
            found = true;
            point = q;
            distance2 = d2;
        }
    }
};

bool Usable(const CollisionWorld& world, Vec q, Vec p, std::int64_t maxDistance, const Box* area)
{
    const Vec d = q - p;
    return Dot(d, d) <= maxDistance * maxDistance && (!area || area->Contains(q)) && world.PointFree(q);
}

// The obstacles gathered over the searched square, bucketed on a coarse grid over it: every point
// tried lies in the square, so whatever covers it is among them, and a point looks only at its
// bucket instead of asking the world (hash lookups per point) again. The answer is the world's.
class NearestFreeCover
{
public:
    NearestFreeCover(const CollisionWorld& world, const Box& square, std::vector<Obstacle> obstacles)
        : m_world(world), m_square(square), m_obstacles(std::move(obstacles))
    {
        const std::int64_t side = std::max(square.maxX - square.minX, square.maxY - square.minY) + 1;
        m_shift = 0;
        while ((side >> m_shift) > kNearestFreeBuckets)
        {
            ++m_shift;
        }
        m_columns = std::size_t(((square.maxX - square.minX) >> m_shift) + 1);
        const std::size_t rows = std::size_t(((square.maxY - square.minY) >> m_shift) + 1);
        m_first.assign(m_columns * rows + 1, 0);
        // Two passes: count each bucket's obstacles, then lay them out in one array.
        for (int pass = 0; pass < 2; ++pass)
        {
            for (std::size_t i = 0; i < m_obstacles.size(); ++i)
            {
                const Box& b = m_obstacles[i].box;
                if (!b.Overlaps(square))
                {
                    continue;
                }
                const std::size_t x0 = Column(std::max(b.minX, square.minX));
                const std::size_t x1 = Column(std::min(b.maxX, square.maxX));
                const std::size_t y0 = Row(std::max(b.minY, square.minY));
                const std::size_t y1 = Row(std::min(b.maxY, square.maxY));
                for (std::size_t y = y0; y <= y1; ++y)
                {
                    for (std::size_t x = x0; x <= x1; ++x)
                    {
                        const std::size_t bucket = y * m_columns + x;
                        if (pass == 0)
                        {
                            ++m_first[bucket + 1];
                        }
                        else
                        {
                            m_members[m_fill[bucket]++] = std::uint32_t(i);
                        }
                    }
                }
            }
            if (pass == 0)
            {
                for (std::size_t b = 1; b < m_first.size(); ++b)
                {
                    m_first[b] += m_first[b - 1];
                }
                m_members.resize(m_first.back());
                m_fill.assign(m_first.begin(), m_first.end() - 1);
            }
        }
    }

    // What world.PointFree(q) answers, for q inside the square.
    bool Free(Vec q) const
    {
        const std::size_t bucket = Row(q.y) * m_columns + Column(q.x);
        if (!OnMesh(bucket, q))
        {
            return false;
        }
        for (std::size_t k = m_first[bucket]; k < m_first[bucket + 1]; ++k)
        {
            const Obstacle& o = m_obstacles[m_members[k]];
            if (o.box.Contains(q) && InsideExpansion(*o.polygon, q - o.offset))
            {
                return false;
            }
        }
        return true;
    }

    bool Usable(Vec q, Vec p, std::int64_t maxDistance, const Box* area) const
    {
        const Vec d = q - p;
        return Dot(d, d) <= maxDistance * maxDistance && (!area || area->Contains(q)) && Free(q);
    }

    const std::vector<Obstacle>& Obstacles() const { return m_obstacles; }

    // Whether q (inside the square) was tried before, marking it tried. Candidates lie close
    // together and their tried points overlap; a point tried again cannot change the answer. A
    // small open-addressed table remembers them; once it is half full nothing more is noted.
    bool TriedBefore(Vec q)
    {
        if (m_tried.empty())
        {
            m_tried.assign(kTriedSlots, kTriedEmpty);
        }
        const std::uint64_t key = std::uint64_t(q.x - m_square.minX) | (std::uint64_t(q.y - m_square.minY) << 32);
        std::size_t slot = std::size_t((key * 0x9E3779B97F4A7C15ull) >> 54) % kTriedSlots;
        while (m_tried[slot] != kTriedEmpty)
        {
            if (m_tried[slot] == key)
            {
                return true;
            }
            slot = (slot + 1) % kTriedSlots;
        }
        if (m_triedCount < kTriedSlots / 2)
        {
            m_tried[slot] = key;
            ++m_triedCount;
        }
        return false;
    }

private:
    static constexpr std::int64_t kNearestFreeBuckets = 16;
    static constexpr std::size_t kTriedSlots = 1024;
    static constexpr std::uint64_t kTriedEmpty = ~std::uint64_t(0);

    // StrictlyInside for a point already inside the polygon's box, given relative to the polygon:
    // the same edge tests without the box test and the wrap-around index.
    static bool InsideExpansion(const Polygon& polygon, Vec local)
    {
        const std::vector<Vec>& points = polygon.points;
        const std::size_t n = points.size();
        if (n < 3)
        {
            return false;
        }
        Vec a = points[n - 1];
        for (std::size_t i = 0; i < n; ++i)
        {
            const Vec b = points[i];
            if (Cross(b - a, local - a) >= 0)
            {
                return false;
            }
            a = b;
        }
        return true;
    }

    // A bucket whose four corners lie in one face (a closed triangle) lies in it whole, so its
    // points are on the mesh without a face lookup each.
    bool OnMesh(std::size_t bucket, Vec q) const
    {
        if (m_inOneFace.empty())
        {
            m_inOneFace.assign(m_first.size() - 1, kFaceUnknown);
        }
        if (m_inOneFace[bucket] == kFaceUnknown)
        {
            const std::int64_t x0 = m_square.minX + (std::int64_t(bucket % m_columns) << m_shift);
            const std::int64_t y0 = m_square.minY + (std::int64_t(bucket / m_columns) << m_shift);
            const std::int64_t x1 = std::min(x0 + (std::int64_t(1) << m_shift) - 1, m_square.maxX);
            const std::int64_t y1 = std::min(y0 + (std::int64_t(1) << m_shift) - 1, m_square.maxY);
            const Vec corners[4] = {{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}};
            const int face = m_world.FaceOf(corners[0]);
            bool whole = face >= 0;
            for (int i = 1; i < 4 && whole; ++i)
            {
                whole = InCoordinateRange(corners[i]) && m_world.Mesh().Data().Contains(face, corners[i]);
            }
            m_inOneFace[bucket] = whole ? kFaceWhole : kFaceMixed;
        }
        return m_inOneFace[bucket] == kFaceWhole || m_world.OnMesh(q);
    }

    std::size_t Column(std::int64_t x) const { return std::size_t((x - m_square.minX) >> m_shift); }
    std::size_t Row(std::int64_t y) const { return std::size_t((y - m_square.minY) >> m_shift); }

    const CollisionWorld& m_world;
    Box m_square;
    std::vector<Obstacle> m_obstacles;
    int m_shift = 0;
    std::size_t m_columns = 1;
    std::vector<std::size_t> m_first;
    std::vector<std::size_t> m_fill;
    std::vector<std::uint32_t> m_members;
    static constexpr std::uint8_t kFaceUnknown = 0;
    static constexpr std::uint8_t kFaceWhole = 1;
    static constexpr std::uint8_t kFaceMixed = 2;
    mutable std::vector<std::uint8_t> m_inOneFace;
    std::vector<std::uint64_t> m_tried;
    std::size_t m_triedCount = 0;
};
} // namespace

bool NearestFreePoint(const CollisionWorld& world, Vec p, std::int64_t maxDistance, const Box* area, Vec& out)
{
    if (maxDistance < 0 || !InCoordinateRange(p))
    {
        return false;
    }
    if ((!area || area->Contains(p)) && world.PointFree(p))
    {
        out = p;
        return true;
    }
    Best best;
    if (maxDistance <= kExhaustiveRadius)
    {
        for (std::int64_t y = p.y - maxDistance; y <= p.y + maxDistance; ++y)
        {
            for (std::int64_t x = p.x - maxDistance; x <= p.x + maxDistance; ++x)
            {
                const Vec q{x, y};
                const Vec d = q - p;
                if (Dot(d, d) > maxDistance * maxDistance || (best.found && Dot(d, d) > best.distance2))
                {
                    continue;
                }
                if (Usable(world, q, p, maxDistance, area))
                {
                    best.Offer(q, p);
                }
            }
        }
        if (best.found)
        {
            out = best.point;
        }
        return best.found;
    }
    // The nearest point of the free region lies on an obstacle edge: the foot of p on an edge, a
    // corner, or where two edges cross. Whole-unit points next to those are tried.
    const Box square{p.x - maxDistance, p.y - maxDistance, p.x + maxDistance, p.y + maxDistance};
    std::vector<Obstacle> gathered;
    world.Gather(square, gathered);
    NearestFreeCover cover(world, square, std::move(gathered));
    const std::vector<Obstacle>& near = cover.Obstacles();
    struct Edge
    {
        Vec a;
        Vec b;
    };
    std::vector<Edge> edges;
    for (const Obstacle& o : near)
    {
        const auto& pts = o.polygon->points;
        for (std::size_t i = 0; i < pts.size(); ++i)
        {
            edges.push_back({pts[i] + o.offset, pts[(i + 1) % pts.size()] + o.offset});
        }
    }
    if (area)
    {
        const Vec c[4] = {
            {area->minX, area->minY}, {area->minX, area->maxY}, {area->maxX, area->maxY}, {area->maxX, area->minY}};
        for (int i = 0; i < 4; ++i)
        {
            edges.push_back({c[i], c[(i + 1) % 4]});
        }
    }
    std::vector<std::pair<double, double>> candidates;
    for (const Edge& e : edges)
    {
        candidates.emplace_back(double(e.a.x), double(e.a.y));
        const Vec d = e.b - e.a;
        const double len2 = double(Dot(d, d));
        if (len2 > 0)
        {
            const double t = std::clamp(double(Dot(p - e.a, d)) / len2, 0.0, 1.0);
            candidates.emplace_back(double(e.a.x) + t * double(d.x), double(e.a.y) + t * double(d.y));
        }
    }
    if (edges.size() * edges.size() <= kMaxEdgePairs)
    {
        // Two edges cross only where their boxes meet, and a crossing on an edge whose box lies
        // beyond the reach is dropped below: such pairs are not worked out.
        const std::int64_t crossingReach = maxDistance + 3;
        std::vector<Box> boxes(edges.size());
        // The edges in reach, by the left side of their boxes: a sweep meets each pair of boxes
        // that overlap once.
        std::vector<std::size_t> sweep;
        for (std::size_t i = 0; i < edges.size(); ++i)
        {
            const Edge& e = edges[i];
            boxes[i] = {std::min(e.a.x, e.b.x), std::min(e.a.y, e.b.y), std::max(e.a.x, e.b.x), std::max(e.a.y, e.b.y)};
            if (boxes[i].Overlaps({p.x - crossingReach, p.y - crossingReach, p.x + crossingReach, p.y + crossingReach}))
            {
                sweep.push_back(i);
            }
        }
        std::sort(sweep.begin(), sweep.end(),
                  [&](std::size_t l, std::size_t r) { return boxes[l].minX < boxes[r].minX; });
        for (std::size_t a = 0; a < sweep.size(); ++a)
        {
            for (std::size_t b = a + 1; b < sweep.size() && boxes[sweep[b]].minX <= boxes[sweep[a]].maxX; ++b)
            {
                // Worked out from the lower-numbered edge, as every pair always was: the same
                // crossing to the last bit.
                const std::size_t i = std::min(sweep[a], sweep[b]);
                const std::size_t j = std::max(sweep[a], sweep[b]);
                if (!boxes[i].Overlaps(boxes[j]))
                {
                    continue;
                }
                const Vec r = edges[i].b - edges[i].a;
                const Vec s = edges[j].b - edges[j].a;
                const std::int64_t denom = Cross(r, s);
                if (denom == 0)
                {
                    continue;
                }
                const double t = double(Cross(edges[j].a - edges[i].a, s)) / double(denom);
                const double u = double(Cross(edges[j].a - edges[i].a, r)) / double(denom);
                if (t >= 0 && t <= 1 && u >= 0 && u <= 1)
                {
                    candidates.emplace_back(double(edges[i].a.x) + t * double(r.x),
                                            double(edges[i].a.y) + t * double(r.y));
                }
            }
        }
    }
    // Nearest candidates first: every point tried around a candidate lies within kNearbyReach of
    // it, so once a candidate is further than the best point found by more than that, neither it
    // nor any later one can offer a nearer point (the answer is the same as trying them all).
    constexpr double kNearbyReach = 3.0;
    const double reach = double(maxDistance) + 2.0;
    std::vector<std::pair<double, std::pair<double, double>>> byDistance;
    byDistance.reserve(candidates.size());
    for (const auto& candidate : candidates)
    {
        const double h = std::hypot(candidate.first - double(p.x), candidate.second - double(p.y));
        if (h <= reach)
        {
            byDistance.emplace_back(h, candidate);
        }
    }
    std::sort(byDistance.begin(), byDistance.end());
    for (const auto& [h, at] : byDistance)
    {
        if (best.found && h > kNearbyReach && (h - kNearbyReach) * (h - kNearbyReach) > double(best.distance2))
        {
            break;
        }
        const auto [cx, cy] = at;
        const std::int64_t bx = std::int64_t(std::floor(cx));
        const std::int64_t by = std::int64_t(std::floor(cy));
        for (std::int64_t y = by - 1; y <= by + 2; ++y)
        {
            for (std::int64_t x = bx - 1; x <= bx + 2; ++x)
            {
                const Vec q{x, y};
                const Vec d = q - p;
                if ((best.found && Dot(d, d) > best.distance2) || Dot(d, d) > maxDistance * maxDistance ||
                    cover.TriedBefore(q))
                {
                    continue;
                }
                if (cover.Usable(q, p, maxDistance, area))
                {
                    best.Offer(q, p);
                }
            }
        }
    }
    if (best.found)
    {
        out = best.point;
    }
    return best.found;
}

Vec LastFreePointAlong(const CollisionWorld& world, Vec a, Vec b, const Box* area)
{
    if (a == b)
    {
        return a;
    }
    double tEnd = 1.0;
    Hit hit;
    const bool blocked = world.FirstHit(a, b, hit);
    if (blocked)
    {
        tEnd = ToDouble(hit.at);
    }
    const Vec d = b - a;
    if (area)
    {
        // Leave the rectangle no further than its edge.
        const auto clip = [&](double from, double delta, double low, double high)
        {
            if (delta > 0)
            {
                tEnd = std::min(tEnd, (high - from) / delta);
            }
            else if (delta < 0)
            {
                tEnd = std::min(tEnd, (low - from) / delta);
            }
        };
        clip(double(a.x), double(d.x), double(area->minX), double(area->maxX));
        clip(double(a.y), double(d.y), double(area->minY), double(area->maxY));
    }
    if (!blocked && tEnd >= 1.0 && world.OnMesh(b) && (!area || area->Contains(b)))
    {
        return b;
    }
    const double length = Length(d);
    for (double back = 0.0; back < length; back = back == 0.0 ? 0.5 : back * 2.0)
    {
        const double t = tEnd - back / length;
        if (t <= 0.0)
        {
            break;
        }
        const double qx = double(a.x) + t * double(d.x);
        const double qy = double(a.y) + t * double(d.y);
        Vec options[4] = {{std::int64_t(std::floor(qx)), std::int64_t(std::floor(qy))},
                          {std::int64_t(std::ceil(qx)), std::int64_t(std::floor(qy))},
                          {std::int64_t(std::floor(qx)), std::int64_t(std::ceil(qy))},
                          {std::int64_t(std::ceil(qx)), std::int64_t(std::ceil(qy))}};
        std::sort(std::begin(options), std::end(options),
                  [&](const Vec& l, const Vec& r) { return Dot(l - b, l - b) < Dot(r - b, r - b); });
        for (const Vec& q : options)
        {
            if (q == a || (area && !area->Contains(q)))
            {
                continue;
            }
            if (Dot(q - b, q - b) < Dot(a - b, a - b) && world.SegmentFree(a, q))
            {
                return q;
            }
        }
    }
    return a;
}
} // namespace pathfinding
