/*
 * Gets a length by halving the exponent of the squared length and reading the matching mantissa
 * from a table.
 */
#include "base/utils/FastLength.h"

#include "engine/main/math/EngineMath.h"

#include <bit>
#include <cmath>
#include <cstdint>

float FastLength(const NiPoint3& v)
{
    const float squared = v.x * v.x + v.y * v.y + v.z * v.z;
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(squared);
    if (bits == 0)
    {
        return 0.0f;
    }
    const std::uint32_t* table = GetSqrtTable();
    if (!table)
    {
        return std::sqrt(squared);
    }
    std::int16_t exponent = static_cast<std::int16_t>(static_cast<std::int32_t>(bits >> 23) - 127);
    std::uint32_t mantissa = bits & 0x7FFFFFu;
    // An odd exponent leaves a factor of two, which bit 23 carries into the upper half of the
    // table: a squared length of 8 has exponent 3, so index 128 and halved exponent 1.
    if (exponent & 1)
    {
        mantissa |= 0x800000u;
    }
    exponent = static_cast<std::int16_t>(exponent >> 1);
    const std::uint32_t index = mantissa >> 16;
    return std::bit_cast<float>((static_cast<std::uint32_t>(exponent + 127) << 23) | table[index]);
}
