#include "game/ai/NeedBand.h"

#include <algorithm>
#include <cmath>

float NeedBand(float x, float low, float high, float ramp)
{
    if (std::isnan(x) || std::isnan(low) || std::isnan(high))
    {
        return 0.0f;
    }
    if (low > high)
    {
        high = low;
    }
    // A ramp that is no number counts as none: the band keeps its sharp edges.
    ramp = std::isnan(ramp) ? 0.0f : std::clamp(ramp, 0.0f, high - low);
    const float h = ramp * 0.5f;
    if (x < low - h || x > high + h)
    {
        return 0.0f;
    }
    float value = 1.0f;
    if (ramp > 0.0f)
    {
        if (x < low + h)
        {
            value = (x - low + h) / ramp;
        }
        else if (x > high - h)
        {
            value = 1.0f - (x - high + h) / ramp;
        }
    }
    // Endless edges and ramps meet in infinity / infinity: such a band says nothing.
    return std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
}
