#pragma once
// The grass atlas "decals" of the cast folder "environment": one row of tiles per kind of grass
// (the ground objects' "decalindex": lush, dry, with flowers, moss), four alternative tiles per
// row; blades stand on the tile's bottom edge and the gaps between them are transparent.
#include "tools/scenegen/RgbaImage.h"
#include "tools/scenegen/TestPictures.h"

#include <cstdint>
#include <vector>

// The tile edge in texels ("texturesize" of data/init/environment/decals.ini).
constexpr std::uint32_t kGrassTileSize = 64;
constexpr std::uint32_t kGrassAtlasColumns = 4;
constexpr std::uint32_t kGrassAtlasRows = 4;

RgbaImage MakeGrassAtlas();
std::vector<GeneratedPicture> BuildGrassPictures();
