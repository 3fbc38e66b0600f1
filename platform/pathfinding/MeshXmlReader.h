#pragma once
// Reads the mesh text form: <mesh><mesh3D><verts><vert x= y= z=/>...</verts><tris><tri
// edge0StartVert= ... edge0Connection= edge0StartZ= surfaceType=/>...</tris></mesh3D></mesh>.
#include "platform/pathfinding/MeshData.h"

#include <cstddef>
#include <string>
#include <vector>

namespace pathfinding
{
struct MeshSource
{
    std::vector<Vec> vertices;
    std::vector<float> vertexZ;
    std::vector<RawFace> faces;
};

// False with `error` set for text that is not a well-formed mesh.
bool ReadMeshXml(const char* data, std::size_t size, MeshSource& out, std::string& error);
} // namespace pathfinding
