/*
 * Switches an object's effects and its STARTED flag together, and removes objects that are
 * finished. Start and stop first compare the flag with the wanted state, so a repeated call falls
 * through; the variants by id look the object up and take the same path. Clients are told last,
 * once both flag and effects have changed.
 */
#include "game/ai/StartedObjects.h"

#include "base/Application/BaseApplication.h"
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/Network/RecordSystem.h"
#include "game/objects/AppGameObject.h"
#include "game/objects/AppGameObjectActivationMessages.h"

namespace
{
// Only the location service tells its clients; a client's own change of STARTED goes nowhere.
void TellClientsOfStarted(const GameObjectPtr& object)
{
    if (HasAppModeFlag(kAppModeLocationService))
    {
        appobjects::SendVariableChanges(object->GetId(), {{0, STARTED}});
    }
}

void SetStarted(const GameObjectPtr& object, bool started)
{
    object->EmplaceVariable<VariableMap::Bool>(STARTED).first->value = started;
}
} // namespace

namespace started_objects
{
void MarkObjectStarted(const GameObjectPtr& object)
{
    if (!object || object->TestBool(STARTED))
    {
        return;
    }
    SetStarted(object, true);
    AppGameObject::StartObject(object);
    TellClientsOfStarted(object);
}

void MarkObjectStopped(const GameObjectPtr& object)
{
    if (!object || !object->TestBool(STARTED))
    {
        return;
    }
    // The reverse order of a start: the effects stop while STARTED is still set, and the flag is
    // cleared afterwards.
    AppGameObject::StopObject(object);
    SetStarted(object, false);
    TellClientsOfStarted(object);
}

void StartObjectById(std::uint32_t id)
{
    MarkObjectStarted(GAMEOBJECTMANAGER()->ObjectOrNull(id));
}

void StopObjectById(std::uint32_t id)
{
    MarkObjectStopped(GAMEOBJECTMANAGER()->ObjectOrNull(id));
}

void DestroyObjectUnlessClient(const GameObjectPtr& object)
{
    if (!object)
    {
        return;
    }
    const std::uint32_t id = object->GetId();
    // On a client an id below kFirstLocalId is left alone; a running replay blocks the removal for
    // every id, local or not.
    if ((HasAppModeFlag(kAppModeClient) && id < appobjects::kFirstLocalId) || RECORDSYSTEM()->IsReplayActive())
    {
        return;
    }
    AppGameObject::DestroyObject(id, false, false, true);
}
} // namespace started_objects
