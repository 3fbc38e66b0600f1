#pragma once
// Builds the collision system of a new or loaded location: drops the previous one, loads and
// checks the path-finding library, makes the ground mesh over the terrain (a partitioned square,
// or the fixed flat square when the terrain is too small for one), the obstacle ladder, the
// environment shapes, the grid points' mesh positions, the obstacle groups and contexts of the
// shape names, and the environment cells.
#include <cstdint>

class CollisionSystemImpl;

// False when the library is missing, of another version or fails its self-test (the location
// then runs without collision); true otherwise, also when no mesh could be made.
bool LoadPathEngine(std::int32_t numTiles, CollisionSystemImpl& system, std::int32_t cellsPerTileSide,
                    std::int32_t cellSize);
