/*
 * Copies the vertices, heights and triangles of several meshes into one MeshSource, mesh by mesh,
 * checking counts, coordinates and indices on the way. The output is cleared first and filled as
 * reading goes on, so after a failure it may hold part of the input and only the error text is
 * meaningful.
 */
#include "platform/pathfinding/FaceVertexReader.h"

namespace pathfinding
{
namespace
{
constexpr long long kMaxFaces = 1 << 24;
} // namespace

bool ReadFaceVertexMeshes(const iFaceVertexMesh* const* meshes, int meshCount, MeshSource& out, std::string& error)
{
    out = MeshSource();
    if (!meshes || meshCount < 1)
    {
        error = "no face-vertex mesh given";
        return false;
    }
    for (int m = 0; m < meshCount; ++m)
    {
        const iFaceVertexMesh* mesh = meshes[m];
        if (!mesh)
        {
            error = "a face-vertex mesh is missing";
            return false;
        }
        const int vertexCount = mesh->vertices();
        const int faceCount = mesh->faces();
        // Counts are checked before any element is read; the running face total is summed in 64
        // bits so that it cannot overflow an int.
        if (vertexCount < 3 || faceCount < 1 || faceCount > kMaxFaces || vertexCount > kMaxFaces * 3 ||
            static_cast<long long>(out.faces.size()) + faceCount > kMaxFaces)
        {
            error = "a face-vertex mesh has a bad face or vertex count";
            return false;
        }
        // Shifts this mesh's indices past the vertices already gathered: after a first mesh of 4
        // vertices, index 2 of the second becomes 6.
        const int base = int(out.vertices.size());
        for (int v = 0; v < vertexCount; ++v)
        {
            const Vec p{mesh->vertexX(v), mesh->vertexY(v)};
            if (!InCoordinateRange(p))
            {
                error = "a vertex lies outside the supported coordinate range";
                return false;
            }
            out.vertices.push_back(p);
            out.vertexZ.push_back(mesh->vertexZ(v));
        }
        for (int f = 0; f < faceCount; ++f)
        {
            RawFace face;
            for (int c = 0; c < 3; ++c)
            {
                const int v = mesh->vertexIndex(f, c);
                // Tested against this mesh's own count before shifting, as a bad index could
                // otherwise land on another mesh's vertex.
                if (v < 0 || v >= vertexCount)
                {
                    error = "a face names a vertex that does not exist";
                    return false;
                }
                face.vertex[c] = base + v;
            }
            const int surface = mesh->faceAttribute(f, 0);
            // Negative attributes are stored as surface type 0.
            face.surfaceType = surface < 0 ? 0 : surface;
            out.faces.push_back(face);
        }
    }
    return true;
}
} // namespace pathfinding
