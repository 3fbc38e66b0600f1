#pragma once
// Small render helpers beside the scene visitors: the frustum side-plane test, a 4 x 4 matrix from
// axes, and the post-processing's Gaussian blur kernel with its process-wide weights table.
#include <array>
#include <cstdint>

class BoundSphere;
struct FrustumPlanes;

// Tests the sphere against planes 2 to 5 (left, right, top, bottom); false as soon as it lies
// at least its radius behind one.
bool SphereInsideSidePlanes(const BoundSphere& sphere, const FrustumPlanes& planes);
// Rows (x, 0), (y, 0), (z, 0), (translation, 1).
void MatrixFromAxes(const float xAxis[3], const float yAxis[3], const float zAxis[3], const float translation[3],
                    float out[16]);

constexpr std::uint32_t kBlurKernelTaps = 11;
// Offsets 0, e, -e, 2e, -2e, ... 5e, -5e with e = 1 / size, and the weights of a Gaussian of
// two texels into BlurWeights() in the same order; true.
bool BuildGaussianBlurKernel(std::uint32_t textureSize, float offsets[kBlurKernelTaps]);
// The weights the post-processing reads; zeros until the first kernel is built.
std::array<float, kBlurKernelTaps>& BlurWeights();
