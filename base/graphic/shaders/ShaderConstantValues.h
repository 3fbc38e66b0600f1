#pragma once
// The arithmetic behind the graphic system's shader constants, apart from where the inputs come
// from, so each rule can be checked on its own.
#include "engine/main/math/NiColor.h"

#include <cstdint>

namespace ShaderConstantValues
{
// floor(snow x stages) / stages, the product formed in extended precision and truncated toward
// zero. A single snow stage (stages 0) covers nothing: 0, never a division by zero.
float SnowCoverage(float snow, std::uint32_t stages);
// 1 up to 0.8 x the fur distance, then falling linearly to 0 at the fur distance; 0 beyond it.
// A fur distance of 0 or less leaves the fur opaque up to it and gone after it.
float FurAlpha(float distance, float furDistance);
// The fur shells drawn at a distance: every pass up to the near distance, one beyond the far
// distance, in between the configured maximum shrinking linearly (at least 1).
std::uint32_t FurPassCount(std::uint32_t passes, std::uint32_t maxShells, float distance, float nearDistance,
                           float farDistance);
// Per component min(1, max(0, ambient x dimmer + diffuse x dimmer)), alpha 1.
NiColorA LightColour(const NiColor& ambient, const NiColor& diffuse, float dimmer);
// The water fog factor at a camera depth below the surface: depth x 0.005 within 0.5 .. 0.9.
float UnderwaterFogFactor(float depth);
} // namespace ShaderConstantValues
