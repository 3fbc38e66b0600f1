#include "engine/main/math/EngineMath.h"

#include <bit>
#include <cmath>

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

std::unique_ptr<std::uint32_t[]> BuildSqrtTable()
{
    auto table = std::make_unique<std::uint32_t[]>(256);
    for (std::uint32_t i = 0; i < 128; ++i)
    {
        const float low = std::sqrt(1.0f + static_cast<float>(i) / 128.0f);
        const float high = std::sqrt(2.0f + static_cast<float>(i) / 64.0f);
        table[i] = std::bit_cast<std::uint32_t>(low) & 0x007FFFFFu;
        table[128 + i] = std::bit_cast<std::uint32_t>(high) & 0x007FFFFFu;
    }
    return table;
}
