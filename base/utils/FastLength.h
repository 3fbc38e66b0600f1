#pragma once
// Vector length through a 256-entry square-root table instead of the floating-point square root:
// 7 bits of mantissa, relative error below 0.4 %, for sound and graphic-object distances.
#include "base/utils/SmallMath.h"

#include <cstdint>

float FastLength(const smallmath::Point3& v);

// The square-root table: entry i holds the 23 mantissa bits of sqrt(1 + i / 128), entry 128 + i
// those of sqrt(2 * (1 + i / 128)). Shared with the engine's fast normalisation, which should
// take it from here (or hand its own in) once the engine library exists.
const std::uint32_t* FastSqrtTable();
