// The trigger rectangles: the axis-aligned test and the test turned by a given matrix.
#include "game/ai/TORctMat.h"
#include "engine/main/math/NiPoint3.h"

#include <gtest/gtest.h>

#include <numbers>
#include <type_traits>

// The turned rectangle is an oriented rectangle, which is an axis-aligned one in its own frame.
static_assert(std::is_base_of_v<TORct, TORctMat> && std::is_base_of_v<TAARct, TORct>);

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

TEST(TORctMatTest, ThePointTestTurnsWithTheRectangle)
{
    struct Case
    {
        const char* name;
        float angle;
        NiPoint3 point;
        bool inside;
    };
    // Half width 10, half height 2 around (100, 50); the height of a point is not looked at.
    const Case cases[] = {
        {"unturned, on the short edge", 0.0f, NiPoint3(110.0f, 50.0f, 0.0f), true},
        {"unturned, on the long edge", 0.0f, NiPoint3(100.0f, 52.0f, 500.0f), true},
        {"unturned, 9 along y", 0.0f, NiPoint3(100.0f, 59.0f, 0.0f), false},
        {"a quarter turn, 9 along y", std::numbers::pi_v<float> / 2.0f, NiPoint3(100.0f, 59.0f, 0.0f), true},
        {"a quarter turn, 9 along x", std::numbers::pi_v<float> / 2.0f, NiPoint3(109.0f, 50.0f, 0.0f), false},
        {"an eighth turn, along the diagonal", std::numbers::pi_v<float> / 4.0f, NiPoint3(106.0f, 56.0f, 0.0f), true},
        {"an eighth turn, across it", std::numbers::pi_v<float> / 4.0f, NiPoint3(106.0f, 44.0f, 0.0f), false},
    };
    for (const Case& c : cases)
    {
        const TORctMat rectangle(100.0f, 50.0f, 10.0f, 2.0f, c.angle);
        EXPECT_EQ(rectangle.Contains(c.point), c.inside) << c.name;
        const TAARct& base = rectangle;
        EXPECT_EQ(base.Contains(c.point), c.inside) << c.name << ": the turned test through the base";
    }
    const TAARct plain(100.0f, 50.0f, 10.0f, 2.0f);
    EXPECT_TRUE(plain.Contains(NiPoint3(110.0f, 48.0f, -3.0f)));
    EXPECT_FALSE(plain.Contains(NiPoint3(100.0f, 59.0f, 0.0f)));
}
