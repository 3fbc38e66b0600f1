#include "game/objects/AppGameObject.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/ai/AISystemImpl.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/graphic/CameraSystemImpl.h"
#include "base/graphic/GraphicSystemImpl.h"
#include "base/graphic/LightSystemImpl.h"

namespace
{
// The ids of an id list, copied: destroying and activating change the lists while they are walked.
std::vector<std::uint32_t> IdList(const GameObjectPtr& object, KeyId key)
{
    return object->HasULongList(key) ? *object->ULongListAt(key) : std::vector<std::uint32_t>();
}

void SetActiveFlag(const GameObjectPtr& object, bool active)
{
    if (!object->HasBool(ACTIVE))
    {
        object->AddBool("active", active);
        return;
    }
    *object->BoolAt(ACTIVE) = active;
}
} // namespace

namespace AppGameObject
{
void RegisterWithSystems(const GameObjectPtr& object)
{
    COLLISIONSYSTEM()->AddGameObject(object);
    AISystemImpl* ai = AISYSTEM();
    ai->RegisterGameObject(object);
    CAMERASYSTEM()->AddCamera(object);
    GRAPHICSYSTEM()->AddObject(object);
    LIGHTSYSTEM()->AddLight(object);
    ai->NotifyObjectAdded(object);
}

void UnregisterFromSystems(const GameObjectPtr& object)
{
    AISystemImpl* ai = AISYSTEM();
    ai->NotifyObjectRemoved(object);
    LIGHTSYSTEM()->RemoveLight(object->GetId());
    GRAPHICSYSTEM()->RemoveObject(object->GetId());
    CAMERASYSTEM()->RemoveCamera(object->GetId());
    ai->UnregisterGameObject(object->GetId());
    COLLISIONSYSTEM()->RemoveGameObject(object->GetId());
}

void Activate(const GameObjectPtr& object, bool withChildren)
{
    if (!object)
    {
        return;
    }
    RegisterWithSystems(object);
    if (!IsActive(object))
    {
        SetActiveFlag(object, true);
    }
    if (withChildren)
    {
        for (KeyId list : {CHILDIDLIST, LIMBIDLIST, LAYERIDLIST})
        {
            for (std::uint32_t child : IdList(object, list))
            {
                ActivateById(child, withChildren);
            }
        }
    }
}

void ActivateById(std::uint32_t id, bool withChildren)
{
    Activate(GAMEOBJECTMANAGER()->ObjectOrNull(id), withChildren);
}

void Deactivate(const GameObjectPtr& object, bool withChildren)
{
    if (!object)
    {
        return;
    }
    UnregisterFromSystems(object);
    if (IsActive(object))
    {
        SetActiveFlag(object, false);
    }
    if (withChildren)
    {
        for (KeyId list : {CHILDIDLIST, LIMBIDLIST, LAYERIDLIST})
        {
            for (std::uint32_t child : IdList(object, list))
            {
                Deactivate(GAMEOBJECTMANAGER()->ObjectOrNull(child), withChildren);
            }
        }
    }
}

bool IsActive(const GameObjectPtr& object)
{
    return object && object->TestBool(ACTIVE);
}

void OnRemoveObject(std::uint32_t id)
{
    if (const GameObjectPtr object = GAMEOBJECTMANAGER()->ObjectOrNull(id))
    {
        UnregisterFromSystems(object);
    }
}
} // namespace AppGameObject

void AddAppGameObjectHooks(GameObjectHooks& hooks)
{
    hooks.objectRemoved = &AppGameObject::OnRemoveObject;
    hooks.registerVariables = &AppGameObject::RegisterVariablesHook;
}
