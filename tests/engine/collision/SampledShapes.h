#pragma once
// A brute-force reference for the distance routines: shapes as maps from their parameters to
// points, evaluated in double precision, and the smallest distance found by sampling both shapes
// on a joint grid that zooms in around its best sample. Every sample is a pair of real points,
// so the sampled minimum is never below the true one.
#include "engine/collision/GeomShapes.h"

#include <array>
#include <functional>
#include <random>

struct Vec3d
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

class SampledShape
{
public:
    // Up to three parameters in [0, 1]; with the triangle rule the first two also keep s + t <= 1.
    SampledShape(int parameters, bool triangle, std::function<Vec3d(const double*)> at)
        : m_iParameters(parameters), m_bTriangle(triangle), m_kAt(std::move(at))
    {
    }

    int Parameters() const { return m_iParameters; }
    bool IsTriangle() const { return m_bTriangle; }
    Vec3d At(const double* parameters) const { return m_kAt(parameters); }
    // True when the parameters lie in the shape's domain, within the slack.
    bool Contains(const double* parameters, double slack) const;

private:
    int m_iParameters;
    bool m_bTriangle;
    std::function<Vec3d(const double*)> m_kAt;
};

SampledShape SampledPoint(const NiPoint3& point);
SampledShape SampledSegment(const GeomSegment& segment);
SampledShape SampledTriangle(const GeomTriangle& triangle);
SampledShape SampledParallelogram(const GeomParallelogram& parallelogram);
SampledShape SampledParallelepiped(const GeomParallelepiped& box);

double SqrDistanceBetween(const Vec3d& a, const Vec3d& b);
// The squared distance between the points of the two shapes at the given parameters.
double SqrDistanceAt(const SampledShape& a, const double* parametersA, const SampledShape& b,
                     const double* parametersB);
double SampledMinimum(const SampledShape& a, const SampledShape& b);

// Random well-formed shapes with coordinates of a few units.
class RandomShapes
{
public:
    explicit RandomShapes(std::uint32_t seed) : m_kEngine(seed) {}
    float Uniform(float low, float high);
    NiPoint3 Point(float extent = 3.0f);
    NiPoint3 Edge(float shortest = 0.5f, float longest = 3.0f);
    GeomSegment Segment();
    GeomTriangle Triangle();
    GeomParallelogram Parallelogram();
    // Edges far from coplanar, so the box is never flat.
    GeomParallelepiped Parallelepiped();

private:
    std::mt19937 m_kEngine;
};
