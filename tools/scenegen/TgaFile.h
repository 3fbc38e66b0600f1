#pragma once
// Uncompressed true-colour TGA bytes (24-bit, or 32-bit with eight alpha bits), rows stored from
// the top, as the engine's TGA reader takes them.
#include "tools/scenegen/RgbaImage.h"

#include <cstdint>
#include <vector>

std::vector<std::uint8_t> EncodeTga(const RgbaImage& image);
