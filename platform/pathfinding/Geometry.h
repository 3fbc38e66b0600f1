#pragma once
// Exact integer geometry of the library. Coordinates stay within kCoordinateLimit, so every
// cross product of differences fits 64 bits and every comparison of two crossing parameters
// fits 128 bits.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace pathfinding
{
constexpr std::int64_t kCoordinateLimit = std::int64_t(1) << 28;
constexpr std::int64_t kShapeCoordinateLimit = std::int64_t(1) << 24;

struct Vec
{
    std::int64_t x = 0;
    std::int64_t y = 0;
    friend bool operator==(const Vec&, const Vec&) = default;
};

inline Vec operator+(Vec a, Vec b)
{
    return {a.x + b.x, a.y + b.y};
}
inline Vec operator-(Vec a, Vec b)
{
    return {a.x - b.x, a.y - b.y};
}
inline std::int64_t Cross(Vec a, Vec b)
{
    return a.x * b.y - a.y * b.x;
}
inline std::int64_t Dot(Vec a, Vec b)
{
    return a.x * b.x + a.y * b.y;
}
inline double Length(Vec v)
{
    return std::sqrt(double(v.x) * double(v.x) + double(v.y) * double(v.y));
}

struct Box
{
    std::int64_t minX = 0;
    std::int64_t minY = 0;
    std::int64_t maxX = -1;
    std::int64_t maxY = -1;

    bool Overlaps(const Box& o) const { return minX <= o.maxX && o.minX <= maxX && minY <= o.maxY && o.minY <= maxY; }
    bool Contains(Vec p) const { return p.x >= minX && p.x <= maxX && p.y >= minY && p.y <= maxY; }
    Box Moved(Vec d) const { return {minX + d.x, minY + d.y, maxX + d.x, maxY + d.y}; }
    bool Holds(const Box& o) const { return o.minX >= minX && o.minY >= minY && o.maxX <= maxX && o.maxY <= maxY; }
    // The least box holding both (both not empty).
    Box United(const Box& o) const
    {
        return {std::min(minX, o.minX), std::min(minY, o.minY), std::max(maxX, o.maxX), std::max(maxY, o.maxY)};
    }
    // Grows the box (not empty) to hold p.
    void Take(Vec p) { *this = United({p.x, p.y, p.x, p.y}); }
    static Box Around(Vec a, Vec b);
};

// A convex polygon, clockwise with y pointing up (its inside lies right of every edge), with no
// collinear or repeated vertices.
struct Polygon
{
    std::vector<Vec> points;
    Box box;
};

bool InCoordinateRange(Vec p);
Box BoxOf(const std::vector<Vec>& points);
// The clockwise convex hull without collinear points.
Polygon ConvexHull(std::vector<Vec> points);
// Strictly convex, clockwise, at least three vertices.
bool IsStrictlyConvexClockwise(const std::vector<Vec>& points);
// obstacle + (-moving): where the moving shape's origin makes the two overlap.
Polygon ExpandByShape(const std::vector<Vec>& obstacle, const std::vector<Vec>& moving);

// q strictly inside polygon + offset (touching is not inside).
bool StrictlyInside(const Polygon& polygon, Vec offset, Vec q);
// q inside or on the boundary of polygon + offset.
bool InsideOrOn(const Polygon& polygon, Vec offset, Vec q);

// A non-negative fraction num / den with den > 0.
struct Fraction
{
    std::int64_t num = 0;
    std::int64_t den = 1;
};
bool Less(const Fraction& a, const Fraction& b);
double ToDouble(const Fraction& f);

// Whether the segment a-b passes through the inside of polygon + offset; when it does, `enter`
// is the segment parameter in [0, 1] where it first does and `edge` the edge crossed there.
bool SegmentEnters(const Polygon& polygon, Vec offset, Vec a, Vec b, Fraction& enter, int& edge);
// The same without the entry details.
bool SegmentEnters(const Polygon& polygon, Vec offset, Vec a, Vec b);
// Whether the open segments a-b and c-d cross at a single point inside both.
bool SegmentsCrossProperly(Vec a, Vec b, Vec c, Vec d);
} // namespace pathfinding
