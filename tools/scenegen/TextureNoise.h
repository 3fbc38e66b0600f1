#pragma once
// Deterministic noise for the generated pictures: integer hashing only, so every run and every
// compiler gives the same bytes (the library's random distributions do not promise that).
#include <cstdint>

// A hash of the lattice point in [0, 1].
float LatticeValue(std::uint32_t seed, std::int32_t x, std::int32_t y);

// Smoothly interpolated lattice values that repeat every `period` units in x and y, so a
// picture made from it tiles without seams.
float TileableNoise(std::uint32_t seed, float x, float y, std::int32_t period);

// Sum of octaves of tileable noise (each doubling the frequency, halving the weight), in [0, 1].
float TileableFractalNoise(std::uint32_t seed, float x, float y, std::int32_t period, int octaves);

std::uint8_t ToByte(float value);
