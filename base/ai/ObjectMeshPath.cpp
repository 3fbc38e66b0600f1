/*
 * Wraps a mesh path in a holder for the object's path slot and unwraps it again; the cast on
 * reading turns an empty slot or another kind of path into null.
 */
#include "base/ai/ObjectMeshPath.h"

#include "base/GameObject/GameObject.h"
#include "platform/pathfinding/PathInterfaces.h"

namespace
{
class MeshPathHolder final : public PathFindingObject
{
public:
    explicit MeshPathHolder(iMeshPath* path) : path(path) {}

    void Destroy() override
    {
        // The path is released before the holder deletes itself.
        path->release();
        delete this;
    }

    iMeshPath* const path;
};
} // namespace

iMeshPath* GetObjectMeshPath(const GameObject& object)
{
    const auto* holder = dynamic_cast<const MeshPathHolder*>(object.GetPath());
    return holder ? holder->path : nullptr;
}

void SetObjectMeshPath(GameObject& object, iMeshPath* path)
{
    object.SetPath(path ? new MeshPathHolder(path) : nullptr);
}
