#pragma once
// What the environment controllers share about a terrain cell's temperature: the snow on it and
// whether an open heat radiator or cooling unit reaches it.
#include <cstdint>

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
