// Where the mirror water shows on screen: the box of the ground below the water level that the
// reflection camera sees, the same on any number of workers.
#include "utilities/CollectorScene.h"

#include "base/graphic/effects/MirrorWaterBounds.h"
#include "base/utils/ThreadManager.h"

#include <gtest/gtest.h>

namespace
{
// Measures the water box with a camera looking straight down on flat ground, then tests the
// culling of single triangles. The first test runs one table of cases against each worker count,
// so the serial and the threaded path must meet the same numbers. The second asks about hand-made
// triangles, which needs a Measure call first to give the bounds their camera view and water
// level.
TEST(MirrorWaterBoundsTest, TheBoxCoversTheGroundBelowTheWaterThatTheCameraSees)
{
    // 16 x 16 units of ground at z = 0.
    NiPointer<NiNode> ground = MakeGround(2, 8);
    const struct
    {
        const char* what;
        float cameraX, cameraY, waterLevel;
        bool added;
        MirrorWaterBounds::Point minimum, maximum;
    } cases[] = {
        {"ground over the whole view", 8.0f, 8.0f, 1.0f, true, {0.0f, 0.0f}, {1.0f, 1.0f}},
        {"ground in the lower left quarter", 16.0f, 16.0f, 1.0f, true, {0.0f, 0.0f}, {0.5f, 0.5f}},
        {"ground in the right half", 0.0f, 8.0f, 1.0f, true, {0.5f, 0.0f}, {1.0f, 1.0f}},
        {"all ground above the water", 8.0f, 8.0f, -1.0f, false, {}, {}},
        {"ground beside the view", 40.0f, 40.0f, 1.0f, false, {}, {}},
    };
    for (std::uint32_t workers : {0u, 3u})
    {
        ThreadManager pool;
        ASSERT_TRUE(pool.Start(workers));
        for (const auto& c : cases)
        {
            // The view centre is 0.5 on both axes. With the camera over the ground's corner at
            // (16, 16), the ground ends at the centre and fills 0 to 0.5.
            NiPointer<NiCamera> camera = MakeCameraLookingDown(c.cameraX, c.cameraY, 10.0f, 4.0f, 4.0f);
            MirrorWaterBounds bounds(camera, &pool);
            MirrorWaterBounds::Point minimum{}, maximum{};
            EXPECT_EQ(bounds.Measure(ground, c.waterLevel, minimum, maximum), c.added) << c.what << ", " << workers;
            if (!c.added)
            {
                continue;
            }
            for (int axis = 0; axis < 2; ++axis)
            {
                EXPECT_NEAR(minimum[axis], c.minimum[axis], 1e-4f) << c.what << ", axis " << axis;
                EXPECT_NEAR(maximum[axis], c.maximum[axis], 1e-4f) << c.what << ", axis " << axis;
            }
        }
        pool.Stop();
    }
}

TEST(MirrorWaterBoundsTest, ATriangleCulledOnlyWhenWhollyAboveOrWhollyOutsideOneSide)
{
    NiPointer<NiCamera> camera = MakeCameraLookingDown(0.0f, 0.0f, 10.0f, 4.0f, 4.0f);
    ThreadManager pool;
    MirrorWaterBounds bounds(camera, &pool);
    MirrorWaterBounds::Point minimum{}, maximum{};
    // There is no ground to measure, so the result is ignored. The call hands over the water level
    // 0 that the triangles below are held against.
    bounds.Measure(nullptr, 0.0f, minimum, maximum);
    using T = MirrorWaterBounds::Triangle;
    EXPECT_TRUE(bounds.IsTriangleCulled(T{NiPoint3(0, 0, 1), NiPoint3(1, 0, 1), NiPoint3(0, 1, 1)}));
    EXPECT_FALSE(bounds.IsTriangleCulled(T{NiPoint3(0, 0, 1), NiPoint3(1, 0, 1), NiPoint3(0, 1, 0)}))
        << "one corner at the level is not above it";
    // All three corners lie past the same side of the view, at x 9 to 10, so no part of the
    // triangle can reach into it.
    EXPECT_TRUE(bounds.IsTriangleCulled(T{NiPoint3(9, 0, 0), NiPoint3(10, 0, 0), NiPoint3(9, 1, 0)}));
    EXPECT_FALSE(bounds.IsTriangleCulled(T{NiPoint3(-9, 0, 0), NiPoint3(9, 0, 0), NiPoint3(0, 1, 0)}))
        << "corners outside different sides span the view";
}
} // namespace
