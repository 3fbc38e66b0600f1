#pragma once
// Positions and normals of a skinned mesh's vertices in its deformed pose, read through one piece
// of a skin partition. Every index a partition holds is checked against the counts it must fit.
#include "engine/main/math/NiPoint3.h"
#include "engine/main/skinning/NiSkinPartition.h"

#include <cstdint>

class NiGeometry;
class NiSkinInstance;

// The deformed position and unit normal of the piece's vertex (its own numbering); false when the
// piece, the skin or the mesh do not hold what the vertex needs. Meshes without normals use
// (1, 0, 0) as the bind normal.
bool SkinnedVertex(const NiGeometry& mesh, const NiSkinInstance& skin, const NiSkinPartition::Partition& piece,
                   std::uint16_t vertex, NiPoint3& position, NiPoint3& normal);

// The piece-vertex indices of the triangle: three entries from the triangle's index into the
// strips, or the triangle's three entries of a list. False when they run past the index list.
bool PieceTriangle(const NiSkinPartition::Partition& piece, std::uint16_t triangle, std::uint16_t corners[3]);
