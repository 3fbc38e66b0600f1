#include "base/utils/FastLength.h"

#include "engine/main/math/EngineMath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// The engine's table for one test, as the main library's start and shutdown would make it.
class FastLengthTest : public ::testing::Test
{
protected:
    void SetUp() override { InstallSqrtTable(); }
    void TearDown() override { FreeSqrtTable(); }
};

TEST_F(FastLengthTest, ExactWhereTheSquaredLengthHasFewMantissaBits)
{
    EXPECT_EQ(FastLength({0.0f, 0.0f, 0.0f}), 0.0f);
    EXPECT_EQ(FastLength({3.0f, 4.0f, 0.0f}), 5.0f);
    EXPECT_EQ(FastLength({1.0f, 0.0f, 0.0f}), 1.0f);
    EXPECT_EQ(FastLength({0.0f, 0.0f, -2.0f}), 2.0f);
}

TEST_F(FastLengthTest, StaysWithinItsErrorBound)
{
    const NiPoint3 cases[] = {
        {1.0f, 1.0f, 0.0f}, // odd power of two: upper half of the table
        {0.5f, 0.5f, 0.0f}, // negative exponent
        {123.4f, -56.7f, 8.9f}, {0.001f, 0.002f, 0.003f}, {1e5f, 2e5f, -3e5f}, {7.0f, 0.0f, 0.0f},
    };
    for (const auto& v : cases)
    {
        const float exact = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        EXPECT_NEAR(FastLength(v), exact, exact * 0.004f) << v.x << " " << v.y << " " << v.z;
    }
    // Only seven mantissa bits of 2.01 reach the table, so the answer is that of 2.0078125.
    EXPECT_NE(FastLength({1.0f, 1.0f, 0.1f}), std::sqrt(2.01f)) << "the table, not the exact root, answered";
}

TEST(FastLengthWithoutEngine, GivesTheExactLengthBeforeTheEngineStarts)
{
    ASSERT_EQ(GetSqrtTable(), nullptr);
    EXPECT_EQ(FastLength({1.0f, 1.0f, 1.0f}), std::sqrt(3.0f));
    EXPECT_EQ(FastLength({0.0f, 0.0f, 0.0f}), 0.0f);
}
} // namespace
