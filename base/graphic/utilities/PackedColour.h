#pragma once
// A colour as one unsigned 32-bit value, as the level's look stores it: alpha in bits 24-31, then
// red, green and blue. Each channel is the float times 255, truncated toward zero, its low eight
// bits; a channel that is no number packs as 0.
#include "engine/main/math/NiColor.h"

#include <cstdint>

std::uint32_t PackColor(const NiColorA& colour);
// Red, green and blue; the alpha byte is ignored.
NiColor UnpackColorRGB(std::uint32_t packed);
// Alpha from the top byte.
NiColorA UnpackColorRGBA(std::uint32_t packed);
