#pragma once
// The ground of chosen terrain cells inside a message: the terrain block. For each cell index of
// the message's list, in list order, six values: the stored height (float form), the painted
// surface (32-bit form), the snow weight (float), the cell flags (32-bit), the irrigation and the
// decay (floats). The block has no count of its own; its length follows from the list, so writer
// and reader must hold the same list and agree on `packed`.
#include <cstdint>
#include <vector>

class NetStream;

// Writes the block of the listed cells of the local terrain. A terrain without heights or surface
// records, or an empty list, writes nothing. An index outside the terrain is logged and goes as
// six zero values, so the block keeps one entry per listed index.
void WriteTerrainData(const std::vector<std::int32_t>& cells, NetStream& stream);
// Reads a block into the listed cells of the local terrain, then refreshes the height range and
// the normals around the cells read. False, with a console line and nothing read, when the
// terrain is not initialised or the list holds more indices than it has cells; false at the
// first value that cannot be read (cells read before it keep their values, nothing is
// refreshed). An index outside the terrain is logged and its six values are passed over.
bool ReadTerrainData(const std::vector<std::int32_t>& cells, NetStream& stream);
