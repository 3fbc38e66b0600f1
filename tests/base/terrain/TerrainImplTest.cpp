/*
 * Checks that the accessor hands out one terrain until the singletons are destroyed, and that a
 * later call makes another.
 */
#include "base/terrain/TerrainImpl.h"

#include "base/utils/Singleton.h"

#include <gtest/gtest.h>

TEST(TerrainImpl, AccessorCreatesOnceAndRegistryDestroysIt)
{
    TerrainImpl* terrain = TERRAIN();
    EXPECT_EQ(terrain, TERRAIN());
    DestroySingletons();
    EXPECT_FALSE(SingletonExists<TerrainImpl>());
    EXPECT_NE(TERRAIN(), nullptr) << "an accessor called after destruction makes a new one";
    DestroySingletons();
}
