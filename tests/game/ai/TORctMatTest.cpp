// The trigger rectangles: the axis-aligned test and the test turned by a given matrix.
#include "game/ai/TORctMat.h"

#include <gtest/gtest.h>

TEST(TORctMatTest, TheIdentityTurnEqualsTheAxisAlignedTestWithEdgesInside)
{
    const TORctMat rectangle(10.0f, -4.0f, 3.0f, 2.0f, 0.7f);
    const float points[][2] = {{10, -4},     {13, -4},     {7, -4},     {10, -2}, {10, -6},    {13, -2},
                               {13.01f, -4}, {10, -1.99f}, {6.99f, -6}, {0, 0},   {13, -6.01f}};
    for (const auto& point : points)
    {
        SCOPED_TRACE(testing::Message() << point[0] << ", " << point[1]);
        EXPECT_EQ(rectangle.ContainsWithRotation(point, Matrix3x3::IDENTITY), rectangle.Contains(point[0], point[1]));
    }
    EXPECT_TRUE(rectangle.Contains(13.0f, -2.0f)) << "the corner is inside";
    EXPECT_FALSE(rectangle.Contains(13.01f, -4.0f));
}

TEST(TORctMatTest, AQuarterTurnSwapsTheHalfSizes)
{
    // Built with a quarter turn, the rectangle keeps the inverse turn: 3 along y, 2 along x.
    const TORctMat rectangle(0.0f, 0.0f, 3.0f, 2.0f, 1.5707964f);
    const float alongY[2] = {0.0f, 2.9f};
    const float alongX[2] = {2.9f, 0.0f};
    EXPECT_TRUE(rectangle.ContainsWithRotation(alongY, rectangle.rotation));
    EXPECT_FALSE(rectangle.ContainsWithRotation(alongX, rectangle.rotation));
    EXPECT_FALSE(rectangle.ContainsWithRotation(alongY, Matrix3x3::IDENTITY));
    EXPECT_TRUE(rectangle.ContainsWithRotation(alongX, Matrix3x3::IDENTITY));
}
