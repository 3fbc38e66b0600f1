/*
 * Converts between float colours and one packed 32-bit value, a byte for each channel.
 */
#include "base/graphic/utilities/PackedColour.h"

#include <cmath>

namespace
{
// Channels wrap rather than clamp: 0.5 gives 127, but 1.5 gives 382, whose low byte is 126. Scaled
// values of 2^31 or more in size give 0, as NaN does.
std::uint32_t Channel(float value)
{
    const double scaled = std::trunc(static_cast<double>(value) * 255.0);
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 2147483648.0)
    {
        return 0;
    }
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(scaled) & 0xFF);
}

float Unpack(std::uint32_t packed, int shift)
{
    return static_cast<float>((packed >> shift) & 0xFF) / 255.0f;
}
} // namespace

std::uint32_t PackColor(const NiColorA& colour)
{
    return (Channel(colour.a) << 24) | (Channel(colour.r) << 16) | (Channel(colour.g) << 8) | Channel(colour.b);
}

NiColor UnpackColorRGB(std::uint32_t packed)
{
    return NiColor(Unpack(packed, 16), Unpack(packed, 8), Unpack(packed, 0));
}

NiColorA UnpackColorRGBA(std::uint32_t packed)
{
    return NiColorA(Unpack(packed, 16), Unpack(packed, 8), Unpack(packed, 0), Unpack(packed, 24));
}
