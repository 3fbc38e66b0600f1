/*
 * Checks the scalar and vector helpers against hand-worked results and the standard library. Many
 * checks demand bitwise equality, so a change in the order of float operations inside a helper can
 * fail them even where the result looks the same. The second test covers angle wrapping on its
 * own, since its edge cases lie in rounding, in infinities and NaN, and in very large inputs.
 */
#include "engine/main/math/ScalarFunctions.h"
#include "engine/main/math/EngineMath.h"
#include "engine/main/math/NiPoint3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(VectorAndAngleFunctions, Table)
{
    const float pi = EngineMathConstants::Pi;
    EXPECT_EQ(pi, static_cast<float>(4.0f * std::atan(1.0f)));
    EXPECT_EQ(EngineMathConstants::HalfPi, pi * 0.5f);

    EXPECT_EQ(SqrtF(6.25f), 2.5f);
    EXPECT_EQ(Point3SquaredLength(NiPoint3(1, 2, 2)), 9.0f);
    EXPECT_EQ(Point3Length(NiPoint3(1, 2, 2)), 3.0f);
    NiPoint3 sum;
    EXPECT_EQ(Point3Add(sum, NiPoint3(1, 2, 3), NiPoint3(-1, 0.5f, 4)), NiPoint3(0, 2.5f, 7));
    EXPECT_TRUE(Point3Equal(NiPoint3(1, 2, 3), NiPoint3(1, 2, 3)));
    EXPECT_FALSE(Point3NotEqual(NiPoint3(1, 2, 3), NiPoint3(1, 2, 3)));
    // The neighbouring float of 3 is about 2.4e-7 away, so a difference of 1e-4 has to count as
    // unequal.
    EXPECT_TRUE(Point3NotEqual(NiPoint3(1, 2, 3), NiPoint3(1, 2, 3.0001f)));

    // Unitize: at 1e-6 the vector becomes zero and gives 0; just above it is made unit.
    NiPoint3 at(1e-6f, 0, 0);
    EXPECT_EQ(Point3Unitize(at), 0.0f);
    EXPECT_EQ(at, NiPoint3::ZERO);
    NiPoint3 above(0, 1.2e-6f, 0);
    // The return value is the length before scaling, here 1.2e-6, while the vector itself is
    // scaled in place.
    EXPECT_EQ(Point3Unitize(above), 1.2e-6f);
    EXPECT_FLOAT_EQ(above.y, 1.0f);
    NiPoint3 longer(3, 0, 4);
    EXPECT_EQ(Point3Unitize(longer), 5.0f);
    EXPECT_FLOAT_EQ(longer.x, 0.6f);

    // The cross product of the axes, also into one of its own inputs.
    NiPoint3 out;
    EXPECT_EQ(Vector3Cross(NiPoint3(1, 0, 0), out, NiPoint3(0, 1, 0)), NiPoint3(0, 0, 1));
    EXPECT_EQ(Vector3Cross(NiPoint3(0, 1, 0), out, NiPoint3(0, 0, 1)), NiPoint3(1, 0, 0));
    EXPECT_EQ(Vector3Cross(NiPoint3(0, 0, 1), out, NiPoint3(1, 0, 0)), NiPoint3(0, 1, 0));
    NiPoint3 a(1, 0, 0);
    // The output is also the first input. Writing x = 0 before y is worked out would turn y = 0*0
    // - 1*1 = -1 into 0, so the inputs have to be read before the first write.
    Vector3Cross(a, a, NiPoint3(0, 0, 1));
    EXPECT_EQ(a, NiPoint3(0, -1, 0));
    EXPECT_EQ(Vector3Cross(NiPoint3(2, 3, 4), out, NiPoint3(5, 6, 7)), NiPoint3(2, 3, 4).Cross(NiPoint3(5, 6, 7)));

    EXPECT_EQ(SinF(0.5f), std::sin(0.5f));
    EXPECT_EQ(CosF(0.5f), std::cos(0.5f));
    EXPECT_EQ(ATan2F(1.0f, -1.0f), std::atan2(1.0f, -1.0f));
    EXPECT_FLOAT_EQ(ArcTanF(1.0f), pi / 4.0f);
    EXPECT_EQ(ArcTanF(-3.0f), std::atan(-3.0f));
    // The remainder keeps the sign of a.
    EXPECT_FLOAT_EQ(FloatMod(7.5f, 2.0f), 1.5f);
    // -7.5 = -3 * 2 - 1.5: the quotient is cut toward zero, and the sign of b has no influence.
    EXPECT_FLOAT_EQ(FloatMod(-7.5f, 2.0f), -1.5f);
    EXPECT_FLOAT_EQ(FloatMod(7.5f, -2.0f), 1.5f);
    // 1.25 and 0.25 are exact in binary, so this shows that a difference equal to the tolerance
    // still passes.
    EXPECT_TRUE(FloatNearlyEqual(1.0f, 1.25f, 0.25f));
    EXPECT_FALSE(FloatNearlyEqual(1.0f, 1.26f, 0.25f));
}

TEST(VectorAndAngleFunctions, NormalizeAngle)
{
    const float twoPi = EngineMathConstants::TwoPi;
    const float pi = EngineMathConstants::Pi;
    struct Case
    {
        float m_fAngle;
        float m_fExpected;
    };
    // The expected values add or subtract 2pi one turn at a time, because each step rounds; a
    // single multiplication by the number of turns could differ in the last bit. 7pi needs three
    // turns down to pi, -7pi four turns up to pi. Infinities and NaN give 0.
    const Case cases[] = {
        {0.0f, 0.0f},
        {1.0f, 1.0f},
        {-0.1f, -0.1f + twoPi},
        {twoPi, 0.0f},
        {7.0f * pi, 7.0f * pi - twoPi - twoPi - twoPi},
        {-7.0f * pi, -7.0f * pi + twoPi + twoPi + twoPi + twoPi},
        // A tiny negative angle rounds up to exactly 2pi, as the stepwise wrap gives it.
        {-1e-9f, twoPi},
        {std::numeric_limits<float>::infinity(), 0.0f},
        {-std::numeric_limits<float>::infinity(), 0.0f},
        {std::numeric_limits<float>::quiet_NaN(), 0.0f},
    };
    for (const Case& c : cases)
    {
        float angle = c.m_fAngle;
        EXPECT_EQ(NormalizeAngle(angle), c.m_fExpected) << c.m_fAngle;
        // The result is both returned and written back through the argument, so both are checked.
        EXPECT_EQ(angle, c.m_fExpected) << c.m_fAngle;
    }
    // Huge finite angles end in range at once.
    for (float huge : {1e30f, -3.0e38f, 123456.7f, -98765.4f})
    {
        float angle = huge;
        NormalizeAngle(angle);
        EXPECT_GE(angle, 0.0f) << huge;
        // 2pi itself is allowed, as for the tiny negative angle above.
        EXPECT_LE(angle, twoPi) << huge;
        // The inner fmod keeps the sign of the angle; adding 2pi and taking fmod again brings
        // negative remainders into range.
        EXPECT_NEAR(angle, std::fmod(std::fmod(huge, twoPi) + twoPi, twoPi), 1e-3f) << huge;
    }
}
