// Every distance routine against the brute-force reference: random well-formed shapes, and the
// named cases the bounding-volume tests rely on.
#include "SampledShapes.h"

#include "engine/collision/GeomDistance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
// Float routines on coordinates of a few units: the squared distance is a difference of terms
// up to about the squared size of the scene, so its rounding grows with that.
constexpr double ToleranceShare = 4e-6;

double Extent(std::initializer_list<NiPoint3> points)
{
    double extent = 1.0;
    for (const NiPoint3& p : points)
    {
        extent = std::max({extent, std::fabs(double(p.x)), std::fabs(double(p.y)), std::fabs(double(p.z))});
    }
    return extent;
}

// The routine's result against the shapes: finite, never negative, parameters in the domains
// reproducing the result, and no worse than the sampled minimum.
void ExpectBruteForceMatch(const std::string& what, const SampledShape& a, const std::vector<float>& parametersA,
                           const SampledShape& b, const std::vector<float>& parametersB, float result, double extent,
                           double allowance = 0.0)
{
    SCOPED_TRACE(what);
    ASSERT_TRUE(std::isfinite(result));
    EXPECT_GE(result, 0.0f);
    const std::vector<double> pa(parametersA.begin(), parametersA.end());
    const std::vector<double> pb(parametersB.begin(), parametersB.end());
    for (double p : pa)
    {
        ASSERT_TRUE(std::isfinite(p));
    }
    for (double p : pb)
    {
        ASSERT_TRUE(std::isfinite(p));
    }
    EXPECT_TRUE(a.Contains(pa.data(), 1e-5));
    EXPECT_TRUE(b.Contains(pb.data(), 1e-5));
    const double tolerance = ToleranceShare * extent * extent;
    EXPECT_NEAR(result, SqrDistanceAt(a, pa.data(), b, pb.data()), tolerance);
    EXPECT_LE(result, SampledMinimum(a, b) + tolerance + allowance);
}

NiPoint3 End(const GeomSegment& segment)
{
    return segment.m_kOrigin + segment.m_kDirection;
}
} // namespace

TEST(GeomDistance, PointSegmentAgainstBruteForce)
{
    RandomShapes random(11);
    for (int i = 0; i < 300; ++i)
    {
        const NiPoint3 point = random.Point();
        const GeomSegment segment = random.Segment();
        float r = -1.0f;
        const float result = SqrDistPointSegment(point, segment, r);
        ExpectBruteForceMatch("point-segment " + std::to_string(i), SampledPoint(point), {}, SampledSegment(segment),
                              {r}, result, Extent({point, segment.m_kOrigin, End(segment)}));
    }
}

TEST(GeomDistance, SegmentSegmentAgainstBruteForce)
{
    RandomShapes random(12);
    for (int i = 0; i < 300; ++i)
    {
        const GeomSegment a = random.Segment();
        // Every fourth pair nearly parallel, so the parallel rules are measured as well.
        GeomSegment b = random.Segment();
        if (i % 4 == 0)
        {
            b.m_kDirection = a.m_kDirection * random.Uniform(-1.5f, 1.5f) + random.Point(1e-4f);
        }
        float rA = -1.0f;
        float rB = -1.0f;
        const float result = SqrDistSegmentSegment(a, b, rA, rB);
        // Segments within the parallel tolerance are measured from their end points' projections,
        // which misses the true minimum by as much as the lines' distance can change along them.
        double allowance = 0.0;
        const double cross = a.m_kDirection.Cross(b.m_kDirection).Length();
        if (cross * cross <= 1e-6)
        {
            const double drift = cross / std::min(a.m_kDirection.Length(), b.m_kDirection.Length());
            allowance = 2.0 * std::sqrt(double(result)) * drift + drift * drift;
        }
        ExpectBruteForceMatch("segment-segment " + std::to_string(i), SampledSegment(a), {rA}, SampledSegment(b), {rB},
                              result, Extent({a.m_kOrigin, End(a), b.m_kOrigin, End(b)}), allowance);
    }
}

TEST(GeomDistance, PointTriangleAgainstBruteForce)
{
    RandomShapes random(13);
    for (int i = 0; i < 300; ++i)
    {
        const NiPoint3 point = random.Point();
        const GeomTriangle triangle = random.Triangle();
        float s = -1.0f;
        float t = -1.0f;
        const float result = SqrDistPointTriangle(point, triangle, s, t);
        ExpectBruteForceMatch("point-triangle " + std::to_string(i), SampledPoint(point), {}, SampledTriangle(triangle),
                              {s, t}, result,
                              Extent({point, triangle.m_kOrigin, triangle.m_kOrigin + triangle.m_kEdge0,
                                      triangle.m_kOrigin + triangle.m_kEdge1}));
    }
}

TEST(GeomDistance, SegmentTriangleAgainstBruteForce)
{
    RandomShapes random(14);
    for (int i = 0; i < 200; ++i)
    {
        GeomSegment segment = random.Segment();
        const GeomTriangle triangle = random.Triangle();
        if (i % 5 == 0)
        {
            // Parallel to the triangle's plane.
            const NiPoint3 normal = triangle.m_kEdge0.Cross(triangle.m_kEdge1);
            segment.m_kDirection = normal.Cross(random.Edge());
        }
        float r = -1.0f;
        float s = -1.0f;
        float t = -1.0f;
        const float result = SqrDistSegmentTriangle(segment, triangle, r, s, t);
        ExpectBruteForceMatch("segment-triangle " + std::to_string(i), SampledSegment(segment), {r},
                              SampledTriangle(triangle), {s, t}, result,
                              Extent({segment.m_kOrigin, End(segment), triangle.m_kOrigin,
                                      triangle.m_kOrigin + triangle.m_kEdge0, triangle.m_kOrigin + triangle.m_kEdge1}));
    }
}

TEST(GeomDistance, PointParallelogramAgainstBruteForce)
{
    RandomShapes random(15);
    for (int i = 0; i < 300; ++i)
    {
        const NiPoint3 point = random.Point();
        const GeomParallelogram parallelogram = random.Parallelogram();
        float s = -1.0f;
        float t = -1.0f;
        const float result = SqrDistPointParallelogram(point, parallelogram, s, t);
        const NiPoint3 far = parallelogram.m_kOrigin + parallelogram.m_kEdge0 + parallelogram.m_kEdge1;
        ExpectBruteForceMatch("point-parallelogram " + std::to_string(i), SampledPoint(point), {},
                              SampledParallelogram(parallelogram), {s, t}, result,
                              Extent({point, parallelogram.m_kOrigin, far}));
    }
}

TEST(GeomDistance, SegmentParallelogramAgainstBruteForce)
{
    RandomShapes random(16);
    for (int i = 0; i < 200; ++i)
    {
        GeomSegment segment = random.Segment();
        const GeomParallelogram parallelogram = random.Parallelogram();
        if (i % 5 == 0)
        {
            const NiPoint3 normal = parallelogram.m_kEdge0.Cross(parallelogram.m_kEdge1);
            segment.m_kDirection = normal.Cross(random.Edge());
        }
        float r = -1.0f;
        float s = -1.0f;
        float t = -1.0f;
        const float result = SqrDistSegmentParallelogram(segment, parallelogram, r, s, t);
        const NiPoint3 far = parallelogram.m_kOrigin + parallelogram.m_kEdge0 + parallelogram.m_kEdge1;
        ExpectBruteForceMatch("segment-parallelogram " + std::to_string(i), SampledSegment(segment), {r},
                              SampledParallelogram(parallelogram), {s, t}, result,
                              Extent({segment.m_kOrigin, End(segment), parallelogram.m_kOrigin, far}));
    }
}

TEST(GeomDistance, ParallelogramTriangleAgainstBruteForce)
{
    RandomShapes random(17);
    for (int i = 0; i < 60; ++i)
    {
        const GeomTriangle triangle = random.Triangle();
        const GeomParallelogram parallelogram = random.Parallelogram();
        float triangleS = -1.0f;
        float triangleT = -1.0f;
        float parallelogramS = -1.0f;
        float parallelogramT = -1.0f;
        const float result =
            SqrDistParallelogramTriangle(triangle, parallelogram, triangleS, triangleT, parallelogramS, parallelogramT);
        const NiPoint3 far = parallelogram.m_kOrigin + parallelogram.m_kEdge0 + parallelogram.m_kEdge1;
        ExpectBruteForceMatch("parallelogram-triangle " + std::to_string(i), SampledTriangle(triangle),
                              {triangleS, triangleT}, SampledParallelogram(parallelogram),
                              {parallelogramS, parallelogramT}, result,
                              Extent({triangle.m_kOrigin, triangle.m_kOrigin + triangle.m_kEdge0,
                                      triangle.m_kOrigin + triangle.m_kEdge1, parallelogram.m_kOrigin, far}));
    }
}

TEST(GeomDistance, PointParallelepipedAgainstBruteForce)
{
    RandomShapes random(18);
    for (int i = 0; i < 300; ++i)
    {
        const NiPoint3 point = random.Point(4.0f);
        const GeomParallelepiped box = random.Parallelepiped();
        float s = -1.0f;
        float t = -1.0f;
        float u = -1.0f;
        const float result = SqrDistPointParallelepiped(point, box, s, t, u);
        const NiPoint3 far = box.m_kOrigin + box.m_kEdge0 + box.m_kEdge1 + box.m_kEdge2;
        ExpectBruteForceMatch("point-parallelepiped " + std::to_string(i), SampledPoint(point), {},
                              SampledParallelepiped(box), {s, t, u}, result, Extent({point, box.m_kOrigin, far}));
    }
}

TEST(GeomDistance, SegmentParallelepipedAgainstBruteForce)
{
    RandomShapes random(19);
    int inside = 0;
    for (int i = 0; i < 80; ++i)
    {
        const GeomParallelepiped box = random.Parallelepiped();
        GeomSegment segment = random.Segment();
        if (i % 8 == 0)
        {
            // Wholly inside: between two inner points of the box.
            const auto inner = [&](float a, float b, float c)
            { return box.m_kOrigin + box.m_kEdge0 * a + box.m_kEdge1 * b + box.m_kEdge2 * c; };
            segment.m_kOrigin = inner(0.3f, 0.4f, 0.5f);
            segment.m_kDirection = inner(0.6f, 0.55f, 0.45f) - segment.m_kOrigin;
        }
        float r = -1.0f;
        float s = -1.0f;
        float t = -1.0f;
        float u = -1.0f;
        const float result = SqrDistSegmentParallelepiped(segment, box, r, s, t, u);
        const NiPoint3 far = box.m_kOrigin + box.m_kEdge0 + box.m_kEdge1 + box.m_kEdge2;
        const SampledShape sampledSegment = SampledSegment(segment);
        const SampledShape sampledBox = SampledParallelepiped(box);
        const double extent = Extent({segment.m_kOrigin, End(segment), box.m_kOrigin, far});
        const double segmentR = r;
        const double boxParameters[3] = {s, t, u};
        const double reproduced = SqrDistanceAt(sampledSegment, &segmentR, sampledBox, boxParameters);
        if (result == 0.0f && reproduced > ToleranceShare * extent * extent)
        {
            // Inside without crossing a face: the parameters are the nearest face's, and the
            // segment's point at r lies in the box.
            ++inside;
            float ps = 0.0f;
            float pt = 0.0f;
            float pu = 0.0f;
            NiPoint3 point;
            SegmentPointAt(segment, r, point);
            EXPECT_EQ(SqrDistPointParallelepiped(point, box, ps, pt, pu), 0.0f) << i;
            EXPECT_LE(SampledMinimum(sampledSegment, sampledBox), 1e-9) << i;
            continue;
        }
        ExpectBruteForceMatch("segment-parallelepiped " + std::to_string(i), sampledSegment, {r}, sampledBox, {s, t, u},
                              result, extent);
    }
    EXPECT_GE(inside, 10);
}

TEST(GeomDistance, ParallelSegmentsOfOneDirection)
{
    // B starts over the first quarter of A and runs the same way.
    const GeomSegment a{{0, 0, 0}, {4, 0, 0}};
    const GeomSegment b{{1, 1, 0}, {2, 0, 0}};
    float rA = -1.0f;
    float rB = -1.0f;
    EXPECT_FLOAT_EQ(SqrDistSegmentSegment(a, b, rA, rB), 1.0f);
    EXPECT_FLOAT_EQ(rA, 0.25f);
    EXPECT_EQ(rB, 0.0f);
    // Opposed, with A's end behind B's start: A's end against B's end (3, 1, 0).
    const GeomSegment c{{5, 1, 0}, {-2, 0, 0}};
    const GeomSegment shortA{{0, 0, 0}, {2, 0, 0}};
    EXPECT_FLOAT_EQ(SqrDistSegmentSegment(shortA, c, rA, rB), 2.0f);
    EXPECT_EQ(rA, 1.0f);
    EXPECT_EQ(rB, 1.0f);
}

TEST(GeomDistance, SegmentParallelToTriangleTakesTheEarlierOfEqualCandidates)
{
    const GeomTriangle triangle{{0, 0, 0}, {4, 0, 0}, {0, 4, 0}};
    float r = -1.0f;
    float s = -1.0f;
    float t = -1.0f;
    // Exactly parallel, one unit above the inside: both end points are one unit away, and the
    // start point, measured first, wins the tie.
    const GeomSegment parallel{{0.5f, 0.5f, 1.0f}, {1.0f, 0.5f, 0.0f}};
    EXPECT_FLOAT_EQ(SqrDistSegmentTriangle(parallel, triangle, r, s, t), 1.0f);
    EXPECT_EQ(r, 0.0f);
    EXPECT_FLOAT_EQ(s, 0.125f);
    EXPECT_FLOAT_EQ(t, 0.125f);
    // Tilted within the relative tolerance (|N . D| <= 1e-5 |N| |D|) towards the plane: still the
    // parallel rules, and the lower end point wins.
    const GeomSegment tilted{{0.5f, 0.5f, 1.0f}, {1.0f, 0.5f, -1e-5f}};
    EXPECT_NEAR(SqrDistSegmentTriangle(tilted, triangle, r, s, t), 0.99998f, 1e-6f);
    EXPECT_EQ(r, 1.0f);
    EXPECT_FLOAT_EQ(s, 0.375f);
    EXPECT_FLOAT_EQ(t, 0.25f);
    // A segment crossing the triangle: 0 at the crossing.
    const GeomSegment crossing{{1.0f, 2.0f, 1.0f}, {0.0f, 0.0f, -4.0f}};
    EXPECT_EQ(SqrDistSegmentTriangle(crossing, triangle, r, s, t), 0.0f);
    EXPECT_FLOAT_EQ(r, 0.25f);
    EXPECT_FLOAT_EQ(s, 0.25f);
    EXPECT_FLOAT_EQ(t, 0.5f);
}

TEST(GeomDistance, ParallelepipedInsideAndBeyondOneFace)
{
    const GeomParallelepiped skewed{{1, 2, 3}, {2, 0, 0}, {0.5f, 1.5f, 0}, {0.25f, 0.25f, 1}};
    const NiPoint3 inner = skewed.m_kOrigin + skewed.m_kEdge0 * 0.2f + skewed.m_kEdge1 * 0.5f + skewed.m_kEdge2 * 0.7f;
    float s = -1.0f;
    float t = -1.0f;
    float u = -1.0f;
    EXPECT_EQ(SqrDistPointParallelepiped(inner, skewed, s, t, u), 0.0f);
    EXPECT_NEAR(s, 0.2f, 1e-6f);
    EXPECT_NEAR(t, 0.5f, 1e-6f);
    EXPECT_NEAR(u, 0.7f, 1e-6f);

    // Beyond the face s = 1 of a right box, half an edge out: that face, s clamped to 1.
    const GeomParallelepiped box{{0, 0, 0}, {2, 0, 0}, {0, 3, 0}, {0, 0, 4}};
    const NiPoint3 beyond(3.0f, 0.9f, 2.4f);
    EXPECT_FLOAT_EQ(SqrDistPointParallelepiped(beyond, box, s, t, u), 1.0f);
    EXPECT_EQ(s, 1.0f);
    EXPECT_FLOAT_EQ(t, 0.3f);
    EXPECT_FLOAT_EQ(u, 0.6f);
    // Below the face t = 0.
    EXPECT_FLOAT_EQ(SqrDistPointParallelepiped(NiPoint3(1.0f, -2.0f, 1.0f), box, s, t, u), 4.0f);
    EXPECT_FLOAT_EQ(s, 0.5f);
    EXPECT_EQ(t, 0.0f);
    EXPECT_FLOAT_EQ(u, 0.25f);
}

TEST(GeomDistance, SegmentInsideBoxGivesZeroWithTheNearestFace)
{
    const GeomParallelepiped box{{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0, 0, 2}};
    // Half a unit from the face x = 0, at least 1.2 from every other face.
    const GeomSegment segment{{0.5f, 1.0f, 1.0f}, {0.3f, 0.0f, 0.0f}};
    float r = -1.0f;
    float s = -1.0f;
    float t = -1.0f;
    float u = -1.0f;
    EXPECT_EQ(SqrDistSegmentParallelepiped(segment, box, r, s, t, u), 0.0f);
    EXPECT_EQ(r, 0.0f);
    EXPECT_EQ(s, 0.0f);
    EXPECT_FLOAT_EQ(t, 0.5f);
    EXPECT_FLOAT_EQ(u, 0.5f);
    // Crossing the far face x = 2 returns 0 at once with that face's parameters.
    const GeomSegment crossing{{1.0f, 0.5f, 1.5f}, {2.0f, 0.0f, 0.0f}};
    EXPECT_EQ(SqrDistSegmentParallelepiped(crossing, box, r, s, t, u), 0.0f);
    EXPECT_FLOAT_EQ(r, 0.5f);
    EXPECT_FLOAT_EQ(s, 1.0f);
    EXPECT_FLOAT_EQ(t, 0.25f);
    EXPECT_FLOAT_EQ(u, 0.75f);
}

namespace
{
// The segment-box rule measured plainly: all six faces in their order, a met face ending it, then
// the interior test. The routine leaves out faces that cannot count; it must agree with this.
float SegmentBoxAllFaces(const GeomSegment& segment, const GeomParallelepiped& box, float out[4])
{
    const NiPoint3& g0 = box.m_kEdge0;
    const NiPoint3& g1 = box.m_kEdge1;
    const NiPoint3& g2 = box.m_kEdge2;
    const NiPoint3 c = box.m_kOrigin + g0 + g1 + g2;
    const GeomParallelogram faces[6] = {{box.m_kOrigin, g0, g1}, {box.m_kOrigin, g0, g2}, {box.m_kOrigin, g1, g2},
                                        {c, -g0, -g1},           {c, -g0, -g2},           {c, -g1, -g2}};
    float best = -1.0f;
    for (int i = 0; i < 6; ++i)
    {
        float r = 0.0f;
        float a = 0.0f;
        float b = 0.0f;
        const float distance = SqrDistSegmentParallelogram(segment, faces[i], r, a, b);
        const float parameters[6][4] = {{r, a, b, 0.0f},         {r, a, 0.0f, b},         {r, 0.0f, a, b},
                                        {r, 1 - a, 1 - b, 1.0f}, {r, 1 - a, 1.0f, 1 - b}, {r, 1.0f, 1 - a, 1 - b}};
        if (best < 0.0f || distance < best)
        {
            best = distance;
            std::copy(parameters[i], parameters[i] + 4, out);
        }
        if (distance == 0.0f)
        {
            return 0.0f;
        }
    }
    NiPoint3 point;
    SegmentPointAt(segment, out[0], point);
    float s = 0.0f;
    float t = 0.0f;
    float u = 0.0f;
    return SqrDistPointParallelepiped(point, box, s, t, u) == 0.0f ? 0.0f : best;
}
} // namespace

TEST(GeomDistance, SegmentParallelepipedAgreesWithMeasuringEveryFace)
{
    RandomShapes random(20);
    for (int i = 0; i < 20000; ++i)
    {
        const GeomParallelepiped box = random.Parallelepiped();
        // Segments around, across and inside the box, and some parallel to a face.
        GeomSegment segment{box.m_kOrigin + box.m_kEdge0 * random.Uniform(-0.5f, 1.5f) +
                                box.m_kEdge1 * random.Uniform(-0.5f, 1.5f) + box.m_kEdge2 * random.Uniform(-0.5f, 1.5f),
                            random.Edge(0.1f, 3.0f)};
        if (i % 7 == 0)
        {
            segment.m_kDirection =
                box.m_kEdge0 * random.Uniform(-1.0f, 1.0f) + box.m_kEdge2 * random.Uniform(-1.0f, 1.0f);
        }
        float expected[4] = {0, 0, 0, 0};
        const float plain = SegmentBoxAllFaces(segment, box, expected);
        float r = -1.0f;
        float s = -1.0f;
        float t = -1.0f;
        float u = -1.0f;
        const float result = SqrDistSegmentParallelepiped(segment, box, r, s, t, u);
        if (plain == 0.0f && result == 0.0f)
        {
            // Met or inside: the same face, measured the same way.
            EXPECT_EQ(r, expected[0]) << i;
            EXPECT_EQ(s, expected[1]) << i;
            EXPECT_EQ(t, expected[2]) << i;
            EXPECT_EQ(u, expected[3]) << i;
            continue;
        }
        // Where two faces meet at the nearest point, either may come out a rounding error nearer
        // (a glancing face can even round to 0); the point found must still give the distance.
        ASSERT_NEAR(result, plain, 1e-5f * (1.0f + plain)) << i;
        const double segmentR = r;
        const double boxParameters[3] = {s, t, u};
        EXPECT_NEAR(SqrDistanceAt(SampledSegment(segment), &segmentR, SampledParallelepiped(box), boxParameters),
                    result, 1e-4 * (1.0 + result))
            << i;
    }
}
