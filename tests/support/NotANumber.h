#pragma once
// The quiet NaN the tests feed as bad input. One definition, so that test files built together in
// one unit do not each define their own.
#include <limits>

namespace testsupport
{
inline constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
} // namespace testsupport
