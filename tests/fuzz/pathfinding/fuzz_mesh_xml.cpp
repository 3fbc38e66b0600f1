// Feeds arbitrary text to the mesh reader; an accepted mesh is queried a little.
#include "platform/pathfinding/PathFindingModule.h"
#include "platform/pathfinding/PathInterfaces.h"

#include <cstdint>

// Parses the input as an "xml" mesh and, for at most 16 faces, turns the first vertex into a
// position from which height and line queries start. A refused input ends the run at once.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    iPathLibrary* root = PathFindingEntryPoint(nullptr);
    iMesh* mesh = root->loadMeshFromBuffer("xml", reinterpret_cast<const char*>(data), std::uint32_t(size), nullptr);
    if (mesh)
    {
        const int faces = mesh->getNumberOf3DFaces();
        for (int f = 0; f < faces && f < 16; ++f)
        {
            std::int32_t x = 0;
            std::int32_t y = 0;
            float z = 0.0f;
            mesh->get3DFaceVertex(f, 0, x, y, z);
            const cPosition p = mesh->positionFor3DPoint(x, y, 10000000);
            // Only a cell of 0 or more goes on to the queries, which take the position as given.
            if (p.cell >= 0)
            {
                mesh->heightAtPosition(p);
                mesh->getCellForEndOfLine(p, x + 7, y - 3);
            }
        }
        mesh->release();
    }
    return 0;
}
