#pragma once
// Gathers the triangles of one or more face-vertex meshes into one vertex and face list.
#include "platform/pathfinding/MeshXmlReader.h"
#include "platform/pathfinding/PathCallbacks.h"

#include <string>

namespace pathfinding
{
bool ReadFaceVertexMeshes(const iFaceVertexMesh* const* meshes, int meshCount, MeshSource& out, std::string& error);
} // namespace pathfinding
