#pragma once
// Image files of the other kinds the game reads beside TGA: uncompressed BMP (24-bit, rows from
// the bottom), uncompressed DDS (32-bit BGRA with its alpha mask) and PNG (8-bit RGB or RGBA).
#include "tools/scenegen/RgbaImage.h"

#include <cstdint>
#include <vector>

std::vector<std::uint8_t> EncodeBmp(const RgbaImage& image);
std::vector<std::uint8_t> EncodeDds(const RgbaImage& image);
// Empty when the PNG library fails.
std::vector<std::uint8_t> EncodePng(const RgbaImage& image);
