/*
 * Rates a value against a range in float and in integers, by the same steps: order the bounds, cut
 * the margin to the width, reject what lies outside, answer a zero margin, then interpolate on the
 * shoulders.
 */
#include "game/ai/RangeSatisfaction.h"

#include <algorithm>
#include <cmath>

float RangeSatisfaction(float value, float margin, float min, float max)
{
    if (std::isnan(value) || std::isnan(min) || std::isnan(max))
    {
        return 0.0f;
    }
    if (min > max)
    {
        max = min;
    }
    // A margin no wider than the range keeps the shoulders from overlapping, as min + h never
    // passes max - h.
    margin = std::isnan(margin) ? 0.0f : std::clamp(margin, 0.0f, max - min);
    const float h = margin * 0.5f;
    if (value < min - h || value > max + h)
    {
        return 0.0f;
    }
    if (margin <= 0.0f)
    {
        return 1.0f;
    }
    float result = 1.0f;
    if (value < min + h)
    {
        // For the range 10 to 20 with margin 4, the value 9 gives (9 - 10 + 2) / 4 = 0.25.
        result = (value - min + h) / margin;
    }
    else if (value > max - h)
    {
        result = 1.0f - (value - max + h) / margin;
    }
    // Endless bounds and margins meet in infinity / infinity: such a range says nothing.
    return std::isnan(result) ? 0.0f : std::clamp(result, 0.0f, 1.0f);
}

float RangeSatisfactionInt(std::int32_t margin, std::int32_t min, std::int32_t value, std::int32_t max)
{
    const std::int64_t low = min;
    const std::int64_t high = std::max<std::int64_t>(max, low);
    const std::int64_t v = value;
    const std::int64_t m = std::clamp<std::int64_t>(margin, 0, high - low);
    const std::int64_t h = m >> 1;
    if (v < low - h || v > high + h)
    {
        return 0.0f;
    }
    // Also keeps a margin of 0 from reaching the divisions below.
    if (h <= 0)
    {
        return 1.0f;
    }
    float result = 1.0f;
    if (v < low + h)
    {
        result = static_cast<float>(v + h - low) / static_cast<float>(m);
    }
    else if (v > high - h)
    {
        result = 1.0f - static_cast<float>(v + h - high) / static_cast<float>(m);
    }
    return std::clamp(result, 0.0f, 1.0f);
}
