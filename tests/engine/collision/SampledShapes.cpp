/*
 * Finds reference distances by sampling and draws the random shapes to measure. Each shape is
 * wrapped as a parameter count, a triangle flag and a function from parameters to a point.
 * SampledMinimum lays the parameters of two such shapes side by side in one array and searches
 * them level by level. Distances stay squared throughout. RandomShapes draws from one seeded
 * engine, so a shape depends on the draws made before it.
 */
#include "SampledShapes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
Vec3d ToDouble(const NiPoint3& p)
{
    return {p.x, p.y, p.z};
}

Vec3d Combine(const NiPoint3& origin, std::initializer_list<std::pair<const NiPoint3*, double>> terms)
{
    // Coordinates are widened to double before they are summed, so the sums carry no float
    // rounding.
    Vec3d out = ToDouble(origin);
    for (const auto& [edge, weight] : terms)
    {
        out.x += weight * edge->x;
        out.y += weight * edge->y;
        out.z += weight * edge->z;
    }
    return out;
}

// Keeps a triangle's first two parameters inside s + t <= 1 by moving them onto the long edge.
void FoldIntoTriangle(double* parameters)
{
    const double sum = parameters[0] + parameters[1];
    if (sum > 1.0)
    {
        // Dividing both by the sum lands on s + t = 1: (0.8, 0.8) becomes (0.5, 0.5).
        parameters[0] /= sum;
        parameters[1] /= sum;
    }
}

// Per zoom level: samples per parameter for 1..6 joint parameters.
constexpr int SamplesPerParameter[7] = {1, 201, 41, 17, 11, 7, 5};
constexpr int ZoomLevels = 24;
} // namespace

bool SampledShape::Contains(const double* parameters, double slack) const
{
    for (int i = 0; i < m_iParameters; ++i)
    {
        if (parameters[i] < -slack || parameters[i] > 1.0 + slack)
        {
            return false;
        }
    }
    // The slack loosens the sum as well: (0.7, 0.4) sums to 1.1, which fails with slack 0.05 and
    // passes with 0.2.
    return !m_bTriangle || parameters[0] + parameters[1] <= 1.0 + slack;
}

SampledShape SampledPoint(const NiPoint3& point)
{
    // The shape is captured by value, here and in the functions below, so the result stays usable
    // after the argument is gone.
    return SampledShape(0, false, [point](const double*) { return ToDouble(point); });
}

SampledShape SampledSegment(const GeomSegment& segment)
{
    return SampledShape(1, false,
                        [segment](const double* p) {
                            return Combine(segment.m_kOrigin, {{&segment.m_kDirection, p[0]}});
                        });
}

SampledShape SampledTriangle(const GeomTriangle& triangle)
{
    return SampledShape(
        2, true,
        [triangle](const double* p) {
            return Combine(triangle.m_kOrigin, {{&triangle.m_kEdge0, p[0]}, {&triangle.m_kEdge1, p[1]}});
        });
}

SampledShape SampledParallelogram(const GeomParallelogram& parallelogram)
{
    return SampledShape(
        2, false,
        [parallelogram](const double* p) {
            return Combine(parallelogram.m_kOrigin, {{&parallelogram.m_kEdge0, p[0]}, {&parallelogram.m_kEdge1, p[1]}});
        });
}

SampledShape SampledParallelepiped(const GeomParallelepiped& box)
{
    return SampledShape(
        3, false,
        [box](const double* p) {
            return Combine(box.m_kOrigin, {{&box.m_kEdge0, p[0]}, {&box.m_kEdge1, p[1]}, {&box.m_kEdge2, p[2]}});
        });
}

double SqrDistanceBetween(const Vec3d& a, const Vec3d& b)
{
    const double dx = a.x - b.x;
    const double dy = a.y - b.y;
    const double dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

double SqrDistanceAt(const SampledShape& a, const double* parametersA, const SampledShape& b, const double* parametersB)
{
    return SqrDistanceBetween(a.At(parametersA), b.At(parametersB));
}

// Returns the squared distance. The two shapes may have at most six parameters together, the size
// of the arrays and of the sample table.
double SampledMinimum(const SampledShape& a, const SampledShape& b)
{
    const int dimensions = a.Parameters() + b.Parameters();
    const int samples = SamplesPerParameter[dimensions];
    std::array<double, 6> center{};
    std::array<double, 6> low{};
    std::array<double, 6> high{};
    for (int k = 0; k < dimensions; ++k)
    {
        center[k] = 0.5;
        low[k] = 0.0;
        high[k] = 1.0;
    }
    double best = std::numeric_limits<double>::max();
    std::vector<int> index(static_cast<std::size_t>(dimensions), 0);
    for (int level = 0; level < ZoomLevels; ++level)
    {
        // Starting from the old centre keeps the window in place when no sample of this level
        // improves on the best so far.
        std::array<double, 6> bestParameters = center;
        std::fill(index.begin(), index.end(), 0);
        while (true)
        {
            std::array<double, 6> joint{};
            for (int k = 0; k < dimensions; ++k)
            {
                // Dividing by samples - 1 puts samples on both ends of the window: with 41 samples
                // over [0, 1], index 10 gives 0.25 and index 40 gives 1.
                joint[k] = samples == 1 ? center[k] : low[k] + (high[k] - low[k]) * index[k] / (samples - 1);
            }
            double* pa = joint.data();
            double* pb = joint.data() + a.Parameters();
            if (a.IsTriangle())
            {
                // Folding changes the joint array itself, so the parameters kept as best are those
                // of the point that was measured.
                FoldIntoTriangle(pa);
            }
            if (b.IsTriangle())
            {
                FoldIntoTriangle(pb);
            }
            const double distance = SqrDistanceAt(a, pa, b, pb);
            if (distance < best)
            {
                best = distance;
                bestParameters = joint;
            }
            int k = 0;
            // Counts like an odometer with the first parameter fastest: with 17 samples, (16, 3,
            // 0) steps to (0, 4, 0). Running off the last parameter ends the level.
            while (k < dimensions && ++index[k] == samples)
            {
                index[k] = 0;
                ++k;
            }
            if (k == dimensions)
            {
                break;
            }
        }
        // Point against point has a single sample, which further levels would repeat.
        if (dimensions == 0)
        {
            break;
        }
        // The next window spans two grid cells on each side of the best sample.
        for (int k = 0; k < dimensions; ++k)
        {
            const double half = 2.0 * (high[k] - low[k]) / (samples - 1);
            center[k] = bestParameters[k];
            // Clamping keeps the window inside the parameter domain when the best sample lies near
            // an end.
            low[k] = std::max(0.0, center[k] - half);
            high[k] = std::min(1.0, center[k] + half);
        }
    }
    return best;
}

float RandomShapes::Uniform(float low, float high)
{
    return std::uniform_real_distribution<float>(low, high)(m_kEngine);
}

NiPoint3 RandomShapes::Point(float extent)
{
    // Braces fix the order of the draws as x, y, z, so a seed gives the same point for a given
    // library.
    return {Uniform(-extent, extent), Uniform(-extent, extent), Uniform(-extent, extent)};
}

NiPoint3 RandomShapes::Edge(float shortest, float longest)
{
    while (true)
    {
        const NiPoint3 v = Point(1.0f);
        const float length = v.Length();
        // Very short vectors are redrawn because dividing by their length would magnify rounding.
        // Those outside the unit ball are redrawn so that directions do not crowd towards the
        // corners of the cube.
        if (length > 0.2f && length <= 1.0f)
        {
            return v * (Uniform(shortest, longest) / length);
        }
    }
}

GeomSegment RandomShapes::Segment()
{
    return {Point(), Edge()};
}

GeomTriangle RandomShapes::Triangle()
{
    while (true)
    {
        GeomTriangle triangle{Point(), Edge(), Edge()};
        const float area2 = triangle.m_kEdge0.Cross(triangle.m_kEdge1).SqrLength();
        // The squared cross product over both squared lengths is the squared sine of the angle
        // between the edges. Above 0.05 the sine exceeds about 0.224, which rules out slivers
        // under roughly 13 degrees.
        if (area2 > 0.05f * triangle.m_kEdge0.SqrLength() * triangle.m_kEdge1.SqrLength())
        {
            return triangle;
        }
    }
}

GeomParallelogram RandomShapes::Parallelogram()
{
    const GeomTriangle triangle = Triangle();
    return {triangle.m_kOrigin, triangle.m_kEdge0, triangle.m_kEdge1};
}

GeomParallelepiped RandomShapes::Parallelepiped()
{
    while (true)
    {
        GeomParallelepiped box{Point(), Edge(), Edge(), Edge()};
        const float volume = box.m_kEdge0 * box.m_kEdge1.Cross(box.m_kEdge2);
        const float scale = box.m_kEdge0.Length() * box.m_kEdge1.Length() * box.m_kEdge2.Length();
        // The ratio of volume to the product of the edge lengths is 1 for a rectangular box and 0
        // for coplanar edges. The absolute value lets left-handed edge triples through too.
        if (std::fabs(volume) > 0.3f * scale)
        {
            return box;
        }
    }
}
