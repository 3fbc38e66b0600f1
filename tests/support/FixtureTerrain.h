#pragma once
// A small initialised terrain for the tests, benchmarks and fuzz targets of what carries ground
// data: TERRAIN() sized as a level of `tiles` x `tiles` tiles of `pointsPerTile` points per side
// and that cell size, from terrain settings in a temporary data folder. The data store and the
// folder are gone again when it returns; the terrain keeps what it read. Null when it fails.
// The ground's default height is `defaultHeight`.
#include <cstdint>

class TerrainImpl;

namespace testsupport
{
TerrainImpl* MakeFixtureTerrain(std::int32_t tiles, std::int32_t pointsPerTile, float cellSize,
                                float defaultHeight = 0.0f);
// Deletes the terrain singleton.
void DropFixtureTerrain();
} // namespace testsupport
