/*
 * Computes the shared angle constants; Pi is evaluated on first use and kept, and the others
 * derive from it.
 */
#include "base/Application/FrameworkGlobals.h"

#include <cmath>

namespace framework
{
float Pi()
{
    static const float pi = static_cast<float>(4.0 * std::atan(1.0));
    return pi;
}

float TwoPi()
{
    return 2.0f * Pi();
}

float HalfPi()
{
    return Pi() * 0.5f;
}

float DegreesToRadians()
{
    return Pi() * 0.0055555557f;
}

float RadiansToDegrees()
{
    return 180.0f / Pi();
}
} // namespace framework
