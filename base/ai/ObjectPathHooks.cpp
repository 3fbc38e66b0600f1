/*
 * Turns an object's current path into bytes and back through the collision system, and enters
 * these two functions and the placing functions in the hook table.
 */
#include "base/ai/AIHooks.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/ai/CollisionStartSteps.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/ai/ObjectMeshPath.h"
#include "base/collision/PathEngineStringOutputStream.h"
#include "base/utils/LogFormat.h"

bool SaveObjectPath(const GameObject& object, std::vector<std::uint8_t>& bytes)
{
    const iMeshPath* path = GetObjectMeshPath(object);
    PathEngineStringOutputStream stream;
    if (!path || !COLLISIONSYSTEM()->WritePath(path, stream))
    {
        return false;
    }
    // Reached only after a complete write, so a failure leaves the caller's bytes as they were.
    bytes.assign(stream.bytes.begin(), stream.bytes.end());
    return true;
}

void LoadObjectPath(GameObject& object, const std::vector<std::uint8_t>& bytes)
{
    const CollisionSystemImpl* collision = COLLISIONSYSTEM();
    // Without a ground mesh the object keeps the path it has.
    if (!collision->HasGroundMesh())
    {
        return;
    }
    iMeshPath* path =
        collision->ReadPath(reinterpret_cast<const char*>(bytes.data()), static_cast<std::uint32_t>(bytes.size()));
    if (!path)
    {
        LogConsoleFormat(LOGSOURCE(), L"Saved path of game object #\\# refused by the ground mesh; it has no path",
                         object.GetFolder(), object.GetName());
    }
    // Also runs with null after a refusal, so the old path goes instead of staying on as if it had
    // been loaded.
    SetObjectMeshPath(object, path);
}

void AddCollisionSystemHooks(GameObjectHooks& hooks)
{
    hooks.savePath = &SaveObjectPath;
    hooks.loadPath = &LoadObjectPath;
    hooks.place = &PlaceThroughCollisionSystem;
    hooks.placeXY = &PlaceXYThroughCollisionSystem;
}
