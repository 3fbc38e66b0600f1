#pragma once
// Vector length through the engine's 256-entry square-root table instead of the floating-point
// square root: 7 bits of mantissa, relative error below 0.4 %, for sound and graphic-object
// distances.
#include "engine/main/math/NiPoint3.h"

// The table lives from the engine's main library start to its shutdown (GetSqrtTable in
// engine/main/math/EngineMath.h); outside that time the exact length is returned.
float FastLength(const NiPoint3& v);
