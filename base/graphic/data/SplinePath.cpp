/*
 * Evaluates a Catmull-Rom curve through control points and places the result in the world.
 * EvaluateWorld clamps the parameter, calls the virtual EvaluateLocal, and applies the placement
 * last, so a derived curve gets the same clamping and placement.
 */
#include "base/graphic/data/SplinePath.h"

#include <algorithm>

namespace
{
// The Catmull-Rom blend of p1..p2 at t with the neighbours p0 and p3.
NiPoint3 CatmullRom(const NiPoint3& p0, const NiPoint3& p1, const NiPoint3& p2, const NiPoint3& p3, float t)
{
    // The four weights add up to 1. At t = 0 only p1 counts and at t = 1 only p2, so the curve
    // meets its points; at t = 0.5 they are -0.0625, 0.5625, 0.5625 and -0.0625.
    const float t2 = t * t;
    const float t3 = t2 * t;
    const float w0 = -0.5f * t3 + t2 - 0.5f * t;
    const float w1 = 1.5f * t3 - 2.5f * t2 + 1.0f;
    const float w2 = -1.5f * t3 + 2.0f * t2 + 0.5f * t;
    const float w3 = 0.5f * t3 - 0.5f * t2;
    return p0 * w0 + p1 * w1 + p2 * w2 + p3 * w3;
}
} // namespace

NiPoint3 SplinePath::EvaluateLocal(float u) const
{
    const std::size_t count = controlPoints.size();
    if (count == 0)
    {
        return NiPoint3(0.0f, 0.0f, 0.0f);
    }
    // The negated comparison also sends a NaN to the first point.
    if (count == 1 || !(u > controlPoints.front().parameter))
    {
        return controlPoints.front().position;
    }
    if (u >= controlPoints.back().parameter)
    {
        return controlPoints.back().position;
    }
    // The segment [i, i + 1] whose parameters enclose u.
    const auto after =
        std::upper_bound(controlPoints.begin(), controlPoints.end(), u,
                         [](float value, const SplineControlPoint& point) { return value < point.parameter; });
    // Both ends are handled above, so with ordered parameters next is at least 1 and within the
    // list. For parameters 0, 0.5, 1 and u = 0.5, next is 2, index is 1 and t is 0.
    const std::size_t next = static_cast<std::size_t>(after - controlPoints.begin());
    const std::size_t index = next - 1;
    const float span = controlPoints[next].parameter - controlPoints[index].parameter;
    if (!(span > 0.0f))
    {
        return controlPoints[index].position;
    }
    const float t = (u - controlPoints[index].parameter) / span;
    const NiPoint3& p1 = controlPoints[index].position;
    const NiPoint3& p2 = controlPoints[next].position;
    // An end segment has no outer neighbour, so its own end point is used twice.
    const NiPoint3& p0 = index > 0 ? controlPoints[index - 1].position : p1;
    const NiPoint3& p3 = next + 1 < count ? controlPoints[next + 1].position : p2;
    return CatmullRom(p0, p1, p2, p3, t);
}

void SplinePath::EvaluateWorld(const SplinePath& path, NiPoint3& out, float u)
{
    if (!(u > 0.0f))
    {
        u = 0.0f;
    }
    else if (u >= 1.0f)
    {
        u = 1.0f;
    }
    out = path.placement.Apply(path.EvaluateLocal(u));
}
