/*
 * Keeps library handles in a game object's path slots, each wrapped in a holder that releases it.
 * Get and Set do the work, and the six functions only choose slot and handle type.
 */
#include "base/ai/ObjectCollisionHandles.h"

#include "base/GameObject/GameObject.h"
#include "platform/pathfinding/PathInterfaces.h"

namespace
{
// Slots of GameObject::pathHandles (3 is the current path).
constexpr int kAgentSlot = 0;
constexpr int kObstacleShapeSlot = 1;
constexpr int kContextSlot = 2;

template <class T> class HandleHolder final : public PathFindingObject
{
public:
    explicit HandleHolder(T* handle) : handle(handle) {}

    void Destroy() override
    {
        handle->release();
        delete this;
    }

    T* const handle;
};

template <class T> T* Get(const GameObject& object, int slot)
{
    // The cast yields null for an empty slot as well as for a holder of another handle type.
    const auto* holder = dynamic_cast<const HandleHolder<T>*>(object.pathHandles[slot]);
    return holder ? holder->handle : nullptr;
}

template <class T> void Set(GameObject& object, int slot, T* handle)
{
    PathFindingObject*& entry = object.pathHandles[slot];
    // Setting the handle already held must do nothing, since destroying the holder would release
    // that same handle. A null handle still goes on when the slot holds anything, even a holder
    // Get does not recognise.
    if (Get<T>(object, slot) == handle && (handle || !entry))
    {
        return;
    }
    if (entry)
    {
        entry->Destroy();
    }
    entry = handle ? new HandleHolder<T>(handle) : nullptr;
}
} // namespace

iAgent* GetObjectAgent(const GameObject& object)
{
    return Get<iAgent>(object, kAgentSlot);
}

iAgentShape* GetObjectObstacleShape(const GameObject& object)
{
    return Get<iAgentShape>(object, kObstacleShapeSlot);
}

iQueryContext* GetObjectContext(const GameObject& object)
{
    return Get<iQueryContext>(object, kContextSlot);
}

void SetObjectAgent(GameObject& object, iAgent* agent)
{
    Set(object, kAgentSlot, agent);
}

void SetObjectObstacleShape(GameObject& object, iAgentShape* shape)
{
    Set(object, kObstacleShapeSlot, shape);
}

void SetObjectContext(GameObject& object, iQueryContext* context)
{
    Set(object, kContextSlot, context);
}
