#pragma once
// Text summaries of the collision data in a scene subtree, for tools that check assets.
#include <cstdint>
#include <iosfwd>

class NiAVObject;

// One line per object with collision data (class, name, modes, volume kind) and, for triangle
// geometry, the oriented-box tree built with the leaf size: triangles, nodes, leaves, depth and
// the top box. Returns the number of objects with collision data.
std::uint32_t WriteCollisionSummary(NiAVObject* root, std::ostream& out, std::uint32_t leafSize = 1);
