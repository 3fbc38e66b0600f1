/*
 * Checks the integer polygon geometry behind path finding: hulls, expansion of an obstacle by a
 * moving shape, point tests and the entry of a segment into a polygon. Random polygons are
 * compared with slower, independent answers, an edge-by-edge separation test for expansion and
 * dense sampling for segments, while fixed cases pin down the boundary rules. Throughout, polygons
 * are clockwise and touching does not count as overlapping or entering.
 */
#include "platform/pathfinding/Geometry.h"

#include <gtest/gtest.h>

#include <random>

using namespace pathfinding;

namespace
{
// Interiors of two convex clockwise polygons are disjoint exactly when an edge of one has the
// other wholly on its outer side (touching allowed).
bool InteriorsOverlap(const std::vector<Vec>& a, Vec offsetA, const std::vector<Vec>& b, Vec offsetB)
{
    const auto separates = [](const std::vector<Vec>& p, Vec op, const std::vector<Vec>& q, Vec oq)
    {
        for (std::size_t i = 0; i < p.size(); ++i)
        {
            const Vec e0 = p[i] + op;
            const Vec e = p[(i + 1) % p.size()] + op - e0;
            bool allOutside = true;
            for (const Vec& v : q)
            {
                // With clockwise corners the inner side of an edge gives a negative cross product.
                // For the edge (-10,-10) to (-10,10) and the point (10,10) it is 0*20 - 20*20 =
                // -400. Zero means on the edge's line, which still counts as outside.
                if (Cross(e, v + oq - e0) < 0)
                {
                    allOutside = false;
                    break;
                }
            }
            if (allOutside)
            {
                return true;
            }
        }
        return false;
    };
    // Both calls are needed, since the separating edge may belong to either polygon.
    return !separates(a, offsetA, b, offsetB) && !separates(b, offsetB, a, offsetA);
}

std::vector<Vec> RandomConvex(std::mt19937& rng, int spread)
{
    std::uniform_int_distribution<int> coord(-spread, spread);
    for (;;)
    {
        std::vector<Vec> points;
        for (int i = 0; i < 7; ++i)
        {
            points.push_back({coord(rng), coord(rng)});
        }
        Polygon hull = ConvexHull(points);
        // Repeated or collinear draws can leave a hull without area, so those are drawn again. A
        // spread of 0 would loop forever.
        if (hull.points.size() >= 3)
        {
            return hull.points;
        }
    }
}
} // namespace

TEST(PathGeometry, OutlineValidity)
{
    EXPECT_TRUE(IsStrictlyConvexClockwise({{-10, -10}, {-10, 10}, {10, 10}, {10, -10}}));
    EXPECT_FALSE(IsStrictlyConvexClockwise({{-10, -10}, {10, -10}, {10, 10}, {-10, 10}})); // counter-clockwise
    EXPECT_FALSE(IsStrictlyConvexClockwise({{-10, -10}, {-10, 0}, {-10, 10}, {10, 10}, {10, -10}})); // collinear
    EXPECT_FALSE(IsStrictlyConvexClockwise({{0, 0}, {1, 1}}));
    // A pentagram turns right at every corner but winds twice.
    EXPECT_FALSE(IsStrictlyConvexClockwise({{0, 100}, {59, -81}, {-95, 31}, {95, 31}, {-59, -81}}));
    // (3,3) lies inside the triangle of the other three points, so the hull has to drop it.
    EXPECT_TRUE(IsStrictlyConvexClockwise(ConvexHull({{0, 0}, {5, 9}, {9, 1}, {3, 3}}).points));
}

TEST(PathGeometry, ExpansionMatchesPairwiseOverlapOfTheShapes)
{
    // The fixed seed repeats the same rounds on every run with a given standard library, so a
    // reported round can be replayed.
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> place(-40, 40);
    for (int round = 0; round < 60; ++round)
    {
        const std::vector<Vec> obstacle = RandomConvex(rng, 20);
        const std::vector<Vec> moving = RandomConvex(rng, 12);
        const Polygon expanded = ExpandByShape(obstacle, moving);
        ASSERT_TRUE(IsStrictlyConvexClockwise(expanded.points));
        const Vec at{place(rng), place(rng)};
        // The shapes reach at most 20 + 12 = 32 from the obstacle's place along each axis, so a
        // grid out to 45 also tests points beyond the expanded outline.
        for (int y = -45; y <= 45; y += 3)
        {
            for (int x = -45; x <= 45; x += 3)
            {
                const Vec q{at.x + x, at.y + y};
                // Expansion reduces the moving shape to its reference point q: q is strictly
                // inside the expanded obstacle exactly when the two shapes placed there overlap.
                ASSERT_EQ(StrictlyInside(expanded, at, q), InteriorsOverlap(obstacle, at, moving, q))
                    << "round " << round << " at " << x << "," << y;
            }
        }
    }
}

TEST(PathGeometry, SegmentEntryAgreesWithSampling)
{
    std::mt19937 rng(777);
    std::uniform_int_distribution<int> coord(-60, 60);
    for (int round = 0; round < 300; ++round)
    {
        const Polygon polygon = ConvexHull(RandomConvex(rng, 30));
        const Vec a{coord(rng), coord(rng)};
        const Vec b{coord(rng), coord(rng)};
        Fraction enter;
        int edge = -1;
        const bool enters = SegmentEnters(polygon, {0, 0}, a, b, enter, edge);
        bool sampledInside = false;
        for (int k = 0; k <= 400 && !sampledInside; ++k)
        {
            // Points on the segment scaled by 400 keep integer coordinates.
            const Vec scaledA{a.x * 400, a.y * 400};
            const Vec q{scaledA.x + (b.x - a.x) * k, scaledA.y + (b.y - a.y) * k};
            Polygon scaled = polygon;
            for (Vec& v : scaled.points)
            {
                v = {v.x * 400, v.y * 400};
            }
            // The box is derived from the points, so it must be rebuilt once they are scaled.
            scaled.box = BoxOf(scaled.points);
            sampledInside = StrictlyInside(scaled, {0, 0}, q);
        }
        // The check runs one way only: a segment may cut a corner between two samples, so entering
        // without a sampled hit is no failure.
        if (sampledInside)
        {
            ASSERT_TRUE(enters) << "round " << round;
        }
        if (enters)
        {
            // The initial -1 shows whether an edge was reported, which is also required when the
            // segment starts inside.
            ASSERT_GE(edge, 0);
            ASSERT_FALSE(Less(enter, Fraction{0, 1}));
            ASSERT_FALSE(Less(Fraction{1, 1}, enter));
        }
    }
}

TEST(PathGeometry, TouchingIsNotEntering)
{
    const Polygon square = ConvexHull({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    struct Case
    {
        Vec a;
        Vec b;
        bool enters;
        Fraction at;
    };
    const Case cases[] = {
        {{-5, 0}, {15, 0}, false, {}},      // along an edge
        {{-5, 15}, {15, -5}, true, {1, 4}}, // through the inside, entering at (0, 10)
        {{-5, 5}, {0, 5}, false, {}},       // stops on the edge
        {{0, 20}, {20, 0}, false, {}},      // through a corner only... (10, 10) is a corner
        {{5, 5}, {20, 5}, true, {0, 1}},    // starting inside
        {{-10, 5}, {20, 5}, true, {1, 3}},  // straight through
    };
    for (const Case& c : cases)
    {
        Fraction at;
        int edge = 0;
        const bool enters = SegmentEnters(square, {0, 0}, c.a, c.b, at, edge);
        EXPECT_EQ(enters, c.enters) << c.a.x << "," << c.a.y << " -> " << c.b.x << "," << c.b.y;
        if (enters && c.enters)
        {
            // Neither being less means equal in value, so an unreduced 5/20 would match 1/4.
            EXPECT_FALSE(Less(at, c.at) || Less(c.at, at)) << at.num << "/" << at.den;
        }
    }
    EXPECT_FALSE(StrictlyInside(square, {0, 0}, {0, 5}));
    EXPECT_TRUE(InsideOrOn(square, {0, 0}, {0, 5}));
    // The offset moves the square, so this point is (5,5) relative to it.
    EXPECT_TRUE(StrictlyInside(square, {100, 100}, {105, 105}));
}
