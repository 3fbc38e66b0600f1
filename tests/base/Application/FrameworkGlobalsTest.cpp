/*
 * Checks that the angle constants are exact float results built from one rounded pi, and that the
 * second component of the default water colour is 160/255.
 */
#include "base/Application/FrameworkGlobals.h"

#include <gtest/gtest.h>

TEST(FrameworkGlobals, AngleConstantsComeFromTheRoundedPi)
{
    EXPECT_EQ(framework::Pi(), 3.1415927f);
    const float pi = 3.1415927f;
    EXPECT_EQ(framework::RadiansToDegrees(), 180.0f / pi);
    EXPECT_EQ(framework::DegreesToRadians(), pi * 0.0055555557f);
    EXPECT_EQ(framework::TwoPi(), 2.0f * pi);
    EXPECT_EQ(framework::HalfPi(), pi * 0.5f);
    EXPECT_FLOAT_EQ(framework::DefaultWaterColour[1] * 255.0f, 160.0f);
}
