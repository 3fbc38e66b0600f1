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

// The engine's cheap pseudo-angle of the direction (a, b), measured from +b towards +a, in
// [0, 2 pi): exact at the eight compass directions and linear in the ratio of the smaller to the
// larger component within each octant, so it orders directions like the true angle. The
// framework has a form of its own with another range (ApproxPolarAngle in base/utils); this one
// is kept in a namespace so the two never meet. The zero vector gives no meaningful value.
namespace EngineMath
{
float ApproxPolarAngle(float a, float b);
}

// 256 entries: the 23 mantissa bits of sqrt(1 + i/128) for i = 0..127, then those of
// sqrt(2 * (1 + i/128)); a table square root looks them up by the exponent's parity and the top
// seven mantissa bits. The caller owns the table.
std::unique_ptr<std::uint32_t[]> BuildSqrtMantissaTable();

// The one table the engine and the framework share, built when the main library starts and
// freed when it shuts down. Null outside that time: callers then take the exact square root.
void InstallSqrtTable();
void FreeSqrtTable();
const std::uint32_t* GetSqrtTable();
