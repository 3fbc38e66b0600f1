// The range ratings against references written from their definition, over a grid of values and
// ranges (swapped bounds, margins wider than the range, negative and zero margins) and over random
// values, and their answers for values that are no numbers.
#include "game/ai/RangeSatisfaction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace
{
// Word for word: when min > max, max := min; the margin is clamped to [0, max - min]; h := margin / 2;
// 0 when v < min - h or v > max + h; 1 when margin <= 0; (v - min + h) / margin when v < min + h,
// 1 - (v - max + h) / margin when v > max - h, else 1; clamped to [0, 1].
double ReferenceRange(double v, double margin, double min, double max)
{
    if (min > max)
    {
        max = min;
    }
    margin = std::clamp(margin, 0.0, max - min);
    const double h = margin / 2.0;
    if (v < min - h || v > max + h)
    {
        return 0.0;
    }
    if (margin <= 0.0)
    {
        return 1.0;
    }
    double result = 1.0;
    if (v < min + h)
    {
        result = (v - min + h) / margin;
    }
    else if (v > max - h)
    {
        result = 1.0 - (v - max + h) / margin;
    }
    return std::clamp(result, 0.0, 1.0);
}

// The integer form: h is margin / 2 rounded down and the plain test holds while h <= 0.
double ReferenceRangeInt(std::int64_t margin, std::int64_t min, std::int64_t v, std::int64_t max)
{
    if (min > max)
    {
        max = min;
    }
    margin = std::clamp<std::int64_t>(margin, 0, max - min);
    const std::int64_t h = margin / 2;
    if (v < min - h || v > max + h)
    {
        return 0.0;
    }
    if (h <= 0)
    {
        return 1.0;
    }
    double result = 1.0;
    if (v < min + h)
    {
        result = static_cast<double>(v + h - min) / static_cast<double>(margin);
    }
    else if (v > max - h)
    {
        result = 1.0 - static_cast<double>(v + h - max) / static_cast<double>(margin);
    }
    return std::clamp(result, 0.0, 1.0);
}

TEST(RangeSatisfactionTest, FollowsTheDefinitionOverAGridOfRanges)
{
    const std::vector<float> points = {-1000.0f, -20.0f, -5.0f, -1.0f, -0.5f, 0.0f, 0.1f,  0.25f, 0.5f,
                                       0.9f,     1.0f,   1.5f,  2.0f,  5.0f,  9.5f, 10.0f, 12.5f, 1000.0f};
    const std::vector<float> margins = {-3.0f, 0.0f, 0.2f, 1.0f, 2.0f, 10.0f, 5000.0f};
    int compared = 0;
    for (float min : points)
    {
        for (float max : points)
        {
            for (float margin : margins)
            {
                for (float v : points)
                {
                    const double expected = ReferenceRange(v, margin, min, max);
                    ASSERT_NEAR(RangeSatisfaction(v, margin, min, max), expected, 1e-5)
                        << "v " << v << " min " << min << " max " << max << " margin " << margin;
                    ++compared;
                }
            }
        }
    }
    EXPECT_EQ(compared, 18 * 18 * 7 * 18);
}

TEST(RangeSatisfactionTest, BothFormsFollowTheDefinitionOverRandomValues)
{
    std::mt19937 random(141u);
    std::uniform_real_distribution<float> anyValue(-60.0f, 60.0f);
    std::uniform_real_distribution<float> anyMargin(-5.0f, 40.0f);
    std::uniform_int_distribution<std::int32_t> anyInt(-60, 60);
    std::uniform_int_distribution<std::int32_t> anyIntMargin(-5, 40);
    for (int i = 0; i < 20000; ++i)
    {
        // Every fourth case has no margin, every third a min above its max.
        const float margin = i % 4 == 0 ? 0.0f : anyMargin(random);
        float min = anyValue(random);
        float max = anyValue(random);
        if (i % 3 == 0 && min < max)
        {
            std::swap(min, max);
        }
        const float v = anyValue(random);
        ASSERT_NEAR(RangeSatisfaction(v, margin, min, max), ReferenceRange(v, margin, min, max), 1e-4)
            << "v " << v << " min " << min << " max " << max << " margin " << margin;

        const std::int32_t intMargin = i % 4 == 0 ? 0 : anyIntMargin(random);
        std::int32_t low = anyInt(random);
        std::int32_t high = anyInt(random);
        if (i % 3 == 0 && low < high)
        {
            std::swap(low, high);
        }
        const std::int32_t value = anyInt(random);
        ASSERT_NEAR(RangeSatisfactionInt(intMargin, low, value, high), ReferenceRangeInt(intMargin, low, value, high),
                    1e-6)
            << "v " << value << " min " << low << " max " << high << " margin " << intMargin;
    }
}

TEST(RangeSatisfactionTest, TheEdgesOfTheShoulders)
{
    struct Case
    {
        float v, margin, min, max, expected;
    };
    const Case cases[] = {
        {0.0f, 20.0f, 10.0f, 1000.0f, 0.0f},  // the start of the lower shoulder
        {10.0f, 20.0f, 10.0f, 1000.0f, 0.5f}, // its middle: the minimum itself is half satisfied
        {20.0f, 20.0f, 10.0f, 1000.0f, 1.0f}, // its top
        {1.0f, 0.2f, 0.9f, 1000.0f, 1.0f},    // clean ground for a visitor who wants 0.9
        {3.0f, 10.0f, 0.0f, 1000.0f, 0.8f},   // 3 degrees for a minimum of 0
        {5.0f, 4.0f, 5.0f, 1.0f, 1.0f},       // min above max: the range is the one point min
        {5.1f, 4.0f, 5.0f, 1.0f, 0.0f},       {7.0f, 0.0f, 0.0f, 10.0f, 1.0f},  // no margin: inside is 1, outside 0
        {10.0f, 0.0f, 0.0f, 10.0f, 1.0f},                                       // both bounds count as inside
        {10.5f, 0.0f, 0.0f, 10.0f, 0.0f},     {9.0f, 4.0f, 0.0f, 10.0f, 0.75f}, // the upper shoulder
    };
    for (const Case& c : cases)
    {
        EXPECT_NEAR(RangeSatisfaction(c.v, c.margin, c.min, c.max), c.expected, 1e-6)
            << "v " << c.v << " min " << c.min << " max " << c.max << " margin " << c.margin;
    }
}

TEST(RangeSatisfactionTest, TheIntegerFormHalvesTheMarginRoundingDown)
{
    struct Case
    {
        std::int32_t margin, min, value, max;
        float expected;
    };
    const Case cases[] = {
        // Ground hardness 20..40 with margin 10.
        {10, 20, 14, 40, 0.0f},
        {10, 20, 15, 40, 0.0f},
        {10, 20, 20, 40, 0.5f},
        {10, 20, 25, 40, 1.0f},
        {10, 20, 35, 40, 1.0f},
        {10, 20, 40, 40, 0.5f},
        {10, 20, 45, 40, 0.0f},
        {10, 20, 46, 40, 0.0f},
        // Herd sizes with margin 2: half band 1.
        {2, 3, 3, 6, 0.5f},
        {2, 2, 3, 6, 1.0f},
        {2, 3, 1, 6, 0.0f},
        // A margin of 1 halves to 0: inside or outside.
        {1, 3, 2, 6, 0.0f},
        {1, 3, 3, 6, 1.0f},
        // Margin 3 halves to 1 but divides by 3.
        {3, 10, 10, 20, 1.0f / 3.0f},
        // Min above max: max is raised to min and the margin shrinks to 0.
        {10, 30, 30, 20, 1.0f},
        {10, 30, 31, 20, 0.0f},
        // The ends of the int range do not wrap.
        {10, std::numeric_limits<std::int32_t>::min(), 0, std::numeric_limits<std::int32_t>::max(), 1.0f},
        {std::numeric_limits<std::int32_t>::max(), -1000, -1000, 1000, 0.5f},
    };
    for (const Case& c : cases)
    {
        EXPECT_NEAR(RangeSatisfactionInt(c.margin, c.min, c.value, c.max), c.expected, 1e-6)
            << "v " << c.value << " min " << c.min << " max " << c.max << " margin " << c.margin;
    }
}

TEST(RangeSatisfactionTest, ValuesAndRangesThatAreNoNumbersRateNothingAndANoNumberMarginNoShoulder)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(RangeSatisfaction(nan, 2.0f, 0.0f, 10.0f), 0.0f);
    EXPECT_EQ(RangeSatisfaction(5.0f, 2.0f, nan, 10.0f), 0.0f);
    EXPECT_EQ(RangeSatisfaction(5.0f, 2.0f, 0.0f, nan), 0.0f);
    EXPECT_EQ(RangeSatisfaction(0.5f, nan, 0.0f, 10.0f), 1.0f);
    EXPECT_EQ(RangeSatisfaction(-0.5f, nan, 0.0f, 10.0f), 0.0f);
    // An endless range with an endless margin still answers within [0, 1].
    const float endless = RangeSatisfaction(5.0f, inf, 0.0f, inf);
    EXPECT_TRUE(endless >= 0.0f && endless <= 1.0f) << endless;
    EXPECT_EQ(RangeSatisfaction(inf, 2.0f, 0.0f, 10.0f), 0.0f);
    EXPECT_EQ(RangeSatisfaction(-inf, 2.0f, 0.0f, 10.0f), 0.0f);
}
} // namespace
