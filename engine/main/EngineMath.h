#pragma once
// Angle constants and the approximations the engine's math uses.

struct EngineMathConstants
{
    static const float Pi;
    static const float HalfPi;
    static const float TwoPi;
};

// Four-quadrant arc tangent by polynomial, in (-pi, pi].
float ApproxAtan2(float y, float x);
