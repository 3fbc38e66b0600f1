#pragma once
// The economy's conversions of computed money values to 32-bit amounts. Products are formed in
// double (exact for a 32-bit amount times a float), so a decay of 0.29 counts as 28 percent as
// on the extended-precision hardware the prices were tuned on. A value beyond the 32-bit range
// saturates and a value that is not a number gives 0: the plain conversion is undefined there.
#include <cmath>
#include <cstdint>
#include <limits>

namespace money
{
// Truncation toward zero.
inline std::int32_t Truncate(double value)
{
    if (std::isnan(value))
    {
        return 0;
    }
    constexpr double kLow = static_cast<double>(std::numeric_limits<std::int32_t>::min());
    constexpr double kHigh = static_cast<double>(std::numeric_limits<std::int32_t>::max());
    if (value <= kLow)
    {
        return std::numeric_limits<std::int32_t>::min();
    }
    if (value >= kHigh)
    {
        return std::numeric_limits<std::int32_t>::max();
    }
    return static_cast<std::int32_t>(value);
}

// 0.5 added, then truncated toward zero: 2.5 gives 3, -2.5 gives -2.
inline std::int32_t Round(double value)
{
    return Truncate(value + 0.5);
}
} // namespace money
