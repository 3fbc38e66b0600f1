/*
 * Builds convex polygons and answers point and segment questions about them, with integer cross
 * products deciding each case. Polygons run clockwise, so a negative cross product against an edge
 * means the inner side and zero means on its line. ExpandByShape reduces a moving shape to a point
 * by growing the obstacle, after which the inside and segment tests work on that point's position
 * or path. Polygons stay in local coordinates; the tests subtract the offset from the query
 * instead of moving the vertices.
 */
#include "platform/pathfinding/Geometry.h"

#include <algorithm>
#include <cmath>

namespace pathfinding
{
Box Box::Around(Vec a, Vec b)
{
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

bool InCoordinateRange(Vec p)
{
    // The limits themselves are excluded. Differences then stay below 2^29, each product below
    // 2^58 and a cross product below 2^59.
    return p.x > -kCoordinateLimit && p.x < kCoordinateLimit && p.y > -kCoordinateLimit && p.y < kCoordinateLimit;
}

Box BoxOf(const std::vector<Vec>& points)
{
    // The default box has its maximum below its minimum and so contains no point. Growing it would
    // wrongly take in its placeholder corners, hence the start from the first point below.
    if (points.empty())
    {
        return {};
    }
    Box box{points[0].x, points[0].y, points[0].x, points[0].y};
    for (const Vec& p : points)
    {
        box.Take(p);
    }
    return box;
}

Polygon ConvexHull(std::vector<Vec> points)
{
    std::sort(points.begin(), points.end(),
              [](const Vec& a, const Vec& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    points.erase(std::unique(points.begin(), points.end()), points.end());
    Polygon result;
    // One or two distinct points are kept as they are; the inside and segment tests answer false
    // for them.
    if (points.size() < 3)
    {
        result.points = points;
        result.box = BoxOf(points);
        return result;
    }
    // Monotone chain; keeping only right turns gives the clockwise hull.
    std::vector<Vec> hull(points.size() * 2);
    std::size_t k = 0;
    for (const Vec& p : points)
    {
        // Drops the last kept point on a left turn or a straight run: for (0,0), (1,1), (2,2) the
        // product is 0 and (1,1) goes. Going left to right, this pass leaves the upper side.
        while (k >= 2 && Cross(hull[k - 1] - hull[k - 2], p - hull[k - 2]) >= 0)
        {
            --k;
        }
        hull[k++] = p;
    }
    // Protects the rightmost point, where the first pass ended, from being popped by the way back.
    const std::size_t lower = k + 1;
    for (std::size_t i = points.size() - 1; i-- > 0;)
    {
        const Vec& p = points[i];
        while (k >= lower && Cross(hull[k - 1] - hull[k - 2], p - hull[k - 2]) >= 0)
        {
            --k;
        }
        hull[k++] = p;
    }
    // The way back ends on the starting point again, so the repeat is cut off. The square with
    // corners 0 and 2 comes out as (0,0), (0,2), (2,2), (2,0).
    hull.resize(k - 1);
    result.points = std::move(hull);
    result.box = BoxOf(result.points);
    return result;
}

bool IsStrictlyConvexClockwise(const std::vector<Vec>& points)
{
    const std::size_t n = points.size();
    if (n < 3)
    {
        return false;
    }
    // Every turn to the right, and the edge directions sweep exactly one full turn (a star
    // polygon turns right everywhere too but switches half-planes more often).
    const auto half = [](Vec d) { return (d.y > 0 || (d.y == 0 && d.x > 0)) ? 0 : 1; };
    int switches = 0;
    for (std::size_t i = 0; i < n; ++i)
    {
        const Vec a = points[i];
        const Vec b = points[(i + 1) % n];
        const Vec c = points[(i + 2) % n];
        if (a == b || Cross(b - a, c - b) >= 0)
        {
            return false;
        }
        if (half(b - a) != half(c - b))
        {
            ++switches;
        }
    }
    // One full turn changes half-plane twice; a five-pointed star turns round twice and gives 4.
    return switches == 2;
}

Polygon ExpandByShape(const std::vector<Vec>& obstacle, const std::vector<Vec>& moving)
{
    std::vector<Vec> sums;
    sums.reserve(obstacle.size() * moving.size());
    for (const Vec& o : obstacle)
    {
        for (const Vec& m : moving)
        {
            // The origin position that puts corner m on corner o: o (10,0) and m (2,1) give
            // (8,-1). The hull of these differences is the expanded shape.
            sums.push_back(o - m);
        }
    }
    return ConvexHull(std::move(sums));
}

bool StrictlyInside(const Polygon& polygon, Vec offset, Vec q)
{
    const std::size_t n = polygon.points.size();
    if (n < 3 || !polygon.box.Moved(offset).Contains(q))
    {
        return false;
    }
    const Vec local = q - offset;
    for (std::size_t i = 0; i < n; ++i)
    {
        const Vec a = polygon.points[i];
        const Vec b = polygon.points[(i + 1) % n];
        // Zero means q is on the edge's line, which counts as outside here; InsideOrOn differs
        // only in letting zero pass.
        if (Cross(b - a, local - a) >= 0)
        {
            return false;
        }
    }
    return true;
}

bool InsideOrOn(const Polygon& polygon, Vec offset, Vec q)
{
    const std::size_t n = polygon.points.size();
    if (n < 3 || !polygon.box.Moved(offset).Contains(q))
    {
        return false;
    }
    const Vec local = q - offset;
    for (std::size_t i = 0; i < n; ++i)
    {
        const Vec a = polygon.points[i];
        const Vec b = polygon.points[(i + 1) % n];
        if (Cross(b - a, local - a) > 0)
        {
            return false;
        }
    }
    return true;
}

bool Less(const Fraction& a, const Fraction& b)
{
    // Cross-multiplying keeps the order because both denominators are positive; numerators may be
    // negative, as they are for crossings behind a segment's start. The products can exceed 64
    // bits.
    return static_cast<__int128>(a.num) * b.den < static_cast<__int128>(b.num) * a.den;
}

double ToDouble(const Fraction& f)
{
    return double(f.num) / double(f.den);
}

// Clips the segment's line by each edge, keeping the latest entry and the earliest exit. For the
// square with corners 0 and 2 and the segment (-2,1) to (2,1), the left edge gives A = 4, B = -8,
// so t > 1/2, and the right edge gives t < 1: enter is 1/2.
bool SegmentEnters(const Polygon& polygon, Vec offset, Vec a, Vec b, Fraction& enter, int& edge)
{
    const std::size_t n = polygon.points.size();
    if (n < 3)
    {
        return false;
    }
    const Vec la = a - offset;
    const Vec d = b - a;
    // Inside strictly means A + t B < 0 for every edge, t in [0, 1].
    bool haveLow = false;
    bool haveHigh = false;
    Fraction low{0, 1};
    Fraction high{1, 1};
    int lowEdge = -1;
    for (std::size_t i = 0; i < n; ++i)
    {
        const Vec e0 = polygon.points[i];
        const Vec e = polygon.points[(i + 1) % n] - e0;
        const std::int64_t A = Cross(e, la - e0);
        const std::int64_t B = Cross(e, d);
        // Parallel to this edge: the segment is either wholly on its inner side or can never be
        // inside.
        if (B == 0)
        {
            if (A >= 0)
            {
                return false;
            }
            continue;
        }
        if (B > 0)
        {
            // t < -A / B
            const Fraction f{-A, B};
            if (!haveHigh || Less(f, high))
            {
                high = f;
                haveHigh = true;
            }
        }
        else
        {
            // t > A / -B
            const Fraction f{A, -B};
            // Strict comparison keeps the first edge on a tie, as when entering exactly through a
            // corner.
            if (!haveLow || Less(low, f))
            {
                low = f;
                haveLow = true;
                lowEdge = int(i);
            }
        }
    }
    const Fraction zero{0, 1};
    const Fraction one{1, 1};
    // An empty open interval: the line misses the polygon or merely touches it.
    if (haveLow && haveHigh && !Less(low, high))
    {
        return false;
    }
    if (haveLow && !Less(low, one))
    {
        return false;
    }
    if (haveHigh && !Less(zero, high))
    {
        return false;
    }
    // The segment starts inside, so entry is at 0, while the edge stays the one its line crossed
    // before the start.
    if (!haveLow || Less(low, zero))
    {
        enter = zero;
    }
    else
    {
        enter = low;
    }
    edge = lowEdge >= 0 ? lowEdge : 0;
    return true;
}

bool SegmentEnters(const Polygon& polygon, Vec offset, Vec a, Vec b)
{
    // Most obstacles near a long line lie wholly to one side of it: then its box does too.
    const Box& box = polygon.box;
    const Vec d = b - a;
    const Vec la = a - offset;
    const std::int64_t s0 = Cross(d, Vec{box.minX, box.minY} - la);
    const std::int64_t s1 = Cross(d, Vec{box.maxX, box.minY} - la);
    const std::int64_t s2 = Cross(d, Vec{box.minX, box.maxY} - la);
    const std::int64_t s3 = Cross(d, Vec{box.maxX, box.maxY} - la);
    // Corners on the line count for either side, since a line that only touches the box cannot
    // reach the inside.
    if ((s0 >= 0 && s1 >= 0 && s2 >= 0 && s3 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0 && s3 <= 0))
    {
        return false;
    }
    Fraction enter;
    int edge = 0;
    return SegmentEnters(polygon, offset, a, b, enter, edge);
}

bool SegmentsCrossProperly(Vec a, Vec b, Vec c, Vec d)
{
    // Signs are multiplied instead of the cross products, whose product could overflow. A zero,
    // from an end on the other line or from collinear segments, makes the result false.
    const auto sign = [](std::int64_t v) { return (v > 0) - (v < 0); };
    const int d1 = sign(Cross(b - a, c - a));
    const int d2 = sign(Cross(b - a, d - a));
    const int d3 = sign(Cross(d - c, a - c));
    const int d4 = sign(Cross(d - c, b - c));
    return d1 * d2 < 0 && d3 * d4 < 0;
}
} // namespace pathfinding
