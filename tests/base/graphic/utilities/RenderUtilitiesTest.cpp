// The side-plane sphere test, the matrix from axes, and the blur kernel against values worked out
// by hand.
#include "base/graphic/utilities/RenderUtilities.h"
#include "engine/main/math/BoundSphere.h"
#include "engine/main/math/Frustum.h"

#include <gtest/gtest.h>

TEST(RenderUtilities, BlurKernelFor512)
{
    float offsets[kBlurKernelTaps];
    ASSERT_TRUE(BuildGaussianBlurKernel(512, offsets));
    const float expectedOffsets[kBlurKernelTaps] = {0.0f,        1.0f / 512, -1.0f / 512, 2.0f / 512,
                                                    -2.0f / 512, 3.0f / 512, -3.0f / 512, 4.0f / 512,
                                                    -4.0f / 512, 5.0f / 512, -5.0f / 512};
    // 1 / sqrt(8 pi) = 0.199471140, times exp(-k^2 / 8) for k = 1 to 5.
    const float expectedWeights[kBlurKernelTaps] = {0.199471140f, 0.176032663f, 0.176032663f, 0.120985362f,
                                                    0.120985362f, 0.064758798f, 0.064758798f, 0.026995483f,
                                                    0.026995483f, 0.008764150f, 0.008764150f};
    for (std::uint32_t i = 0; i < kBlurKernelTaps; ++i)
    {
        EXPECT_EQ(offsets[i], expectedOffsets[i]) << i;
        EXPECT_NEAR(BlurWeights()[i], expectedWeights[i], 1e-7f) << i;
    }
    // A new size changes the offsets only.
    ASSERT_TRUE(BuildGaussianBlurKernel(256, offsets));
    EXPECT_EQ(offsets[10], -5.0f / 256);
    EXPECT_NEAR(BlurWeights()[10], expectedWeights[10], 1e-7f);
    // Size 0 spreads nothing instead of giving infinite offsets.
    ASSERT_TRUE(BuildGaussianBlurKernel(0, offsets));
    EXPECT_EQ(offsets[9], 0.0f);
}

TEST(RenderUtilities, SphereAgainstTheSidePlanesOnly)
{
    FrustumPlanes planes;
    // A box |x| <= 10, |y| <= 10 for the side planes; near and far reject everything.
    planes.m_akPlanes[FrustumPlanes::NEAR_PLANE] = Plane(NiPoint3(0.0f, 0.0f, 1.0f), 1000.0f);
    planes.m_akPlanes[FrustumPlanes::FAR_PLANE] = Plane(NiPoint3(0.0f, 0.0f, -1.0f), 1000.0f);
    planes.m_akPlanes[FrustumPlanes::LEFT_PLANE] = Plane(NiPoint3(1.0f, 0.0f, 0.0f), -10.0f);
    planes.m_akPlanes[FrustumPlanes::RIGHT_PLANE] = Plane(NiPoint3(-1.0f, 0.0f, 0.0f), -10.0f);
    planes.m_akPlanes[FrustumPlanes::TOP_PLANE] = Plane(NiPoint3(0.0f, -1.0f, 0.0f), -10.0f);
    planes.m_akPlanes[FrustumPlanes::BOTTOM_PLANE] = Plane(NiPoint3(0.0f, 1.0f, 0.0f), -10.0f);
    struct Case
    {
        NiPoint3 centre;
        float radius;
        bool inside;
    };
    const Case cases[] = {
        {{0.0f, 0.0f, 0.0f}, 1.0f, true},    {{-11.5f, 0.0f, 0.0f}, 2.0f, true}, // overlaps the left side
        {{-12.0f, 0.0f, 0.0f}, 2.0f, false}, // touching from outside counts as outside
        {{0.0f, 13.0f, 0.0f}, 2.0f, false},  {{0.0f, -12.5f, 0.0f}, 3.0f, true},
    };
    for (const Case& c : cases)
    {
        BoundSphere sphere;
        sphere.m_kCenter = c.centre;
        sphere.m_fRadius = c.radius;
        EXPECT_EQ(SphereInsideSidePlanes(sphere, planes), c.inside) << c.centre.x << "," << c.centre.y;
    }
}

TEST(RenderUtilities, MatrixFromAxesRowByRow)
{
    const float x[3] = {1, 2, 3};
    const float y[3] = {4, 5, 6};
    const float z[3] = {7, 8, 9};
    const float t[3] = {10, 11, 12};
    float out[16];
    MatrixFromAxes(x, y, z, t, out);
    const float expected[16] = {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 1};
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ(out[i], expected[i]) << i;
    }
}
