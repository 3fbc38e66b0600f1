/*
 * Checks angle, rotation, plane and position helpers against values worked out by hand, plus a
 * cell lookup that goes through an installable hook. Angles grow clockwise from plus x, the
 * opposite of atan2, which explains the negated signs throughout. Tolerances are tight where the
 * result is a plain formula and wide where the helper approximates.
 */
#include "base/utils/GeometryHelpers.h"
#include "base/utils/UtilsHooks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using Point3 = NiPoint3;
constexpr float kPi = 3.14159265358979323846f;
constexpr float kHalfPi = kPi * 0.5f;
} // namespace

TEST(GeometryHelpersTest, HeadingAngleRunsFromPlusXClockwise)
{
    const struct
    {
        Point3 a;
        float expected;
    } cases[] = {
        {{1, 0, 0}, 0.0f},     {{0, 1, 0}, 3.0f * kHalfPi}, {{-1, 0, 0}, kPi},
        {{0, -1, 0}, kHalfPi}, {{0, 0, 5}, 3.0f * kHalfPi}, // equal ground positions
    };
    // Plus y is a quarter turn against the clock, so it comes out as three quarters, 3 * pi / 2,
    // rather than a negative angle.
    for (const auto& c : cases)
    {
        EXPECT_NEAR(HeadingAngle(c.a, {0, 0, 0}), c.expected, 1e-6f) << c.a.x << "," << c.a.y;
    }
}

TEST(GeometryHelpersTest, ApproxAngleApproximatesNegatedAtan2)
{
    // An x this close to zero gives exactly a quarter turn, with the sign opposite to that of y.
    EXPECT_EQ(ApproxAngle(0.00005f, 2.0f), -kHalfPi);
    EXPECT_EQ(ApproxAngle(0.00005f, -2.0f), kHalfPi);
    EXPECT_EQ(ApproxAngle(0.0f, 0.0f), 0.0f);
    EXPECT_NEAR(ApproxAngle(1.0f, 1.0f), -kPi / 4, 1e-6f);
    EXPECT_NEAR(ApproxAngle(-1.0f, 0.0f), -kPi, 1e-6f);
    for (float degrees = -179.0f; degrees < 180.0f; degrees += 7.0f)
    {
        const float radians = degrees * kPi / 180.0f;
        float approx = ApproxAngle(std::cos(radians), std::sin(radians));
        float exact = -std::atan2(std::sin(radians), std::cos(radians));
        // The two angles may differ by a full turn near 180 degrees, such as -pi against pi;
        // remainder folds that to about 0 before the comparison.
        float difference = std::remainder(approx - exact, 2.0f * kPi);
        EXPECT_LT(std::fabs(difference), 0.08f) << degrees;
    }
}

TEST(GeometryHelpersTest, RotateMidAndArcSine)
{
    Point3 out;
    // A clockwise quarter turn takes the offset (1, 0, 2) to (0, -1, 2); added to (10, 20, 1) this
    // gives (10, 19, 3).
    RotateOffsetAroundZ(out, {10, 20, 1}, kHalfPi, {1, 0, 2});
    EXPECT_NEAR(out.x, 10.0f, 1e-6f);
    EXPECT_NEAR(out.y, 19.0f, 1e-6f);
    EXPECT_NEAR(out.z, 3.0f, 1e-6f);

    EXPECT_EQ(MidAngle(0.5f, 0.5f), 0.5f);
    EXPECT_NEAR(MidAngle(0.0f, kPi), kHalfPi, 1e-6f);
    // The angles lie more than pi apart, so the middle of the shorter way is opposite their mean:
    // 3.1 + pi = 6.2416.
    EXPECT_NEAR(MidAngle(0.2f, 6.0f), 6.2416f, 1e-3f);
    EXPECT_NEAR(MidAngle(1.0f, 5.0f), 3.0f + kPi, 1e-5f); // across 0

    EXPECT_EQ(ClampedArcSine(1.0f), kHalfPi);
    EXPECT_EQ(ClampedArcSine(2.0f), kHalfPi);
    EXPECT_EQ(ClampedArcSine(-1.0f), -kHalfPi);
    EXPECT_NEAR(ClampedArcSine(0.5f), kPi / 6, 1e-6f);
    // NaN gives the upper limit instead of spreading into later results.
    EXPECT_EQ(ClampedArcSine(std::numeric_limits<float>::quiet_NaN()), kHalfPi);
    EXPECT_EQ(DotProduct({1, 2, 3}, {4, -5, 6}), 12.0f);
}

TEST(GeometryHelpersTest, LinePlaneIntersection)
{
    Point3 out{9, 9, 9};
    EXPECT_TRUE(IntersectLinePlane({0, 0, -1}, {0, 0, 1}, 0.0f, {3, 4, 10}, out));
    EXPECT_EQ(out, (Point3{3, 4, 0}));
    out = {9, 9, 9};
    // The line runs parallel to the plane, so there is no crossing and out must keep its earlier
    // value.
    EXPECT_FALSE(IntersectLinePlane({1, 0, 0}, {0, 0, 1}, 0.0f, {3, 4, 10}, out));
    EXPECT_EQ(out, (Point3{9, 9, 9}));
}

TEST(GeometryHelpersTest, PositionTailEqualIgnoresX)
{
    const struct
    {
        cPosition a;
        cPosition b;
        bool equal;
    } cases[] = {
        {{1, 2, 3}, {1, 2, 3}, true},
        {{1, 2, 3}, {9, 2, 3}, true}, // x is the caller's own test
        {{1, 2, 3}, {1, 5, 3}, false},
        {{1, 2, 3}, {1, 2, -1}, false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(PositionTailEqual(c.a, c.b), c.equal) << c.b.x << "," << c.b.y << "," << c.b.cell;
    }
}

TEST(GeometryHelpersTest, RolledUpElevationOfALevelDirection)
{
    // Rolling the up direction of a level heading by the angle tips it by that angle.
    EXPECT_NEAR(RolledUpElevation({1, 0, 0}, 0.0f), kHalfPi, 1e-3f);
    // After a quarter roll the up direction lies level, so its elevation is 0.
    EXPECT_NEAR(std::fabs(RolledUpElevation({1, 0, 0}, kHalfPi)), 0.0f, 1e-3f);
}

TEST(GeometryHelpersTest, CellIndexGoesThroughTheInstalledLookup)
{
    EXPECT_EQ(CellIndexAt(3, 4), -1);
    UtilsHooks hooks;
    hooks.cellIndexAt = [](float x, float y) { return static_cast<std::int32_t>(x * 100 + y); };
    UtilsHooks::Install(hooks);
    EXPECT_EQ(CellIndexAt(3, 4), 304);
    // The hooks are shared by the whole program; without the reset, later tests would get 3 * 100
    // + 4 = 304 where they expect -1.
    UtilsHooks::Reset();
    EXPECT_EQ(CellIndexAt(3, 4), -1);
}
