// The goods needs at the borders of their ranges.
#include "game/objects/AppGameObject.h"

#include <gtest/gtest.h>

TEST(GoodsNeedTest, GoodsNeedsAreTheFoodAndDrinkRanges)
{
    for (int code : {16, 24, 32, 36, 37, 54, 60, 68})
    {
        EXPECT_TRUE(AppGameObject::IsGoodsNeed(code)) << code;
    }
    for (int code : {-1, 0, 15, 33, 35, 38, 53, 69, 501, 502})
    {
        EXPECT_FALSE(AppGameObject::IsGoodsNeed(code)) << code;
    }
}
