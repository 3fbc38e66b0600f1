#pragma once
// Single-precision scalar and angle functions shared by the engine and the game's terrain, path,
// controller and AI code, so every caller rounds alike. Angles are radians.
#include <cmath>

inline float SqrtF(float x)
{
    return std::sqrt(x);
}
inline float SinF(float angle)
{
    return std::sin(angle);
}
inline float CosF(float angle)
{
    return std::cos(angle);
}
inline float ATan2F(float y, float x)
{
    return std::atan2(y, x);
}
// The arc tangent, taken as atan2(x, 1).
inline float ArcTanF(float x)
{
    return std::atan2(x, 1.0f);
}
// Remainder of a / b with the sign of a.
inline float FloatMod(float a, float b)
{
    return std::fmod(a, b);
}
inline bool FloatNearlyEqual(float a, float b, float tolerance)
{
    return std::fabs(a - b) <= tolerance;
}

// Wraps the angle in place into [0, 2pi) by adding or subtracting 2pi and returns it. A tiny
// negative angle rounds up to exactly 2pi, as the stepwise wrap always did. Angles more than a
// few turns out are brought near first with one remainder (stepping would take too long); a
// non-finite angle becomes 0.
float NormalizeAngle(float& angle);
