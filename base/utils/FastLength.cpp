#include "base/utils/FastLength.h"

#include <bit>
#include <cmath>

namespace
{
struct SqrtTable
{
    std::uint32_t entries[256];

    SqrtTable()
    {
        for (std::uint32_t i = 0; i < 128; ++i)
        {
            const float low = std::bit_cast<float>((0x3F80u | i) << 16);
            const float high = std::bit_cast<float>((0x4000u | i) << 16);
            entries[i] = std::bit_cast<std::uint32_t>(std::sqrt(low)) & 0x7FFFFFu;
            entries[128 + i] = std::bit_cast<std::uint32_t>(std::sqrt(high)) & 0x7FFFFFu;
        }
    }
};
} // namespace

const std::uint32_t* FastSqrtTable()
{
    static const SqrtTable table;
    return table.entries;
}

float FastLength(const smallmath::Point3& v)
{
    const float squared = v.x * v.x + v.y * v.y + v.z * v.z;
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(squared);
    if (bits == 0)
    {
        return 0.0f;
    }
    std::int16_t exponent = static_cast<std::int16_t>(static_cast<std::int32_t>(bits >> 23) - 127);
    std::uint32_t mantissa = bits & 0x7FFFFFu;
    if (exponent & 1)
    {
        mantissa |= 0x800000u;
    }
    exponent = static_cast<std::int16_t>(exponent >> 1);
    const std::uint32_t index = mantissa >> 16;
    return std::bit_cast<float>((static_cast<std::uint32_t>(exponent + 127) << 23) | FastSqrtTable()[index]);
}
