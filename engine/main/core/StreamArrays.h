#pragma once
// Small pieces the geometry-like classes share when they stream and compare their arrays.
#include "engine/main/core/NiStream.h"

#include <cstdint>

// Newer files mark an optional array with a presence byte; files older than `byteVersion`
// kept the array's old address there, and any non-zero value meant present.
bool ReadArrayPresence(NiStream& stream, std::uint32_t byteVersion = NiStream::Version(4, 1, 0, 0));

// Element-wise float comparison (so 0.0 and -0.0 compare equal, unlike a byte compare); two
// missing arrays are equal, one missing array is not.
bool EqualFloatArrays(const float* a, const float* b, std::uint32_t count);
