/*
 * Builds smooth repeating noise from hashed lattice points. LatticeValue gives each integer point
 * a fixed value, TileableNoise blends the four points around a position, and TileableFractalNoise
 * layers that at rising frequencies. No state is kept between calls, so the arguments alone decide
 * the result.
 */
#include "tools/scenegen/TextureNoise.h"

#include <cmath>

namespace
{
std::uint32_t Mix(std::uint32_t h)
{
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

// The remainder takes the sign of the value, so -1 with period 8 gives -1 and is moved up to 7.
// The period must be above zero.
std::int32_t Wrap(std::int32_t value, std::int32_t period)
{
    const std::int32_t r = value % period;
    return r < 0 ? r + period : r;
}

// The slope is zero at 0 and at 1, so neighbouring cells meet without a crease.
float Smooth(float t)
{
    return t * t * (3.0f - 2.0f * t);
}
} // namespace

float LatticeValue(std::uint32_t seed, std::int32_t x, std::int32_t y)
{
    const std::uint32_t h = Mix(seed * 0x9E3779B9u ^ Mix(static_cast<std::uint32_t>(x) * 0x85EBCA6Bu ^
                                                         Mix(static_cast<std::uint32_t>(y) + 0x68E31DA4u)));
    // 24 bits fit a float exactly, so the largest hash gives exactly 1.
    return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

float TileableNoise(std::uint32_t seed, float x, float y, std::int32_t period)
{
    const float fx = std::floor(x);
    const float fy = std::floor(y);
    const std::int32_t x0 = static_cast<std::int32_t>(fx);
    const std::int32_t y0 = static_cast<std::int32_t>(fy);
    const float tx = Smooth(x - fx);
    const float ty = Smooth(y - fy);
    const float v00 = LatticeValue(seed, Wrap(x0, period), Wrap(y0, period));
    // The right neighbour wraps too: at x = 7.5 with period 8 the points are 7 and 0, which joins
    // the edges.
    const float v10 = LatticeValue(seed, Wrap(x0 + 1, period), Wrap(y0, period));
    const float v01 = LatticeValue(seed, Wrap(x0, period), Wrap(y0 + 1, period));
    const float v11 = LatticeValue(seed, Wrap(x0 + 1, period), Wrap(y0 + 1, period));
    const float top = v00 + (v10 - v00) * tx;
    const float bottom = v01 + (v11 - v01) * tx;
    return top + (bottom - top) * ty;
}

float TileableFractalNoise(std::uint32_t seed, float x, float y, std::int32_t period, int octaves)
{
    float sum = 0.0f;
    float weight = 0.5f;
    float total = 0.0f;
    for (int octave = 0; octave < octaves; ++octave)
    {
        sum += weight * TileableNoise(seed + static_cast<std::uint32_t>(octave), x, y, period);
        total += weight;
        x *= 2.0f;
        y *= 2.0f;
        // The period doubles with the coordinates, so every octave still repeats over the original
        // distance.
        period *= 2;
        weight *= 0.5f;
    }
    return total > 0.0f ? sum / total : 0.0f;
}

std::uint8_t ToByte(float value)
{
    // Written as a negated test so that NaN also ends up as 0 instead of reaching the cast.
    if (!(value > 0.0f))
    {
        return 0;
    }
    if (value >= 255.0f)
    {
        return 255;
    }
    return static_cast<std::uint8_t>(value + 0.5f);
}
