#pragma once
// Angle constants and the approximations the engine's math uses.

struct EngineMathConstants
{
    static const float Pi;
    static const float HalfPi;
    static const float TwoPi;
};

#include <cstdint>
#include <memory>

// Four-quadrant arc tangent by polynomial, in (-pi, pi].
float ApproxAtan2(float y, float x);

// 256 entries: the 23 mantissa bits of sqrt(1 + i/128) for i = 0..127, then those of
// sqrt(2 + i/64); the fast square root looks them up by exponent parity and mantissa.
std::unique_ptr<std::uint32_t[]> BuildSqrtTable();
