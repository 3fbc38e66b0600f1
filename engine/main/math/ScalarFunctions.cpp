#include "engine/main/math/ScalarFunctions.h"

#include "engine/main/math/EngineMath.h"

float NormalizeAngle(float& angle)
{
    const float twoPi = EngineMathConstants::TwoPi;
    if (!std::isfinite(angle))
    {
        angle = 0.0f;
        return angle;
    }
    // Within this many turns the stepwise wrap ends quickly and keeps its rounding.
    constexpr float SteppedTurns = 16.0f;
    if (std::fabs(angle) > SteppedTurns * twoPi)
    {
        angle = std::fmod(angle, twoPi);
    }
    while (angle >= twoPi)
    {
        angle -= twoPi;
    }
    while (angle < 0.0f)
    {
        angle += twoPi;
    }
    return angle;
}
