// Feeds arbitrary bytes to readPath on a small mesh; whatever it accepts must write back to the
// same bytes.
#include "platform/pathfinding/PathFindingModule.h"
#include "platform/pathfinding/PathInterfaces.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
// Gathers the output of writePath in one string, however many Append calls it takes, so that it
// can be compared whole.
class Bytes : public iOutputStream
{
public:
    void Append(const char* data, unsigned long size) override { text.append(data, size); }
    std::string text;
};

iMesh* Mesh()
{
    // Built on the first call and kept for the process, so every input meets the same mesh: a 100
    // by 100 square whose two triangles share the edge between vertices 1 and 2.
    static iMesh* mesh = []
    {
        const char* text = "<mesh><mesh3D><verts><vert x=\"0\" y=\"100\"/><vert x=\"100\" y=\"100\"/>"
                           "<vert x=\"0\" y=\"0\"/><vert x=\"100\" y=\"0\"/></verts><tris>"
                           "<tri edge0StartVert=\"0\" edge1StartVert=\"1\" edge2StartVert=\"2\"/>"
                           "<tri edge0StartVert=\"1\" edge1StartVert=\"3\" edge2StartVert=\"2\"/>"
                           "</tris></mesh3D></mesh>";
        return PathFindingEntryPoint(nullptr)->loadMeshFromBuffer("xml", text, std::uint32_t(std::strlen(text)),
                                                                  nullptr);
    }();
    return mesh;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    iMeshPath* path = Mesh()->readPath(reinterpret_cast<const char*>(data), std::uint32_t(size));
    if (path)
    {
        Bytes out;
        Mesh()->writePath(path, &out);
        // One zero byte at the end may be lost: 21 bytes ending in 0 may come back as 20. The size
        // test runs first, so size is at least 1 when the last byte is read.
        const bool trailingNul = out.text.size() + 1 == size && data[size - 1] == 0;
        if (out.text.size() != size && !trailingNul)
        {
            std::abort();
        }
        // The output is never longer than the input here, so its length bounds the comparison.
        if (std::memcmp(out.text.data(), data, out.text.size()) != 0)
        {
            std::abort();
        }
        path->pathLength();
        path->release();
    }
    return 0;
}
