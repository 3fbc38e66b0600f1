// The build grid against a nearest-grid search written apart from it.
#include "game/build/BuildSystemImpl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace
{
// The grid value nearest to the whole part of v - offset (a tie goes up), searched over the
// neighbours, plus the offset.
float NearestGridValue(float v, std::int64_t g, std::int64_t offset)
{
    const auto whole = static_cast<std::int64_t>(static_cast<double>(v) - static_cast<double>(offset));
    std::int64_t best = 0;
    std::int64_t bestDistance = std::numeric_limits<std::int64_t>::max();
    const std::int64_t around = whole / g;
    for (std::int64_t k = around - 2; k <= around + 2; ++k)
    {
        const std::int64_t distance = std::llabs(whole - k * g);
        if (distance < bestDistance || (distance == bestDistance && k * g > best))
        {
            best = k * g;
            bestDistance = distance;
        }
    }
    return static_cast<float>(best + offset);
}

struct SnapCase
{
    float x;
    float y;
    bool withHalf;
    float halfX;
    float halfY;
    float interval;
    float expectedX;
    float expectedY;
    // The footprint offset the search applies (0: grid points).
    std::int64_t offsetX;
    std::int64_t offsetY;
};
} // namespace

TEST(SnapToGrid, PlainAndAlignedSnapsLandOnTheNearestGridValue)
{
    const SnapCase cases[] = {
        {74.9f, 74.9f, false, 0.0f, 0.0f, 50.0f, 50.0f, 50.0f, 0, 0},
        {75.0f, 75.0f, false, 0.0f, 0.0f, 50.0f, 100.0f, 100.0f, 0, 0},
        // Half extents (30, 30): the footprint rounds up to 100 x 100, its edges on grid lines.
        {120.0f, 130.0f, true, 30.0f, 30.0f, 50.0f, 100.0f, 150.0f, 50, 50},
        // (10, 10) is under half a cell: the centre goes to a grid point.
        {120.0f, 130.0f, true, 10.0f, 10.0f, 50.0f, 100.0f, 150.0f, 0, 0},
        // The narrower side decides: 2 x 20 < 50 keeps the plain snap.
        {120.0f, 130.0f, true, 20.0f, 60.0f, 50.0f, 100.0f, 150.0f, 0, 0},
        // A turned object of DIMENSION (60, 20): half extents (20.05, 60.05) snap aligned.
        {120.0f, 130.0f, true, 20.05f, 60.05f, 40.0f, 140.0f, 140.0f, 20, 60},
        // Left of and below the origin the nearest grid value is taken as well.
        {-74.9f, -24.0f, false, 0.0f, 0.0f, 50.0f, -50.0f, 0.0f, 0, 0},
        {-130.0f, -120.0f, true, 30.0f, 30.0f, 50.0f, -150.0f, -100.0f, 50, 50},
        // The interval is truncated to whole units.
        {74.0f, 26.0f, false, 0.0f, 0.0f, 50.9f, 50.0f, 50.0f, 0, 0},
    };
    for (const SnapCase& c : cases)
    {
        NiPoint3 p(c.x, c.y, 7.0f);
        const float half[2] = {c.halfX, c.halfY};
        SnapToGrid(p, c.withHalf ? half : nullptr, c.interval, false);
        const auto g = static_cast<std::int64_t>(c.interval);
        EXPECT_FLOAT_EQ(p.x, c.expectedX) << c.x << ", " << c.y;
        EXPECT_FLOAT_EQ(p.y, c.expectedY) << c.x << ", " << c.y;
        EXPECT_FLOAT_EQ(p.x, NearestGridValue(c.x, g, c.offsetX)) << c.x;
        EXPECT_FLOAT_EQ(p.y, NearestGridValue(c.y, g, c.offsetY)) << c.y;
        EXPECT_FLOAT_EQ(p.z, 7.0f);
    }
}

TEST(SnapToGrid, ASweepAgreesWithTheSearch)
{
    for (float x = -400.0f; x <= 400.0f; x += 3.7f)
    {
        NiPoint3 plain(x, -x, 0.0f);
        SnapToGrid(plain, nullptr, 50.0f, false);
        EXPECT_FLOAT_EQ(plain.x, NearestGridValue(x, 50, 0)) << x;
        EXPECT_FLOAT_EQ(plain.y, NearestGridValue(-x, 50, 0)) << x;

        NiPoint3 aligned(x, x, 0.0f);
        const float half[2] = {30.0f, 70.0f};
        SnapToGrid(aligned, half, 50.0f, false);
        // 60 rounds up to 100 (offset 50), 140 to 150 (offset 75).
        EXPECT_FLOAT_EQ(aligned.x, NearestGridValue(x, 50, 50)) << x;
        EXPECT_FLOAT_EQ(aligned.y, NearestGridValue(x, 50, 75)) << x;
    }
}

TEST(SnapToGrid, BadIntervalsAndValuesLeaveThePointOrClip)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (const float interval : {0.0f, 0.99f, -50.0f, nan, inf})
    {
        NiPoint3 p(74.9f, 120.0f, 1.0f);
        SnapToGrid(p, nullptr, interval, false);
        EXPECT_FLOAT_EQ(p.x, 74.9f) << interval;
        EXPECT_FLOAT_EQ(p.y, 120.0f) << interval;
    }
    NiPoint3 notANumber(nan, 10.0f, 0.0f);
    SnapToGrid(notANumber, nullptr, 50.0f, false);
    EXPECT_TRUE(std::isnan(notANumber.x));
    EXPECT_FLOAT_EQ(notANumber.y, 10.0f);

    const float badHalf[2] = {nan, 30.0f};
    NiPoint3 q(120.0f, 130.0f, 0.0f);
    SnapToGrid(q, badHalf, 50.0f, false);
    EXPECT_FLOAT_EQ(q.x, 120.0f);

    // Far beyond the terrain: clipped, never undefined.
    NiPoint3 huge(3.0e38f, -3.0e38f, 0.0f);
    const float hugeHalf[2] = {3.0e38f, 3.0e38f};
    SnapToGrid(huge, hugeHalf, 1.0e30f, false);
    EXPECT_TRUE(std::isfinite(huge.x));
    EXPECT_TRUE(std::isfinite(huge.y));
}
