/*
 * Provides the angle constants, two cheap angle functions and the shared table of square root
 * mantissas. The angle functions stand alone, while the table has a lifetime: InstallSqrtTable
 * builds it once, GetSqrtTable lends it out and FreeSqrtTable ends it.
 */
#include "engine/main/math/EngineMath.h"

#include <bit>
#include <cmath>

// The other two constants are computed from this one, and initialisation follows the order of
// definition, so it must stay first.
const float EngineMathConstants::Pi = 4.0f * std::atan(1.0f);
const float EngineMathConstants::HalfPi = EngineMathConstants::Pi * 0.5f;
const float EngineMathConstants::TwoPi = EngineMathConstants::Pi + EngineMathConstants::Pi;

namespace
{
// Approximates atan(f) for f in [-1, 1]; at f = 1 it gives about 0.78541, against pi/4 = 0.78540.
// ApproxAtan2 divides the smaller component by the larger to stay in that range.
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
    if (std::fabs(x) < std::fabs(y))
    {
        const float f = x / y;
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
    // The ratio cannot tell opposite directions apart, so a negative x needs half a turn more: y =
    // 1, x = -1 gives -pi/4, then 3 pi/4.
    if (y < 0.0f && x < 0.0f)
    {
        result -= pi;
    }
    else if (y > 0.0f && x < 0.0f)
    {
        result += pi;
    }
    return result;
}

float EngineMath::ApproxPolarAngle(float a, float b)
{
    const float absA = std::fabs(a);
    const float absB = std::fabs(b);
    if (a == 0.0f && b > 0.0f)
    {
        // The +b direction itself: the octant rule below would give 2 pi, outside the range.
        return 0.0f;
    }
    float octants;
    if (b > 0.0f)
    {
        if (a > 0.0f)
        {
            // Example: a = 1, b = 2 gives 0.5 octants, about 0.393, where the true angle is 0.464.
            octants = b > a ? a / b : 2.0f - b / a;
        }
        else
        {
            octants = absA >= b ? 6.0f + b / absA : 8.0f - absA / b;
        }
    }
    else if (a > 0.0f)
    {
        octants = a >= absB ? 2.0f + absB / a : 4.0f - a / absB;
    }
    else
    {
        octants = absA < absB ? 4.0f + absA / absB : 6.0f - absB / absA;
    }
    return octants * 0.7853982f;
}

std::unique_ptr<std::uint32_t[]> BuildSqrtMantissaTable()
{
    auto table = std::make_unique<std::uint32_t[]>(256);
    for (std::uint32_t i = 0; i < 128; ++i)
    {
        // Sets the exponent and top seven mantissa bits directly: i = 64 gives 1.5 here and 3.0
        // below. Roots of values in [1, 4) lie in [1, 2), so their exponent is fixed and the
        // mantissa alone is enough.
        const float low = std::bit_cast<float>((0x3F80u | i) << 16);
        const float high = std::bit_cast<float>((0x4000u | i) << 16);
        table[i] = std::bit_cast<std::uint32_t>(std::sqrt(low)) & 0x007FFFFFu;
        table[128 + i] = std::bit_cast<std::uint32_t>(std::sqrt(high)) & 0x007FFFFFu;
    }
    return table;
}

namespace
{
std::unique_ptr<std::uint32_t[]> s_spSqrtTable;
const std::uint32_t* s_puiSqrtTable = nullptr;
} // namespace

void InstallSqrtTable()
{
    if (!s_spSqrtTable)
    {
        s_spSqrtTable = BuildSqrtMantissaTable();
        s_puiSqrtTable = s_spSqrtTable.get();
    }
}

void FreeSqrtTable()
{
    s_puiSqrtTable = nullptr;
    s_spSqrtTable.reset();
}

const std::uint32_t* GetSqrtTable()
{
    return s_puiSqrtTable;
}
