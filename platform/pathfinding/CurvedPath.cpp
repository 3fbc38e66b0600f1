/*
 * Turns a polyline into integer points along a smooth curve. Control points are set up first: the
 * path's own, plus one straight step along each given end vector. Tangents follow, then each piece
 * is sampled and rounded, and finally the rounded polyline is tested against the world. The work
 * stays in local vectors until that test passes.
 */
#include "platform/pathfinding/CurvedPath.h"

#include <algorithm>
#include <cmath>

namespace pathfinding
{
namespace
{
constexpr std::int64_t kMaxSections = 4096;

struct Real
{
    double x = 0.0;
    double y = 0.0;
};

Real ToReal(Vec v)
{
    return {double(v.x), double(v.y)};
}

// Divides by the length, so a zero vector yields no usable direction.
Real Unit(Vec v)
{
    const double length = Length(v);
    return {double(v.x) / length, double(v.y) / length};
}

Vec Round(double x, double y)
{
    return {std::int64_t(std::llround(x)), std::int64_t(std::llround(y))};
}

// Skips a point equal to the previous one, since rounding can bring neighbouring samples together
// and would leave zero-length segments.
void Append(std::vector<Vec>& out, Vec p)
{
    if (out.empty() || !(out.back() == p))
    {
        out.push_back(p);
    }
}

// A ratio that is not finite or not positive counts as 1, and large ones are capped: 0 gives 1, 10
// gives 4.
double Ratio(double r)
{
    return std::isfinite(r) && r > 0.0 ? std::min(r, 4.0) : 1.0;
}
} // namespace

bool CurvePath(const CollisionWorld& world, const std::vector<Vec>& path, Vec startVector, Vec endVector,
               std::int64_t sectionLength, double turnRatio1, double turnRatio2, std::vector<Vec>& out)
{
    const std::size_t n = path.size();
    if (n < 2 || sectionLength < 1)
    {
        return false;
    }
    const bool leadIn = !(startVector == Vec{});
    const bool leadOut = !(endVector == Vec{});
    // The control points of the Hermite part, after the straight lead-in and before the lead-out.
    std::vector<Vec> control(path.begin(), path.end());
    if (leadIn)
    {
        const double first = Length(path[1] - path[0]);
        const Real u = Unit(startVector);
        // At most half the first segment, so the lead-in cannot use it up: section length 100 on a
        // segment of 60 gives 30.
        const double step = std::min(double(sectionLength), first * 0.5);
        // A shorter step could round back onto the start point and lose the direction.
        if (step < 1.0)
        {
            return false;
        }
        control.insert(control.begin() + 1, Round(double(path[0].x) + u.x * step, double(path[0].y) + u.y * step));
    }
    if (leadOut)
    {
        const std::size_t last = control.size() - 1;
        const double final = Length(control[last] - control[last - 1]);
        const Real v = Unit(endVector);
        const double step = std::min(double(sectionLength), final * 0.5);
        if (step < 1.0)
        {
            return false;
        }
        control.insert(control.begin() + std::ptrdiff_t(last),
                       Round(double(control[last].x) - v.x * step, double(control[last].y) - v.y * step));
    }
    // Each lead adds one control point and takes one off the curved range: two path points with
    // both leads give four control points, with first 1 and last 2.
    const std::size_t first = leadIn ? 1 : 0;
    const std::size_t last = leadOut ? control.size() - 2 : control.size() - 1;
    if (last <= first)
    {
        return false;
    }
    std::vector<Real> tangent(control.size());
    for (std::size_t i = first; i <= last; ++i)
    {
        if (i == first)
        {
            const double length = Length(control[i + 1] - control[i]);
            const Real d = leadIn ? Unit(startVector) : Unit(control[i + 1] - control[i]);
            tangent[i] = {d.x * length * Ratio(turnRatio1), d.y * length * Ratio(turnRatio1)};
        }
        else if (i == last)
        {
            const double length = Length(control[i] - control[i - 1]);
            const Real d = leadOut ? Unit(endVector) : Unit(control[i] - control[i - 1]);
            tangent[i] = {d.x * length * Ratio(turnRatio2), d.y * length * Ratio(turnRatio2)};
        }
        else
        {
            const Real a = ToReal(control[i - 1]);
            const Real b = ToReal(control[i + 1]);
            // Inner tangents are half the chord between both neighbours, so the two pieces meeting
            // at a corner share one direction there.
            tangent[i] = {(b.x - a.x) * 0.5, (b.y - a.y) * 0.5};
        }
    }
    std::vector<Vec> curve;
    curve.push_back(control[0]);
    if (leadIn)
    {
        Append(curve, control[1]);
    }
    std::int64_t sections = 0;
    for (std::size_t i = first; i < last; ++i)
    {
        const Real p0 = ToReal(control[i]);
        const Real p1 = ToReal(control[i + 1]);
        const Real m0 = tangent[i];
        const Real m1 = tangent[i + 1];
        const double length = Length(control[i + 1] - control[i]);
        // Counted along the straight chord: length 250 with section length 100 gives 3. A
        // zero-length piece gives 1, so its tangents are never evaluated.
        const std::int64_t k = std::max<std::int64_t>(1, std::int64_t(std::ceil(length / double(sectionLength))));
        sections += k;
        if (sections > kMaxSections)
        {
            return false;
        }
        // Samples only strictly between the ends; the end control point is appended exactly, free
        // of rounding.
        for (std::int64_t j = 1; j < k; ++j)
        {
            const double t = double(j) / double(k);
            const double t2 = t * t;
            const double t3 = t2 * t;
            const double h00 = 2 * t3 - 3 * t2 + 1;
            const double h10 = t3 - 2 * t2 + t;
            const double h01 = -2 * t3 + 3 * t2;
            const double h11 = t3 - t2;
            Append(curve, Round(h00 * p0.x + h10 * m0.x + h01 * p1.x + h11 * m1.x,
                                h00 * p0.y + h10 * m0.y + h01 * p1.y + h11 * m1.y));
        }
        Append(curve, control[i + 1]);
    }
    // Adds the end of a lead-out; without one the point is already there and Append drops it.
    Append(curve, control.back());
    for (std::size_t i = 1; i < curve.size(); ++i)
    {
        if (!world.SegmentFree(curve[i - 1], curve[i]))
        {
            return false;
        }
    }
    out = std::move(curve);
    return true;
}
} // namespace pathfinding
