#pragma once
// Colours animated as points are clamped into [0, 1] per component before they are stored.
#include "engine/main/math/NiColor.h"
#include "engine/main/math/NiPoint3.h"

#include <algorithm>

inline NiColor ClampedColor(const NiPoint3& value)
{
    return NiColor(std::clamp(value.x, 0.0f, 1.0f), std::clamp(value.y, 0.0f, 1.0f), std::clamp(value.z, 0.0f, 1.0f));
}
