/*
 * Plain arithmetic on the caller's numbers: the functions keep no state and do not call each
 * other, so they need no order of calls. Each one guards its divisor or clamps its result.
 */
#include "base/graphic/shaders/ShaderConstantValues.h"

#include <algorithm>
#include <cmath>

namespace ShaderConstantValues
{
float SnowCoverage(float snow, std::uint32_t stages)
{
    if (stages == 0 || !std::isfinite(snow))
    {
        return 0.0f;
    }
    // Snow 0.55 with 4 stages gives 2.2, cut to 2, and so a coverage of 0.5.
    const long double product = static_cast<long double>(snow) * static_cast<long double>(stages);
    return static_cast<float>(std::trunc(product) / static_cast<long double>(stages));
}

float FurAlpha(float distance, float furDistance)
{
    if (distance <= 0.8f * furDistance)
    {
        return 1.0f;
    }
    // Must come before the division below. With a fur distance of 100, a distance of 90 gives 10 /
    // 20 = 0.5.
    if (furDistance <= 0.0f)
    {
        return 0.0f;
    }
    return std::max(0.0f, (furDistance - distance) / (0.2f * furDistance));
}

std::uint32_t FurPassCount(std::uint32_t passes, std::uint32_t maxShells, float distance, float nearDistance,
                           float farDistance)
{
    // The near range ignores maxShells and returns passes unchanged, even 0.
    if (distance <= nearDistance)
    {
        return passes;
    }
    if (distance > farDistance)
    {
        return 1;
    }
    std::uint32_t count = std::min(passes, maxShells);
    if (count > 1)
    {
        const float span = farDistance - nearDistance;
        const float share = span > 0.0f ? 1.0f - (distance - nearDistance) / span : 0.0f;
        // Eight shells halfway between near and far give 4. The fraction is cut, and the return
        // below lifts 0 to 1.
        count = static_cast<std::uint32_t>(std::max(0.0f, share * static_cast<float>(count)));
    }
    return std::max<std::uint32_t>(count, 1);
}

NiColorA LightColour(const NiColor& ambient, const NiColor& diffuse, float dimmer)
{
    const auto clamp = [dimmer](float a, float d) { return std::min(1.0f, std::max(0.0f, a * dimmer + d * dimmer)); };
    return NiColorA(clamp(ambient.r, diffuse.r), clamp(ambient.g, diffuse.g), clamp(ambient.b, diffuse.b), 1.0f);
}

float UnderwaterFogFactor(float depth)
{
    // The limits are reached at depths of 100 and 180.
    return std::min(0.9f, std::max(0.5f, depth * 0.005f));
}
} // namespace ShaderConstantValues
