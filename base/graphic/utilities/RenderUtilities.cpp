/*
 * Holds stateless helpers for culling and matrices, and a blur kernel builder that returns its
 * offsets to the caller but leaves its weights in a shared table.
 */
#include "base/graphic/utilities/RenderUtilities.h"

#include "engine/main/math/BoundSphere.h"
#include "engine/main/math/Frustum.h"

#include <cmath>

bool SphereInsideSidePlanes(const BoundSphere& sphere, const FrustumPlanes& planes)
{
    // Near and far are left to the depth range of the pass.
    for (std::uint32_t i = FrustumPlanes::LEFT_PLANE; i <= FrustumPlanes::BOTTOM_PLANE; ++i)
    {
        // A sphere that just touches a plane from behind counts as outside: with radius 5, a
        // distance of -5 fails and -4.9 passes.
        if (planes.m_akPlanes[i].Distance(sphere.m_kCenter) <= -sphere.m_fRadius)
        {
            return false;
        }
    }
    return true;
}

void MatrixFromAxes(const float xAxis[3], const float yAxis[3], const float zAxis[3], const float translation[3],
                    float out[16])
{
    const float* rows[4] = {xAxis, yAxis, zAxis, translation};
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 3; ++column)
        {
            out[row * 4 + column] = rows[row][column];
        }
        out[row * 4 + 3] = row == 3 ? 1.0f : 0.0f;
    }
}

std::array<float, kBlurKernelTaps>& BlurWeights()
{
    // There is one table for all callers, so building a kernel replaces the previous weights.
    static std::array<float, kBlurKernelTaps> weights{};
    return weights;
}

bool BuildGaussianBlurKernel(std::uint32_t textureSize, float offsets[kBlurKernelTaps])
{
    const float pi = 4.0f * std::atan(1.0f);
    // A size of 0 gives a kernel without spread rather than infinite offsets.
    const float texel = textureSize ? 1.0f / static_cast<float>(textureSize) : 0.0f;
    // This is 1 / (2 * sqrt(2 pi)), about 0.1995, the peak of a Gaussian with deviation 2. With k
    // = 1 the weight is about 0.176, and all eleven add up to about 0.994.
    const float normaliser = 1.0f / std::sqrt(8.0f * pi);
    std::array<float, kBlurKernelTaps>& weights = BlurWeights();
    offsets[0] = 0.0f;
    weights[0] = normaliser;
    for (int k = 1; k <= 5; ++k)
    {
        const float weight = std::exp(-static_cast<float>(k * k) / 8.0f) * normaliser;
        offsets[2 * k - 1] = static_cast<float>(k) * texel;
        offsets[2 * k] = -static_cast<float>(k) * texel;
        weights[2 * k - 1] = weight;
        weights[2 * k] = weight;
    }
    return true;
}
