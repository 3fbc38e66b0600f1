#pragma once
// Selecting a terrain cell instead of an object: the cell under a world point and what the
// information screen shows.
#include <cstdint>

class GameObjectPtr;
class GuiObjectInfo;
class TerrainImpl;

// The grid index of the cell at the world point: column + row x vertices per side. Unless exact,
// the point is first moved by half a cell (to the nearest grid point). The column and row must
// lie below the cells per side (scaled by the terrain's resolution factor), or up to it with
// inclusive. -1 outside, for a point that is not a number and without a terrain.
std::int32_t WorldPositionToCell(float x, float y, const TerrainImpl* terrain, bool exact, bool inclusive);
// Selects the cell under the point for the information screen; false (the screen's cell
// cleared) when the point lies off the terrain.
bool SelectGroundCell(float x, float y);
// The information screen shows the object (null: nothing) rather than a cell, from its first
// page.
void SetInfoObject(GuiObjectInfo* screen, const GameObjectPtr& object);
