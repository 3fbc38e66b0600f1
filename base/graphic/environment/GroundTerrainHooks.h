#pragma once
// The graphics' share of the terrain's hooks: the ground viewer's redraw requests and diagonal
// flags, and the ground surface table. The program (and tests that need them) add these to the
// terrain hooks before installing them.
struct TerrainHooks;

void AddGroundTerrainHooks(TerrainHooks& hooks);
