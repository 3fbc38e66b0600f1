/*
 * Compares the engine's approximate arctangent, polar angle and table-based vector normalisation
 * with the standard library's exact results. The angle tests check fixed directions first, then a
 * grid or random directions for error bounds and ordering. The square root tests rebuild the
 * mantissa table and compare it with the shared installed one. That shared table is global state:
 * the last test frees it and installs it again, so code running later still finds it.
 */
#include "engine/main/math/EngineMath.h"
#include "engine/main/math/NiPoint3.h"
#include "engine/main/math/VectorRoutines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <random>
#include <vector>

namespace
{
constexpr float kQuarterPi = 0.7853982f;
}

TEST(FastMath, ArcTangentFollowsTheTrueOneOverAGrid)
{
    // Inputs on an axis must give the exact constants, so these compare without a tolerance.
    EXPECT_EQ(ApproxAtan2(0.0f, 0.0f), 0.0f);
    EXPECT_EQ(ApproxAtan2(0.0f, -1.0f), EngineMathConstants::Pi);
    EXPECT_EQ(ApproxAtan2(0.0f, 3.0f), 0.0f);
    EXPECT_EQ(ApproxAtan2(2.0f, 0.0f), EngineMathConstants::HalfPi);
    EXPECT_EQ(ApproxAtan2(-1.0f, 0.0f), -EngineMathConstants::HalfPi);
    EXPECT_NEAR(ApproxAtan2(1.0f, 1.0f), kQuarterPi, 2e-5f);
    float worst = 0.0f;
    for (int i = -40; i <= 40; ++i)
    {
        for (int j = -40; j <= 40; ++j)
        {
            // The two steps differ, so equal indices do not fall on the diagonal: i = j = 1 gives
            // 0.37 and 0.29.
            const float a = static_cast<float>(i) * 0.37f;
            const float b = static_cast<float>(j) * 0.29f;
            if (i == 0 && j == 0)
            {
                continue;
            }
            const float approx = ApproxAtan2(a, b);
            // The lower limit has a little slack for rounding; the upper limit, pi itself, is
            // strict.
            EXPECT_GT(approx, -EngineMathConstants::Pi - 1e-6f) << a << "," << b;
            EXPECT_LE(approx, EngineMathConstants::Pi) << a << "," << b;
            worst = std::max(worst, std::fabs(approx - std::atan2(a, b)));
        }
    }
    EXPECT_LE(worst, 2e-5f);
}

TEST(FastMath, PolarAngleAtTheCompassPointsAndOctants)
{
    struct Case
    {
        float a, b, octants;
    };
    // Angles are counted in eighths of a turn from +b towards +a, and run linearly in the ratio of
    // the components within an octant. For (2, 1) that is 2 - 1/2 = 1.5, and for (-0.5, 2) it is 8
    // - 0.25 = 7.75. Negative zero must give 0, not a full turn.
    const Case cases[] = {
        {0.0f, 1.0f, 0.0f},  {1.0f, 1.0f, 1.0f},   {1.0f, 0.0f, 2.0f},  {1.0f, -1.0f, 3.0f},
        {0.0f, -1.0f, 4.0f}, {-1.0f, -1.0f, 5.0f}, {-1.0f, 0.0f, 6.0f}, {-1.0f, 1.0f, 7.0f},
        {2.0f, 1.0f, 1.5f},  {-0.5f, 2.0f, 7.75f}, {0.5f, 2.0f, 0.25f}, {-3.0f, -1.0f, 5.0f + 2.0f / 3.0f},
        {-0.0f, 5.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        EXPECT_FLOAT_EQ(EngineMath::ApproxPolarAngle(c.a, c.b), c.octants * kQuarterPi) << c.a << "," << c.b;
    }
}

TEST(FastMath, PolarAngleOrdersDirectionsLikeTheTrueAngle)
{
    std::mt19937 random(20);
    std::uniform_real_distribution<float> component(-10.0f, 10.0f);
    struct Direction
    {
        float approx;
        double exact;
    };
    std::vector<Direction> directions;
    while (directions.size() < 10000)
    {
        const float a = component(random);
        const float b = component(random);
        if (a == 0.0f && b == 0.0f)
        {
            continue;
        }
        // From +b towards +a, in [0, 2 pi).
        double exact = std::atan2(static_cast<double>(a), static_cast<double>(b));
        // atan2 answers in -pi to pi, so negative angles move up a turn: -pi/2 becomes 3 pi/2.
        if (exact < 0.0)
        {
            exact += 2.0 * 3.14159265358979323846;
        }
        const float approx = EngineMath::ApproxPolarAngle(a, b);
        ASSERT_GE(approx, 0.0f);
        ASSERT_LT(approx, 2.0f * EngineMathConstants::Pi);
        directions.push_back({approx, exact});
    }
    std::sort(directions.begin(), directions.end(),
              [](const Direction& l, const Direction& r) { return l.exact < r.exact; });
    for (std::size_t i = 1; i < directions.size(); ++i)
    {
        // Equal neighbours are allowed, since two close directions may round to the same float.
        ASSERT_LE(directions[i - 1].approx, directions[i].approx) << "at rank " << i;
    }
}

TEST(FastMath, EverySquareRootEntryIsTheMantissaOfTheRoot)
{
    const auto table = BuildSqrtMantissaTable();
    // The first half of the table covers inputs from 1 to 2, the second half inputs from 2 to 4.
    // Both roots lie in [1, 2), so the exponent is the same and the 23 mantissa bits are enough.
    // For i = 64 the inputs are 1.5 and 3.
    for (std::uint32_t i = 0; i < 128; ++i)
    {
        const float low = 1.0f + static_cast<float>(i) / 128.0f;
        const float high = 2.0f * low;
        EXPECT_EQ(table[i], std::bit_cast<std::uint32_t>(std::sqrt(low)) & 0x7FFFFFu) << i;
        EXPECT_EQ(table[128 + i], std::bit_cast<std::uint32_t>(std::sqrt(high)) & 0x7FFFFFu) << 128 + i;
    }
    EXPECT_EQ(table[0], 0u);
    // The root of 2 is 0x3FB504F3 as a float, whose low 23 bits are 0x3504F3.
    EXPECT_EQ(table[128], 0x3504F3u);
}

TEST(FastMath, TheSharedTableLivesWithTheMainLibrary)
{
    // The test program starts the engine libraries, which install the table once.
    const std::uint32_t* installed = GetSqrtTable();
    ASSERT_NE(installed, nullptr);
    const auto built = BuildSqrtMantissaTable();
    EXPECT_TRUE(std::equal(installed, installed + 256, built.get()));
    InstallSqrtTable();
    EXPECT_EQ(GetSqrtTable(), installed) << "a second install keeps the table";

    // Normalising uses it; without it the exact root answers.
    NiPoint3 fromTable[] = {{3.0f, 1.0f, 0.3f}};
    NormalizeVectorArray(fromTable, 1, sizeof(NiPoint3));
    FreeSqrtTable();
    EXPECT_EQ(GetSqrtTable(), nullptr);
    NiPoint3 exact[] = {{3.0f, 1.0f, 0.3f}};
    NormalizeVectorArray(exact, 1, sizeof(NiPoint3));
    // Installed again before the remaining checks, so a failure there cannot leave the table
    // missing.
    InstallSqrtTable();
    EXPECT_NEAR(exact[0].Length(), 1.0f, 1e-6f);
    EXPECT_NEAR(fromTable[0].Length(), 1.0f, 0.01f);
    // Different results for the same input show that the two calls took different paths.
    EXPECT_NE(fromTable[0].x, exact[0].x);
}
