#pragma once
// What the environment controllers share about temperature: how the weather suits an object, the
// snow on a terrain cell and whether an open heat radiator or cooling unit reaches it.
#include <cstdint>

class GameObject;

// The AI weather's temperature rated against the object's MINTEMPERATURE and MAXTEMPERATURE (-1000
// and 1000 without its own) with a margin of 10, and whether the object is cold: at most 5 above
// its minimum. False, with the rating 1 and not cold, while the temperature is no number.
bool RateWeatherTemperature(GameObject& object, float& rating, bool& cold);
// The same with the object's MINTEMPERATURE and MAXTEMPERATURE already looked up (null: absent).
bool RateWeatherTemperature(const float* minimum, const float* maximum, float& rating, bool& cold);

// Whether the cell lies on the terrain's ground grid.
bool IsGroundCellOnGrid(std::int32_t cell);
// The snow amount of the cell's surface record; 0 off the grid.
float GroundCellSnow(std::int32_t cell);
// Whether an open heat radiator (heaters true) or cooling unit (false) covers the cell: the square
// of half-side INFLUENCERADIUS around its TRANSLATION, scaled by the terrain's inverse size and
// taken to grid columns and rows with floor, both corners included. The cell partition's group is
// visited in ascending id; ids of vanished objects are skipped. A cell off the grid lies in no
// square.
bool IsGroundCellTempered(std::int32_t cell, bool heaters);
