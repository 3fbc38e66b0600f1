/*
 * Turns coordinates into angles with a fifth-order polynomial in the squared ratio, used on ratios
 * from -1 to 1, which ApproxAtan2 then moves into the right quadrant.
 */
#include "engine/main/EngineMath.h"

#include <cmath>

// Pi comes first because the two constants below are computed from it, in order of definition.
const float EngineMathConstants::Pi = 4.0f * std::atan(1.0f);
const float EngineMathConstants::HalfPi = EngineMathConstants::Pi * 0.5f;
const float EngineMathConstants::TwoPi = EngineMathConstants::Pi + EngineMathConstants::Pi;

namespace
{
float AtanPolynomial(float f)
{
    const float g = f * f;
    return f * (g * (g * (g * (g * 0.0208351f - 0.085133f) + 0.180141f) - 0.3302995f) + 0.999866f);
}
} // namespace

float ApproxAtan2(float y, float x)
{
    const float pi = EngineMathConstants::Pi;
    const float halfPi = EngineMathConstants::HalfPi;
    if (x == 0.0f && y == 0.0f)
    {
        return 0.0f;
    }
    float result;
    // Dividing the smaller magnitude by the larger keeps f within the polynomial's range.
    if (std::fabs(x) < std::fabs(y))
    {
        const float f = x / y;
        // The sign of f picks the base below, and zero has none to give, so y decides here.
        if (f == 0.0f)
        {
            return y > 0.0f ? halfPi : -halfPi;
        }
        const float base = f > 0.0f ? halfPi : -halfPi;
        result = base - AtanPolynomial(f);
    }
    else
    {
        const float f = y / x;
        if (f == 0.0f)
        {
            return x > 0.0f ? 0.0f : pi;
        }
        result = AtanPolynomial(f);
    }
    if (y < 0.0f && x < 0.0f)
    {
        result -= pi;
    }
    else if (y > 0.0f && x < 0.0f)
    {
        // For y = 1, x = -1, f is -1, the polynomial gives about -0.7854, and adding pi yields
        // 2.3562.
        result += pi;
    }
    return result;
}
