#pragma once
// The byte form of a path: "MPTH", a 16-bit version, 16 reserved bits, a 32-bit point count and
// per point x, y and cell as 32-bit values, all little-endian. A trailing NUL is tolerated.
#include "platform/pathfinding/PathPosition.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pathfinding
{
std::string EncodePath(const std::vector<cPosition>& points);
// False for anything but a complete, well-formed path of the current version.
bool DecodePath(const char* data, std::size_t size, std::vector<cPosition>& points);
} // namespace pathfinding
