// The band rating against a reference written from its definition, over a grid of values and
// bands (swapped edges, ramps wider than the band, negative and zero ramps), and its answers for
// values that are no numbers.
#include "game/ai/NeedBand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

namespace
{
// Word for word: when low > high, high := low; the ramp is clamped to [0, high - low]; h := ramp / 2;
// 0 when x < low - h or x > high + h; with ramp > 0: (x - low + h) / ramp when x < low + h,
// 1 - (x - high + h) / ramp when x > high - h, else 1; with ramp 0: 1; clamped to [0, 1].
double ReferenceBand(double x, double low, double high, double ramp)
{
    if (low > high)
    {
        high = low;
    }
    ramp = std::clamp(ramp, 0.0, high - low);
    const double h = ramp / 2.0;
    if (x < low - h || x > high + h)
    {
        return 0.0;
    }
    double result = 1.0;
    if (ramp > 0.0)
    {
        if (x < low + h)
        {
            result = (x - low + h) / ramp;
        }
        else if (x > high - h)
        {
            result = 1.0 - (x - high + h) / ramp;
        }
    }
    return std::clamp(result, 0.0, 1.0);
}

TEST(NeedBandTest, FollowsTheDefinitionOverAGridOfBands)
{
    const std::vector<float> points = {-1000.0f, -20.0f, -5.0f, -1.0f, -0.5f, 0.0f, 0.1f,  0.25f, 0.5f,
                                       0.9f,     1.0f,   1.5f,  2.0f,  5.0f,  9.5f, 10.0f, 12.5f, 1000.0f};
    const std::vector<float> ramps = {-3.0f, 0.0f, 0.2f, 1.0f, 2.0f, 10.0f, 5000.0f};
    int compared = 0;
    for (float low : points)
    {
        for (float high : points)
        {
            for (float ramp : ramps)
            {
                for (float x : points)
                {
                    const double expected = ReferenceBand(x, low, high, ramp);
                    ASSERT_NEAR(NeedBand(x, low, high, ramp), expected, 1e-5)
                        << "x " << x << " low " << low << " high " << high << " ramp " << ramp;
                    ++compared;
                }
            }
        }
    }
    EXPECT_EQ(compared, 18 * 18 * 7 * 18);
}

TEST(NeedBandTest, TheEdgesOfTheShoulders)
{
    struct Case
    {
        float x, low, high, ramp, expected;
    };
    const Case cases[] = {
        {0.0f, 10.0f, 1000.0f, 20.0f, 0.0f},  // the start of the lower shoulder
        {10.0f, 10.0f, 1000.0f, 20.0f, 0.5f}, // its middle: the minimum itself is half satisfied
        {20.0f, 10.0f, 1000.0f, 20.0f, 1.0f}, // its top
        {1.0f, 0.9f, 1000.0f, 0.2f, 1.0f},    // clean ground for a visitor who wants 0.9
        {3.0f, 0.0f, 1000.0f, 10.0f, 0.8f},   // 3 degrees for a minimum of 0
        {5.0f, 5.0f, 1.0f, 4.0f, 1.0f},       // low above high: the band is the one point low
        {5.1f, 5.0f, 1.0f, 4.0f, 0.0f},       {7.0f, 0.0f, 10.0f, 0.0f, 1.0f},  // no ramp: inside is 1, outside 0
        {10.5f, 0.0f, 10.0f, 0.0f, 0.0f},     {9.0f, 0.0f, 10.0f, 4.0f, 0.75f}, // the upper shoulder
    };
    for (const Case& c : cases)
    {
        EXPECT_NEAR(NeedBand(c.x, c.low, c.high, c.ramp), c.expected, 1e-6)
            << "x " << c.x << " low " << c.low << " high " << c.high << " ramp " << c.ramp;
    }
}

TEST(NeedBandTest, ValuesAndBandsThatAreNoNumbersRateNothingAndANoNumberRampNoShoulder)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(NeedBand(nan, 0.0f, 10.0f, 2.0f), 0.0f);
    EXPECT_EQ(NeedBand(5.0f, nan, 10.0f, 2.0f), 0.0f);
    EXPECT_EQ(NeedBand(5.0f, 0.0f, nan, 2.0f), 0.0f);
    EXPECT_EQ(NeedBand(0.5f, 0.0f, 10.0f, nan), 1.0f);
    EXPECT_EQ(NeedBand(-0.5f, 0.0f, 10.0f, nan), 0.0f);
    // An endless band with an endless ramp still answers within [0, 1].
    const float endless = NeedBand(5.0f, 0.0f, inf, inf);
    EXPECT_TRUE(endless >= 0.0f && endless <= 1.0f) << endless;
    EXPECT_EQ(NeedBand(inf, 0.0f, 10.0f, 2.0f), 0.0f);
    EXPECT_EQ(NeedBand(-inf, 0.0f, 10.0f, 2.0f), 0.0f);
}
} // namespace
