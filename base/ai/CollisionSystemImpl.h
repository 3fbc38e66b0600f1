#pragma once
// The collision system: the path-finding library's ground mesh of the current terrain, on which
// objects' paths are found, written and read back. What exists so far is the mesh (none until
// one is set) and the path operations that game-object payloads and saved games need; agents,
// obstacle groups, contexts and the queries over them join it here.
#include "platform/pathfinding/PathPosition.h"

#include <cstdint>

class iMesh;
class iMeshPath;
class iOutputStream;

class CollisionSystemImpl
{
public:
    CollisionSystemImpl() = default;
    // Unloads.
    virtual ~CollisionSystemImpl();
    CollisionSystemImpl(const CollisionSystemImpl&) = delete;
    CollisionSystemImpl& operator=(const CollisionSystemImpl&) = delete;

    // Takes ownership of the mesh; the previous one is released. Null leaves no mesh.
    void SetGroundMesh(iMesh* mesh);
    iMesh* GetGroundMesh() const { return m_groundMesh; }
    bool HasGroundMesh() const { return m_groundMesh != nullptr; }
    // Releases the ground mesh. Paths made on it stay valid (they hold their own points).
    void Unload();

    // The mesh writes the path's bytes into the stream; false (nothing written) without a mesh
    // or a path.
    bool WritePath(const iMeshPath* path, iOutputStream& stream) const;
    // A new path, owned by the caller, from saved bytes; null without a mesh or when the mesh
    // refuses them (malformed, or positions off the mesh).
    iMeshPath* ReadPath(const char* data, std::uint32_t size) const;
    // The last position of the path, found set; for no path or an empty one found is false and
    // the position the default (0, 0, cell -1).
    void GetPathEnd(const iMeshPath* path, cPosition& end, bool& found) const;

private:
    iMesh* m_groundMesh = nullptr;
};

CollisionSystemImpl* COLLISIONSYSTEM();
